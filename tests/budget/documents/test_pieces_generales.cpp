// The general budget pieces of a small supporting establishment
// (fixtures/pieces_generales.sql, its figures computed by hand at its top),
// printed from the database to PDF and read back: the pieces in their order,
// every figure of the forecasts, the reserves and working capital, the lines
// and ventilations; the rules that show B1.6 and the attached establishments'
// totals; the flag and the printer setup of a board batch; failures.
#include "PiecesGeneralesFixture.h"

#include "DocumentServices.h"
#include "ReportPipeline.h"
#include "SqlDataSet.h"
#include "VekError.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTimer>

using namespace PieceReadBack;

namespace {

// Answers the next modal dialog once the event loop shows it.
void WhenDialogShows(std::function<void(QDialog *)> handle)
{
    // Polls rather than waits, because the call that opens the dialog blocks in its own event
    // loop, and only a timer fired from inside that loop can reach the dialog. So this must be
    // called before the print or preview it is to answer.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // Stopped before the handler runs, so that a handler which itself spins the event loop
            // is not entered a second time for the same dialog. The deletion is deferred because
            // this code is running inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            handle(dialog);
        }
    });
    timer->start(20);
}

// A report of another module, as a board batch prints after the general pieces.
class OtherPiece : public Report
{
public:
    // A single record with the single column LIB, so the piece fits on one page, which the batch
    // test counts.
    OtherPiece() : rows({"LIB"}, {{QStringLiteral("Agents")}})
    {
        // The batch test expects this name both as the title of the PDF and as the name of its
        // file.
        setDocumentName(QStringLiteral("Piece B14-pour AC"));
        setPipeline(&rows);
        body().detail(8).field({0, 0, 100, 8}, QStringLiteral("LIB"));
    }
    // A member and not a local of the constructor, because the report is given its address and
    // reads it later, when it prints.
    MemoryPipeline rows;
};

} // namespace

TEST_F(PiecesGenerales, EveryPieceInItsOrderForTheAuthorities)
{
    // Document type 2 addresses the pieces to the authorities: it sets both the "-pour AC" ending
    // of the document name and the "Pour les A.C." mention looked for on each page below.
    const QStringList pages = PrintPages(2);
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("pieces.pdf"))).title, QStringLiteral("Pieces generales-pour AC"));
    EXPECT_EQ(print->ppReportAutonome->documentName(), QStringLiteral("Pieces generales-pour AC"));
    // B1.1 to B1.6, the lines of two, two, one, one, one and one chapters, four ventilations.
    ASSERT_EQ(pages.size(), 18);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(squeezeSpaces(pages[i]).contains(QStringLiteral("Pour les A.C."))) << "page " << i + 1;

    // The count above is 6 pages for B1.1 to B1.6, 2+2+1+1+1+1 = 8 for the chapters and 4 for the
    // ventilations, 18 in all. The last four entries keep the colon before the account so that
    // they match the heading of a ventilation.
    const QStringList order{"Pièce B1.1", "Pièce B1.2", "Pièce B1.3", "Pièce B1.4", "Pièce B1.5", "Pièce B1.6",
                            "Pièce B2", "Pièce B3", "Pièce B5", "Pièce B6", "Pièce B8", "Pièce B9",
                            ": Compte 6.", ": Compte 7.", ": Compte D.", ": Compte R."};
    // Starts below the first page index, so a piece on page 0 passes while one that is not found,
    // which gives a negative index, fails. The comparison is strict: two pieces sharing a page
    // fail as well.
    int previous = -1;
    for (const QString &piece : order) {
        const int page = PageOf(pages, piece);
        EXPECT_GT(page, previous) << piece.toStdString();
        previous = page;
    }
    EXPECT_FALSE(AnyDataSetOpen());
    EXPECT_TRUE(IsPiecesImprimees);
}

TEST_F(PiecesGenerales, ForecastFiguresAreTheHandComputedOnes)
{
    const QStringList pages = PrintPages(2);
    // Cells are placed by the columns of a line whose three cells are filled.
    const QString first = QStringLiteral("Total Budget principal (1) (Première section)");
    const QString second = QStringLiteral("Budget principal (2) - Deuxième section");
    // Blank cells leave no text in the PDF, so a row such as "", "800.00", "800.00" can only be
    // told from a two-column one by comparing positions with a full line. That line must be on the
    // same page: B1.3 and B1.5 hold the second section, B1.2 and B1.4 the first.
    const auto cells = [&](const char *piece, const char *caption) {
        const QString name = QString::fromUtf8(piece);
        const int page = PageOf(pages, name);
        EXPECT_GE(page, 0) << piece;
        const bool capital = name.endsWith(u'3') || name.endsWith(u'5');
        // A missing page gives an empty list, which then fails the comparison under its caption
        // instead of indexing out of range. A fatal assertion cannot be used here, since the
        // lambda returns a value.
        return page < 0 ? QList<QStringList>() : Cells(pages[page], QString::fromUtf8(caption), capital ? second : first);
    };
    // A caption may stand twice on a page, hence a list of rows: the gross, deducted and net
    // totals come first without the attached establishments, then with them.
    struct Line { const char *piece, *caption; QList<QStringList> rows; };
    // The figures hang together, so changing one fixture amount moves several rows. In the last
    // column the surplus is 1 950 - 1 150 = 800 and working capital rises by 300 + 800 - 800 =
    // 300. Gross expenses are 1 950 + 1 100 = 3 050, less the 800 transferred, 2 250 net. With the
    // attached establishments they are 3 050 + 1 550 + 400 = 5 000, less 880, 4 120 net.
    const Line lines[] = {
        {"Pièce B1.2", "A1 Enseignement", {{"500.00", "600.00", "600.00"}}},
        {"Pièce B1.2", "60 Achats", {{"0.00", "150.00", "150.00"}}},
        {"Pièce B1.2", "Total Service Général", {{"500.00", "750.00", "750.00"}}},
        {"Pièce B1.2", "R1 Restauration", {{"300.00", "400.00", "400.00"}}},
        {"Pièce B1.2", "Total Services Spéciaux", {{"300.00", "400.00", "400.00"}}},
        {"Pièce B1.2", "Total Budget principal (1) (Première section)", {{"800.00", "1 150.00", "1 150.00"}}},
        {"Pièce B1.2", "Excédent de l'exercice (Virement à la deuxième section)", {{"", "800.00", "800.00"}}},
        {"Pièce B1.2", "Total", {{"800.00", "1 950.00", "1 950.00"}}},
        {"Pièce B1.2", "Total Service A Comptabilité Distincte", {{"1 500.00", "1 550.00", "1 550.00"}}},
        {"Pièce B1.3", "Budget principal (2) - Deuxième section", {{"700.00", "800.00", "800.00"}}},
        {"Pièce B1.3", "Déficit de l'exercice (Virement à la première section)", {{"200.00", "", ""}}},
        {"Pièce B1.3", "Augmentation du fonds de roulement (Service général et Services spéciaux)", {{"", "300.00", "300.00"}}},
        {"Pièce B1.3", "Total", {{"900.00", "1 100.00", "1 100.00"}}},
        {"Pièce B1.3", "Total brut des dépenses", {{"1 700.00", "3 050.00", "3 050.00"}, {"3 500.00", "5 000.00", "5 000.00"}}},
        {"Pièce B1.3", "A déduire (virement entre sections)", {{"200.00", "800.00", "800.00"}, {"260.00", "880.00", "880.00"}}},
        {"Pièce B1.3", "Total net des dépenses", {{"1 500.00", "2 250.00", "2 250.00"}, {"3 240.00", "4 120.00", "4 120.00"}}},
        {"Pièce B1.3", "Total Service A Comptabilité Distincte", {{"300.00", "400.00", "400.00"}}},
        {"Pièce B1.4", "AR Recettes generales", {{"500.00", "1 500.00", "1 500.00"}}},
        {"Pièce B1.4", "70 Ventes", {{"0.00", "250.00", "250.00"}}},
        {"Pièce B1.4", "Total Service Général", {{"500.00", "1 750.00", "1 750.00"}}},
        {"Pièce B1.4", "Total Services Spéciaux", {{"100.00", "200.00", "200.00"}}},
        {"Pièce B1.4", "Total Budget principal (1) (Première section)", {{"600.00", "1 950.00", "1 950.00"}}},
        {"Pièce B1.4", "Déficit de l'exercice (Virement à la deuxième section)", {{"200.00", "", ""}}},
        {"Pièce B1.4", "Total", {{"800.00", "1 950.00", "1 950.00"}}},
        {"Pièce B1.4", "Total Service A Comptabilité Distincte", {{"1 500.00", "1 550.00", "1 550.00"}}},
        {"Pièce B1.5", "Budget principal (2) - Deuxième section", {{"600.00", "300.00", "300.00"}}},
        {"Pièce B1.5", "Excédent de l'exercice (Virement à la première section)", {{"", "800.00", "800.00"}}},
        {"Pièce B1.5", "Diminution du fonds de roulement (Service général et Services spéciaux)", {{"300.00", "", ""}}},
        {"Pièce B1.5", "Total", {{"900.00", "1 100.00", "1 100.00"}}},
        {"Pièce B1.5", "Total brut des recettes", {{"1 700.00", "3 050.00", "3 050.00"}, {"3 500.00", "5 000.00", "5 000.00"}}},
        {"Pièce B1.5", "A déduire (virement entre sections)", {{"200.00", "800.00", "800.00"}, {"260.00", "880.00", "880.00"}}},
        {"Pièce B1.5", "Total net des recettes", {{"1 500.00", "2 250.00", "2 250.00"}, {"3 240.00", "4 120.00", "4 120.00"}}},
        {"Pièce B1.5", "Total Service A Comptabilité Distincte", {{"300.00", "400.00", "400.00"}}},
    };
    for (const Line &line : lines)
        EXPECT_EQ(cells(line.piece, line.caption), line.rows) << line.piece << " : " << line.caption;
    EXPECT_TRUE(squeezeSpaces(PageText(pages, QStringLiteral("Pièce B1.3"))).contains(QStringLiteral("(hors S.A.C.D.)")));

    // Whatever the table says, the sides balance: B1.2's total is B1.4's,
    // B1.3's is B1.5's, and net expenses are net receipts.
    EXPECT_EQ(cells("Pièce B1.2", "Total"), cells("Pièce B1.4", "Total"));
    EXPECT_EQ(cells("Pièce B1.3", "Total"), cells("Pièce B1.5", "Total"));
    EXPECT_EQ(cells("Pièce B1.3", "Total net des dépenses"), cells("Pièce B1.5", "Total net des recettes"));
}

TEST_F(PiecesGenerales, ReservesAndWorkingCapital)
{
    const QStringList pages = PrintPages(2);
    const QString page = PageText(pages, QStringLiteral("Pièce B1.1"));
    const QString text = squeezeSpaces(page);
    EXPECT_TRUE(text.contains(QStringLiteral("Situation estimée des réserves")));
    EXPECT_TRUE(text.contains(QStringLiteral("Budget de l'exercice 2011")));
    // Net available, after the authorised and after the proposed withdrawals.
    EXPECT_TRUE(HasLine(page, QStringLiteral("Reserves du service general 1 000.00 -200.00 50.00 100.00 150.00 500.00 "
                                             "300.00 200.00 100.00 100.00")))
        << page.toStdString();
    // For the general reserve, 1 000 - 200 - 50 - 100 - 150 leaves 500 available, then 500 - 300 =
    // 200 and 200 - 100 = 100. The special one has nothing to subtract before its proposed
    // withdrawal: 2 000 - 500 = 1 500.
    EXPECT_TRUE(HasLine(page, QStringLiteral("Reserves du service special 2 000.00 0.00 0.00 0.00 0.00 2 000.00 0.00 "
                                             "2 000.00 500.00 1 500.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("9 999.00")));   // the row without PRINT
    // indexOf gives -1 for absent text. A missing second or third name therefore breaks one of the
    // comparisons, and the first name is already proved present by its full line above.
    const qsizetype general = text.indexOf(QStringLiteral("Reserves du service general"));
    const qsizetype special = text.indexOf(QStringLiteral("Reserves du service special"));
    const qsizetype attached = text.indexOf(QStringLiteral("Agence SACD"));
    EXPECT_LT(general, special);
    EXPECT_LT(special, attached);

    EXPECT_TRUE(text.contains(QStringLiteral("Montant du fonds de roulement au 31/12/2009")));
    // The page has four attached columns, so the code after the fourth, 0000015S, must not appear
    // and no amount may follow 5 000.00. The first amount, 650.00, is the establishment's own.
    EXPECT_EQ(text.count(QStringLiteral("SACD: ")), 4);
    for (const char *code : {"0000011M", "0000012N", "0000013P", "0000014R"})
        EXPECT_TRUE(text.contains(QStringLiteral("SACD: ") + QString::fromLatin1(code))) << code;
    EXPECT_FALSE(text.contains(QStringLiteral("0000015S")));
    EXPECT_TRUE(text.contains(QStringLiteral("Montant du fonds de roulement 650.00 1 500.00 2 100.00 3 900.00 5 000.00")))
        << page.toStdString();

    // Without reserves and without a row of its own: B1.1 still prints, the
    // establishment's column blank and the first received row in the first
    // attached column.
    admin(QStringLiteral("DELETE FROM RESERVES"));
    admin(QStringLiteral("DELETE FROM ROULEMENTS WHERE ETABLISSEMENT = ''"));
    const QString bare = PageText(PrintPages(2), QStringLiteral("Pièce B1.1"));
    EXPECT_TRUE(squeezeSpaces(bare).contains(QStringLiteral("Situation estimée des réserves")));
    // The 650.00 is gone and the four attached amounts keep their order. The blank column leaves
    // no trace in the extracted line, which is why it simply starts at 1 500.00.
    EXPECT_TRUE(HasLine(bare, QStringLiteral("Montant du fonds de roulement 1 500.00 2 100.00 3 900.00 5 000.00")))
        << bare.toStdString();
    EXPECT_TRUE(squeezeSpaces(bare).contains(QStringLiteral("SACD: 0000014R")));
}

TEST_F(PiecesGenerales, LinesByChapterEachOnItsPageAndTheDeliberationOnOne)
{
    const QStringList pages = PrintPages(2);
    // Each total is the sum of its lines: for A1, 500 + 0 + 0 = 500 and 100 + 200 + 300 = 600; for
    // K2, 200 + 100 = 300. Chapter 60 has one line only, the ventilated one, and its total repeats
    // it.
    const struct { const char *chapter; QStringList lines; } chapters[] = {
        {"Chapitre : A1 Enseignement",
         {"6061 Fournitures non stockables 500.00 100.00", "6062 Fournitures stockables 0.00 200.00",
          "6063 Petit equipement 0.00 300.00", "Total du chapitre 500.00 600.00 600.00"}},
        {"Chapitre : 60 Achats", {"6. Ventilation des achats 0.00 150.00", "Total du chapitre 0.00 150.00 150.00"}},
        {"Chapitre : AR Recettes generales", {"7061 Prestations 500.00 1 500.00"}},
        {"Chapitre : R1 Restauration", {"6011 Denrees 300.00 400.00"}},
        {"Chapitre : K2 Ressources en capital",
         {"1311 Subventions Etat 600.00 200.00", "R. Ventilation des ressources 0.00 100.00",
          "Total du chapitre 600.00 300.00 300.00"}},
    };
    for (const auto &chapter : chapters) {
        const int page = PageOf(pages, QString::fromUtf8(chapter.chapter));
        ASSERT_GE(page, 0) << chapter.chapter;
        // The printed number runs through the whole document and starts at 1, whereas page indexes
        // start at 0.
        EXPECT_TRUE(squeezeSpaces(pages[page]).contains(QStringLiteral("Page n° %1").arg(page + 1))) << chapter.chapter;
        EXPECT_EQ(squeezeSpaces(pages[page]).count(QStringLiteral("Chapitre : ")), 1) << chapter.chapter;
        for (const QString &line : chapter.lines)
            EXPECT_TRUE(HasLine(pages[page], line)) << chapter.chapter << " : " << line.toStdString() << "\n"
                                                    << pages[page].toStdString();
    }
    // R1 holds expenses and receipts: once in B5, once in B6.
    const int b5 = PageOf(pages, QStringLiteral("Chapitre : R1 Restauration"));
    // Searching from the page after the first R1 heading finds the second one, the receipts.
    // Without that start the expenses page would be found again.
    EXPECT_TRUE(HasLine(PageText(pages, QStringLiteral("Chapitre : R1 Restauration"), b5 + 1),
                        QStringLiteral("7067 Pensions 100.00 200.00")));

    // The ventilations detail the chapter lines above: 100 + 50 = 150 is the amount of line "6."
    // in chapter 60, and the 100.00 of "R." is that of its line in K2.
    const struct { const char *account; QStringList lines; } ventilations[] = {
        {": Compte 6.", {"AT1 Atelier un 100.00", "AT2 Atelier deux 50.00", "Total du chapitre 150.00"}},
        {": Compte 7.", {"AT1 Atelier un 250.00"}},
        {": Compte D.", {"AT1 Atelier un 100.00"}},
        {": Compte R.", {"AT2 Atelier deux 100.00"}},
    };
    for (const auto &ventilation : ventilations) {
        const int page = PageOf(pages, QString::fromUtf8(ventilation.account));
        ASSERT_GE(page, 0) << ventilation.account;
        for (const QString &line : ventilation.lines)
            EXPECT_TRUE(HasLine(pages[page], line)) << ventilation.account << " : " << line.toStdString();
    }

    const int b16 = PageOf(pages, QStringLiteral("Pièce B1.6"));
    ASSERT_GE(b16, 0);
    const QString deliberation = squeezeSpaces(pages[b16]);
    // The votes cast are the sum of those for and against, 12 + 4 = 16, not the 30 members of the
    // board.
    for (const char *text : {"Extrait de la délibération du Conseil d'Administration", "Délibération du : 20/11/2010",
                             "Nombre de membres du Conseil : 30", "Suffrages exprimés : 16", "Pour : 12", "Contre : 4",
                             "Le chef d'établissement, Mme Carnot", "Cadres réservés aux Autorités de Contrôle",
                             "Réglé conjointement",
                             "(*) Un exemplaire du budget est adressé par l'établissement à chaque autorité de contrôle."})
        EXPECT_TRUE(deliberation.contains(QString::fromUtf8(text))) << text << "\n" << pages[b16].toStdString();
    // The next index exists because B2 follows B1.6 in the fixed order of the pieces.
    EXPECT_FALSE(squeezeSpaces(pages[b16 + 1]).contains(QStringLiteral("Pièce B1.6")));
}

// B1.6 shows once the board has a result, never for an attached establishment;
// the attached establishments' totals only for a supporting establishment.
TEST_F(PiecesGenerales, DeliberationAndAttachedTotalsByEstablishment)
{
    // Status 2 is the supporting establishment and 3 the attached one; with status 1 the
    // deliberation prints but no attached totals. A result made of a space counts as no result.
    // The 3 with "A" row shows that the status wins over the result.
    const struct { const char *statut, *resultat; bool deliberation, sacd; } cases[] = {
        {"2", "A", true, true}, {"2", "", false, true}, {"2", " ", false, true},
        {"3", "A", false, false}, {"1", "M", true, false},
    };
    for (const auto &c : cases) {
        adminBound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = ?, RESULT_CA = ? WHERE ETABLISSEMENT_ID = ?"),
                   {QString::fromLatin1(c.statut), QString::fromLatin1(c.resultat), kLycee});
        // The pages are joined so that one search covers the whole document: an absent text must
        // be absent from all its pages.
        const QString text = squeezeSpaces(PrintPages(2).join(u'\f'));
        EXPECT_EQ(text.contains(QStringLiteral("Pièce B1.6")), c.deliberation) << c.statut << " '" << c.resultat << "'";
        EXPECT_EQ(text.contains(QStringLiteral("Total Service A Comptabilité Distincte")), c.sacd) << c.statut;
        EXPECT_EQ(text.contains(QStringLiteral("(y compris S.A.C.D.)")), c.sacd) << c.statut;
        EXPECT_EQ(text.contains(QStringLiteral("(hors S.A.C.D.)")), c.sacd) << c.statut;
    }
}

TEST_F(PiecesGenerales, APreviewDoesNotCountForALaterCancelledPrint)
{
    WhenDialogShows([](QDialog *dialog) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog *>(dialog), nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Aperçu de la pièce B1"));
        dialog->reject();
    });
    // The first argument is the destination, 1 for the preview and 0 for the printer; the last is
    // the document type, here 0, which sets the recipient checked below. The call returns only
    // once the handler has closed the preview.
    print->PrintPiecesGenerales(1, nullptr, 0);
    EXPECT_TRUE(IsPiecesImprimees);   // a preview starts the report too
    EXPECT_EQ(DestinatairePieces, QStringLiteral("Avant le C.A."));

    // The board's batch: the dialog of the general pieces, cancelled.
    print->ppReportAutonome->setPrintDialogShown(true);
    // Stays false if no dialog comes up, so a print that skips the dialog fails the test.
    // Capturing it by reference works because the print call blocks while the handler runs.
    bool dialogShown = false;
    WhenDialogShows([&](QDialog *dialog) {
        dialogShown = qobject_cast<QPrintDialog *>(dialog) != nullptr;
        dialog->reject();
    });
    print->PrintPiecesGenerales(0, nullptr, 1);
    EXPECT_TRUE(dialogShown);
    // The preview left this flag true, so the print has to clear it before asking; a cancelled
    // dialog must not leave the earlier answer standing.
    EXPECT_FALSE(IsPiecesImprimees);
    EXPECT_FALSE(AnyDataSetOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PiecesGenerales, DocTypeThreeKeepsNameAndRecipientAndOtherDestinationsPrintNothing)
{
    EXPECT_EQ(print->ppReportAutonome->documentName(), QStringLiteral("Pièces générales"));
    // Gives any unwanted output a known file, whose absence is checked after the loop. The dialog
    // is turned off because no handler is waiting to close one.
    print->ppReportAutonome->printerSetup().outputFileName = dir.filePath(QStringLiteral("rien.pdf"));
    print->ppReportAutonome->setPrintDialogShown(false);
    for (int destination : {2, 3}) {
        print->PrintPiecesGenerales(destination, nullptr, 1);
        EXPECT_FALSE(IsPiecesImprimees) << destination;
        EXPECT_FALSE(AnyDataSetOpen()) << destination;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("rien.pdf"))));
    // Type 1 sets the recipient even though nothing was printed. The print of type 3 below relies
    // on this: it takes over the name and the recipient left by these calls.
    EXPECT_EQ(DestinatairePieces, QStringLiteral("Pour le C.A."));

    const QStringList pages = PrintPages(3);
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("pieces.pdf"))).title, QStringLiteral("Pieces generales-pour CA"));
    EXPECT_TRUE(squeezeSpaces(pages.first()).contains(QStringLiteral("Pour le C.A.")));
    EXPECT_EQ(DestinatairePieces, QStringLiteral("Pour le C.A."));
}

TEST_F(PiecesGenerales, ABatchPrintedToPdfGivesEachPieceItsFile)
{
    // The accessor is tested before it is called, so an unregistered one shows up as a null
    // pointer in the comparison.
    EXPECT_EQ(BudgetDocumentsRegistry().ReportAutonome ? &BudgetDocumentsRegistry().ReportAutonome() : nullptr,
              print->ppReportAutonome);
    PrintPages(2, QStringLiteral("Pieces generales-pour AC.pdf"));
    OtherPiece b14;
    // The first call lends the general report's printer setup to the piece, and the last one,
    // without a master, closes the sharing. In between the piece prints with no dialog handler
    // armed.
    TdmPrintB1::SharePrinterSetup(b14, print->ppReportAutonome, false);
    ASSERT_TRUE(b14.print(Report::Printer));
    TdmPrintB1::SharePrinterSetup(b14, nullptr, true);

    // Still 18 pages after B14 was printed, so the second piece did not overwrite the first file,
    // although the test gave it no file name of its own.
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("Pieces generales-pour AC.pdf"))).pages, 18);
    const PdfInfo piece = pdfInfo(dir.filePath(QStringLiteral("Piece B14-pour AC.pdf")));
    EXPECT_EQ(piece.title, QStringLiteral("Piece B14-pour AC"));
    EXPECT_EQ(piece.pages, 1);
    EXPECT_GT(piece.pageSizePt.width(), piece.pageSizePt.height());   // the master's landscape
    EXPECT_TRUE(b14.printDialogShown());
}

TEST_F(PiecesGenerales, AFailingProcedureReachesTheCallerAndTheNextPrintReadsAfresh)
{
    print->ppReportAutonome->printerSetup().outputFileName = dir.filePath(QStringLiteral("echec.pdf"));
    print->ppReportAutonome->setPrintDialogShown(false);
    EtabCourant = QStringLiteral("0000010LX");   // refused by the procedures
    try {
        // The error must pass through the print call, which still has to restore the cursor, close
        // its data sets and leave no file and no printed flag behind, as checked after the catch.
        print->PrintPiecesGenerales(0, nullptr, 2);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Numéro d'établissement incorrect."))) << e.message().toStdString();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(AnyDataSetOpen());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("echec.pdf"))));
    EXPECT_FALSE(IsPiecesImprimees);

    // The next print reads the rows again, as they are now.
    EtabCourant = kLycee;
    adminBound(QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = 350 WHERE ETABLISSEMENT_ID = ? AND ANNEE = 2011 "
                              "AND COMPTE_ID = '6063'"),
               {kLycee});
    const QStringList pages = PrintPages(2);
    EXPECT_TRUE(HasLine(PageText(pages, QStringLiteral("Chapitre : A1 Enseignement")),
                        QStringLiteral("Total du chapitre 500.00 650.00 650.00")));
}

// The read procedures hold their own rules whatever the session: even
// without strict mode, a value that does not fit is refused with its
// sentence, never cut or rounded into another establishment, year or kind.
TEST_F(PiecesGenerales, ProceduresRefuseWhatDoesNotFitWhateverTheSqlMode)
{
    // Without strict mode MySQL would adapt these values silently: '0000010LX' cut to eight
    // characters is the valid 0000010L, 2011.5 rounds to 2012 and 0.5 to 1. Letter case counts
    // too, so 'd', 'g' and 'a' are refused.
    const QSqlDatabase lenient = ExpectRefusedWithoutStrictMode({
        {"CALL spprintB1('0000010LX', 2011, 'D', 0)", "Numéro d'établissement incorrect."},
        {"CALL spprintB1('', 2011, 'D', 0)", "Numéro d'établissement incorrect."},
        {"CALL spprintB1(NULL, 2011, 'D', 0)", "Numéro d'établissement incorrect."},
        {"CALL spprintB1('0000010L', 2011.5, 'D', 0)", "Exercice incorrect."},
        {"CALL spprintB1('0000010L', NULL, 'D', 0)", "Exercice incorrect."},
        {"CALL spprintB1('0000010L', 2011, 'd', 0)", "Type de chapitre incorrect."},
        {"CALL spprintB1('0000010L', 2011, 'DR', 0)", "Type de chapitre incorrect."},
        {"CALL spprintB1('0000010L', 2011, 'D', 2)", "Section incorrecte."},
        {"CALL spprintB1('0000010L', 2011, 'D', 0.5)", "Section incorrecte."},
        {"CALL spPrintBX('0000010L', 2011, 'g', 'D', 'A')", "Service incorrect."},
        {"CALL spPrintBX('0000010L', 2011, 'GZ', 'D', 'A')", "Service incorrect."},
        {"CALL spPrintBX('0000010L', 2011, 'G', 'X', 'A')", "Type de chapitre incorrect."},
        {"CALL spPrintBX('0000010L', 2011, 'G', 'D', 'a')", "Type de plan comptable incorrect."},
        {"CALL spPrintBV('0000010L', 2011, '6')", "Compte de ventilation incorrect."},
        {"CALL spPrintBV('0000010L', 2011, '6.x')", "Compte de ventilation incorrect."},
    });
    // A correct call on the same connection shows that the refusals come from the values and not
    // from the session. It returns the two workshops of account "6.", AT1 and AT2.
    QSqlQuery valid(lenient);
    ASSERT_TRUE(valid.exec(QStringLiteral("CALL spPrintBV('0000010L', 2011, '6.')"))) << valid.lastError().text().toStdString();
    int rows = 0;
    while (valid.next())
        ++rows;
    EXPECT_EQ(rows, 2);
}
