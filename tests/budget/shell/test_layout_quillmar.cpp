// Every window and dialog of the budget program, opened as a user opens it
// from the running program (its menus, its tool bar, the buttons of the
// windows it opened), measured whole on a 1280×800 screen: the table says
// how each is reached; each one goes through the same checks (LayoutChecks).
// The windows a flow shows on its way are measured as the user answers them
// while the flow runs.
#include "RunningProgramFixture.h"
#include "../entry/EntryWrites.h"

#include "Connexion.h"
#include "DeseqChapSpe.h"
#include "DeseqContribService.h"
#include "ErrorSAH.h"
#include "ExportCaDBF.h"
#include "HelpWindow.h"
#include "InfoEtab.h"
#include "Install.h"
#include "Intro.h"
#include "LayoutChecks.h"
#include "LinesProv.h"
#include "ModalWindows.h"
#include "PreviewDocuments.h"
#include "Print.h"
#include "PropertySAH.h"
#include "RadioGroup.h"
#include "ResultatsData.h"
#include "Roulement.h"
#include "SAHDialog.h"
#include "SAHGeneration.h"
#include "SaveSAH.h"
#include "Select.h"
#include "TransfertSupport.h"
#include "UdmExport.h"
#include "UdmReserve.h"
#include "UdmSaisie.h"
#include "UdmTransfert.h"
#include "ViewBudget.h"
#include "ViewNewBudget.h"
#include "sah_assist.h"
#include "udmSelectRubriqueMarche.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

struct Fenetre
{
    const char *nom;
    std::function<QWidget *()> ouvre;                 // the user's steps; the window when it is not modal
    std::function<bool(QDialog *)> passe = {};        // a dialog on the way, let run after its step
};

class QuillmarLayout : public RunningProgramFixture
{
protected:
    // A boarding service of every option, with sub-categories of every kind,
    // so that every page and grid of its windows has its rows.
    void CompleteEtab() override
    {
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET SAH = 'O', CHAP_PREPA = 'R1 ', TYPE_ETAB = '2' "
                            "WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
        exec(QStringLiteral("REPLACE INTO `%1`.SAH (ETABLISSEMENT_ID, INTERNAT, RECEPT, ENVOIE, ENVTOUS, NBMAITRE, "
                            "COT_FCSH, FCSH_TXMT_GLOB, PCPRI, PCPRI_TXMT_GLOB, PCCPART, REPACH, PCREPACH, REPFOU, "
                            "PCREPFOU) VALUES (?, 'O', 'O', 'O', 'N', 2, 'O', 'S', 'O', 'S', 'O', 'O', 'O', 'O', 'O')"),
             {kEtab});
        const QStringList sousCategories{"IN0|Internes", "IN1|Internes hébergés dehors|0330001A",
                                         "DF0|Forfait 4 jours", "DF1|Forfait dehors|0330001A",
                                         "DT0|Ticket", "DT1|Ticket dehors|0330001A", "CM|Commensaux",
                                         "RP|Repas vendus"};
        for (const QString &sousCategorie : sousCategories) {
            const QStringList champs = sousCategorie.split(u'|');
            exec(QStringLiteral("INSERT INTO `%1`.SOUS_CATEGORIES (ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT) "
                                "VALUES (?, ?, ?, ?)"),
                 {kEtab, champs[0], champs[1], champs.size() > 2 ? QVariant(champs[2]) : QVariant()});
        }
    }

    void TearDown() override
    {
        if (program && program->MainWindow())
            main().FermeToutesFenetres();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow *>(top))
                top->close();
        RunningProgramFixture::TearDown();
    }

    // The document window the command opens in the frame (the last one).
    QWidget *Document(const char *item)
    {
        Trigger(item);
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow *> windows = main().MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        return windows.isEmpty() ? nullptr : windows.last()->widget();
    }

    // The command's list window, then an item of its menu "Sélection".
    std::function<QWidget *()> DansLaListe(const char *item, QAction *TfrmSelect::*commande)
    {
        return [this, item, commande]() -> QWidget * {
            auto *liste = qobject_cast<TfrmSelect *>(Document(item));
            if (!liste) {
                ADD_FAILURE() << item << " n'ouvre pas de liste";
                return nullptr;
            }
            (liste->*commande)->setEnabled(true);
            (liste->*commande)->trigger();
            return nullptr;
        };
    }

    std::unique_ptr<QWidget> garde;   // a window shown without a loop of its own

    enum class Noeud { Racine, Depenses, A1 };

    // The budget window on that node, then its command.
    std::function<QWidget *()> DansLeBudget(Noeud noeud, QAction *TfrmViewBudget::*commande)
    {
        return [this, noeud, commande]() -> QWidget * {
            auto *budget = qobject_cast<TfrmViewBudget *>(Document("mmDeveloppement"));
            if (!budget)
                return nullptr;
            // The tree fills once its query, run aside, has come back.
            (void)QTest::qWaitFor([budget] { return budget->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D")); },
                                  10000);
            QTreeWidgetItem *item = noeud == Noeud::Racine     ? budget->TreeView->topLevelItem(0)
                                    : noeud == Noeud::Depenses ? budget->NoeudDepenses
                                                               : budget->FindChapitreNode(QStringLiteral("A1"),
                                                                                          QStringLiteral("D"));
            if (!item) {
                ADD_FAILURE() << "nœud absent";
                return budget;
            }
            budget->TreeView->setCurrentItem(item);
            QCoreApplication::processEvents();
            if (!commande)
                return budget;
            (budget->*commande)->setEnabled(true);
            (budget->*commande)->trigger();
            return nullptr;
        };
    }

    std::function<QWidget *()> Commande(const char *item)
    {
        return [this, item]() -> QWidget * {
            Trigger(item);
            return nullptr;
        };
    }

    // Each dialog on the way taken by the first of the steps that knows it.
    static std::function<bool(QDialog *)> Enchaine(QList<std::function<bool(QDialog *)>> etapes)
    {
        return [etapes](QDialog *dialog) {
            for (const auto &etape : etapes)
                if (etape(dialog))
                    return true;
            return false;
        };
    }

    // A dialog of class D on the way: `step` runs once its loop turns, then it closes.
    template <class D>
    static std::function<bool(QDialog *)> Passe(std::function<void(D &)> step)
    {
        return [step](QDialog *dialog) {
            auto *form = qobject_cast<D *>(dialog);
            if (!form)
                return false;
            QTimer::singleShot(0, form, [form, step] {
                step(*form);
                if (form->isVisible())
                    static_cast<QDialog *>(form)->done(mrCancel);
            });
            return true;
        };
    }
};

TEST_F(QuillmarLayout, EveryWindowShowsWholeOnTheSmallestScreen)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    main().Timer1->stop();   // no establishment choice a second after the start
    // A procurement heading of the longest label, entered as its dialog enters it.
    ASSERT_TRUE(dmSelectRubriqueMarche->Inserer({QStringLiteral("INFO"), QStringLiteral("Maintenance informatique et pr"),
                                                 u'S'}));
    using S = TfrmSelect;
    using V = TfrmViewBudget;
    // The establishment's parameters, then its boarding options' button.
    const auto proprietesSAH = Passe<TfrmInfoEtab>([](TfrmInfoEtab &infos) {
        infos.btSAHProperty->setEnabled(true);
        infos.btSAHProperty->click();
    });
    // Then "Ajouter..." of a list of sub-categories.
    const auto sousCategorie = [proprietesSAH](const char *genre) {
        return Enchaine({proprietesSAH, Passe<TfrmPropertySAH>([genre](TfrmPropertySAH &sah) {
                             sah.Ajouter(QLatin1String(genre))->trigger();
                         })});
    };
    const std::vector<Fenetre> fenetres = {
        {"Préparation budgétaire", [this]() -> QWidget * { return &main(); }},
        // "Préparation Budgétaire" > "Références"
        {"Chapitres", [this] { return Document("mmChapitre"); }},
        {"Chapitres > Ajouter", DansLaListe("mmChapitre", &S::mmSelectionAdd)},
        {"Chapitres > Modifier", DansLaListe("mmChapitre", &S::mmSelectionModify)},
        {"Plan comptable", [this] { return Document("mmPlan"); }},
        {"Plan comptable > Ajouter", DansLaListe("mmPlan", &S::mmSelectionAdd)},
        {"Codes de gestion", [this] { return Document("mmGestion"); }},
        {"Codes de gestion > Ajouter", DansLaListe("mmGestion", &S::mmSelectionAdd)},
        {"Rubriques de marchés", [this] { return Document("mmRubriques"); }},
        {"Rubriques de marchés > Ajouter", DansLaListe("mmRubriques", &S::mmSelectionAdd)},
        // "Budget" > "Saisie"
        {"Pièces de développement", DansLeBudget(Noeud::A1, nullptr)},
        {"Pièces de développement (racine)", DansLeBudget(Noeud::Racine, nullptr)},
        {"Pièces de développement (dépenses)", DansLeBudget(Noeud::Depenses, nullptr)},
        {"Pièces de développement > Ajouter un chapitre", DansLeBudget(Noeud::Depenses, &V::mmAdd)},
        {"Pièces de développement > Modifier le chapitre", DansLeBudget(Noeud::A1, &V::mmModify)},
        {"Pièces de développement > Ajouter une ligne", DansLeBudget(Noeud::A1, &V::mmAddLine)},
        {"Impression / Aperçu", DansLeBudget(Noeud::A1, &V::mmPrint)},
        {"Assistant Service Annexe d'Hébergement", Commande("mmSAHSaisie")},
        {"Edition du SAH", Commande("mmSAHImpression")},
        // As the print command opens it once the external lodging is entered.
        {"Versements forfaitaires", [this] { return main().OuvreFenetre(TFenetre::Versements); }},
        {"Versements forfaitaires > Ajouter",
         [this]() -> QWidget * {
             auto *liste = qobject_cast<TfrmSelect *>(main().OuvreFenetre(TFenetre::Versements));
             if (liste)
                 liste->mmSelectionAdd->trigger();
             return nullptr;
         }},
        {"Charges communes", Commande("mmVentil")},
        {"Récapitulatif des emplois", [this] { return Document("mmRecap"); }},
        {"Récapitulatif des emplois > Ajouter", DansLaListe("mmRecap", &S::mmSelectionAdd)},
        {"Résultat du conseil d'administration", Commande("mmResCA")},
        {"Résultat des autorités de contrôle", Commande("mmResAUT")},
        // "Budget" > "Service à comptabilité distincte"
        {"Réception d'un SACD", Commande("mmReceptSACD")},
        {"Réserves", [this] { return Document("mmTransSACD"); }},
        {"Réserves > Ajouter", DansLaListe("mmTransSACD", &S::mmSelectionAdd)},
        {"Visualisation d'un SACD", Commande("mmVisuSACD")},
        // "Budget"
        {"Visualisation du budget", Commande("mmVisuBudget")},
        {"Commande publique", [this] { return Document("mmCommandePublique"); }},
        {"Commande publique > Ajouter", DansLaListe("mmCommandePublique", &S::mmSelectionAdd)},
        // "Assistant de migration", "Documents"
        {"Assistant de migration", Commande("mmImportation")},
        {"Assistant d'exportation", Commande("mmExportation")},
        {"Assistant d'exportation Kelvar", Commande("mmExportationKelvar")},
        {"Documents avant le conseil", Commande("mmPrintBeforeCA")},
        // The establishment, the utilities, the parameters, the help
        {"Choix de l'établissement", Commande("mmChangeEtab")},
        {"Initialisation d'un établissement", Commande("mmInitEtab")},
        {"Propriétés de l'application", Commande("mmAppProperty")},
        {"Paramètres de l'établissement", Commande("mmEtab")},
        {"Paramètres de l'établissement > SACD > Ajouter", Commande("mmEtab"),
         Passe<TfrmInfoEtab>([](TfrmInfoEtab &infos) {
             infos.btAdd->setEnabled(true);
             infos.btAdd->click();
         })},
        {"Paramètres de l'établissement > Propriétés du SAH", Commande("mmEtab"), proprietesSAH},
        {"Propriétés du SAH > Ajouter des internes", Commande("mmEtab"), sousCategorie("IN0")},
        {"Propriétés du SAH > Ajouter des internes hébergés dehors", Commande("mmEtab"), sousCategorie("IN1")},
        {"A propos", Commande("mmAbout")},
        // Windows the program shows on its way (start, boarding checks, the
        // board's documents, the reserves), opened as it opens them.
        {"Connexion", [this]() -> QWidget * {
             qunsetenv("VEK_LOGIN_PASSWORD_FILE");
             ShowConnexion(main().dmMain());
             return nullptr;
         }},
        {"Propriétés de l'installation", [this]() -> QWidget * {
             ShowInstall(main().dmMain());
             return nullptr;
         }},
        {"Présentation", []() -> QWidget * {
             ShowIntro();
             return frmIntro;
         }},
        {"Erreur du SAH", []() -> QWidget * {
             ShowErrorSAH(QStringLiteral("Trousseaux et Internes"),
                          QStringLiteral("Le nombre d'internes en Trousseaux est supérieur au total du nombre d'éleves "
                                         "du tableau Internes."));
             return nullptr;
         }},
        {"Déductions du SAH", Commande("mmSAHSaisie"),
         Passe<TfrmSAHAssist>([](TfrmSAHAssist &assistant) {
             for (TfrmSAHDialog *deduction : assistant.findChildren<TfrmSAHDialog *>())
                 deduction->Execute(Montant::fromUnits(5000), Montant::fromUnits(20));
         })},
        {"Déséquilibre des chapitres spéciaux", [this]() -> QWidget * {
             TfrmDeseqChapSpe(main().dmMain(), &main()).exec();
             return nullptr;
         }},
        {"Déséquilibre de la contribution au service", [this]() -> QWidget * {
             TfrmDeseqContribService(main().dmMain(), &main()).exec();
             return nullptr;
         }},
        {"Fonds de roulement", [this]() -> QWidget * {
             TdmReserve reserve(main().dmMain());
             ShowRoulement(reserve);
             return nullptr;
         }},
        {"Extraction pour le conseil", [this]() -> QWidget * {
             QuestionExtraction(&main());
             return nullptr;
         }},
        {"Budget provisoire", [this]() -> QWidget * {
             ShowViewNewBudget(main().dmMain(), u'O', u'O', &main());
             return nullptr;
         }},
        {"Transfert au support", [this]() -> QWidget * {
             TdmTransfert transfert(main().dmMain());
             QString sacd;
             ShowTransfertSupport(main().dmMain(), transfert, 0, sacd);
             return nullptr;
         }},
        // The windows shown while the program works, as it fills them.
        {"Impression en cours", []() -> QWidget * {
             ShowImpression(QStringLiteral("Pièces de développement"));
             return frmPrint;
         }},
        {"Génération du SAH", [this]() -> QWidget * {
             garde = std::make_unique<TfrmSAHGeneration>(&main());
             garde->show();
             return garde.get();
         }},
        {"Enregistrement du SAH", [this]() -> QWidget * {
             auto *jauge = new TfrmGauge(&main());
             garde.reset(jauge);
             jauge->show();
             jauge->Debut(QStringLiteral("DPE"), 120);
             jauge->Pas();
             jauge->Repeint(true);
             return jauge;
         }},
        {"Aide", [this]() -> QWidget * {
             Trigger("ActionAide");
             for (QWidget *top : QApplication::topLevelWidgets())
                 if (qobject_cast<HelpWindow *>(top) && top->isVisible())
                     return top;
             return nullptr;
         }},
    };
    for (const Fenetre &fenetre : fenetres) {
        SCOPED_TRACE(fenetre.nom);
        EXPECT_TRUE(LayoutChecks::OuverteEntiere(fenetre.ouvre, QString::fromUtf8(fenetre.nom), fenetre.passe));
        main().FermeToutesFenetres();
        LibereIntro();
        HideImpression();
        garde.reset();
    }
}

// The windows the program shows inside a flow, measured as the user answers
// them while the flow runs.
class QuillmarFlowLayout : public QuillmarLayout
{
protected:
    // The box's button of that caption pressed; false when it has none.
    static bool Presse(QDialog *box, const QString &caption)
    {
        for (QPushButton *button : box->findChildren<QPushButton *>())
            if (button->text() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        return false;
    }

    // The documents' windows answered as a user goes on to the extraction,
    // which is cancelled: nothing is printed nor locked.
    static bool RepondDocuments(QDialog *dialog)
    {
        if (auto *choix = qobject_cast<TfrmPreviewDocuments *>(dialog)) {
            choix->rgList->Item(0)->click();
            choix->BtOK->click();
            return true;
        }
        if (auto *notice = qobject_cast<TfrmDeseqChapSpe *>(dialog)) {
            notice->BtOK->click();
            return true;
        }
        if (!dialog->inherits("TAideEscForm"))
            return false;
        const auto *message = dialog->findChild<QLabel *>(QStringLiteral("Message"));
        const bool reserves = message && message->text().contains(u"réserves");
        return Presse(dialog, reserves ? QStringLiteral("&Non") : QStringLiteral("&Oui"))
            || Presse(dialog, QStringLiteral("OK"));
    }
};

TEST_F(QuillmarFlowLayout, TheDocumentsNoticeAndQuestionsShowWholeEveryTime)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    main().Timer1->stop();
    SetMessageDlgResponder(nullptr);   // the real boxes
    // Restoration and lodging spends more than it receives; the budget as a
    // whole balances. Written as the budget window writes them.
    const struct { const char *chapitre, *type, *montant; } montants[] = {
        {"R1", "D", "1643250"}, {"R1", "R", "50000"}, {"RG", "R", "1594750"}};
    for (const auto &m : montants)
        ASSERT_EQ(EcritChapMont(*dmSaisie, kEtab, QString::fromLatin1(m.chapitre), QString::fromLatin1(m.type),
                                *Montant::parse(QString::fromLatin1(m.montant)), AnneeExercice),
                  0);
    // The board's result was a modification: the authorities' command asks first.
    ResultatsData resultats(main().dmMain());
    ASSERT_TRUE(resultats.EnregistrerCA(u'M', {}, {QDate(2011, 1, 20), 20, 15, 0, 0, 0, 15, 0}));

    LayoutChecks::FenetresEnChemin chemin;
    {
        ModalWindows reponses(&RepondDocuments);
        // The notice is made once; the second time it shows what it read again.
        for (const char *commande : {"mmPrintBeforeCA", "mmPrintBeforeCA", "mmPrintCA", "mmPrintAUT"}) {
            SCOPED_TRACE(commande);
            Trigger(commande);
            QCoreApplication::processEvents();
        }
    }
    for (const char *classe : {"TfrmPreviewDocuments", "TfrmDeseqChapSpe", "TAideEscForm", "TfrmExportCaDBF"})
        EXPECT_TRUE(chemin.Mesurees().contains(QLatin1String(classe))) << classe;
    EXPECT_TRUE(chemin.Resultat());
}

TEST_F(QuillmarFlowLayout, TheProvisionalLineDialogShowsWhole)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    main().Timer1->stop();
    SetMessageDlgResponder(nullptr);
    // The running year's budget holds the same lines: the provisional budget takes them.
    ASSERT_EQ(EcritChapMont(*dmSaisie, kEtab, QStringLiteral("A1"), QStringLiteral("D"), Montant::fromUnits(1500),
                            AnneeExercice - 1),
              0);
    for (const char *compte : {"6061", "6064"})
        ASSERT_EQ(EcritLigne(*dmSaisie, kEtab, {QStringLiteral("A1"), QStringLiteral("D"), QString::fromLatin1(compte),
                                                QString(), Montant::fromUnits(750), AnneeExercice - 1}),
                  0);
    ASSERT_GT(dmExport->CalculBudgetProvisoire(u'O', u'O'), 0);

    LayoutChecks::FenetresEnChemin chemin;
    ModalWindows reponses([](QDialog *dialog) {
        if (auto *editeur = qobject_cast<TfrmViewNewBudget *>(dialog)) {
            editeur->tvBudget->setCurrentItem(editeur->NodeDepenses->child(0)->child(0));
            editeur->lvLignes->setCurrentItem(editeur->lvLignes->topLevelItem(0));
            QTimer::singleShot(0, editeur, [editeur] {
                editeur->mmModifier->trigger();   // the line dialog, in its own loop
                editeur->reject();                // then leaving, which asks first
            });
            return true;
        }
        if (auto *ligne = qobject_cast<TfrmLinesProv *>(dialog)) {
            QTimer::singleShot(0, ligne, [ligne] { ligne->BtCancel->click(); });
            return true;
        }
        return dialog->inherits("TAideEscForm") && Presse(dialog, QStringLiteral("&Oui"));
    });
    ShowViewNewBudget(main().dmMain(), u'O', u'O', &main());
    EXPECT_TRUE(chemin.Mesurees().contains(QStringLiteral("TfrmLinesProv")));
    EXPECT_TRUE(chemin.Resultat());
}

} // namespace
