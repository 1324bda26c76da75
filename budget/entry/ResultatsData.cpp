/*
 * Checks a board vote, derives the code of each SACD and writes the results to the database. Both
 * saves follow the same path: Commence opens the transaction, Run executes the statements one
 * after the other on the shared tqDynamicRequest, and Termine commits or rolls back according to
 * the accumulated success flag. Run reports its own failures and answers false instead of throwing
 * database errors, so a save needs only that flag to decide what comes next. Once Commence has
 * succeeded, Termine must follow, or the transaction would stay open.
 */
#include "ResultatsData.h"

#include "DBTools.h"
#include "DataModuleHelpers.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;

namespace {

// Details logged with a successful statement. A failed one is logged with the reason of the
// failure instead.
const QString kDetailEtabCA = QStringLiteral("Mise à jour de la table Etablissements. Assistant Résultat CA");
const QString kDetailSACDCA = QStringLiteral("Mise à jour de la table ETAB_SACD. Assistant Résultat CA");
const QString kDetailVote = QStringLiteral("Mise à jour de la table CONSEIL_ADMINISTRATION. Assistant Résultat CA");
const QString kDetailEtabAC = QStringLiteral("Mise à jour de la table Etablissements. Assistant Résultat AC");
const QString kDetailSACDAC = QStringLiteral("Mise à jour de la table ETAB_SACD. Assistant Résultat AC");

QString boxEtab(const QString &etab)
{
    return QStringLiteral("Impossible de mettre à jour l'établissement %1.").arg(etab);
}

QString boxSACD(const QString &sacd, const QString &etab)
{
    return QStringLiteral("Impossible de mettre à jour l'établissement SACD %1 de %2.").arg(sacd, etab);
}

// The keys must match the placeholders :ACode, :AEtab and :ASACD of the SACD updates in both
// saves.
QVariantMap sacdParams(QChar code, const QString &sacd)
{
    return {{QStringLiteral("ACode"), QString(code)}, {QStringLiteral("AEtab"), EtabCourant},
            {QStringLiteral("ASACD"), sacd}};
}

} // namespace

// Only the year counts. With AnneeEnCours 2024 and AnneeExercice 2025, 1 January 2024 and 31
// December 2025 both pass, while 31 December 2023 fails.
bool IsDateDeliberationValide(const QDate &date)
{
    return date.year() == AnneeEnCours || date.year() == AnneeExercice;
}

// Each check builds on the ones before it: members bound those present, those present bound each
// count, and the counts must add up to those present. For 20 members and 15 present, 2
// abstentions, 1 blank, 0 void, 8 for and 4 against give 15 and pass; 5 against would give 16 and
// fail on Contre.
std::optional<TErreurVote> ControleVote(const TVoteCA &vote)
{
    if (!IsDateDeliberationValide(vote.DateCA))
        return TErreurVote{TChampVote::Date, QStringLiteral("La date de délibération sélectionnée est incorrecte.")};
    if (vote.Membres == 0)
        return TErreurVote{TChampVote::Membres, QStringLiteral("Le nombre de membres ne peut être nul.")};
    if (vote.Presents == 0 || vote.Presents > vote.Membres)
        return TErreurVote{TChampVote::Presents, QStringLiteral("Le nombre de membres présents ne peut être nul ou "
                                                                "supérieur au nombre des membres.")};
    struct Part
    {
        TChampVote champ;
        int count;
        const char *what;
    };
    // The order decides which field is reported when several are out of range. Each phrase carries
    // its own "de" or "d'", to fit after "Le nombre".
    const Part parts[] = {{TChampVote::Abstentions, vote.Abstentions, "d'abstentions"},
                          {TChampVote::Blancs, vote.Blancs, "de bulletins blancs"},
                          {TChampVote::Nuls, vote.Nuls, "de bulletins nuls"},
                          {TChampVote::Pour, vote.Pour, "de suffrages \"Pour\""},
                          {TChampVote::Contre, vote.Contre, "de suffrages \"Contre\""}};
    for (const Part &part : parts)
        if (part.count < 0 || part.count > vote.Presents)
            return TErreurVote{part.champ, QStringLiteral("Le nombre %1 ne peut être inférieur à 0 ou supérieur au "
                                                          "nombre de membres présents.")
                                               .arg(QString::fromUtf8(part.what))};
    // No single count can be blamed for a wrong total, so the error is attached to Contre, the
    // last field of the form.
    if (vote.Presents != vote.Abstentions + vote.Blancs + vote.Nuls + vote.Contre + vote.Pour)
        return TErreurVote{TChampVote::Contre,
                           QStringLiteral("Le nombre de suffrages doit être égal au nombre de membres présents.")};
    return std::nullopt;
}

// Acceptance and refusal apply to each SACD, whatever its mark. Under a modification, an SACD not
// concerned counts as accepted: with board code N, a marked SACD gets N and an unmarked one A.
QChar CodeSACDConseil(QChar code, bool concerne)
{
    if (code == u'A' || code == u'R')
        return code;
    if (!concerne)
        return u'A';
    return code == u'N' ? u'N' : u'M';
}

// Unlike the board's rule, this one passes on neither R nor N: for a marked SACD, any code but A
// becomes M.
QChar CodeSACDAutorites(QChar code, bool concerne)
{
    return code != u'A' && concerne ? u'M' : u'A';
}

ResultatsData::ResultatsData(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    // Created before AttachDataSets is called, so that the dataset already exists as a child of
    // the object handed over.
    tqDynamicRequest = new SqlDataSet(this);
    FdmMain.AttachDataSets(this);
}

ResultatsData::~ResultatsData()
{
    // The child dataset is still alive here; QObject deletes it only after this body has run.
    FdmMain.CloseDataSets(this);
}

QStringList ResultatsData::ListeSACD()
{
    SqlDataSet &sacd = *FdmMain.tqEtabSACD;
    // This query belongs to the main module. It is closed before its parameter changes and again
    // once the numbers are copied, so it is not left open on this establishment.
    sacd.close();
    sacd.setParam(QStringLiteral("SEtab"), EtabCourant);
    QStringList numbers;
    QueryToStrings(sacd, {QStringLiteral("ETAB_ID")}, true, numbers);
    sacd.close();
    return numbers;
}

// Success means that the statement ran and, where needsRow is set, touched at least one row. Zero
// rows and a DatabaseError both lead to the same message box and log entry, differing only in the
// logged reason.
bool ResultatsData::Run(const Statement &statement)
{
    WaitCursor wait;
    QString reason;
    try {
        // The text comes before the parameters, since their names refer to the placeholders of
        // this statement.
        tqDynamicRequest->setSql(statement.sql);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            tqDynamicRequest->setParam(it.key(), it.value());
        // The connection counts the rows matched, changed or not.
        if (tqDynamicRequest->execSql() > 0 || !statement.needsRow) {
            LogInfo(statement.doneLog, statement.detail);
            return true;
        }
        reason = QStringLiteral("Aucune ligne à mettre à jour.");
    } catch (const DatabaseError &error) {
        reason = error.message();
    }
    // Restored by hand, so that the message box does not appear under the wait cursor.
    wait.restore();
    MsgError(statement.failureBox);
    LogError(statement.failureLog, reason);
    return false;
}

bool ResultatsData::Commence(const QString &echec)
{
    try {
        FdmMain.StartTrans();
        return true;
    } catch (const DatabaseError &error) {
        // No transaction was started, so the caller returns at once without calling Termine.
        FdmMain.ReportFailure(error, echec);
        return false;
    }
}

// Answers true only when all statements succeeded and the commit did too: a commit that throws
// turns a successful save into a failed one.
bool ResultatsData::Termine(bool reussi, const QString &echec)
{
    try {
        if (reussi)
            FdmMain.Commit();
        else
            FdmMain.Rollback();
        return reussi;
    } catch (const DatabaseError &error) {
        FdmMain.ReportFailure(error, echec);
        return false;
    }
}

bool ResultatsData::EnregistrerCA(QChar code, const QList<TResultatSACD> &sacds, const TVoteCA &vote)
{
    const QString echec = QStringLiteral("KWEN : Enregistrement du résultat du Conseil d'Administration impossible");
    if (!Commence(echec))
        return false;
    const QString etab = EtabCourant;
    const QString c(code);
    // needsRow is true here: if the establishment's row is missing, the save fails and the steps
    // below are skipped.
    bool reussi = Run({QStringLiteral("update ETABLISSEMENTS set RESULT_CA = :ACode where ETABLISSEMENT_ID = :AEtab"),
                       {{QStringLiteral("ACode"), c}, {QStringLiteral("AEtab"), etab}},
                       true,
                       QStringLiteral("Mise à jour de RESULT_CA par %1 de l'etablissement %2").arg(c, etab),
                       kDetailEtabCA,
                       boxEtab(etab),
                       QStringLiteral("Erreur sur la mise à jour de RESULT_CA par %1 de l'etablissement %2").arg(c, etab)});
    if (reussi) {
        // Every SACD is tried, so that each failure is told at once.
        for (const TResultatSACD &sacd : sacds) {
            // For board code M with one SACD marked and another not, the first gets M and keeps
            // its TRANSFERT, while the second gets A and TRANSFERT '5'. Under N, a marked SACD
            // gets N, and '5' as well.
            const QChar s = CodeSACDConseil(code, sacd.Concerne);
            const QString sql = s == u'M'
                ? QStringLiteral("update ETAB_SACD set RESULTAT_CA = :ACode "
                                 "where ETABLISSEMENT_ID = :AEtab and ETAB_ID = :ASACD")
                : QStringLiteral("update ETAB_SACD set RESULTAT_CA = :ACode, TRANSFERT = '5' "
                                 "where ETABLISSEMENT_ID = :AEtab and ETAB_ID = :ASACD");
            // Run stands to the left of && on purpose: with reussi first, one failure would
            // short-circuit the calls for the remaining SACDs. An earlier failure still keeps the
            // result false.
            reussi = Run({sql, sacdParams(s, sacd.EtabId), true,
                          QStringLiteral("Mise à jour de RESULT_CA par %1 de l'etablissement SACD %2 de %3")
                              .arg(QString(s), sacd.EtabId, etab),
                          kDetailSACDCA, boxSACD(sacd.EtabId, etab),
                          QStringLiteral("Erreur sur la mise à jour de RESULT_CA par %1 de l'etablissement SACD %2 de %3")
                              .arg(QString(s), sacd.EtabId, etab)})
                && reussi;
        }
    }
    if (reussi) {
        const QString supprime = QStringLiteral("Impossible de supprimer l'enregistrement %1 de CONSEIL_ADMINISTRATION.")
                                     .arg(etab);
        // needsRow is false because a first vote has no earlier row to delete. The delete must
        // precede the insert, so that the establishment keeps a single vote row.
        reussi = Run({QStringLiteral("delete from CONSEIL_ADMINISTRATION where ETABLISSEMENT_ID = :AEtab"),
                      {{QStringLiteral("AEtab"), etab}},
                      false,
                      QStringLiteral("Suppression de l'enregistrement %1 de CONSEIL_ADMINISTRATION réussie").arg(etab),
                      kDetailVote, supprime, supprime});
    }
    if (reussi) {
        // Parameters are bound by name, so the map's order does not matter, but each key must
        // match its placeholder. A refused insert shows itself as a DatabaseError rather than by a
        // row count.
        reussi = Run({QStringLiteral("insert into CONSEIL_ADMINISTRATION (ETABLISSEMENT_ID, DATE_CA, MEMBRES, PRESENTS, "
                                     "ABSTENTIONS, BLANCS, NULS, POUR, CONTRE) values (:sEtab, :dtVoteCA, :edMembres, "
                                     ":edPresents, :edAbstentions, :edBlancs, :edNuls, :edPour, :edContre)"),
                      {{QStringLiteral("sEtab"), etab},
                       {QStringLiteral("dtVoteCA"), vote.DateCA},
                       {QStringLiteral("edMembres"), vote.Membres},
                       {QStringLiteral("edPresents"), vote.Presents},
                       {QStringLiteral("edAbstentions"), vote.Abstentions},
                       {QStringLiteral("edBlancs"), vote.Blancs},
                       {QStringLiteral("edNuls"), vote.Nuls},
                       {QStringLiteral("edPour"), vote.Pour},
                       {QStringLiteral("edContre"), vote.Contre}},
                      false,
                      QStringLiteral("Insertion de l'enregistrement %1 dans CONSEIL_ADMINISTRATION réussie").arg(etab),
                      kDetailVote,
                      QStringLiteral("Impossible d'insérer l'enregistrement %1 dans CONSEIL_ADMINISTRATION.").arg(etab),
                      QStringLiteral("Impossible d'insérer l'enregistrement %1 dans CONSEIL_ADMINISTRATION.").arg(etab)});
    }
    // Reached after a failure too, as the skipped steps fall through to here and the rollback
    // undoes the updates already made.
    return Termine(reussi, echec);
}

bool ResultatsData::EnregistrerAC(QChar code, const QList<TResultatSACD> &sacds)
{
    const QString echec = QStringLiteral("KWEN : Enregistrement du résultat des Autorités de Contrôle impossible");
    if (!Commence(echec))
        return false;
    const QString etab = EtabCourant;
    const QString c(code);
    // The code and the emptied TRANSFERT_BUDGET go in one update, so neither is written without
    // the other.
    bool reussi = Run({QStringLiteral("update ETABLISSEMENTS set RESULT_AC = :ACode, TRANSFERT_BUDGET = '' "
                                      "where ETABLISSEMENT_ID = :AEtab"),
                       {{QStringLiteral("ACode"), c}, {QStringLiteral("AEtab"), etab}},
                       true,
                       QStringLiteral("Mise à jour de RESULT_AC par %1 de l'etablissement %2").arg(c, etab),
                       kDetailEtabAC,
                       boxEtab(etab),
                       QStringLiteral("Erreur sur la mise à jour de RESULT_AC par %1 de l'etablissement %2").arg(c, etab)});
    if (reussi) {
        for (const TResultatSACD &sacd : sacds) {
            const QChar s = CodeSACDAutorites(code, sacd.Concerne);
            // As in EnregistrerCA, Run comes before && reussi so that each SACD is tried. Here the
            // SACD's TRANSFERT is left alone whatever its code.
            reussi = Run({QStringLiteral("update ETAB_SACD set RESULTAT_AUT = :ACode "
                                         "where ETABLISSEMENT_ID = :AEtab and ETAB_ID = :ASACD"),
                          sacdParams(s, sacd.EtabId), true,
                          QStringLiteral("Mise à jour de RESULTAT_AUT par %1 de l'etablissement SACD %2 de %3")
                              .arg(QString(s), sacd.EtabId, etab),
                          kDetailSACDAC, boxSACD(sacd.EtabId, etab),
                          QStringLiteral("Erreur sur la mise à jour de RESULTAT_AUT par %1 de l'etablissement SACD %2 "
                                         "de %3")
                              .arg(QString(s), sacd.EtabId, etab)})
                && reussi;
        }
    }
    return Termine(reussi, echec);
}
