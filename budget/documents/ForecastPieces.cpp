// B1.2 to B1.5: the forecasts by chapter of the first section and the
// second section's transfer lines and totals, for expenses and receipts.
// Every computed value comes from the B1 functions; the section figures are
// the context's, read once for the print.
#include "PieceDrawing.h"
#include "PieceLayouts.h"
#include "ReportSection.h"

using namespace PieceDrawing;

namespace {

// Columns: code, label, N-1, proposals, voted, the control authorities' frame.
constexpr double kCode = 0, kLabel = 14, kRappel = 116, kPropose = 159, kVote = 202, kCadre = 245;
// BuildPageHeader lets the caption cells fill the band down to this height, so changing it
// stretches or shrinks them.
constexpr double kHeaderHeight = 41;
constexpr double kLine = 6;

// A value of one column: 0 the running year (N-1), 1 the year in preparation.
using ColumnValue = std::function<std::optional<Montant>(const RowContext &, int column)>;

// Takes a plain literal so that a caller can choose between two column names with a conditional
// expression.
Montant Amount(const RowContext &row, const char *field)
{
    return row.amount(QString::fromLatin1(field));
}

// A line of captioned figures: N-1, proposals and, under the voted-credits
// rule, the proposals again in the voted column.
void AddFigureLine(ReportBand &band, double top, const QString &caption, const ColumnValue &value,
                   const PiecesContext &context, const RowPredicate &shown = {}, bool bold = false)
{
    // The long captions of the second section need the code's column too.
    if (!caption.isEmpty())
        band.text({kCode + 1, top, kRappel - kCode - 2, kLine}, caption).bold(bold).visibleWhen(shown);
    // The cell's source holds copies of value and column, because it is evaluated at printing,
    // long after this function's parameters are gone.
    const auto amount = [&](double left, double right, int column, RowPredicate rule) {
        band.amount(AmountBox(left, right, top, kLine), [value, column](const RowContext &row) { return value(row, column); })
            .bold(bold)
            .visibleWhen(std::move(rule));
    };
    // The voted cell below calls the line's rule itself, so an empty rule is replaced here by one
    // that accepts any row.
    const RowPredicate always = shown ? shown : [](const RowContext &) { return true; };
    amount(kRappel, kPropose, 0, always);
    amount(kPropose, kVote, 1, always);
    // Column 1 again: the voted figure is the proposal, not a value of its own. The line's own
    // rule still applies, so a hidden S.A.C.D. line stays hidden here even when votes are visible.
    // The context is held by reference and must outlive the printing.
    amount(kVote, kCadre, 1, [always, &context](const RowContext &row) { return context.votesVisibles && always(row); });
}

// A caption without amounts. It spans the code and label columns and stops short of the N-1
// column, like the captions of AddFigureLine.
void AddHeading(ReportBand &band, double top, const QString &caption, const RowPredicate &shown = {})
{
    band.text({kCode + 1, top, kRappel - kCode - 2, kLine}, caption).bold().italic().visibleWhen(shown);
}

// The code's column is ruled on the chapter lines only: the captions of the
// total lines run across it.
void AddRules(ReportBand &band, bool codeColumn = false)
{
    // kWidth closes the table on the right. The control authorities' column gets its rules here
    // but no figure from these layouts.
    AddColumnRules(band, {kCode, kRappel, kPropose, kVote, kCadre, kWidth});
    if (codeColumn)
        band.vrule(kLabel);
}

// The two flags of the piece only choose wording here, and they are read while the layout is
// built. BuildFirstSection and BuildSecondSection receive the same recettes flag, so captions and
// calculations stay in step.
void BuildPageHeader(ReportBand &header, const PiecesContext &context, const ForecastPiece &piece)
{
    const double top = AddShortHeader(header, context, piece.nom,
                                      {piece.recettes ? QStringLiteral("Prévisions budgétaires - Recettes")
                                                      : QStringLiteral("Prévisions budgétaires - Dépenses"),
                                       piece.capital ? QStringLiteral("Deuxième section - Opérations en capital")
                                                     : QStringLiteral("Première section - Fonctionnement")});
    // What the short header leaves free. Its two titles end at 14, under its floor of 20, so it
    // returns 21 and the captions get 41 - 21 = 20: 6 for the chapter caption and 14 for the Code
    // and Intitulé cells beneath it.
    const double height = kHeaderHeight - top;
    AddCaption(header, {kCode, top, kRappel, 6}, QStringLiteral("Chapitres budgétaires"));
    AddCaption(header, {kCode, top + 6, kLabel, height - 6}, QStringLiteral("Code"));
    AddCaption(header, {kLabel, top + 6, kRappel - kLabel, height - 6}, QStringLiteral("Intitulé"));
    AddCaption(header, {kRappel, top, kPropose - kRappel, height},
               piece.recettes ? QStringLiteral("Rappel des recettes admises au budget initial de l'année N-1")
                              : QStringLiteral("Rappel des crédits ouverts au budget initial de l'année N-1"));
    AddCaption(header, {kPropose, top, kVote - kPropose, height}, QStringLiteral("Propositions du chef d'établissement"));
    AddCaption(header, {kVote, top, kCadre - kVote, height},
               piece.recettes ? QStringLiteral("Recettes votées par le Conseil d'Administration")
                              : QStringLiteral("Crédits votés par le Conseil d'Administration"));
    AddCaption(header, {kCadre, top, kWidth - kCadre, height}, QStringLiteral("Cadre réservé aux Autorités de Contrôle"));
}

// Reads the flag when a row prints, through a reference to the context, so the flag may still be
// set after the layout is built.
RowPredicate SacdShown(const PiecesContext &context)
{
    return [&context](const RowContext &) { return context.lignesSacd; };
}

// "Total Service A Comptabilité Distincte" of a section, from CUMULS.
ColumnValue SacdSection(const PiecesContext &context, bool premiere)
{
    // The row is ignored: these are stored totals, the same wherever the line prints. With
    // premiere set, column 0 gives sec1Cours and column 1 gives sec1Prepa.
    return [&context, premiere](const RowContext &, int column) {
        const CumulsSacd &c = context.cumuls;
        return std::optional<Montant>(premiere ? (column == 0 ? c.sec1Cours : c.sec1Prepa)
                                               : (column == 0 ? c.sec2Cours : c.sec2Prepa));
    };
}

// Prints one line a chapter, a total at the end of each service group, then the section's totals
// in the summary band. The chapter amounts come from the rows, while the excess or deficit comes
// from the context.
void BuildFirstSection(ReportSection &piece, const PiecesContext &context, bool recettes)
{
    ReportGroup &service = piece.group(QStringLiteral("ACODESERVICE"));
    ReportBand &line = piece.detail(kRow);
    line.field({kCode + 1, 0, kLabel - kCode - 2, kRow}, QStringLiteral("ACHAP"));
    line.field({kLabel + 1, 0, kRappel - kLabel - 2, kRow}, QStringLiteral("ALIB")).wordWrap();
    // The numbering runs against the order of the columns: MONTANT2 is N-1 and MONTANT1 the
    // proposals. The line pieces number theirs the other way round.
    line.amount(AmountBox(kRappel, kPropose, 0), QStringLiteral("MONTANT2"));
    line.amount(AmountBox(kPropose, kVote, 0), QStringLiteral("MONTANT1"));
    line.amount(AmountBox(kVote, kCadre, 0), QStringLiteral("MONTANT1")).visibleWhen(VotesVisibles(context));
    AddRules(line, true);

    // Index 0 is N-1 and index 1 the proposals, matching the column argument of ColumnValue.
    // Swapping the two would exchange the printed columns without any compile error.
    const std::array<ReportSum *, 2> groupSums{&piece.sum(QStringLiteral("MONTANT2")).resetAtGroup(service),
                                               &piece.sum(QStringLiteral("MONTANT1")).resetAtGroup(service)};
    ReportBand &footer = service.footer(kLine + 1);
    footer.hline(0, 0, kWidth);
    // The caption follows the group's service.
    AddFigureLine(footer, 0.5, QString(), [groupSums](const RowContext &, int column) {
        // Read when the footer prints, so it gives what the group has added up by then. Reading it
        // while the layout is built would freeze it before a single row had been counted.
        return std::optional<Montant>(groupSums[column]->value());
    }, context, {}, true);
    // Takes the place of the caption that the empty string above suppressed, in the same box. It
    // has to be a function because the wording depends on the row: exactly G gives the general
    // service, and any other code the special services.
    footer.text({kCode + 1, 0.5, kRappel - kCode - 2, kLine}, [](const RowContext &row) {
        return row.text(QStringLiteral("ACODESERVICE")) == u"G" ? QStringLiteral("Total Service Général")
                                                                 : QStringLiteral("Total Services Spéciaux");
    }).bold();
    AddRules(footer);

    // A second pair over the same fields, without a reset, so it runs across the services. With
    // 100 for service G and 40 for another, the footers show 100 and 40 and the summary starts
    // from 140.
    const std::array<ReportSum *, 2> sums{&piece.sum(QStringLiteral("MONTANT2")), &piece.sum(QStringLiteral("MONTANT1"))};
    // Room for the three captions below and the S.A.C.D. line: tops at 0.5, 6.5, 12.5 and 18.5,
    // the last line ending at 24.5 of 25.
    ReportBand &summary = piece.summary(4 * kLine + 1);
    summary.hline(0, 0, kWidth).width(0.4);
    // Works out the three figures of one column from the finished sums. It runs again for each
    // cell, which keeps the cells independent of the order they print in.
    const auto figures = [&context, sums, recettes](int column) {
        const Montant chapitres = sums[column]->value();
        const SectionFigures &f = context.figures[column];
        if (recettes) {
            // The array follows the order of the captions below: budget, transfer, total. The
            // middle value may be empty, and its cell is then blank.
            const RecettesPremiereSection s = CalculeRecettesPremiereSection(chapitres, f);
            return std::array<std::optional<Montant>, 3>{s.totalBudget, s.deficit, s.total};
        }
        const DepensesPremiereSection s = CalculeDepensesPremiereSection(chapitres, f);
        return std::array<std::optional<Montant>, 3>{s.totalBudget, s.excedent, s.total};
    };
    // The length of this list drives the loop, while the figures come from an array of three
    // indexed without a check. A caption added here needs a value added in both arrays above.
    const QStringList captions{
        QStringLiteral("Total Budget principal (1) (Première section)"),
        recettes ? QStringLiteral("Déficit de l'exercice (Virement à la deuxième section)")
                 : QStringLiteral("Excédent de l'exercice (Virement à la deuxième section)"),
        QStringLiteral("Total"),
    };
    // The totals at 0 and 2 are bold, the transfer line at 1 is not. The index is captured by
    // value because the cell is evaluated after the loop has ended.
    for (int i = 0; i < captions.size(); ++i)
        AddFigureLine(summary, 0.5 + i * kLine, captions.at(i),
                      [figures, i](const RowContext &, int column) { return figures(column)[i]; }, context, {}, i != 1);
    AddFigureLine(summary, 0.5 + 3 * kLine, QStringLiteral("Total Service A Comptabilité Distincte"),
                  SacdSection(context, true), context, SacdShown(context));
    AddRules(summary);
}

// The whole table is one detail band, so it relies on the procedure returning a single row: a
// second row would repeat the table, and without a row no line of it prints.
void BuildSecondSection(ReportSection &piece, const PiecesContext &context, bool recettes)
{
    // Pairs the row's amount with the context's figures of the same year: column 0 takes MONTANT2
    // and figures[0], column 1 takes MONTANT1 and figures[1]. Mixing the two would add amounts of
    // different years.
    const auto section = [&context, recettes](const RowContext &row, int column) {
        const Montant capital = Amount(row, column == 0 ? "MONTANT2" : "MONTANT1");
        return recettes ? CalculeRecettesDeuxiemeSection(capital, context.figures[column])
                        : CalculeDepensesDeuxiemeSection(capital, context.figures[column]);
    };
    // Builds a column source from a pointer to a member. The optional is always filled, so a zero
    // counts as a value here, whereas the transfer and working capital lines below may be empty.
    const auto value = [section](auto member) -> ColumnValue {
        return [section, member](const RowContext &row, int column) {
            return std::optional<Montant>(section(row, column).*member);
        };
    };
    // Adds the S.A.C.D. totals to the establishment's own. If sec1Cours is 30, sec2Cours 20 and
    // the section's gross 100, the gross becomes 150; with excCours 5 and an own deduction of 10,
    // 15 is deducted and the net is 135.
    const auto total = [&context, section](auto member) -> ColumnValue {
        return [&context, section, member](const RowContext &row, int column) {
            const CumulsSacd &c = context.cumuls;
            const Montant brut = column == 0 ? c.sec1Cours + c.sec2Cours : c.sec1Prepa + c.sec2Prepa;
            const Montant virements = column == 0 ? c.excCours : c.excPrepa;
            return std::optional<Montant>(TotalGeneralAvecSacd(section(row, column), brut, virements).*member);
        };
    };
    const QString cote = recettes ? QStringLiteral("recettes") : QStringLiteral("dépenses");

    // Fourteen lines, one for each call of next() below. Adding or removing a line means changing
    // this number too.
    ReportBand &band = piece.detail(14 * kLine + 1);
    double top = 0.5;
    // Returns the current top, then moves down one line. Call it once in a statement: the order in
    // which arguments are evaluated is not fixed, so two calls in one could swap lines.
    const auto next = [&top] { const double at = top; top += kLine; return at; };
    AddFigureLine(band, next(), QStringLiteral("Budget principal (2) - Deuxième section"), value(&DeuxiemeSection::budget),
                  context, {}, true);
    AddHeading(band, next(), QStringLiteral("Mode de réalisation de l'exercice"));
    // Receipts fill this line from a positive excedent, expenses from a negative one with its sign
    // turned. For one year, at most one of the two pages therefore shows a transfer.
    AddFigureLine(band, next(),
                  recettes ? QStringLiteral("Excédent de l'exercice (Virement à la première section)")
                           : QStringLiteral("Déficit de l'exercice (Virement à la première section)"),
                  [section](const RowContext &row, int column) { return section(row, column).virement; }, context);
    // The same split on deltaFR: an increase of 20 prints 20 on the expenses page and leaves the
    // receipts cell blank; a decrease of 20 does the reverse.
    AddFigureLine(band, next(),
                  recettes ? QStringLiteral("Diminution du fonds de roulement (Service général et Services spéciaux)")
                           : QStringLiteral("Augmentation du fonds de roulement (Service général et Services spéciaux)"),
                  [section](const RowContext &row, int column) { return section(row, column).fondsRoulement; }, context);
    AddFigureLine(band, next(), QStringLiteral("Total"), value(&DeuxiemeSection::total), context, {}, true);
    // Kept in a variable because the heading and its side note share one line; a second next()
    // would push the note down.
    const double horsSacd = next();
    AddHeading(band, horsSacd, QStringLiteral("Total général (1+2)"));
    // The note sets this total apart from the one further down that includes the S.A.C.D., so it
    // shows under the same rule as that block.
    band.text({kCode + 40, horsSacd, 38, kLine}, QStringLiteral("(hors S.A.C.D.)")).italic().visibleWhen(SacdShown(context));
    AddFigureLine(band, next(), QStringLiteral("Total brut des ") + cote, value(&DeuxiemeSection::brut), context);
    AddFigureLine(band, next(), QStringLiteral("A déduire (virement entre sections)"), value(&DeuxiemeSection::aDeduire),
                  context);
    AddFigureLine(band, next(), QStringLiteral("Total net des ") + cote, value(&DeuxiemeSection::net), context, {}, true);

    const RowPredicate sacd = SacdShown(context);
    AddFigureLine(band, next(), QStringLiteral("Total Service A Comptabilité Distincte"), SacdSection(context, false),
                  context, sacd);
    const double avecSacd = next();
    AddHeading(band, avecSacd, QStringLiteral("Total général (1+2)"), sacd);
    band.text({kCode + 40, avecSacd, 38, kLine}, QStringLiteral("(y compris S.A.C.D.)")).italic().visibleWhen(sacd);
    AddFigureLine(band, next(), QStringLiteral("Total brut des ") + cote, total(&TotalGeneral::brut), context, sacd);
    AddFigureLine(band, next(), QStringLiteral("A déduire (virement entre sections)"), total(&TotalGeneral::aDeduire),
                  context, sacd);
    AddFigureLine(band, next(), QStringLiteral("Total net des ") + cote, total(&TotalGeneral::net), context, sacd, true);
    AddRules(band);
}

} // namespace

// Builds the layout only; the figures are read while printing. The context is captured by
// reference throughout, so it must stay alive, at the same address, until the report has printed.
ReportSection &AddForecastPiece(ReportSection &parent, ReportPipeline &rows, const PiecesContext &context,
                                const ForecastPiece &piece)
{
    ReportSection &section = parent.subReport(&rows);
    // Keeps the piece in the printed set when its procedure returns nothing, unlike the line
    // pieces, which then vanish.
    section.printWhenEmpty();
    BuildPageHeader(section.pageHeader(kHeaderHeight), context, piece);
    if (piece.capital)
        BuildSecondSection(section, context, piece.recettes);
    else
        BuildFirstSection(section, context, piece.recettes);
    return section;
}
