// The budget program from its start to a printed budget, in the test's
// process as a bursar would go: log in, choose the establishment, open
// "Pièces de développement", give a chapter its amount, enter three lines,
// print the chapter from the preview to PDF and read the PDF back.

#include "../shell/StartupFixture.h"
#include "DialogDriving.h"

#include "AddChapitres.h"
#include "Lines.h"
#include "Main.h"
#include "PdfReadBack.h"
#include "PreviewBudget.h"
#include "ProgramMain.h"
#include "QtPrinters.h"
#include "SelectEtab.h"
#include "UCryptage.h"
#include "ViewBudget.h"

#include "ImageComboBox.h"
#include "NumberEdit.h"
#include "UBoutonsVek.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTreeWidget>

namespace {

const QString kEtab = QStringLiteral("0750001") + LettreCleEtab(750001);

class BudgetEndToEnd : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        makeEtab(kEtab, QStringLiteral("LYCEE DU PARC"));
        // The question about the parameters is answered Yes; every box is noted.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return shown.buttons.testFlag(mbYes) ? int(mrYes) : int(mrOk);
        });
    }

    // The dialog takes the keyboard, so that its fields' leaving checks run.
    static void Activate(QWidget &dialog)
    {
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    static void TypeInCombo(QComboBox *combo, const QString &text)
    {
        combo->setFocus(Qt::TabFocusReason);
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_Delete);
        QTest::keyClicks(combo, text);
    }
};

TEST_F(BudgetEndToEnd, FromTheLoginToTheChapterPrintedToPdf)
{
    scriptLogin({QStringLiteral("vek")});
    QuillmarProgram program;
    ASSERT_TRUE(program.Demarre()) << dialogTexts().join(u'|').toStdString();
    noteLogServer();
    TfrmMain &main = *program.MainWindow();

    // One second after the main window shows, the establishment choice.
    ASSERT_NO_FATAL_FAILURE(chooseEtab(kEtab));

    main.showNormal();
    main.resize(1000, 600);
    QCoreApplication::processEvents();
    main.mmDeveloppement->trigger();
    EXPECT_TRUE(dialogTexts().join(u'|').contains(
        QStringLiteral("Avez-vous renseigné correctement les paramètres établissement (modification ultérieure impossible)")));
    ASSERT_NE(frmViewBudget, nullptr);
    TfrmViewBudget &window = *frmViewBudget;
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView"));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->topLevelItemCount() == 1 && tree->topLevelItem(0)->childCount() == 2; }, 10000));

    // A chapter amount of 1 500.00 for "A1".
    WhenShown<TfrmChapitreProperty>([](TfrmChapitreProperty &dialog) {
        Activate(dialog);
        TypeInCombo(dialog.cbChapitres, QStringLiteral("A1"));
        QTest::keyClick(dialog.cbChapitres, Qt::Key_Tab);
        Type(dialog.edMontant, QStringLiteral("1500.00"));
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
    });
    window.mmAdd->trigger();
    ASSERT_TRUE(QTest::qWaitFor([tree] { return tree->currentItem() && tree->currentItem()->text(0).trimmed() == u"A1"; }, 10000))
        << dialogTexts().join(u'|').toStdString();

    // Three lines that make up the chapter's amount.
    const QList<QPair<QString, QString>> lines = {
        {QStringLiteral("6061"), QStringLiteral("500.00")},
        {QStringLiteral("6064"), QStringLiteral("400.25")},
        {QStringLiteral("6067"), QStringLiteral("599.75")}};
    for (const auto &[compte, montant] : lines) {
        WhenShown<TfrmLines>([compte, montant](TfrmLines &dialog) {
            Activate(dialog);
            TypeInCombo(dialog.cbCompte, compte);
            QTest::keyClick(dialog.cbCompte, Qt::Key_Tab);
            Type(dialog.edMontant, montant);
            QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        });
        window.mmAddLine->trigger();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM `%1`.LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '") + kEtab +
                      QStringLiteral("' AND ANNEE = 2011 AND CHAPITRE_ID = 'A1'"))
                  .toInt(),
              3);
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(MONTANT) FROM `%1`.LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '") + kEtab +
                      QStringLiteral("' AND ANNEE = 2011")).toString(),
              QStringLiteral("1500"));
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("ListViewLines"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 3);

    // The picture of the README: the budget window with the chapter's lines.
    QCoreApplication::processEvents();
    const QImage shot = main.grab().toImage();
    const QString folder = qEnvironmentVariable("VEK_BINARY_ROOT", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/budget-window.png")));

    // The chapter printed from the preview to PDF.
    const QString pdf = env->path(QStringLiteral("budget.pdf"));
    WhenShown<TfrmPreviewBudget>([](TfrmPreviewBudget &dialog) {
        EXPECT_TRUE(dialog.rbSelect->isChecked());
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
    });
    WhenShown<QPrintPreviewDialog>([pdf](QPrintPreviewDialog &preview) {
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        preview.findChild<QPrintPreviewWidget *>()->print();
        preview.accept();
    });
    window.mmPrint->trigger();
    const QStringList pages = pdfPagesText(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString page = squeezeSpaces(pages[0]);
    for (const char *text : {"Préparation du budget 2011", "A1 Enseignement 1 500.00", "6061 Fournitures non stockables 500.00",
                             "6064 Fournitures administratives 400.25", "6067 Fournitures et matériels péda. 599.75"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << pages[0].toStdString();

    // The balanced window closes and gives the main window its commands back.
    window.close();
    EXPECT_EQ(frmViewBudget, nullptr);
    EXPECT_TRUE(main.mmChangeEtab->isEnabled());
    program.Termine();
}

} // namespace
