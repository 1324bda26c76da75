/*
 * Compares what the boarding service and the shared charges require with what the budget lines
 * hold. CheckSAH picks one set of checks according to the establishment: none, state agreement,
 * general service or special service. Each set sums lines through the GetMontant and
 * GetVentilation queries, which share Somme, and reports a shortfall through Echec. The checks run
 * in sequence and stop at the first failure, so a user may meet the next one only after correcting
 * the first.
 */
#include "ExportReadiness.h"

#include "DataModuleHelpers.h"
#include "SAHStatus.h"
#include "UdmMain.h"

using namespace DataModuleHelpers;

namespace {

const QString kDetailExport = QStringLiteral("Assistant de migration : exportation");

// The first column of a sum over EtabCourant and AnneeExercice; 0 when empty.
Montant Somme(TdmMain &dm, const QString &sql, const QString &chapitre, const QVariantMap &more = {})
{
    QVariantMap params{{QStringLiteral("AEtab"), EtabCourant},
                       {QStringLiteral("AYear"), AnneeExercice},
                       {QStringLiteral("AChap"), chapitre}};
    // Adds the parameters particular to one query, such as ACompte; a name already present would
    // take the value given in more.
    params.insert(more);
    return Montant::fromSqlValue(FirstValue(dm.MyConnection(), sql, params));
}

enum class Gravite { Erreur, Avertissement };

// A check that fails: its box when asked, its log in every case; False.
bool Echec(const QString &message, Gravite gravite, bool ShowMessages)
{
    // The gravity chooses both the box and the log level. The constant False lets a check report
    // and leave in a single return.
    if (gravite == Gravite::Erreur) {
        if (ShowMessages)
            MsgError(message);
        LogError(message, kDetailExport);
    } else {
        if (ShowMessages)
            MsgWarning(message);
        LogWarning(message, kDetailExport);
    }
    return false;
}

// Under the state agreement the restaurant chapter must hold 60 % of the
// agreement's base on account 6561, and at least as much on 74118.
bool CheckConventionEtat(TdmMain &dm, const QString &chap, bool ShowMessages)
{
    if (!IsSAHSaisi(dm, false))
        return false;
    // Rounded to two decimals because the amount on 6561 must equal it exactly. A base of 10000.01
    // gives 6000.006, hence 6000.01: account 6561 must hold just that, and 74118 that or more.
    const Montant attendu = Arrondi(2, GetMontantTotalSAH(dm, QStringLiteral("CV")).multipliedBy(60, 100));
    if (GetMontantChapCompte(dm, chap, QStringLiteral("6561   ")) != attendu
        || attendu > GetMontantChapCompte(dm, chap, QStringLiteral("74118  ")))
        return Echec(QStringLiteral("La convention du Service Annexe d'Hébergement doit être saisie au chapitre ")
                         + chap + QStringLiteral("."),
                     Gravite::Erreur, ShowMessages);
    return true;
}

bool CheckRecettesPersonnel(TdmMain &dm, const QString &chap, bool ShowMessages)
{
    // Holding more than the staff receipts is accepted; only a smaller amount fails.
    if (GetMontantChapCompte(dm, chap, QStringLiteral("7568  ")) < GetMontantTotalSAH(dm, QStringLiteral("RPE")))
        return Echec(QStringLiteral("Recettes pour personnel (B4) à saisir en 7568."), Gravite::Avertissement,
                     ShowMessages);
    return true;
}

// A restaurant chapter of the general service: the staff receipts go to
// chapter 75, the food credit is spread over the 'XXXX' accounts.
bool CheckServiceGeneral(TdmMain &dm, const QString &chap, bool ShowMessages)
{
    // The staff receipts are looked for on chapter 75 here, not on the restaurant chapter, whereas
    // CheckServiceSpecial looks for them on the chapter itself.
    if (!CheckRecettesPersonnel(dm, QStringLiteral("75 "), ShowMessages))
        return false;
    if (GetVentilationCN(dm, chap) < GetMontantTotalSAH(dm, QStringLiteral("CN")))
        return Echec(QStringLiteral("Ventilation du crédit nourriture incomplète."), Gravite::Avertissement,
                     ShowMessages);
    return true;
}

// A restaurant chapter of its own special service: its expenses and its other
// receipts must cover the boarding service's totals.
bool CheckServiceSpecial(TdmMain &dm, const QString &chap, bool ShowMessages)
{
    if (!CheckRecettesPersonnel(dm, chap, ShowMessages))
        return false;
    auto total = [&dm](const char *code) { return GetMontantTotalSAH(dm, QString::fromLatin1(code)); };
    // The chapter's expenses must reach this sum. With 100, 500, 50 and 30 the bar is 680: 680
    // passes, 679.99 fails.
    const Montant depenses = total("PCC") + total("CN") + total("ARN") + GetTotalChSoc(dm);
    if (GetVentilationDepenses(dm, chap) < depenses)
        return Echec(QStringLiteral("Ventilation des dépenses de la B4 incomplète."), Gravite::Avertissement,
                     ShowMessages);
    // ARN counts here as well as among the expenses, and ONIL lowers the bar: 200 + 100 + 50 - 40
    // asks for 310 of receipts.
    const Montant recettes = total("RPE") + total("AR") + total("ARN") - total("ONIL");
    if (GetVentilationRecettes(dm, chap) < recettes)
        return Echec(QStringLiteral("Ventilation des autres recettes SAH incomplète."), Gravite::Avertissement,
                     ShowMessages);
    return true;
}

} // namespace

// The order of the tests matters. An establishment without boarding service passes at once, and
// one under the state agreement is judged before the generation is looked at, so it needs none.
// The amounts of the two last checks are compared only after the generation has been done.
bool CheckSAH(TdmMain &dm, bool ShowMessages)
{
    // Fills chap and service, which the branches below depend on.
    QString chap, service;
    dm.GetChapPrepa(EtabCourant, chap, service, true);
    if (!dm.GereSAH(EtabCourant)) {
        LogInfo(QStringLiteral("L'établissement %1 ne gére pas de SAH").arg(EtabCourant), DetailControles);
        return true;
    }
    if (dm.IsConventionEtat(EtabCourant))
        return CheckConventionEtat(dm, chap, ShowMessages);
    // The answer is False either way, but the log follows ShowMessages: a warning when the user is
    // told, a mere information when the check runs silently.
    if (!IsGenerationEffectuee(dm, false)) {
        const QString message = QStringLiteral("La génération du SAH n'a pas été effectuée");
        if (ShowMessages) {
            MsgWarning(QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée."));
            LogWarning(message, kDetailExport);
        } else {
            LogInfo(message, kDetailExport);
        }
        return false;
    }
    // Any service other than "G", an empty one included, is treated as a special service.
    return service == u"G" ? CheckServiceGeneral(dm, chap, ShowMessages) : CheckServiceSpecial(dm, chap, ShowMessages);
}

// Compares two sums, one of the open credits of the chapters marked Immobilier, the general
// chapter left out, the other of the four participations in the shared charges. It shows no box,
// so a caller with a window must tell the user itself.
bool CheckChargesCommunes(TdmMain &dm)
{
    const QVariantMap etab{{QStringLiteral("AEtab"), EtabCourant}};
    const Montant credits = Montant::fromSqlValue(FirstValue(
        dm.MyConnection(),
        QStringLiteral("select sum(A.montant_total) from chapitres_montants A, Chapitre_defauts B "
                       "where A.etablissement_id = :AEtab and A.chapitre_id <> 'G  ' "
                       "and A.chapitre_id = B.Chapitre_id and B.Immobilier = 1"),
        etab));
    const Montant participations = Montant::fromSqlValue(FirstValue(
        dm.MyConnection(),
        QStringLiteral("select Participation_Support+Participation_Et1+Participation_Et2+Participation_Et3 "
                       "from Charges_Communes where Chapitre_id = 'G ' and etablissement_id = :AEtab"),
        etab));
    // Equality counts as covered: participations of 1000 pass against credits of 1000, and 1000.01
    // fails.
    if (participations > credits) {
        LogWarning(QStringLiteral("Le total des participations n'est pas couvert par les crédits ouverts"),
                   QStringLiteral("Ventilation des Charges Communes de l'établissement"));
        return false;
    }
    return true;
}

Montant GetMontantChapCompte(TdmMain &dm, const QString &Chapitre, const QString &Compte)
{
    return Somme(dm,
                 QStringLiteral("select sum(montant) from lignes_budgetaires where Etablissement_id = :AEtab and "
                                "Annee = :AYear and Chapitre_id = :AChap and Compte_id = :ACompte"),
                 Chapitre, {{QStringLiteral("ACompte"), Compte}});
}

// Being a join, it counts a budget line once for each matching COMPTES_SAH row, so an account
// listed twice there under these criteria would weigh double.
Montant GetVentilationCN(TdmMain &dm, const QString &Chapitre)
{
    return Somme(dm,
                 QStringLiteral("select sum(B.Montant) from Comptes_SAH A, Lignes_Budgetaires B where "
                                "B.Etablissement_id = :AEtab and B.Annee = :AYear and B.Chapitre_id = :AChap and "
                                "A.SAH_id = 'XXXX' and A.Code_Utilisation = 'B4' and B.Compte_id = A.Compte_id"),
                 Chapitre);
}

// Uses subqueries instead of a join, so a line counts once however often its account is listed.
// What stays out is an account listed solely under other SAH_ID values.
Montant GetVentilationDepenses(TdmMain &dm, const QString &Chapitre)
{
    return Somme(dm,
                 QStringLiteral("select sum(A.Montant) from Lignes_Budgetaires A where A.Etablissement_id = :AEtab "
                                "and A.Annee = :AYear and A.Chapitre_id = :AChap and A.Type_Chapitre = 'D' and "
                                "(A.Compte_id not in (select Compte_id from comptes_sah B) or "
                                "(A.Compte_id in (select Compte_id from comptes_sah B where B.SAH_ID = 'XXXX')))"),
                 Chapitre);
}

// Lines marked 'B4' are left aside, so that CheckServiceSpecial weighs the remaining receipts
// against the boarding service's totals.
Montant GetVentilationRecettes(TdmMain &dm, const QString &Chapitre)
{
    return Somme(dm,
                 QStringLiteral("select sum(Montant) from Lignes_budgetaires where Etablissement_id = :AEtab and "
                                "Annee = :AYear and Chapitre_id = :AChap and Type_Chapitre = 'R' and "
                                "Generation_auto <> 'B4'"),
                 Chapitre);
}
