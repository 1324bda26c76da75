// The expenses of piece B4: assistant supervisors, linen kits, the common
// fund and the reversal to the local authority, the payments due for pupils
// hosted elsewhere, the meals bought, the users' contribution, the
// recapitulation with the food credit, and the annex of the deductions.
#include "PieceB4Report.h"

#include "ReportPipeline.h"
#include "Tools.h"

namespace {

constexpr double kW = PieceB4Report::kWidth;
constexpr double kRow = PieceB4Report::kRow;
// The left and right edges of the amount column, shared by several sections so that their figures
// line up.
constexpr double kColMontant = 230, kColFin = 275;

const QString kLibelle = QStringLiteral("LIBELLE");
const QString kMontant1 = QStringLiteral("MONTANT_1");
const QString kMontant2 = QStringLiteral("MONTANT_2");
const QString kMontantTotal = QStringLiteral("MONTANT_TOTAL");

std::optional<Montant> MontantOuRien(const RowContext &row, const QString &field)
{
    // A NULL field gives nothing, so that the caller can print it differently from a stored zero.
    if (row.isNull(field))
        return std::nullopt;
    return row.amount(field);
}

// "1 234.00" as the rates and counts print: always these decimals.
QString Nombre(Montant value, int decimales)
{
    // The decimals come from the caller, not from Context: 0 for a number of persons or kits, 2
    // for a rate.
    return value.toString(decimales, u' ');
}

} // namespace

void PieceB4Report::AddDepenses(const PieceB4Rows &rows)
{
    // The parts are added in the order they print. Sections 6 to 10 share one sub-report, while
    // the contribution, the recapitulation and the annex hang directly from the body.
    Titre(body().subReport().detail(), 2, QStringLiteral("Prévisions des dépenses"));
    ReportSection &page = body().subReport();
    // Set on the enclosing section, so that a single break follows sections 6 to 10 together. The
    // contribution and the recapitulation set their own; the annex, which comes last, sets none.
    page.pageBreakAfter();
    AddPersonnelEtTrousseaux(page, rows);
    AddFondsCommun(page, rows);
    AddVersementsEtRepas(page, rows);
    AddContribution(rows);
    AddRecapDepenses(rows);
    AddAnnexe(rows);
}

// Sections 6 and 7: " ( number * unit cost ) = cost" lines.
void PieceB4Report::AddPersonnelEtTrousseaux(ReportSection &page, const PieceB4Rows &rows)
{
    ReportSection &pair = page.subReport(&rows.pair);
    ReportBand &titre = pair.title();
    Titre(titre, 2, QStringLiteral("Coût des maîtres au pair"));
    titre.text({5, kRow + 3, 200, kRow}, QStringLiteral("Rémunérations + impôts et taxes + charges sociales"));
    // The field named sum is the cost for one person and MONTANT_1 the number of persons: a cost
    // of 1500 for 2 persons ends in 3000. The lambda captures this because Texte and Produit
    // belong to the report.
    pair.detail(kRow).text({10, 0, kW - 10, kRow}, [this](const RowContext &row) {
        const Montant couts = row.amount(QStringLiteral("sum"));
        const Montant nombre = row.amount(kMontant1);
        return QStringLiteral(" ( ") + Texte(couts) + QStringLiteral(" * ") + Nombre(nombre, 0)
               + QStringLiteral(" ) = ") + Texte(Produit(couts, nombre));
    });

    ReportSection &trousseaux = page.subReport(&rows.trs);
    Titre(trousseaux.title(), 3, QStringLiteral("Trousseaux"));
    // A kit without price prints an empty row.
    trousseaux.detail(kRow).text({10, 0, kW - 10, kRow}, [this](const RowContext &row) {
        // Here the price is in MONTANT_2 and the number in MONTANT_1: 12 kits at 40 print as 40 *
        // 12 and come to 480. Swapping the fields would leave the product right but the printed
        // formula wrong.
        const Montant prix = row.amount(kMontant2);
        if (prix.isZero())
            return QString();
        const Montant nombre = row.amount(kMontant1);
        return row.text(kLibelle).trimmed() + QStringLiteral(" ( ") + Texte(prix) + QStringLiteral(" * ")
               + Nombre(nombre, 0) + QStringLiteral(" ) = ") + Texte(Produit(prix, nombre));
    });
}

// Section 8: the common fund and the reversal, by rate ('T') or unit amount
// ('M') line by line, or as one global amount ('G').
void PieceB4Report::AddFondsCommun(ReportSection &page, const PieceB4Rows &rows)
{
    // Captures nothing and is copied into the rules below, so it stays usable after this method
    // has returned. It expects a row that carries TXMONTGLOB, which is why the lines' section
    // applies it to the parent row.
    const auto global = [](const RowContext &row) {
        return row.text(QStringLiteral("TXMONTGLOB")).trimmed() == u"G";
    };
    ReportSection &codes = page.subReport(&rows.depensesStd);
    ReportBand &code = codes.detail();
    code.field({0, 3, 180, kRow + 1}, kLibelle).bold().underline().pointSize(10);
    // A global amount has no detail lines, so its total stands beside the heading. For the other
    // kinds it prints under the lines instead.
    code.amount({kColMontant, 3, kColFin - kColMontant, kRow + 1}, kMontantTotal).bold().visibleWhen(global);

    // Columns: label, base, rate, number, unit amount, total.
    const double cols[] = {5, 95, 130, 160, 195, 230, 275};
    // The edges are read by reference, which holds because box is called while the bands are being
    // built and not from a stored lambda. box(1) runs from 95 to 130.
    const auto box = [&cols](int c, double top = 0) { return QRectF(cols[c], top, cols[c + 1] - cols[c], kRow); };
    ReportSection &lignes = codes.subReport(&rows.linesStd);
    // Hands the heading's SAH_ID to the lines' query, so that a code lists its own lines and not
    // those of its neighbour.
    lignes.linkParameter(QStringLiteral("sah_id"), QStringLiteral("SAH_ID"));
    // The exact opposite of the condition on the heading's amount, so a code's total prints in one
    // place or the other and not in both.
    lignes.visibleWhen([global](const RowContext &parent) { return !global(parent); });
    ReportBand &titres = lignes.title();
    const char *captions[] = {"Libellé", "Base", "Taux", "Nombre", "Montant unitaire", "Montant total"};
    for (int c = 0; c < 6; ++c) {
        ReportText &caption = titres.text(box(c, 1), QString::fromUtf8(captions[c])).bold();
        if (c > 0)
            caption.alignRight();
    }
    // From the first edge to the last: 275 - 5 = 270 wide.
    titres.hline(cols[0], kRow + 1.5, cols[6] - cols[0]);

    // The kind in column5 decides how the two figures are read. For 'T', column3 is the base and
    // column2 the rate; for 'M', column3 is the number and column2 the unit amount. The four
    // middle cells below are shown in pairs accordingly, and a line of another kind prints its
    // label without figures.
    const auto sorte = [](const RowContext &row) { return row.text(QStringLiteral("column5")).trimmed(); };
    const auto parTaux = [sorte](const RowContext &row) { return sorte(row) == u"T"; };
    const auto parMontant = [sorte](const RowContext &row) { return sorte(row) == u"M"; };
    ReportBand &ligne = lignes.detail(kRow);
    ligne.field(box(0), QStringLiteral("column4"));
    ligne.amount(box(1), QStringLiteral("column3")).visibleWhen(parTaux);
    ligne.text(box(2), [](const RowContext &row) { return Nombre(row.amount(QStringLiteral("column2")), 2); })
        .alignRight().visibleWhen(parTaux);
    ligne.text(box(3), [](const RowContext &row) { return Nombre(row.amount(QStringLiteral("column3")), 0); })
        .alignRight().visibleWhen(parMontant);
    ligne.amount(box(4), QStringLiteral("column2")).visibleWhen(parMontant);
    // By rate, a base of 2000 at 1.5 gives 1.5 x 2000 / 100 = 30. By unit amount, 40 units at 3.5
    // give 140, without the division. Another kind returns nothing instead of a misleading 0.
    ligne.amount(box(5), [this, parTaux, parMontant](const RowContext &row) -> std::optional<Montant> {
        const Montant m1 = row.amount(QStringLiteral("column3"));
        const Montant m2 = row.amount(QStringLiteral("column2"));
        if (parTaux(row))
            return Produit(m2, m1, 100);
        if (parMontant(row))
            return Produit(m1, m2);
        return std::nullopt;
    });
    ReportBand &pied = lignes.summary(kRow + 2);
    pied.hline(cols[5], 0.5, cols[6] - cols[5]);
    pied.text({cols[4], 1, cols[5] - cols[4], kRow}, QStringLiteral("Total :")).bold().alignRight();
    // Read from MONTANT_TOTAL and not added up from the printed lines, unlike the totals of the
    // contribution and of the recapitulation. A change in how a line is computed above therefore
    // does not change this figure.
    pied.amount(box(5, 1), kMontantTotal).bold();
}

// Sections 9 and 10, then a new page.
void PieceB4Report::AddVersementsEtRepas(ReportSection &page, const PieceB4Rows &rows)
{
    ReportSection &versements = page.subReport(&rows.dvf);
    Titre(versements.title(), 3,
          QStringLiteral("Détermination du versement forfaitaire dû au titre des hébergements extérieurs :"));
    versements.detail(kRow).text({10, 0, 200, kRow}, [this](const RowContext &row) {
        // Two labels cover the rows: a code other than INE prints as "Demi-pension", so a new code
        // in this query would need its own case.
        const bool internat = row.text(QStringLiteral("SAH_ID")).trimmed() == u"INE";
        return (internat ? QStringLiteral("Internat ") : QStringLiteral("Demi-pension ")) + QStringLiteral(": ")
               + Texte(row.amount(kMontantTotal));
    });

    // One row of sums; without any REPA line the sum is NULL and nothing prints.
    ReportSection &achetes = page.subReport(&rows.repa);
    ReportBand &repas = achetes.detail();
    repas.visibleWhen([](const RowContext &row) { return !row.isNull(QStringLiteral("sum")); });
    Titre(repas, 3, QStringLiteral("Repas achetés :"));
    // The sum is rounded here, to the decimals of the context, before it prints.
    repas.amount({kColMontant, 3, kColFin - kColMontant, kRow + 1}, [this](const RowContext &row) {
        return std::optional<Montant>(Arrondi(Context.decimales, row.amount(QStringLiteral("sum"))));
    }).bold();
}

// Section 11: the rows of spprintpcc, a row printed only when it holds
// something, then the total with the ARN amount and the notes.
void PieceB4Report::AddContribution(const PieceB4Rows &rows)
{
    // The left edges of the three figure columns, the last one ending at kColFin. The first two
    // are narrowed by 2 so that right-aligned figures do not touch the next column.
    constexpr double c1 = 120, c2 = 170, c3 = 205;
    ReportSection &contribution = body().subReport(&rows.pcc);
    contribution.pageBreakAfter();
    ReportBand &titres = contribution.title();
    Titre(titres, 0,
          QStringLiteral("Détermination de la contribution des usagers aux charges de fonctionnement"));
    titres.text({c1, kRow + 3, c2 - c1 - 2, 2 * kRow}, QStringLiteral("Recettes brutes")).bold().alignRight();
    titres.text({c2, kRow + 3, c3 - c2 - 2, 2 * kRow}, QStringLiteral("Taux ")).bold().alignRight();
    titres.text({c3, kRow + 3, kColFin - c3, 2 * kRow},
                QStringLiteral("Montant de la contribution des usagers aux charges de fonctionnement"))
        .bold().alignRight().wordWrap();
    titres.hline(5, 3 * kRow + 4, kColFin - 5);

    // NULL and zero both count as empty, and NULL is tested first so that the amount is read from
    // a filled field.
    const auto rempli = [](const RowContext &row, const char *field) {
        return !row.isNull(QString::fromLatin1(field)) && !row.amount(QString::fromLatin1(field)).isZero();
    };
    // The group on the label keeps the rows that share it on one page.
    ReportGroup &libelle = contribution.group(QStringLiteral("ALIB"));
    libelle.keepTogether();
    ReportBand &ligne = contribution.detail(kRow);
    // One filled value is enough: a row with V1 empty, V2 empty and V3 = 50 prints, and one with
    // three zeros does not.
    ligne.visibleWhen([rempli](const RowContext &row) {
        return rempli(row, "V1") || rempli(row, "V2") || rempli(row, "V3");
    });
    ligne.field({5, 0, c1 - 10, kRow}, QStringLiteral("ALIB"));
    ligne.amount({c1, 0, c2 - c1 - 2, kRow}, QStringLiteral("V1")).blankWhenNull().blankWhenZero();
    // A NULL rate stays blank. A rate of zero is blank too unless Context.outreMer is set, in
    // which case it prints with two decimals. That is why the column is a text with its own test,
    // where V1 simply blanks NULL and zero.
    ligne.text({c2, 0, c3 - c2 - 2, kRow}, [this, rempli](const RowContext &row) {
        if (row.isNull(QStringLiteral("V2")) || (!Context.outreMer && !rempli(row, "V2")))
            return QString();
        return Nombre(row.amount(QStringLiteral("V2")), 2);
    }).alignRight();
    // Blank for NULL only: a contribution of zero prints, on a row that shows because of its other
    // values.
    ligne.amount({c3, 0, kColFin - c3, kRow}, QStringLiteral("V3")).blankWhenNull();

    // Captured by reference in the summary, since the sum is complete only once the rows have been
    // gone through. Reading its value here would freeze it too early.
    ReportSum &total = contribution.sum(QStringLiteral("V3"));
    const QString varn = QStringLiteral("VARN");
    ReportBand &pied = contribution.summary();
    pied.hline(c3, 0.5, kColFin - c3);
    pied.text({5, 1, 60, kRow}, QStringLiteral("Total")).bold();
    // The mark uses the same test as the note that explains it further down; change the two
    // together, or the mark would print without its note.
    pied.text({c3 - 12, 1, 10, kRow}, QStringLiteral("(**)")).visibleWhen([varn](const RowContext &row) {
        return TotalPresent(row, varn);
    });
    // VARN is not among the rows, so it is added to their sum: V3 values adding up to 5000 and a
    // VARN of 300 print 5300.
    pied.amount({c3, 1, kColFin - c3, kRow}, [&total, varn](const RowContext &row) {
        return std::optional<Montant>(total.value() + row.amount(varn));
    }).bold();
    // The notes are worked out when the summary prints and do not exclude one another. If REPAACH
    // and REPAFOU are both 1, two (*) notes appear, followed by the (**) note when VARN is
    // present.
    Notes(pied, kRow + 4, [this, varn](const RowContext &row) {
        QStringList notes;
        if (row.value(QStringLiteral("REPAACH")).toInt() == 1)
            notes << QStringLiteral("(*) y compris la déduction sur repas achetés (cf. annexe)");
        if (row.value(QStringLiteral("REPAFOU")).toInt() == 1)
            notes << QStringLiteral("(*) y compris la déduction sur repas vendus (cf. annexe)");
        if (TotalPresent(row, varn))
            notes << QStringLiteral("(**) : y compris la somme de ") + Texte(row.amount(varn))
                         + QStringLiteral(" correspondant aux recettes diverses n'affectant pas le crédit nourriture.");
        return notes;
    });
}

// Section 12: the expenses outside the food credit, the food credit, and the
// general total that equals the receipts.
void PieceB4Report::AddRecapDepenses(const PieceB4Rows &rows)
{
    // The ARN total is Montant_total, the CN total Montant_total1.
    const QString arn = kMontantTotal;
    const QString cn = QStringLiteral("Montant_total1");
    ReportSection &recap = body().subReport(&rows.dcp);
    recap.pageBreakAfter();
    ReportBand &tete = recap.detail();
    tete.field({0, 0, kW, kRow + 1}, kLibelle).bold().underline().pointSize(10);
    tete.text({5, kRow + 3, 150, kRow}, QStringLiteral("Dépenses hors crédit nourriture")).bold();
    tete.text({kColMontant, kRow + 3, kColFin - kColMontant, kRow}, QStringLiteral("Montants")).bold().alignRight();
    tete.hline(5, 2 * kRow + 4, kColFin - 5);

    ReportSection &lignes = recap.subReport(&rows.linesDCP);
    // As for the common fund, the parent row's code selects the lines.
    lignes.linkParameter(QStringLiteral("sah_id"), QStringLiteral("SAH_ID"));
    ReportBand &ligne = lignes.detail(kRow);
    // The line whose LIGNE_PCC is 6 carries the mark, provided there is an ARN total to explain. A
    // NULL LIGNE_PCC converts to 0 and gets no mark.
    ligne.text({5, 0, 200, kRow}, [arn](const RowContext &row) {
        QString libelle = row.text(kLibelle).trimmed();
        if (row.value(QStringLiteral("LIGNE_PCC")).toInt() == 6 && TotalPresent(row, arn))
            libelle += QStringLiteral(" (**)");
        return libelle;
    });
    ligne.amount({kColMontant, 0, kColFin - kColMontant, kRow}, kMontant1);

    ReportSum &total = lignes.sum(kMontant1);
    ReportBand &pied = lignes.summary();
    // Places a caption and its amount at the same height. pied is taken by reference, which holds
    // because the helper is called only within this method; the amount source is moved into the
    // band, which needs it at print time.
    const auto montant = [&pied](double top, const QString &caption, AmountSource source) {
        pied.text({5, top, 200, kRow}, caption).bold();
        pied.amount({kColMontant, top, kColFin - kColMontant, kRow}, std::move(source)).bold();
    };
    pied.hline(kColMontant, 0.5, kColFin - kColMontant);
    montant(1, QStringLiteral("Total"), [&total](const RowContext &) { return std::optional<Montant>(total.value()); });
    // A NULL food credit is passed on as nothing, not turned into a zero. The steps between the
    // three totals are kRow + 1, which leaves a gap of 1 between lines.
    montant(kRow + 2, QStringLiteral("Crédit nourriture (recettes - dépenses)"),
            [cn](const RowContext &row) { return MontantOuRien(row, cn); });
    // The credit is what remains of the receipts after the expenses, so adding it back gives the
    // receipts: expenses of 9000 and a credit of 4000 make 13000. A negative credit lowers the
    // total in the same way.
    montant(2 * kRow + 3, QStringLiteral("Total général des dépenses"), [&total, cn](const RowContext &row) {
        return std::optional<Montant>(total.value() + row.amount(cn));
    });
    Notes(pied, 3 * kRow + 6, [this, arn](const RowContext &row) {
        QStringList notes;
        if (TotalPresent(row, arn))
            notes << QStringLiteral("(**) : y compris la somme de ") + Texte(row.amount(arn))
                         + QStringLiteral(" correspondant aux recettes diverses n'affectant pas le crédit nourriture.");
        return notes;
    });
}

// Section 13: each deduction code kept on one page, with its rows and total.
void PieceB4Report::AddAnnexe(const PieceB4Rows &rows)
{
    constexpr double c1 = 120, c2 = 165, c3 = 210;
    // Static so that the rate lambda below can use it without capturing it: the lambda runs at
    // print time, when an ordinary local of this method would be gone.
    static const AmountMask taux(QStringLiteral("### ### ### ##0.00"));
    ReportSection &annexe = body().subReport(&rows.drx);
    annexe.title().text({0, 0, kW, kRow + 1}, QStringLiteral("Annexe")).bold().underline().pointSize(10).alignCenter();
    // Grouping by code repeats the header, with its captions, for a new SAH_ID.
    ReportGroup &code = annexe.group(QStringLiteral("SAH_ID"));
    code.keepTogether();
    ReportBand &tete = code.header();
    tete.field({0, 3, kW, kRow}, kLibelle).bold();
    // The first caption depends on the code: DRF rows are headed "Libellé", the others "Origine".
    // The columns below are the same in both cases.
    tete.text({5, kRow + 4, c1 - 10, kRow}, [](const RowContext &row) {
        return row.text(QStringLiteral("SAH_ID")).trimmed() == u"DRF" ? QStringLiteral("Libellé")
                                                                     : QStringLiteral("Origine");
    }).bold();
    tete.text({c1, kRow + 4, c2 - c1, kRow}, QStringLiteral("Montant (A)")).bold().alignRight();
    tete.text({c2, kRow + 4, c3 - c2, kRow}, QStringLiteral("Taux à déduire (B)")).bold().alignRight();
    tete.text({c3, kRow + 4, kColFin - c3, kRow}, QStringLiteral("Déduction (A * B / 100)")).bold().alignRight();
    tete.hline(5, 2 * kRow + 5, kColFin - 5);

    // One lambda serves the printed column and the sum, so the total adds the very amounts shown.
    // An amount of 2000 at a rate of 5 gives 2000 x 5 / 100 = 100.
    const auto deduction = [this](const RowContext &row) {
        return std::optional<Montant>(Produit(row.amount(kMontant1), row.amount(kMontant2), 100));
    };
    ReportSection &lignes = annexe.subReport(&rows.linesDRX);
    lignes.linkParameter(QStringLiteral("sah_id"), QStringLiteral("SAH_ID"));
    ReportBand &ligne = lignes.detail(kRow);
    ligne.field({5, 0, c1 - 10, kRow}, kLibelle);
    ligne.amount({c1, 0, c2 - c1, kRow}, kMontant1);
    // A rate, so it goes through the fixed two-decimal mask and not through the amount format of
    // the columns beside it.
    ligne.text({c2, 0, c3 - c2, kRow}, [](const RowContext &row) { return taux.format(row.amount(kMontant2)); })
        .alignRight();
    ligne.amount({c3, 0, kColFin - c3, kRow}, deduction);
    // The total spans c3 to kColFin, the edges of the deduction column, so it falls under the
    // figures it adds.
    TotalEnPied(lignes, lignes.sum(deduction), c3, kColFin);
}
