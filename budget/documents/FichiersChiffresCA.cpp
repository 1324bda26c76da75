/*
 * Turns budget amounts into the rows of two dBASE tables and writes them out. The two section
 * functions build one side's coded rows, running the chapters' totals here and taking the second
 * section's from the shared calculations, while LignesFDVP inserts chapter totals among one
 * piece's account lines. The resulting lists are then passed to EcritFPB1 or EcritFDVP, which
 * write them in list order. Values are matched to columns by position, so each writer and its
 * field list must change together.
 */
#include "FichiersChiffresCA.h"

#include "DbfWriter.h"

#include <functional>

namespace {

// Calls `value` once per column, 0 then 1, so one formula serves both years.
Montants Both(const std::function<Montant(int)> &value)
{
    return {value(0), value(1)};
}

// Adds column by column, since std::array has no addition of its own.
Montants operator+(const Montants &a, const Montants &b)
{
    return {a[0] + b[0], a[1] + b[1]};
}

QVariant Amount(Montant value)
{
    return QVariant::fromValue(value);
}

// The rows of one side, expenses or receipts.
struct Cote
{
    QChar chadr;
    QList<ChiffreB1> lignes;

    // Stamps the side on the row, so callers choose it once when they create the Cote. Rows stay
    // in the order they are added.
    void add(const QString &code, const QString &libelle, const Montants &montants)
    {
        lignes.append({code, libelle, chadr, montants});
    }
};

} // namespace

QList<ChiffreB1> LignesPremiereSection(bool recettes, const QList<ChapitreB1> &chapitres,
                                       const std::array<SectionFigures, 2> &figures,
                                       const std::optional<CumulsSacd> &cumuls)
{
    Cote cote{recettes ? u'R' : u'D', {}};

    struct Service { const char *code, *total, *libelle; };
    // The order matters: `next` only moves forward, so the G chapters must come before the S ones.
    // With services G, G, S, the first pass stops at 2 and adds "TSG", the second at 3 and adds
    // "TSS". With G, X, S, both passes stop at X, and the S chapter reaches neither a row nor
    // "T1S".
    const Service services[] = {{"G", "TSG", "TOTAL SERVICE GENERAL"}, {"S", "TSS", "TOTAL SERVICES SPECIAUX"}};
    Montants section{};
    qsizetype next = 0;
    for (const Service &service : services) {
        Montants sums{};
        const qsizetype first = next;
        for (; next < chapitres.size() && chapitres.at(next).service == QLatin1String(service.code); ++next) {
            const ChapitreB1 &chapitre = chapitres.at(next);
            cote.add(chapitre.code, chapitre.libelle, chapitre.montants);
            sums = sums + chapitre.montants;
        }
        // `next` has moved only if the service had a chapter; otherwise its total row is left out
        // and zeros go into the section.
        if (next > first)
            cote.add(QString::fromLatin1(service.total), QString::fromLatin1(service.libelle), sums);
        section = section + sums;
    }
    cote.add(QStringLiteral("T1S"), QStringLiteral("TOTAL 1ERE SECTION"), section);

    // The file is read by other programs and holds the excess whatever its
    // sign: the expenses' "RE1" is negative for a deficit, where B1.2 prints
    // nothing; the receipts' is the deficit as B1.4 prints it. "T1" adds it
    // to "T1S". Without a chapter row both are 0.
    const Montants re1 = chapitres.isEmpty() ? Montants{}
                         : recettes          ? Both([&](int c) { return Neg(figures[c].excedent); })
                                             : Both([&](int c) { return figures[c].excedent; });
    cote.add(QStringLiteral("RE1"),
             recettes ? QStringLiteral("DEFICIT DE L'EXERCICE") : QStringLiteral("EXCEDENT DE L'EXERCICE"), re1);
    // On the expenses side, "T1S" 100 with an excess of -20 gives "RE1" -20 and "T1" 80.
    cote.add(QStringLiteral("T1"), QStringLiteral("TOTAL"), section + re1);
    // Written after "T1" and not included in it.
    if (cumuls)
        cote.add(QStringLiteral("SCD"), QStringLiteral("TOTAL S.A.C.D."), {cumuls->sec1Cours, cumuls->sec1Prepa});
    return cote.lignes;
}

QList<ChiffreB1> LignesDeuxiemeSection(bool recettes, const std::optional<Montants> &capital,
                                       const std::array<SectionFigures, 2> &figures,
                                       const std::optional<CumulsSacd> &cumuls)
{
    Cote cote{recettes ? u'R' : u'D', {}};

    // Without its row the section counts as zeros in the totals with the attached establishments.
    std::array<DeuxiemeSection, 2> section{};
    if (capital) {
        for (int c = 0; c < 2; ++c)
            section[c] = recettes ? CalculeRecettesDeuxiemeSection((*capital)[c], figures[c])
                                  : CalculeDepensesDeuxiemeSection((*capital)[c], figures[c]);
        // The pointer to member names the figure once and reads it for both columns.
        const auto value = [&section](Montant DeuxiemeSection::*member) {
            return Montants{section[0].*member, section[1].*member};
        };
        // Same for the figures that may be absent: the file gets 0 where the calculation gave
        // none.
        const auto optional = [&section](std::optional<Montant> DeuxiemeSection::*member) {
            return Montants{(section[0].*member).value_or(Montant()), (section[1].*member).value_or(Montant())};
        };
        cote.add(recettes ? QStringLiteral("ZR") : QStringLiteral("ZD"), QStringLiteral("BUDGET PRINCIPAL"),
                 value(&DeuxiemeSection::budget));
        // The captions are the reverse of "RE1"'s: the excess stands among the receipts here and
        // the deficit among the expenses.
        cote.add(QStringLiteral("RE2"),
                 recettes ? QStringLiteral("EXCEDENT DE L'EXERCICE") : QStringLiteral("DEFICIT DE L'EXERCICE"),
                 optional(&DeuxiemeSection::virement));
        cote.add(QStringLiteral("FDR"),
                 recettes ? QStringLiteral("DIMINUTION DU FOND DE ROUL.") : QStringLiteral("AUGMENTATION DU FOND DE ROUL."),
                 optional(&DeuxiemeSection::fondsRoulement));
        cote.add(QStringLiteral("T2"), QStringLiteral("TOTAL"), value(&DeuxiemeSection::total));
        if (cumuls)
            cote.add(QStringLiteral("SCD"), QStringLiteral("TOTAL S.A.C.D."),
                     {cumuls->sec2Cours, cumuls->sec2Prepa});
        cote.add(QStringLiteral("TBR"), QStringLiteral("TOTAL BRUT"), value(&DeuxiemeSection::brut));
        cote.add(QStringLiteral("DED"), QStringLiteral("A DEDUIRE"), value(&DeuxiemeSection::aDeduire));
        cote.add(QStringLiteral("TNT"), QStringLiteral("TOTAL NET"), value(&DeuxiemeSection::net));
    }
    // Outside the test on `capital`, so a support gets these totals even without a second-section
    // row. When it has one, "TBR", "DED" and "TNT" occur twice on the side, and a code alone does
    // not identify a row.
    if (cumuls) {
        // Both sections of the attached establishments are added per column: 100 in the first and
        // 40 in the second give 140.
        const Montants brut{cumuls->sec1Cours + cumuls->sec2Cours, cumuls->sec1Prepa + cumuls->sec2Prepa};
        const Montants virements{cumuls->excCours, cumuls->excPrepa};
        const auto total = [&](int c) { return TotalGeneralAvecSacd(section[c], brut[c], virements[c]); };
        cote.add(QStringLiteral("TBR"), QStringLiteral("TOTAL BRUT (SACD COMPRIS)"),
                 Both([&](int c) { return total(c).brut; }));
        cote.add(QStringLiteral("DED"), QStringLiteral("A DEDUIRE"), Both([&](int c) { return total(c).aDeduire; }));
        cote.add(QStringLiteral("TNT"), QStringLiteral("TOTAL NET"), Both([&](int c) { return total(c).net; }));
    }
    return cote.lignes;
}

QList<ChiffreBX> LignesFDVP(const QString &piece, const QString &pieceLibelle, const QList<LigneBX> &lignes)
{
    QList<ChiffreBX> chiffres;
    Montants sums{};
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const LigneBX &ligne = lignes.at(i);
        chiffres.append({ligne.chapitre, ligne.chapitreLibelle, ligne.compte, ligne.compteLibelle, piece, pieceLibelle,
                         ligne.montants});
        sums = sums + ligne.montants;
        // The end of the list is tested first, so at(i + 1) is not read past it. Lines A 10, A 5,
        // B 7 give five rows, with totals 15 for A and 7 for B. Lines are not sorted here: a
        // chapter that comes back later gets a second total.
        if (i + 1 == lignes.size() || lignes.at(i + 1).chapitre != ligne.chapitre) {
            // The empty account and account caption set a total row apart from the lines.
            chiffres.append({ligne.chapitre, QStringLiteral("TOTAL DU CHAPITRE"), {}, {}, piece, pieceLibelle, sums});
            sums = {};
        }
    }
    return chiffres;
}

const QList<PieceFDVP> &PiecesFDVP()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<PieceFDVP> pieces{
        {QStringLiteral("B2"), QStringLiteral("DEPENSES DE FONCTIONNEMENT")},
        {QStringLiteral("B3"), QStringLiteral("RECETTES DE FONCTIONNEMENT")},
        {QStringLiteral("B5"), QStringLiteral("DEPENSES")},
        {QStringLiteral("B6"), QStringLiteral("RECETTES")},
        {QStringLiteral("B8"), QStringLiteral("DEPENSES D'INVESTISSEMENT")},
        {QStringLiteral("B9"), QStringLiteral("RECETTES D'INVESTISSEMENT")},
    };
    return pieces;
}

QString NomFichierCA(const QString &prefixe, const QString &etab)
{
    // mid counts from 0: "0123456A" gives "56A", hence "FPB156A.dbf". A code of five characters or
    // fewer adds nothing to the prefix, and codes sharing these three characters get the same
    // name.
    return prefixe + etab.mid(5, 3) + QStringLiteral(".dbf");
}

QList<DbfField> ChampsFPB1()
{
    // The order is that of `values` in EcritFPB1. The codes set in this code fill at most the 3
    // characters of CODE, and the longest fixed caption, "AUGMENTATION DU FOND DE ROUL.", takes 29
    // of LIBEL's 30.
    return {DbfField::character(QStringLiteral("CODE"), 3), DbfField::character(QStringLiteral("LIBEL"), 30),
            DbfField::character(QStringLiteral("CHADR"), 1), DbfField::numeric(QStringLiteral("RAPPEL"), 20, 4),
            DbfField::numeric(QStringLiteral("PROPOS"), 20, 4)};
}

QList<DbfField> ChampsFDVP()
{
    // The order is that of `values` in EcritFDVP; a column inserted here without its value there
    // would shift the ones after it.
    return {DbfField::character(QStringLiteral("CHAP"), 3),    DbfField::character(QStringLiteral("LCHAP"), 30),
            DbfField::character(QStringLiteral("NCMPTE"), 7),  DbfField::character(QStringLiteral("LCMPTE"), 30),
            DbfField::character(QStringLiteral("PIECE"), 5),   DbfField::character(QStringLiteral("LPIECE"), 30),
            DbfField::numeric(QStringLiteral("RAPPEL"), 20, 4), DbfField::numeric(QStringLiteral("PROPOS"), 20, 4)};
}

void EcritFPB1(const QString &path, const QList<ChiffreB1> &lignes)
{
    DbfWriter table;
    table.create(path, ChampsFPB1());
    for (const ChiffreB1 &ligne : lignes) {
        // The side is a QChar and is turned into a string to go into a character column.
        const QVariant values[] = {ligne.code, ligne.libelle, QString(ligne.chadr), Amount(ligne.montants[0]),
                                   Amount(ligne.montants[1])};
        for (int i = 0; i < int(std::size(values)); ++i)
            table.setValue(i, values[i]);
        // Ends the current row once all its columns are set. An empty list posts nothing and
        // leaves a table with columns only.
        table.post();
    }
    table.close();
}

void EcritFDVP(const QString &path, const QList<ChiffreBX> &lignes)
{
    DbfWriter table;
    table.create(path, ChampsFDVP());
    for (const ChiffreBX &ligne : lignes) {
        // Eight values for the eight columns of ChampsFDVP, the amounts last: the reminder, then
        // the proposals.
        const QVariant values[] = {ligne.chap, ligne.lchap, ligne.ncmpte, ligne.lcmpte, ligne.piece, ligne.lpiece,
                                   Amount(ligne.montants[0]), Amount(ligne.montants[1])};
        for (int i = 0; i < int(std::size(values)); ++i)
            table.setValue(i, values[i]);
        table.post();
    }
    table.close();
}
