/*
 * Maintains the flat-rate payment rows of the current establishment and prepares the letter to one
 * host. Writes go through two stored procedures, whose returned code decides between a log entry
 * and an error box. For a letter, PrintLettre has OuvreVersement open the queries and fill the
 * report's context, prints, then closes them. The two global rates are rewritten for each letter,
 * so two letters cannot be prepared at the same time without sharing them.
 */
#include "UdmVersement.h"

#include "DataSetPipeline.h"
#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "LettreVersement.h"
#include "Print.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

#include <QScopeGuard>

using namespace DataModuleHelpers;

// Closing a letter does not reset these two: they keep the values of the last one opened until
// OuvreVersement runs again.
Montant TauxChargesInternat;
Montant TauxChargesDemiPension;
// Refers to the instance constructed last, without owning it.
TdmVersement *dmVersement = nullptr;

namespace {

const char kSelectVersement[] = "select * from VersementForfaitaires where etablissement_id = :AEtab";
// A line without label names no host: it must not keep every row from the
// purge (NOT IN over a NULL is never true).
const char kDeleteVersementNotINEDPE[] =
    "delete from VersementForfaitaires "
    "where etablissement_id  = :AEtab "
    "and (Etablissement not in (select B.Libelle from Lignes_Sah B "
    "where B.etablissement_id = :AEtab and B.Libelle is not null and "
    "(B.sah_id = 'INE' or B.SAH_id = 'DPE')))";
// The descending sort puts the INE line before the DPE line. SAH is joined on the establishment
// alone, so PCCPART is a setting of the establishment and not of the line.
const char kSAH_INE_DPE[] =
    "select A.SAH_ID, A.LIBELLE, A.MONTANT_1, A.MONTANT_2, A.MONTANT_3, B.PCCPART from Lignes_SAH A "
    "left outer join SAH B on B.etablissement_id = :AETAB "
    "where A.etablissement_id = :AETAB and (A.SAH_id = 'INE' or A.SAH_id = 'DPE') "
    "and A.libelle = :AETABCONC "
    "order by A.libelle, A.SAH_id desc";
const char kVersement[] =
    "select A.etablissement, A.Etablissement_id, A.Etablissement, A.Patronyme, A.Adresse1, A.Adresse2, A.Ville, "
    "A.Code_Postal, A.Date_Convention "
    "from VersementForfaitaires A "
    "where A.etablissement_id = :AEtab and A.etablissement = :AETABCONC1";
// The gross amounts are cut to four decimals: the rounding to the
// currency's looks no further.
const char kVersementInt[] =
    "select B.Montant_1 as Montant_1, truncate(sum(D.Montant_1*D.Montant_2), 4) as montant_12 "
    "from VersementForfaitaires A "
    "left outer join Lignes_SAH B on B.etablissement_id = :AEtab and "
    "(B.SAH_id = 'PCC') and (B.Ligne_PCC = 1) "
    "left outer join lignes_sah D on (D.etablissement = :AETABCONC1 and D.etablissement_id = :AEtab) and "
    "(D.SAH_id = 'IN1') "
    "where A.etablissement_id = :AEtab and A.etablissement = :AETABCONC2 "
    "group by B.Montant_1";
const char kVersementDP[] =
    "select C.Montant_1 as Montant_11, truncate(sum(E.Montant_1*E.Montant_2), 4) as montant_13 "
    "from VersementForfaitaires A "
    "left outer join Lignes_SAH C on C.etablissement_id = :AEtab and "
    "(C.SAH_id = 'PCC') and (C.Ligne_PCC = 4) "
    "left outer join lignes_sah E on (E.etablissement = :AETABCONC1 and E.etablissement_id = :AEtab) and "
    "(E.SAH_id = 'DF1') "
    "where A.etablissement_id = :AEtab and A.etablissement = :AETABCONC2 "
    "group by C.Montant_1";

const QString kDetailInsertion = QStringLiteral("Insertion d'un versement forfaitaire");
const QString kDetailModification = QStringLiteral("Modification d'un versement forfaitaire");
const QString kDetailSuppression = QStringLiteral("Suppression d'un versement forfaitaire");

// Keeps a missing amount distinct from a real zero: no row or a NULL gives an empty optional,
// while a stored 0 gives an amount of 0.
std::optional<Montant> MontantOuRien(const SqlDataSet &dataSet, const char *field)
{
    if (dataSet.isEmpty())
        return std::nullopt;
    const DataField value = dataSet.field(QString::fromLatin1(field));
    if (value.isNull())
        return std::nullopt;
    return value.asMontant();
}

} // namespace

// Builds the queries first, then the procedures, the pipelines over two of the queries and lastly
// the letter, which needs both pipelines.
TdmVersement::TdmVersement(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqSelectVersement = new SqlDataSet(QString::fromLatin1(kSelectVersement), this);
    tqDeleteVersementNotINEDPE = new SqlDataSet(QString::fromLatin1(kDeleteVersementNotINEDPE), this);
    tqSAH_INE_DPE = new SqlDataSet(QString::fromLatin1(kSAH_INE_DPE), this);
    tqVersement = new SqlDataSet(QString::fromLatin1(kVersement), this);
    tqVersementInt = new SqlDataSet(QString::fromLatin1(kVersementInt), this);
    tqVersementDP = new SqlDataSet(QString::fromLatin1(kVersementDP), this);
    // A row is identified by the establishment and the host together, since the same host may be
    // named by several establishments.
    tqSelectVersement->setKeyFields({QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("ETABLISSEMENT")});
    FdmMain.AttachDataSets(this);
    // The values are later passed by position, so this list and the one in Enregistre must keep
    // the same order.
    spInsertUpdateVersement = FdmMain.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATEVERSEMENT"),
        {"SETAB", "AETABLISSEMENT", "APATRONYME", "AADRESSE1", "AADRESSE2", "AVILLE", "ACODE_POSTAL",
         "ADATE_CONVENTION"},
        {"COD_ERROR"}, this);
    spDeleteVersement = FdmMain.CreateStoredProc(QStringLiteral("SPDELETEVERSEMENT"), {"SETAB", "AETABLISSEMENT"},
                                                 {"COD_ERROR"}, this);
    FPlVersement = std::make_unique<DataSetPipeline>(*tqVersement);
    FPlSAH_INE_DPE = std::make_unique<DataSetPipeline>(*tqSAH_INE_DPE);
    FLettre = new LettreVersementReport(*FPlVersement, *FPlSAH_INE_DPE, this);
    dmVersement = this;
}

// The data sets are closed while they still exist: as children of this object they are deleted
// only by the QObject base, after this body and after the pipelines that refer to them.
TdmVersement::~TdmVersement()
{
    FdmMain.CloseDataSets(this);
    // Cleared only if it still designates this object, so destroying an older instance does not
    // lose a newer one.
    if (dmVersement == this)
        dmVersement = nullptr;
}

Report &TdmVersement::ppReportVersement() const
{
    return *FLettre;
}

void TdmVersement::PurgeVersements()
{
    // Set at each purge because the current establishment can change during the life of this
    // object.
    tqDeleteVersementNotINEDPE->setParam(QStringLiteral("AEtab"), EtabCourant);
    tqDeleteVersementNotINEDPE->execSql();
}

// Insertion and modification run the same procedure with the same values; the flag does not reach
// the database. A VekError and a non-zero code both end in false, with different texts.
bool TdmVersement::Enregistre(const TVersement &v, bool Modification)
{
    const QString detail = Modification ? kDetailModification : kDetailInsertion;
    const QString verbe = Modification ? QStringLiteral("modifier") : QStringLiteral("insérer");
    const QString boite = Modification ? QStringLiteral("Erreur de modification du nouveau versement forfaitaire")
                                       : QStringLiteral("Erreur de création du nouveau versement forfaitaire");
    // Starts at a non-zero value, so only a code actually read from the procedure can lead to the
    // success branch.
    int code = -1;
    try {
        spInsertUpdateVersement->setParamValues({EtabCourant, v.Etablissement, v.Patronyme, v.Adresse1, v.Adresse2,
                                                 v.Ville, v.CodePostal, v.DateConvention});
        spInsertUpdateVersement->execProc();
        code = spInsertUpdateVersement->codError();
    } catch (const VekError &e) {
        LogError(QStringLiteral("Impossible de %1 %2, %3 dans VERSEMENTFORFAITAIRES. Impossible de lancer la requête. ")
                     .arg(verbe, v.Etablissement, v.Patronyme),
                 detail + QStringLiteral(" : ") + e.message());
        MsgError(boite + QStringLiteral(". Impossible de lancer la requête."));
        return false;
    }
    // The call worked but the procedure refused. A code of 3, for instance, is written to the log,
    // while the box shows the message without it.
    if (code != 0) {
        LogError(QStringLiteral("Impossible de %1 %2, %3 dans VERSEMENTFORFAITAIRES (Code:%4)")
                     .arg(verbe, v.Etablissement, v.Patronyme)
                     .arg(code),
                 detail);
        MsgError(boite);
        return false;
    }
    LogInfo(QStringLiteral("%1 de %2, %3 réussie dans VERSEMENTFORFAITAIRES (Code:%4)")
                .arg(Modification ? QStringLiteral("Modification") : QStringLiteral("Insertion"), v.Etablissement,
                     v.Patronyme)
                .arg(0),
            detail);
    return true;
}

// Unlike Enregistre, it has no catch: an exception from the call leaves before any log entry or
// box of this method, so the caller must handle it.
bool TdmVersement::Supprime(const QString &Etablissement)
{
    spDeleteVersement->setParamValues({EtabCourant, Etablissement});
    spDeleteVersement->execProc();
    const int code = spDeleteVersement->codError();
    if (code != 0) {
        LogError(QStringLiteral("Impossible de supprimer %1 dans VERSEMENTFORFAITAIRES (Code: %2)")
                     .arg(Etablissement)
                     .arg(code),
                 kDetailSuppression);
        MsgError(QStringLiteral("Impossible de supprimer ce versement forfaitaire."));
        return false;
    }
    LogInfo(QStringLiteral("Suppression de %1 réussie dans VERSEMENTFORFAITAIRES (Code: %2)").arg(Etablissement).arg(0),
            kDetailSuppression);
    return true;
}

// Leaves the four queries open for the letter to read, so whoever calls it directly must call
// FermeVersement afterwards. PrintLettre does so through its guard.
void TdmVersement::OuvreVersement(const QString &Etablissement)
{
    // Allows a second call without a close in between: the rows of the previous host are dropped
    // before the new parameters are set.
    FermeVersement();
    tqVersement->setParamValues({EtabCourant, Etablissement});
    tqVersement->open();
    // Two values are enough although the establishment appears several times in the query: they go
    // to the distinct parameters, establishment then host.
    tqSAH_INE_DPE->setParamValues({EtabCourant, Etablissement});
    tqSAH_INE_DPE->open();
    // The host appears under two parameter names in these queries, and both must receive the same
    // value or the amounts would not belong to the selected row.
    for (SqlDataSet *dataSet : {tqVersementInt, tqVersementDP}) {
        dataSet->setParam(QStringLiteral("AEtab"), EtabCourant);
        dataSet->setParam(QStringLiteral("AETABCONC1"), Etablissement);
        dataSet->setParam(QStringLiteral("AETABCONC2"), Etablissement);
        dataSet->open();
    }

    LettreContext &c = FLettre->Context;
    c.etablissement = EtabCourant;
    c.libelle = LibelleEtabCourant;
    c.codePostal = FdmMain.GetCodePostal(EtabCourant);
    c.ville = FdmMain.GetVille(EtabCourant);
    c.chefEtablissement = FdmMain.GetNomChefEtab(EtabCourant);
    c.date = DateTravail.date().toString(FormatSettings::current().qtShortDateFormat());
    c.decimales = FdmMain.GetNbDecimales();
    // These four stay optional, so the letter can tell a rate or sum that does not exist from one
    // that is zero.
    c.tauxInternat = MontantOuRien(*tqVersementInt, "MONTANT_1");
    c.brutInternat = MontantOuRien(*tqVersementInt, "MONTANT_12");
    c.tauxDemiPension = MontantOuRien(*tqVersementDP, "MONTANT_11");
    c.brutDemiPension = MontantOuRien(*tqVersementDP, "MONTANT_13");

    // Each letter starts from no charge kept; its own lines set them.
    TauxChargesInternat = TauxChargesDemiPension = Montant();
    // With PCCPART at "O", an INE line at 30 and a DPE line at 20 give 30 for boarders and 20 for
    // day boarders. With any other PCCPART both stay at 0. If a type has several lines, the last
    // one read wins.
    for (tqSAH_INE_DPE->first(); !tqSAH_INE_DPE->eof(); tqSAH_INE_DPE->next()) {
        // The text is trimmed before the comparison, so padding spaces in the column do not make
        // it fail.
        if (tqSAH_INE_DPE->field(QStringLiteral("PCCPART")).asString().trimmed() != u"O")
            continue;
        const Montant taux = tqSAH_INE_DPE->field(QStringLiteral("MONTANT_3")).asMontant();
        // The query returns only INE and DPE lines, so the other branch can only be DPE.
        if (tqSAH_INE_DPE->field(QStringLiteral("SAH_ID")).asString().trimmed() == u"INE")
            TauxChargesInternat = taux;
        else
            TauxChargesDemiPension = taux;
    }
    // The loop has left the cursor at the end; the letter reads this same data set through its
    // pipeline and has to start from the first line.
    tqSAH_INE_DPE->first();
    c.chargesInternat = TauxChargesInternat;
    c.chargesDemiPension = TauxChargesDemiPension;
    FLettre->setAmountMask(MasqueMontant);
}

// Called both before the openings and after the print, so it also runs on queries that are already
// closed. tqSelectVersement is not part of the letter and keeps its state.
void TdmVersement::FermeVersement()
{
    for (SqlDataSet *dataSet : {tqVersement, tqSAH_INE_DPE, tqVersementInt, tqVersementDP})
        dataSet->close();
}

void TdmVersement::PrintLettre(const QString &Etablissement, int Destination)
{
    // Set before any opening, so a failure on the second or third query still closes the ones
    // already open.
    const auto fermeture = qScopeGuard([this] { FermeVersement(); });
    // Every destination but the printer goes to the screen, without the print notice.
    if (Destination != Report::Printer) {
        OuvreVersement(Etablissement);
        FLettre->print(Report::Screen);
        return;
    }
    ShowImpression(QStringLiteral("Versement forfaitaire"));
    // Declared after the closing guard, hence run before it: the notice disappears first, then the
    // queries are closed, including when the opening or the print throws.
    const auto notice = qScopeGuard([] { HideImpression(); });
    OuvreVersement(Etablissement);
    FLettre->print(Report::Printer);
}
