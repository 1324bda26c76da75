#pragma once
// The reserves window as a step of the documents workflow: the workflow opens
// it for a phase (ModeDocument), and the user's closing goes on with that
// phase: the withdrawals checked against the budget's imbalance, the working
// capital offered, then the transfer of an attached establishment, the
// general pieces on the screen, or the print batch and its edition flag. A
// close by the program (another document command, the establishment change,
// the exit) ends the step with no question and no print.

#include "SelectReserve.h"

class TdmReserve;

// True when the proposed withdrawals of EtabCourant's own reserve lines and
// the budget's imbalance differ once each is rounded to the currency
// decimals. Errors of the data layer propagate.
bool IsEcartDesequilibre(TdmReserve &dm);

// The closing of the window in the workflow; false keeps it open.
bool FermetureReserves(TfrmSelectReserve &fenetre, TFermetureReserves qui);

// ModeDocument := Phase, then the reserves window opens (or comes to the
// front) with the closing above; false when it could not open (logged by the
// main window).
bool OuvreEtapeReserves(int Phase);
