#pragma once
// Where the working establishment's boarding service stands: entered,
// generated into the budget, and the totals that the export checks compare.
// Plain queries on the main connection, so that the checks that run without
// the boarding data module (export readiness, the main data module's document
// rules) ask the same questions as TdmSAH. Each predicate logs its answer at
// every call; database errors reach the caller.

#include "Montant.h"

#include <QString>

class TdmMain;

// TdmSAH.IsSAHSaisi: True when LIGNES_SAH holds rows of EtabCourant. With
// ShowMessage, a missing entry is also said in a warning box.
bool IsSAHSaisi(TdmMain &dm, bool ShowMessage);
// TdmSAH.IsGenerationEffectuee: True when EtabCourant has budget lines of
// AnneeExercice generated from the boarding service ('B4'). With ShowMessage,
// a generation already done is also said in a warning box.
bool IsGenerationEffectuee(TdmMain &dm, bool ShowMessage);
// MONTANT_TOTAL of EtabCourant's TOTAL_SAH row of the code; 0 without one.
Montant GetMontantTotalSAH(TdmMain &dm, const QString &CodeSAH);
// tqTotalChSoc: MONTANT_1 x MONTANT_2 of EtabCourant's LIGNES_SAH row 'PAIR'
// of LIGNE_PCC 3, the assistant supervisors' social charges; 0 without one.
Montant GetTotalChSoc(TdmMain &dm);
