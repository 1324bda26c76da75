// TdmSAH: the readiness report before the board, "Accès à l'édition pour le
// CA". It reports what is missing and changes nothing.
#include "UdmSAH.h"

#include "AccesEditionCAReport.h"
#include "ExportReadiness.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "SAHStatus.h"
#include "Tools.h"
#include "UdmMain.h"
#include "WaitCursor.h"

#include <QScopeGuard>
#include <QStringList>

namespace {

// An amount of a message: thousands separated, with the currency decimals.
QString Somme(const Montant &montant, int decimales)
{
    return montant.toString(decimales, u' ');
}

// Ends a shortfall message. It starts with a space because an amount comes right before it in the
// callers' texts.
QString Chapitre(const QString &chap)
{
    return QStringLiteral(" n'a pas été effectuée dans le chapitre ") + chap + QStringLiteral(" .");
}

} // namespace

// Appends one message for each shortfall found and returns true when this call added none. An
// establishment under a state agreement is checked against the 60 % amounts and leaves through its
// own branch; the others are checked against the totals of the generation.
bool TdmSAH::CheckAffectationsSAH(QStringList &Memo)
{
    // Memo may already hold the caller's lines, so success is judged by growth since entry and not
    // by an empty list.
    const qsizetype avant = Memo.size();
    // Each message is followed by an empty string, the same spacing LignesAccesEditionCA uses, so
    // one finding adds two entries.
    const auto ajoute = [&Memo](const QString &message) { Memo << message << QString(); };
    TdmMain &dm = FdmMain;
    QString chap, codeService;
    dm.GetChapPrepa(EtabCourant, chap, codeService, true);
    const int decimales = dm.GetNbDecimales();

    if (dm.IsConventionEtat(EtabCourant)) {
        // With nothing entered there is no total to compare, so this message stands alone and the
        // account checks are skipped.
        if (!IsSAHSaisi(false)) {
            ajoute(QStringLiteral("La convention à 60% n'a pas été saisie."));
            return false;
        }
        // Always two decimals here, whatever the currency's.
        const Montant attendu = ArrondiProduit(2, GetMontantTotalSAH(QStringLiteral("CV")), Montant::fromUnits(60), 100);
        // Both messages quote the same text. It follows the currency's decimals, while the
        // comparisons below use the amount rounded to two: a CV total of 1000.00 gives an expected
        // 600.00.
        const QString texte = Somme(attendu, decimales);
        // This account must match exactly, whereas 74118 below only has to reach the amount. With
        // 600.00 expected, 650.00 on both accounts reports 6561 and accepts 74118.
        if (GetMontantChapCompte(dm, chap, QStringLiteral("6561   ")) != attendu)
            ajoute(QStringLiteral("L'affectation au compte 6561 pour la convention à 60% de ") + texte + Chapitre(chap));
        if (GetMontantChapCompte(dm, chap, QStringLiteral("74118  ")) < attendu)
            ajoute(QStringLiteral("L'affectation au compte 74118 pour la convention à 60% de ") + texte + Chapitre(chap));
        return Memo.size() == avant;
    }

    // There is no return here: the checks below still run, so the user gets every shortfall in one
    // report.
    if (!IsGenerationEffectuee(false))
        ajoute(QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée."));
    const Montant rpe = GetMontantTotalSAH(QStringLiteral("RPE"));
    const Montant arn = GetMontantTotalSAH(QStringLiteral("ARN"));
    if (GetMontantChapCompte(dm, chap, QStringLiteral("7568  ")) < rpe)
        ajoute(QStringLiteral("L'affectation au compte 7568 pour les recettes pour personnels de ") + Somme(rpe, decimales)
               + Chapitre(chap));
    // The charges to cover are summed before the comparison: CN 10000, PCC 2000, ARN 500 and
    // social charges 1500 require 14000, so 13999 is reported and 14000 passes.
    const Montant depenses = GetMontantTotalSAH(QStringLiteral("CN")) + GetMontantTotalSAH(QStringLiteral("PCC")) + arn
        + GetTotalChSoc(dm);
    if (GetVentilationDepenses(dm, chap) < depenses)
        ajoute(QStringLiteral("La ventilation des dépenses de la B4 de ") + Somme(depenses, decimales) + Chapitre(chap));
    // ONIL is taken out of AR before RPE and ARN are added: 5000 - 300 + 800 + 500 requires 6000.
    // ARN counts here and in the expenses, so a change to it moves both thresholds.
    const Montant recettes = (GetMontantTotalSAH(QStringLiteral("AR")) - GetMontantTotalSAH(QStringLiteral("ONIL")))
        + rpe + arn;
    if (GetVentilationRecettes(dm, chap) < recettes)
        ajoute(QStringLiteral("La ventilation des autres recettes de ") + Somme(recettes, decimales) + Chapitre(chap));
    return Memo.size() == avant;
}

// Runs the checks in turn without stopping at the first failure, so the list shows all the
// blocking points together. The closing sentence appears only if none of them lowered the flag.
QStringList TdmSAH::LignesAccesEditionCA()
{
    TdmMain &dm = FdmMain;
    QStringList memo{QString()};
    bool possible = true;
    // The condition is true when the problem exists. Being an ordinary argument, it is evaluated
    // before the call, so an earlier failure does not spare the later lookups.
    const auto bloque = [&](bool condition, const QString &message) {
        if (!condition)
            return;
        memo << message << QString();
        possible = false;
    };
    bloque(!dm.HasLignesBudgetaires(), QStringLiteral("Aucune ligne budgétaire n'a été saisie."));
    bloque(dm.IsChapitreDesequilibre(EtabCourant), QStringLiteral("Il existe des chapitres qui ne sont pas équilibrés."));
    // CheckAffectationsSAH writes its own messages into memo, so only the flag is lowered here. It
    // is not called when GereSAH is false.
    if (dm.GereSAH(EtabCourant) && !CheckAffectationsSAH(memo))
        possible = false;
    bloque(dm.GetSupportImmobilier(EtabCourant) == QStringLiteral("O") && !dm.HasVentilationChargesCommunes(),
           QStringLiteral("La ventilation des charges communes n'a pas été effectuée."));
    // Tested whatever the answer on the property support above, so both messages on shared charges
    // can appear.
    bloque(!IsChargesCommunesCouvertes(dm),
           QStringLiteral("La ventilation des charges communes n'a pas été faite correctement:  les crédits ouverts au "
                          "budget de l'établissement support doivent être supérieurs ou égaux à la somme des "
                          "participations."));
    bloque(!dm.HasRecapEmplois(), QStringLiteral("Le récapitulatif des emplois n'a pas été saisi. "));
    bloque(dm.GetStatutJuridique(EtabCourant) == u'2' && !dm.IsSACDANiveau(u'2'),
           QStringLiteral("Le transfert de l'accord de saisie vers le SACD doit être effectué. "));
    const bool epcp = dm.IsEPCP(EtabCourant);
    bloque(epcp && dm.IsNomenclaturesMarchesVides(EtabCourant),
           QStringLiteral("La saisie de la commande publique n'est pas effectuée. "));
    bloque(epcp && dm.HasNomenclatureSansSeuil(EtabCourant),
           QStringLiteral("La commande publique comporte des montants à zéro. "));
    // The two informative lines do not block.
    if (dm.IsDesequilibre6588_7588(EtabCourant))
        memo << QStringLiteral("Pour information : un déséquilibre des contributions internes entre services de "
                               "l'établissement est constaté.")
             << QString();
    bool chapitresSpeciaux = false;
    {
        // The guard closes the data set when this block ends, even if opening it throws. Only the
        // boolean leaves the block.
        const auto fermeture = qScopeGuard([&dm] { dm.tqDesequiChapSpe->close(); });
        chapitresSpeciaux = dm.OuvreDesequilibreChapSpe();
    }
    if (chapitresSpeciaux)
        memo << QStringLiteral("Pour information : un déséquilibre des chapitres de services spéciaux est constaté.")
             << QString();
    // The informative lines leave the flag alone, so this sentence can follow them. With nothing
    // to report, the list is an empty line, this sentence and an empty line.
    if (possible)
        memo << QStringLiteral("L'édition pour le CA est possible. ");
    memo << QString();
    return memo;
}

void TdmSAH::PrintAccesEditionCA()
{
    WaitCursor wait;
    AccesEditionCAReport report;
    report.Academie = FdmMain.GetLibelleAcademie(EtabCourant);
    report.Exercice = AnneeExercice;
    report.Etab = EtabCourant;
    report.Libelle = LibelleEtabCourant;
    report.Ville = FdmMain.GetVille(EtabCourant);
    report.DateTravail = DateTravail.date();
    // The checks run here, under the wait cursor and before anything is displayed; the cursor is
    // restored ahead of the screen output.
    report.SetLignes(LignesAccesEditionCA());
    report.setAmountMask(MasqueMontant);
    wait.restore();
    report.print(Report::Screen);
}
