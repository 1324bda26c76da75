// The questions of the running program whose "Oui" deletes data, locks the
// entry or throws typed work away, met as a hurried user meets them: the real
// box runs its own loop and Enter is pressed on it from a timer. "Non" is
// their default: nothing is deleted or locked, and the window the question
// would close stays open with what was typed.
#include "RunningProgramFixture.h"

#include "AssistantExport.h"
#include "BoxAnswers.h"
#include "ChargesCommunes.h"
#include "MavoDBGrid.h"
#include "PropertyApp.h"
#include "QtPrinters.h"
#include "RefusalTable.h"
#include "ResultCA.h"
#include "Select.h"
#include "TransfertWizard.h"
#include "ViewBudget.h"
#include "ViewNewBudget.h"
#include "sah_assist.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// One row of the table that the test below works through: the steps that lead to a question, its
// exact text, and a reading of the state taken before and after Enter. Without fenetre, the
// question comes up inside demande itself and the state is read around that call. With fenetre,
// demande stays inside the loop of that dialog, so saisie, both readings and sortie run from a
// timer while it is open.
struct Question
{
    const char *nom;
    std::function<void()> demande;               // the user's steps up to the question
    QString texte;                               // the question, as the program writes it
    // Receives the open dialog when fenetre is set and nullptr otherwise, so only a row with a
    // fenetre may use its argument.
    std::function<QStringList(QDialog *)> etat;  // what Enter must leave as it was
    // Compared in order: these texts, then texte, then apres must be the first boxes recorded.
    QStringList avant = {};                      // the boxes before it, answered "Oui" (else "OK")
    QStringList apres = {};                      // the boxes "Non" leads to
    // Compared through QObject::inherits, so it must be the class name known to the meta-object; a
    // dialog derived from that class matches too.
    const char *fenetre = nullptr;               // the dialog whose way out asks, driven in its own loop
    // Left empty where opening the dialog is enough for its way out to ask, as for the migration.
    std::function<void(QDialog &)> saisie = {};  // what the user does in it first
    std::function<void(QDialog &)> sortie = {};  // the way out that asks; Escape when none
};

const QString kQuitter = QStringLiteral("Quitter \"%1\" sans achever l'opération en cours ?");

// Supplies the steps shared by several rows, Pose, which plays one row and checks it, and
// RemetEtab, which must follow each Pose because a row may change the establishment before its
// question.
class DeletionQuestions : public RunningProgramFixture
{
protected:
    // Opens the budget window with chapter A1 of section D selected, enough for deleting the
    // chapter. With a1 true it also selects the first budget line, which deleting a line needs.
    // Returns null when the window opened is of another class; a wait that runs out is recorded as
    // a failure but does not stop the steps.
    TfrmViewBudget *Budget(bool a1)
    {
        Trigger("mmDeveloppement");
        auto *budget = qobject_cast<TfrmViewBudget *>(main().MdiArea()->subWindowList().value(0)->widget());
        if (!budget)
            return nullptr;
        // The tree fills once its query, run aside, has come back.
        EXPECT_TRUE(QTest::qWaitFor([budget] { return budget->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D")); },
                                    10000));
        budget->TreeView->setCurrentItem(budget->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D")));
        QCoreApplication::processEvents();
        if (!a1)
            return budget;
        // The lines of the chapter are not there as soon as it is selected, so the first one can
        // only be taken once the list has rows.
        EXPECT_TRUE(QTest::qWaitFor([budget] { return budget->ListViewLines->topLevelItemCount() > 0; }, 10000));
        budget->ListViewLines->setCurrentItem(budget->ListViewLines->topLevelItem(0));
        return budget;
    }

    static QString Compte(const QString &sql) { return value(sql).toString(); }

    // A statement the driver cannot prepare, on the test's database.
    static void Direct(const QString &sql)
    {
        // Runs the text at once, without the prepare() that exec() goes through. arg() fills every
        // "%1" of the text, so a statement may name the database several times, as the trigger's
        // creation does.
        QSqlQuery query(side());
        EXPECT_TRUE(query.exec(sql.arg(TestDatabase::shared().name()))) << query.lastError().text().toStdString();
    }

    static QVariant Etab(const char *colonne)
    {
        // A column name cannot be a bound value, so it is put into the text. replace() is used
        // because arg() fills the lowest marker first and would put the column where the database
        // name belongs: Etab("SAH") gives "SELECT SAH FROM `%1`.ETABLISSEMENTS", and value() then
        // fills in "%1".
        return value(QStringLiteral("SELECT %2 FROM `%1`.ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '")
                         .replace(QStringLiteral("%2"), QString::fromLatin1(colonne))
                     + kEtab + u'\'');
    }

    // The assignments go into the statement as they are and then pass through arg() in exec(), so
    // they must be valid SQL without a marker such as "%1".
    static void SetEtab(const QString &assignments)
    {
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET ") + assignments
                 + QStringLiteral(" WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
    }

    // A boarding service ready for its first entry: options, restaurant
    // chapter, one sub-category.
    static void Hebergement()
    {
        // RemetEtab undoes all of this: it puts back the two columns and empties the two tables. A
        // further table filled here has to join its list, or its rows would stay for the following
        // questions.
        SetEtab(QStringLiteral("SAH = 'O', CHAP_PREPA = 'R1 '"));
        exec(QStringLiteral("INSERT INTO `%1`.SAH (ETABLISSEMENT_ID, INTERNAT, RECEPT, ENVTOUS) "
                            "VALUES (?, 'O', 'N', 'O')"),
             {kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.SOUS_CATEGORIES (ETABLISSEMENT_ID, SAH_ID, LIBELLE) "
                            "VALUES (?, 'IN0', 'Internes')"),
             {kEtab});
    }

    // The establishment as the fixture made it, whatever a question's steps changed.
    void RemetEtab(const QVariantList &colonnes)
    {
        main().FermeToutesFenetres();
        // Widgets released with deleteLater() are normally destroyed only when control returns to
        // the event loop. Sending these events by hand destroys the closed windows now, before the
        // rows are changed under them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVariantList valeurs = colonnes;
        // The statement has eight placeholders: the seven values, in the order in which the test
        // reads the columns, then the key. Changing one of the two lists without the other would
        // write values into the wrong columns.
        valeurs << kEtab;
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EDITION_CA = ?, EDITION_AC = ?, RESULT_CA = ?, RESULT_AC = ?, "
                            "TRANSFERT_BUDGET = ?, SAH = ?, CHAP_PREPA = ? WHERE ETABLISSEMENT_ID = ?"),
             valeurs);
        for (const char *table : {"SAH", "SOUS_CATEGORIES", "LIGNES_SAH", "TOTAL_SAH"})
            exec(QStringLiteral("DELETE FROM `%1`.%2 WHERE ETABLISSEMENT_ID = ?").replace(QStringLiteral("%2"),
                                                                                          QString::fromLatin1(table)),
                 {kEtab});
    }

    // The question met: the user's steps, Enter on it, and what it left.
    void Pose(const Question &q)
    {
        SCOPED_TRACE(q.nom);
        // Created before the steps, since the boxes come up while demande is still running.
        BoxAnswers boites(BoxAnswers::Shown(q.texte));
        QStringList avant, apres;
        // Stays false when the expected dialog never opens or its steps do not reach the second
        // reading; the assertion after demande then fails.
        bool pose = false;
        QPointer<QDialog> fenetre;
        QList<QPointer<QDialog>> autres;
        // Its ticks are also delivered inside the loops of modal dialogs, which is how this method
        // acts while demande has not yet returned.
        QTimer guetteur;
        QObject::connect(&guetteur, &QTimer::timeout, [&] {
            auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Dialogs already dealt with are passed over at each tick. TAideEscForm dialogs are
            // too; otherwise they would be rejected below as windows that should not have opened.
            if (!shown || !shown->isVisible() || shown == fenetre || autres.contains(shown)
                || qobject_cast<TAideEscForm *>(shown))
                return;
            // A row without fenetre expects no dialog here, and a row with one expects a single
            // dialog of that class.
            if (!q.fenetre || fenetre || !shown->inherits(q.fenetre)) {
                // Where the steps went further than they should: nothing else opens.
                autres.append(shown);
                // Closing it ends its loop, so that demande can return and the failure be reported
                // instead of the test hanging.
                shown->reject();
                return;
            }
            // Set before the steps are queued, so that the next tick, 10 ms later, does not take
            // the same dialog for a second one.
            fenetre = shown;
            // Out of this timer's call: the box runs its own loop, answered by another timer.
            QTimer::singleShot(0, shown, [&, shown] {
                (void)QTest::qWaitForWindowActive(shown);
                if (q.saisie)
                    q.saisie(*shown);
                // Read after the typing, so that what was typed is part of the state that must
                // survive Enter.
                avant = q.etat(shown);
                if (q.sortie)
                    q.sortie(*shown);
                else
                    QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Escape);
                // A button's way out runs once its click has returned.
                (void)QTest::qWaitFor([&boites] { return boites.enterPressed(); }, 5000);
                // Enter has been pressed, but what the answer leads to may still be pending; it
                // has to run before the second reading.
                QCoreApplication::processEvents();
                apres = q.etat(shown);
                pose = true;
                // The user now leaves for good, answering "Oui".
                if (shown->isVisible())
                    shown->reject();
            });
        });
        guetteur.start(10);
        if (!q.fenetre)
            avant = q.etat(nullptr);
        // With a fenetre this returns only once the dialog has been left, so the readings made
        // from the timer are complete by then.
        q.demande();
        QCoreApplication::processEvents();
        if (!q.fenetre) {
            apres = q.etat(nullptr);
            pose = true;
        }
        guetteur.stop();
        // Leaves Pose only, not the test: the establishment is still put back and the next
        // question still asked.
        ASSERT_TRUE(pose) << "no " << q.fenetre << " shown";
        EXPECT_TRUE(boites.enterPressed()) << boites.texts().join(u'|').toStdString();
        QStringList attendues;
        // For "exportation exécutoire" this gives two texts: the question itself, then "Impossible
        // de transférer le budget.", the box that follows "Non".
        for (const QString &texte : q.avant + QStringList{q.texte} + q.apres)
            attendues << BoxAnswers::Shown(texte);
        // Only the beginning is compared, because leaving the dialog for good at the end can ask
        // the same question again and lengthen the list.
        EXPECT_EQ(boites.texts().mid(0, attendues.size()), attendues);
        EXPECT_EQ(apres, avant);
        // The names serve the failure message only. A dialog destroyed since then is a null
        // pointer here and has no name, but it still counts in autres, so the check fails all the
        // same.
        QStringList ouvertes;
        for (const QDialog *autre : autres)
            if (autre)
                ouvertes << QString::fromLatin1(autre->metaObject()->className());
        EXPECT_TRUE(autres.isEmpty()) << ouvertes.join(u',').toStdString();
    }
};

TEST_F(DeletionQuestions, EnterOnTheQuestionDeletesLocksAndLosesNothing)
{
    main().Timer1->stop();   // no establishment choice a second after the start
    // Appended to queries whose "%1" is still open; value() fills in the database name when the
    // query is run.
    const QString etab = QStringLiteral(" WHERE ETABLISSEMENT_ID = '") + kEtab + u'\'';
    // Makes an etat that ignores the dialog and counts again at each call. The text is captured by
    // value because the function outlives this expression.
    const auto compte = [](const QString &sql) { return [sql](QDialog *) { return QStringList{Compte(sql)}; }; };
    const auto lignes = QStringLiteral("SELECT COUNT(*) FROM `%1`.LIGNES_BUDGETAIRES") + etab;
    // Gives "1" while the dialog is open and "0" once it is closed, so a dialog closed by Enter
    // makes the two readings differ.
    const auto visible = [](QDialog *dialog) { return QString::number(dialog->isVisible()); };
    const QString dossier = env->path(QStringLiteral("transferts"));
    QDir().mkpath(dossier);
    const std::vector<Question> questions = {
        // Deleting
        {"ligne budgétaire",
         [this] {
             if (TfrmViewBudget *budget = Budget(true))
                 budget->mmDeleteLine->trigger();
         },
         QStringLiteral("Voulez-vous supprimer cette ligne budgétaire ?"), compte(lignes)},
        {"code de gestion",
         [this] {
             Trigger("mmGestion");
             auto *liste = qobject_cast<TfrmSelect *>(main().MdiArea()->subWindowList().value(0)->widget());
             ASSERT_TRUE(liste);
             // The list reads its rows aside.
             const QAbstractItemModel *rangs = liste->MavoDBGrid1->model();
             ASSERT_TRUE(QTest::qWaitFor([rangs] { return rangs->rowCount() > 0; }, 10000));
             for (int row = 0; row < rangs->rowCount(); ++row)
                 if (rangs->index(row, 0).data().toString().trimmed() == QLatin1String("ATEL"))
                     liste->MavoDBGrid1->setCurrentIndex(rangs->index(row, 0));
             QCoreApplication::processEvents();
             // A disabled action ignores trigger(). Checked here, a selection that did not take
             // effect shows as such and not as a missing question.
             ASSERT_TRUE(liste->mmselectionDelete->isEnabled());
             liste->mmselectionDelete->trigger();
         },
         QStringLiteral("Confirmer la suppression du code de gestion ATEL ?"),
         compte(QStringLiteral("SELECT COUNT(*) FROM `%1`.CODE_GESTIONS") + etab + QStringLiteral(" AND GESTION_ID = 'ATEL'"))},
        {"chapitre",
         [this] {
             if (TfrmViewBudget *budget = Budget(false))
                 budget->mmDelete->trigger();
         },
         QStringLiteral("Voulez-vous supprimer le chapitre A1 ?"),
         compte(QStringLiteral("SELECT COUNT(*) FROM `%1`.CHAPITRES_MONTANTS") + etab + QStringLiteral(" AND CHAPITRE_ID = 'A1'"))},
        {"établissement", [this] { Trigger("mmAppProperty"); },
         QStringLiteral("Voulez-vous supprimer l'établissement %1 de votre préparation budgétaire ?").arg(kEtab),
         [etab, visible](QDialog *proprietes) {
             return QStringList{Compte(QStringLiteral("SELECT COUNT(*) FROM `%1`.ETABLISSEMENTS") + etab), visible(proprietes)};
         },
         {}, {}, "TfrmProperty",
         // The application's properties: their establishments' page, the row.
         [](QDialog &dialog) {
             auto &proprietes = static_cast<TfrmProperty &>(dialog);
             proprietes.pcProperty->setCurrentWidget(proprietes.tsEtabs);
             const QAbstractItemModel *rangs = proprietes.DBGridEtab->model();
             for (int row = 0; row < rangs->rowCount(); ++row)
                 if (rangs->index(row, 0).data().toString().trimmed() == kEtab)
                     proprietes.DBGridEtab->setCurrentIndex(rangs->index(row, 0));
         },
         [](QDialog &dialog) { static_cast<TfrmProperty &>(dialog).btRemove->click(); }},

        // Locking
        {"édition pour le CA", [this] { Trigger("mmPrintCA"); },
         QStringLiteral("Attention, l'édition pour le Conseil d'Administration rendra toute modification de la saisie "
                        "impossible.\rVoulez-vous effectuer cette édition ? "),
         [this](QDialog *) { return QStringList{Etab("EDITION_CA").toString(), OpenWindows().join(u',')}; },
         {QStringLiteral("Avez-vous pensé à vérifier et modifier éventuellement votre Etat des emplois ?")}},
        {"édition pour les autorités",
         [this] {
             // Written directly into the row: the previous question was answered "Non" and the
             // columns were put back since, so the program itself has not brought the
             // establishment to this stage.
             SetEtab(QStringLiteral("EDITION_CA = 'O', RESULT_CA = 'M'"));
             Trigger("mmPrintAUT");
         },
         QStringLiteral("Attention, l'édition pour les Autorités de Contrôle rendra toute modification de la saisie "
                        "impossible.\rVoulez-vous effectuer cette édition ? "),
         [this](QDialog *) { return QStringList{Etab("EDITION_AC").toString(), OpenWindows().join(u',')}; },
         {QStringLiteral("Les modifications de saisie, suite au résultat du CA, ont-elles été effectuées ?")}},
        {"exportation exécutoire",
         [this] {
             SetEtab(QStringLiteral("RESULT_AC = 'M'"));
             Trigger("mmExportation");
         },
         QStringLiteral("Avez-vous effectué les modifications demandées par les Autorités de Contrôle ?\rSi vous "
                        "répondez Oui, vous ne pourrez plus revenir en saisie du budget pour effectuer ces modifications."),
         [](QDialog *dialog) {
             // The page number shows that the assistant did not move on, beside the column that
             // would record the transfer.
             return QStringList{Etab("TRANSFERT_BUDGET").toString(),
                                QString::number(static_cast<TfrmAssistExport *>(dialog)->nbPages->currentIndex())};
         },
         {}, {QStringLiteral("Impossible de transférer le budget.")}, "TfrmAssistExport",
         [dossier](QDialog &dialog) { static_cast<TfrmAssistExport &>(dialog).edFolder->setText(dossier); },
         [](QDialog &dialog) { QTest::mouseClick(static_cast<TfrmAssistExport &>(dialog).BtNext, Qt::LeftButton); }},
        // Leaving with work typed
        {"ventilation des charges communes", [this] { Trigger("mmVentil"); },
         kQuitter.arg(QStringLiteral("Ventilation des charges communes")),
         [visible](QDialog *dialog) {
             return QStringList{visible(dialog), static_cast<TfrmChargesCommunes *>(dialog)->SGM5->Cells(1, 1)};
         },
         {}, {}, "TfrmChargesCommunes",
         [](QDialog &dialog) { TypeCell(static_cast<TfrmChargesCommunes &>(dialog).SGM5, 1, 1, QStringLiteral("20")); }},
        {"résultat du CA", [this] { Trigger("mmResCA"); },
         kQuitter.arg(QStringLiteral("Assistant de saisie du résultat du Conseil d'Administration")),
         [visible](QDialog *dialog) {
             auto *assistant = static_cast<TfrmResultCA *>(dialog);
             return QStringList{visible(dialog), QString::number(assistant->rbModif->isChecked())};
         },
         {}, {}, "TfrmResultCA",
         [](QDialog &dialog) { QTest::mouseClick(static_cast<TfrmResultCA &>(dialog).rbModif, Qt::LeftButton); }},
        {"résultat des autorités non enregistré",
         [this] {
             // The server refuses the save.
             Direct(QStringLiteral("CREATE TRIGGER `%1`.REFUS_RESULTAT BEFORE UPDATE ON `%1`.ETABLISSEMENTS FOR EACH ROW "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus'"));
             // Drops the trigger as soon as the dialog has been left. Were it still there, the
             // UPDATE in RemetEtab would be refused as well.
             const auto retire = qScopeGuard([] { Direct(QStringLiteral("DROP TRIGGER `%1`.REFUS_RESULTAT")); });
             Trigger("mmResAUT");
         },
         QStringLiteral("Une erreur est survenue lors de l'enregistrement. Voulez-vous toujours fermer cet assistant ?"),
         [visible](QDialog *dialog) { return QStringList{visible(dialog), Etab("RESULT_AC").toString()}; },
         {QStringLiteral("Impossible de mettre à jour l'établissement %1.").arg(kEtab)}, {}, "TfrmResultAC", {},
         [](QDialog &dialog) { QTest::mouseClick(static_cast<ResultWizard &>(dialog).btSaveAndClose, Qt::LeftButton); }},
        {"réception des SACD", [this] { Trigger("mmReceptSACD"); },
         kQuitter.arg(QStringLiteral("Assistant de réception - Etablissement SACD")),
         [visible](QDialog *dialog) {
             return QStringList{visible(dialog), static_cast<TransfertWizard *>(dialog)->edDossier->text()};
         },
         {}, {}, "TfrmTransfertSACD",
         [dossier](QDialog &dialog) { TypeText(static_cast<TransfertWizard &>(dialog).edDossier, dossier); }},
        {"exportation", [this] { Trigger("mmExportation"); },
         QStringLiteral("Quitter \"Assistant d'exportation du budget\" avant de terminer l'opération en cours ?"),
         [visible](QDialog *dialog) {
             return QStringList{visible(dialog), static_cast<TfrmAssistExport *>(dialog)->edFolder->text()};
         },
         {}, {}, "TfrmAssistExport",
         [dossier](QDialog &dialog) { TypeText(static_cast<TfrmAssistExport &>(dialog).edFolder, dossier); }},
        {"migration", [this] { Trigger("mmImportation"); },
         QStringLiteral("Quitter l'assistant de Migration avant de terminer l'opération en cours ?"),
         [visible](QDialog *dialog) { return QStringList{visible(dialog)}; }, {}, {}, "TfrmAssistImport"},
        {"budget provisoire", [this] { ShowViewNewBudget(main().dmMain(), u'N', u'N', &main()); },
         QStringLiteral("Quitter l'assistant de transfert du budget provisoire avant de terminer l'opération en cours ?"),
         [visible](QDialog *dialog) { return QStringList{visible(dialog)}; }, {}, {}, "TfrmViewNewBudget"},
        {"service d'hébergement",
         [this] {
             Hebergement();
             Trigger("mmSAHSaisie");
         },
         kQuitter.arg(QStringLiteral("Assistant Service Annexe d'Hébergement")),
         [visible](QDialog *dialog) {
             return QStringList{visible(dialog), static_cast<TfrmSAHAssist *>(dialog)->StringGridMod11->Cells(1, 1)};
         },
         {}, {}, "TfrmSAHAssist",
         [](QDialog &dialog) {
             auto &assistant = static_cast<TfrmSAHAssist &>(dialog);
             QTest::mouseClick(assistant.btNext, Qt::LeftButton);
             TypeCell(assistant.StringGridMod11, 1, 1, QStringLiteral("100"));
         }},
        // Last: the establishment keeps no budget line after it.
        {"saisie du budget",
         [this] {
             // RemetEtab does not bring these lines back, and the rows that delete a line or a
             // chapter need them.
             exec(QStringLiteral("DELETE FROM `%1`.LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ?"), {kEtab});
             Trigger("mmDeveloppement");
         },
         QStringLiteral("Avez-vous renseigné correctement les paramètres établissement (modification ultérieure "
                        "impossible) ?"),
         [this](QDialog *) { return QStringList{OpenWindows().join(u',')}; }},
    };
    // Read once, before the first question, and used after each one, so that changes cannot add up
    // from row to row. The order of the columns is that of the UPDATE in RemetEtab.
    const QVariantList colonnes = [] {
        QVariantList valeurs;
        for (const char *colonne : {"EDITION_CA", "EDITION_AC", "RESULT_CA", "RESULT_AC", "TRANSFERT_BUDGET", "SAH",
                                    "CHAP_PREPA"})
            valeurs << Etab(colonne);
        return valeurs;
    }();
    // The fixture's responder would answer in place of the boxes, and there would be nothing to
    // press Enter on.
    SetMessageDlgResponder(nullptr);   // the real boxes
    for (const Question &question : questions) {
        Pose(question);
        RemetEtab(colonnes);
    }
}

} // namespace
