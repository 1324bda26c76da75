// The boarding service as a bursar goes through it, from the program's start:
// the entry assistant typed into through its real grids and saved, the
// automatic generation, then the restaurant chapter in the budget window with
// the generated lines and the food credit left to assign by hand.

#include "../shell/StartupFixture.h"
#include "../entry/DialogDriving.h"

#include "ImageComboBox.h"
#include "Main.h"
#include "ProgramMain.h"
#include "SelectEtab.h"
#include "StringGridMod1.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"
#include "ViewBudget.h"
#include "sah_assist.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// The key letter is computed from 690001, the same number as the text "0690001" without its
// leading zero, so the two must be changed together.
const QString kEtab = QStringLiteral("0690001") + LettreCleEtab(690001);

// SetUp seeds one establishment before the program object exists. The static helpers then act on
// the widgets through mouse and key events, so the test body reads as the sequence of screens.
class SAHEndToEnd : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function, so
        // without this check the inserts below would run on a fixture that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        makeEtab(kEtab, QStringLiteral("LYCEE DU LAC"));
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET SAH = 'O', CHAP_PREPA = 'R1 ' WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.SAH (ETABLISSEMENT_ID, INTERNAT, RECEPT, ENVTOUS, REPACH) "
                            "VALUES (?, 'O', 'N', 'O', 'O')"),
             {kEtab});
        // One sub-category per table, so the test types into row 1 only of the IN0 and DF0 grids.
        exec(QStringLiteral("INSERT INTO `%1`.SOUS_CATEGORIES (ETABLISSEMENT_ID, SAH_ID, LIBELLE) "
                            "VALUES (?, 'IN0', 'Internes'), (?, 'DF0', 'Demi-pensionnaires')"),
             {kEtab, kEtab});
        // Questions are answered Yes, but the generation report is not wanted.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            // Recorded before any answer is chosen, so the report question is kept too, although
            // it is answered differently.
            dialogs.append(shown);
            if (shown.text.startsWith(QStringLiteral("Voulez-vous visualiser le rapport")))
                return int(mrNo);
            // Reached only when the report test above has not matched. A message without a Yes
            // button gets OK.
            return shown.buttons.testFlag(mbYes) ? int(mrYes) : int(mrOk);
        });
    }

    // Types the text into the cell, key by key, then the move key.
    static void Saisit(TStringGridMod *grid, int col, int row, const QString &text)
    {
        // A fatal assertion here leaves only this helper: the test goes on and fails later on the
        // amounts it reads.
        ASSERT_TRUE(grid->SetCurrentCell(col, row));
        grid->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The focus widget is asked for again at each key, because a cell editor opened by the
        // first key may take the focus from the grid.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // The page is checked after each click, so a refused or unexpected page is reported at the
    // step where it happens.
    static void Suivant(TfrmSAHAssist &assistant, int page)
    {
        QTest::mouseClick(assistant.btNext, Qt::LeftButton);
        EXPECT_EQ(assistant.nbPages->currentIndex(), page);
    }

    // Reads the top-level rows in display order, so comparing the result with a list checks the
    // order of the lines as well as their values.
    static QStringList Colonne(const QTreeWidget *list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column).trimmed();
        return texts;
    }
};

TEST_F(SAHEndToEnd, FromTheEntryToTheGeneratedLinesOfTheRestaurantChapter)
{
    // The login has to be scripted before Demarre, which the test expects to return with the user
    // already in.
    scriptLogin({QStringLiteral("vek")});
    QuillmarProgram program;
    ASSERT_TRUE(program.Demarre()) << dialogTexts().join(u'|').toStdString();
    noteLogServer();
    TfrmMain &main = *program.MainWindow();
    ASSERT_NO_FATAL_FAILURE(chooseEtab(kEtab));
    main.showNormal();
    main.resize(1000, 640);
    QCoreApplication::processEvents();

    // The entry, typed page by page into the assistant's grids.
    QString creditNourriture;
    // Both results live outside the callback, since they are checked after the assistant has
    // finished. If the callback never runs, this one stays false and the assertion after the
    // trigger stops the test.
    bool enregistree = false;
    const QString screenshots = qEnvironmentVariable("VEK_BINARY_ROOT", QDir::tempPath()) + QStringLiteral("/screenshots");
    // Registered before the menu action is triggered, as the callback has to be waiting when the
    // assistant appears.
    WhenShown<TfrmSAHAssist>([&](TfrmSAHAssist &assistant) {
        EXPECT_EQ(assistant.windowTitle(), QStringLiteral("Assistant Service Annexe d'Hébergement"));
        Suivant(assistant, PageSAH::IN0);
        Saisit(assistant.StringGridMod11, 1, 1, QStringLiteral("100"));
        Saisit(assistant.StringGridMod11, 2, 1, QStringLiteral("1500.00"));
        Suivant(assistant, PageSAH::DF0);
        Saisit(assistant.StringGridMod12, 1, 1, QStringLiteral("200"));
        Saisit(assistant.StringGridMod12, 2, 1, QStringLiteral("400.00"));
        Suivant(assistant, PageSAH::AR);
        Suivant(assistant, PageSAH::Recettes);
        // 100 at 1500.00 gives 150000, 200 at 400.00 gives 80000, together 230000.
        EXPECT_EQ(assistant.stTotalRecettes->text(), QStringLiteral("230000.00"));
        // The picture of the README: the receipts recap.
        QCoreApplication::processEvents();
        // Saving a pixmap does not create missing directories.
        QDir().mkpath(screenshots);
        EXPECT_TRUE(assistant.grab().save(screenshots + QStringLiteral("/sah-assistant.png")));
        Suivant(assistant, PageSAH::REPA);
        // Column 0 is typed here, whereas the receipt grids were filled from column 1. The row is
        // worth 1000 x 3.50 = 3500.
        Saisit(assistant.StringGridMod112, 0, 1, QStringLiteral("Cuisine centrale"));
        Saisit(assistant.StringGridMod112, 1, 1, QStringLiteral("1000"));
        Saisit(assistant.StringGridMod112, 2, 1, QStringLiteral("3.50"));
        Suivant(assistant, PageSAH::PCC);
        Suivant(assistant, PageSAH::Depenses);
        // Read before the click that closes the assistant. The expected credit is the receipts
        // less the purchased meals: 230000 - 3500 = 226500.
        creditNourriture = assistant.stCreditNourriture->text();
        QTest::mouseClick(assistant.btClose, Qt::LeftButton);
        enregistree = assistant.Done();
    });
    main.mmSAHSaisie->trigger();
    EXPECT_EQ(creditNourriture, QStringLiteral("226500.00"));
    ASSERT_TRUE(enregistree) << dialogTexts().join(u'|').toStdString();
    EXPECT_TRUE(dialogTexts().contains(QStringLiteral(
        "Pensez à demander la génération automatique dès que la saisie du SAH est correctement effectuée")));

    // The generation, without its report.
    ASSERT_TRUE(main.mmSAHGeneration->isEnabled());
    main.mmSAHGeneration->trigger();
    EXPECT_TRUE(dialogTexts().contains(QStringLiteral("La génération automatique est terminée...")))
        << dialogTexts().join(u'|').toStdString();

    // The restaurant chapter in the budget window.
    main.mmDeveloppement->trigger();
    ASSERT_NE(frmViewBudget, nullptr) << dialogTexts().join(u'|').toStdString();
    TfrmViewBudget &window = *frmViewBudget;
    // The wait runs the event loop until the chapter's expense node exists, so the node lookups
    // below do not depend on the tree being filled at once.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.FindChapitreNode(QStringLiteral("R1"), QStringLiteral("D")); },
                                10000));
    window.TreeView->setCurrentItem(window.FindChapitreNode(QStringLiteral("R1"), QStringLiteral("R")));
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.ListViewLines->topLevelItemCount() == 2; }, 10000));
    EXPECT_EQ(Colonne(window.ListViewLines, 0), (QStringList{QStringLiteral("7062"), QStringLiteral("7063")}));
    // One line per receipt table, each with its own product: 150000 for the first, 80000 for the
    // second.
    EXPECT_EQ(Colonne(window.ListViewLines, 4), (QStringList{QStringLiteral("150000.00"), QStringLiteral("80000.00")}));
    EXPECT_EQ(Colonne(window.ListViewLines, 5), (QStringList{QStringLiteral("Oui"), QStringLiteral("Oui")}));
    EXPECT_EQ(window.stMontantTotal->text(), QStringLiteral("230000.00"));

    window.TreeView->setCurrentItem(window.FindChapitreNode(QStringLiteral("R1"), QStringLiteral("D")));
    // The receipts list had two lines, so a count of one cannot be met by the list left from the
    // previous selection.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.ListViewLines->topLevelItemCount() == 1; }, 10000));
    EXPECT_EQ(Colonne(window.ListViewLines, 0), QStringList{QStringLiteral("6042")});
    EXPECT_EQ(Colonne(window.ListViewLines, 4), QStringList{QStringLiteral("3500.00")});
    EXPECT_EQ(Colonne(window.ListViewLines, 5), QStringList{QStringLiteral("Oui")});
    // The expense side shows the same total as the receipts, with only the 3500 of purchased meals
    // assigned. The difference, 226500, is the food credit read in the assistant.
    EXPECT_EQ(window.stMontantTotal->text(), QStringLiteral("230000.00"));
    EXPECT_EQ(window.stMontantAffecte->text(), QStringLiteral("3500.00"));

    // The food credit is still to be assigned: the window would not let the
    // chapter go, so it goes without its closing check.
    delete frmViewBudget;
    program.Termine();
}

} // namespace
