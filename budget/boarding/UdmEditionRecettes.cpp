/*
 * Supplies the receipt side of piece B4: master queries that list codes or totals, and line
 * queries run for one code through :sah_id. The constructor creates a data set and a pipeline per
 * query but opens none. OpenDataSets binds EtabCourant everywhere and opens the masters only;
 * CloseDataSets closes masters and lines together. The report reaches the rows through accessors
 * with fixed positions, so the order of creation matters.
 */
#include "UdmEditionRecettes.h"

#include "DataSetPipeline.h"
#include "Globales.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

TdmEditionRecettes *dmEditionRecettes = nullptr;

namespace {

// The codes of each block of the piece, in the entry's order. Line queries
// follow the entry's order too.
const char kRecettesStd[] =
    "select A.sah_id, B.libelle from total_sah A, sah_works B "
    "where A.etablissement_id = :AEtab and A.sah_id = B.sah_id and B.type_sah = 'R' "
    "and B.sah_id <> 'IN2' and B.sah_id <> 'DP2' and B.sah_id <> 'RP' "
    "and B.sah_id <> 'AR' and B.sah_id <> 'ARN' and B.sah_id <> 'RCP' "
    "and B.sah_id <> 'RPE' "
    "order by B.pageIndex";
// Lines whose montant_1 is zero or NULL are left out.
const char kRecettesLinesStd[] =
    "select libelle, montant_1, montant_2 from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = :sah_id and montant_1 <> 0 order by ligne_pcc, ligne_id";
// IN2 and DP2 are among the codes kRecettesStd excludes, so neither appears in both blocks. A code
// moved from one block to another must be changed in both queries.
const char kRecettesVF[] =
    "select A.sah_id, B.libelle from total_sah A, sah_works B "
    "where A.etablissement_id = :AEtab and A.sah_id = B.sah_id and B.type_sah = 'R' "
    "and (B.sah_id = 'IN2' or B.sah_id = 'DP2') "
    "order by B.pageIndex";
// A sum without grouping returns one row even when the code has no line, with both sums NULL.
// Lines (10, 200) and (5, 100) give 15 and 300.
const char kRecettesLinesVF[] =
    "select sum(montant_1) as sum, sum(montant_2) as sum1 from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = :sah_id";
// Returns no row at all when the establishment has no RP total.
const char kRecettesRP[] = "select montant_total from total_sah where etablissement_id = :AEtab and sah_id = 'RP'";
const char kRecettesARX[] =
    "select A.sah_id, B.libelle from total_sah A, sah_works B "
    "where A.etablissement_id = :AEtab and A.sah_id = B.sah_id and B.type_sah = 'R' "
    "and (B.sah_id = 'AR' or B.sah_id = 'ARN') "
    "order by B.pageIndex";
// No montant_2 here, unlike the standard lines: this block has only a label and one figure.
const char kRecettesLinesARX[] =
    "select libelle, montant_1 from lignes_sah "
    "where etablissement_id = :AEtab and sah_id = :sah_id and montant_1 <> 0 order by ligne_pcc, ligne_id";
// The RPE total as Montant_Total, the ARN total as montant_total1.
const char kRecettesRCP[] =
    "select A.sah_id, B.libelle, C.montant_total as Montant_Total, D.montant_total as montant_total1 "
    "from total_sah A join sah_works B on B.sah_id = A.sah_id "
    "left outer join total_sah C on C.etablissement_id = A.etablissement_id and C.sah_id = 'RPE' "
    "left outer join total_sah D on D.etablissement_id = A.etablissement_id and D.sah_id = 'ARN' "
    "where A.etablissement_id = :AEtab and A.sah_id = 'RCP' and B.type_sah = 'R'";
// The RPE and ARN totals are repeated on each line under the same names as in the master, and are
// NULL when absent. Lines with zero amounts are kept here, unlike in the Std and ARX line queries.
const char kRecettesLinesRCP[] =
    "select A.libelle, A.montant_1, A.montant_2, B.montant_total, C.montant_total as montant_total1 "
    "from lignes_sah A "
    "left outer join total_sah B on B.etablissement_id = A.etablissement_id and B.sah_id = 'RPE' "
    "left outer join total_sah C on C.etablissement_id = A.etablissement_id and C.sah_id = 'ARN' "
    "where A.etablissement_id = :AEtab and A.sah_id = :sah_id order by A.ligne_pcc, A.ligne_id";

} // namespace

TdmEditionRecettes::TdmEditionRecettes(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    const auto dataSet = [this](const char *sql) {
        auto *dataSet = new SqlDataSet(QString::fromLatin1(sql), this);
        // The pipeline's place in the vector is what the header's accessors count on.
        FPipelines.push_back(std::make_unique<DataSetPipeline>(*dataSet));
        return dataSet;
    };
    // Keep this order: tqGetRecettesARX is created sixth, and plGetRecettesARX returns
    // FPipelines[5]. A new set is best added at the end, with its own accessor.
    tqGetRecettesStd = dataSet(kRecettesStd);
    tqGetRecettesLinesStd = dataSet(kRecettesLinesStd);
    tqGetRecettesVF = dataSet(kRecettesVF);
    tqGetRecettesLinesVF = dataSet(kRecettesLinesVF);
    tqGetRecettesRP = dataSet(kRecettesRP);
    tqGetRecettesARX = dataSet(kRecettesARX);
    tqGetRecettesLinesARX = dataSet(kRecettesLinesARX);
    tqGetRecettesRCP = dataSet(kRecettesRCP);
    tqGetRecettesLinesRCP = dataSet(kRecettesLinesRCP);
    FdmMain.AttachDataSets(this);
    dmEditionRecettes = this;
}

TdmEditionRecettes::~TdmEditionRecettes()
{
    // Done while the data sets still exist; as children they are deleted after this body.
    FdmMain.CloseDataSets(this);
    // Another instance created since may own the pointer; it is then left alone.
    if (dmEditionRecettes == this)
        dmEditionRecettes = nullptr;
}

QList<SqlDataSet *> TdmEditionRecettes::DataSets() const
{
    // Both opening and closing go through this list, so each set must be in it.
    return {tqGetRecettesStd, tqGetRecettesLinesStd, tqGetRecettesVF, tqGetRecettesLinesVF, tqGetRecettesRP,
            tqGetRecettesARX, tqGetRecettesLinesARX, tqGetRecettesRCP, tqGetRecettesLinesRCP};
}

void TdmEditionRecettes::OpenDataSets()
{
    for (SqlDataSet *dataSet : DataSets()) {
        // Closing first makes the next opening run the query again with the new establishment
        // instead of keeping old rows.
        dataSet->close();
        dataSet->setParam(QStringLiteral("AEtab"), EtabCourant);
    }
    // Five of the nine sets. The four line sets stay closed because their :sah_id has no value
    // yet.
    for (SqlDataSet *master : {tqGetRecettesStd, tqGetRecettesVF, tqGetRecettesRP, tqGetRecettesARX, tqGetRecettesRCP})
        master->open();
}

void TdmEditionRecettes::CloseDataSets()
{
    // Covers the line sets too, which may still be open on the last code printed.
    for (SqlDataSet *dataSet : DataSets())
        dataSet->close();
}
