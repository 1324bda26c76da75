#pragma once
// The balance of the two budget sections as the balance report prints it:
// ten rows of an expenses column and a receipts column, from the one row of
// the balance procedure.

#include "Montant.h"

#include <QList>
#include <QString>

struct BudgetBalanceValues
{
    Montant depenses1S, recettes1S;     // ADEPENSES_1S, ARECETTES_1S
    Montant excedentPos, excedentNeg;   // AEXCEDENTPOS, AEXCEDENTNEG
    Montant depenses2S, recettes2S;     // ADEPENSES_2S, ARECETTES_2S
    Montant deltaFrPos, deltaFrNeg;     // DELTAFRPOS, DELTAFRNEG
};

struct BudgetBalanceLine
{
    QString caption;
    Montant depenses;
    Montant recettes;
    bool total = false;   // a total row, printed bold
};

// "1ère Section" to "Total net", in the report's order.
QList<BudgetBalanceLine> BudgetBalanceLines(const BudgetBalanceValues &v);
