// The receipts of piece B4: the codes counted per pupil or meal, the
// flat-rate payments received, the meals sold, the other receipts and the
// recapitulation, each on the pages the entry gives them.
#include "PieceB4Report.h"

#include "ReportPipeline.h"

namespace {

constexpr double kW = PieceB4Report::kWidth;
constexpr double kRow = PieceB4Report::kRow;

// Column names shared by several of the data sets below; what MONTANT_1 holds depends on the set:
// a count in the per-pupil lines, an amount in money in the other receipts and the recapitulation.
const QString kLibelle = QStringLiteral("LIBELLE");
const QString kMontant1 = QStringLiteral("MONTANT_1");
const QString kMontant2 = QStringLiteral("MONTANT_2");

// Columns of the per-pupil blocks: label, count, price, product.
constexpr double kColCompte = 140, kColTarif = 185, kColProduit = 230, kColFin = 275;

// The recapitulation's line that carries the notes' marks.
bool EstAutresRecettes(const RowContext &row)
{
    // The match is exact and case-sensitive once the blanks around the label are dropped; a line
    // worded otherwise gets no marks, although the notes under the table still print.
    return row.text(kLibelle).trimmed() == u"Autres recettes";
}

} // namespace

void PieceB4Report::AddRecettes(const PieceB4Rows &rows)
{
    // The calls follow the order of the printed sections, so moving one moves its pages.
    Titre(body().subReport().detail(), 0, QStringLiteral("Prévisions des recettes"));
    AddRecettesParEleve(rows);
    AddAutresRecettes(rows);
    AddRecapRecettes(rows);
}

// Section 1: one block per code, kept on one page, then a new page.
void PieceB4Report::AddRecettesParEleve(const PieceB4Rows &rows)
{
    ReportSection &codes = body().subReport(&rows.recettesStd);
    codes.pageBreakAfter();
    ReportGroup &bloc = codes.group(QStringLiteral("SAH_ID"));
    bloc.keepTogether();
    bloc.header().field({0, 2, kW, kRow}, kLibelle).bold();

    ReportSection &lignes = codes.subReport(&rows.recettesLinesStd);
    // Ties the lines to their block: the query parameter sah_id takes the SAH_ID of the master row
    // being printed. Without the link the lines would not follow the block's code.
    lignes.linkParameter(QStringLiteral("sah_id"), QStringLiteral("SAH_ID"));
    ReportBand &titres = lignes.title();
    titres.text({5, 1, kColCompte - 5, kRow}, QStringLiteral("Libellés")).bold();
    // The heading is worked out per block because the same column counts different things: a code
    // such as DT0 or CM gives "Nombre de repas (A)", DF0 gives "Nombre d'élèves (A)".
    titres.text({kColCompte, 1, kColTarif - kColCompte, kRow}, [](const RowContext &row) {
        const QString code = row.text(QStringLiteral("SAH_ID")).trimmed();
        return code.startsWith(u"DT") || code.startsWith(u"CM") ? QStringLiteral("Nombre de repas (A)")
                                                                 : QStringLiteral("Nombre d'élèves (A)");
    }).bold().alignRight();
    titres.text({kColTarif, 1, kColProduit - kColTarif, kRow}, QStringLiteral("Tarifs (B)")).bold().alignRight();
    titres.text({kColProduit, 1, kColFin - kColProduit, kRow}, QStringLiteral("Produits (A*B)")).bold().alignRight();
    titres.hline(5, kRow + 1.5, kColFin - 5);

    // One function serves both the printed product and the sum, so the total adds the rounded
    // products and agrees with the column. With decimales at 0, two lines of 1 x 1.40 print 1 each
    // and total 2, not 2.80. It reads Context through this when a row prints, not while the layout
    // is built.
    const auto produit = [this](const RowContext &row) {
        return std::optional<Montant>(Produit(row.amount(kMontant1), row.amount(kMontant2)));
    };
    ReportBand &ligne = lignes.detail(kRow);
    ligne.field({5, 0, kColCompte - 10, kRow}, kLibelle);
    // The count is held as an amount, so it is written out here with no decimals instead of going
    // through the amount mask like the price beside it.
    ligne.text({kColCompte, 0, kColTarif - kColCompte, kRow}, [](const RowContext &row) {
        return row.amount(kMontant1).toString(0, u' ');
    }).alignRight();
    ligne.amount({kColTarif, 0, kColProduit - kColTarif, kRow}, kMontant2);
    ligne.amount({kColProduit, 0, kColFin - kColProduit, kRow}, produit);

    TotalEnPied(lignes, lignes.sum(produit), kColProduit, kColFin);
}

// Sections 2 to 4 on the pages that follow, then a new page.
void PieceB4Report::AddAutresRecettes(const PieceB4Rows &rows)
{
    // A section without rows of its own: it holds the three blocks below so that they run on
    // together and share a single page break after the last.
    ReportSection &page = body().subReport();
    page.pageBreakAfter();

    // Flat-rate payments received: the net amount and, for the record, the gross one.
    ReportSection &versements = page.subReport(&rows.recettesVF);
    versements.detail().field({0, 2, kW, kRow}, kLibelle).bold();
    ReportSection &sommes = versements.subReport(&rows.recettesLinesVF);
    sommes.linkParameter(QStringLiteral("sah_id"), QStringLiteral("SAH_ID"));
    ReportBand &somme = sommes.detail();
    somme.text({5, 0, 200, kRow},
               QStringLiteral("Versement forfaitaire reçu des établissements hébergés - Montant net (Calculé sur la "
                              "base de recettes perçues par ces derniers - rappel du montant brut)"))
        .wordWrap();
    // The two amounts fill 205 to 240 and 240 to 275, the second ending at kColFin so that it
    // lines up with the columns of the other blocks.
    somme.amount({205, 0, 35, kRow}, QStringLiteral("sum"));
    somme.amount({240, 0, 35, kRow}, QStringLiteral("sum1"));

    // This block has no set of lines: its one amount is read straight from the master row.
    ReportSection &vendus = page.subReport(&rows.recettesRP);
    ReportBand &repas = vendus.detail();
    repas.text({0, 3, 150, kRow}, QStringLiteral("Repas vendus (Montant)")).bold();
    repas.amount({kColProduit, 3, kColFin - kColProduit, kRow}, QStringLiteral("montant_total"));

    ReportSection &autres = page.subReport(&rows.recettesARX);
    autres.detail().field({0, 3, kW, kRow}, kLibelle).bold();
    ReportSection &lignes = autres.subReport(&rows.recettesLinesARX);
    lignes.linkParameter(QStringLiteral("sah_id"), QStringLiteral("SAH_ID"));
    ReportBand &ligne = lignes.detail(kRow);
    ligne.field({5, 0, kColProduit - 10, kRow}, kLibelle);
    ligne.amount({kColProduit, 0, kColFin - kColProduit, kRow}, kMontant1);
    // The sum is taken over the stored column, with no product and so no rounding step, unlike the
    // per-pupil blocks.
    TotalEnPied(lignes, lignes.sum(kMontant1), kColProduit, kColFin);
}

// Section 5: the recapitulation, its notes, then a new page.
void PieceB4Report::AddRecapRecettes(const PieceB4Rows &rows)
{
    ReportSection &recap = body().subReport(&rows.recettesRCP);
    recap.pageBreakAfter();
    ReportBand &tete = recap.detail();
    tete.field({0, 0, kW, kRow + 1}, kLibelle).bold().underline().pointSize(10);
    tete.text({5, kRow + 3, 150, kRow}, QStringLiteral("Recettes")).bold();
    tete.text({kColProduit, kRow + 3, kColFin - kColProduit, kRow}, QStringLiteral("Montants")).bold().alignRight();
    // The headings run from 8 to 13 mm (kRow + 3, then kRow more), and the rule falls just under
    // them at 2 * 5 + 4 = 14 mm.
    tete.hline(5, 2 * kRow + 4, kColFin - 5);

    // The RPE total is montant_total, the ARN total montant_total1.
    const QString rpe = QStringLiteral("montant_total");
    const QString arn = QStringLiteral("montant_total1");
    ReportSection &lignes = recap.subReport(&rows.recettesLinesRCP);
    lignes.linkParameter(QStringLiteral("sah_id"), QStringLiteral("SAH_ID"));
    ReportBand &ligne = lignes.detail(kRow);
    // Marks depend on the same TotalPresent test as the notes in the summary band, so change both
    // together. With both totals present the line reads "Autres recettes (*) (**)"; with neither
    // it stays bare.
    ligne.text({5, 0, 150, kRow}, [rpe, arn](const RowContext &row) {
        QString libelle = row.text(kLibelle).trimmed();
        if (EstAutresRecettes(row)) {
            if (TotalPresent(row, rpe))
                libelle += QStringLiteral(" (*)");
            if (TotalPresent(row, arn))
                libelle += QStringLiteral(" (**)");
        }
        return libelle;
    });
    ligne.amount({kColProduit, 0, kColFin - kColProduit, kRow}, kMontant1);

    // TotalEnPied is not used here because this band also carries the notes and needs a wider
    // label than its 60 mm.
    ReportSum &total = lignes.sum(kMontant1);
    ReportBand &pied = lignes.summary();
    pied.hline(kColProduit, 0.5, kColFin - kColProduit);
    pied.text({5, 1, 150, kRow}, QStringLiteral("Total général des recettes")).bold();
    pied.amount({kColProduit, 1, kColFin - kColProduit, kRow}, total).bold();
    // The notes start at 9 mm, clear of the total row that ends at 6 mm. They read their totals
    // from the row the summary band is given, so the lines' data set must carry both columns.
    Notes(pied, kRow + 4, [this, rpe, arn](const RowContext &row) {
        QStringList notes;
        if (TotalPresent(row, rpe))
            notes << QStringLiteral("(*) dont ") + Texte(row.amount(rpe))
                         + QStringLiteral(" de recettes pour personnel provenant d'autres établissements.");
        if (TotalPresent(row, arn))
            notes << QStringLiteral("(**) : y compris la somme de ") + Texte(row.amount(arn))
                         + QStringLiteral(" correspondant aux recettes diverses n'affectant pas le crédit nourriture.");
        return notes;
    });
}
