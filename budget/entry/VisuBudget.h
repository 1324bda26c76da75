#pragma once
// The main window's budget preview ("Budget" > "&Visualisation..."): the
// choice with or without the management codes, then the whole budget of the
// working establishment in the preview, from which the user prints.

class QWidget;
class TdmPrintBudget;

// Shows the choice; on OK previews the budget as "Budget-Visualisation".
// Errors of the report reach the caller.
void VisualiseBudget(TdmPrintBudget &print, QWidget *owner);

// Registers the command with the main window's command registry.
void RegisterVisuBudgetCommand(TdmPrintBudget &print);
