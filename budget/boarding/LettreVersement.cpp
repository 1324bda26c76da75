/*
 * Lays out the letter and computes its figures. The constructor builds the bands once, and the
 * texts that vary are lambdas that read Context or the current row while a band prints, so Context
 * may be filled after construction but before printing. The functions of the LettreVersement
 * namespace do the arithmetic and round it; the table and the lines below it call them with the
 * boarders' or the day boarders' amounts.
 */
#include "LettreVersement.h"

#include "DataModuleHelpers.h"
#include "ReportPipeline.h"
#include "Tools.h"

using DataModuleHelpers::TrimRight;

namespace {

// A4 is 210 mm wide; less two margins of 6.35 that leaves 197.3, so a band of 197 fits.
constexpr double kW = 197.0;
constexpr double kRow = 5.0;

bool EstInternat(const RowContext &row)
{
    // The text is trimmed because the comparison is exact. Whatever is not INE is treated as day
    // boarding by the callers.
    return row.text(QStringLiteral("SAH_ID")).trimmed() == u"INE";
}

bool PccPart(const RowContext &row)
{
    return row.text(QStringLiteral("PCCPART")).trimmed() == u"O";
}

} // namespace

namespace LettreVersement {

Montant Brut(int decimales, Montant g)
{
    return Arrondi(decimales, g);
}

std::optional<Montant> ChargesConservees(int decimales, bool pccPart, Montant g, Montant taux)
{
    // Nothing is returned, not zero, so the table can tell an option that is off from a charge of
    // 0. With the option on, a gross amount of 1000 at a rate of 10 keeps 100.
    if (!pccPart)
        return std::nullopt;
    return ArrondiProduit(decimales, g, taux, 100);
}

// The charges kept come off only when the letter shows them: without the
// option, the payment is the gross amount less the fund and the reversal.
Montant Net(int decimales, bool pccPart, Montant g, Montant fcsh, Montant reversement, Montant taux)
{
    // The charges are rounded on their own first, as the table shows them, and the result is
    // rounded again. Gross 1000, fund 20, reversal 50 and rate 10 give 1000 - 20 - 50 - 100 = 830;
    // without the option, 930.
    return Arrondi(decimales, g - fcsh - reversement - ChargesConservees(decimales, pccPart, g, taux).value_or(Montant()));
}

QString Contribution(const QString &caption, int decimales, std::optional<Montant> g, std::optional<Montant> taux,
                     Montant tauxConserve, const AmountMask &mask)
{
    // Without a gross amount the caption goes too, so no bare label prints. A missing rate counts
    // as 0. For G = 1000, a rate of 25 and a kept rate of 10, the amount is 1000 x 15 / 100 = 150.
    if (!g || g->isZero())
        return {};
    return caption + mask.format(ArrondiProduit(decimales, *g, taux.value_or(Montant()) - tauxConserve, 100));
}

QString Taux(const QString &caption, std::optional<Montant> g, std::optional<Montant> taux)
{
    // The test is on the gross amount, not on the rate: a rate that is missing or 0 still prints,
    // as zero with two decimals, when there is a gross amount.
    if (!g || g->isZero())
        return {};
    return caption + taux.value_or(Montant()).toString(2, u' ') + QStringLiteral(" % ");
}

} // namespace LettreVersement

LettreVersementReport::LettreVersementReport(ReportPipeline &versement, ReportPipeline &lignes, QObject *owner)
    : Report(owner)
{
    setMargins(6.35, 6.35, 6.35, 6.35);
    setDocumentName(QStringLiteral("SAH - Versement forfaitaire"));
    setPreviewCaption(QStringLiteral("Aperçu des versements forfaitaires"));
    setPipeline(&versement);
    // The sections are added in the order they come down the letter.
    AddEnTete();
    AddTableau(lignes);
    AddContribution();
    ReportBand &pied = pageFooter(20);
    pied.text({110, 2, 87, kRow}, QStringLiteral("Le chef d'établissement,"));
    // A lambda and not a plain string: at construction Context still holds its defaults.
    pied.text({110, 2 + kRow, 87, kRow}, [this](const RowContext &) { return Context.chefEtablissement; });
}

void LettreVersementReport::AddEnTete()
{
    // Capturing c by reference binds the lambdas to the member itself, which lives as long as the
    // report, not to this local name.
    const LettreContext &c = Context;
    ReportBand &tete = pageHeader(84.667);
    tete.text({0, 0, 90, kRow}, [&c](const RowContext &) { return QStringLiteral("Etablissement : ") + c.etablissement; });
    tete.text({0, kRow, 90, kRow}, [&c](const RowContext &) { return c.libelle; });
    // The outer trim removes the joining space when the postal code or the town is empty.
    tete.text({0, 2 * kRow, 90, kRow}, [&c](const RowContext &) { return (c.codePostal + u' ' + c.ville).trimmed(); });
    tete.text({140, 0, 57, kRow}, [&c](const RowContext &) { return QStringLiteral("le ") + c.date; }).alignRight();
    tete.text({70, 22, 100, kRow}, QStringLiteral("Le chef d'établissement"));
    tete.text({70, 22 + kRow, 100, kRow}, QStringLiteral("à"));
    tete.text({70, 22 + 2 * kRow, 100, kRow}, QStringLiteral("Mme, Mr le chef d'établissement"));
    const char *adresse[] = {"PATRONYME", "ADRESSE1", "ADRESSE2"};
    for (int i = 0; i < 3; ++i)
        tete.field({100, 45 + i * kRow, 97, kRow}, QString::fromLatin1(adresse[i]));
    // The fourth address line, at 45 + 3 x 5 = 60, under the fields at 45, 50 and 55.
    tete.text({100, 45 + 3 * kRow, 97, kRow}, [](const RowContext &row) {
        return (TrimRight(row.text(QStringLiteral("CODE_POSTAL"))) + u' ' + row.text(QStringLiteral("VILLE")).trimmed())
            .trimmed();
    });

    ReportBand &objet = body().detail();
    objet.text({0, 0, kW, kRow},
               QStringLiteral("Objet : Versement forfaitaire au titre des élèves hébergés dans votre établissement."))
        .bold();
    const QString lignes[] = {
        QStringLiteral("Conformément à la circulaire n° 91-132 du 10 Juin 1991 modifiée, dite \"Annexe technique à la"),
        QStringLiteral("circulaire n° 88-079 portant sur l'organisation économique et financière des EPLE\", j'ai l'honneur"),
        QStringLiteral("de vous transmettre les éléments financiers correspondant à la convention d'hébergement passée"),
    };
    for (int i = 0; i < 3; ++i)
        objet.text({10, 10 + i * kRow, kW - 10, kRow}, lignes[i]);
    objet.text({10, 10 + 3 * kRow, kW - 10, kRow}, [](const RowContext &row) {
        return QStringLiteral("entre nos deux établissements en date du :  ")
               + displayText(row.value(QStringLiteral("DATE_CONVENTION")));
    });
    // The last line starts at 10 + 15 = 25 and ends at 30; a height of 35 leaves 5 blank before
    // the table.
    objet.setHeight(10 + 4 * kRow + 5);
}

void LettreVersementReport::AddTableau(ReportPipeline &lignes)
{
    // Seven edges make six columns: cell(3) runs from 100 to 135. A new column needs an edge here
    // and a caption below.
    const double cols[] = {0, 40, 70, 100, 135, 168, 197};
    const auto cell = [&cols](int c) { return QRectF(cols[c], 0, cols[c + 1] - cols[c], kRow + 1); };
    ReportSection &tableau = body().subReport(&lignes);
    ReportBand &titres = tableau.title();
    const char *entetes[] = {"Libellé", "Brut", "Montant  FCSH", "Montant reversement coll. terr.",
                             "Montant  ch. communes conservée", "Net"};
    for (int c = 0; c < 6; ++c)
        titres.text(cell(c), QString::fromUtf8(entetes[c])).bold().alignCenter().wordWrap().frameToBandHeight();

    const LettreContext &c = Context;
    // Copied into the column lambdas, since this local is gone when they run. A gross amount that
    // was not found counts as 0 here, whereas the lines under the table leave it out.
    const auto g = [&c](const RowContext &row) {
        return (EstInternat(row) ? c.brutInternat : c.brutDemiPension).value_or(Montant());
    };
    const QString m1 = QStringLiteral("MONTANT_1"), m2 = QStringLiteral("MONTANT_2"), m3 = QStringLiteral("MONTANT_3");
    ReportBand &ligne = tableau.detail();
    ligne.text(cell(0), [](const RowContext &row) {
        return EstInternat(row) ? QStringLiteral("INTERNES") : QStringLiteral("DEMI-PENSIONNAIRES");
    }).alignCenter().frameToBandHeight();
    ligne.amount(cell(1), [&c, g](const RowContext &row) {
        return std::optional<Montant>(LettreVersement::Brut(c.decimales, g(row)));
    }).alignCenter().frameToBandHeight();
    ligne.amount(cell(2), m1).alignCenter().frameToBandHeight();
    ligne.amount(cell(3), m2).alignCenter().frameToBandHeight();
    // MONTANT_3 is a rate, unlike MONTANT_1 and MONTANT_2, which print as they stand; it becomes
    // an amount through ChargesConservees.
    ligne.amount(cell(4), [&c, g, m3](const RowContext &row) {
        return LettreVersement::ChargesConservees(c.decimales, PccPart(row), g(row), row.amount(m3));
    }).alignCenter().frameToBandHeight();
    ligne.amount(cell(5), [&c, g, m1, m2, m3](const RowContext &row) {
        return std::optional<Montant>(LettreVersement::Net(c.decimales, PccPart(row), g(row), row.amount(m1),
                                                           row.amount(m2), row.amount(m3)));
    }).alignCenter().frameToBandHeight();
    tableau.summary(2).hline(0, 0, kW);
}

void LettreVersementReport::AddContribution()
{
    const LettreContext &c = Context;
    // This sub-report is given no pipeline: its lines take their figures from Context and ignore
    // the row.
    ReportSection &bas = body().subReport();
    ReportBand &contribution = bas.detail();
    contribution.text({0, 3, kW, kRow},
                      QStringLiteral("Dont montant versé au titre de la contribution des usagers aux charges de "
                                     "fonctionnement"));
    contribution.text({10, 3 + kRow, 120, kRow}, [this, &c](const RowContext &) {
        return LettreVersement::Contribution(QStringLiteral("Internat : "), c.decimales, c.brutInternat,
                                             c.tauxInternat, c.chargesInternat, amountMask());
    });
    contribution.text({10, 3 + 2 * kRow, 120, kRow}, [this, &c](const RowContext &) {
        return LettreVersement::Contribution(QStringLiteral("Demi-Pension : "), c.decimales, c.brutDemiPension,
                                             c.tauxDemiPension, c.chargesDemiPension, amountMask());
    });
    ReportBand &taux = bas.summary();
    taux.text({0, 4, kW, 2 * kRow},
              QStringLiteral("Par ailleurs, les taux de mon établissement, en ce qui concerne la contribution des "
                             "usagers aux charges de fonctionnement, sont les suivants :"))
        .wordWrap();
    // The wrapped caption above takes 4 to 14, so the rates start at 5 + 10 = 15.
    taux.text({10, 5 + 2 * kRow, 120, kRow}, [&c](const RowContext &) {
        return LettreVersement::Taux(QStringLiteral("Interne : "), c.brutInternat, c.tauxInternat);
    });
    taux.text({10, 5 + 3 * kRow, 120, kRow}, [&c](const RowContext &) {
        return LettreVersement::Taux(QStringLiteral("Demi-Pension : "), c.brutDemiPension, c.tauxDemiPension);
    });
}
