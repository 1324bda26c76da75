#pragma once
// Gives the main window's command registry the establishment choice, the
// establishment parameters, the new establishment and the application
// properties. The program calls it once the main data module exists.

class TdmMain;

void RegisterEtabCommands(TdmMain &dm);
