/*
 * Connects the boarding functions to the rest of the program: the properties service gets four
 * functions that forward to the boarding module or open the options dialog, and two commands are
 * registered for entry and automatic generation.
 */
#include "BoardingCommands.h"

#include "CommandRegistry.h"
#include "PropertySAH.h"
#include "ProprietesSAHService.h"
#include "SAHGeneration.h"
#include "SAHSaisie.h"
#include "UdmSAH.h"

void RegisterBoardingCommands(TdmMain &dm, TdmSAH &sah)
{
    // The closures keep copies of these pointers, so both modules must outlive their use.
    TdmMain *module = &dm;
    TdmSAH *boarding = &sah;
    ProprietesSAHService::Services services;
    services.IsSAHSaisi = [boarding] { return boarding->IsSAHSaisi(false); };
    services.IsGenerationEffectuee = [boarding] { return boarding->IsGenerationEffectuee(false); };
    services.EditeOptions = [module](QWidget *parent, TOptionsSAH &options) {
        return ShowPropertySAH(*module, parent, options);
    };
    services.PurgeSAH = [boarding](const QString &chapitre) { return boarding->PurgeSAH(chapitre); };
    ProprietesSAHService::Enregistre(services);
    CommandRegistry::RegisterCommand(TCommande::SAHSaisie, [module, boarding] { SaisieSAH(*module, *boarding); });
    CommandRegistry::RegisterCommand(TCommande::SAHGeneration, [boarding] { GenerationAutomatiqueSAH(*boarding); });
}
