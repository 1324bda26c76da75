#pragma once
// What the main window's operation buttons run on the chosen database:
// backup, restore and deletion behind the protected access, initialisation
// from the initial image.

namespace Ostrel {

class TMainForm;

// Gives the main window its operations; once, before the window is made.
void EnregistreOperationsBase();

void sbSauvegardeClick(TMainForm &form);
void sbRestaureClick(TMainForm &form);
void sbInitClick(TMainForm &form);
void sbSuppClick(TMainForm &form);

} // namespace Ostrel
