/*
 * Builds the whole layout in the constructor: three nested sections (chapters, their accounts, the
 * accounts' management codes), the page header and the group footers. Detail amounts come straight
 * from row fields, while footer amounts come from Totals, looked up by the type and service of the
 * row being printed. The closures read Heading, Totals and FAvecGestions at print time, so these
 * can change between runs without rebuilding. Totals must be filled from the same chapter rows, in
 * the same order, before the report runs.
 */
#include "BudgetReport.h"

namespace {

// Columns, in mm from the left edge of the printable area: the imputation
// block (chapter, account, label), then the year in preparation and the
// running year, each with a global and a detail column.
constexpr double kChapitre = 0, kCompte = 16, kLibelle = 36;
// The A4 landscape width of 297 mm less two margins of 6.35 leaves 284.3, hence the end at 284.
// The amount columns start 40 apart, which is kAmountWidth: changing one means changing the
// others.
constexpr double kPrepGlobal = 124, kPrepDetail = 164, kCoursGlobal = 204, kCoursDetail = 244, kEnd = 284;
constexpr double kAmountWidth = 40;
constexpr double kRowHeight = 5.5;

// Keeps 1 mm free on each side so that amounts do not touch the vertical rules: the column at 124
// gives a box from 125 to 163.
QRectF AmountBox(double column, double top, double height = kRowHeight)
{
    return {column + 1, top, kAmountWidth - 2, height};
}

QString TypeOf(const RowContext &row) { return row.text(QStringLiteral("ATYPECHAPITRE")); }
QString ServiceOf(const RowContext &row) { return row.text(QStringLiteral("ACODESERVICE")); }

// The rules that separate the three column blocks, down the whole band.
void AddBlockRules(ReportBand &band)
{
    for (double x : {0.0, kPrepGlobal, kCoursGlobal, kEnd})
        band.vrule(x);
}

// An amount of the year in preparation and one of the running year, each
// printed in the global and in the detail column of its year.
void AddAmountsInBothColumns(ReportBand &band, double top, const std::function<BudgetAmounts(const RowContext &)> &source,
                             bool framed, const RowPredicate &shown = {})
{
    // The closures take their own copy of the source, since they outlive this call and run for
    // each printed row.
    auto preparation = [source](const RowContext &row) { return std::optional<Montant>(source(row).preparation); };
    auto enCours = [source](const RowContext &row) { return std::optional<Montant>(source(row).enCours); };
    // Capturing by reference is enough here because add is used only inside this function; what it
    // hands to the band holds copies.
    auto add = [&](double column, const AmountSource &amount) {
        ReportText &text = band.amount(AmountBox(column, top), amount).bold().visibleWhen(shown);
        if (framed)
            text.framed(0.8);
    };
    for (double column : {kPrepGlobal, kPrepDetail})
        add(column, preparation);
    for (double column : {kCoursGlobal, kCoursDetail})
        add(column, enCours);
}

} // namespace

BudgetReport::BudgetReport(ReportPipeline &chapitres, ReportPipeline &comptes, ReportPipeline &gestions,
                           QObject *owner)
    : Report(owner)
{
    setOrientation(QPageLayout::Landscape);
    setMargins(6.35, 6.35, 6.35, 6.35);
    setFont(QFont(QStringLiteral("Arial"), 9));
    setPipeline(&chapitres);
    // The sections must exist before the Build methods run, as those add their bands to them.
    // Codes hang under accounts, not under chapters, so their rows are asked for once per account
    // row.
    FComptes = &body().subReport(&comptes);
    FGestions = &FComptes->subReport(&gestions);
    BuildPageHeader();
    BuildChapters();
    BuildComptes();
    BuildGestions();
}

void BudgetReport::SetAvecGestions(bool on)
{
    // The flag moves the account amounts between columns and the visibility shows the code rows.
    // Both change together, otherwise the detail columns would stay empty or hold accounts and
    // codes at once.
    FAvecGestions = on;
    FGestions->setVisible(on);
}

void BudgetReport::SetAvecTotaux(bool on)
{
    FServiceFooter->setVisible(on);
    FTypeFooter->setVisible(on);
}

void BudgetReport::BuildPageHeader()
{
    ReportBand &header = pageHeader(40);
    header.frame({0, 0, kEnd, 25});
    header.text({2, 1, 200, 6}, [this](const RowContext &) { return QStringLiteral("Académie de ") + Heading.academie; });
    header.pageNumber({222, 1, 60, 6}).alignRight();
    header.text({2, 7, 200, 6},
                [this](const RowContext &) { return QStringLiteral("Etablissement : ") + Heading.EtablissementText(); });
    header.text({222, 7, 60, 6}, [this](const RowContext &) {
        return QStringLiteral("Exercice ") + QString::number(Heading.exercice);
    }).alignRight();
    header.text({0, 12, kEnd, 7}, [this](const RowContext &) {
        return QStringLiteral("Préparation du budget          ") + QString::number(Heading.exercice);
    }).bold().underline().pointSize(12).alignCenter();
    // One caption serves a whole page because the type group starts a new page, so receipts and
    // expenses do not share a header.
    header.text({2, 19, 200, 6}, [this](const RowContext &row) {
        const QString caption = TypeOf(row) == QLatin1String("R") ? QStringLiteral("Prévisions de recettes le ")
                                                                   : QStringLiteral("Ouvertures de crédits le ");
        return caption + Heading.DateText();
    });

    header.text({kChapitre, 27, kPrepGlobal, 6}, QStringLiteral("Imputation")).bold().alignCenter().framed();
    header.text({kPrepGlobal, 27, 2 * kAmountWidth, 6}, QStringLiteral("Exercice en préparation"))
        .bold().alignCenter().framed();
    header.text({kCoursGlobal, 27, kEnd - kCoursGlobal, 6}, QStringLiteral("Exercice en cours"))
        .bold().alignCenter().framed();
    header.text({kChapitre, 33, kCompte - kChapitre, 6}, QStringLiteral("Chapitre")).alignCenter().framed();
    header.text({kCompte, 33, kLibelle - kCompte, 6}, QStringLiteral("Compte")).alignCenter().framed();
    header.text({kLibelle, 33, kPrepGlobal - kLibelle, 6}, QStringLiteral("Libellé")).alignCenter().framed();
    for (double column : {kPrepGlobal, kCoursGlobal}) {
        header.text({column, 33, kAmountWidth, 6}, QStringLiteral("Niveau global")).alignCenter().framed();
        header.text({column + kAmountWidth, 33, kAmountWidth, 6}, QStringLiteral("Niveau détail")).alignCenter().framed();
    }
}

void BudgetReport::BuildChapters()
{
    // Groups nest in the order they are declared, type outermost, which is why the rows must
    // arrive sorted by type, service and chapter. With unsorted rows a service would break into
    // several groups, each printing the full service total from Totals.
    ReportGroup &type = body().group(QStringLiteral("ATYPECHAPITRE")).newPage();
    ReportGroup &service = body().group(QStringLiteral("ACODESERVICE")).newPage();
    ReportGroup &chapitre = body().group(QStringLiteral("ACHAP")).keepTogether();

    ReportBand &row = body().detail(kRowHeight + 1);
    row.field({kChapitre + 1, 0.5, kCompte - kChapitre - 1, kRowHeight}, QStringLiteral("ACHAP")).bold();
    row.field({kLibelle + 1, 0.5, kPrepGlobal - kLibelle - 2, kRowHeight}, QStringLiteral("ALIB")).bold().wordWrap();
    // The numbering runs against the columns: MONTANT2 is the year in preparation, printed first,
    // and MONTANT1 the running year. The account and code rows follow the same rule.
    row.amount(AmountBox(kPrepGlobal, 0.5), QStringLiteral("MONTANT2")).bold();
    row.amount(AmountBox(kCoursGlobal, 0.5), QStringLiteral("MONTANT1")).bold();
    AddBlockRules(row);

    ReportBand &endOfChapter = chapitre.footer(0.5);
    endOfChapter.hline(0, 0, kEnd).width(0.1);

    FServiceFooter = &service.footer(kRowHeight + 1);
    BuildServiceFooter(*FServiceFooter);
    FTypeFooter = &type.footer(kRowHeight + 3);
    BuildTypeFooter(*FTypeFooter);
}

void BudgetReport::BuildComptes()
{
    ReportBand &row = FComptes->detail(kRowHeight);
    row.field({kCompte + 1, 0, kLibelle - kCompte - 1, kRowHeight}, QStringLiteral("ACOMPTE"));
    row.field({kLibelle + 1, 0, kPrepGlobal - kLibelle - 2, kRowHeight}, QStringLiteral("ALIB")).wordWrap();
    // The two predicates are exact opposites, so each account amount prints in one column of its
    // year. With codes it stands at 124 and 204, leaving 164 and 244 to the code rows; without
    // codes it takes 164 and 244 itself.
    auto global = [this](const RowContext &) { return FAvecGestions; };
    auto detail = [this](const RowContext &) { return !FAvecGestions; };
    row.amount(AmountBox(kPrepGlobal, 0), QStringLiteral("MONTANT2")).visibleWhen(global);
    row.amount(AmountBox(kCoursGlobal, 0), QStringLiteral("MONTANT1")).visibleWhen(global);
    row.amount(AmountBox(kPrepDetail, 0), QStringLiteral("MONTANT2")).visibleWhen(detail);
    row.amount(AmountBox(kCoursDetail, 0), QStringLiteral("MONTANT1")).visibleWhen(detail);
    AddBlockRules(row);
}

void BudgetReport::BuildGestions()
{
    // Matches the initial false of FAvecGestions, so a report on which SetAvecGestions was not
    // called prints without codes and with consistent columns.
    FGestions->setVisible(false);
    ReportBand &row = FGestions->detail(kRowHeight);
    // Lines without management code come as a row without label: not a code.
    row.visibleWhen([](const RowContext &r) { return !r.isNull(QStringLiteral("ALIB")); });
    row.field({kCompte + 3, 0, kLibelle - kCompte - 3, kRowHeight}, QStringLiteral("AGESTION")).italic();
    row.field({kLibelle + 4, 0, kPrepGlobal - kLibelle - 5, kRowHeight}, QStringLiteral("ALIB")).italic().wordWrap();
    row.amount(AmountBox(kPrepDetail, 0), QStringLiteral("MONTANT2")).italic();
    row.amount(AmountBox(kCoursDetail, 0), QStringLiteral("MONTANT1")).italic();
    AddBlockRules(row);
}

void BudgetReport::BuildServiceFooter(ReportBand &footer)
{
    footer.hline(0, 0, kEnd);
    footer.text({kCompte + 1, 0.5, kPrepGlobal - kCompte - 2, kRowHeight}, [](const RowContext &row) {
        return QStringLiteral("Total ") + row.text(QStringLiteral("ALIBSERVICE")).trimmed();
    }).bold();
    AddAmountsInBothColumns(footer, 0.5, [this](const RowContext &row) { return Totals.Service(TypeOf(row), ServiceOf(row)); },
                            false);

    // The first section closes with its last service group of the type.
    const RowPredicate closesFirstSection = [this](const RowContext &row) {
        return Totals.ClosesFirstSection(TypeOf(row), ServiceOf(row));
    };
    // The first-section line starts at 5.5 + 1.5 = 7, just under the service total, which occupies
    // 0.5 to 6.
    const double top = kRowHeight + 1.5;
    footer.text({kCompte + 1, top, kPrepGlobal - kCompte - 2, kRowHeight}, QStringLiteral("Total 1ère Section"))
        .bold().framed().visibleWhen(closesFirstSection);
    // Label and amounts share one predicate, so the framed line appears or disappears as a whole.
    AddAmountsInBothColumns(footer, top, [this](const RowContext &row) { return Totals.FirstSection(TypeOf(row)); },
                            true, closesFirstSection);
    AddBlockRules(footer);
}

void BudgetReport::BuildTypeFooter(ReportBand &footer)
{
    footer.hline(0, 0, kEnd).width(0.4);
    footer.text({kCompte + 1, 1.5, kPrepGlobal - kCompte - 2, kRowHeight}, [](const RowContext &row) {
        return TypeOf(row) == QLatin1String("D") ? QStringLiteral("Total des dépenses") : QStringLiteral("Total des recettes");
    }).bold().framed();
    // Totals are looked up by type alone here, so this line covers both sections, capital
    // operations included.
    AddAmountsInBothColumns(footer, 1.5, [this](const RowContext &row) { return Totals.Type(TypeOf(row)); }, true);
}
