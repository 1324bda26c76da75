// Where a report goes: PDF files, the preview window, the printer through
// its dialog, and the printer setup one report lends to others.
#include "PdfReadBack.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportPipeline.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

class SmallReport : public Report
{
public:
    explicit SmallReport(const QString &name, QPageLayout::Orientation orientation = QPageLayout::Portrait)
        : rows({"LIB"}, {{QStringLiteral("Première ligne")}, {QStringLiteral("Deuxième ligne")}})
    {
        setDocumentName(name);
        setOrientation(orientation);
        setPipeline(&rows);
        pageHeader(10).text({0, 0, 150, 8}, name).bold();
        body().detail(8).field({0, 0, 150, 8}, QStringLiteral("LIB"));
        connect(this, &Report::beforePrint, this, [this] { ++started; });
        connect(this, &Report::afterPrint, this, [this] { ++finished; });
    }
    MemoryPipeline rows;
    int started = 0;
    int finished = 0;
};

// Answers the next modal dialog with `handle` once the event loop shows it;
// a dialog the handler left open (a failed assertion) is cancelled.
void whenDialogShows(std::function<void(QWidget *)> handle)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            handle(dialog);
            if (auto *open = qobject_cast<QDialog *>(dialog); open && open->isVisible())
                open->reject();
        }
    });
    timer->start(20);
}

TEST(ReportPdf, WritesTheDocumentWithItsNameAndSignals)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pièces générales.pdf"));
    SmallReport report(QStringLiteral("Pièces générales"), QPageLayout::Landscape);
    report.printToPdf(file);

    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.title, QStringLiteral("Pièces générales"));
    EXPECT_EQ(info.pages, 1);
    EXPECT_GT(info.pageSizePt.width(), info.pageSizePt.height());
    EXPECT_TRUE(pdfPagesText(file).value(0).contains(QStringLiteral("Deuxième ligne")));
    EXPECT_EQ(report.started, 1);
    EXPECT_EQ(report.finished, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);   // no part file left behind
}

TEST(ReportPdf, AFailedReportLeavesTheExistingFileAsItWas)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("budget.pdf"));
    {
        QFile previous(file);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("ancien contenu");
    }
    SmallReport report(QStringLiteral("Budget"));
    report.body().detail().field({0, 0, 10, 8}, QStringLiteral("INCONNU"));
    EXPECT_THROW(report.printToPdf(file), ReportError);

    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("ancien contenu"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(report.finished, 0);
}

TEST(ReportPdf, AFolderThatCannotBeWrittenIsAFileError)
{
    QTemporaryDir dir;
    SmallReport report(QStringLiteral("Budget"));
    const QString file = dir.filePath(QStringLiteral("absent/budget.pdf"));
    try {
        report.printToPdf(file);
        FAIL() << "no file can be written there";
    } catch (const FileError &error) {
        EXPECT_EQ(error.fileName(), file);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Impossible de créer le fichier PDF")));
    }
    EXPECT_EQ(report.started, 0);
}

TEST(ReportPreview, OpensMaximisedWithItsCaptionZoomAndPages)
{
    SmallReport report(QStringLiteral("Piece B1"));
    report.setPreviewCaption(QStringLiteral("Aperçu de la pièce B1"));
    report.setPreviewZoom(0.97);
    QString caption;
    bool maximised = false;
    int pages = 0;
    double zoom = 0;
    int startedWhenShown = 0;
    whenDialogShows([&](QWidget *dialog) {
        caption = dialog->windowTitle();
        maximised = dialog->isMaximized();
        startedWhenShown = report.started;
        if (auto *view = dialog->findChild<QPrintPreviewWidget *>()) {
            pages = view->pageCount();
            zoom = view->zoomFactor();
        }
    });
    EXPECT_TRUE(report.print(Report::Screen));
    EXPECT_EQ(caption, QStringLiteral("Aperçu de la pièce B1"));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(pages, 1);
    EXPECT_NEAR(zoom, 0.97, 0.001);
    EXPECT_EQ(startedWhenShown, 1);   // a preview starts the report too
    EXPECT_EQ(report.finished, 1);
}

// The preview carries the program's icon, the one of the window it opens
// from, never the toolkit's.
TEST(ReportPreview, ShowsTheProgramsIcon)
{
    QPixmap badge(32, 32);
    badge.fill(Qt::darkGreen);
    QWidget fenetre;
    fenetre.setWindowIcon(QIcon(badge));
    fenetre.show();
    SmallReport report(QStringLiteral("Piece B1"));
    QImage icone;
    whenDialogShows([&](QWidget *dialog) { icone = dialog->windowIcon().pixmap(32, 32).toImage(); });
    EXPECT_TRUE(report.print(Report::Screen, &fenetre));
    ASSERT_FALSE(icone.isNull());
    EXPECT_EQ(icone.convertToFormat(QImage::Format_ARGB32), badge.toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST(ReportPrinter, ACancelledPrintDialogPrintsNothing)
{
    SmallReport report(QStringLiteral("Budget"));
    bool dialogShown = false;
    whenDialogShows([&](QWidget *dialog) {
        dialogShown = qobject_cast<QPrintDialog *>(dialog) != nullptr;
    });
    EXPECT_FALSE(report.print(Report::Printer));
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(report.started, 0);
    EXPECT_EQ(report.finished, 0);
}

TEST(ReportPrinter, ABorrowedSetupPrintsWithoutDialogUnderTheBorrowersName)
{
    QTemporaryDir dir;
    SmallReport master(QStringLiteral("Pièces générales"), QPageLayout::Landscape);
    master.setMargins(6.35, 6.35, 6.35, 2.54);
    master.printerSetup().outputFileName = dir.filePath(QStringLiteral("lot.pdf"));   // the printer chosen once
    master.printerSetup().copies = 2;
    master.setPrintDialogShown(false);
    ASSERT_TRUE(master.print(Report::Printer));
    SmallReport b14(QStringLiteral("ReportB14"));

    b14.borrowPrinterSetup(master);
    EXPECT_FALSE(b14.printDialogShown());
    EXPECT_EQ(b14.documentName(), QStringLiteral("ReportB14"));
    EXPECT_EQ(b14.printerSetup().orientation, QPageLayout::Landscape);
    EXPECT_EQ(b14.printerSetup().margins, QMarginsF(6.35, 6.35, 2.54, 6.35));
    EXPECT_EQ(b14.printerSetup().copies, 2);

    bool dialogShown = false;
    whenDialogShows([&](QWidget *) { dialogShown = true; });
    EXPECT_TRUE(b14.print(Report::Printer));
    EXPECT_FALSE(dialogShown);
    // Printed to a PDF file, each document of the batch has its own file in
    // the master's folder: the piece does not replace the pieces before it.
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("lot.pdf"))).title, QStringLiteral("Pièces générales"));
    const PdfInfo info = pdfInfo(dir.filePath(QStringLiteral("ReportB14.pdf")));
    EXPECT_EQ(info.title, QStringLiteral("ReportB14"));
    EXPECT_GT(info.pageSizePt.width(), info.pageSizePt.height());
    EXPECT_EQ(master.documentName(), QStringLiteral("Pièces générales"));

    // A name that cannot be a file name as it stands still gives a file of the folder.
    SmallReport slashed(QStringLiteral("Pièce B7/pour CA"));
    slashed.borrowPrinterSetup(master);
    EXPECT_TRUE(slashed.print(Report::Printer));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Pièce B7_pour CA.pdf"))));

    // Given back: the dialog shows again, the borrowed setup stays.
    b14.endBorrowedPrinterSetup();
    EXPECT_TRUE(b14.printDialogShown());
    EXPECT_EQ(b14.printerSetup().orientation, QPageLayout::Landscape);
    EXPECT_FALSE(b14.print(Report::Printer));   // the watcher above still answers: cancelled
    EXPECT_TRUE(dialogShown);
}

// A piece names its job when it prints, after the batch lent it the setup:
// its PDF file follows the name it prints under, not the one it had.
TEST(ReportPrinter, ABorrowerRenamedBeforePrintingWritesTheFileOfItsNewName)
{
    QTemporaryDir dir;
    SmallReport master(QStringLiteral("Pièces générales"));
    master.printerSetup().outputFileName = dir.filePath(QStringLiteral("lot.pdf"));
    SmallReport piece(QStringLiteral("ReportSAH"));
    piece.borrowPrinterSetup(master);
    piece.setDocumentName(QStringLiteral("Piece B4-pour CA"));
    EXPECT_TRUE(piece.print(Report::Printer));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ReportSAH.pdf"))));
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("Piece B4-pour CA.pdf"))).title, QStringLiteral("Piece B4-pour CA"));

    // Its own setup again: a new name leaves the file it was given alone.
    piece.endBorrowedPrinterSetup();
    piece.printerSetup().outputFileName = dir.filePath(QStringLiteral("choisi.pdf"));
    piece.setDocumentName(QStringLiteral("Sah-Saisie"));
    EXPECT_EQ(piece.printerSetup().outputFileName, dir.filePath(QStringLiteral("choisi.pdf")));
}

TEST(ReportPrinter, ThePrinterChosenInTheDialogCanStayInTheSetup)
{
    QTemporaryDir dir;
    SmallReport report(QStringLiteral("Pièces générales"), QPageLayout::Landscape);
    report.printerSetup().outputFileName = dir.filePath(QStringLiteral("choisi.pdf"));
    report.setKeepChosenPrinter(true);
    whenDialogShows([&](QWidget *dialog) {
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        ASSERT_NE(print, nullptr);
        // The user asks for three copies in the dialog.
        auto *copies = print->findChild<QSpinBox *>(QStringLiteral("copies"));
        ASSERT_NE(copies, nullptr);
        copies->setValue(3);
        print->accept();
    });
    ASSERT_TRUE(report.print(Report::Printer));
    EXPECT_EQ(report.started, 1);
    EXPECT_EQ(report.printerSetup().copies, 3);
    EXPECT_EQ(report.printerSetup().outputFileName, dir.filePath(QStringLiteral("choisi.pdf")));
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("choisi.pdf"))).title, QStringLiteral("Pièces générales"));
}

} // namespace
