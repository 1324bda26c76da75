/*
 * Turns the answer of a choice dialog into settings of the print module, then prepares the budget
 * and shows it on screen.
 */
#include "VisuBudget.h"

#include "CommandRegistry.h"
#include "Main.h"
#include "MessageVek.h"
#include "SelectVisuBudget.h"
#include "UdmPrintBudget.h"

void VisualiseBudget(TdmPrintBudget &print, QWidget *owner)
{
    TfrmSelectVisuBudget dialog(owner);
    if (dialog.exec() != mrOk)
        return;
    // These settings are reset each time because the module may keep them from an earlier print.
    print.Selection = 0;
    print.AvecGestions = dialog.ItemIndex() == 0;
    print.Chapitre.clear();
    print.TypeChapitre.clear();
    print.PrepareBudget(false);
    print.ImprimeBudget(QStringLiteral("Budget-Visualisation"), Report::Screen, owner);
}

void RegisterVisuBudgetCommand(TdmPrintBudget &print)
{
    TdmPrintBudget *module = &print;
    CommandRegistry::RegisterCommand(TCommande::VisuBudget, [module] { VisualiseBudget(*module, frmMain); });
}
