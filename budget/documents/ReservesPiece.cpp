// B1.1: the estimated reserves, one line a reserve row, and the working
// capital of the establishment and of up to four attached establishments in
// the page footer.
#include "PieceDrawing.h"
#include "PieceLayouts.h"
#include "ReportSection.h"

#include "FormatSettings.h"

#include <QDate>

using namespace PieceDrawing;

namespace {

// The ten columns end at 48 + 10 × 24 = 288, which is also the right edge of the working-capital
// table in the footer.
constexpr double kLabelRight = 48;
constexpr double kColumn = 24;   // ten amount columns from kLabelRight
constexpr double kHeaderTop = 46;
constexpr double kCaptionHeight = 24;
// The footer's last row starts at 40 and ends at 48, so 50 leaves 2 mm under the table.
constexpr double kFooterHeight = 50;

// Index 10 is valid and gives the right edge of the last column, 288.
double ColumnLeft(int index) { return kLabelRight + index * kColumn; }

// The values are matched to ReserveAmounts by position: balance, unallocated result, deposits,
// stocks, fixed reserves, authorised, proposed. All are of the same type, so two swapped lines
// would compile and give wrong nets.
ReserveAmounts ReserveOf(const RowContext &row)
{
    return {row.amount(QStringLiteral("MONTANT_BILAN")),   row.amount(QStringLiteral("MONTANT_NA")),
            row.amount(QStringLiteral("MONTANT_DEPOT")),   row.amount(QStringLiteral("MONTANT_STOCK")),
            row.amount(QStringLiteral("MONTANT_RESERVE")), row.amount(QStringLiteral("MONTANT_AUTORISE")),
            row.amount(QStringLiteral("MONTANT_PROPOSE"))};
}

void BuildPageHeader(ReportBand &header, const PiecesContext &context, const QString &pieceName)
{
    AddHeaderBlock(header, context, pieceName, false);
    // The condition is tested at print time, so the same layout serves the establishment's own
    // piece and an annex, depending on whether ligneSacd is filled.
    header.text({156, 13, 66, 10}, QStringLiteral("Annexe au budget de l'établissement support"))
        .italic().wordWrap().alignCenter()
        .visibleWhen([&context](const RowContext &) { return !context.identite.ligneSacd.isEmpty(); });
    header.text({0, 32, kWidth, 7}, QStringLiteral("Situation estimée des réserves")).bold().pointSize(12).alignCenter();
    header.text({0, 39, kWidth, 5}, QStringLiteral("(à remplir obligatoirement en cas de proposition de prélèvement)"))
        .italic().alignCenter();
    AddCaption(header, {0, kHeaderTop, kLabelRight, kCaptionHeight}, QStringLiteral("Libellé"));
    const QStringList captions{
        QStringLiteral("Montant figurant au bilan (C/1068)"),
        QStringLiteral("Résultat non affecté C/11 et C/12 (+ ou -)"),
        QStringLiteral("Dépôts et cautionnements"),
        QStringLiteral("Valeur des stocks"),
        QStringLiteral("Réserves immobilisées"),
        QStringLiteral("Net disponible (dernier exercice arrêté)"),
        QStringLiteral("Prélèvements déjà autorisés (à compter du dernier exercice arrêté)"),
        QStringLiteral("Net disponible après prélèvements autorisés"),
        QStringLiteral("Montant du prélèvement proposé"),
        QStringLiteral("Net disponible après prélèvement proposé"),
    };
    for (int i = 0; i < captions.size(); ++i) {
        // The three deductions share the caption "A déduire" above them.
        const bool deduction = i >= 2 && i <= 4;
        // A deduction's caption starts at 52 and is 18 high, the others start at 46 and are 24
        // high; all of them end at 70, the height of the page header.
        const double top = deduction ? kHeaderTop + 6 : kHeaderTop;
        AddCaption(header, {ColumnLeft(i), top, kColumn, kCaptionHeight - (top - kHeaderTop)}, captions.at(i));
    }
    // Fills the 6 mm left free above columns 2 to 4, from x = 96 to x = 168.
    AddCaption(header, {ColumnLeft(2), kHeaderTop, 3 * kColumn, 6}, QStringLiteral("A déduire"));
}

void BuildLine(ReportBand &line)
{
    // A row whose PRINT is null has no label and gives no line.
    line.visibleWhen([](const RowContext &row) { return !row.isNull(QStringLiteral("PRINT")); });
    line.field({1, 0.5, kLabelRight - 2, kRow}, QStringLiteral("PRINT")).wordWrap();
    // The first five columns come straight from the row. The last five alternate computed nets (5,
    // 7, 9) with the amounts taken off between them (6, 8).
    const QStringList fields{"MONTANT_BILAN", "MONTANT_NA", "MONTANT_DEPOT", "MONTANT_STOCK", "MONTANT_RESERVE"};
    for (int i = 0; i < fields.size(); ++i)
        line.amount(AmountBox(ColumnLeft(i), ColumnLeft(i + 1), 0.5), fields.at(i));
    using Net = Montant ReserveNets::*;
    // Prints one of the three nets, chosen by a member pointer, and computes it again from the
    // row's amounts. With a balance of 1000, 200 unallocated and deductions of 50, 30 and 20,
    // column 5 shows 1100; 300 authorised brings column 7 to 800, and 100 proposed brings column 9
    // to 700.
    const auto net = [&line](int column, Net value) {
        line.amount(AmountBox(ColumnLeft(column), ColumnLeft(column + 1), 0.5), [value](const RowContext &row) {
            return std::optional<Montant>(ReserveNetValues(ReserveOf(row)).*value);
        });
    };
    net(5, &ReserveNets::netDisponible);
    line.amount(AmountBox(ColumnLeft(6), ColumnLeft(7), 0.5), QStringLiteral("MONTANT_AUTORISE"));
    net(7, &ReserveNets::apresAutorises);
    line.amount(AmountBox(ColumnLeft(8), ColumnLeft(9), 0.5), QStringLiteral("MONTANT_PROPOSE"));
    net(9, &ReserveNets::apresPropose);
    // Eleven edges for ten columns; the left side of the label column is drawn separately below.
    for (int i = 0; i <= 10; ++i)
        line.vrule(ColumnLeft(i));
    line.vrule(0);
    line.hline(0, kRow + 1, kWidth - 0.1).width(0.1);
}

// The footer's table: a caption column, the establishment, then four
// attached establishments whose cells show only when they have a row.
void BuildWorkingCapital(ReportBand &footer, const PiecesContext &context)
{
    // Shared by the lambdas below, which run long after this function has returned. The band's
    // beforePrint fills it, and the cells then read it, so the rows are fetched once per footer
    // and not once per cell.
    auto table = std::make_shared<FondsRoulementPiece>();
    // Without a fondsRoulement callback the table is emptied; calling an empty std::function would
    // throw.
    footer.beforePrint([&context, table](const RowContext &) {
        *table = context.fondsRoulement ? context.fondsRoulement() : FondsRoulementPiece();
    });
    footer.text({0, 1, kWidth, 6}, [&context](const RowContext &) {
        // The year in preparation less two: for 2024 the footer is dated 31 December 2022, the day
        // before the running year begins.
        const QDate date(context.identite.exercice - 2, 12, 31);
        return QStringLiteral("Montant du fonds de roulement au ")
            + date.toString(FormatSettings::current().qtShortDateFormat());
    }).bold();

    // Five columns of 36 after the captions end at 108 + 180 = 288. The column titles lie at 8 and
    // the four amounts at 16, 24, 32 and 40.
    constexpr double captionRight = 108, column = 36, top = 8, row = 8;
    const QStringList captions{
        QStringLiteral("Somme des soldes créditeurs des comptes des classes 1 et 2"),
        QStringLiteral("- Somme des soldes débiteurs des comptes des classes 1, 2 et 3"),
        QStringLiteral("+ Solde débiteur du compte dépôts et cautionnement (C/275)"),
        QStringLiteral("Montant du fonds de roulement"),
    };
    for (int r = 0; r < captions.size(); ++r)
        footer.text({0, top + row * (r + 1), captionRight, row}, captions.at(r)).pointSize(7.5).framed(1);

    using Value = std::function<Montant(const ColonneFondsRoulement &)>;
    // Same order as the captions above. The fourth value is computed from the three others of its
    // column.
    const QList<Value> values{
        [](const ColonneFondsRoulement &c) { return c.credit; },
        [](const ColonneFondsRoulement &c) { return c.debit; },
        [](const ColonneFondsRoulement &c) { return c.depot; },
        [](const ColonneFondsRoulement &c) { return FondsDeRoulement(c.credit, c.debit, c.depot); },
    };
    // Column 0 the establishment, 1 to 4 the attached establishments.
    const auto columnOf = [table](int c) -> const ColonneFondsRoulement * {
        // The pointer leads into the shared table and is valid only until the next footer refills
        // it, so each cell asks for it again instead of keeping it.
        if (c == 0)
            return table->etablissement ? &*table->etablissement : nullptr;
        // Column 1 is rattaches[0]. With two attached establishments, columns 3 and 4 give null
        // and are hidden.
        return c <= table->rattaches.size() ? &table->rattaches.at(c - 1) : nullptr;
    };
    for (int c = 0; c < 5; ++c) {
        const double left = captionRight + c * column;
        // The establishment's column keeps its frame and title even without a row, with blank
        // amounts; an attached column without a row disappears altogether.
        const RowPredicate shown = [columnOf, c](const RowContext &) { return c == 0 || columnOf(c) != nullptr; };
        footer.text({left, top, column, row}, [columnOf, c](const RowContext &) {
            if (c == 0)
                return QStringLiteral("Etablissement");
            return columnOf(c) ? columnOf(c)->titre : QString();
        }).bold().alignCenter().framed(1).visibleWhen(shown);
        for (int r = 0; r < values.size(); ++r) {
            const Value value = values.at(r);
            footer.amount({left, top + row * (r + 1), column, row}, [columnOf, c, value](const RowContext &) {
                const ColonneFondsRoulement *cells = columnOf(c);
                return cells ? std::optional<Montant>(value(*cells)) : std::nullopt;
            }).framed(1).visibleWhen(shown);
        }
    }
}

} // namespace

// Adds the piece under its parent and returns its section, so that the caller can show or hide it.
// The context is kept by reference and must outlive the section.
ReportSection &AddReservesPiece(ReportSection &parent, ReportPipeline &reserves, const PiecesContext &context,
                                const QString &pieceName)
{
    ReportSection &piece = parent.subReport(&reserves);
    // An establishment without any reserve row still gets its header and its working-capital
    // footer.
    piece.printWhenEmpty();
    BuildPageHeader(piece.pageHeader(kHeaderTop + kCaptionHeight), context, pieceName);
    ReportBand &title = piece.title(1);
    title.text({0, 0.5, kWidth, 6}, [&context](const RowContext &) { return context.identite.ligneSacd; })
        .bold().visibleWhen([&context](const RowContext &) { return !context.identite.ligneSacd.isEmpty(); });
    BuildLine(piece.detail(kRow + 1));
    BuildWorkingCapital(piece.pageFooter(kFooterHeight), context);
    return piece;
}
