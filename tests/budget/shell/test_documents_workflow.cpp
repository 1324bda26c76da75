// The official-documents workflow through the running program: the choice of
// documents before the board, the commands for the board and the control
// authorities with their checks and questions, the special-service notice,
// the extraction question and the print batch, printed to PDF and read back.

#include "StartupFixture.h"
#include "../entry/DialogDriving.h"

#include "AccesEditionCAReport.h"
#include "DeseqChapSpe.h"
#include "DocumentServices.h"
#include "ExportCaDBF.h"
#include "FermetureReserves.h"
#include "Main.h"
#include "ModalWindows.h"
#include "NumberEdit.h"
#include "DbfFixtures.h"
#include "PdfReadBack.h"
#include "QtPrinters.h"
#include "PreviewDocuments.h"
#include "ProgramMain.h"
#include "Reserve.h"
#include "RadioGroup.h"
#include "Report.h"
#include "ImageComboBox.h"
#include "SelectEtab.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"
#include "UdmReserve.h"
#include "UdmSAH.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <map>

namespace {

// Seven digits and the key letter computed from them. The leading zero is part of the text but not
// of the number given to the computation.
const QString kEtab = QStringLiteral("0750001") + LettreCleEtab(750001);

// A question as the message box shows it: its " ?" kept on the line.
QString Q(const char *question)
{
    // Replaces the ordinary space before the mark with a no-break one. A question written without
    // a space, such as the one ending in "continuer?", stays as it is, and a space after the mark
    // is kept, so comparisons must include it.
    return QString::fromUtf8(question).replace(QStringLiteral(" ?"), QString(QChar(0x00A0)) + u'?');
}

const QString kEmplois = Q("Avez-vous pensé à vérifier et modifier éventuellement votre Etat des emplois ?");
const QString kAttentionCA = Q("Attention, l'édition pour le Conseil d'Administration rendra toute "
                               "modification de la saisie impossible.\rVoulez-vous effectuer cette édition ? ");
const QString kModifications = Q("Les modifications de saisie, suite au résultat du CA, ont-elles été effectuées ?");
const QString kAttentionAC = Q("Attention, l'édition pour les Autorités de Contrôle rendra toute "
                               "modification de la saisie impossible.\rVoulez-vous effectuer cette édition ? ");
const QString kReserves = Q("Voulez-vous renseigner la situation des réserves ?");
const QString kEcart = Q("Le montant saisi ne correspond pas au déséquilibre entre vos dépenses et vos recettes. "
                         "Voulez-vous continuer?");
const QString kRoulement = Q("Voulez-vous saisir le fonds de roulement ?");
const QString kEdition = Q("Voulez-vous préparer l'édition ?");
const QString kTransfert = Q("Voulez-vous préparer le transfert ?");

// How the test answers the print, preview and extraction windows.
struct Fenetres
{
    bool imprime = true;                 // the print dialog: accepted or cancelled
    bool noticeOK = true;                // the special-service notice
    int extraction = 1;                  // 0 cancel, 1 printer, 2 files into `dossier`
    int choixAvant = 0;                  // the item chosen before the board; -1 cancels
    QString dossier;
    // A window is added before it is answered, so one that the test cancels is listed too.
    QStringList vues;                    // classes of the windows met, in order, message boxes apart
    QStringList titresApercu;            // captions of the previews
    QList<QImage> iconesApercu;          // their icons
    QString typeEdition;                 // the extraction question's label
    QStringList boites;                  // the message boxes shown, without a responder
    QStringList fichiersProposes;        // the PDF file each print dialog proposes
    std::map<QString, QString> boutons;  // the button pressed in a box, by its text; else Oui, else OK
};

// The text of a message box as it shows it.
QString TexteBoite(const QDialog &box)
{
    // A box without a label of that name gives an empty text, which matches no planned button.
    const auto *message = box.findChild<QLabel *>(QStringLiteral("Message"));
    return message ? message->text() : QString();
}

} // namespace

// The choice before the board, without the program.
TEST(PreviewDocuments, OkAnswersByItemAndTheReservesBox)
{
    // The answer is ten times the item, except 99 for the last one and 100 for the first with the
    // box ticked.
    const struct { int item; bool reserve; int choix; } cases[] = {
        {0, false, 0}, {0, true, 100}, {1, false, 10}, {2, false, 20}, {3, false, 30}, {4, false, 99},
        {3, true, 30},   // the box only counts on the first item
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        TfrmPreviewDocuments dialog(true, true);
        // Ticked while the first item is still selected, then the item is clicked: with item 3 the
        // answer must be 30 although the box was ticked beforehand.
        dialog.cbReserve->setChecked(c.reserve);
        dialog.rgList->Item(c.item)->click();
        EXPECT_EQ(dialog.cbReserve->isEnabled(), c.item == 0);
        EXPECT_EQ(dialog.stDescription->text(), TfrmPreviewDocuments::Description(c.item));
        EXPECT_EQ(dialog.Choix(), c.choix);
    }
    EXPECT_EQ(TfrmPreviewDocuments::Description(-1), QStringLiteral("Pas de description."));
    EXPECT_EQ(TfrmPreviewDocuments::Description(1),
              QStringLiteral("Aperçu avant impression de la saisie du Service Annexe d'Hébergement. (Pièce B4)"));

    // The two flags open the second and the third item one by one. The first item is selected at
    // the start, whatever the flags.
    const struct { bool sah, immo; } etats[] = {{false, false}, {true, false}, {false, true}};
    for (const auto &e : etats) {
        TfrmPreviewDocuments dialog(e.sah, e.immo);
        EXPECT_EQ(dialog.rgList->Item(1)->isEnabled(), e.sah);
        EXPECT_EQ(dialog.rgList->Item(2)->isEnabled(), e.immo);
        EXPECT_TRUE(dialog.rgList->Item(0)->isChecked());
        EXPECT_EQ(dialog.stDescription->text(), QStringLiteral("Impression des pièces B1, B2, B3, B5, B6, B8, B9."));
    }

    {
        ModalWindows annule;   // cancels
        EXPECT_EQ(ShowPreviewDocuments(true, true), -1);
    }
    // Returning true tells the driver that the window has been dealt with. The earlier driver went
    // out of scope first, so the two do not compete for the dialog.
    ModalWindows ok([](QDialog *d) {
        auto *dialog = qobject_cast<TfrmPreviewDocuments *>(d);
        dialog->rgList->Item(3)->click();
        dialog->BtOK->click();
        return true;
    });
    EXPECT_EQ(ShowPreviewDocuments(true, true), 30);
}

// Runs the real program on a test establishment. SetUp builds the establishment once, resets it,
// logs in and directs printing to a folder; Run and FermeParUtilisateur then start a step while
// Repond answers its windows and the responder its message boxes.
class DocumentsWorkflowTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Installed before the start-up, so the boxes shown while the program starts are answered
        // as well.
        SetMessageDlgResponder(Repondeur());
        if (!s_etabMade) {
            // The charts and chapters are costly to build and shared by the tests of the run. The
            // flag is set only if nothing failed, so the next test tries again after a failure.
            MakeEtab();
            s_etabMade = !HasFailure();
        }
        ResetEtab();
        // The login has to be scripted before Demarre(), which would otherwise wait for a user.
        scriptLogin({QStringLiteral("vek")});
        program = std::make_unique<QuillmarProgram>();
        ASSERT_TRUE(program->Demarre()) << dialogTexts().join(u'|').toStdString();
        noteLogServer();
        ASSERT_NO_FATAL_FAILURE(chooseEtab(kEtab));
        sortie = env->path(QStringLiteral("sortie"));
        QDir().mkpath(sortie);
        Report &maitre = BudgetDocumentsRegistry().ReportAutonome();
        // With a file name set, the master report prints to PDF. The separate pieces, such as B14,
        // land in the same folder under names of their own.
        maitre.printerSetup().outputFileName = QDir(sortie).filePath(QStringLiteral("pieces.pdf"));
        // Forgets what the start-up showed and logged, so a test can compare the whole lists with
        // its own questions.
        dialogs.clear();
        logged.clear();
    }

    void TearDown() override
    {
        // The program may be absent when SetUp stopped early. It is ended before it is destroyed,
        // and before the base fixture takes its environment away.
        if (program)
            program->Termine();
        program.reset();
        StartupFixture::TearDown();
    }

    // Answers the message boxes without showing them: as `reponses` says,
    // else Yes where there is one, else OK.
    MessageDlgResponder Repondeur()
    {
        // Records the box before choosing the answer, so unanswered expectations show up in the
        // list of dialogs. The planned answers are looked up by the whole text, no-break space
        // included.
        return [this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            const auto answer = reponses.find(shown.text);
            if (answer != reponses.end())
                return answer->second;
            return shown.buttons.testFlag(mbYes) ? int(mrYes) : int(mrOk);
        };
    }

    // The establishment, its charts and chapters.
    static void MakeEtab()
    {
        exec(QStringLiteral("CALL `%1`.SPINSERTETABLISSEMENT(?, 'LYCEE DU PARC', '01', 'PARIS', 'M')"), {kEtab});
        // Charts and chapters for two years; the budget lines and amounts of the tests are all
        // entered for 2011.
        for (int year : {2010, 2011}) {
            exec(QStringLiteral("CALL `%1`.SPINSERTFROMPLANCOMPTEREF(?, 'A')"), {year});
            exec(QStringLiteral("CALL `%1`.SPINSERTFROMCHAPITRESREF(?, ?, 'A')"), {kEtab, year});
        }
        exec(QStringLiteral("CALL `%1`.SPCREATENULLGESTION(?)"), {kEtab});
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET VILLE = 'LYON', LIBELLE_ACADEMIE = 'LYON' "
                            "WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
    }

    // The establishment as each test starts: a balanced budget of 1 500 in
    // chapter A1 and receipt chapter RG, a staff summary, nothing printed yet.
    static void ResetEtab()
    {
        // Back to a plain establishment: no edition made, no board result, and none of the
        // optional services, so a test turns on just what it needs.
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EDITION_CA = 'N', EDITION_AC = 'N', RESULT_CA = NULL, "
                            "EPCP = 'N', SAH = 'N', SUPPORT_IMMOBILIER = 'N', STATUT_JURIDIQUE = '1' "
                            "WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET CONVENTION_ETAT = 'N', CHAP_PREPA = NULL "
                            "WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
        // The table name goes in with replace() and not arg(): arg() would fill %1, the lowest
        // marker, which must stay for exec.
        for (const char *table : {"CHAPITRES_MONTANTS", "LIGNES_BUDGETAIRES", "NOMENCLATURES_MARCHES", "RUBRIQUES_MARCHES",
                                  "RESERVES", "RECAP_EMPLOIS", "charges_communes", "ETAB_SACD", "LIGNES_SAH",
                                  "TOTAL_SAH"})
            exec(QStringLiteral("DELETE FROM `%1`.%2 WHERE ETABLISSEMENT_ID = ?").replace(QStringLiteral("%2"),
                                                                                          QString::fromLatin1(table)),
                 {kEtab});
        // The identifiers carry their padding: three characters for a chapter and seven for an
        // account. The totals match the budget lines inserted next, 1500 on both sides, which is
        // what makes the budget balanced.
        exec(QStringLiteral("INSERT INTO `%1`.CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                            "MONTANT_ENCOURS, TYPE_CHAPITRE) VALUES (?, 'A1 ', 2011, 1500, 1500, 'D'), "
                            "(?, 'RG ', 2011, 1500, 1500, 'R')"),
             {kEtab, kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                            "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6061   ', '     ', 1500, 'D'), "
                            "(?, 2011, 'RG ', '7067   ', '     ', 1500, 'R')"),
             {kEtab, kEtab});
        // Without a staff summary the readiness report refuses the board edition, so the starting
        // state includes one.
        exec(QStringLiteral("INSERT INTO `%1`.RECAP_EMPLOIS (ETABLISSEMENT_ID, NATURE, NOMBRE) "
                            "VALUES (?, 'Professeur certifié', 2)"),
             {kEtab});
        exec(QStringLiteral("UPDATE `%1`.CONSTANTES SET NOMENCLATURE_REFERENCE = 'O', CODE_METROPOLE = 'M'"));
    }

    // A real-estate support with complete real-estate chapters and its shared
    // charges, a staff summary, a boarding service and a procurement forecast.
    static void SupportAvecToutesSesPieces()
    {
        // The flags alone would block the edition, as each of these services must also have its
        // entry. The inserts below supply the shared charges and the procurement forecast; the
        // boarding entry is left to SaisieHebergement.
        SetEtab(QStringLiteral("SUPPORT_IMMOBILIER = 'O', EPCP = 'O', SAH = 'O'"));
        // Copies the real-estate mark from the default chapters to those of the establishment,
        // joined by their identifier.
        exec(QStringLiteral("UPDATE `%1`.CHAPITRES C JOIN `%1`.CHAPITRE_DEFAUTS D ON D.CHAPITRE_ID = C.CHAPITRE_ID "
                            "SET C.IMMOBILIER = D.IMMOBILIER WHERE C.ETABLISSEMENT_ID = ?"),
             {kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID, PARTICIPATION_SUPPORT, "
                            "PARTICIPATION_ET1, DATE_CONVENTION) VALUES (?, 'C', 300, 100, '2011-01-10'), "
                            "(?, 'G', 300, 100, '2011-01-10')"),
             {kEtab, kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.RUBRIQUES_MARCHES VALUES (?, 'PAP', 'Papier', 'F')"), {kEtab});
        // MIN() picks an existing purchase procedure without naming one. The amount is not zero,
        // since a forecast at zero is refused before printing.
        exec(QStringLiteral("INSERT INTO `%1`.NOMENCLATURES_MARCHES (ETABLISSEMENT_ID, CODE_RUBRIQUE, "
                            "PROCEDURE_ACHAT_ID, SEUIL_EPCP) SELECT ?, 'PAP', MIN(PROCEDURE_ACHAT_ID), 2500 "
                            "FROM `%1`.PROCEDURES_ACHATS"),
             {kEtab});
    }

    // The boarding service's entry.
    static void SaisieHebergement()
    {
        // Kept apart from the other pieces because a test needs the boarding service switched on
        // but not entered, to see how piece B4 reports it.
        exec(QStringLiteral("INSERT INTO `%1`.LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1, MONTANT_2, "
                            "LIGNE_PCC) VALUES (?, 'IN0', 'Internes', 120, 1450, 0), "
                            "(?, 'DP2', 'Demi-pensionnaires', 300, 520, 0)"),
             {kEtab, kEtab});
    }

    // One own reserve line of the establishment with that proposed withdrawal.
    static void Reserve(const QString &propose)
    {
        // The line number is fixed at 1, so a test adds one line after a reset, not several. The
        // amount is passed as text and reaches the server with its decimals as written.
        exec(QStringLiteral("INSERT INTO `%1`.RESERVES (ETABLISSEMENT_ID, LIGNE_ID, LIBELLE, MONTANT_PROPOSE, PRINT) "
                            "VALUES (?, 1, 'Reserve generale', ?, 'A1 Reserve generale')"),
             {kEtab, propose});
    }

    // The workflow's reserves step for the phase.
    TfrmSelectReserve *OuvreReserves(int phase)
    {
        // The phases used by the tests: 0 before the board, 1 for the board, 2 with the transfer
        // to an attached establishment, 3 for the authorities. A step that does not open gives
        // null.
        if (!OuvreEtapeReserves(phase))
            return nullptr;
        return qobject_cast<TfrmSelectReserve *>(main().Instance(TFenetre::Reserves));
    }

    // The user closes the reserves window; its questions and windows answered.
    void FermeParUtilisateur(Fenetres &f)
    {
        auto *fenetre = main().Instance(TFenetre::Reserves);
        ASSERT_NE(fenetre, nullptr);
        ModalWindows windows([&f](QDialog *dialog) { return Repond(f, dialog); });
        // The window sits in a frame of the main window, and it is the frame that the user closes.
        // The driver stays alive through processEvents so that windows opened late are answered
        // too.
        qobject_cast<QMdiSubWindow *>(fenetre->parentWidget())->close();
        QCoreApplication::processEvents();
    }

    static void SetEtab(const QString &assignments)
    {
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET ") + assignments + QStringLiteral(" WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
    }

    static QString Edition(const char *column)
    {
        // Only the column is put in with replace(); %1 is left for value, as with exec.
        return value(QStringLiteral("SELECT %2 FROM `%1`.ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '")
                         .replace(QStringLiteral("%2"), QString::fromLatin1(column))
                     + kEtab + u'\'')
            .toString();
    }

    TfrmMain &main() const { return *program->MainWindow(); }

    // Answers one window as `f` says; false cancels it.
    static bool Repond(Fenetres &f, QDialog *dialog)
    {
        // Message boxes are sorted out first and kept in their own list, so `vues` holds just the
        // working windows and can be compared exactly.
        if (dialog->inherits("TAideEscForm"))
            return RepondBoite(f, *dialog);
        f.vues << QString::fromLatin1(dialog->metaObject()->className());
        if (auto *choix = qobject_cast<TfrmPreviewDocuments *>(dialog)) {
            if (f.choixAvant < 0)
                return false;
            choix->rgList->Item(f.choixAvant)->click();
            choix->BtOK->click();
            return true;
        }
        if (auto *impression = qobject_cast<QPrintDialog *>(dialog)) {
            // Read before the dialog is accepted, while it still holds what the program proposes
            // and not a choice of the user.
            f.fichiersProposes << impression->printer()->outputFileName();
            if (f.imprime)
                dialog->accept();
            return f.imprime;
        }
        // A preview is noted and then closed by the false below: seeing it is enough, and nothing
        // is printed from it.
        if (auto *apercu = qobject_cast<QPrintPreviewDialog *>(dialog)) {
            f.titresApercu << apercu->windowTitle();
            f.iconesApercu << apercu->windowIcon().pixmap(32, 32).toImage();
            return false;
        }
        if (auto *notice = qobject_cast<TfrmDeseqChapSpe *>(dialog)) {
            if (f.noticeOK)
                notice->BtOK->click();
            return f.noticeOK;
        }
        if (auto *extraction = qobject_cast<TfrmExportCaDBF *>(dialog)) {
            f.typeEdition = extraction->lbTypeEdition->text();
            if (f.extraction == 0)
                return false;
            if (f.extraction == 2) {
                // The choice of files comes first, because the folder field is disabled while the
                // printer is selected.
                extraction->rbDBF->click();
                extraction->edRepertoire->setText(f.dossier);
            }
            extraction->btOK->click();
            return true;
        }
        // A window not treated above is cancelled, after its class was recorded. The tests count
        // on this for the notice on internal contributions and for the transfer wizard.
        return false;
    }

    // A message box shown: its button pressed as `f` says.
    static bool RepondBoite(Fenetres &f, QDialog &box)
    {
        const QString texte = TexteBoite(box);
        f.boites << texte;
        const auto choisi = f.boutons.find(texte);
        // A text with a planned button tries that one alone. Otherwise Oui is looked for before
        // OK, so a question is accepted and a plain message acknowledged. The captions are
        // compared with their shortcut mark.
        const QStringList voulus = choisi != f.boutons.end() ? QStringList{choisi->second}
                                                             : QStringList{QStringLiteral("&Oui"), QStringLiteral("OK")};
        for (const QString &voulu : voulus)
            for (QPushButton *bouton : box.findChildren<QPushButton *>())
                if (bouton->text() == voulu) {
                    QTest::mouseClick(bouton, Qt::LeftButton);
                    return true;
                }
        // No matching button: the box is cancelled by the driver instead of being left open.
        return false;
    }

    // Runs a command of the Documents menu, answering its windows as `f` says.
    void Run(const char *item, Fenetres &f)
    {
        ModalWindows windows([&f](QDialog *dialog) { return Repond(f, dialog); });
        auto *action = main().findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        // trigger() does nothing on a disabled action, and a command may be greyed out in the
        // state a test has prepared directly in the database.
        action->setEnabled(true);
        action->trigger();
        QCoreApplication::processEvents();
    }

    QStringList PdfFiles() const
    {
        // Sorted by name, not in printing order. Folders are left out, which matters to the tests
        // that put a folder where a file should go.
        return QDir(sortie).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    bool Asked(const QString &question) const { return dialogTexts().contains(question); }

    bool LoggedError(const QString &start) const
    {
        for (const LoggedEntry &entry : logged)
            if (entry.type == QStringLiteral("Erreur") && entry.msg.startsWith(start))
                return true;
        return false;
    }

    static inline bool s_etabMade = false;
    std::unique_ptr<QuillmarProgram> program;
    std::map<QString, int> reponses;
    QString sortie;
};

TEST_F(DocumentsWorkflowTest, TheAuthoritiesAskOnlyAfterAModifiedBoardResult)
{
    // With result M, a No to the question on the changes ends the command there. A Yes goes on to
    // the warning and the reserves. The reserves are declined, so the batch starts at once and
    // reaches the print dialog.
    const struct { const char *resultat; int modifications; QStringList questions; bool dialogue; } cases[] = {
        // 'M': both questions; No to the first stops before anything prints.
        {"M", mrNo, {kModifications}, false},
        {"M", mrYes, {kModifications, kAttentionAC, kReserves}, true},
        // 'A': neither question.
        {"A", mrYes, {kReserves}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.resultat) + (c.modifications == mrNo ? " non" : " oui"));
        SetEtab(QStringLiteral("RESULT_CA = '%1'").arg(QString::fromLatin1(c.resultat)));
        dialogs.clear();
        reponses = {{kModifications, c.modifications}, {kReserves, mrNo}};
        Fenetres f;
        f.imprime = false;   // the print dialog, cancelled: nothing is marked
        Run("mmPrintAUT", f);
        EXPECT_EQ(dialogTexts(), c.questions);
        EXPECT_EQ(f.vues.contains(QStringLiteral("QPrintDialog")), c.dialogue) << f.vues.join(u',').toStdString();
        EXPECT_TRUE(PdfFiles().isEmpty());
        // A cancelled print dialog must leave the edition unmarked, or the entry would be locked
        // without a paper to show for it.
        EXPECT_EQ(Edition("EDITION_AC"), QStringLiteral("N"));
        EXPECT_FALSE(IsPiecesImprimees);
    }
}

TEST_F(DocumentsWorkflowTest, RefusedChecksStopTheBoardCommand)
{
    const struct { const char *name; QStringList statements; QString message; } cases[] = {
        {"commande publique absente", {QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EPCP = 'O'")},
         QStringLiteral("Vous n'avez pas saisi la commande publique.\rVous devez\r         - soit effectuer cette "
                        "saisie,\r         - soit modifier les paramètres Etablissement (Suivi de la Commande "
                        "Publique)")},
        {"montant prévisionnel nul",
         {QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EPCP = 'O'"),
          QStringLiteral("INSERT INTO `%1`.RUBRIQUES_MARCHES VALUES ('%2', 'PAP', 'Papier', 'F') "
                         "ON DUPLICATE KEY UPDATE LIBELLE = 'Papier'"),
          QStringLiteral("INSERT INTO `%1`.NOMENCLATURES_MARCHES (ETABLISSEMENT_ID, CODE_RUBRIQUE, PROCEDURE_ACHAT_ID, "
                         "SEUIL_EPCP) SELECT '%2', 'PAP', MIN(PROCEDURE_ACHAT_ID), 0 FROM `%1`.PROCEDURES_ACHATS")},
         QStringLiteral("La commande publique comporte des nomenclatures de marché avec des montants prévisionnels "
                        "nuls.\r\rVous devez, par nomenclature de marché\r         - soit supprimer la ligne "
                        "correspondante,\r         - soit la modifier avec un montant prévisionnel non nul.\r\r"
                        "L'édition est impossible")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves its flag and its rows behind, so the establishment is reset before the
        // next one.
        ResetEtab();
        // Taken by copy because replace() changes the text in place. %2 becomes the establishment,
        // as these statements carry no bound values.
        for (QString sql : c.statements)
            exec(sql.replace(QStringLiteral("%2"), kEtab));
        dialogs.clear();
        Fenetres f;
        Run("mmPrintCA", f);
        EXPECT_EQ(dialogTexts(), QStringList{c.message});
        // The refusal comes before the extraction question and the print dialog, so no working
        // window is met at all.
        EXPECT_TRUE(f.vues.isEmpty()) << f.vues.join(u',').toStdString();
    }

    // The internal contributions: their notice shows for the mainland on the
    // reference chart only, and its cancel stops the command.
    ResetEtab();
    // An expense of 120 on account 6588 without a matching receipt puts the internal contributions
    // out of balance.
    exec(QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                        "MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6588   ', '     ', 120, 'D')"),
         {kEtab});
    const struct { const char *metropole; bool notice; } territoires[] = {{"M", true}, {"D", false}};
    for (const auto &t : territoires) {
        SCOPED_TRACE(t.metropole);
        // The command reads the territory from this program variable, so changing it is enough to
        // see the notice appear for M and not for D.
        CodeMetropole = QChar::fromLatin1(t.metropole[0]);
        SetEtab(QStringLiteral("EDITION_CA = 'O'"));   // a reprint: no question first
        dialogs.clear();
        Fenetres f;
        f.extraction = 0;
        Run("mmPrintCA", f);
        // One window in both cases: Repond cancels the notice, which stops the command, and
        // without the notice the cancelled extraction question stops it just after.
        EXPECT_EQ(f.vues.value(0), t.notice ? QStringLiteral("TfrmDeseqContribService") : QStringLiteral("TfrmExportCaDBF"));
        EXPECT_EQ(f.vues.size(), 1) << f.vues.join(u',').toStdString();
    }
}

TEST_F(DocumentsWorkflowTest, TheSpecialServiceNoticeLetsTheUserGoOnOrStop)
{
    // R1 is a special-service chapter: 200 of expenses against 150 of receipts.
    exec(QStringLiteral("UPDATE `%1`.CHAPITRES SET CODE_SERVICE = 'S' WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'R1 '"),
         {kEtab});
    exec(QStringLiteral("INSERT INTO `%1`.CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                        "MONTANT_ENCOURS, TYPE_CHAPITRE) VALUES (?, 'R1 ', 2011, 200, 200, 'D'), (?, 'R1 ', 2011, 150, 150, 'R')"),
         {kEtab, kEtab});
    // Called with false, the check reports the imbalance as mrNo. No window driver is running at
    // this point, so it must not put up its notice.
    EXPECT_EQ(main().VerifDesequilibreChapSpe(false), int(mrNo));
    // The data set behind the check is closed again whatever the answer, so the next check reads
    // fresh amounts.
    EXPECT_FALSE(main().dmMain().tqDesequiChapSpe->isOpen());

    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "annuler");
        Fenetres f;
        f.noticeOK = ok;
        f.extraction = 0;
        Run("mmPrintBeforeCA", f);
        const QStringList attendu = ok ? QStringList{QStringLiteral("TfrmDeseqChapSpe"), QStringLiteral("TfrmExportCaDBF")}
                                       : QStringList{QStringLiteral("TfrmDeseqChapSpe")};
        // The choice before the board comes first in the list, so the comparison starts at the
        // notice: OK goes on to the extraction question, a cancel ends the command.
        EXPECT_EQ(f.vues.mid(f.vues.indexOf(QStringLiteral("TfrmDeseqChapSpe"))), attendu);
        EXPECT_FALSE(main().dmMain().tqDesequiChapSpe->isOpen());
    }

    // A balanced special service passes without the notice.
    exec(QStringLiteral("UPDATE `%1`.CHAPITRES_MONTANTS SET MONTANT_TOTAL = 200 WHERE ETABLISSEMENT_ID = ? "
                        "AND CHAPITRE_ID = 'R1 '"),
         {kEtab});
    // The update put both totals of the chapter at 200, so the check answers mrOk even when called
    // with true.
    EXPECT_EQ(main().VerifDesequilibreChapSpe(true), int(mrOk));
}

TEST_F(DocumentsWorkflowTest, ACancelledGeneralPiecesDialogPrintsNothingMore)
{
    // Before the board: the general pieces on the screen set the flag ...
    Fenetres avant;
    // With the default answers the first item is chosen and the printer kept, so the general
    // pieces come up in a preview.
    Run("mmPrintBeforeCA", avant);
    EXPECT_EQ(avant.titresApercu, QStringList{QStringLiteral("Aperçu de la pièce B1")});
    // The program's icon, not the toolkit's.
    ASSERT_EQ(avant.iconesApercu.size(), 1);
    EXPECT_EQ(avant.iconesApercu[0], QuillmarProgram::Icone().pixmap(32, 32).toImage());
    EXPECT_EQ(avant.typeEdition, QStringLiteral("Edition avant le CA"));

    // ... which a cancelled board print does not take for its own.
    reponses = {{kReserves, mrNo}};
    Fenetres f;
    f.imprime = false;
    Run("mmPrintCA", f);
    EXPECT_TRUE(Asked(kEmplois));
    EXPECT_TRUE(Asked(kAttentionCA));
    EXPECT_TRUE(f.vues.contains(QStringLiteral("QPrintDialog")));
    EXPECT_TRUE(PdfFiles().isEmpty());
    // Must be down again although the preview had raised it: a flag left up would make the
    // cancelled print count as done.
    EXPECT_FALSE(IsPiecesImprimees);
    EXPECT_EQ(Edition("EDITION_CA"), QStringLiteral("N"));
    BudgetDocuments &documents = BudgetDocumentsRegistry();
    // The master report must ask for its print dialog again at the next command, even though this
    // batch stopped halfway.
    EXPECT_TRUE(documents.ReportAutonome().printDialogShown());
}

TEST_F(DocumentsWorkflowTest, TheExtractionQuestion)
{
    // A folder that does not exist: the message, the dialog stays open.
    ModeDocument = 1;
    // The folder is not created, which is what makes the path invalid.
    const QString absent = env->path(QStringLiteral("absent"));
    int tag = -1;
    bool resteOuvert = false;
    {
    ModalWindows windows([&](QDialog *d) {
        auto *dialog = qobject_cast<TfrmExportCaDBF *>(d);
        if (!dialog)
            return false;
        EXPECT_EQ(dialog->lbTypeEdition->text(), QStringLiteral("Edition pour le CA"));
        EXPECT_TRUE(dialog->edRepertoire->isEnabled());
        dialog->rbImprime->click();
        EXPECT_FALSE(dialog->edRepertoire->isEnabled());
        dialog->rbDBF->click();
        EXPECT_TRUE(dialog->btParcourir->isEnabled());
        // Typed with blanks around it; the message expected further down holds the path without
        // them.
        dialog->edRepertoire->setText(QStringLiteral("  ") + absent + QStringLiteral(" "));
        dialog->btOK->click();
        QCoreApplication::processEvents();
        // Looked at before the handler returns, since returning false then cancels the dialog and
        // would hide it anyway.
        resteOuvert = dialog->isVisible();
        return false;   // then cancelled
    });
    // The question is called directly and returns 0 for a cancel. The surrounding block ends this
    // driver before Run installs its own.
    tag = QuestionExtraction(&main());
    }
    EXPECT_TRUE(resteOuvert);
    EXPECT_EQ(tag, 0);
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs.last().text, absent + QStringLiteral(" : le répertoire n'existe pas."));
    EXPECT_EQ(dialogs.last().kind, -1);

    // A failing extraction: its message, and nothing prints. A folder stands
    // where the first file must go.
    const QString dossier = env->path(QStringLiteral("dbf"));
    // The file name takes characters 5 to 7 of the number, counted from 0: for 0750001 and its
    // letter, FPB101 followed by the letter. A folder of that name makes the creation of the file
    // fail.
    QDir().mkpath(QDir(dossier).filePath(QStringLiteral("FPB1") + kEtab.mid(5, 3) + QStringLiteral(".dbf")));
    // Marked as already printed, so the command asks no question and the error is the single box.
    SetEtab(QStringLiteral("EDITION_CA = 'O'"));
    dialogs.clear();
    Fenetres f;
    f.extraction = 2;
    f.dossier = dossier;
    Run("mmPrintCA", f);
    ASSERT_EQ(dialogs.size(), 1) << dialogTexts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs[0].text.startsWith(QStringLiteral("Export DBF : \r"))) << dialogs[0].text.toStdString();
    EXPECT_EQ(dialogs[0].kind, int(mkError));
    EXPECT_TRUE(LoggedError(QStringLiteral("KWEN:EXPORT DBF :\r")));
    EXPECT_FALSE(f.vues.contains(QStringLiteral("QPrintDialog")));
    EXPECT_TRUE(PdfFiles().isEmpty());

    // Before the board after a board print: the question says so.
    Fenetres avant;
    avant.extraction = 0;
    Run("mmPrintBeforeCA", avant);
    // The label follows the command and not the state of the establishment, which is still marked
    // as printed for the board; the mode is back to 0 as well.
    EXPECT_EQ(avant.typeEdition, QStringLiteral("Edition avant le CA"));
    EXPECT_EQ(ModeDocument, 0);
}

// --- The reserves window as a step of the workflow ---------------------------

TEST_F(DocumentsWorkflowTest, TheReservesQuestionComparesRoundedAmounts)
{
    // The imbalance is the expenses less receipts of 1500. 1600.005 leaves 100.005, rounded to
    // 100.00, which equals the line; 1600.006 leaves 100.006, rounded to 100.01, which differs
    // from 100.00 but equals 100.01. With no reserve line and 1500 of expenses, 0 meets 0.
    const struct { const char *name, *propose, *depenses; bool ecart; } cases[] = {
        // Arrondi rounds up from the sixth ten-thousandth.
        {"100.00 contre 100.005", "100.00", "1600.005", false},
        {"100.00 contre 100.006", "100.00", "1600.006", true},
        {"100.01 contre 100.006", "100.01", "1600.006", false},
        {"sans ligne ni déséquilibre", nullptr, "1500", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetEtab();
        // The amounts go as text, so the third decimal arrives exactly and does not depend on a
        // binary approximation.
        exec(QStringLiteral("UPDATE `%1`.CHAPITRES_MONTANTS SET MONTANT_TOTAL = ?, MONTANT_ENCOURS = ? "
                            "WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'A1 '"),
             {QString::fromLatin1(c.depenses), QString::fromLatin1(c.depenses), kEtab});
        if (c.propose)
            Reserve(QString::fromLatin1(c.propose));
        EXPECT_EQ(IsEcartDesequilibre(*dmReserve), c.ecart);
    }
}

TEST_F(DocumentsWorkflowTest, ClosingTheReservesWindowGoesOnWithItsPhase)
{
    // No to the gap keeps the window open, the establishment change still off.
    Reserve(QStringLiteral("50"));
    TfrmSelectReserve *fenetre = OuvreReserves(1);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_FALSE(main().mmChangeEtab->isEnabled());
    reponses = {{kEcart, mrNo}};
    Fenetres f;
    FermeParUtilisateur(f);
    EXPECT_EQ(dialogTexts(), QStringList{kEcart});
    EXPECT_TRUE(main().Instance(TFenetre::Reserves));
    EXPECT_FALSE(main().mmChangeEtab->isEnabled());

    // Yes, then No to the edition: closed, nothing printed, the change back.
    dialogs.clear();
    reponses = {{kRoulement, mrNo}, {kEdition, mrNo}};
    // The gap question has no planned answer any more and gets the default Yes, so the questions
    // follow on from it in order: the gap, the working capital, the edition.
    FermeParUtilisateur(f);
    EXPECT_EQ(dialogTexts(), (QStringList{kEcart, kRoulement, kEdition}));
    EXPECT_FALSE(main().Instance(TFenetre::Reserves));
    EXPECT_TRUE(main().mmChangeEtab->isEnabled());
    EXPECT_TRUE(f.vues.isEmpty());

    // Phase 0: the extraction question, then the general pieces on the screen only.
    dialogs.clear();
    reponses = {{kRoulement, mrNo}};
    ASSERT_NE(OuvreReserves(0), nullptr);
    Fenetres avant;
    FermeParUtilisateur(avant);
    EXPECT_EQ(avant.typeEdition, QStringLiteral("Edition avant le CA"));
    // The questions left to their default Yes lead to the preview alone; a print dialog or a
    // marked edition would mean that phase 0 was treated like the board's.
    EXPECT_EQ(avant.titresApercu, QStringList{QStringLiteral("Aperçu de la pièce B1")});
    EXPECT_FALSE(avant.vues.contains(QStringLiteral("QPrintDialog")));
    EXPECT_TRUE(PdfFiles().isEmpty());
    EXPECT_EQ(Edition("EDITION_CA"), QStringLiteral("N"));

    // Phase 2 of an attached establishment: the transfer question, then its wizard.
    SetEtab(QStringLiteral("STATUT_JURIDIQUE = '3'"));
    dialogs.clear();
    ASSERT_NE(OuvreReserves(2), nullptr);
    Fenetres transfert;
    FermeParUtilisateur(transfert);
    EXPECT_TRUE(Asked(kTransfert));
    EXPECT_FALSE(Asked(kEdition));
    // The wizard is recorded and cancelled, which is enough to show that the Yes opened it.
    EXPECT_EQ(transfert.vues, QStringList{QStringLiteral("TfrmTransfertSACD")});
}

TEST_F(DocumentsWorkflowTest, AClosingByTheProgramEndsTheStepSilently)
{
    // The same gap of 50 that raises a question when the user closes the window, so the silence
    // below comes from the way of closing.
    Reserve(QStringLiteral("50"));
    // Another document command closes the window: no question, no print.
    ASSERT_NE(OuvreReserves(1), nullptr);
    Fenetres f;
    // Cancels the choice at once: what is left to observe is how the command closed the reserves
    // window on its way.
    f.choixAvant = -1;
    Run("mmPrintBeforeCA", f);
    EXPECT_EQ(f.vues, QStringList{QStringLiteral("TfrmPreviewDocuments")});
    EXPECT_TRUE(dialogTexts().isEmpty()) << dialogTexts().join(u'|').toStdString();
    EXPECT_FALSE(main().Instance(TFenetre::Reserves));
    EXPECT_TRUE(main().mmChangeEtab->isEnabled());

    // The exit, likewise.
    ASSERT_NE(OuvreReserves(3), nullptr);
    {
        // Records and cancels whatever comes up during the exit. The list already holds the window
        // of the first part, so it must not grow.
        ModalWindows windows([&f](QDialog *dialog) {
            f.vues << QString::fromLatin1(dialog->metaObject()->className());
            return false;
        });
        // The program is ended inside the test, with the reserves window still open. TearDown
        // calls Termine() once more on the same program.
        program->Termine();
    }
    EXPECT_TRUE(dialogTexts().isEmpty()) << dialogTexts().join(u'|').toStdString();
    EXPECT_EQ(f.vues, QStringList{QStringLiteral("TfrmPreviewDocuments")});
    EXPECT_TRUE(PdfFiles().isEmpty());
    EXPECT_EQ(Edition("EDITION_AC"), QStringLiteral("N"));
}

TEST_F(DocumentsWorkflowTest, AFailingImbalanceReadStillLetsTheWindowClose)
{
    ASSERT_NE(OuvreReserves(1), nullptr);
    // Done once the window is open, so that the read that fails is the one made on closing. The
    // guard gives the table its name back even if an assertion ends the test early.
    exec(QStringLiteral("RENAME TABLE `%1`.RESERVES TO `%1`.RESERVES_ABSENTES"));
    const auto remet = qScopeGuard([] { exec(QStringLiteral("RENAME TABLE `%1`.RESERVES_ABSENTES TO `%1`.RESERVES")); });
    reponses = {{kRoulement, mrNo}, {kEdition, mrNo}};
    Fenetres f;
    FermeParUtilisateur(f);
    ASSERT_GE(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0].kind, int(mkError));
    EXPECT_TRUE(dialogs[0].text.startsWith(QStringLiteral("Le déséquilibre du budget n'a pas pu être lu :")));
    EXPECT_TRUE(LoggedError(QStringLiteral("KWEN : Lecture du déséquilibre du budget impossible")));
    // An imbalance that could not be read is treated as a gap: the user is still asked and may go
    // on, so the window does not become impossible to close.
    EXPECT_EQ(dialogs[1].text, kEcart);
    EXPECT_FALSE(main().Instance(TFenetre::Reserves));
}

// --- The readiness report ----------------------------------------------------

TEST_F(DocumentsWorkflowTest, TheReadinessReportSaysWhatBlocksTheBoardEdition)
{
    const QString possible = QStringLiteral("L'édition pour le CA est possible. ");
    // The verdict stands between two empty lines; the text ends with a space that the comparison
    // needs.
    EXPECT_EQ(dmSAH->LignesAccesEditionCA(), (QStringList{{}, possible, {}}));

    const QString immo = QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET SUPPORT_IMMOBILIER = 'O'");
    const QString epcp = QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EPCP = 'O'");
    // A chapter is balanced when its total equals its lines. 1000 against a line of 1500 blocks
    // the edition, while 1620 is the line of 1500 plus the added 120, and R1 has 80 on both sides.
    // Those last two cases therefore show their information alone.
    const struct { const char *name; QStringList statements; QString message; bool bloque; } cases[] = {
        {"aucune ligne",
         {QStringLiteral("DELETE FROM `%1`.LIGNES_BUDGETAIRES"), QStringLiteral("DELETE FROM `%1`.CHAPITRES_MONTANTS")},
         QStringLiteral("Aucune ligne budgétaire n'a été saisie."), true},
        {"chapitre déséquilibré",
         {QStringLiteral("UPDATE `%1`.CHAPITRES_MONTANTS SET MONTANT_TOTAL = 1000 WHERE CHAPITRE_ID = 'A1 '")},
         QStringLiteral("Il existe des chapitres qui ne sont pas équilibrés."), true},
        {"SAH non généré", {QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET SAH = 'O'")},
         QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée."), true},
        {"charges communes absentes", {immo}, QStringLiteral("La ventilation des charges communes n'a pas été effectuée."),
         true},
        {"charges communes non couvertes",
         {QStringLiteral("INSERT INTO `%1`.charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID, PARTICIPATION_SUPPORT) "
                         "VALUES ('%2', 'G', 500)")},
         QStringLiteral("La ventilation des charges communes n'a pas été faite correctement:  les crédits ouverts au "
                        "budget de l'établissement support doivent être supérieurs ou égaux à la somme des "
                        "participations."),
         true},
        {"récapitulatif des emplois", {QStringLiteral("DELETE FROM `%1`.RECAP_EMPLOIS")},
         QStringLiteral("Le récapitulatif des emplois n'a pas été saisi. "), true},
        {"SACD pas à niveau",
         {QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET STATUT_JURIDIQUE = '2'"),
          QStringLiteral("INSERT INTO `%1`.ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID, TRANSFERT) VALUES ('%2', '0000003D', '1')")},
         QStringLiteral("Le transfert de l'accord de saisie vers le SACD doit être effectué. "), true},
        {"commande publique absente", {epcp}, QStringLiteral("La saisie de la commande publique n'est pas effectuée. "),
         true},
        {"commande publique à zéro",
         {epcp, QStringLiteral("INSERT INTO `%1`.RUBRIQUES_MARCHES VALUES ('%2', 'PAP', 'Papier', 'F')"),
          QStringLiteral("INSERT INTO `%1`.NOMENCLATURES_MARCHES (ETABLISSEMENT_ID, CODE_RUBRIQUE, PROCEDURE_ACHAT_ID, "
                         "SEUIL_EPCP) SELECT '%2', 'PAP', MIN(PROCEDURE_ACHAT_ID), 0 FROM `%1`.PROCEDURES_ACHATS")},
         QStringLiteral("La commande publique comporte des montants à zéro. "), true},
        {"contributions internes",
         {QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                         "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%2', 2011, 'A1 ', '6588   ', '     ', 120, 'D')"),
          QStringLiteral("UPDATE `%1`.CHAPITRES_MONTANTS SET MONTANT_TOTAL = 1620 WHERE CHAPITRE_ID = 'A1 '")},
         QStringLiteral("Pour information : un déséquilibre des contributions internes entre services de "
                        "l'établissement est constaté."),
         false},
        {"services spéciaux",
         {QStringLiteral("UPDATE `%1`.CHAPITRES SET CODE_SERVICE = 'S' WHERE CHAPITRE_ID = 'R1 '"),
          QStringLiteral("INSERT INTO `%1`.CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                         "MONTANT_ENCOURS, TYPE_CHAPITRE) VALUES ('%2', 'R1 ', 2011, 80, 80, 'D')"),
          QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                         "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%2', 2011, 'R1 ', '6061   ', '     ', 80, 'D')")},
         QStringLiteral("Pour information : un déséquilibre des chapitres de services spéciaux est constaté."), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetEtab();
        for (QString sql : c.statements)
            exec(sql.replace(QStringLiteral("%2"), kEtab));
        // A blocking case gives an empty line, its message and two empty lines. An informative one
        // has the sentence saying that the edition is possible before the last empty line.
        QStringList attendu{{}, c.message, {}};
        if (!c.bloque)
            attendu << possible;
        attendu << QString();
        EXPECT_EQ(dmSAH->LignesAccesEditionCA(), attendu);
    }
}

TEST_F(DocumentsWorkflowTest, TheAgreementExpectsSixtyPerCentRoundedToTheCent)
{
    SetEtab(QStringLiteral("SAH = 'O', CONVENTION_ETAT = 'O', CHAP_PREPA = 'R1 '"));
    QStringList memo;
    // The agreement is switched on but its CV line does not exist yet, so the check stops at that
    // and does not look at the accounts.
    EXPECT_FALSE(dmSAH->CheckAffectationsSAH(memo));
    EXPECT_EQ(memo, (QStringList{QStringLiteral("La convention à 60% n'a pas été saisie."), QString()}));

    exec(QStringLiteral("INSERT INTO `%1`.LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1) "
                        "VALUES (?, 'CV', 'Convention', 1000.005)"),
         {kEtab});
    exec(QStringLiteral("INSERT INTO `%1`.TOTAL_SAH VALUES (?, 'CV', 1000.005)"), {kEtab});
    const QString fin = QStringLiteral(" n'a pas été effectuée dans le chapitre R1 .");
    // 60% of 1000.005 is 600.003, rounded to 600.00, and both accounts must hold exactly that.
    // With 600.01 on both sides only account 6561 is reported, so the check stops at the first
    // wrong account; 74118 is named once 6561 is right.
    const struct { const char *c6561, *c74118; QStringList messages; } cases[] = {
        {"600.00", "600.00", {}},
        {"600.01", "600.01",
         {QStringLiteral("L'affectation au compte 6561 pour la convention à 60% de 600.00") + fin, QString()}},
        {"600.00", "599.99",
         {QStringLiteral("L'affectation au compte 74118 pour la convention à 60% de 600.00") + fin, QString()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.c6561) + " / " + c.c74118);
        exec(QStringLiteral("DELETE FROM `%1`.LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'R1 '"),
             {kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                            "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'R1 ', '6561   ', '     ', ?, 'D'), "
                            "(?, 2011, 'R1 ', '74118  ', '     ', ?, 'R')"),
             {kEtab, QString::fromLatin1(c.c6561), kEtab, QString::fromLatin1(c.c74118)});
        // Emptied before the call, so the comparison sees the messages of this case alone.
        memo.clear();
        EXPECT_EQ(dmSAH->CheckAffectationsSAH(memo), c.messages.isEmpty());
        EXPECT_EQ(memo, c.messages);
    }
}

TEST_F(DocumentsWorkflowTest, TheReadinessReportPrintsItsLinesUnderItsHeader)
{
    // Gives the report something that blocks, so the page must show the reason and must not say
    // that the edition is possible.
    exec(QStringLiteral("DELETE FROM `%1`.RECAP_EMPLOIS"));
    AccesEditionCAReport report;
    report.Academie = QStringLiteral("LYON");
    report.Exercice = 2011;
    report.Etab = kEtab;
    report.Libelle = QStringLiteral("LYCEE DU PARC");
    report.Ville = QStringLiteral("LYON");
    report.DateTravail = QDate(2011, 3, 14);
    QStringList lignes = dmSAH->LignesAccesEditionCA();
    // Sixty more lines are enough to reach a second page, where the header has to be repeated
    // above the remaining ones.
    for (int i = 0; i < 60; ++i)   // a long verdict runs over the next page
        lignes << QStringLiteral("Ligne %1").arg(i);
    report.SetLignes(lignes);
    const QString pdf = QDir(sortie).filePath(QStringLiteral("acces.pdf"));
    report.printToPdf(pdf);
    const QStringList pages = pdfPagesText(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Accès à l'édition pour le CA")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Exercice 2011")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Le récapitulatif des emplois n'a pas été saisi.")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("L'édition pour le CA est possible.")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Ligne 59")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("ETABLISSEMENT :")));
    EXPECT_EQ(pdfInfo(pdf).title, QStringLiteral("Acces edition CA"));

    // From the choice before the board, on the screen.
    Fenetres f;
    // Item 4 is the choice answered as 99: the readiness report, shown as a preview instead of
    // printed pieces.
    f.choixAvant = 4;
    Run("mmPrintBeforeCA", f);
    EXPECT_EQ(f.titresApercu, QStringList{QStringLiteral("Aperçu/Impression de l' Accès à l'édition pour le CA ")});
}

// --- The print batch -------------------------------------------------------------

TEST_F(DocumentsWorkflowTest, AFirstBoardEditionAsksAndMarksAReprintDoesNot)
{
    const struct { const char *edition; QStringList questions; } cases[] = {
        {"N", {kEmplois, kAttentionCA, kReserves}},
        {"O", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edition);
        ResetEtab();
        SetEtab(QStringLiteral("EDITION_CA = '%1'").arg(QString::fromLatin1(c.edition)));
        // Files left by the previous case would satisfy the list checked below, so they are
        // removed first.
        for (const QString &file : PdfFiles())
            QFile::remove(QDir(sortie).filePath(file));
        dialogs.clear();
        reponses = {{kReserves, mrNo}};
        Fenetres f;
        Run("mmPrintCA", f);
        EXPECT_EQ(dialogTexts(), c.questions);
        // One extraction question and one print dialog, though two files come out: the pieces
        // after the first follow the choice made for it.
        EXPECT_EQ(f.vues, (QStringList{QStringLiteral("TfrmExportCaDBF"), QStringLiteral("QPrintDialog")}));
        EXPECT_EQ(PdfFiles(), (QStringList{QStringLiteral("Piece B14-pour CA.pdf"), QStringLiteral("pieces.pdf")}));
        EXPECT_TRUE(pdfPagesText(QDir(sortie).filePath(QStringLiteral("pieces.pdf"))).join(u' ').contains(
            QStringLiteral("Pour le C.A.")));
        EXPECT_EQ(Edition("EDITION_CA"), QStringLiteral("O"));
        // A marked edition locks the entry, here the development menu. This holds after a reprint
        // as after the first print.
        EXPECT_FALSE(main().mmDeveloppement->isEnabled());
        EXPECT_FALSE(IsPiecesImprimees);
        EXPECT_TRUE(BudgetDocumentsRegistry().ReportRecapEmplois().printDialogShown());
    }
}

TEST_F(DocumentsWorkflowTest, AFailingPieceStopsTheBatchUnmarkedWithEveryDialogBack)
{
    // A folder stands where the piece's file must go; the sentence names the
    // piece with its own preposition.
    const struct { const char *occupe, *erreur, *journal; QStringList restants; } cases[] = {
        {"pieces.pdf", "L'impression des pièces générales a échoué", "KWEN : Impression des pièces générales impossible",
         {}},
        {"Piece B14-pour CA.pdf", "L'impression de la pièce B14 a échoué",
         "KWEN : Impression de la pièce B14 impossible", {QStringLiteral("pieces.pdf")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.occupe);
        ResetEtab();
        for (const QString &file : PdfFiles())
            QFile::remove(QDir(sortie).filePath(file));
        const QString occupe = QDir(sortie).filePath(QString::fromUtf8(c.occupe));
        // The obstacle: a file cannot be created where a folder has the same name. The guard on
        // the next line removes it before the following case.
        QDir().mkpath(occupe);
        const auto menage = qScopeGuard([&occupe] { QDir(occupe).removeRecursively(); });
        dialogs.clear();
        reponses = {{kReserves, mrNo}};
        Fenetres f;
        Run("mmPrintCA", f);
        // Keeps the error boxes and leaves out the questions asked before printing, so that
        // exactly one failure is reported.
        const QStringList erreurs = [this] {
            QStringList out;
            for (const MessageDlgShown &shown : dialogs)
                if (shown.kind == int(mkError))
                    out << shown.text;
            return out;
        }();
        ASSERT_EQ(erreurs.size(), 1) << dialogTexts().join(u'|').toStdString();
        EXPECT_TRUE(erreurs[0].startsWith(QString::fromUtf8(c.erreur))) << erreurs[0].toStdString();
        EXPECT_TRUE(LoggedError(QString::fromUtf8(c.journal)));
        // A piece printed before the failure stays on disk: when B14 fails, the general pieces are
        // already there. When the general pieces fail, B14 is not attempted.
        EXPECT_EQ(PdfFiles(), c.restants);
        // The failure must be reported by the batch itself, with the name of the piece, and not
        // fall through to the general message for unforeseen errors.
        EXPECT_FALSE(dialogTexts().join(u'|').contains(QStringLiteral("Une erreur imprévue")));
        EXPECT_EQ(Edition("EDITION_CA"), QStringLiteral("N"));
        EXPECT_FALSE(IsPiecesImprimees);
    }
    BudgetDocuments &documents = BudgetDocumentsRegistry();
    // The reports had their dialogs turned off for the batch; after a failure they must be on
    // again, including that of a piece the batch did not reach.
    EXPECT_TRUE(documents.ReportRecapEmplois().printDialogShown());
    EXPECT_TRUE(documents.ReportChargesCommunes().printDialogShown());
}

// Piece B4 of a boarding service not entered says so in its box, which the
// user answers, and the batch goes on with B7, B14 and the procurement
// forecast and marks the edition; an entered service whose piece cannot be
// written stops the batch unmarked.
TEST_F(DocumentsWorkflowTest, AnUnenteredBoardingServiceIsToldAndTheBatchGoesOn)
{
    // The texts are read from real boxes here, which show a line feed where the program wrote a
    // carriage return.
    const auto vue = [](const QString &texte) { return QString(texte).replace(u'\r', u'\n'); };
    const QStringList questions{vue(kEmplois), vue(kAttentionCA), kReserves};
    const struct
    {
        const char *quoi;
        bool saisi;
        QString boite;  // the box after the questions
        QStringList fichiers;
        const char *edition;
    } cases[] = {
        {"non saisi", false, QStringLiteral("Le Service Annexe d'Hébergement n'a pas été saisi."),
         {"EPCP-pour CA.pdf", "Piece B14-pour CA.pdf", "Piece B7-pour CA.pdf", "Pieces generales-pour CA.pdf"}, "O"},
        {"saisi, pièce impossible à écrire", true, QStringLiteral("Impossible d'éditer la pièce B4."),
         {"Pieces generales-pour CA.pdf"}, "N"},
    };
    // The fixture's answers come back whatever happens.
    const auto responder = qScopeGuard([this] { SetMessageDlgResponder(Repondeur()); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        ResetEtab();
        SupportAvecToutesSesPieces();
        if (c.saisi) {
            // With its lines entered, the boarding service does have a piece B4, so the failure
            // can only come from writing it.
            SaisieHebergement();
            // A folder stands where piece B4's file must go.
            QDir().mkpath(QDir(sortie).filePath(QStringLiteral("Piece B4-pour CA.pdf")));
        }
        Report &maitre = BudgetDocumentsRegistry().ReportAutonome();
        maitre.printerSetup().outputFileName = QDir(sortie).filePath(QStringLiteral("Pieces generales-pour CA.pdf"));
        // The boxes show as the user meets them.
        SetMessageDlgResponder(nullptr);
        Fenetres f;
        // Real boxes are answered by their button, not by a result code: Non to the reserves so
        // that printing starts at once, the default for the others.
        f.boutons = {{kReserves, QStringLiteral("&Non")}};
        Run("mmPrintCA", f);
        // Put back before the assertions, which may leave the test; the guard above covers an
        // earlier exit.
        SetMessageDlgResponder(Repondeur());
        ASSERT_EQ(f.boites.size(), 4) << f.boites.join(u'|').toStdString();
        EXPECT_EQ(f.boites.mid(0, 3), questions);
        // Compares the beginning, as the box may give the cause after the sentence.
        EXPECT_TRUE(f.boites[3].startsWith(c.boite)) << f.boites[3].toStdString();
        EXPECT_EQ(f.vues, (QStringList{QStringLiteral("TfrmExportCaDBF"), QStringLiteral("QPrintDialog")}));
        EXPECT_EQ(PdfFiles(), c.fichiers);
        EXPECT_EQ(Edition("EDITION_CA"), QLatin1String(c.edition));
        EXPECT_FALSE(IsPiecesImprimees);
        EXPECT_TRUE(BudgetDocumentsRegistry().ReportSAH().printDialogShown());
        // Removes the folder with its content, because in the second case it holds a folder named
        // like a PDF, which removing files one by one would leave.
        QDir(sortie).removeRecursively();
        QDir().mkpath(sortie);
    }
}

// The board's batch printed to a PDF file: the authorities' batch proposes
// its own file in that folder, and the board's stays as it was printed.
TEST_F(DocumentsWorkflowTest, EachBatchProposesItsOwnFile)
{
    Report &maitre = BudgetDocumentsRegistry().ReportAutonome();
    const QString pourCA = QDir(sortie).filePath(QStringLiteral("Pieces generales-pour CA.pdf"));
    maitre.printerSetup().outputFileName = pourCA;
    reponses = {{kReserves, mrNo}};
    Fenetres ca;
    Run("mmPrintCA", ca);
    // The name set on the master report is proposed unchanged to the board's batch.
    EXPECT_EQ(ca.fichiersProposes, QStringList{pourCA});
    ASSERT_EQ(Edition("EDITION_CA"), QStringLiteral("O"));

    // Result A spares the two questions on changes, so the second batch goes straight on to
    // printing.
    SetEtab(QStringLiteral("RESULT_CA = 'A'"));
    Fenetres ac;
    Run("mmPrintAUT", ac);
    // The program works out this name from the previous one: same folder, with CA replaced by AC.
    // Proposing the old name would overwrite the board's copy.
    EXPECT_EQ(ac.fichiersProposes, QStringList{QDir(sortie).filePath(QStringLiteral("Pieces generales-pour AC.pdf"))});
    EXPECT_EQ(PdfFiles(), (QStringList{QStringLiteral("Piece B14-pour AC.pdf"), QStringLiteral("Piece B14-pour CA.pdf"),
                                       QStringLiteral("Pieces generales-pour AC.pdf"),
                                       QStringLiteral("Pieces generales-pour CA.pdf")}));
    // Reads both files again after the second batch: the first must still be addressed to the
    // board and the second to the authorities.
    for (const auto &[fichier, destinataire] : {std::pair{"Pieces generales-pour CA.pdf", "Pour le C.A."},
                                               std::pair{"Pieces generales-pour AC.pdf", "Pour les A.C."}}) {
        SCOPED_TRACE(fichier);
        const QString texte = pdfPagesText(QDir(sortie).filePath(QString::fromLatin1(fichier))).join(u' ');
        EXPECT_TRUE(texte.contains(QString::fromLatin1(destinataire)));
    }
    EXPECT_EQ(Edition("EDITION_AC"), QStringLiteral("O"));
}

TEST_F(DocumentsWorkflowTest, TheAuthoritiesPhasePrintsWithoutTheExtractionQuestion)
{
    SetEtab(QStringLiteral("EDITION_CA = 'O', RESULT_CA = 'A'"));
    // Phase 3 opened directly, on an establishment that the board has accepted and whose board
    // edition is made.
    ASSERT_NE(OuvreReserves(3), nullptr);
    reponses = {{kRoulement, mrNo}};
    Fenetres f;
    FermeParUtilisateur(f);
    EXPECT_TRUE(Asked(kEdition));
    // The print dialog is the single window met: the extraction into files belongs to the earlier
    // phases and is not offered to the authorities.
    EXPECT_EQ(f.vues, QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_EQ(PdfFiles(), (QStringList{QStringLiteral("Piece B14-pour AC.pdf"), QStringLiteral("pieces.pdf")}));
    EXPECT_EQ(Edition("EDITION_AC"), QStringLiteral("O"));
    EXPECT_EQ(Edition("EDITION_CA"), QStringLiteral("O"));
}

// --- From the start-up to the printed pieces ----------------------------------------

TEST_F(DocumentsWorkflowTest, ForTheBoardFromTheReservesToThePrintedPiecesAndFiles)
{
    // A real-estate support with complete real-estate chapters and its shared
    // charges, a staff summary, a boarding service entered and a procurement forecast.
    SupportAvecToutesSesPieces();
    SaisieHebergement();
    Report &maitre = BudgetDocumentsRegistry().ReportAutonome();
    maitre.printerSetup().outputFileName = QDir(sortie).filePath(QStringLiteral("Pieces generales-pour CA.pdf"));
    const QString dossier = env->path(QStringLiteral("extraction"));
    QDir().mkpath(dossier);

    // "Pour le Conseil d'Administration...": both questions Yes, the reserves Yes.
    Fenetres commande;
    // Nothing is planned for the reserves question, so it gets Yes: the command ends with the
    // reserves window open, and printing waits until the user closes it.
    Run("mmPrintCA", commande);
    EXPECT_EQ(dialogTexts(), (QStringList{kEmplois, kAttentionCA, kReserves}));
    auto *fenetre = qobject_cast<TfrmSelectReserve *>(main().Instance(TFenetre::Reserves));
    ASSERT_NE(fenetre, nullptr);
    EXPECT_FALSE(main().mmChangeEtab->isEnabled());

    // A reserve line entered through its dialog.
    WhenShown<TfrmReserve>([](TfrmReserve &d) {
        Type(d.edMontantBilan, QStringLiteral("1200"));
        d.BtOK->click();
    });
    fenetre->mmSelectionAdd->trigger();
    // The row may be written after the trigger returns, so the test waits for it. Closing the
    // window earlier could leave the reserve out of the printed pieces.
    ASSERT_TRUE(QTest::qWaitFor([] { return value(QStringLiteral("SELECT COUNT(*) FROM `%1`.RESERVES")).toInt() == 1; }));

    // The window closed: working capital No, the edition Yes, the files, the printer.
    dialogs.clear();
    reponses = {{kRoulement, mrNo}};
    Fenetres f;
    f.extraction = 2;
    f.dossier = dossier;
    FermeParUtilisateur(f);
    const QString suffixe = kEtab.mid(5, 3) + QStringLiteral(".dbf");
    // Three boxes and no question about a gap: the amount typed is that of the balance sheet, not
    // a withdrawal, and the budget is balanced.
    ASSERT_EQ(dialogTexts().size(), 3) << dialogTexts().join(u'|').toStdString();
    EXPECT_EQ(dialogTexts().mid(0, 2), (QStringList{kRoulement, kEdition}));
    const QString extraction = dialogTexts()[2];
    EXPECT_TRUE(extraction.startsWith(QStringLiteral("Extraction terminée.\r\nLes fichiers suivants ont été copiés dans ")
                                      + dossier))
        << extraction.toStdString();
    EXPECT_TRUE(extraction.contains(QStringLiteral("\"FPB1") + suffixe + QStringLiteral("\"  (pièce B1)")));
    EXPECT_TRUE(extraction.contains(QStringLiteral("\"FDVP") + suffixe + QStringLiteral("\"  (pièces B2, B3, B5, B6, B8 et B9)")));
    EXPECT_EQ(f.vues, (QStringList{QStringLiteral("TfrmExportCaDBF"), QStringLiteral("QPrintDialog")}));

    // Each piece in its file, for the board.
    EXPECT_EQ(PdfFiles(), (QStringList{QStringLiteral("EPCP-pour CA.pdf"), QStringLiteral("Piece B14-pour CA.pdf"),
                                       QStringLiteral("Piece B4-pour CA.pdf"), QStringLiteral("Piece B7-pour CA.pdf"),
                                       QStringLiteral("Pieces generales-pour CA.pdf")}));
    // Checks the addressee in each of the five files, as the pieces are separate reports that
    // receive it one by one.
    for (const QString &file : PdfFiles()) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(pdfPagesText(QDir(sortie).filePath(file)).join(u' ').contains(QStringLiteral("Pour le C.A.")));
    }
    const QString generales = pdfPagesText(QDir(sortie).filePath(QStringLiteral("Pieces generales-pour CA.pdf"))).join(u'\n');
    EXPECT_TRUE(generales.contains(QStringLiteral("Service général"))) << generales.left(2000).toStdString();
    // The 1200 typed in the reserve dialog, found again in print with its thousands separated.
    EXPECT_TRUE(generales.contains(QStringLiteral("1 200.00")));

    // Both files read back.
    const QList<QJsonObject> fichiers = readWithDbfread(
        {QDir(dossier).filePath(QStringLiteral("FPB1") + suffixe), QDir(dossier).filePath(QStringLiteral("FDVP") + suffixe)});
    ASSERT_EQ(fichiers.size(), 2);
    for (const QJsonObject &fichier : fichiers)
        EXPECT_FALSE(fichier.value(QStringLiteral("records")).toArray().isEmpty());

    // The edition is marked, the entry locked, the establishment change back.
    EXPECT_EQ(Edition("EDITION_CA"), QStringLiteral("O"));
    // The whole chain ends as a direct print does: edition marked, entry locked, reserves window
    // gone and the change of establishment allowed again.
    EXPECT_FALSE(main().mmDeveloppement->isEnabled());
    EXPECT_FALSE(main().Instance(TFenetre::Reserves));
    EXPECT_TRUE(main().mmChangeEtab->isEnabled());
    EXPECT_FALSE(IsPiecesImprimees);
}
