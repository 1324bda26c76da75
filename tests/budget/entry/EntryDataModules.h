#pragma once
// The data modules of the entry windows over one main module, made in the
// order the windows need them and released in the reverse order.

#include "UdmPrintBudget.h"
#include "UdmReserve.h"
#include "UdmSaisie.h"
#include "udmSelectCommPub.h"
#include "udmSelectRubriqueMarche.h"

struct EntryDataModules
{
    explicit EntryDataModules(TdmMain &dm) : saisie(dm), print(dm), reserves(dm), rubriques(dm), commPub(dm) {}

    TdmSaisie saisie;
    TdmPrintBudget print;
    TdmReserve reserves;
    TdmSelectRubriqueMarche rubriques;
    TdmSelectCommPuB commPub;
};
