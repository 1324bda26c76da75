// The budget documents as the shell calls them: the printer setup shared
// through a board batch, and the registry of the reports to come.
#include "DocumentServices.h"
#include "Report.h"
#include "ServiceUnavailable.h"
#include "UdmPrintB1.h"

#include <gtest/gtest.h>

TEST(DocumentServices, BatchBorrowsTheMastersPrinterSetup)
{
    Report master, piece;
    master.printerSetup().printerName = QStringLiteral("Imprimante du secrétariat");
    master.printerSetup().copies = 3;
    master.setDocumentName(QStringLiteral("Pieces generales-pour CA"));
    piece.setDocumentName(QStringLiteral("Piece B14-pour CA"));

    TdmPrintB1::SharePrinterSetup(piece, &master, false);
    EXPECT_FALSE(piece.printDialogShown());
    EXPECT_EQ(piece.printerSetup().printerName, QStringLiteral("Imprimante du secrétariat"));
    EXPECT_EQ(piece.printerSetup().copies, 3);
    EXPECT_EQ(piece.documentName(), QStringLiteral("Piece B14-pour CA"));

    // Restoring needs no master and changes nothing but the dialog.
    TdmPrintB1::SharePrinterSetup(piece, nullptr, true);
    EXPECT_TRUE(piece.printDialogShown());
    EXPECT_EQ(piece.printerSetup().printerName, QStringLiteral("Imprimante du secrétariat"));
    EXPECT_EQ(piece.documentName(), QStringLiteral("Piece B14-pour CA"));
    EXPECT_TRUE(master.printDialogShown());
}

TEST(DocumentServices, GeneralPiecesThroughTheRegistry)
{
    BudgetDocumentsRegistry() = {};
    EXPECT_THROW(PrintPiecesGenerales(1, nullptr, 0), ServiceUnavailable);
    QList<int> args;
    BudgetDocumentsRegistry().PrintPiecesGenerales = [&](int destination, QWidget *notice, int docType) {
        args = {destination, notice == nullptr, docType};
    };
    PrintPiecesGenerales(0, nullptr, 2);
    EXPECT_EQ(args, (QList<int>{0, 1, 2}));
    BudgetDocumentsRegistry() = {};
}
