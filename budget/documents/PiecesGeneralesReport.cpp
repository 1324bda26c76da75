/*
 * Assembles the general pieces under a single body, in the order of the constructor's calls. Each
 * piece is handed its own rows and the one shared Context, so a value changed there concerns them
 * all.
 */
#include "PiecesGeneralesReport.h"

#include "ReportSection.h"

PiecesGeneralesReport::PiecesGeneralesReport(const PiecesGeneralesRows &rows, QObject *owner) : Report(owner)
{
    setOrientation(QPageLayout::Landscape);
    setMargins(6.35, 6.35, 6.35, 2.54);
    setFont(QFont(QStringLiteral("Arial"), 8));
    setDocumentName(QStringLiteral("Pièces générales"));
    setPreviewCaption(QStringLiteral("Aperçu de la pièce B1"));
    setPreviewZoom(0.97);

    ReportSection &pieces = body();
    FSectionSACD = &pieces.subReport();
    FSectionSACD->setVisible(false);
    FPieceB1_1 = &AddReservesPiece(pieces, rows.reserves, Context, QStringLiteral("Pièce B1.1"));
    // Entry i goes with rows.previsions[i]; reordering one array without the other would print
    // rows under another piece's name.
    const ForecastPiece previsions[] = {
        {QStringLiteral("Pièce B1.2"), false, false},
        {QStringLiteral("Pièce B1.3"), false, true},
        {QStringLiteral("Pièce B1.4"), true, false},
        {QStringLiteral("Pièce B1.5"), true, true},
    };
    for (std::size_t i = 0; i < rows.previsions.size(); ++i)
        AddForecastPiece(pieces, *rows.previsions[i], Context, previsions[i]);
    FPieceB1_6 = &AddDeliberationPiece(pieces, rows.deliberation, Context, QStringLiteral("Pièce B1.6"));
    // The rows and LinePieces() are matched by position too, as are the ventilations below.
    for (std::size_t i = 0; i < rows.lignes.size(); ++i)
        AddLinePiece(pieces, *rows.lignes[i], Context, LinePieces().at(int(i)));
    for (std::size_t i = 0; i < rows.ventilations.size(); ++i)
        AddVentilationPiece(pieces, *rows.ventilations[i], Context, VentilationPieces().at(int(i)));
}
