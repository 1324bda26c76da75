#pragma once
// Drawing helpers shared by the layouts of the budget pieces: the page's
// width, the header block of the full pieces, framed caption cells and the
// rule that hides the voted values.

#include "PiecesContext.h"
#include "ReportBand.h"

#include <QRectF>
#include <QString>

namespace PieceDrawing {

// The printable width of A4 landscape with the pieces' margins, in mm.
inline constexpr double kWidth = 288.0;
inline constexpr double kRow = 5.5;

// The full header (ministry, academy, local authority, the establishment and
// its address, "Budget de l'exercice", the piece's name, the recipient box
// and, when asked, "Page n°"), the boxes on the right ending at `width`.
// Returns its height.
double AddHeaderBlock(ReportBand &band, const PiecesContext &context, const QString &pieceName, bool pageNumber,
                      double width = kWidth);

// The short header of the forecast pieces and the deliberation: the piece's
// name and recipient box on the right, "Etablissement :" and "Exercice"
// below the titles on the left. Returns its height.
double AddShortHeader(ReportBand &band, const PiecesContext &context, const QString &pieceName,
                      const QStringList &titles);

// A framed caption cell, its text wrapped and centred.
ReportText &AddCaption(ReportBand &band, const QRectF &box, const QString &text);

// An amount inside a column [left, right).
QRectF AmountBox(double left, double right, double top, double height = kRow);

// The rule of the voted cells: shown while the context says so.
RowPredicate VotesVisibles(const PiecesContext &context);

// Vertical rules down the whole band at these positions.
void AddColumnRules(ReportBand &band, std::initializer_list<double> positions);

} // namespace PieceDrawing
