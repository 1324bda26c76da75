/*
 * Draws the headers, caption cells and column rules that the budget layouts share. Fixed wording
 * is set while a layout is built, but identity, recipient and vote visibility are read through
 * lambdas when a band prints. Those lambdas refer to the caller's context, which must therefore
 * outlive the report. Both header functions return the height they use, so that a caller can place
 * its own cells below. Positions are in millimetres from the band's top left corner.
 */
#include "PieceDrawing.h"

#include <QStringList>

namespace PieceDrawing {

namespace {

// Blank parts are dropped before joining, so a missing one leaves no double space: "A", "" and " B
// " give "A B".
QString Joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(u' ');
}

// The piece's name and the recipient box, right-aligned at the top.
void AddPieceBoxes(ReportBand &band, const PiecesContext &context, const QString &pieceName, double width = kWidth)
{
    // Both boxes hang from the right edge: at the default width of 288 they start at 228. They end
    // at 15, clear of the page number at 17.
    band.text({width - 60, 0, 60, 7}, pieceName).bold().pointSize(11).alignCenter().framed();
    band.text({width - 60, 8, 60, 7}, [&context](const RowContext &) { return context.destinataire; })
        .bold().alignCenter().framed();
}

} // namespace

double AddHeaderBlock(ReportBand &band, const PiecesContext &context, const QString &pieceName, bool pageNumber,
                      double width)
{
    const PieceIdentity &id = context.identite;
    const auto line = [&band](double top, TextSource source) -> ReportText & {
        return band.text({1, top, 150, 4.5}, std::move(source));
    };
    band.frame({0, 0, 152, 30});
    line(0.5, [&id](const RowContext &) { return id.ministere; }).bold();
    line(5, [&id](const RowContext &) { return QStringLiteral("Académie : ") + id.academie; });
    line(9.5, [&id](const RowContext &) {
        return QStringLiteral("Collectivité de rattachement : ") + Joined({id.collectiviteCode, id.collectiviteLibelle});
    });
    line(14.5, [&id](const RowContext &) {
        return QStringLiteral("Etablissement : ") + Joined({id.etablissement, id.libelle});
    }).bold();
    line(19.5, [&id](const RowContext &) { return id.adresse; });
    line(24.5, [&id](const RowContext &) {
        // Without a telephone, its label and the hyphen before it are both empty and Joined drops
        // them: "A B" instead of "A B - Tél. : C".
        const QString telephone = id.telephone.trimmed().isEmpty() ? QString() : QStringLiteral("Tél. : ") + id.telephone;
        return Joined({id.codePostal, id.ville, telephone.isEmpty() ? QString() : QStringLiteral("-"), telephone});
    });

    band.text({156, 3, 66, 8}, [&id](const RowContext &) {
        return QStringLiteral("Budget de l'exercice ") + QString::number(id.exercice);
    }).bold().pointSize(12).alignCenter();
    AddPieceBoxes(band, context, pieceName, width);
    if (pageNumber)
        band.pageNumber({width - 60, 17, 60, 6}).alignRight();
    // The frame's 30 plus a gap of 1. It is fixed, because the lines stand at set positions even
    // when their text is empty.
    return 31;
}

double AddShortHeader(ReportBand &band, const PiecesContext &context, const QString &pieceName,
                      const QStringList &titles)
{
    double top = 0;
    for (const QString &title : titles) {
        // A top of 0 marks the first title, which gets the larger type.
        band.text({64, top, kWidth - 128, 7}, title).bold().pointSize(top == 0 ? 12 : 10).alignCenter();
        top += 7;
    }
    const PieceIdentity &id = context.identite;
    band.text({0, 0, 62, 5}, [&id](const RowContext &) {
        return QStringLiteral("Etablissement : ") + id.etablissement.trimmed();
    }).bold();
    band.text({0, 5, 62, 9}, [&id](const RowContext &) { return id.libelle.trimmed(); }).wordWrap();
    band.text({0, 14.5, 62, 5}, [&id](const RowContext &) {
        return QStringLiteral("Exercice ") + QString::number(id.exercice);
    }).bold();
    AddPieceBoxes(band, context, pieceName);
    // The left column ends at 19.5 whatever the number of titles, hence the floor of 20. Four
    // titles reach 28 and give 29.
    return std::max(top, 20.0) + 1;
}

ReportText &AddCaption(ReportBand &band, const QRectF &box, const QString &text)
{
    return band.text(box, text).wordWrap().alignCenter().pointSize(7).framed(0.6);
}

// Keeps 1 free on both sides so that figures do not touch the rules: a column from 116 to 159
// gives a box at 117, 41 wide.
QRectF AmountBox(double left, double right, double top, double height)
{
    return {left + 1, top, right - left - 2, height};
}

// Only reads the flag; the function of the same name with three arguments is the one that applies
// the voting rules.
RowPredicate VotesVisibles(const PiecesContext &context)
{
    return [&context](const RowContext &) { return context.votesVisibles; };
}

void AddColumnRules(ReportBand &band, std::initializer_list<double> positions)
{
    for (double x : positions)
        band.vrule(x);
}

} // namespace PieceDrawing
