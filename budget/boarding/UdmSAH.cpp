/*
 * Keeps the boarding service's totals per code in TOTAL_SAH, writes and rereads the LIGNES_SAH
 * rows, and turns both into budget lines and chapter amounts. GenerateLignesBudgetaires checks the
 * preconditions, opens the transaction and runs GenereTotaux, which loads the reference accounts
 * and lines into hashes and then walks the totals. The walk only queues writes, in FAppels as
 * single procedure calls and in FEcritures as JSON; EnvoieAppels sends them at the end, and a
 * verdict on each return code can throw Arret to undo the whole run. The restaurant chapter and
 * its service code are globals that must be filled before GenereTotaux starts.
 */
#include "UdmSAH.h"

#include "DataSetPipeline.h"
#include "DataModuleHelpers.h"
#include "MessageVek.h"
#include "SAHStatus.h"
#include "SqlStoredProc.h"
#include "SqlErrors.h"
#include "UdmMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <tuple>
#include <utility>

using namespace DataModuleHelpers;

QString ChapitreRestauration;
QString CodeServiceRestauration;
QString FiltreLignesSAH;
// Points to the module constructed last; the destructor resets it only if it still points to the
// object being destroyed.
TdmSAH *dmSAH = nullptr;

namespace {

const QString kDetailGeneration = QStringLiteral("Génération auto du SAH");
const QString kDetailLigne = QStringLiteral("Insertion d'une ligne génération automatique");
const QString kDetailChapitre = QStringLiteral("Insertion d'un chapitre génération automatique");
const QString kDetailLecture = QStringLiteral("TdmSAH.LecChapitresMontant_MontantTotal");
const QString kDetailMaj = QStringLiteral("TdmSAH.MajChapitresMontant_MontantTotal");
const QString kDetailPurge = QStringLiteral("Purge du SAH");
const QString kDetailProcedure = QStringLiteral("Procedure stockée");
// Plays two parts: it selects the COMPTES_SAH rows the generation may use (CODE_UTILISATION), and
// it is sent as AGENERATION with each generated line.
const QString kMarqueGeneration = QStringLiteral("B4");

// The delta statement: the first delta of a code creates its row, since the
// entry's save deletes every total before writing them again.
const char kMajTotalSAH[] =
    "insert into TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) "
    "values (:ETABLISSEMENT_ID, :SAH_ID, :MONTANT_TOTAL_DELTA) "
    "on duplicate key update MONTANT_TOTAL = MONTANT_TOTAL + values(MONTANT_TOTAL)";

// InsertLigneSAH fills these placeholders by position, so their order here and the order of its
// value list must change together.
const char kInsertLigneSAH[] =
    "Insert Into LIGNES_SAH(LIGNE_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT, MONTANT_1, MONTANT_2, "
    "LIGNE_PCC , TAUX_MONTANT_GLOBAL, MONTANT_3, CATEGORIE) "
    "Values (0, :AETAB, :ACODE, :ALIBELLE, :ACODEETAB, :AMONTANT1, :AMONTANT2, :ALIGNE, :ATX_MONT_GLOB, "
    ":AMONTANT3, :ACATEGORIE )";

// Both amounts of the restaurant chapter are read and changed for the year in
// preparation only: the running year's budget is not the generation's.
// Both sides in one read.
const char kChapitreRestauration[] =
    "select type_chapitre, %1 from chapitres_montants where etablissement_id = :AEtab and annee = :AYear "
    "and chapitre_id = :AChap and type_chapitre in ('D', 'R')";
// The subtraction happens in the database, on the total as the generation has just left it, and
// the amount to assign is cleared in the same statement so that it cannot be deducted twice.
const char kRetireAAffecter[] =
    "update chapitres_montants set montant_total = (montant_total - :AMontant), montant_a_affecte = 0 "
    "where etablissement_id = :AEtab and annee = :AYear and chapitre_id = :AChap and type_chapitre = :AType";

QString EntreGuillemets(const QString &texte)
{
    return QLatin1Char('"') + texte + QLatin1Char('"');
}

// Only a null QString becomes SQL NULL; an empty but non-null text is still passed as an empty
// string.
QVariant TexteOuNull(const QString &texte)
{
    return texte.isNull() ? QVariant() : QVariant(texte);
}

// The generation's codes of one line or of several lines (PAIR, SUB).
QString CleCompte(const QString &code, int ligne)
{
    return code + QLatin1Char('|') + QString::number(ligne);
}

} // namespace

// A refusal of the database that stops the generation: its box is shown once
// the transaction is undone.
class TdmSAH::Arret
{
public:
    // The message kind handed to ShowMsg, mkWarning or mkError. Arret does not derive from
    // VekError, so the VekError handlers inside the generation let it through to
    // GenerateLignesBudgetaires.
    unsigned char Kind;
    QString Message;
};

TdmSAH::TdmSAH(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    QueryMAJTotalSAH = new SqlDataSet(QString::fromLatin1(kMajTotalSAH), this);
    QueryInsertLigneSAH = new SqlDataSet(QString::fromLatin1(kInsertLigneSAH), this);
    tqGetLignesSAH = new SqlDataSet(QStringLiteral("select * from lignes_sah where etablissement_id = :AEtab "
                                                   "order by ligne_pcc,ligne_id, sah_id"),
                                    this);
    // The filter reads the global FiltreLignesSAH when it is evaluated and keeps no copy, so a
    // change of filter goes through OuvreLignesSAH, which closes and reopens the set around it.
    tqGetLignesSAH->setRecordFilter([](const SqlDataSet &rows) {
        return PasseFiltreLignesSAH(FiltreLignesSAH, rows.field(QStringLiteral("SAH_ID")).asString(),
                                    rows.field(QStringLiteral("TAUX_MONTANT_GLOBAL")).asString());
    });
    tqTotalSAH = new SqlDataSet(QStringLiteral("select * from total_sah where etablissement_id = :sEtab "
                                               "order by sah_id"),
                                this);
    // The lines of the codes whose generation reads them, each code and line
    // number first by its LIGNE_ID.
    tqSAHWorks = new SqlDataSet(QStringLiteral("select SAH_ID, LIGNE_PCC, MONTANT_1, MONTANT_2 from lignes_sah "
                                               "where etablissement_id = :SETAB and sah_id in ('PAIR', 'SUB') "
                                               "order by sah_id, ligne_pcc, ligne_id"),
                                this);
    // The rows of all uses are read and ChargeComptesSAH keeps the wanted ones. The final sort on
    // compte_id decides which account wins when a code and line number have several.
    tqComptesSAH = new SqlDataSet(QStringLiteral("select * from comptes_sah "
                                                 "order by code_utilisation, sah_id, ligne_pcc, compte_id"),
                                  this);
    // Created without a statement: MontantsChapitreRestauration and
    // MajChapitresMontant_MontantTotal each set their own SQL before using it, so nothing may rely
    // on what it last held.
    tqChapMont = new SqlDataSet(this);
    CreeRapports();
    FdmMain.AttachDataSets(this);
    spInsertUpdateTotalSAH = FdmMain.CreateStoredProc(QStringLiteral("SPINSERTUPDATETOTALSAH"),
                                                      {"AETAB", "CODESAH", "MONTANT"}, {"COD_ERROR"}, this);
    spInsertUpdateLignesGen = FdmMain.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATELIGNESGEN"),
        {"AETAB", "AYEAR", "ACHAP", "ACOMPTE", "AINPUTDATE", "AMONTANT", "AGENERATION", "ATYPE"}, {"COD_ERROR"}, this);
    spInsertUpdateChapMontGen = FdmMain.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATECHAPMONTGEN"), {"AETAB", "ACHAPITRE", "AYEAR", "AMONTANT", "ATYPE", "AFLAG"},
        {"COD_ERROR"}, this);
    spGenerationSAH = FdmMain.CreateStoredProc(QStringLiteral("SPGENERATIONSAH"),
                                               {"AETAB", "AYEAR", "AINPUTDATE", "AECRITURES"}, {"COD_ERROR"}, this);
    spPurgeSAH = FdmMain.CreateStoredProc(QStringLiteral("SPPURGESAH"), {"AETAB", "AYEAR", "ACHAPREST"},
                                          {"COD_ERROR"}, this);
    dmSAH = this;
}

TdmSAH::~TdmSAH()
{
    FdmMain.CloseDataSets(this);
    // A module built later may have taken the global over; clearing it without this test would cut
    // off that living module.
    if (dmSAH == this)
        dmSAH = nullptr;
}

// --- Where the establishment stands ------------------------------------------

bool TdmSAH::IsGenerationEffectuee(bool ShowMessage)
{
    // The leading :: reaches the free function. Without it the member of the same name would hide
    // it, as in the two methods below.
    return ::IsGenerationEffectuee(FdmMain, ShowMessage);
}

bool TdmSAH::IsSAHSaisi(bool ShowMessage)
{
    return ::IsSAHSaisi(FdmMain, ShowMessage);
}

Montant TdmSAH::GetMontantTotalSAH(const QString &CodeSAH)
{
    return ::GetMontantTotalSAH(FdmMain, CodeSAH);
}

// --- Totals --------------------------------------------------------------------

int TdmSAH::InsertUpdateTotalSAH(const QString &Etab, const QString &CodeSAH, Montant Montant)
{
    const QString echec = QStringLiteral("Une erreur est intervenue dans la mise à jour de TOTAL_SAH.");
    // Two failures end here: a thrown error returns -1, while a call that runs but refuses returns
    // its own nonzero COD_ERROR. Both show the same box, and the log tells them apart.
    int code = -1;
    try {
        code = AppelleTotalSAH(Etab, CodeSAH, Montant);
    } catch (const VekError &e) {
        MsgError(echec);
        LogError(QStringLiteral("Une erreur est intervenue sur la procédure stockée de mise à jour de TOTAL_SAH."),
                 e.message());
        return -1;
    }
    if (code == 0) {
        LogInfo(QStringLiteral("Insertion ou mise à jour de TOTAL_SAH réussie."), kDetailProcedure);
    } else {
        MsgError(echec);
        LogError(echec, kDetailProcedure);
    }
    return code;
}

// For callers that want a failure to interrupt them: a nonzero code becomes an exception carrying
// the SAH code and the return code, and no box is shown.
void TdmSAH::FixeTotalSAH(const QString &Etab, const QString &CodeSAH, Montant Montant)
{
    const int code = AppelleTotalSAH(Etab, CodeSAH, Montant);
    if (code != 0)
        throw DatabaseError(QStringLiteral("SPINSERTUPDATETOTALSAH %1 : code %2").arg(CodeSAH).arg(code));
    LogInfo(QStringLiteral("Insertion ou mise à jour de TOTAL_SAH réussie."), kDetailProcedure);
}

int TdmSAH::AppelleTotalSAH(const QString &Etab, const QString &CodeSAH, Montant Montant)
{
    // The amount travels as formatted text, not as a number, so the stored total has the precision
    // of TexteFormatMontant. The parameter named Montant hides the type of that name inside the
    // body.
    spInsertUpdateTotalSAH->setParamValues({Etab, CodeSAH, TexteFormatMontant(Montant)});
    spInsertUpdateTotalSAH->execProc();
    return spInsertUpdateTotalSAH->codError();
}

// Picks the rule by code and touches no data, so it can be called without a module. Trailing
// blanks of the code are ignored, but case counts. An empty result means "no rule", which differs
// from a delta of zero.
std::optional<Montant> TdmSAH::DeltaTotalSAH(const QString &CodeSAH, int LignePCC, const QString &TauxMontant,
                                             Montant Montant1, Montant Montant2, int decimales)
{
    static const QStringList produits{"IN0", "IN1", "DF0", "DF1", "DT0", "DT1", "CM", "RP", "PAIR", "TRS", "REPA", "CV"};
    static const QStringList premiers{"IN2", "DP2", "RPE", "AR", "ONIL", "ARN", "RCP", "DCP", "SUB", "INE", "DPE"};
    static const QStringList taux{"DRI", "DRD", "DRF", "DRC"};
    static const QList<int> lignesAjoutees{1, 2, 4, 5, 8, 10};
    const QString code = TrimRight(CodeSAH);
    if (produits.contains(code))
        return ArrondiProduit(decimales, Montant1, Montant2);
    if (premiers.contains(code))
        return Arrondi(decimales, Montant1);
    // These codes hold a rate in one of the two amounts, hence the extra 100: 200 at 15 counts for
    // 30, not 3000.
    if (taux.contains(code))
        return ArrondiProduit(decimales, Montant1, Montant2, 100);
    // PCC ignores MONTANT_1. The amount is rounded before its sign is changed, so an added and a
    // subtracted line of equal amount cancel exactly.
    if (code == u"PCC")
        return lignesAjoutees.contains(LignePCC) ? Arrondi(decimales, Montant2) : -Arrondi(decimales, Montant2);
    // For these two codes the row itself says how to read its amounts: letter T makes the product
    // a percentage, and any other letter, or none, leaves the plain product. So 200 and 15 give 30
    // with T and 3000 without.
    if (code == u"FCSH" || code == u"RPI")
        return ArrondiProduit(decimales, Montant1, Montant2, TauxMontant.trimmed() == u"T" ? 100 : 1);
    return std::nullopt;
}

void TdmSAH::ApplyDeltaTotalSAH(const QString &CodeSAH, int LignePCC, const QString &TauxMontant, Montant Montant1,
                                Montant Montant2)
{
    const std::optional<Montant> delta = DeltaTotalSAH(CodeSAH, LignePCC, TauxMontant, Montant1, Montant2,
                                                       NbDecimales());
    // Without a rule no statement is sent, so no row is created; a delta of zero is still sent and
    // can create the code's row.
    if (delta)
        AjouteTotalSAH(CodeSAH, *delta);
}

// The server does the addition, with no prior read here: a first delta of 100 creates the row at
// 100, and a second of 25 brings it to 125. Calling it twice for the same row therefore counts
// that row twice.
void TdmSAH::AjouteTotalSAH(const QString &CodeSAH, Montant Delta)
{
    QueryMAJTotalSAH->setParam(QStringLiteral("ETABLISSEMENT_ID"), EtabCourant);
    QueryMAJTotalSAH->setParam(QStringLiteral("SAH_ID"), TrimRight(CodeSAH));
    QueryMAJTotalSAH->setParam(QStringLiteral("MONTANT_TOTAL_DELTA"), QVariant::fromValue(Delta));
    QueryMAJTotalSAH->execSql();
}

// Covers the two statements an entry's save repeats for each row. Whoever turns it on must also
// turn it off, on the error path too, or both stay prepared on the server.
void TdmSAH::GardeEcrituresPreparees(bool Garde)
{
    QueryInsertLigneSAH->setKeepPrepared(Garde);
    QueryMAJTotalSAH->setKeepPrepared(Garde);
}

int TdmSAH::NbDecimales()
{
    // Cached after the first call. GenereTotaux reads the value again at its start, so a
    // generation does not work with an older setting.
    if (!FNbDecimales)
        FNbDecimales = FdmMain.GetNbDecimales();
    return *FNbDecimales;
}

// --- LIGNES_SAH ------------------------------------------------------------------

void TdmSAH::InsertLigneSAH(const TLigneSAH &Ligne)
{
    // The values follow the placeholder order of kInsertLigneSAH, where the line number and the
    // rate letter stand between the second and third amounts.
    QueryInsertLigneSAH->setParamValues({EtabCourant, Ligne.Code, TexteOuNull(Ligne.Libelle),
                                         TexteOuNull(Ligne.CodeEtab), QVariant::fromValue(Ligne.Montant1),
                                         QVariant::fromValue(Ligne.Montant2), Ligne.Ligne,
                                         TexteOuNull(Ligne.TxMontGlob), QVariant::fromValue(Ligne.Montant3),
                                         TexteOuNull(Ligne.Categorie)});
    QueryInsertLigneSAH->execSql();
}

void TdmSAH::OuvreLignesSAH(const QString &Filtre)
{
    // The set is closed and its filter switched off before the global changes, so the new filter
    // is never applied to rows opened for the previous one.
    tqGetLignesSAH->close();
    tqGetLignesSAH->setFiltered(false);
    FiltreLignesSAH = Filtre;
    tqGetLignesSAH->setParam(QStringLiteral("AEtab"), EtabCourant);
    tqGetLignesSAH->setFiltered(true);
    tqGetLignesSAH->open();
}

// "FCSH|G" keeps the FCSH rows whose letter is G. "IN0|" and "IN0" both keep every IN0 row,
// because an empty letter part sets no condition. Blanks around either part are ignored on both
// sides.
bool TdmSAH::PasseFiltreLignesSAH(const QString &Filtre, const QString &SahId, const QString &TauxMontant)
{
    const qsizetype barre = Filtre.indexOf(QLatin1Char('|'));
    const QString code = (barre < 0 ? Filtre : Filtre.left(barre)).trimmed();
    const QString lettre = barre < 0 ? QString() : Filtre.mid(barre + 1).trimmed();
    if (SahId.trimmed() != code)
        return false;
    return lettre.isEmpty() || TauxMontant.trimmed() == lettre;
}

// --- Generation --------------------------------------------------------------------

bool TdmSAH::GenerateLignesBudgetaires(const std::function<void()> &AvantMessage)
{
    // Every box of the generation goes through here so that the caller's wait window is gone
    // first. The test is needed because the default argument is an empty function, and calling one
    // throws.
    const auto montre = [&AvantMessage](unsigned char kind, const QString &message) {
        if (AvantMessage)
            AvantMessage();
        ShowMsg(message, kind);
    };
    // The food credit as the program shows it: a credit that rounds to zero
    // at the currency's decimals is no negative credit.
    const Montant cn = GetMontantTotalSAH(QStringLiteral("CN"));
    // The sign is tested on the amount as displayed: at two decimals, -0.004 shows as zero and
    // passes, while -0.01 stops the generation. If the text cannot be parsed back, the raw amount
    // decides.
    if (Montant::parse(TexteFormatMontant(cn).trimmed()).value_or(cn).isNegative()) {
        montre(mkWarning, QStringLiteral("Le Crédit nourriture est négatif, génération automatique impossible."));
        LogWarning(QStringLiteral("Le Crédit nourriture est négatif"), kDetailGeneration);
        return false;
    }
    WaitCursor wait;
    // Fills both globals for the working establishment. GenereTotaux and the methods it calls read
    // them directly, so this has to come before it.
    FdmMain.GetChapPrepa(EtabCourant, ChapitreRestauration, CodeServiceRestauration, true);
    if (ChapitreRestauration.isEmpty()) {
        wait.restore();
        montre(mkWarning, QStringLiteral("Le chapitre de restauration n'a pas été saisi. Impossible de générer les "
                                         "lignes du SAH."));
        LogWarning(QStringLiteral("Le chapitre de restauration n'a pas été saisi. Impossible de générer les lignes du "
                                  "SAH"),
                   kDetailGeneration);
        return false;
    }
    // A rollback that fails is only logged: an exception leaving this helper would replace the
    // error being handled and skip its message.
    const auto annule = [this] {
        try {
            FdmMain.Rollback();
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Annulation de la transaction impossible"), e.message());
        }
    };
    try {
        FdmMain.StartTrans();
        GenereTotaux();
        FdmMain.Commit();
        // Signalled only once the commit has gone through, so nobody is told of a budget change
        // that is then undone.
        FdmMain.SignaleBudgetModifie(EtabCourant);
        return true;
    } catch (const Arret &arret) {
        // The rollback comes before the box, so the transaction is not held open while the user
        // reads the message.
        annule();
        wait.restore();
        montre(arret.Kind, arret.Message);
    } catch (const VekError &e) {
        annule();
        wait.restore();
        LogError(QStringLiteral("Une erreur est survenue dans la génération du SAH"), e.message());
        montre(mkError, QStringLiteral("Une erreur est survenue dans la génération du Service Annexe "
                                       "d'Hébergement..."));
    }
    return false;
}

void TdmSAH::GenereTotaux()
{
    // Refreshes the cached decimals, which also guarantees a value for the dereference near the
    // end of this method.
    FNbDecimales = FdmMain.GetNbDecimales();
    // A run that stopped before EnvoieAppels leaves its queued writes behind; without these two
    // resets they would be sent with this one.
    FAppels.clear();
    FEcritures = {};
    ChargeComptesSAH();
    ChargeLignesSAH();
    Montant dAvant, rAvant;
    try {
        // The totals must be read before any write of this run: MajChapitresMontant_MontantTotal
        // needs to know what the chapter held beforehand, and after EnvoieAppels that figure is
        // gone.
        std::tie(dAvant, rAvant) = MontantsChapitreRestauration(QStringLiteral("montant_total"));
    } catch (const VekError &) {
        LogError(QStringLiteral("Erreur à la lecture de chapitres_montants"), kDetailLecture);
        throw;
    }
    const QString D = QStringLiteral("D");
    const QString R = QStringLiteral("R");
    Montant ar, onil;
    tqTotalSAH->close();
    tqTotalSAH->setParam(QStringLiteral("sEtab"), EtabCourant);
    tqTotalSAH->open();
    ClosedAfter closer(tqTotalSAH);
    for (tqTotalSAH->first(); !tqTotalSAH->eof(); tqTotalSAH->next()) {
        const QString code = TrimRight(tqTotalSAH->field(QStringLiteral("SAH_ID")).asString());
        const Montant total = tqTotalSAH->field(QStringLiteral("MONTANT_TOTAL")).asMontant();
        // PAIR ignores its stored total and recomputes each line from MONTANT_1 times MONTANT_2. A
        // line number without a row counts as zero amounts and is still queued if it has a
        // reference account.
        if (code == u"PAIR") {
            for (int ligne : {1, 2}) {
                const auto [m1, m2] = GetLigneSAH(code, ligne);
                GenereLigne(code, ligne, m1 * m2);
            }
            AjouteChapitre(ChapitreRestauration, D, 1, GetTotalChSoc(FdmMain));
        } else if (code == u"SUB") {
            const auto [m1Ligne1, m2Ligne1] = GetLigneSAH(code, 1);
            const auto [m1Ligne2, m2Ligne2] = GetLigneSAH(code, 2);
            if (!m1Ligne2.isZero()) {
                GenereLigne(code, 1, m1Ligne1 + m1Ligne2);
            } else {
                GenereLigne(code, 1, m1Ligne1);
                GenereLigne(code, 2, m2Ligne2);
            }
        } else if (code == u"CN") {
            AjouteChapitre(ChapitreRestauration, D, 1, total);
        } else if (code == u"PCC") {
            if (CodeServiceRestauration == u"S")
                AjouteChapitre(ChapitreRestauration, D, 1, total);
        } else if (code == u"AR") {
            // Nothing is written for AR yet. Its net amount needs the ONIL total, which comes
            // later in the sah_id order, so the difference is queued after the loop.
            ar = total;
        } else if (code == u"ARN") {
            AjouteChapitre(ChapitreRestauration, R, 1, total);
            if (CodeServiceRestauration == u"S")
                AjouteChapitre(ChapitreRestauration, D, 1, total);
        } else if (!total.isZero()) {
            GenereLigne(code, 0, total);
            if (code == u"ONIL")
                onil = total;
        }
    }
    // With AR at 1000 and ONIL at 150, the chapter's receipts get 850. If either code has no row,
    // its amount stays at the default.
    AjouteChapitre(ChapitreRestauration, R, 1, Arrondi(*FNbDecimales, ar - onil));
    EnvoieAppels();
    LogInfo(QStringLiteral("Fin de la génération des lignes du SAH"), kDetailGeneration);
    // Has to follow EnvoieAppels: until then the writes are only queued, and the amounts to assign
    // would be read as they stood before the generation.
    MajChapitresMontant_MontantTotal(dAvant, rAvant);
}

void TdmSAH::ChargeComptesSAH()
{
    FComptesSAH.clear();
    tqComptesSAH->close();
    tqComptesSAH->open();
    ClosedAfter closer(tqComptesSAH);
    for (tqComptesSAH->first(); !tqComptesSAH->eof(); tqComptesSAH->next()) {
        if (TrimRight(tqComptesSAH->field(QStringLiteral("CODE_UTILISATION")).asString()) != kMarqueGeneration)
            continue;
        const QString cle = CleCompte(TrimRight(tqComptesSAH->field(QStringLiteral("SAH_ID")).asString()),
                                      int(tqComptesSAH->field(QStringLiteral("LIGNE_PCC")).asInteger()));
        // The first row of each key wins, which through the query's sort is the one with the
        // lowest COMPTE_ID; later duplicates are ignored.
        if (!FComptesSAH.contains(cle))
            FComptesSAH.insert(cle, {TrimRight(tqComptesSAH->field(QStringLiteral("COMPTE_ID")).asString()),
                                     TrimRight(tqComptesSAH->field(QStringLiteral("CHAPITRE_ID")).asString())});
    }
}

// Reads the PAIR and SUB rows once, so GetLigneSAH sends no query during the walk. For a repeated
// code and line number, the row with the smallest LIGNE_ID is kept.
void TdmSAH::ChargeLignesSAH()
{
    FLignesSAH.clear();
    tqSAHWorks->close();
    tqSAHWorks->setParamValues({EtabCourant});
    tqSAHWorks->open();
    ClosedAfter closer(tqSAHWorks);
    for (tqSAHWorks->first(); !tqSAHWorks->eof(); tqSAHWorks->next()) {
        const QString cle = CleCompte(TrimRight(tqSAHWorks->field(QStringLiteral("SAH_ID")).asString()),
                                      int(tqSAHWorks->field(QStringLiteral("LIGNE_PCC")).asInteger()));
        if (!FLignesSAH.contains(cle))
            FLignesSAH.insert(cle, {tqSAHWorks->field(QStringLiteral("MONTANT_1")).asMontant(),
                                    tqSAHWorks->field(QStringLiteral("MONTANT_2")).asMontant()});
    }
}

std::pair<Montant, Montant> TdmSAH::GetLigneSAH(const QString &CodeSAH, int LignePCC)
{
    // A missing key yields a default pair, not an error.
    return FLignesSAH.value(CleCompte(CodeSAH, LignePCC));
}

void TdmSAH::GenereLigne(const QString &CodeSAH, int LignePCC, Montant Montant)
{
    // A code and line number without a reference account queue nothing at all, neither the budget
    // line nor its chapter amount, and no message is given.
    const auto compteSAH = FComptesSAH.constFind(CleCompte(CodeSAH, LignePCC));
    if (compteSAH == FComptesSAH.constEnd())
        return;
    const QString &compte = compteSAH->Compte;
    // A chapter of the general service holds one side only: its receipts go
    // to the chapter the reference row names.
    const bool chapitreDuCompte = CodeServiceRestauration == u"G" && compte.startsWith(QLatin1Char('7'))
                                  && !compteSAH->Chapitre.isEmpty();
    // Under service G, an account 7061 whose reference row names chapter X goes to X. Under S, or
    // when the row names no chapter, it stays with the restaurant chapter, as accounts beginning
    // with 6 do in each case.
    const QString chapitre = chapitreDuCompte ? compteSAH->Chapitre : ChapitreRestauration;
    // The side depends on the account's first digit alone: 6 is an expense, and anything else
    // counts as a receipt.
    const QString type = compte.startsWith(QLatin1Char('6')) ? QStringLiteral("D") : QStringLiteral("R");
    // The chapter's call is queued before the line's. Together they make one JSON entry, so a
    // single line adds two elements to FAppels but one to FEcritures; the two lists do not match
    // index by index.
    DiffereChapitre(chapitre, type, 0, Montant);
    FEcritures.append(QJsonObject{{QStringLiteral("chapitre"), chapitre},
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("montant"), Montant.toSql()},
                                  {QStringLiteral("compte"), compte}});

    const QString cle = EntreGuillemets(chapitre) + QLatin1Char(' ') + EntreGuillemets(compte);
    // The verdict runs in EnvoieAppels, long after this method has returned, so it captures its
    // texts by value.
    DiffereAppel(spInsertUpdateLignesGen,
                 {EtabCourant, AnneeExercice, chapitre, compte, DateTravail.date().startOfDay(),
                  QVariant::fromValue(Montant), kMarqueGeneration, type},
                 [chapitre, cle](int code) {
                     if (code == 0) {
                         LogInfo(QStringLiteral("Insertion / Mise à jour réussie de %1 dans LIGNES_BUDGETAIRES "
                                                "(Code:%2)")
                                     .arg(cle)
                                     .arg(0),
                                 kDetailLigne);
                         return;
                     }
                     // Code 1 is told apart only to give the user a warning about an existing line
                     // instead of an error; like any other nonzero code it stops the generation.
                     if (code == 1) {
                         LogError(QStringLiteral("Erreur PRIMARY KEY dans LIGNES_BUDGETAIRES  %1 (Code:%2)")
                                      .arg(cle)
                                      .arg(code),
                                  kDetailLigne);
                         throw Arret{mkWarning, QStringLiteral("Ligne budgétaire déjà saisie pour ce chapitre %1. "
                                                               "( génération automatique )")
                                                    .arg(EntreGuillemets(chapitre))};
                     }
                     LogError(QStringLiteral("Impossible d'insérer ou de mettre à jour dans LIGNES_BUDGETAIRES "
                                             "%1(Code:%2)")
                                  .arg(cle)
                                  .arg(code),
                              kDetailLigne);
                     throw Arret{mkError, QStringLiteral("Erreur de création ou de mise à jour de "
                                                         "LIGNES_BUDGETAIRES %1.")
                                              .arg(cle)};
                 });
}

void TdmSAH::AjouteChapitre(const QString &Chapitre, const QString &Type, int Flag, Montant Montant)
{
    DiffereChapitre(Chapitre, Type, Flag, Montant);
    // This entry carries "drapeau" and no "compte", whereas an entry from GenereLigne is the
    // reverse. Both lists must receive the write, or the two ways of sending would leave different
    // rows.
    FEcritures.append(QJsonObject{{QStringLiteral("chapitre"), Chapitre},
                                  {QStringLiteral("type"), Type},
                                  {QStringLiteral("montant"), Montant.toSql()},
                                  {QStringLiteral("drapeau"), Flag}});
}

void TdmSAH::DiffereChapitre(const QString &Chapitre, const QString &Type, int Flag, Montant Montant)
{
    DiffereAppel(spInsertUpdateChapMontGen,
                 {EtabCourant, Chapitre, AnneeExercice, QVariant::fromValue(Montant), Type, Flag},
                 [Chapitre](int code) {
                     if (code == 0) {
                         LogInfo(QStringLiteral("Insertion de %1 réussie dans CHAPITRES_MONTANTS (Code:%2)")
                                     .arg(Chapitre)
                                     .arg(0),
                                 kDetailChapitre);
                         return;
                     }
                     LogError(QStringLiteral("Impossible d'insérer %1 dans CHAPITRES_MONTANTS (Code:%2)")
                                  .arg(EntreGuillemets(Chapitre))
                                  .arg(code),
                              kDetailChapitre);
                     throw Arret{mkError, QStringLiteral("Erreur de création du nouveau chapitre %1 ( génération "
                                                         "automatique )")
                                              .arg(EntreGuillemets(Chapitre))};
                 });
}

void TdmSAH::DiffereAppel(SqlStoredProc *Procedure, const QVariantList &Valeurs, std::function<void(int)> Verdict)
{
    // The values are stored with the call and bound only when it is sent, because many queued
    // calls share the same procedure object and each binding replaces the one before.
    FAppels.append({Procedure, Valeurs, std::move(Verdict)});
}

// The held writes in one call of SPGENERATIONSAH, which checks them all
// before it writes any. When it refuses, the single calls are made in their
// order, so that the refused one is named: the first refusal stops the
// generation, whose transaction then undoes what the calls before it wrote.
void TdmSAH::EnvoieAppels()
{
    // Both queues are emptied before anything is sent, so a verdict that throws leaves no old
    // calls behind.
    const QList<AppelDiffere> appels = std::exchange(FAppels, {});
    const QJsonArray ecritures = std::exchange(FEcritures, {});
    if (appels.isEmpty())
        return;
    if (FEnUnAppel) {
        spGenerationSAH->setParamValues(
            {EtabCourant, AnneeExercice, DateTravail.date().startOfDay(),
             QString::fromUtf8(QJsonDocument(ecritures).toJson(QJsonDocument::Compact))});
        spGenerationSAH->execProc();
        // Only a returned refusal leads to the single calls; an exception from execProc goes
        // straight up and ends the generation.
        if (spGenerationSAH->codError() == 0) {
            // The single procedures were not called on this path, but their verdicts are run with
            // 0 to write the same success entries to the log.
            for (const AppelDiffere &appel : appels)
                appel.Verdict(0);
            return;
        }
    }
    EnvoieAppelsUnitaires(appels);
}

// The single calls in their order, in one exchange where every input has a
// literal form, one by one otherwise; each outcome judged in order.
void TdmSAH::EnvoieAppelsUnitaires(const QList<AppelDiffere> &appels)
{
    // Requires a non-empty list, which EnvoieAppels guarantees, since the first call's procedure
    // carries the whole exchange.
    QStringList textes;
    for (const AppelDiffere &appel : appels) {
        appel.Procedure->setParamValues(appel.Valeurs);
        const std::optional<QString> texte = appel.Procedure->literalCall();
        if (!texte)
            break;
        textes.append(*texte);
    }
    // One call without a literal form is enough to send all of them one by one. The first loop
    // only bound values, so nothing has been executed yet and no call runs twice.
    if (textes.size() < appels.size()) {
        for (const AppelDiffere &appel : appels) {
            appel.Procedure->setParamValues(appel.Valeurs);
            appel.Procedure->execProc();
            appel.Verdict(appel.Procedure->codError());
        }
        return;
    }
    // The outcomes are judged only after the exchange has returned, so calls queued behind a
    // refused one may already have written; the caller's rollback removes them too.
    const SqlStoredProc::Outputs sorties = appels.constFirst().Procedure->callInOneExchange(textes);
    // The answers received are judged before the exchange's own error, so a refusal that has a
    // precise message for the user takes precedence over the general database error.
    for (qsizetype i = 0; i < sorties.calls.size() && i < appels.size(); ++i)
        appels.at(i).Verdict(SqlStoredProc::codErrorOf(sorties.calls.at(i)));
    if (sorties.error)
        throwDatabaseError(*sorties.error);
    // Guards against a silent gap: with 12 calls and 11 answers, one write would have no verdict,
    // and the generation must not commit.
    if (sorties.calls.size() != appels.size())
        throw DatabaseError(QStringLiteral("%1 appels, %2 réponses").arg(appels.size()).arg(sorties.calls.size()));
}

std::pair<Montant, Montant> TdmSAH::MontantsChapitreRestauration(const QString &Colonne)
{
    // The column name is spliced into the SQL text because a bound parameter cannot stand for a
    // column. Pass only fixed names from the code, as both callers do.
    tqChapMont->setSql(QString::fromLatin1(kChapitreRestauration).arg(Colonne));
    tqChapMont->setParamValues({EtabCourant, AnneeExercice, ChapitreRestauration});
    tqChapMont->open();
    ClosedAfter closer(tqChapMont);
    std::pair<Montant, Montant> montants;
    // The rows come in no set order, so each is placed by its type: D in first, the rest in
    // second. A side without a row keeps its default amount.
    for (tqChapMont->first(); !tqChapMont->eof(); tqChapMont->next())
        (TrimRight(tqChapMont->field(0).asString()).toUpper() == u"D" ? montants.first : montants.second) = tqChapMont->field(1).asMontant();
    return montants;
}

// What the restaurant chapter already held before the generation covers the
// amounts to assign by hand: when it held at least that much, they come back
// out of its total, and nothing is left to assign.
void TdmSAH::MajChapitresMontant_MontantTotal(Montant DAvant, Montant RAvant)
{
    Montant dAAffecter, rAAffecter;
    try {
        std::tie(dAAffecter, rAAffecter) = MontantsChapitreRestauration(QStringLiteral("montant_a_affecte"));
    } catch (const VekError &) {
        LogError(QStringLiteral("Erreur à la lecture de chapitres_montants"), kDetailMaj);
        throw;
    }
    try {
        const QList<std::tuple<QString, Montant, Montant>> cotes{{QStringLiteral("D"), DAvant, dAAffecter},
                                                                 {QStringLiteral("R"), RAvant, rAAffecter}};
        for (const auto &[type, avant, aAffecter] : cotes) {
            // With 1000 held before and 300 to assign, 300 leaves the current total and the amount
            // to assign becomes 0. With only 200 held, that side is left untouched. Expenses and
            // receipts are judged separately.
            if (avant < aAffecter)
                continue;
            tqChapMont->setSql(QString::fromLatin1(kRetireAAffecter));
            tqChapMont->setParamValues({QVariant::fromValue(aAffecter), EtabCourant, AnneeExercice,
                                        ChapitreRestauration, type});
            tqChapMont->execSql();
        }
    } catch (const VekError &) {
        LogError(QStringLiteral("Erreur à la mise à jour de chapitres_montants"), kDetailMaj);
        throw;
    }
}

int TdmSAH::PurgeSAH(const QString &ChapRest)
{
    WaitCursor wait;
    // Keeps -1 unless the procedure has answered; the lambda sets it by reference, so the code is
    // still available once the transaction is over.
    int code = -1;
    try {
        // One call, but several statements: all of them or none.
        FdmMain.InOwnTransaction([&] {
            spPurgeSAH->setParamValues({EtabCourant, AnneeExercice, ChapRest});
            spPurgeSAH->execProc();
            code = spPurgeSAH->codError();
        });
    } catch (const VekError &e) {
        // The wait cursor is taken down before the box opens, here and in the refusal branch
        // below.
        wait.restore();
        MsgError(QStringLiteral("Impossible d'exécuter la purge du SAH."));
        LogError(QStringLiteral("Impossible d'exécuter la purge du SAH. Erreur de la procedure stockée SPPURGESAH."),
                 kDetailPurge + QStringLiteral(" : ") + e.message());
        return -1;
    }
    if (code == 0) {
        // Only a purge that reports 0 signals a changed budget; a refusal returns its code without
        // the signal.
        FdmMain.SignaleBudgetModifie(EtabCourant);
        LogInfo(QStringLiteral("Purge du SAH réussie."), kDetailPurge);
    } else {
        wait.restore();
        MsgError(QStringLiteral("Impossible de purger le SAH."));
        LogError(QStringLiteral("Impossible de purger le SAH (Code:%1)").arg(code), kDetailPurge);
    }
    return code;
}
