// Reserves and working capital on real widgets and the test's database: the
// reserve dialog's type, proposed withdrawal and chapters, the procedures'
// rules over own and received lines, the list window's writes and their
// failures, the working-capital dialog, and the window's closing.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "DialogDriving.h"
#include "ImageComboBox.h"
#include "LayoutChecks.h"
#include "MavoDBGrid.h"
#include "NumberEdit.h"
#include "QtPrinters.h"
#include "RadioGroup.h"
#include "Refus.h"
#include "Reserve.h"
#include "Roulement.h"
#include "SelectReserve.h"
#include "SpeedButton.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"
#include "UdmReserve.h"
#include "WidgetDriving.h"

#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kSACD = QStringLiteral("0751001A");
const QString kErreurImprevue = QStringLiteral("Une erreur imprévue est survenue. Consultez le journal de l'application "
                                               "et relevez le message d'erreur correspondant pour le transmettre au Brelm.");

void Clic(QAbstractButton *button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    // On the button's left: a radio button takes only the clicks on its mark and its text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The chapters the combo offers, without the blanks that pad them.
QStringList Chapitres(const TfrmReserve &dialog)
{
    QStringList items;
    for (int i = 0; i < dialog.cbChapitre->count(); ++i)
        items << dialog.cbChapitre->itemText(i).simplified();
    return items;
}

} // namespace

class ReservesTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RepondAuxQuestions();
        for (const char *table : {"RESERVES", "ROULEMENTS"})
            admin(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '1'"));
        // The chapters stay as the reference image made them: R1 and FC
        // marked 'D', N and the general ones without a mark.
        // Expenses above receipts by 500.
        for (const auto &[chapitre, montant, type] : {std::tuple{"A1", "1500", "D"}, {"RG", "1000", "R"}})
            admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                                 "TYPE_CHAPITRE) VALUES ('%1', RPAD('%2', 3, ' '), 2011, %3, '%4')")
                      .arg(kEtab, QLatin1String(chapitre), QLatin1String(montant), QLatin1String(type)));
        reserves = std::make_unique<TdmReserve>(*dm);
        RegisterReservesWindow(*reserves);
        showMain();
        main->SetEtab(kEtab);
    }

    void TearDown() override
    {
        main.reset();
        reserves.reset();
        EntryListFixtureOn<MainWindowFixture>::TearDown();
    }

    // A line as the procedure writes it; its outcome.
    static QString cree(const QString &libelle, const QString &propose = QStringLiteral("0"), int ligne = 0)
    {
        admin(QStringLiteral("CALL SPINSERTUPDATERESERVE('%1', %2, '%3', 100, 0, 0, 0, 0, 0, %4, @c)")
                  .arg(kEtab)
                  .arg(ligne)
                  .arg(libelle, propose));
        return texte(QStringLiteral("SELECT @c"));
    }

    // A line received from the attached establishment, numbered as it was there.
    static void recue(int ligne, const QString &libelle)
    {
        admin(QStringLiteral("INSERT INTO RESERVES (ETABLISSEMENT_ID, LIGNE_ID, LIBELLE, MONTANT_BILAN, PRINT, "
                             "ETABLISSEMENT) VALUES ('%1', %2, '%3', 7, 'SACD', '%4')")
                  .arg(kEtab)
                  .arg(ligne)
                  .arg(libelle, kSACD));
    }

    // Every line: the own ones first, as number, label, balance-sheet amount,
    // proposed amount and print label; the received ones marked.
    static QString lignes()
    {
        return texte(QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS('|', IFNULL(ETABLISSEMENT, 'propre'), LIGNE_ID, LIBELLE, MONTANT_BILAN + 0e0, "
            "MONTANT_PROPOSE + 0e0, PRINT) ORDER BY ETABLISSEMENT IS NOT NULL, LIGNE_ID SEPARATOR ';') FROM RESERVES"));
    }

    TfrmSelectReserve *ouvre()
    {
        auto *window = qobject_cast<TfrmSelectReserve *>(main->OuvreFenetre(TFenetre::Reserves));
        EXPECT_NE(window, nullptr);
        if (window) {
            SqlDataSet *list = reserves->tqSelectReserve;
            EXPECT_TRUE(QTest::qWaitFor([list] { return list->isOpen(); }));
        }
        return window;
    }

    // The reserve dialog as ShowReserve makes it, shown.
    std::unique_ptr<TfrmReserve> dialogue(int mode, const TReserve &reserve = {}, const QString &libelle = {})
    {
        auto dialog = std::make_unique<TfrmReserve>(*reserves);
        dialog->SetMode(mode);
        dialog->Affiche(libelle, reserve);
        ShowActive(dialog.get());
        return dialog;
    }


    std::unique_ptr<TdmReserve> reserves;
};

// A new general line proposes the imbalance; the special service proposes
// nothing, locks deposits and tied-up reserves and wants a chapter that
// begins an item; going back proposes the imbalance again.
TEST_F(ReservesTest, ANewGeneralLineProposesTheImbalanceAndASpecialOneNothing)
{
    const auto dialog = dialogue(0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Création d'une réserve"));
    EXPECT_EQ(dialog->deseq->text(), QStringLiteral("500.00"));
    EXPECT_EQ(dialog->edMontantPropose->text(), QStringLiteral("500.00"));
    EXPECT_TRUE(dialog->edMontantDepot->isEnabled() && dialog->edMontantReserve->isEnabled());
    EXPECT_FALSE(dialog->cbChapitre->isEnabled());
    EXPECT_TRUE(dialog->BtOK->isEnabled());

    Clic(dialog->rgTypeReserve->Item(TfrmReserve::ServiceSpecial));
    EXPECT_EQ(dialog->edMontantPropose->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(dialog->edMontantDepot->isEnabled() || dialog->edMontantReserve->isEnabled());
    EXPECT_TRUE(dialog->cbChapitre->isEnabled());
    EXPECT_FALSE(dialog->BtOK->isEnabled());
    dialog->cbChapitre->setFocus();
    QTest::keyClicks(dialog->cbChapitre, QStringLiteral("x"));
    EXPECT_FALSE(dialog->BtOK->isEnabled());
    dialog->cbChapitre->lineEdit()->clear();
    QTest::keyClicks(dialog->cbChapitre, QStringLiteral("f"));
    EXPECT_TRUE(dialog->cbChapitre->currentText().startsWith(QStringLiteral("FC  - Formation continue")));
    EXPECT_TRUE(dialog->BtOK->isEnabled());
    EXPECT_EQ(dialog->Saisie().Libelle, QStringLiteral("FC"));

    Clic(dialog->rgTypeReserve->Item(TfrmReserve::ServiceGeneral));
    EXPECT_EQ(dialog->edMontantPropose->text(), QStringLiteral("500.00"));
    EXPECT_TRUE(dialog->BtOK->isEnabled());
    EXPECT_EQ(dialog->Saisie().Libelle, QString());
}

// Which chapters a new line may take and whether it may be the general one,
// on the image's chapters: R1 and FC ('D') for an autonomous establishment
// and for an attached one alike, none that an own line uses; lines received
// from an attached establishment take neither the general line nor a chapter.
TEST_F(ReservesTest, ANewLineTakesAFreeChapterOfTheEstablishmentsKind)
{
    EXPECT_EQ(texte(QStringLiteral("SELECT GROUP_CONCAT(TRIM(CHAPITRE_ID), RESERVE ORDER BY CHAPITRE_ID) FROM CHAPITRES "
                                   "WHERE ETABLISSEMENT_ID = '%1' AND ANNEE = 2011 AND RESERVE IS NOT NULL")
                      .arg(kEtab)),
              QStringLiteral("FCD,R1D"));
    const QStringList lesDeux{"FC - Formation continue", "R1 - Restauration et hébergement"};
    struct Case
    {
        const char *title;
        QChar statut;
        std::function<void()> lignes;
        bool typeVerrouille;
        QStringList chapitres;
    };
    const auto generaleEtFC = [] {
        EXPECT_EQ(cree(QString()), QStringLiteral("0"));
        EXPECT_EQ(cree(QStringLiteral("FC")), QStringLiteral("0"));
    };
    const auto recues = [] {
        recue(1, QString());
        recue(2, QStringLiteral("FC"));
    };
    const Case cases[] = {
        {"autonome", u'1', [] {}, false, lesDeux},
        {"SACD", u'3', [] {}, false, lesDeux},
        {"autonome, lignes reçues d'un SACD", u'1', recues, false, lesDeux},
        {"autonome, ligne générale et FC saisies", u'1', generaleEtFC, true, {"R1 - Restauration et hébergement"}},
        {"SACD, ligne générale et FC saisies", u'3', generaleEtFC, true, {"R1 - Restauration et hébergement"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        admin(QStringLiteral("DELETE FROM RESERVES"));
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '%1'").arg(c.statut));
        c.lignes();
        const auto dialog = dialogue(0);
        EXPECT_EQ(Chapitres(*dialog), c.chapitres);
        EXPECT_EQ(dialog->rgTypeReserve->isEnabled(), !c.typeVerrouille);
        EXPECT_EQ(dialog->rgTypeReserve->ItemIndex(),
                  c.typeVerrouille ? TfrmReserve::ServiceSpecial : TfrmReserve::ServiceGeneral);
        EXPECT_EQ(dialog->BtOK->isEnabled(), !c.typeVerrouille);
        if (c.typeVerrouille) {
            EXPECT_EQ(dialog->edMontantPropose->text(), QStringLiteral("0.00"));
            // A chapter of the list is taken by its first letters, and saved.
            dialog->cbChapitre->setFocus();
            QTest::keyClicks(dialog->cbChapitre, QStringLiteral("r"));
            EXPECT_TRUE(dialog->BtOK->isEnabled());
            EXPECT_EQ(dialog->Saisie().Libelle, QStringLiteral("R1"));
        }
    }
}

// The procedures' rules: one general line and one line a chapter among the
// establishment's own, PRINT filled, numbers that never touch a received
// line, the working capital's own row only.
TEST_F(ReservesTest, TheProceduresKeepTheirRulesOverOwnLinesOnly)
{
    recue(1, QString());
    recue(2, QStringLiteral("FC"));
    admin(QStringLiteral("INSERT INTO ROULEMENTS VALUES ('%1', '%2', 1, 2, 3)").arg(kEtab, kSACD));
    const auto reserve = [](int ligne, const char *libelle, const char *bilan) {
        return QStringLiteral("CALL SPINSERTUPDATERESERVE('%1', %2, '%3', %4, 0, 0, 0, 0, 0, 0, @c)")
            .arg(kEtab)
            .arg(ligne)
            .arg(QLatin1String(libelle), QLatin1String(bilan));
    };
    // The own general line's number, whatever the generator gave it.
    const auto generale = [] {
        return texte(QStringLiteral("SELECT LIGNE_ID FROM RESERVES WHERE ETABLISSEMENT IS NULL AND LIBELLE = ''"))
            .toInt();
    };
    struct Step
    {
        const char *title;
        std::function<QString()> call;
        const char *code;
    };
    const Step steps[] = {
        {"ligne générale", [&] { return reserve(0, "", "100"); }, "0"},
        {"seconde ligne générale", [&] { return reserve(0, "", "5"); }, "1"},
        {"chapitre FC, utilisé seulement par le SACD", [&] { return reserve(0, "FC", "200"); }, "0"},
        {"chapitre FC une seconde fois", [&] { return reserve(0, "FC", "5"); }, "1"},
        {"ligne générale passée sur FC", [&] { return reserve(generale(), "FC", "5"); }, "1"},
        {"chapitre inconnu", [&] { return reserve(0, "ZZ", "5"); }, "2"},
        {"troisième décimale", [&] { return reserve(0, "R1", "5.00001"); }, "4"},
        {"modification de la ligne générale", [&] { return reserve(generale(), "", "150"); }, "0"},
        {"suppression d'une ligne absente",
         [] { return QStringLiteral("CALL SPDELETERESERVE('%1', 999, @c)").arg(kEtab); }, "2"},
        {"fonds de roulement propre",
         [] { return QStringLiteral("CALL SPINSERTUPDATEROULEMENT('%1', '        ', 10, 4, 1, @c)").arg(kEtab); },
         "0"},
        {"fonds de roulement d'un SACD",
         [] { return QStringLiteral("CALL SPINSERTUPDATEROULEMENT('%1', '%2', 9, 9, 9, @c)").arg(kEtab, kSACD); },
         "4"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.title);
        admin(step.call());
        EXPECT_EQ(texte(QStringLiteral("SELECT @c")), QLatin1String(step.code));
    }
    const QStringList own = texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', LIBELLE, MONTANT_BILAN + 0e0, PRINT) "
                                                 "ORDER BY LIGNE_ID SEPARATOR ';') FROM RESERVES "
                                                 "WHERE ETABLISSEMENT IS NULL"))
                                .split(u';');
    EXPECT_EQ(own, (QStringList{"|150|Service général", "FC|200|FC - Formation continue"}));
    EXPECT_EQ(texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', LIGNE_ID, LIBELLE, MONTANT_BILAN + 0e0) "
                                   "ORDER BY LIGNE_ID SEPARATOR ';') FROM RESERVES WHERE ETABLISSEMENT IS NOT NULL")),
              QStringLiteral("1||7;2|FC|7"));
    // Deleting by the number of a received line deletes the own line only, if any.
    const int ligneFC = texte(QStringLiteral("SELECT LIGNE_ID FROM RESERVES WHERE ETABLISSEMENT IS NULL AND LIBELLE = 'FC'"))
                           .toInt();
    admin(QStringLiteral("CALL SPDELETERESERVE('%1', %2, @c)").arg(kEtab).arg(ligneFC));
    EXPECT_EQ(texte(QStringLiteral("SELECT @c")), QStringLiteral("0"));
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM RESERVES WHERE ETABLISSEMENT IS NOT NULL")), QStringLiteral("2"));
    EXPECT_EQ(texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ETABLISSEMENT, '|', CREDIT_COMPTE + 0e0) "
                                   "ORDER BY ETABLISSEMENT SEPARATOR ';') FROM ROULEMENTS")),
              QStringLiteral("        |10;%1|1").arg(kSACD));
}

// The list shows the own lines only; the window adds, modifies, shows and
// deletes them through the dialog and keeps the establishment change off
// while it is open.
// Opened in the main window on a 1280×800 screen, the list shows its eight
// columns side by side, each title whole over its column, inside the frame.
TEST_F(ReservesTest, AtItsDefaultSizeEveryColumnTitleShowsWhole)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    recue(1, QString());
    TfrmSelectReserve *window = ouvre();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QCoreApplication::processEvents();
    const QHeaderView *header = window->MavoDBGrid1->horizontalHeader();
    int colonnes = 0;
    for (int c = 0; c < header->count(); ++c)
        colonnes += header->isSectionHidden(c) ? 0 : 1;
    EXPECT_EQ(colonnes, 8);
    EXPECT_TRUE(LayoutChecks::TitresEntiers(header));
    EXPECT_TRUE(LayoutChecks::SectionsVisibles(header));
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->parentWidget()->rect().contains(sub->geometry()))
        << "the window lies inside the main window's work area";
    LayoutChecks::Photo(main.get(), QStringLiteral("reserves"));
}

TEST_F(ReservesTest, TheWindowWritesTheOwnLinesThroughTheDialog)
{
    recue(1, QString());
    TfrmSelectReserve *window = ouvre();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Gestion des réserves - [%1]").arg(kEtab));
    EXPECT_FALSE(main->mmChangeEtab->isEnabled());
    EXPECT_FALSE(main->sbSelectEtab->isEnabled());
    SqlDataSet &list = *reserves->tqSelectReserve;
    EXPECT_EQ(list.recordCount(), 0);
    EXPECT_FALSE(window->mmSelectionModify->isEnabled());
    EXPECT_FALSE(window->mmSelectionPrint->isEnabled());

    WhenShown<TfrmReserve>([](TfrmReserve &d) {
        Type(d.edMontantBilan, QStringLiteral("1200"));
        Clic(d.BtOK);
    });
    window->mmSelectionAdd->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.isOpen() && list.recordCount() == 1; }));
    EXPECT_EQ(list.field(QStringLiteral("PRINT")).displayText(), QStringLiteral("Service général"));
    EXPECT_EQ(list.field(QStringLiteral("MONTANT_PROPOSE")).displayText(), QStringLiteral("500.00"));
    EXPECT_TRUE(window->mmSelectionModify->isEnabled());

    // The general line exists: the next one is a special-service line.
    WhenShown<TfrmReserve>([](TfrmReserve &d) {
        EXPECT_FALSE(d.rgTypeReserve->isEnabled());
        EXPECT_FALSE(d.BtOK->isEnabled());
        d.cbChapitre->setFocus();
        QTest::keyClicks(d.cbChapitre, QStringLiteral("r"));
        Type(d.edMontantBilan, QStringLiteral("80"));
        Clic(d.BtOK);
    });
    window->mmSelectionAdd->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.isOpen() && list.recordCount() == 2; }));
    EXPECT_EQ(list.field(QStringLiteral("PRINT")).displayText(), QStringLiteral("R1 - Restauration et hébergement"));

    WhenShown<TfrmReserve>([](TfrmReserve &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Modification d'une réserve"));
        EXPECT_TRUE(d.cbChapitre->currentText().startsWith(QStringLiteral("R1   Restauration et hébergement")));
        EXPECT_FALSE(d.edMontantDepot->isEnabled());
        Type(d.edMontantBilan, QStringLiteral("90"));
        Clic(d.BtOK);
    });
    window->mmSelectionModify->trigger();
    EXPECT_EQ(lignes().section(u';', 1, 1).section(u'|', 2, 3), QStringLiteral("R1|90"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.field(QStringLiteral("MONTANT_BILAN")).displayText() == "90.00"; }));

    WhenShown<TfrmReserve>([](TfrmReserve &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Visualisation d'une réserve"));
        EXPECT_FALSE(d.BtOK->isVisible());
        EXPECT_EQ(d.BtCancel->text(), QStringLiteral("Fermer"));
        EXPECT_EQ(d.edMontantBilan->text(), QStringLiteral("90.00"));
        Clic(d.BtCancel);
    });
    window->mmSelectionView->trigger();

    window->mmselectionDelete->trigger();
    EXPECT_EQ(textes().last(), QStringLiteral("Confirmer la suppression de la réserve R1 - Restauration et hébergement\u00A0?"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.isOpen() && list.recordCount() == 1; }));
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM RESERVES")), QStringLiteral("2"));
    EXPECT_EQ(journal(QStringLiteral("Information")).size() >= 3, true);
}

// Each write the database refuses says so as the window's operation does,
// logs it, and leaves the lines, the list and the working capital as they
// were; a deletion that fails reaches the handler of unexpected errors.
TEST_F(ReservesTest, AWriteTheDatabaseRefusesIsToldAndChangesNothing)
{
    EXPECT_EQ(cree(QString(), QStringLiteral("500")), QStringLiteral("0"));
    admin(QStringLiteral("INSERT INTO ROULEMENTS VALUES ('%1', '        ', 10, 4, 1)").arg(kEtab));
    TfrmSelectReserve *window = ouvre();
    ASSERT_NE(window, nullptr);
    SqlDataSet &list = *reserves->tqSelectReserve;
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.recordCount() == 1; }));
    struct Case
    {
        const char *title;
        const char *event;
        std::function<void()> action;
        QString box;
        QString log;
    };
    const Case cases[] = {
        {"création", "BEFORE INSERT ON RESERVES",
         [&] {
             WhenShown<TfrmReserve>([](TfrmReserve &d) {
                 d.cbChapitre->setFocus();
                 QTest::keyClicks(d.cbChapitre, QStringLiteral("r"));
                 Clic(d.BtOK);
             });
             window->mmSelectionAdd->trigger();
         },
         QStringLiteral("Erreur de création de la nouvelle réserve. Impossible de lancer la requête."),
         QStringLiteral("Impossible d'insérer R1 dans RESERVES. Impossible de lancer la requête. ")},
        {"modification", "BEFORE UPDATE ON RESERVES",
         [&] {
             WhenShown<TfrmReserve>([](TfrmReserve &d) {
                 Type(d.edMontantBilan, QStringLiteral("1"));
                 Clic(d.BtOK);
             });
             window->mmSelectionModify->trigger();
         },
         QStringLiteral("Erreur de modification d'une nouvelle réserve. Impossible de lancer la requête."),
         QStringLiteral("Impossible de modifier  dans RESERVES. Impossible de lancer la requête. ")},
        {"suppression", "BEFORE DELETE ON RESERVES", [&] { window->mmselectionDelete->trigger(); }, kErreurImprevue,
         QStringLiteral("KWEN : Erreur imprévue : ")},
        {"fonds de roulement", "BEFORE UPDATE ON ROULEMENTS",
         [&] {
             WhenShown<TfrmRoulement>([](TfrmRoulement &d) {
                 Type(d.EdCredit_Compte, QStringLiteral("99"));
                 Clic(d.BtOK);
                 QCoreApplication::processEvents();
                 // What was typed is still there to try again.
                 EXPECT_TRUE(d.isVisible());
                 EXPECT_EQ(d.EdCredit_Compte->Value(), Montant::fromUnits(99));
                 Clic(d.BtCancel);
             });
             EXPECT_EQ(ShowRoulement(*reserves), int(mrCancel));
         },
         QStringLiteral("Erreur de création du fonds de roulement. Impossible de lancer la requête."),
         QStringLiteral("Impossible d'insérer dans ROULEMENTS. Impossible de lancer la requête. ")},
    };
    const auto etat = [] {
        return lignes() + u'#'
            + texte(QStringLiteral("SELECT CONCAT_WS('|', CREDIT_COMPTE, DEBIT_COMPTE, DEPOT_COMPTE) FROM ROULEMENTS"))
            + u'#' + texte(QStringLiteral("SELECT COUNT(*) FROM gen_chrono_reserve"));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const Refus refus(QStringLiteral("REFUS_TEST"), QLatin1String(c.event),
                          QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus';"));
        const QString avant = etat();
        dialogs.clear();
        logged.clear();
        c.action();
        ASSERT_FALSE(dialogs.isEmpty());
        EXPECT_EQ(dialogs.last().text, c.box);
        EXPECT_EQ(dialogs.last().kind, int(mkError));
        ASSERT_FALSE(journal(QStringLiteral("Erreur")).isEmpty());
        EXPECT_TRUE(journal(QStringLiteral("Erreur")).last().msg.startsWith(c.log))
            << journal(QStringLiteral("Erreur")).last().msg.toStdString();
        EXPECT_EQ(etat(), avant);
        EXPECT_FALSE(dm->InTransaction());
        EXPECT_TRUE(QTest::qWaitFor([&] { return list.isOpen() && list.recordCount() == 1; }));
    }
}

// The working capital opens with zeros, follows credit - debit + deposit as
// they are typed (a lone "-" or "." is 0, no conversion box), and saves the
// establishment's own row; a row received from an attached establishment
// stays as it came.
TEST_F(ReservesTest, TheWorkingCapitalFollowsTheTypingAndSavesTheOwnRow)
{
    admin(QStringLiteral("INSERT INTO ROULEMENTS VALUES ('%1', '%2', 1, 2, 3)").arg(kEtab, kSACD));
    WhenShown<TfrmRoulement>([this](TfrmRoulement &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Saisie du fonds de roulement"));
        for (TNumberEdit *edit : {d.EdCredit_Compte, d.EdDebit_Compte, d.EdDepot_Compte, d.edTotal})
            EXPECT_EQ(edit->text(), QStringLiteral("0.00"));
        EXPECT_FALSE(d.edTotal->isEnabled());
        Type(d.EdCredit_Compte, QStringLiteral("1000"));
        Type(d.EdDebit_Compte, QStringLiteral("300.5"));
        Type(d.EdDepot_Compte, QStringLiteral("50"));
        EXPECT_EQ(d.edTotal->text(), QStringLiteral("749.50"));
        for (const char *partiel : {"-", "."}) {
            Type(d.EdDebit_Compte, QLatin1String(partiel));
            EXPECT_EQ(d.edTotal->text(), QStringLiteral("1050.00"));
        }
        EXPECT_TRUE(dialogs.isEmpty());
        Type(d.EdDebit_Compte, QStringLiteral("300.5"));
        Clic(d.BtOK);
    });
    EXPECT_EQ(ShowRoulement(*reserves), int(mrOk));
    EXPECT_EQ(texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', ETABLISSEMENT, CREDIT_COMPTE + 0e0, "
                                   "DEBIT_COMPTE + 0e0, DEPOT_COMPTE + 0e0) ORDER BY ETABLISSEMENT SEPARATOR ';') "
                                   "FROM ROULEMENTS")),
              QStringLiteral("        |1000|300.5|50;%1|1|2|3").arg(kSACD));

    WhenShown<TfrmRoulement>([](TfrmRoulement &d) {
        EXPECT_EQ(d.EdDebit_Compte->text(), QStringLiteral("300.50"));
        EXPECT_EQ(d.edTotal->text(), QStringLiteral("749.50"));
        Clic(d.BtCancel);
    });
    EXPECT_EQ(ShowRoulement(*reserves), int(mrCancel));
}

// The closing's seam: without a handler the window gives the establishment
// change back; a handler hears who closes (the user, or the program closing
// every window or ending) and may keep the window open, except at the end.
TEST_F(ReservesTest, ClosingAsksTheWorkflowsHandlerAndGivesTheEstablishmentChangeBack)
{
    const auto ferme = [](TfrmSelectReserve *window) {
        qobject_cast<QMdiSubWindow *>(window->parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QPointer<TfrmSelectReserve> window = ouvre();
    ASSERT_TRUE(window);
    EXPECT_FALSE(main->mmChangeEtab->isEnabled());
    ferme(window);
    EXPECT_FALSE(window);
    EXPECT_TRUE(main->mmChangeEtab->isEnabled());
    EXPECT_TRUE(main->sbSelectEtab->isEnabled());

    QList<TFermetureReserves> origines;
    bool accepte = false;
    const auto handler = [&](TfrmSelectReserve &, TFermetureReserves origine) {
        origines << origine;
        return accepte;
    };
    window = ouvre();
    window->SetFermeture(handler);
    ferme(window);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(main->FermeFenetres());
    EXPECT_FALSE(main->mmChangeEtab->isEnabled());
    accepte = true;
    EXPECT_TRUE(main->FermeFenetres());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_TRUE(main->mmChangeEtab->isEnabled());
    EXPECT_EQ(origines, (QList<TFermetureReserves>{TFermetureReserves::Utilisateur, TFermetureReserves::Programme,
                                                   TFermetureReserves::Programme}));

    // The end of the program closes the window whatever the handler says.
    accepte = false;
    origines.clear();
    window = ouvre();
    window->SetFermeture(handler);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    EXPECT_EQ(origines, QList<TFermetureReserves>{TFermetureReserves::Programme});
}
