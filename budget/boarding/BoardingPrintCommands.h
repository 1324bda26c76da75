#pragma once
// The main window's "Impression..." of the boarding service: the choice
// dialog, then the list of assignments or the generation report on screen,
// the flat-rate payments' list (purged of hosts no longer named), or piece B4
// on screen for the document the workflow has reached. Registered once at
// start-up with the payments' list window.

class TdmEditionDepenses;
class TdmMain;
class TdmSAH;
class TdmVersement;

void RegisterBoardingPrintCommands(TdmMain &dm, TdmSAH &sah, TdmEditionDepenses &depenses, TdmVersement &versement);

// The document type of piece B4 from the boarding-service menu: 2 once the
// authorities' result is in, else 1 once the board's is, else 0.
int DocTypePieceB4(TdmMain &dm);
