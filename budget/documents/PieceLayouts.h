#pragma once
// The layouts of the official budget pieces, each added as a sub-report of a
// parent section over the rows it is given: any report pipeline with the
// columns of the pieces' procedures. They read their context when they print,
// so that one layout serves the establishment's pieces and the annexes of its
// attached establishments. All fit A4 landscape; amounts print with the
// report's amount mask, a value that does not apply as a blank cell.
//
// Rows read:
//   reserves     PRINT, MONTANT_BILAN, MONTANT_NA, MONTANT_DEPOT, MONTANT_STOCK,
//                MONTANT_RESERVE, MONTANT_AUTORISE, MONTANT_PROPOSE
//   forecasts    ACHAP, ALIB, ACODESERVICE, MONTANT2 (N-1), MONTANT1 (proposals)
//   deliberation DATE_CA, MEMBRES, PRESENTS, ABSTENTIONS, BLANCS, NULS, POUR, CONTRE, NOM_CHEF_ETAB
//   lines        ACHAP, ACHAPLIB, ACOMPTE, ACOMPTELIB, AMONTANT1 (N-1), AMONTANT2 (proposals)
//   ventilations ACHAP, ACHAPLIB, AGESTION, AGESTLIB, AMONTANT

#include "PiecesContext.h"

#include <QString>

class ReportPipeline;
class ReportSection;

// B1.1: the reserves, one line a row whose PRINT is set, with the working
// capital in the page footer; a section with its own pages, printed even
// without a row.
ReportSection &AddReservesPiece(ReportSection &parent, ReportPipeline &reserves, const PiecesContext &context,
                                const QString &pieceName);

// B1.2 to B1.5: the forecasts of one kind and section, each on pages of its own.
struct ForecastPiece
{
    QString nom;              // "Pièce B1.2"
    bool recettes = false;    // receipts, else expenses
    bool capital = false;     // the second section (one row), else the first (one row a chapter)
};
ReportSection &AddForecastPiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                                const ForecastPiece &piece);

// B1.6: the board's deliberation, one page a row.
ReportSection &AddDeliberationPiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                                    const QString &pieceName);

// B2 to B9: the budget lines of one service and kind, every chapter on a new
// page whose header is printed again when the chapter runs on; a piece
// without a row prints nothing.
struct LinePiece
{
    QString nom;              // "Pièce B2"
    QString titre;            // "Dépenses de fonctionnement"
    QString rappel;           // caption of the N-1 column
};
ReportSection &AddLinePiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                            const LinePiece &piece);

// The ventilations of a pseudo-account by management code, on pages of their
// own; a ventilation without a row prints nothing.
struct VentilationPiece
{
    QString titre;            // "Ventilation des diverses dépenses de fonctionnement"
    QString compte;           // ": Compte 6."
};
ReportSection &AddVentilationPiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                                   const VentilationPiece &piece);

// The six line pieces and the four ventilations of the general pieces, in their order.
const QList<LinePiece> &LinePieces();
const QList<VentilationPiece> &VentilationPieces();
