// B2 to B9, the budget lines by chapter and account, and the ventilations of
// the pseudo-accounts by management code.
#include "PieceDrawing.h"
#include "PieceLayouts.h"
#include "ReportSection.h"

using namespace PieceDrawing;

namespace {

// Line pieces: account, label, N-1, proposals, voted.
constexpr double kCompte = 0, kLibelle = 20, kRappel = 120, kPropose = 176, kVote = 232;
// Height of the chapter header; its caption cells start at 52 and take the remaining 16.
constexpr double kLineHeader = 68;
// Ventilations: code, label, amount.
constexpr double kGestion = 0, kGestLib = 30, kMontant = 200, kMontantEnd = 250;

// Handed to the bands as a function, so it is evaluated for the row at hand and follows the
// chapter. Both parts are trimmed, since the columns may carry padding: "A1 " and " Achats" give
// "Chapitre : A1 Achats".
QString ChapterText(const RowContext &row)
{
    return QStringLiteral("Chapitre : ") + row.text(QStringLiteral("ACHAP")).trimmed() + u' '
        + row.text(QStringLiteral("ACHAPLIB")).trimmed();
}

// Holds the full identity block as well as the captions, because it serves as the page's header
// although it belongs to the chapter group.
void BuildChapterHeader(ReportBand &header, const PiecesContext &context, const LinePiece &piece)
{
    // The block takes 31, so the fixed positions that follow start at 32. If the block grows, they
    // have to move with it, as its returned height is not used here.
    AddHeaderBlock(header, context, piece.nom, true);
    header.text({0, 32, kWidth, 6}, QStringLiteral("Prévisions budgétaires")).bold().pointSize(11).alignCenter();
    header.text({0, 38, kWidth, 6}, piece.titre).bold().pointSize(10).alignCenter();
    header.text({1, 45, kWidth - 2, 6}, ChapterText).bold();
    const double top = 52, height = kLineHeader - top;
    AddCaption(header, {kCompte, top, kLibelle - kCompte, height}, QStringLiteral("Compte"));
    AddCaption(header, {kLibelle, top, kRappel - kLibelle, height}, QStringLiteral("Intitulé des lignes budgétaires"));
    AddCaption(header, {kRappel, top, kPropose - kRappel, height}, piece.rappel);
    AddCaption(header, {kPropose, top, kVote - kPropose, height},
               QStringLiteral("Propositions du chef d'établissement soumises au vote du C.A."));
    AddCaption(header, {kVote, top, kWidth - kVote, height}, QStringLiteral("Crédits votés par le C.A."));
}

// The voted column has no constant for its end: it runs to the page's right edge.
void AddLineRules(ReportBand &band)
{
    AddColumnRules(band, {kCompte, kLibelle, kRappel, kPropose, kVote, kWidth});
}

// Carries no column captions. Those sit in the chapter header, since several chapters can share a
// page.
void BuildVentilationHeader(ReportBand &header, const PiecesContext &context, const VentilationPiece &piece)
{
    AddHeaderBlock(header, context, QStringLiteral("Ventilation"), true);
    header.text({0, 32, kWidth, 7}, piece.titre).bold().pointSize(11).alignCenter();
    header.text({0, 39, kWidth, 6}, piece.compte).bold().alignCenter();
}

} // namespace

// The chapter group governs the paging, and the section itself has no page header. The account
// lines feed two sums that restart with each chapter and are printed in its footer.
ReportSection &AddLinePiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                            const LinePiece &piece)
{
    ReportSection &section = parent.subReport(&rows);
    // Makes whatever follows in the parent start on a fresh page.
    section.pageBreakAfter();
    // Without the reprint, a chapter running onto a second page would lose its identity block,
    // titles and captions there, as no other band prints them.
    ReportGroup &chapitre = section.group(QStringLiteral("ACHAP")).newPage().reprintHeaderOnNewPage();
    BuildChapterHeader(chapitre.header(kLineHeader), context, piece);

    ReportBand &line = section.detail(kRow);
    line.field({kCompte + 1, 0, kLibelle - kCompte - 2, kRow}, QStringLiteral("ACOMPTE"));
    line.field({kLibelle + 1, 0, kRappel - kLibelle - 2, kRow}, QStringLiteral("ACOMPTELIB")).wordWrap();
    // AMONTANT1 is N-1 here and AMONTANT2 the proposals, the reverse of the forecasts' MONTANT1
    // and MONTANT2. Copying a line from one layout to the other would swap the years.
    line.amount(AmountBox(kRappel, kPropose, 0), QStringLiteral("AMONTANT1"));
    line.amount(AmountBox(kPropose, kVote, 0), QStringLiteral("AMONTANT2"));
    AddLineRules(line);

    // Restarted at each chapter, so a footer shows its own chapter: 100 and then 40 print as 100
    // and 40, not as 100 and 140.
    ReportSum &rappel = section.sum(QStringLiteral("AMONTANT1")).resetAtGroup(chapitre);
    ReportSum &propose = section.sum(QStringLiteral("AMONTANT2")).resetAtGroup(chapitre);
    // The text occupies 0.5 to 6 of this 6.5 band, and the closing rule falls on its lower edge.
    ReportBand &footer = chapitre.footer(kRow + 1);
    footer.hline(0, 0, kWidth);
    footer.text({kLibelle + 1, 0.5, kRappel - kLibelle - 2, kRow}, QStringLiteral("Total du chapitre")).bold();
    footer.amount(AmountBox(kRappel, kPropose, 0.5), rappel).bold();
    footer.amount(AmountBox(kPropose, kVote, 0.5), propose).bold();
    // The voted total is the proposals' sum again, shown under the context's rule. The account
    // lines carry no voted amount, so this footer is where the column is filled.
    footer.amount(AmountBox(kVote, kWidth, 0.5), propose).bold().visibleWhen(VotesVisibles(context));
    footer.hline(0, kRow + 1, kWidth);
    AddLineRules(footer);
    return section;
}

// Unlike the line pieces, the identity block is a true page header and the chapters follow one
// another beneath it.
ReportSection &AddVentilationPiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                                   const VentilationPiece &piece)
{
    ReportSection &section = parent.subReport(&rows);
    // The block takes 31, then the title runs from 32 to 39 and the account from 39 to 45.
    BuildVentilationHeader(section.pageHeader(46), context, piece);
    // Asks for a chapter to be kept in one piece, so that its captions and total stay with its
    // lines.
    ReportGroup &chapitre = section.group(QStringLiteral("ACHAP")).keepTogether();

    // The chapter's name takes 1 to 7 and the captions 8 to 14, leaving 1 before the first line.
    ReportBand &header = chapitre.header(15);
    header.text({1, 1, kWidth - 2, 6}, ChapterText).bold();
    AddCaption(header, {kGestion, 8, kGestLib - kGestion, 6}, QStringLiteral("Code de gestion"));
    AddCaption(header, {kGestLib, 8, kMontant - kGestLib, 6}, QStringLiteral("Libellé"));
    AddCaption(header, {kMontant, 8, kMontantEnd - kMontant, 6}, QStringLiteral("Montant"));

    ReportBand &line = section.detail(kRow);
    line.field({kGestion + 1, 0, kGestLib - kGestion - 2, kRow}, QStringLiteral("AGESTION"));
    line.field({kGestLib + 1, 0, kMontant - kGestLib - 2, kRow}, QStringLiteral("AGESTLIB")).wordWrap();
    line.amount(AmountBox(kMontant, kMontantEnd, 0), QStringLiteral("AMONTANT"));
    AddColumnRules(line, {kGestion, kGestLib, kMontant, kMontantEnd});

    ReportSum &total = section.sum(QStringLiteral("AMONTANT")).resetAtGroup(chapitre);
    // Taller than its text by 3, which sets the chapters apart; the column rules run down through
    // that space.
    ReportBand &footer = chapitre.footer(kRow + 3);
    // Stops at the end of the amount column, at 250, since this table is narrower than the page.
    footer.hline(0, 0, kMontantEnd);
    footer.text({kGestLib + 1, 0.5, kMontant - kGestLib - 2, kRow}, QStringLiteral("Total du chapitre")).bold();
    footer.amount(AmountBox(kMontant, kMontantEnd, 0.5), total).bold();
    AddColumnRules(footer, {kGestion, kGestLib, kMontant, kMontantEnd});
    return section;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The two reminder texts must be declared before the list that copies them. A caller that
// matches pieces with rows by position depends on this order.
const QList<LinePiece> &LinePieces()
{
    static const QString credits = QStringLiteral("Rappel des crédits ouverts au budget initial de l'exercice précédent");
    static const QString recettes = QStringLiteral("Rappel des recettes admises au budget initial de l'exercice précédent");
    static const QList<LinePiece> pieces{
        {QStringLiteral("Pièce B2"), QStringLiteral("Dépenses de fonctionnement"), credits},
        {QStringLiteral("Pièce B3"), QStringLiteral("Recettes de fonctionnement"), recettes},
        {QStringLiteral("Pièce B5"), QStringLiteral("Dépenses"), credits},
        {QStringLiteral("Pièce B6"), QStringLiteral("Recettes"), recettes},
        {QStringLiteral("Pièce B8"), QStringLiteral("Dépenses d'investissement"), credits},
        // B9 keeps the expenses' wording of the reminder.
        {QStringLiteral("Pièce B9"), QStringLiteral("Recettes d'investissement"), credits},
    };
    return pieces;
}

// Expenses come before receipts, for operations and then for investment. The account text brings
// its own leading colon, as the header prints it unchanged on a line of its own.
const QList<VentilationPiece> &VentilationPieces()
{
    static const QList<VentilationPiece> pieces{
        {QStringLiteral("Ventilation des diverses dépenses de fonctionnement"), QStringLiteral(": Compte 6.")},
        {QStringLiteral("Ventilation des diverses recettes de fonctionnement"), QStringLiteral(": Compte 7.")},
        {QStringLiteral("Ventilation des diverses dépenses d'investissement"), QStringLiteral(": Compte D.")},
        {QStringLiteral("Ventilation des diverses recettes d'investissement"), QStringLiteral(": Compte R.")},
    };
    return pieces;
}
