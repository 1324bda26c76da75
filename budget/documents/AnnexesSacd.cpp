/*
 * Wires the annexes once and refills them for each attached establishment. The constructor creates
 * the data sets, wraps them in pipelines and hands the pieces two contexts that are still empty.
 * Before a print, Prepare decides whether the section shows. When it opens, its list is read for
 * EtabCourant, and before each row prints SectionStart reads the other data sets again and fills
 * in the contexts and the working capital. The pieces therefore depend on SectionStart having run
 * for the current row.
 */
#include "AnnexesSacd.h"

#include "DataSetPipeline.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "PieceLayouts.h"
#include "ReportSection.h"
#include "SqlDataSet.h"

namespace {

// A null transfert makes the <> test unknown, so SQL drops that row along with the blank ones.
// Keep this filter the same as kNbSacd's: if they differed, the section could show without rows or
// hide although it has some.
const char kConcernes[] =
    "select * from etab_sacd where etablissement_id = :AEtab and transfert <> ' ' order by etab_id";
const char kNbSacd[] = "select count(*) from etab_sacd where etablissement_id = :AEtab and transfert <> ' '";
const char kReserves[] =
    "select * from reserves where etablissement_id = :AEtab and etablissement = :AEtabSACD order by print";
const char kRoulements[] = "select * from roulements where etablissement_id = :AEtab and etablissement = :AEtabSACD";

// Closes the data set, binds the parameters it has among these and opens it again.
void Reopen(SqlDataSet &dataSet, const QVariantMap &values)
{
    // Closing first makes open() run the statement again with the new values. The hasParam test
    // lets one map serve different statements: AType_etablissement reaches the spPrintBXSACD calls
    // and is skipped for the B1 and ventilation ones.
    dataSet.close();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (dataSet.hasParam(it.key()))
            dataSet.setParam(it.key(), it.value());
    dataSet.open();
}

QString Text(const RowContext &row, const char *field)
{
    return DataModuleHelpers::TrimRight(row.text(QString::fromLatin1(field)));
}

} // namespace

// `section` and `pieces` are kept as references and the callbacks below capture `this`, so both
// must outlive this object, and the section must not print once it is gone.
AnnexesSacd::AnnexesSacd(QObject &owner, ReportSection &section, const PiecesContext &pieces)
    : FSection(section), FPieces(pieces)
{
    const auto dataSet = [&owner](const char *sql) { return new SqlDataSet(QString::fromLatin1(sql), &owner); };
    tqSACDConcernes = dataSet(kConcernes);
    tqNbSacd = dataSet(kNbSacd);
    tqB10Reserves = dataSet(kReserves);
    tqRoulementsSACD = dataSet(kRoulements);
    // The third argument is the side, 'D' or 'R', and the last one separates the standard chapters
    // (0) from the capital ones (1). The two flags of each entry in `previsions` follow the same
    // split.
    tqB1DepStdSACD = dataSet("CALL spprintB1SACD(:AEtab, :AYear, 'D', 0)");
    tqB1DepCapSACD = dataSet("CALL spprintB1SACD(:AEtab, :AYear, 'D', 1)");
    tqB1RecStdSACD = dataSet("CALL spprintB1SACD(:AEtab, :AYear, 'R', 0)");
    tqB1RecCapSACD = dataSet("CALL spprintB1SACD(:AEtab, :AYear, 'R', 1)");
    tqB2SACD = dataSet("CALL spPrintBXSACD(:AEtab, :AYear, 'G', 'D', :AType_etablissement)");
    tqB3SACD = dataSet("CALL spPrintBXSACD(:AEtab, :AYear, 'G', 'R', :AType_etablissement)");
    tqB5SACD = dataSet("CALL spPrintBXSACD(:AEtab, :AYear, 'S', 'D', :AType_etablissement)");
    tqB6SACD = dataSet("CALL spPrintBXSACD(:AEtab, :AYear, 'S', 'R', :AType_etablissement)");
    tqB8SACD = dataSet("CALL spPrintBXSACD(:AEtab, :AYear, 'Z', 'D', :AType_etablissement)");
    tqB9SACD = dataSet("CALL spPrintBXSACD(:AEtab, :AYear, 'Z', 'R', :AType_etablissement)");
    tqBV_6SACD = dataSet("CALL spPrintBVSACD(:AEtab, :AYear, '6.')");
    tqBV_7SACD = dataSet("CALL spPrintBVSACD(:AEtab, :AYear, '7.')");
    tqBV_DSACD = dataSet("CALL spPrintBVSACD(:AEtab, :AYear, 'D.')");
    tqBV_RSACD = dataSet("CALL spPrintBVSACD(:AEtab, :AYear, 'R.')");

    // Each pipeline has its own heap allocation, so the references given to the sections stay
    // valid when the vector grows.
    const auto pipeline = [this](SqlDataSet *rows) -> ReportPipeline & {
        FPipelines.push_back(std::make_unique<DataSetPipeline>(*rows));
        return *FPipelines.back();
    };
    section.setPipeline(&pipeline(tqSACDConcernes));
    // EtabCourant is read when the callback runs, not when it is registered, so a working
    // establishment chosen after construction is the one listed.
    section.beforeOpen([](ReportPipeline &rows, const RowContext &) { rows.open({{QStringLiteral("AEtab"), EtabCourant}}); });
    // The pieces under a row find their rows opened by the section's start.
    section.detail().beforePrint([this](const RowContext &row) { SectionStart(row); });

    // The callback returns the member's value at the time of the call, so the piece built here
    // sees what SectionStart stores later for each section.
    FContexteReserves.fondsRoulement = [this] { return FFondsRoulement; };
    AddReservesPiece(section, pipeline(tqB10Reserves), FContexteReserves, QStringLiteral("Pièce B10.1"));
    const std::pair<SqlDataSet *, ForecastPiece> previsions[] = {
        {tqB1DepStdSACD, {QStringLiteral("Pièce B10.2"), false, false}},
        {tqB1DepCapSACD, {QStringLiteral("Pièce B10.3"), false, true}},
        {tqB1RecStdSACD, {QStringLiteral("Pièce B10.4"), true, false}},
        {tqB1RecCapSACD, {QStringLiteral("Pièce B10.5"), true, true}},
    };
    for (const auto &[rows, piece] : previsions)
        AddForecastPiece(section, pipeline(rows), FContexte, piece);
    // Paired with LinePieces() by index: both must keep the same order and length, or a piece
    // would print another one's rows.
    SqlDataSet *const lignes[] = {tqB2SACD, tqB3SACD, tqB5SACD, tqB6SACD, tqB8SACD, tqB9SACD};
    for (int i = 0; i < LinePieces().size(); ++i) {
        // A copy, so that " Bis" is added to this piece's name and not to the shared list.
        LinePiece piece = LinePieces().at(i);
        piece.nom += QStringLiteral(" Bis");
        AddLinePiece(section, pipeline(lignes[i]), FContexte, piece);
    }
    // Matched by index with VentilationPieces(), under the same condition as the line pieces.
    SqlDataSet *const ventilations[] = {tqBV_6SACD, tqBV_7SACD, tqBV_DSACD, tqBV_RSACD};
    for (int i = 0; i < VentilationPieces().size(); ++i)
        AddVentilationPiece(section, pipeline(ventilations[i]), FContexte,
                            VentilationPieces().at(i));
}

AnnexesSacd::~AnnexesSacd() = default;

QList<SqlDataSet *> AnnexesSacd::SectionDataSets() const
{
    // tqB10Reserves must stay first: SectionStart skips it with mid(1) because it takes other
    // parameters.
    return {tqB10Reserves, tqB1DepStdSACD, tqB1DepCapSACD, tqB1RecStdSACD, tqB1RecCapSACD,
            tqB2SACD,      tqB3SACD,       tqB5SACD,       tqB6SACD,       tqB8SACD,
            tqB9SACD,      tqBV_6SACD,     tqBV_7SACD,     tqBV_DSACD,     tqBV_RSACD};
}

void AnnexesSacd::Prepare(QChar statut)
{
    bool shown = false;
    // For another status the count is not even queried and the section is hidden.
    if (statut == u'2') {
        const DataModuleHelpers::ClosedAfter closing(tqNbSacd);
        Reopen(*tqNbSacd, {{QStringLiteral("AEtab"), EtabCourant}});
        // count(*) returns one row even when nothing matches, so the field can be read without
        // testing for an empty result.
        shown = tqNbSacd->field(0).asInteger() > 0;
    }
    FSection.setVisible(shown);
}

void AnnexesSacd::Close()
{
    for (SqlDataSet *dataSet : SectionDataSets())
        dataSet->close();
    // These three are kept out of SectionDataSets, whose members SectionStart reopens;
    // tqSACDConcernes is the list being walked at that moment.
    for (SqlDataSet *dataSet : {tqSACDConcernes, tqNbSacd, tqRoulementsSACD})
        dataSet->close();
}

void AnnexesSacd::SectionStart(const RowContext &row)
{
    const QString support = Text(row, "ETABLISSEMENT_ID");
    const QString code = Text(row, "ETAB_ID");
    const QString nom = Text(row, "PATRONYME");

    // Here AEtab is the support and AEtabSACD the attached establishment. In `values` below, AEtab
    // is the attached one, which is why this data set can't share that map.
    Reopen(*tqB10Reserves, {{QStringLiteral("AEtab"), support}, {QStringLiteral("AEtabSACD"), code}});
    const QVariantMap values{{QStringLiteral("AEtab"), code},
                             {QStringLiteral("AYear"), AnneeExercice},
                             {QStringLiteral("AType_etablissement"), QString(TypeSACDEtabCourant)}};
    for (SqlDataSet *dataSet : SectionDataSets().mid(1))
        Reopen(*dataSet, values);

    {
        const DataModuleHelpers::ClosedAfter closing(tqRoulementsSACD);
        Reopen(*tqRoulementsSACD, {{QStringLiteral("AEtab"), support}, {QStringLiteral("AEtabSACD"), code}});
        // Reset before the test, so that a section without a roulements row does not keep the
        // previous section's amounts.
        FFondsRoulement = {};
        if (!tqRoulementsSACD->isEmpty())
            FFondsRoulement.etablissement = ColonneFondsRoulement{
                {},
                tqRoulementsSACD->field(QStringLiteral("CREDIT_COMPTE")).asMontant(),
                tqRoulementsSACD->field(QStringLiteral("DEBIT_COMPTE")).asMontant(),
                tqRoulementsSACD->field(QStringLiteral("DEPOT_COMPTE")).asMontant()};
    }

    // The figures come from the capital expenses alone, read from their first row, and go to both
    // contexts, hence to all the pieces of the section.
    tqB1DepCapSACD->first();
    const std::array<SectionFigures, 2> figures = ReadSectionFigures(*tqB1DepCapSACD);
    // The fields are set one by one on purpose: assigning a whole context would wipe out the
    // fondsRoulement callback set in the constructor. Copying from FPieces at each section also
    // picks up changes made since the last one.
    for (PiecesContext *context : {&FContexteReserves, &FContexte}) {
        context->destinataire = FPieces.destinataire;
        context->votesVisibles = FPieces.votesVisibles;
        context->lignesSacd = false;
        context->figures = figures;
    }

    // B10.1's header names the support, with the attached establishment below it.
    FContexteReserves.identite = FPieces.identite;
    // With code "X1" and name "Annexe" the line reads "Service A Comptabilité Distincte : X1
    // Annexe".
    FContexteReserves.identite.ligneSacd = QStringLiteral("Service A Comptabilité Distincte : ") + code
        + QStringLiteral("    ") + nom;

    // Only the ministry and the academy come from the general pieces; the rest describes the
    // attached establishment, so ligneSacd is emptied to keep it from being named twice.
    PieceIdentity &id = FContexte.identite;
    id.ministere = FPieces.identite.ministere;
    id.academie = FPieces.identite.academie;
    id.collectiviteCode = Text(row, "COLLECTIVITE_RAT");
    id.collectiviteLibelle = Text(row, "LIB_COL_RAT");
    id.etablissement = code;
    id.libelle = nom;
    id.adresse = Text(row, "ADRESSE1");
    id.codePostal = Text(row, "CODE_POSTAL");
    id.ville = Text(row, "VILLE");
    id.telephone = Text(row, "TELEPHONE");
    id.exercice = AnneeExercice;
    id.ligneSacd.clear();
}
