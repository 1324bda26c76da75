/*
 * Builds the balance layout once, in the constructor: a page header and one detail band whose
 * cells are mostly closures. The amounts are not known at that point. When a row prints, each cell
 * passes it through ValuesOf and BudgetBalanceLines and picks out its own line. Heading is read
 * equally late, so it has to be filled before the run, not before construction.
 */
#include "BalanceReport.h"

namespace {

// The A4 width of 210 mm less two margins of 6.35 leaves 197.3, hence the right edge at 197. The
// expenses column ends at 92 + 48 = 140, 4 short of the receipts column.
constexpr double kCaption = 8, kDepenses = 92, kRecettes = 144, kAmountWidth = 48, kRight = 197;
constexpr double kRowHeight = 7;

} // namespace

BalanceReport::BalanceReport(ReportPipeline &equilibre, QObject *owner) : Report(owner)
{
    setOrientation(QPageLayout::Portrait);
    setMargins(6.35, 6.35, 6.35, 6.35);
    setPipeline(&equilibre);
    BuildHeader();
    BuildBody();
}

BudgetBalanceValues BalanceReport::ValuesOf(const RowContext &row)
{
    auto value = [&row](const char *field) { return row.amount(QString::fromLatin1(field)); };
    // The braces fill the struct by position and all its members are Montant, so swapping two
    // names here would still compile and print amounts under the wrong caption.
    return {value("ADEPENSES_1S"), value("ARECETTES_1S"), value("AEXCEDENTPOS"), value("AEXCEDENTNEG"),
            value("ADEPENSES_2S"), value("ARECETTES_2S"), value("DELTAFRPOS"), value("DELTAFRNEG")};
}

void BalanceReport::BuildHeader()
{
    ReportBand &header = pageHeader(40);
    header.frame({0, 0, kRight, 32});
    header.text({3, 2, 130, 6}, [this](const RowContext &) { return QStringLiteral("Académie de ") + Heading.academie; });
    header.text({137, 2, 57, 6}, [this](const RowContext &) { return QStringLiteral("Le ") + Heading.DateText(); })
        .alignRight();
    header.text({3, 8, 130, 6},
                [this](const RowContext &) { return QStringLiteral("Etablissement : ") + Heading.EtablissementText(); })
        .wordWrap();
    header.text({137, 8, 57, 6}, [this](const RowContext &) {
        return QStringLiteral("Exercice ") + QString::number(Heading.exercice);
    }).alignRight();
    header.text({0, 20, kRight, 8}, QStringLiteral("Equilibre budgétaire")).bold().underline().pointSize(12).alignCenter();
}

void BalanceReport::BuildBody()
{
    ReportBand &body = this->body().detail();
    body.text({kDepenses, 0, kAmountWidth, kRowHeight}, QStringLiteral("Ouverture de crédits")).bold().alignRight();
    body.text({kRecettes, 0, kAmountWidth, kRowHeight}, QStringLiteral("Prévisions de recettes")).bold().alignRight();
    body.hline(0, kRowHeight + 1, kRight);
    // Neither the number of rows nor their total flags depend on the amounts, so empty values are
    // enough to learn both while building.
    const int rows = int(BudgetBalanceLines({}).size());
    double top = kRowHeight + 2;
    for (int i = 0; i < rows; ++i, top += kRowHeight) {
        // The index is captured by value because the closure runs at print time, after the loop
        // has ended.
        auto line = [i](const RowContext &row) { return BudgetBalanceLines(ValuesOf(row)).at(i); };
        const bool total = BudgetBalanceLines({}).at(i).total;
        body.text({kCaption, top, kDepenses - kCaption - 4, kRowHeight},
                  [line](const RowContext &row) { return line(row).caption; }).bold(total);
        body.amount({kDepenses, top, kAmountWidth, kRowHeight},
                    [line](const RowContext &row) { return std::optional<Montant>(line(row).depenses); }).bold(total);
        body.amount({kRecettes, top, kAmountWidth, kRowHeight},
                    [line](const RowContext &row) { return std::optional<Montant>(line(row).recettes); }).bold(total);
        if (total)
            body.hline(kDepenses, top, kRight - kDepenses).width(0.1);
    }
    body.hline(0, top + 1, kRight);
}
