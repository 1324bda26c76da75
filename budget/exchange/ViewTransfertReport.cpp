/*
 * Lays out a table of budget lines in which the chapter type decides the column an amount is
 * printed in. The constructor sets the page, attaches the pipeline, then builds the page header
 * and the body once. The texts and amounts given as lambdas are evaluated during the run, so the
 * public fields can be filled after construction but must be set before printing. The same amount
 * source feeds a column's cells and its total, which keeps the two in agreement.
 */
#include "ViewTransfertReport.h"

#include "FormatSettings.h"

namespace {

// Columns, in mm from the left edge of the printable area.
constexpr double kChapitre = 0, kCompte = 25, kGestion = 60, kDepenses = 95, kRecettes = 146, kFin = 197;
// The heading lines sit at multiples of this step. The title starts at 4 * 5 = 20 and is 7 high,
// so it ends at 27, above the column heads at 30.
constexpr double kLine = 5;
constexpr double kHeadsTop = 30;
constexpr double kHeadsHeight = 7;
constexpr double kRow = 5;
constexpr double kPadding = 1;

const QString kNarrow = QStringLiteral("Arial Narrow");

// Trimmed so that a type padded with blanks in its column still matches.
bool TypeEst(const RowContext &row, QStringView type)
{
    return row.text(QStringLiteral("TYPE_CHAPITRE")).trimmed() == type;
}

// The line's amount when it is of this type; it counts 0 otherwise.
AmountSource MontantDuType(QStringView type)
{
    return [type](const RowContext &row) -> std::optional<Montant> {
        if (!TypeEst(row, type))
            return std::nullopt;
        return row.amount(QStringLiteral("MONTANT"));
    };
}

// Insets the text from the vertical rules on both sides: the cell from 0 to 25 starts at 1 and is
// 23 wide.
QRectF Cellule(double left, double right, double top, double height)
{
    return {left + kPadding, top, right - left - 2 * kPadding, height};
}

} // namespace

ViewTransfertReport::ViewTransfertReport(ReportPipeline &lignes, QObject *owner) : Report(owner)
{
    setDocumentName(QStringLiteral("SACD - Visualisation"));
    setOrientation(QPageLayout::Portrait);
    // An A4 page is 210 mm wide, which leaves 210 - 2 * 6.35 = 197.3 between the margins, just
    // enough for the table's 197.
    setMargins(6.35, 6.35, 6.35, 6.35);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setPreviewCaption(QStringLiteral("Réception des Lignes Budgétaires - SACD"));
    setPipeline(&lignes);
    BuildPageHeader();
    BuildLines();
}

void ViewTransfertReport::BuildPageHeader()
{
    ReportBand &header = pageHeader(kHeadsTop + kHeadsHeight);
    header.text({0, 0, 140, kLine}, [this](const RowContext &) { return QStringLiteral("Académie de ") + Academie; });
    header.pageNumber({kFin - 50, 0, 50, kLine}).alignRight();
    header.text({0, kLine, 140, kLine}, [this](const RowContext &) {
        return QStringLiteral("Exercice ") + QString::number(Exercice);
    });
    header.text({0, 2 * kLine, 30, kLine}, QStringLiteral("Etablissement :"));
    header.text({31, 2 * kLine, 100, kLine}, [this](const RowContext &) { return EtabSACD; });
    header.text({0, 4 * kLine, kFin, 7}, [this](const RowContext &) {
        return QStringLiteral("Préparation du budget le ")
            + DateTravail.toString(FormatSettings::current().qtShortDateFormat());
    }).bold().underline().pointSize(12).alignCenter();
    const struct { double left, right; const char *titre; } colonnes[] = {
        {kChapitre, kCompte, "Chapitre"},
        {kCompte, kGestion, "N° de compte"},
        {kGestion, kDepenses, "Code de gestion"},
        {kDepenses, kRecettes, "Ouvertures de crédits"},
        {kRecettes, kFin, "Prévisions de recettes"},
    };
    // The titles are narrow literals with accented letters, hence the explicit UTF-8 conversion.
    for (const auto &c : colonnes)
        header.text({c.left, kHeadsTop, c.right - c.left, kHeadsHeight}, QString::fromUtf8(c.titre))
            .family(kNarrow).alignCenter().framed();
}

void ViewTransfertReport::BuildLines()
{
    ReportBand &row = body().detail(kRow);
    for (double x : {kChapitre, kCompte, kGestion, kDepenses, kRecettes, kFin})
        row.vrule(x);
    row.field(Cellule(kChapitre, kCompte, 0, kRow), QStringLiteral("CHAPITRE_ID")).alignCenter();
    row.field(Cellule(kCompte, kGestion, 0, kRow), QStringLiteral("COMPTE_ID"));
    row.field(Cellule(kGestion, kDepenses, 0, kRow), QStringLiteral("GESTION_ID"));
    // For a "D" line of 120, this cell prints 120 and the next one stays blank, because its source
    // returns no value. A type that is neither "D" nor "R" leaves both cells blank.
    row.amount(Cellule(kDepenses, kRecettes, 0, kRow), MontantDuType(u"D")).alignRight().blankWhenNull();
    row.amount(Cellule(kRecettes, kFin, 0, kRow), MontantDuType(u"R")).alignRight().blankWhenNull();

    const ReportSum &depenses = body().sum(MontantDuType(u"D"));
    const ReportSum &recettes = body().sum(MontantDuType(u"R"));
    // The band is 1 mm taller than a row, so the totals placed at 0.5 keep clear of the rule drawn
    // along its top.
    ReportBand &totaux = body().summary(kRow + 1);
    totaux.hline(0, 0, kFin);
    totaux.text(Cellule(kChapitre, kDepenses, 0.5, kRow), QStringLiteral("Totaux")).bold();
    totaux.amount(Cellule(kDepenses, kRecettes, 0.5, kRow), depenses).bold().alignRight();
    totaux.amount(Cellule(kRecettes, kFin, 0.5, kRow), recettes).bold().alignRight();
}
