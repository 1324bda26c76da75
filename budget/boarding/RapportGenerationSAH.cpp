/*
 * Lays out two printed reports as trees of bands and sections bound to data sets that the caller
 * supplies. The constructors print nothing: they place captions and register texts, amounts, sums
 * and visibility conditions, many of them as functions evaluated later. Both page headers share
 * AddIdentite, and the code-and-label lines share CodeEtLibelle. The functions refer to the
 * report's Context, still at its defaults during construction, which is why it can be filled
 * afterwards but must be complete before printing. The first report hangs three sections under its
 * body, each with its own data set; the second runs its body over a single one.
 */
#include "RapportGenerationSAH.h"

#include "DataModuleHelpers.h"
#include "PieceB4Report.h"
#include "ReportPipeline.h"

using DataModuleHelpers::TrimRight;

namespace {

// A4 is 210 mm wide; less the two side margins of 6.35 that leaves 197.3, so 197 spans the full
// printable line.
constexpr double kW = 197.0;
constexpr double kRow = 5.0;

// "Etablissement :", "Exercice", "Académie de ", the town and "Le" with the
// working date, from `top`; returns the bottom.
double AddIdentite(ReportBand &band, const RapportSAHContext &c, double top)
{
    // The functions below keep a reference to `c`, not a copy, so they see values set after the
    // layout is built. In return `c` has to outlive the band: both callers pass their own Context
    // member.
    band.text({0, top, 130, kRow}, [&c](const RowContext &) {
        // When the code or the label is empty, trimming removes the joining space left at the
        // edge.
        return QStringLiteral("Etablissement : ") + (c.etablissement + u' ' + c.libelle).trimmed();
    });
    band.text({140, top, 57, kRow}, [&c](const RowContext &) {
        return QStringLiteral("Exercice ") + QString::number(c.exercice);
    }).alignRight();
    band.text({0, top + kRow, 130, kRow}, [&c](const RowContext &) {
        return QStringLiteral("Académie de ") + c.academie;
    });
    band.text({0, top + 2 * kRow, 130, kRow}, [&c](const RowContext &) { return c.ville; });
    band.text({140, top + 2 * kRow, 57, kRow}, [&c](const RowContext &) { return QStringLiteral("Le ") + c.date; })
        .alignRight();
    // Three rows of 5 plus 1 put the rule at top + 16, and the bottom returned is top + 17: from
    // 13, the rule is at 29 and the result is 30.
    band.hline(0, top + 3 * kRow + 1, kW);
    return top + 3 * kRow + 2;
}

// A code and its label on one line: "R1  Restauration".
TextSource CodeEtLibelle(const QString &code, const QString &libelle, const QString &caption)
{
    // The field names and the caption are captured by value because the returned function is
    // called long after these parameters are gone.
    return [code, libelle, caption](const RowContext &row) {
        return caption + TrimRight(row.text(code)) + QStringLiteral("  ") + row.text(libelle).trimmed();
    };
}

} // namespace

// --- The generation report ----------------------------------------------------

RapportGenerationReport::RapportGenerationReport(const RapportGenerationRows &rows, QObject *owner) : Report(owner)
{
    setMargins(6.35, 6.35, 6.35, 6.35);
    setDocumentName(QStringLiteral("SAH - Liste des affectations"));
    setPreviewCaption(QStringLiteral("Aperçu du Rapport de la génération du Service Annexe d'Hébergement"));
    ReportBand &header = pageHeader();
    header.text({0, 0, kW, 7},
                QStringLiteral("Rapport de la génération automatique du Service Annexe d'Hébergement"))
        .bold().pointSize(12).alignCenter();
    header.pageNumber({150, 7, 47, kRow}).alignRight();
    // The block starts at 13, clear of the title (0 to 7) and the page number (7 to 12). It
    // returns 30, which makes the header 32 high; a row added in AddIdentite raises the height by
    // itself.
    header.setHeight(AddIdentite(header, Context, 13) + 2);
    AddLignesGenerees(rows);
    AddAffectationsManuelles(rows);
    AddAutresRecettes(rows);
}

// Section 1: each chapter under its type, with its own generated lines.
void RapportGenerationReport::AddLignesGenerees(const RapportGenerationRows &rows)
{
    ReportSection &chapitres = body().subReport(&rows.chapitres);
    chapitres.pageBreakAfter();
    chapitres.title().text({0, 2, kW, 6}, QStringLiteral("LISTES DES AFFECTATIONS (Génération automatique)"))
        .bold().alignCenter();
    ReportGroup &type = chapitres.group(QStringLiteral("TYPE_CHAPITRE"));
    type.keepTogether();
    type.header().text({0, 4, kW, 6}, [](const RowContext &row) {
        // Only "D" gives the expenditure heading; another value, even an empty one, falls under
        // receipts.
        return row.text(QStringLiteral("TYPE_CHAPITRE")).trimmed() == u"D" ? QStringLiteral("Ouvertures de crédits")
                                                                           : QStringLiteral("Prévisions de recettes");
    }).bold().pointSize(11);
    ReportBand &chapitre = chapitres.detail();
    chapitre.text({5, 2, 180, kRow}, CodeEtLibelle(QStringLiteral("CHAPITRE_ID"), QStringLiteral("LIBELLE"),
                                                    QStringLiteral("Chapitre : ")))
        .bold();
    chapitre.text({10, kRow + 3, 25, kRow}, QStringLiteral("Compte")).bold().underline();
    chapitre.text({40, kRow + 3, 100, kRow}, QStringLiteral("Libellé")).bold().underline();
    chapitre.text({150, kRow + 3, 40, kRow}, QStringLiteral("Montant")).bold().underline().alignRight();

    ReportSection &comptes = chapitres.subReport(&rows.comptes);
    // Both keys are needed: the account lines are fetched for the chapter and the type of the
    // current chapter row, so a chapter present under both types shows under each heading the
    // lines of that type alone.
    comptes.linkParameter(QStringLiteral("AChap"), QStringLiteral("CHAPITRE_ID"))
        .linkParameter(QStringLiteral("ATypechap"), QStringLiteral("TYPE_CHAPITRE"));
    ReportBand &ligne = comptes.detail(kRow);
    ligne.field({10, 0, 28, kRow}, QStringLiteral("COMPTE_ID"));
    ligne.field({40, 0, 108, kRow}, QStringLiteral("LIBELLE"));
    ligne.amount({150, 0, 40, kRow}, QStringLiteral("MONTANT"));
    // The sum is declared on the account section, not on the chapters, and printed by that
    // section's own summary band. The rule and the total use the same 150 to 190 column as the
    // amounts above them.
    ReportSum &total = comptes.sum(QStringLiteral("MONTANT"));
    ReportBand &pied = comptes.summary(kRow + 2);
    pied.hline(150, 0.5, 40);
    pied.text({100, 1, 48, kRow}, QStringLiteral("Total affecté :")).bold().alignRight();
    pied.amount({150, 1, 40, kRow}, total).bold();
}

// Section 2: what the restaurant chapter receives to be assigned by hand.
void RapportGenerationReport::AddAffectationsManuelles(const RapportGenerationRows &rows)
{
    // CN total montant_total, PCC montant_total1, ARN montant_total2.
    const QString cn = QStringLiteral("MONTANT_TOTAL");
    // These names are locals, so the functions below capture them by value; capturing them by
    // reference would leave them dangling once this method returns.
    const QString pcc = QStringLiteral("MONTANT_TOTAL1");
    const QString arn = QStringLiteral("MONTANT_TOTAL2");
    // Capturing this reference by reference is sound: it designates the Context member itself, not
    // a local of this method.
    const RapportSAHContext &c = Context;
    ReportSection &manuelle = body().subReport(&rows.chapPrepaDepenses);
    // The flag is read through a function because it is still false while the constructor runs;
    // testing it here directly would drop the section for good.
    manuelle.visibleWhen([&c](const RowContext &) { return c.sectionManuelle; });
    ReportBand &tete = manuelle.detail();
    tete.text({0, 2, kW, 6}, [](const RowContext &row) {
        return QStringLiteral("LISTE DES AFFECTATIONS (A saisir manuellement dans le chapitre ")
               + TrimRight(row.text(QStringLiteral("CHAP_PREPA"))) + u')';
    }).bold().alignCenter();
    tete.text({5, 10, 140, kRow}, QStringLiteral("Contribution des usagers aux charges de fonctionnement :")).bold();
    // The contribution is PCC plus ARN, added on the row: 1000 and 50 print as 1050, and the line
    // below then tells that 50 of it does not count towards the food credit.
    tete.amount({150, 10, 40, kRow}, [pcc, arn](const RowContext &row) {
        return std::optional<Montant>(row.amount(pcc) + row.amount(arn));
    }).bold();
    // `this` is captured for amountMask(), so that an amount inside a sentence follows the
    // report's amount format.
    tete.text({10, 10 + kRow, 180, kRow}, [this, arn](const RowContext &row) {
        return QStringLiteral("(y compris la somme de ") + amountMask().format(row.amount(arn))
               + QStringLiteral(", n'affectant pas le crédit nourriture)");
    }).visibleWhen([arn](const RowContext &row) { return TotalPresent(row, arn); });
    tete.text({5, 12 + 2 * kRow, 100, kRow}, QStringLiteral("Ouvertures de crédits")).bold().underline();
    tete.text({10, 13 + 3 * kRow, 130, kRow}, QStringLiteral("Crédit nourriture :")).bold();
    tete.amount({150, 13 + 3 * kRow, 40, kRow}, cn).bold();
    tete.text({15, 13 + 4 * kRow, 60, kRow}, QStringLiteral("parmi les comptes :"));

    // No parameter is linked to this list or to the social charges one: they show the rows of
    // their data sets as supplied, whatever the current chapter row.
    manuelle.subReport(&rows.comptesCredit).detail(kRow).field({60, 0, 30, kRow}, QStringLiteral("COMPTE_ID"));

    // This section has no data set of its own. It groups the heading, the amount and the nested
    // account list under one condition, so that they appear or vanish together; the amount comes
    // from Context, not from a row.
    ReportSection &charges = manuelle.subReport();
    charges.visibleWhen([&c](const RowContext &) { return c.chargesSocialesVisibles; });
    ReportBand &social = charges.detail();
    social.text({10, 2, 130, kRow}, QStringLiteral("Charges sociales des maîtres au pair :")).bold();
    social.amount({150, 2, 40, kRow}, [&c](const RowContext &) { return std::optional<Montant>(c.chargesSociales); })
        .bold();
    social.text({15, 2 + kRow, 60, kRow}, QStringLiteral("parmi les comptes :"));
    charges.subReport(&rows.comptesChSoc).detail(kRow).field({60, 0, 30, kRow}, QStringLiteral("COMPTE_ID"));
}

// Section 3: the other receipts entered, the milk grant's line excepted.
void RapportGenerationReport::AddAutresRecettes(const RapportGenerationRows &rows)
{
    const RapportSAHContext &c = Context;
    ReportSection &recettes = body().subReport(&rows.chapPrepaRecettes);
    // Read late for the same reason as the manual section's flag; it hides the heading, the lines
    // and the total together.
    recettes.visibleWhen([&c](const RowContext &) { return c.sectionRecettes; });
    ReportBand &tete = recettes.detail();
    tete.text({0, 6, kW, 6}, QStringLiteral("Prévisions de recettes")).bold().pointSize(11).alignCenter();
    tete.text({5, 14, 100, kRow}, QStringLiteral("Autres recettes :")).bold();
    tete.text({10, 15 + kRow, 100, kRow}, QStringLiteral("Libellé")).bold().underline();
    tete.text({150, 15 + kRow, 40, kRow}, QStringLiteral("Montant")).bold().underline().alignRight();

    ReportSection &lignes = recettes.subReport(&rows.lignesRecettes);
    ReportBand &ligne = lignes.detail(kRow);
    ligne.text({10, 0, 138, kRow}, [](const RowContext &row) {
        // "AR" alone marks a receipt that counts towards the food credit; a line with another code
        // gets the opposite wording.
        const bool affecte = row.text(QStringLiteral("SAH_ID")).trimmed() == u"AR";
        return row.text(QStringLiteral("LIBELLE")).trimmed() + u' '
               + (affecte ? QStringLiteral("(Recette affectant le crédit nourriture)")
                          : QStringLiteral("(Recette n'affectant pas le crédit nourriture)"));
    });
    ligne.amount({150, 0, 40, kRow}, QStringLiteral("MONTANT_1"));
    ReportSum &total = lignes.sum(QStringLiteral("MONTANT_1"));
    ReportBand &pied = lignes.summary(kRow + 2);
    pied.hline(150, 0.5, 40);
    pied.text({100, 1, 48, kRow}, QStringLiteral("Total")).bold().alignRight();
    pied.amount({150, 1, 40, kRow}, total).bold();
}

// --- The list of assignments under the agreement -------------------------------

ListeAffectationsReport::ListeAffectationsReport(ReportPipeline &comptes, QObject *owner) : Report(owner)
{
    setMargins(6.35, 6.35, 6.35, 6.35);
    setDocumentName(QStringLiteral("SAH - Liste des affectations"));
    setPreviewCaption(QStringLiteral("Rapport de génération du SAH - Liste des affectations"));
    ReportBand &header = pageHeader();
    header.text({0, 0, kW, 6}, QStringLiteral("Liste des affectations du Service Annexe d'Herbergement"))
        .bold().pointSize(12);
    header.text({0, 6.5, kW, 6}, QStringLiteral("Montants à ventiler par saisie des pièces de développement")).bold();
    // Here the second title line ends at 12.5, so the block starts at 14; it returns 31 and the
    // header is 33 high.
    header.setHeight(AddIdentite(header, Context, 14) + 2);

    // The accounts drive the report's own body, with no sub-report, so the group and the detail
    // below are set directly on body().
    setPipeline(&comptes);
    // The heading relies on the rows arriving ordered by this field; the same type coming back
    // later in the data would not be gathered under its first heading.
    ReportGroup &type = body().group(QStringLiteral("TYPE_UTILISATION"));
    type.keepTogether();
    type.header().text({0, 4, kW, 6}, [](const RowContext &row) {
        return row.text(QStringLiteral("TYPE_UTILISATION")).trimmed() == u"D" ? QStringLiteral("- En dépenses")
                                                                              : QStringLiteral("- En recettes");
    }).bold().pointSize(11);
    ReportBand &compte = body().detail();
    // One row carries both labels: LIBELLE1 goes with the chapter and LIBELLE with the account, so
    // swapping them would print plausible but wrong lines.
    compte.text({10, 3, 180, kRow}, CodeEtLibelle(QStringLiteral("CHAP_PREPA"), QStringLiteral("LIBELLE1"),
                                                   QStringLiteral("Chapitre : ")));
    compte.text({10, 3 + kRow, 180, kRow}, CodeEtLibelle(QStringLiteral("COMPTE_ID"), QStringLiteral("LIBELLE"),
                                                          QStringLiteral("Compte : ")));
    compte.text({10, 3 + 2 * kRow, 50, kRow}, QStringLiteral("Pour un montant de :"));
    // Printed as the row holds it: no rate is applied here, so the share to assign must already be
    // worked out in the data set.
    compte.amount({60, 3 + 2 * kRow, 40, kRow}, QStringLiteral("MONTANT_TOTAL")).bold();
}
