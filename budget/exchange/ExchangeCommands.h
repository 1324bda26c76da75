#pragma once
// The exchange windows as the program offers them: the wizards of the
// attached and of the supporting establishment and the choice of an attached
// establishment go into ExchangeWindowsRegistry (the documents workflow and
// the export open them there), and the main window's commands "&Réception..."
// and "&Visualisation..." of the SACD menu into the command registry.

class TdmMain;
class TdmTransfert;

void RegisterExchangeWindows(TdmMain &dm, TdmTransfert &transfert);
