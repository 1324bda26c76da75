/*
 * Lays out and prints the procurement forecast, one line per heading under its category. The
 * constructor builds the bands once, before there is any data; Apercu and PrintEtatPrevisionnel
 * then load the lines into the in-memory pipeline, set the global destination and establishment,
 * and print. The page heading is read when beforePrint fires, so those globals must be set before
 * print is called. The lines are dropped when either method ends.
 */
#include "EtatPrevisionnelReport.h"

#include "CategoriesMarche.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "ListReport.h"
#include "Print.h"
#include "UdmMain.h"

#include <QScopeGuard>

namespace {

// The pipeline's fields: the line's category letter (the groups' key), its
// word, its heading, the seven procedures in column order and the total.
const QStringList kChamps{QStringLiteral("Lettre"),        QStringLiteral("Categorie"),
                          QStringLiteral("LibelleRubrique"), QStringLiteral("ProcAdapt"),
                          QStringLiteral("GroupCdes"),     QStringLiteral("CentraleAchat"),
                          QStringLiteral("AppelDoffre"),   QStringLiteral("Article30"),
                          QStringLiteral("ProcNegocie"),   QStringLiteral("Autre"),
                          QStringLiteral("TotRubrique")};
// Index of the first amount in kChamps, after the letter, the word and the heading. Champ(0) is
// thus "ProcAdapt" and Champ(7), the last of the eight columns, "TotRubrique"; inserting a field
// before the amounts means changing this too.
constexpr int kPremierMontant = 3;
constexpr int kNbColonnes = kNbProcedures + 1;

// The two lines of each amount column's heading; the total's has one.
const std::pair<QString, QString> kEnTetes[kNbColonnes] = {
    {QStringLiteral("Procédure"), QStringLiteral("adaptée")},   {QStringLiteral("Groupements"), QStringLiteral("commandes")},
    {QStringLiteral("Centrale"), QStringLiteral("d'achats")},   {QStringLiteral("Appels"), QStringLiteral("d'offres")},
    {QStringLiteral("Article 30"), QString()},                  {QStringLiteral("Procédures"), QStringLiteral("négociées")},
    {QStringLiteral("Autres"), QStringLiteral("procédures")},   {QStringLiteral("Total"), QString()}};

const QString kNotes[] = {
    QStringLiteral("Ce tableau fixe les montants en deçà desquels le chef d'établissement peut signer des marchés "
                   "sans autorisation préalable du conseil d'administration,"),
    QStringLiteral("en application du c) du 6° de l'article R 421.20 du code de l'éducation."),
    QString(),
    QStringLiteral("Conformément à l'article 27 du code des marchés publics, ces marchés sont classés par catégories "
                   "homogènes ou par unités fonctionnelles,"),
    QStringLiteral("pour les achats de fournitures et de services, et par opération pour les travaux, en fonction des "
                   "procédures d'achat retenues.")};

constexpr double kLigne = 5;
constexpr double kColonne = 24;           // an amount column
constexpr double kDestination = 8.47;     // the destination line, from the header's top
constexpr double kPage = 13.49;           // "PAGE :" under a destination
constexpr double kTitres = 60;
constexpr double kHauteurTitres = 22;

QString Champ(int colonne)
{
    return kChamps.at(kPremierMontant + colonne);
}

// A letter without a word is shown as it stands, so its group still has a title.
QString MotLigne(const QString &lettre)
{
    const QString word = MotCategorie(lettre);
    return word.isEmpty() ? lettre : word;
}

bool SansDestination()
{
    return DataModuleHelpers::IsBlank(DestinataireCommandePublique);
}

} // namespace

TEtatPrevisionnelReport::TEtatPrevisionnelReport(TdmSelectCommPuB &data, TdmMain &dm, QObject *owner)
    : Report(owner), FData(data), FdmMain(dm), FPipeline(kChamps)
{
    // Orientation and margins come before the bands, whose positions are worked out from the width
    // of the page area.
    setOrientation(QPageLayout::Landscape);
    setMargins(6.35, 6.35, 6.35, 6.35);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setDocumentName(QStringLiteral("EPCP"));
    setPreviewCaption(QStringLiteral("Aperçu/impression de l'état prévisionnel de la commande publique"));
    setPipeline(&FPipeline);
    BuildPageHeader();
    BuildBody();
    // Read at each print rather than once, since the establishment, the year and the date may
    // change between two prints of the same report.
    connect(this, &Report::beforePrint, this, &TEtatPrevisionnelReport::ReadHeading);
}

void TEtatPrevisionnelReport::BuildPageHeader()
{
    const double width = pageArea().width();
    const double right = width - 60;
    // The eight amount columns take 8 x 24 = 192 at the right of the page; the heading column gets
    // what is left. BuildBody makes the same calculation, and the two must agree for the titles to
    // stand above their amounts.
    const double first = width - kNbColonnes * kColonne;
    ReportBand &header = pageHeader(kTitres + kHauteurTitres);
    // Gives a text source for one member of FHeading. The member is looked up when the band is
    // printed, because FHeading is not filled yet while the bands are being built.
    const auto heading = [this](QString BudgetHeading::*part) {
        return [this, part](const RowContext &) { return FHeading.*part; };
    };
    header.text({0, 0, 24, kLigne}, QStringLiteral("ACADEMIE :"));
    header.text({24, 0, 72, kLigne}, heading(&BudgetHeading::academie));
    header.text({0, kLigne, 24, kLigne}, QStringLiteral("EXERCICE :"));
    header.text({24, kLigne, 30, kLigne}, [this](const RowContext &) { return QString::number(FHeading.exercice); });
    header.text({100, 0, 33, kLigne}, QStringLiteral("ETABLISSEMENT :"));
    header.text({133, 0, right - 135, kLigne}, heading(&BudgetHeading::etablissement));
    header.text({133, kLigne, right - 135, kLigne}, heading(&BudgetHeading::libelle));
    header.text({133, 2 * kLigne, right - 135, kLigne}, heading(&BudgetHeading::ville));
    header.text({right, 0, 14, kLigne}, QStringLiteral("DATE :"));
    header.text({right + 14, 0, 46, kLigne}, [this](const RowContext &) { return FHeading.DateText(); });
    header.text({right, kDestination, 60, kLigne}, [](const RowContext &) { return DestinataireCommandePublique; });
    // Without a destination the page number takes its line.
    header.pageNumber({right, kPage, 60, kLigne}, QStringLiteral("PAGE : "))
        .visibleWhen([](const RowContext &) { return !SansDestination(); });
    header.pageNumber({right, kDestination, 60, kLigne}, QStringLiteral("PAGE : "))
        .visibleWhen([](const RowContext &) { return SansDestination(); });

    header.text({0, 21, width, 6}, QStringLiteral("ETAT PREVISIONNEL DE LA COMMANDE PUBLIQUE")).bold().pointSize(12).alignCenter();
    header.text({0, 27, width, 6}, [this](const RowContext &) {
        return QStringLiteral("AU TITRE DE L'ANNEE ") + QString::number(FHeading.exercice);
    }).bold().pointSize(12).alignCenter();
    // Five lines of 4.5 starting at 35 end at 57.5, just above the column titles at 60. A longer
    // note, or one more line, has to fit in that gap; the loop's bound must also follow the size
    // of kNotes.
    double y = 35;
    for (int i = 0; i < 5; ++i, y += 4.5)
        header.text({i == 1 ? 10.0 : 0.0, y, width, 4.5}, kNotes[i]).pointSize(8.5);

    header.diagonalCell({0, kTitres, first, kHauteurTitres}, QStringLiteral("Procédures"),
                        QStringLiteral("Nomenclature(*)"))
        .bold();
    for (int c = 0; c < kNbColonnes; ++c) {
        const double x = first + c * kColonne;
        header.frame({x, kTitres, kColonne, kHauteurTitres});
        const auto &[above, below] = kEnTetes[c];
        // Both cases are centred in the height of 22: two lines of 5 from 6 end at 16, a single
        // one from 8.5 ends at 13.5, and the middle is 11 each time.
        const double top = kTitres + (below.isEmpty() ? 8.5 : 6);
        header.text({x + 0.5, top, kColonne - 1, kLigne}, above).bold().pointSize(9).alignCenter();
        if (!below.isEmpty())
            header.text({x + 0.5, top + kLigne, kColonne - 1, kLigne}, below).bold().pointSize(9).alignCenter();
    }
}

void TEtatPrevisionnelReport::BuildBody()
{
    const double width = pageArea().width();
    const double first = width - kNbColonnes * kColonne;
    ReportSection &body = this->body();
    body.printWhenEmpty();
    // Grouped on the letter, not on the word shown. A group ends when the letter changes from one
    // line to the next, so the lines must arrive with each category together, or the category
    // would be printed and totalled in several pieces.
    ReportGroup &group = body.group(QStringLiteral("Lettre"));
    group.keepTogether().newPageIfLessThan(25.4);

    ReportBand &header = group.header(6);
    header.frame({0, 0, width, 6});
    header.field({1, 0.7, first - 2, kLigne}, QStringLiteral("Categorie")).bold();

    ReportBand &detail = body.detail(kLigne);
    // The heading may wrap and make the band taller; this frame and those of the amounts follow
    // the band's height so that the row stays closed.
    detail.frameToBandHeight({0, 0, first, kLigne});
    detail.field({1, 0.5, first - 2, 4}, QStringLiteral("LibelleRubrique")).pointSize(8).wordWrap();

    ReportBand &footer = group.footer(6);
    footer.frame({0, 0, first, 6});
    footer.text({1, 0.7, first - 2, kLigne}, [](const RowContext &row) {
        return QStringLiteral("Total ") + row.text(QStringLiteral("Categorie"));
    }).bold();

    // The last turn handles the total column like the others: its group total adds up the lines'
    // own totals, not the seven sums beside it.
    for (int c = 0; c < kNbColonnes; ++c) {
        const double x = first + c * kColonne;
        // Copied into the sum's lambda below, which is called long after this local is gone.
        const QString field = Champ(c);
        detail.frameToBandHeight({x, 0, kColonne, kLigne});
        detail.amount({x + 0.5, 0.5, kColonne - 1.5, 4}, field).blankWhenNull().pointSize(8).alignRight();
        // Each line counts once, from its own amount.
        ReportSum &total = body.sum([field](const RowContext &row) -> std::optional<Montant> {
            // A procedure the heading has no row for adds nothing to the sum.
            if (row.isNull(field))
                return std::nullopt;
            return row.amount(field);
        });
        total.resetAtGroup(group);
        footer.frame({x, 0, kColonne, 6});
        // Unlike the detail, where a zero amount is printed and only a missing one is blank, a
        // zero total is left blank here.
        footer.amount({x + 0.5, 0.7, kColonne - 1.5, kLigne}, total).blankWhenZero().bold().pointSize(8).alignRight();
    }

    body.summary(8).text({0, 2, width, kLigne},
                         QStringLiteral("(*) Il s'agit, pour les fournitures et les services, d'une nomenclature "
                                        "adaptée aux besoins de l'établissement."))
        .pointSize(8.5);
}

void TEtatPrevisionnelReport::Initialise(const QString &Etab, const TFiltreEPCP &Filtre, TTriEPCP Tri)
{
    FLignes = FData.LignesEtat(Etab, Filtre, Tri);
    std::vector<MemoryPipeline::Row> rows;
    rows.reserve(FLignes.size());
    for (const TLigneEtatPrevisionnel &ligne : FLignes) {
        // The values go in by position and must follow kChamps: three texts, seven amounts in
        // ColonneProcedure's order, then the total, eleven in all.
        MemoryPipeline::Row row{ligne.Categorie, MotLigne(ligne.Categorie), ligne.LibelleRubrique};
        // A missing amount becomes a null value and not zero, which is what blankWhenNull and the
        // sums' isNull test rely on.
        for (const std::optional<Montant> &montant : ligne.Montants)
            row.append(montant ? QVariant::fromValue(*montant) : QVariant());
        row.append(QVariant::fromValue(ligne.Total));
        rows.push_back(std::move(row));
    }
    FPipeline.setRows(std::move(rows));
}

void TEtatPrevisionnelReport::Libere()
{
    FLignes.clear();
    FPipeline.setRows({});
}

void TEtatPrevisionnelReport::ReadHeading()
{
    // Empty globals mean the current establishment. The code and the label fall back separately,
    // so whoever sets EtabEtat should set LibelleEtabEtat with it, or the heading would pair one
    // establishment's code with another's name.
    const QString etab = EtabEtat.isEmpty() ? EtabCourant : EtabEtat;
    FHeading = BudgetHeading{FdmMain.GetLibelleAcademie(etab),
                             etab,
                             LibelleEtabEtat.isEmpty() ? LibelleEtabCourant : LibelleEtabEtat,
                             FdmMain.GetVille(etab),
                             AnneeExercice,
                             DateTravail.date()};
    setAmountMask(ProgramAmountMask());
}

void TEtatPrevisionnelReport::Apercu(const TFiltreEPCP &Filtre, TTriEPCP Tri)
{
    // Set up before the loading, so the lines are released on every way out, an exception
    // included, and not before print has returned.
    const auto libere = qScopeGuard([this] { Libere(); });
    Initialise(EtabCourant, Filtre, Tri);
    DestinataireCommandePublique = QStringLiteral(" ");
    // PrintEtatPrevisionnel leaves its establishment in these globals. Cleared here, they make
    // ReadHeading take EtabCourant, the establishment whose lines have just been loaded.
    EtabEtat.clear();
    LibelleEtabEtat.clear();
    setDocumentName(QStringLiteral("EPCP "));
    print(Screen);
}

// For type 1 and the suffix "-2" the document is named "EPCP-2-pour CA". Type 0 only blanks the
// destination, which moves the page number up to its line; a type outside 0 to 2 changes nothing.
void TEtatPrevisionnelReport::SetDestination(int DocType, const QString &Suffixe)
{
    switch (DocType) {
    case 0:
        DestinataireCommandePublique = QStringLiteral(" ");
        break;
    case 1:
        DestinataireCommandePublique = QStringLiteral("Pour le C.A.");
        setDocumentName(QStringLiteral("EPCP") + Suffixe + QStringLiteral("-pour CA"));
        break;
    case 2:
        DestinataireCommandePublique = QStringLiteral("Pour les A.C.");
        setDocumentName(QStringLiteral("EPCP") + Suffixe + QStringLiteral("-pour AC"));
        break;
    default:
        break;
    }
}

void TEtatPrevisionnelReport::PrintEtatPrevisionnel(const QString &Etab, const QString &Titre, int DocType,
                                                    const QString &Suffixe)
{
    SetDestination(DocType, Suffixe);
    const auto libere = qScopeGuard([this] { Libere(); });
    // Uses the default filter and sort order, unlike the preview, which is given its own.
    Initialise(Etab);
    ShowImpression(QStringLiteral("EPCP"));
    // Guards run in reverse order: the notice is taken down first, then the lines are released.
    const auto notice = qScopeGuard([] { HideImpression(); });
    // Both are set before print, since ReadHeading takes the heading's establishment from them at
    // that moment; set any later, the heading could name another establishment than the lines.
    LibelleEtabEtat = Titre;
    EtabEtat = Etab;
    print(Printer);
}
