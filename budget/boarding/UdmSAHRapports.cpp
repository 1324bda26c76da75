// TdmSAH: the reports of what the generation leaves to the user.
#include "UdmSAH.h"

#include "DataSetPipeline.h"
#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "RapportGenerationSAH.h"
#include "SAHStatus.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

#include <QScopeGuard>

using namespace DataModuleHelpers;

namespace {

// The agreement accounts of the establishment's chart (one chart type: a
// year may hold both), 60 % of the CV total each, expenses first.
const char kListCV[] =
    "select A.compte_id, B.libelle, B.type_utilisation, D.chap_prepa, E.Libelle as LIBELLE1, "
    "(F.montant_total*60)/100 as montant_total "
    "from plan_comptes B, comptes_sah A "
    "left outer join etablissements D on D.etablissement_id = :AEtab "
    "left outer join Chapitres E on E.etablissement_id = :AEtab and E.annee = :AYear and E.chapitre_id = D.chap_prepa "
    "left outer join total_sah F on F.etablissement_id = D.etablissement_id and F.sah_id = 'CV' "
    "where A.sah_id = 'XXXX' and A.code_utilisation = 'CV' and "
    "      B.annee = :AYear and B.compte_id = A.compte_id and B.type_etablissement = :aCFA "
    "order by B.type_utilisation, A.compte_id";
// The grouping reduces the budget lines of a chapter to a single row. These rows are the masters
// whose chapter and type select the accounts of kListComptes.
const char kListChapitres[] =
    "select A.chapitre_id,  B.Libelle , A.type_chapitre, A.Annee, A.Etablissement_id "
    "from lignes_budgetaires A , chapitres B "
    "where A.Etablissement_id = :AEtab and A.annee = :AYear and generation_auto = 'B4' "
    "and A.Chapitre_id = B.Chapitre_id and A.Annee = B.Annee and A.Etablissement_id = B.Etablissement_id "
    "group by A.chapitre_id, B.Libelle,A.type_chapitre, A.Annee, A.Etablissement_id "
    "order by A.Type_chapitre, A.Chapitre_id";
// Besides the common parameters it needs AChap and ATypechap, which ParametresRapports does not
// set: they change with each chapter row.
const char kListComptes[] =
    "select A.compte_id, B.Libelle, A.Montant from lignes_budgetaires A, plan_comptes B "
    "where A.etablissement_id = :AEtab and A.Annee = :AYear and A.generation_auto = 'B4' and "
    "A.chapitre_id = :AChap and A.Type_chapitre = :ATypechap and "
    "A.compte_id = B.compte_id and A.annee = B.annee and B.Type_etablissement = :aCFA "
    "order by A.compte_id";
// CN total montant_total, PCC montant_total1, ARN montant_total2.
const char kListChapPrepaDepenses[] =
    "select A.chap_prepa, B.Code_service, C.montant_total, D.montant_total as montant_total1, "
    "E.montant_total as montant_total2 from etablissements A "
    "left outer join chapitres B on B.etablissement_id = A.etablissement_id and B.annee = :AYear "
    "and B.chapitre_id = A.chap_prepa "
    "left outer join total_sah C on C.etablissement_id = A.etablissement_id and C.sah_id = 'CN' "
    "left outer join total_sah D on D.etablissement_id = A.etablissement_id and D.sah_id = 'PCC' "
    "left outer join total_sah E on E.etablissement_id = A.etablissement_id and E.sah_id = 'ARN' "
    "where A.etablissement_id = :AEtab";
// The outer joins keep the establishment's row when its chapter or its RPE total is missing. The
// amount is then NULL, which OuvreRapportGeneration tests to decide on the receipts section.
const char kListChapPrepaRecettes[] =
    "select A.chap_prepa, B.Code_service, C.montant_total from etablissements A "
    "left outer join chapitres B on B.etablissement_id = A.etablissement_id and B.annee = :AYear "
    "and B.chapitre_id = A.chap_prepa "
    "left outer join total_sah C on C.etablissement_id = A.etablissement_id and C.sah_id = 'RPE' "
    "where A.etablissement_id = :AEtab";
// The comparison on the label also drops lines whose label is NULL, since SQL does not treat an
// unknown result as true.
const char kLinesRecettes[] =
    "select libelle, montant_1, sah_id from lignes_sah "
    "where etablissement_id = :AEtab "
    "and (sah_id = 'AR' or sah_id = 'ARN') and libelle <> 'ONILAIT' "
    "order by sah_id, ligne_pcc, ligne_id";
// This query and the next share out the accounts starting with 6 without overlap: 6068 would come
// here and 6411 there. Neither takes a parameter, so they are the same for any establishment.
const char kLinesComptesSAH[] =
    "select compte_id from comptes_sah where  sah_id = 'XXXX' and code_utilisation = 'B4' "
    "and compte_id not like '64%' and compte_id  like '6%' order by compte_id";
const char kLinesComptesChSoc[] =
    "select compte_id from comptes_sah where  sah_id = 'XXXX' and code_utilisation = 'B4' "
    "and compte_id  like '64%' order by compte_id";

// The report queries do not all declare the same parameters. Skipping the absent ones lets a
// single loop prepare them all.
void SetParamIfAny(SqlDataSet &dataSet, const QString &name, const QVariant &value)
{
    if (dataSet.hasParam(name))
        dataSet.setParam(name, value);
}

} // namespace

// Creates the report queries, a pipeline for each, then the two reports that read them. The
// reports receive references, so the pipelines must stay in place as long as the reports are used.
void TdmSAH::CreeRapports()
{
    // Each call appends a pipeline, so the order of the calls below fixes the indexes used further
    // down. The pipelines are held by pointer: growth of the vector does not move the objects
    // themselves.
    const auto dataSet = [this](const char *sql) {
        auto *dataSet = new SqlDataSet(QString::fromLatin1(sql), this);
        FRapportPipelines.push_back(std::make_unique<DataSetPipeline>(*dataSet));
        return dataSet;
    };
    // This must remain the first creation, because index 0 goes to the agreement report. Inserting
    // a query in the middle would shift all the later indexes without any compile error.
    tqListCV = dataSet(kListCV);
    tqListChapitres = dataSet(kListChapitres);
    tqListComptes = dataSet(kListComptes);
    tqListChapPrepaDepenses = dataSet(kListChapPrepaDepenses);
    tqListChapPrepaRecettes = dataSet(kListChapPrepaRecettes);
    tqLinesRecettes = dataSet(kLinesRecettes);
    tqLinesComptesSAH = dataSet(kLinesComptesSAH);
    tqLinesComptesChSoc = dataSet(kLinesComptesChSoc);
    const auto pipeline = [this](int i) -> ReportPipeline & { return *FRapportPipelines[std::size_t(i)]; };
    FListeAffectations = new ListeAffectationsReport(pipeline(0), this);
    // Takes the pipelines in creation order, from the chapters (1) to the social charge accounts
    // (7).
    FRapportGeneration = new RapportGenerationReport(
        {pipeline(1), pipeline(2), pipeline(3), pipeline(4), pipeline(5), pipeline(6), pipeline(7)}, this);
}

// The list that both the parameter loop and the closing guard go through. A report query left out
// of it would be neither given its parameters nor closed after the print.
QList<SqlDataSet *> TdmSAH::RapportDataSets() const
{
    return {tqListCV, tqListChapitres, tqListComptes, tqListChapPrepaDepenses, tqListChapPrepaRecettes,
            tqLinesRecettes, tqLinesComptesSAH, tqLinesComptesChSoc};
}

Report &TdmSAH::ppReportAutoSAH() const
{
    return *FRapportGeneration;
}

Report &TdmSAH::ppReportB4CV() const
{
    return *FListeAffectations;
}

// Every data set gets this print's parameters; the detail of the chapters
// gets the chapter from each of their rows.
void TdmSAH::ParametresRapports()
{
    for (SqlDataSet *dataSet : RapportDataSets()) {
        // Closed before the new values are set, so that the next opening runs the query for the
        // current establishment and year and keeps no earlier rows.
        dataSet->close();
        SetParamIfAny(*dataSet, QStringLiteral("AEtab"), EtabCourant);
        SetParamIfAny(*dataSet, QStringLiteral("AYear"), AnneeExercice);
        SetParamIfAny(*dataSet, QStringLiteral("aCFA"), QString(TypeSACDEtabCourant));
    }
}

// Opens the queries that stand on their own and derives from them which sections the report shows.
// tqListComptes is left out because it depends on the current chapter row. ParametresRapports must
// have run before.
void TdmSAH::OuvreRapportGeneration()
{
    for (SqlDataSet *master : {tqListChapitres, tqListChapPrepaDepenses, tqListChapPrepaRecettes, tqLinesRecettes,
                               tqLinesComptesSAH, tqLinesComptesChSoc})
        master->open();
    RapportSAHContext &c = FRapportGeneration->Context;
    // Emptiness is tested first so that no field is read without a row. A stored zero counts as
    // existing; only a NULL or a missing row does not.
    const auto existe = [](const SqlDataSet *row, const char *field) {
        return !row->isEmpty() && !row->field(QString::fromLatin1(field)).isNull();
    };
    // The section is shown as soon as a PCC total, an ARN total or one account outside 64 is
    // present.
    c.sectionManuelle = existe(tqListChapPrepaDepenses, "MONTANT_TOTAL1")
                        || existe(tqListChapPrepaDepenses, "MONTANT_TOTAL2") || !tqLinesComptesSAH->isEmpty();
    // This amount is computed apart from the queries. At zero its block is hidden, even if
    // tqLinesComptesChSoc returned accounts.
    c.chargesSociales = GetTotalChSoc(FdmMain);
    c.chargesSocialesVisibles = !c.chargesSociales.isZero();
    c.sectionRecettes = existe(tqListChapPrepaRecettes, "MONTANT_TOTAL") || !tqLinesRecettes->isEmpty();
}

// Prints the agreement list for an establishment under a state agreement and the generation report
// for the others. Only the second needs a generation to have been done; without one, the user is
// warned and no query is opened.
void TdmSAH::PrintRapportGeneration(int Destination)
{
    const bool convention = FdmMain.IsConventionEtat(EtabCourant);
    if (!convention && !IsGenerationEffectuee(false)) {
        MsgWarning(QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée."));
        LogWarning(QStringLiteral("La génération du SAH n'a pas été effectuée"), QStringLiteral("Génération auto du SAH"));
        return;
    }
    WaitCursor wait;
    // Set before the parameters and the openings, so a failure at any later step still closes the
    // queries. On the normal path they stay open until print returns, since the report reads them.
    const auto closing = qScopeGuard([this] {
        for (SqlDataSet *dataSet : RapportDataSets())
            dataSet->close();
    });
    // The two reports are of different classes; the cast gives both branches the common type that
    // the conditional needs.
    Report &report = convention ? *static_cast<Report *>(FListeAffectations) : *FRapportGeneration;
    // A reference into the chosen report, not a copy: the fields set here and those
    // OuvreRapportGeneration adds end up in the same context.
    RapportSAHContext &c = convention ? FListeAffectations->Context : FRapportGeneration->Context;
    c.etablissement = EtabCourant;
    c.libelle = LibelleEtabCourant;
    c.academie = FdmMain.GetLibelleAcademie(EtabCourant);
    c.ville = FdmMain.GetVille(EtabCourant);
    c.date = DateTravail.date().toString(FormatSettings::current().qtShortDateFormat());
    c.exercice = AnneeExercice;
    ParametresRapports();
    if (convention) {
        tqListCV->open();
    } else {
        OuvreRapportGeneration();
    }
    report.setAmountMask(MasqueMontant);
    wait.restore();
    // Any destination other than the printer is treated as the screen.
    report.print(Destination == Report::Printer ? Report::Printer : Report::Screen);
}
