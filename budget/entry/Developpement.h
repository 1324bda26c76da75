#pragma once
// The main window's "Pièces de développement" command: the establishment's
// state is checked (parameters filled in, restaurant chapter of a boarding
// service, the question before the first budget line) before the budget
// entry window opens.

class TdmMain;

// Runs the checks with their messages; true when the window may open.
bool PeutOuvrirSaisieBudget(TdmMain &dm);

// Registers the command with the main window's command registry.
void RegisterDeveloppementCommand(TdmMain &dm);
