/*
 * Lays out a list report once, at construction, and leaves the changing values to be fetched
 * during each run. The constructor sets page and font, attaches the row pipeline, then builds the
 * page header and the row band from the same column list. Header texts read Heading and
 * SelectionText through the report object, so both must be filled before a run, whereas title and
 * columns are fixed for the object's life. ReadBudgetHeading supplies the heading from the working
 * establishment, year and date.
 */
#include "ListReport.h"

#include "Globales.h"
#include "UdmMain.h"

namespace {

constexpr double kLine = 5;           // one line of Arial 10
constexpr double kTitleTop = 27;
constexpr double kSelectionTop = 34;
constexpr double kHeadsTop = 41;
constexpr double kHeadsHeight = 6;
constexpr double kRowHeight = 5;
constexpr double kPadding = 1;

const QString kNarrow = QStringLiteral("Arial Narrow");

} // namespace

ListReport::ListReport(ReportPipeline &rows, const QString &title, const QList<Column> &columns, QObject *owner)
    : Report(owner)
{
    setOrientation(QPageLayout::Portrait);
    setMargins(6.35, 11.43, 6.35, 6.35);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setPipeline(&rows);
    BuildPageHeader(title, columns);
    BuildRows(columns);
}

TextSource ListReport::FieldText(const QString &field, std::function<QString(const QString &)> meaning)
{
    // The test is made once, when the column is built; field and meaning are captured by value
    // because the returned function runs later, for each printed row.
    if (!meaning)
        return [field](const RowContext &row) { return row.text(field); };
    return [field, meaning](const RowContext &row) { return meaning(row.text(field)); };
}

void ListReport::BuildPageHeader(const QString &title, const QList<Column> &columns)
{
    const double width = pageArea().width();
    ReportBand &header = pageHeader(kHeadsTop + kHeadsHeight);
    // Capturing this rather than the heading's text defers the read to printing; a captured value
    // would still be the empty heading of construction time.
    header.text({0, 0, 140, kLine}, [this](const RowContext &) {
        return QStringLiteral("Académie de ") + Heading.academie;
    });
    header.pageNumber({width - 50, 0, 50, kLine}).alignRight();
    header.text({0, kLine, 140, kLine}, [this](const RowContext &) {
        return QStringLiteral("Exercice ") + QString::number(Heading.exercice);
    });
    header.text({width - 50, kLine, 50, kLine}, [this](const RowContext &) {
        return QStringLiteral("Le ") + Heading.DateText();
    }).alignRight();
    header.text({0, 2 * kLine, 30, kLine}, QStringLiteral("Etablissement :"));
    header.text({31, 2 * kLine, 140, kLine}, [this](const RowContext &) { return Heading.etablissement; });
    header.text({31, 3 * kLine, 140, kLine}, [this](const RowContext &) { return Heading.libelle; });
    header.text({31, 4 * kLine, 140, kLine}, [this](const RowContext &) { return Heading.ville; });
    header.text({0, kTitleTop, width, 7}, title).bold().pointSize(12).alignCenter();
    header.text({0, kSelectionTop, width, kLine}, [this](const RowContext &) { return SelectionText; })
        .bold().alignCenter();
    double x = 0;
    for (const Column &column : columns) {
        header.text({x, kHeadsTop, column.width, kHeadsHeight}, column.title).family(kNarrow).alignCenter().framed();
        x += column.width;
    }
}

void ListReport::BuildRows(const QList<Column> &columns)
{
    body().printWhenEmpty();
    ReportBand &row = body().detail(kRowHeight);
    double x = 0;
    for (const Column &column : columns) {
        // Positions accumulate the widths exactly as the column heads do, which keeps both
        // aligned. With widths 22 and 80, the second column's rule is at 22 and its text starts at
        // 23, 78 wide, leaving 1 mm of padding on each side.
        row.vrule(x);
        row.text({x + kPadding, 0, column.width - 2 * kPadding, kRowHeight}, column.text);
        x += column.width;
    }
    // The loop draws only left edges; x is now the total width, so this closes the last column and
    // also gives the closing line its length.
    row.vrule(x);
    body().summary(1).hline(0, 0, x);
}

BudgetHeading ReadBudgetHeading(TdmMain &dm)
{
    BudgetHeading heading;
    heading.academie = dm.GetLibelleAcademie(EtabCourant);
    heading.etablissement = EtabCourant;
    heading.libelle = LibelleEtabCourant;
    heading.ville = dm.GetVille(EtabCourant);
    heading.exercice = AnneeExercice;
    heading.dateTravail = DateTravail.date();
    return heading;
}
