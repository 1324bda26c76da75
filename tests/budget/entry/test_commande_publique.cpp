// The procurement forecast on real widgets and the test's database: the one
// rule of the dialog's buttons, a duplicate row in a chain of creations, a
// heading created from the dialog, the selection of one heading, the
// modification chain, the establishment's parameters locked while a list is
// open, and the whole way from the main window's menu to the report in PDF.
#include "ProcurementFixture.h"

#include "CommandePublique.h"
#include "ImageComboBox.h"
#include "NumberEdit.h"
#include "RubriqueMarche.h"
#include "UBoutonsVek.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

namespace {

// The family's box joins " ?" with a no-break space.
const QString kCreer = QStringLiteral("Cette rubrique n'existe pas, voulez-vous la créer\u00A0?");
const QString kAdaptee = QStringLiteral("Procédure adaptée");
const QString kAppel = QStringLiteral("Appel d'offres");

void ChoisitRubrique(TfrmCommandePublique &dlg, const QString &code)
{
    dlg.cbListRubrique->setFocus();
    dlg.cbListRubrique->setCurrentIndex(dlg.cbListRubrique->findData(code));
}

void ChoisitProcedure(TfrmCommandePublique &dlg, const QString &procedure)
{
    dlg.cbProcedure->setCurrentIndex(dlg.cbProcedure->findText(procedure));
}

// A forecast typed in full; `button` ends the dialog.
void Saisit(TfrmCommandePublique &dlg, const QString &code, const QString &procedure, const QString &montant,
            QPushButton *button)
{
    ShowActive(&dlg);
    ChoisitRubrique(dlg, code);
    ChoisitProcedure(dlg, procedure);
    Type(dlg.edMontant, montant);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// The preview of a list window's "Imprimer..." written to a PDF file; its text.
QString ApercuEnPdf(TfrmSelect &window, const QString &pdf)
{
    WhenShown<QPrintPreviewDialog>([pdf](QPrintPreviewDialog &preview) {
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Aperçu/impression de l'état prévisionnel de la commande publique"));
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        preview.findChild<QPrintPreviewWidget *>()->print();
        preview.accept();
    });
    window.mmSelectionPrint->trigger();
    return squeezeSpaces(pdfPagesText(pdf).join(u'\n'));
}

} // namespace

class CommandePubliqueTest : public ProcurementFixture
{
protected:
    void SetUp() override
    {
        ProcurementFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        rubrique(QStringLiteral("ENTR"), QStringLiteral("Entretien"), QStringLiteral("S"));
        rubrique(QStringLiteral("PAP"), QStringLiteral("Papeterie"), QStringLiteral("F"));
    }
};

// OK and Appliquer follow one rule whatever handler ran last: a heading and a
// procedure of the lists and an amount above zero.
TEST_F(CommandePubliqueTest, TheButtonsFollowOneRuleWhateverHandlerRanLast)
{
    struct Evenement
    {
        const char *nom;
        std::function<void(TfrmCommandePublique &)> faire;
    };
    const Evenement evenements[] = {
        {"quitte la rubrique",
         [](TfrmCommandePublique &dlg) {
             dlg.cbListRubrique->setFocus();
             dlg.edMontant->setFocus();
         }},
        {"change de procédure", [](TfrmCommandePublique &dlg) { ChoisitProcedure(dlg, kAppel); }},
        {"quitte le montant",
         [](TfrmCommandePublique &dlg) {
             dlg.edMontant->setFocus();
             dlg.cbProcedure->setFocus();
         }},
    };
    for (const char *montant : {"-5", "0", "0.01"}) {
        for (const Evenement &evenement : evenements) {
            SCOPED_TRACE(std::string(montant) + " puis " + evenement.nom);
            TfrmCommandePublique dlg(*commPub);
            dlg.SetMode(0);
            ShowActive(&dlg);
            ChoisitRubrique(dlg, QStringLiteral("ENTR"));
            ChoisitProcedure(dlg, kAdaptee);
            Type(dlg.edMontant, QString::fromLatin1(montant));
            evenement.faire(dlg);
            const bool attendu = QString::fromLatin1(montant) == u"0.01";
            EXPECT_EQ(dlg.BtOK->isEnabled(), attendu);
            EXPECT_EQ(dlg.btAppliquer->isEnabled(), attendu);
            EXPECT_EQ(dlg.edCategorie->text(), QStringLiteral("Services"));
        }
    }
    EXPECT_TRUE(dialogs.isEmpty());
}

// Appliquer writes and opens the next creation at once; a row that existed
// already is told and keeps its dialog as typed; Cancel there ends the chain.
TEST_F(CommandePubliqueTest, AnExistingRowIsToldAndKeepsItsDialog)
{
    prevision(QStringLiteral("ENTR"), 10, "500");
    auto *window = ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
    ASSERT_NE(window, nullptr);
    QList<int> modes;
    OnEachDialog<TfrmCommandePublique>({
        [&modes](TfrmCommandePublique &dlg) {
            modes << dlg.Mode();
            Saisit(dlg, QStringLiteral("PAP"), kAppel, QStringLiteral("1500"), dlg.btAppliquer);
        },
        [&modes](TfrmCommandePublique &dlg) {
            modes << dlg.Mode();
            Saisit(dlg, QStringLiteral("ENTR"), kAdaptee, QStringLiteral("900"), dlg.btAppliquer);
            QCoreApplication::processEvents();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.edMontant->Value(), Montant::fromUnits(900));
            QTest::mouseClick(dlg.BtCancel, Qt::LeftButton);
        },
    });
    window->mmSelectionAdd->trigger();
    EXPECT_EQ(modes, (QList<int>{0, 3}));
    EXPECT_FALSE(window->AjoutEnChaine);
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Cette prévision de marché existe déjà.")});
    EXPECT_EQ(previsions(), QStringLiteral("ENTR|10|500.0000|0.0000;PAP|40|1500.0000|0.0000"));
    EXPECT_EQ(window->List().recordCount(), 2);
    ferme(window);
}

// A heading typed that is not in the list is created from the dialog: a new
// one is chosen with its category; one the server refuses, and a code already
// stored, keep the heading's dialog (cancelled here) and leave the row
// impossible to save.
TEST_F(CommandePubliqueTest, AHeadingTypedIsCreatedOnTheSpot)
{
    struct Case
    {
        const char *title;
        QString code, libelle;
        int categorie;
        bool refus;
        QString rubriqueChoisie, categorieAffichee;
        QStringList messages;
        QString previsions;
    };
    const Case cases[] = {
        {"rubrique nouvelle", QStringLiteral("NEUF"), QStringLiteral("Neuf"), 2, false,
         QStringLiteral("NEUF     - Neuf"), QStringLiteral("Travaux"), {kCreer},
         QStringLiteral("NEUF|10|250.0000|0.0000")},
        {"insertion refusée", QStringLiteral("BAD"), QStringLiteral("Mauvais"), 0, true, QString(), QString(),
         {kCreer, QStringLiteral("Mise à jour de la Table impossible")}, QString()},
        {"code existant tapé", QStringLiteral("ENTR"), QStringLiteral("Autre"), 0, false, QString(), QString(),
         {kCreer, QStringLiteral("La rubrique existe déjà pour l'établissement.")}, QString()},
    };
    auto *window = ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
    ASSERT_NE(window, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        admin(QStringLiteral("DELETE FROM NOMENCLATURES_MARCHES"));
        if (c.refus)
            admin(QStringLiteral("CREATE TRIGGER REFUS_RUBRIQUE BEFORE INSERT ON RUBRIQUES_MARCHES FOR EACH ROW "
                                 "SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = 'refus'"));
        dialogs.clear();
        WhenShown<TfrmCommandePublique>([&c](TfrmCommandePublique &dlg) {
            ShowActive(&dlg);
            WhenShown<TfrmRubriqueMarche>([&c](TfrmRubriqueMarche &rub) {
                EXPECT_EQ(rub.edCode->text(), c.code);
                rub.cbcategorie->setCurrentIndex(c.categorie);
                Type(rub.edLib, c.libelle);
                QTest::mouseClick(rub.BtOK, Qt::LeftButton);
            });
            TypeInCombo(dlg.cbListRubrique, c.code);
            dlg.cbProcedure->setFocus();
            ShowActive(&dlg);
            EXPECT_EQ(dlg.cbListRubrique->currentText(), c.rubriqueChoisie.isEmpty() ? c.code : c.rubriqueChoisie);
            EXPECT_EQ(dlg.edCategorie->text(), c.categorieAffichee);
            // The code not created keeps the focus: the user erases it.
            const bool cree = !c.rubriqueChoisie.isEmpty();
            if (!cree) {
                EXPECT_TRUE(dlg.cbListRubrique->hasFocus());
                TypeInCombo(dlg.cbListRubrique, QString());
            }
            ChoisitProcedure(dlg, kAdaptee);
            Type(dlg.edMontant, QStringLiteral("250"));
            EXPECT_EQ(dlg.BtOK->isEnabled(), cree);
            QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
        });
        window->mmSelectionAdd->trigger();
        EXPECT_EQ(textes(), c.messages);
        EXPECT_EQ(previsions(), c.previsions);
        if (c.refus)
            admin(QStringLiteral("DROP TRIGGER REFUS_RUBRIQUE"));
    }
    EXPECT_EQ(nombre(QStringLiteral("SELECT COUNT(*) FROM RUBRIQUES_MARCHES")), 3);
    EXPECT_EQ(texte(QStringLiteral("SELECT CONCAT(LIBELLE, CATEGORIE) FROM RUBRIQUES_MARCHES WHERE CODE = 'ENTR'")),
              QStringLiteral("EntretienS"));
    ferme(window);
}

// "Une rubrique" on a one-letter code lists that heading's rows only, and
// the report printed under that selection holds that heading only.
TEST_F(CommandePubliqueTest, AOneLetterHeadingIsSelectedAndPrinted)
{
    rubrique(QStringLiteral("A"), QStringLiteral("Agrafes"), QStringLiteral("F"));
    rubrique(QStringLiteral("AB"), QStringLiteral("Abonnements"), QStringLiteral("F"));
    prevision(QStringLiteral("A"), 10, "120");
    prevision(QStringLiteral("A"), 40, "80");
    prevision(QStringLiteral("AB"), 10, "300");
    prevision(QStringLiteral("ENTR"), 10, "700");
    auto *window = ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->List().recordCount(), 4);
    window->cbSelection->setCurrentIndex(2);
    ASSERT_EQ(window->cbSearch->count(), 3);
    EXPECT_EQ(window->cbSearch->itemText(0), QStringLiteral("A      Agrafes"));
    window->cbSearch->setCurrentIndex(0);
    EXPECT_EQ(window->List().recordCount(), 2);
    EXPECT_EQ(window->List().value(QStringLiteral("RUBRIQUE")).toString(), QStringLiteral("A       - Agrafes"));

    QTemporaryDir dir;
    const QString text = ApercuEnPdf(*window, dir.filePath(QStringLiteral("a.pdf")));
    EXPECT_TRUE(text.contains(QStringLiteral("A- Agrafes 120.00 80.00 200.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Abonnements")));
    EXPECT_FALSE(text.contains(QStringLiteral("Entretien")));
    EXPECT_EQ(window->List().recordCount(), 2);
    ferme(window);
}

// Suivant writes the amount and goes on to the next row; on the last row it
// writes and stops. The heading, the procedure and the reminder stay.
TEST_F(CommandePubliqueTest, SuivantModifiesRowAfterRowUntilTheLast)
{
    prevision(QStringLiteral("ENTR"), 10, "100");
    prevision(QStringLiteral("PAP"), 10, "200");
    admin(QStringLiteral("UPDATE NOMENCLATURES_MARCHES SET SEUIL_EPCP_N = 50 WHERE CODE_RUBRIQUE = 'PAP'"));
    auto *window = ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
    ASSERT_NE(window, nullptr);
    QStringList vus;
    const auto modifie = [&vus](const char *montant) {
        return [&vus, montant](TfrmCommandePublique &dlg) {
            ShowActive(&dlg);
            vus << QString::number(dlg.Mode()) + u' ' + dlg.cbListRubrique->currentText() + u' '
                       + dlg.edMontantRappel->text();
            EXPECT_FALSE(dlg.cbListRubrique->isEnabled());
            Type(dlg.edMontant, QString::fromLatin1(montant));
            QTest::mouseClick(dlg.btSuivant, Qt::LeftButton);
        };
    };
    OnEachDialog<TfrmCommandePublique>({modifie("150"), modifie("250")});
    window->mmSelectionModify->trigger();
    EXPECT_EQ(vus, (QStringList{QStringLiteral("1 PAP      - Papeterie 50.00"),
                                QStringLiteral("4 ENTR     - Entretien 0.00")}));
    EXPECT_FALSE(window->ModifEnChaine);
    EXPECT_EQ(previsions(), QStringLiteral("ENTR|10|250.0000|0.0000;PAP|10|150.0000|50.0000"));
    ferme(window);
}

// The establishment's parameters stay locked while either list is open, also
// when the menus are computed again; closing the last list frees them.
TEST_F(CommandePubliqueTest, TheEstablishmentStaysLockedWhileAListIsOpen)
{
    ASSERT_TRUE(main->mmEtab->isEnabled());
    QWidget *listePrevision = ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
    QWidget *listeRubriques = ouvre<TfrmselectRubriqueMarche>(TFenetre::RubriquesMarches);
    ASSERT_TRUE(listePrevision && listeRubriques);
    EXPECT_EQ(NbFenetresEPCP, 2);
    EXPECT_FALSE(main->mmEtab->isEnabled());
    EXPECT_FALSE(main->SbEtab->isEnabled());

    ferme(listePrevision);
    EXPECT_EQ(NbFenetresEPCP, 1);
    EXPECT_FALSE(main->mmEtab->isEnabled());
    main->MajMenus();
    EXPECT_FALSE(main->mmEtab->isEnabled());
    EXPECT_FALSE(main->SbEtab->isEnabled());

    ferme(listeRubriques);
    EXPECT_EQ(NbFenetresEPCP, 0);
    EXPECT_TRUE(main->mmEtab->isEnabled());
    EXPECT_TRUE(main->SbEtab->isEnabled());
}

// From the main window's menu: the forecast list, a row whose heading is
// created from the dialog, and the list's report previewed and printed to PDF.
TEST_F(CommandePubliqueTest, FromTheMenuToTheReportInPdf)
{
    prevision(QStringLiteral("ENTR"), 40, "1234567.89");
    QAction *menu = action("mmCommandePublique");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->text(), QStringLiteral("&Commande Publique (EPCP) ..."));
    ASSERT_TRUE(menu->isVisible() && menu->isEnabled());
    menu->trigger();
    auto *window = qobject_cast<TfrmSelectCommandePublique *>(main->Instance(TFenetre::CommandePublique));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([window] { return window->List().isOpen(); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Commande publique - [0750001U]"));
    EXPECT_TRUE(main->sbAdd->isEnabled());

    WhenShown<TfrmCommandePublique>([](TfrmCommandePublique &dlg) {
        ShowActive(&dlg);
        WhenShown<TfrmRubriqueMarche>([](TfrmRubriqueMarche &rub) {
            rub.cbcategorie->setCurrentIndex(0);
            Type(rub.edLib, QStringLiteral("Mobilier scolaire"));
            QTest::mouseClick(rub.BtOK, Qt::LeftButton);
        });
        TypeInCombo(dlg.cbListRubrique, QStringLiteral("mob"));
        dlg.cbProcedure->setFocus();
        ShowActive(&dlg);
        ChoisitProcedure(dlg, kAdaptee);
        Type(dlg.edMontant, QStringLiteral("25000"));
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    main->sbAdd->click();
    EXPECT_EQ(previsions(), QStringLiteral("ENTR|40|1234567.8900|0.0000;MOB|10|25000.0000|0.0000"));
    EXPECT_EQ(window->List().recordCount(), 2);
    EXPECT_EQ(window->List().value(QStringLiteral("CODE_RUBRIQUE")).toString().trimmed(), QStringLiteral("MOB"));

    QTemporaryDir dir;
    const QString text = ApercuEnPdf(*window, dir.filePath(QStringLiteral("epcp.pdf")));
    for (const char *expected : {"ETAT PREVISIONNEL DE LA COMMANDE PUBLIQUE", "AU TITRE DE L'ANNEE 2011",
                                 "Fournitures", "MOB- Mobilier scolaire 25 000.00 25 000.00",
                                 "Total Fournitures 25 000.00 25 000.00", "Services",
                                 "ENTR- Entretien 1 234 567.89 1 234 567.89", "PAGE : 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    ferme(window);
}
