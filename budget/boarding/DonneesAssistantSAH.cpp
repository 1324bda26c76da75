/*
 * Reads an establishment's options and sub-category counts through three parameterised queries,
 * and writes the whole entry inside one transaction. Debute comes first, then the writing methods,
 * then Valide or Annule. A write that fails leaves as EchecSauvegardeSAH with the transaction
 * still open: ending it is the caller's part. Rows and totals go through FdmSAH, the transaction
 * itself through FdmMain.
 */
#include "DonneesAssistantSAH.h"

#include "DataModuleHelpers.h"
#include "SqlDataSet.h"
#include "UdmMain.h"
#include "UdmSAH.h"

#include <optional>

using namespace DataModuleHelpers;

namespace {

const QString kDetailCreation = QStringLiteral("Création des lignes SAH");

QString EchecLigne(const QString &code, int rang)
{
    return QStringLiteral("Impossible d'insérer une ligne SAH %1, ligne %2").arg(code).arg(rang);
}

} // namespace

DonneesAssistantSAH::DonneesAssistantSAH(TdmMain &dm, TdmSAH &sah, QObject *owner)
    : QObject(owner), FdmMain(dm), FdmSAH(sah)
{
    tqSAH = new SqlDataSet(QStringLiteral("select * from SAH where etablissement_id = :AEtab"), this);
    tqEtab = new SqlDataSet(QStringLiteral("select CHAP_PREPA, TYPE_ETAB from ETABLISSEMENTS "
                                           "where etablissement_id = :sEtab"),
                            this);
    tqSousCategories = new SqlDataSet(QStringLiteral("select SAH_ID, count(*) as NOMBRE from SOUS_CATEGORIES "
                                                     "where etablissement_id = :AEtab group by SAH_ID"),
                                      this);
    FdmMain.AttachDataSets(this);
}

DonneesAssistantSAH::~DonneesAssistantSAH()
{
    FdmMain.CloseDataSets(this);
}

TOptionsAssistantSAH DonneesAssistantSAH::LitOptions(const QString &Etab)
{
    TOptionsAssistantSAH o;
    {
        // The query is closed before its parameter changes, so no row of an earlier establishment
        // is read. The block ends the guard's life before the next query opens.
        tqSAH->close();
        ClosedAfter closer(tqSAH);
        tqSAH->setParam(QStringLiteral("AEtab"), Etab);
        tqSAH->open();
        // Without a SAH row a text option reads "N"; with one, the stored text is passed on as it
        // is, untrimmed.
        const auto texte = [this](const char *colonne) {
            return tqSAH->isEmpty() ? QStringLiteral("N") : tqSAH->field(QLatin1String(colonne)).asString();
        };
        o.Internat = texte("INTERNAT");
        o.Recept = texte("RECEPT");
        o.EnvTous = texte("ENVTOUS");
        o.CotFCSH = texte("COT_FCSH");
        o.FCSHTxMtGlob = texte("FCSH_TXMT_GLOB");
        o.PCPRI = texte("PCPRI");
        o.PCPRITxMtGlob = texte("PCPRI_TXMT_GLOB");
        o.PCCPart = texte("PCCPART");
        o.RepAch = texte("REPACH");
        o.PCRepAch = texte("PCREPACH");
        o.PCRepFou = texte("PCREPFOU");
        o.NbMaitre = tqSAH->isEmpty() ? 0 : int(tqSAH->field(QStringLiteral("NBMAITRE")).asInteger());
    }
    {
        tqEtab->close();
        ClosedAfter closer(tqEtab);
        tqEtab->setParam(QStringLiteral("sEtab"), Etab);
        tqEtab->open();
        // Without an ETABLISSEMENTS row, ChapPrepa and TypeEtab keep the defaults of
        // TOptionsAssistantSAH. A type that is not a number becomes 0 through toInt.
        if (!tqEtab->isEmpty()) {
            o.ChapPrepa = tqEtab->field(QStringLiteral("CHAP_PREPA")).asString();
            o.TypeEtab = tqEtab->field(QStringLiteral("TYPE_ETAB")).asString().trimmed().toInt();
        }
    }
    o.SousCategories = CompteSousCategories(Etab);
    return o;
}

QHash<QString, int> DonneesAssistantSAH::CompteSousCategories(const QString &Etab)
{
    QHash<QString, int> comptes;
    tqSousCategories->close();
    ClosedAfter closer(tqSousCategories);
    tqSousCategories->setParam(QStringLiteral("AEtab"), Etab);
    tqSousCategories->open();
    // The query returns groups that have at least one row, so a code without sub-categories is
    // absent from the hash instead of present with 0. The keys are right-trimmed so that a lookup
    // by the bare code finds them.
    for (tqSousCategories->first(); !tqSousCategories->eof(); tqSousCategories->next())
        comptes.insert(TrimRight(tqSousCategories->field(QStringLiteral("SAH_ID")).asString()),
                       int(tqSousCategories->field(QStringLiteral("NOMBRE")).asInteger()));
    return comptes;
}

// --- The save --------------------------------------------------------------------

void DonneesAssistantSAH::Debute()
{
    // The transaction opens before the delete so that Annule can bring the old rows back. When the
    // delete fails, the kept prepared writes are still on as well, and Annule turns them off.
    FdmMain.StartTrans();
    FdmSAH.GardeEcrituresPreparees(true);
    try {
        FdmMain.SupprimeSAH();
    } catch (const VekError &e) {
        throw EchecSauvegardeSAH(QStringLiteral("KWEN : Impossible de supprimer les lignes SAH."), e.message());
    }
}

// The rows' deltas are added up and the code's total receives their sum
// once: the same total as a delta a row, for one statement a table. Should
// it fail, the table's last row is the one named.
void DonneesAssistantSAH::EcritLignes(const QString &Code, const QList<TLigneAEcrire> &Lignes, bool Recap)
{
    if (Progression.Debut)
        Progression.Debut(Code, int(Lignes.size()));
    LogInfo(QStringLiteral("Mise à jour de %1").arg(Code));
    // The optional tells "no delta at all" from deltas that cancel out. Deltas of 100 and -100
    // give a total of 0, which is still sent; rows without a delta leave the code's total
    // untouched.
    std::optional<Montant> total;
    for (const TLigneAEcrire &ligne : Lignes) {
        Insere(Code, ligne, Recap);
        if (const auto delta = TdmSAH::DeltaTotalSAH(Code, ligne.Ligne.Ligne, ligne.Ligne.TxMontGlob,
                                                     ligne.DeltaMontant1, ligne.DeltaMontant2, FdmSAH.NbDecimales()))
            total = total.value_or(Montant()) + *delta;
        if (Progression.Pas)
            Progression.Pas();
    }
    if (!total)
        return;
    try {
        // A total exists only if a row was read, so Lignes.last() in the handler has a row to
        // name.
        FdmSAH.AjouteTotalSAH(Code, *total);
    } catch (const VekError &e) {
        throw EchecSauvegardeSAH(EchecLigne(Code, Lignes.last().Rang), e.message());
    }
}

void DonneesAssistantSAH::Insere(const QString &Code, const TLigneAEcrire &l, bool Recap)
{
    const QString prefixe = Recap ? QStringLiteral("KWEN :") : QString();
    try {
        FdmSAH.InsertLigneSAH(l.Ligne);
        // The fixed first line of the other receipts is also the milk aid.
        if (Code == u"AR" && l.Rang == 1)
            FdmSAH.FixeTotalSAH(EtabCourant, QStringLiteral("ONIL"), l.Ligne.Montant1);
    } catch (const VekError &e) {
        throw EchecSauvegardeSAH(EchecLigne(Code, l.Rang), e.message());
    }
    // Reached after the insert went through, so the log names no row that failed.
    LogInfo(prefixe + QStringLiteral("Création d'une ligne SAH %1, ligne %2").arg(Code).arg(l.Rang), kDetailCreation);
}

void DonneesAssistantSAH::EcritGlobal(const TLigneAEcrire &Ligne)
{
    try {
        FdmSAH.InsertLigneSAH(Ligne.Ligne);
        FdmSAH.FixeTotalSAH(EtabCourant, Ligne.Ligne.Code, Ligne.Ligne.Montant2);
    } catch (const VekError &e) {
        throw EchecSauvegardeSAH(EchecLigne(Ligne.Ligne.Code, Ligne.Rang), e.message());
    }
}

void DonneesAssistantSAH::FixeTotal(const QString &Code, Montant Montant)
{
    try {
        FdmSAH.FixeTotalSAH(EtabCourant, Code, Montant);
    } catch (const VekError &e) {
        throw EchecSauvegardeSAH(QStringLiteral("Une erreur est intervenue dans la mise à jour de TOTAL_SAH."),
                                 e.message());
    }
}

void DonneesAssistantSAH::Valide()
{
    // Ends what Debute switched on, then commits. A commit error is not turned into
    // EchecSauvegardeSAH here: it reaches the caller as thrown.
    FdmSAH.GardeEcrituresPreparees(false);
    FdmMain.Commit();
}

void DonneesAssistantSAH::Annule()
{
    FdmSAH.GardeEcrituresPreparees(false);
    try {
        // A rollback error stops here, so it cannot replace the write failure that led the caller
        // to Annule.
        FdmMain.Rollback();
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Annulation de la transaction impossible"), e.message());
    }
}
