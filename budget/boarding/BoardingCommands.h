#pragma once
// What the boarding service gives the rest of the program: the options window
// of the establishment parameters and the main window's boarding-service
// commands, registered once at start-up over the boarding data module.

class TdmMain;
class TdmSAH;

void RegisterBoardingCommands(TdmMain &dm, TdmSAH &sah);
