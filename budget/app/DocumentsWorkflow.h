#pragma once
// The official-documents workflow of the main window: the documents before
// the board, for the board and for the control authorities, and the transfer
// of an attached establishment's budget. Each command runs its checks and
// questions, may send the user through the reserves window (whose closing
// goes on with the workflow) and ends with the print batch and the edition
// flag. The batch is one routine, run by the commands and by that closing.

#include <functional>

class TdmMain;

namespace DocumentsWorkflow {

// The steps that live in other subsystems, given at start-up.
struct Etapes
{
    // Sets ModeDocument to the phase and opens the reserves window with the
    // workflow's closing; false when the window could not open.
    std::function<bool(int Phase)> EtapeReserves;
    // The readiness report before the board.
    std::function<void()> AccesEditionCA;
};

// The public-procurement checks of a first edition: false, after the
// information box, when the forecast is missing or has a heading without amount.
bool ControleEPCP(TdmMain &dm);
// The internal contributions (accounts 6588 and 7588), for a mainland
// establishment on the reference chart only: false when their notice is
// cancelled or cannot be shown (logged).
bool ControleContributions(TdmMain &dm);

// The print batch for DocType 1 (the board) or 2 (the control authorities):
// the general pieces through their print dialog, then on the printer chosen
// there pieces B4, B7 and B14, the procurement forecasts, and the edition
// flag. True when the batch ran to its flag. A cancelled dialog prints nothing
// more; a boarding service not entered is told by piece B4 and the batch goes
// on without it; a piece that fails is shown and logged by its name and ends
// the batch unmarked. On every path each report gets its own print dialog back and
// IsPiecesImprimees is clear.
bool ImprimeLot(TdmMain &dm, int DocType);

// The four commands.
void DocumentsAvantCA(TdmMain &dm, const Etapes &etapes);
void DocumentsPourCA(TdmMain &dm, const Etapes &etapes);
void DocumentsPourAC(TdmMain &dm, const Etapes &etapes);
void TransfertSACD(TdmMain &dm, const Etapes &etapes);

} // namespace DocumentsWorkflow

// Registers the four commands with the main window's commands.
void RegisterDocumentsWorkflow(TdmMain &dm, DocumentsWorkflow::Etapes etapes);
