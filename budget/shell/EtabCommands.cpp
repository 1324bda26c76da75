/*
 * Binds the establishment windows to the command registry as lambdas, which build or open their
 * window when the command runs.
 */
#include "EtabCommands.h"

#include "CommandRegistry.h"
#include "InfoEtab.h"
#include "InitEtab.h"
#include "Main.h"
#include "PropertyApp.h"
#include "SelectEtab.h"

void RegisterEtabCommands(TdmMain &dm)
{
    // The lambdas outlive this call, so they copy a pointer; the data module must live as long as
    // the commands can run.
    TdmMain *module = &dm;
    CommandRegistry::RegisterEtabChooser([module] {
        TdlgSelectEtab dialog(*module, frmMain);
        TChoixEtab choix;
        choix.ModalResult = dialog.exec();
        choix.Id = dialog.Id();
        choix.Libelle = dialog.Libelle();
        choix.Statut = dialog.Statut();
        return choix;
    });
    CommandRegistry::RegisterEtabEditor([module](QString &libelle) { return ShowInfoEtab(*module, libelle, frmMain); });
    CommandRegistry::RegisterCommand(TCommande::InitEtab, [module] { ShowInitEtab(*module, frmMain); });
    CommandRegistry::RegisterCommand(TCommande::ProprietesApplication, [module] { ShowProperty(*module, frmMain); });
}
