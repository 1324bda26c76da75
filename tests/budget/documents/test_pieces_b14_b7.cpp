// Pieces B14 (staff summary) and B7 (shared charges) from the database
// (fixtures/pieces_b14_b7.sql) to PDF, read back: their texts and rows, the
// document names and recipient lines, one establishment after another, and
// failures that reach the caller with the print notice gone.
#include "../shell/GettersFixture.h"

#include "DocumentServices.h"
#include "FormatSettings.h"
#include "PdfReadBack.h"
#include "PieceReadBack.h"
#include "PiecesB14B7Reports.h"
#include "Print.h"
#include "SqlDataSet.h"
#include "UdmPrintB14B7.h"
#include "VekError.h"

#include <QDate>
#include <QTemporaryDir>

using namespace PieceReadBack;

// Fixture that prints the two pieces through TdmPrintB14B7 and reads the PDF files back. SetUp
// loads the rows and sets the application-wide values the printed texts depend on; the helpers
// then point a report at a file, run the real print method and return the text by page. The tests
// share the data module, the database rows and those global values, so a test that changes the
// establishment or deletes a row affects each print that follows in it.
class PiecesB14B7 : public GettersFixture
{
protected:
    void SetUp() override
    {
        GettersFixture::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it must
        // be tested here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        loadFixtureFile(QStringLiteral(DOCUMENTS_FIXTURES "/pieces_b14_b7.sql"));
        LibelleEtabCourant = QStringLiteral("Lycee Ampere");
        // Two decimals, which is why the expected texts read 12.50 and 3.00.
        MasqueMontant = AmountMask::forDecimals(2);
        // The expected date in the B14 test is built with this same format; change both together.
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        // Emptied so that a recipient found after a print was set by that print.
        DestinataireCommandePublique.clear();
        pieces = std::make_unique<TdmPrintB14B7>(*dm);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        // The pieces were built on *dm, so they go before the base class takes down its side.
        pieces.reset();
        GettersFixture::TearDown();
    }

    // The report's printer writes a PDF file, without dialog.
    QString ToPdf(Report &report, const QString &name)
    {
        // Only prepares the report; the caller must still print. The output goes through the
        // report's own printer setup because the print methods under test start the printing
        // themselves, and a dialog would hold up an unattended run.
        report.printerSetup().outputFileName = dir.filePath(name);
        report.setPrintDialogShown(false);
        return dir.filePath(name);
    }

    // The file must be set before PrintPieceB14 runs, and the pages read after it. Give each print
    // its own name when a test needs to keep an earlier file.
    QStringList PrintB14(int docType, bool nomSaisie, const QString &name = QStringLiteral("b14.pdf"))
    {
        const QString file = ToPdf(*pieces->ppReportRecapEmplois, name);
        pieces->PrintPieceB14(0, docType, nomSaisie);
        return pdfPagesText(file);
    }

    // Same sequence as PrintB14, on the shared charges report; this piece has no nomSaisie choice.
    QStringList PrintB7(int docType, const QString &name = QStringLiteral("b7.pdf"))
    {
        const QString file = ToPdf(*pieces->ppReportChargesCommunes, name);
        pieces->PrintPieceB7(0, docType);
        return pdfPagesText(file);
    }

    std::unique_ptr<TdmPrintB14B7> pieces;
    QTemporaryDir dir;
};

TEST_F(PiecesB14B7, B14ShowsTheStaffOfTheWorkingEstablishmentAndItsHead)
{
    // The registry entry is tested before it is called, so an entry left unset compares as null
    // and fails the assertion instead of being invoked.
    ASSERT_EQ(BudgetDocumentsRegistry().ReportRecapEmplois ? &BudgetDocumentsRegistry().ReportRecapEmplois() : nullptr,
              pieces->ppReportRecapEmplois);
    // The notice shows while the piece goes to the printer.
    bool noticeShown = false;
    // The lambda writes to a local by reference and stays connected as long as the report lives,
    // so further prints of this report must happen while noticeShown is in scope, as the second
    // one below does.
    QObject::connect(pieces->ppReportRecapEmplois, &Report::afterPrint, [&] { noticeShown = frmPrint && frmPrint->isVisible(); });
    const QStringList pages = PrintB14(1, false);
    EXPECT_TRUE(noticeShown);
    // Once the print method has returned, the notice must be gone, not merely hidden.
    EXPECT_TRUE(frmPrint.isNull());
    ASSERT_EQ(pages.size(), 1);
    const QString page = squeezeSpaces(pages.first());
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (const QString &text : {QStringLiteral("Pièce B14"), QStringLiteral("Pour le C.A."), QStringLiteral("Page n° 1"),
                                QStringLiteral("Etat annexe récapitulatif des emplois (*)"),
                                QStringLiteral("Etablissement : 0000001B Lycee Ampere"),
                                QStringLiteral("Il convient de distinguer les emplois :"),
                                QStringLiteral("3° - à la charge du GRETA ventilés entre emplois gagés et personnels contractuels."),
                                QStringLiteral("6° - les autres personnels mis à la disposition de l'établissement."),
                                QStringLiteral("Nature des emplois"), QStringLiteral("Observations"),
                                QStringLiteral("(*) En application du 3° de l'article R 421.58 du code de l'éducation"),
                                QStringLiteral("A LYON, le ") + today, QStringLiteral("Le chef d'établissement,"),
                                QStringLiteral("M. Durand")})
        EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << pages.first().toStdString();
    // The second row has no observation, so its text ends with the number.
    EXPECT_TRUE(HasLine(pages.first(), QStringLiteral("Professeurs 12.50 Temps plein"))) << pages.first().toStdString();
    EXPECT_TRUE(HasLine(pages.first(), QStringLiteral("Agents de service 3.00")));
    // Agents would come before Professeurs in alphabetical order, so this fails if the rows are
    // sorted by their label.
    EXPECT_LT(page.indexOf(QStringLiteral("Professeurs")), page.indexOf(QStringLiteral("Agents de service")));
    // The print leaves its recipient line in the global value, which SetUp had emptied.
    EXPECT_EQ(DestinataireCommandePublique, QStringLiteral("Pour le C.A."));
    EXPECT_FALSE(pieces->tqSelectRecapEmplois->isOpen());

    // Another establishment next: its rows only, never the first one's.
    EtabCourant = kSupport;
    // The same pieces object prints again, so the rows must be selected anew for the current
    // establishment. The pages are joined so that the absence checks cover the whole document.
    const QString second = squeezeSpaces(PrintB14(1, false, QStringLiteral("b14-support.pdf")).join(u'\f'));
    EXPECT_TRUE(second.contains(QStringLiteral("Surveillants 4.25 Contrats aidés"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("Professeurs")));
    EXPECT_FALSE(second.contains(QStringLiteral("Agents de service")));
}

// Reads the whole table of the piece, then prints it again once the general row has been deleted
// from the database.
TEST_F(PiecesB14B7, B7ShowsEachChapterOnceThenTheGeneralRowAndTheClosingRow)
{
    ASSERT_EQ(BudgetDocumentsRegistry().ReportChargesCommunes ? &BudgetDocumentsRegistry().ReportChargesCommunes() : nullptr,
              pieces->ppReportChargesCommunes);
    const QStringList pages = PrintB7(2);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages.first();
    const QString page = squeezeSpaces(text);
    for (const QString &caption :
         {QStringLiteral("Pièce B7"), QStringLiteral("Pour les A.C."),
          QStringLiteral("Ventilation des charges communes dans le cadre d'un ensemble immobilier"),
          QStringLiteral("Prévue selon les termes de la convention en date du 01/09/2010"),
          QStringLiteral("Etablissement support"), QStringLiteral("Etablissements membres")})
        EXPECT_TRUE(page.contains(caption)) << caption.toStdString() << "\n" << text.toStdString();
    // Captions wrap in their cells: read them in the text's flow.
    const QString flow = squeezeSpaces(pdfFlowText(dir.filePath(QStringLiteral("b7.pdf"))).replace(u'\n', u' '));
    for (const QString &caption : {QStringLiteral("Participation de l'établissement support"),
                                   QStringLiteral("Total des participations des autres établissements"),
                                   QStringLiteral("Participation du quatrième établissement")})
        EXPECT_TRUE(flow.contains(caption)) << caption.toStdString() << "\n" << flow.toStdString();

    // Within a row the last three amounts add up to the third: for A1, 600 + 300 + 100 = 1 000.
    // TOTAL is the sum of the chapters, 2 000 + 1 000 = 3 000, and the closing G row repeats its
    // three participations, 900, 400 and 200, after the crossed-out cells.
    const QStringList rows{"A1 2 000.00 1 000.00 1 000.00 600.00 300.00 100.00",
                           "B2 1 000.00 500.00 500.00 300.00 100.00 100.00",
                           "TOTAL 3 000.00 1 500.00 1 500.00 900.00 400.00 200.00",
                           "G XXXXXXXXXXXX XXXXXXXXXXXX XXXXXXXXXXXX 900.00 400.00 200.00"};
    // Starting at -1 lets the first row stand anywhere, while a row that is not found also gives
    // -1 and so fails the strict comparison.
    qsizetype previous = -1;
    for (const QString &row : rows) {
        EXPECT_TRUE(HasLine(text, row)) << row.toStdString() << "\n" << text.toStdString();
        // Exactly one occurrence, so a chapter printed twice is caught even when its amounts are
        // right.
        EXPECT_EQ(page.count(row), 1) << row.toStdString();
        EXPECT_GT(page.indexOf(row), previous) << row.toStdString();
        previous = page.indexOf(row);
    }
    EXPECT_FALSE(pieces->tqChargesCommunes->isOpen());

    // Without a general row the closing row's participations are blank.
    admin(QStringLiteral("DELETE FROM charges_communes WHERE CHAPITRE_ID = 'G'"));
    const QString sansTotal = PrintB7(2, QStringLiteral("b7-sans-total.pdf")).first();
    EXPECT_TRUE(HasLine(sansTotal, QStringLiteral("G XXXXXXXXXXXX XXXXXXXXXXXX XXXXXXXXXXXX"))) << sansTotal.toStdString();
    // The search is case-sensitive, so captions such as "Total des participations" do not count as
    // a TOTAL row.
    EXPECT_FALSE(squeezeSpaces(sansTotal).contains(QStringLiteral("TOTAL ")));
}

// The document names and recipient lines the board batches and the staff list rely on.
TEST_F(PiecesB14B7, DocumentNamesAndRecipientsByDocType)
{
    // With nomSaisie set, the B14 name ignores docType while the recipient still follows it. Type
    // 3 differs between the pieces: B14 takes a name without suffix and the A.C. recipient, B7 is
    // treated like type 1 with the C.A. recipient.
    const struct { const char *piece; bool nomSaisie; int docType; const char *name, *destinataire; } cases[] = {
        {"B14", true, 1, "Recapitulatif des emplois", "Pour le C.A."},
        {"B14", true, 2, "Recapitulatif des emplois", "Pour les A.C."},
        {"B14", false, 0, "Piece B14-avant CA", "Avant le C.A."},
        {"B14", false, 1, "Piece B14-pour CA", "Pour le C.A."},
        {"B14", false, 2, "Piece B14-pour AC", "Pour les A.C."},
        {"B14", false, 3, "Piece B14", "Pour les A.C."},
        {"B7", false, 0, "Piece B7-avant CA", "Avant le C.A."},
        {"B7", false, 1, "Piece B7-pour CA", "Pour le C.A."},
        {"B7", false, 3, "Piece B7-pour CA", "Pour le C.A."},
        {"B7", false, 2, "Piece B7-pour AC", "Pour les A.C."},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A numbered file for each case, so the title and pages read back belong to the print just
        // made.
        const QString file = QStringLiteral("%1.pdf").arg(++n);
        const bool b14 = QLatin1String(c.piece) == QLatin1String("B14");
        const QStringList pages = b14 ? PrintB14(c.docType, c.nomSaisie, file) : PrintB7(c.docType, file);
        // The document name is read from the title stored in the PDF, the recipient from both the
        // global value and the printed page.
        EXPECT_EQ(pdfInfo(dir.filePath(file)).title, QString::fromLatin1(c.name)) << c.piece << " " << c.docType;
        EXPECT_EQ(DestinataireCommandePublique, QString::fromLatin1(c.destinataire)) << c.piece << " " << c.docType;
        // value(0) yields an empty text if there is no page, so the check fails without an
        // out-of-range access.
        EXPECT_TRUE(squeezeSpaces(pages.value(0)).contains(QString::fromLatin1(c.destinataire))) << c.piece << " " << c.docType;
    }
}

TEST_F(PiecesB14B7, AFailingPrintReachesTheCallerWithTheNoticeGone)
{
    // The subdirectory absent is never created, so the output file cannot be opened and the print
    // has to fail.
    const QString nowhere = dir.filePath(QStringLiteral("absent/piece.pdf"));
    // The casts give both pointers the common type Report *, which the braced list needs for its
    // element type to be deduced.
    for (Report *report : {static_cast<Report *>(pieces->ppReportRecapEmplois),
                           static_cast<Report *>(pieces->ppReportChargesCommunes)}) {
        report->printerSetup().outputFileName = nowhere;
        report->setPrintDialogShown(false);
    }
    EXPECT_THROW(pieces->PrintPieceB14(0, 1, false), VekError);
    EXPECT_TRUE(frmPrint.isNull());
    // The dataset must be closed on the failure path as well, not only after a successful print.
    EXPECT_FALSE(pieces->tqSelectRecapEmplois->isOpen());
    EXPECT_THROW(pieces->PrintPieceB7(0, 1), VekError);
    EXPECT_TRUE(frmPrint.isNull());
    EXPECT_FALSE(pieces->tqChargesCommunes->isOpen());

    // Through the main data module, as the batches and the staff list call them.
    EXPECT_THROW(dm->PrintPieceB14(0, 2, true), VekError);
    EXPECT_TRUE(frmPrint.isNull());
}
