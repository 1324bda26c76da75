/*
 * Derives the printed rows from one set of balance values. A transfer enters both sections on
 * opposite sides, so it swells both gross columns by the same sum, which the net row takes off
 * again.
 */
#include "BudgetBalance.h"

QList<BudgetBalanceLine> BudgetBalanceLines(const BudgetBalanceValues &v)
{
    const Montant virement = v.excedentPos + v.excedentNeg;
    const Montant total1D = v.depenses1S + v.excedentPos;
    const Montant total1R = v.recettes1S + v.excedentNeg;
    const Montant total2D = v.depenses2S + v.excedentNeg + v.deltaFrPos;
    const Montant total2R = v.recettes2S + v.excedentPos + v.deltaFrNeg;
    // With 100 and 120 in the first section, excedentPos 20, then 50 and 10 in the second and
    // deltaFrNeg 20, both gross columns give 170 and both net ones 150.
    const Montant brutD = total1D + total2D;
    const Montant brutR = total1R + total2R;
    return {
        {QStringLiteral("1ère Section"), v.depenses1S, v.recettes1S},
        {QStringLiteral("Virement à la 2ème Section"), v.excedentPos, v.excedentNeg},
        {QStringLiteral("Total 1ère Section"), total1D, total1R, true},
        {QStringLiteral("2ème Section"), v.depenses2S, v.recettes2S},
        {QStringLiteral("Virement de la 1ère Section"), v.excedentNeg, v.excedentPos},
        {QStringLiteral("Variation fonds de roulement"), v.deltaFrPos, v.deltaFrNeg},
        {QStringLiteral("Total 2ème Section"), total2D, total2R, true},
        {QStringLiteral("Total brut"), brutD, brutR, true},
        {QStringLiteral("Virement entre sections"), virement, virement},
        {QStringLiteral("Total net"), brutD - virement, brutR - virement, true},
    };
}
