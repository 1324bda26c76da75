/*
 * Registers the payments' window first, then one command whose handler runs later and branches on
 * the code the choice dialog returns. The handler keeps pointers to the four modules, so these
 * must outlive it. A code without a case of its own does nothing.
 */
#include "BoardingPrintCommands.h"

#include "CommandRegistry.h"
#include "Globales.h"
#include "Main.h"
#include "SAHEdition.h"
#include "SelectVersement.h"
#include "UdmEditionDepenses.h"
#include "UdmMain.h"
#include "UdmSAH.h"
#include "UdmVersement.h"

int DocTypePieceB4(TdmMain &dm)
{
    // Result 1 is tested before result 0: with both filled, the type is 2.
    if (!dm.GetResultat(EtabCourant, 1).trimmed().isEmpty())
        return 2;
    return dm.GetResultat(EtabCourant, 0).trimmed().isEmpty() ? 0 : 1;
}

void RegisterBoardingPrintCommands(TdmMain &dm, TdmSAH &sah, TdmEditionDepenses &depenses, TdmVersement &versement)
{
    TdmMain *module = &dm;
    TdmSAH *boarding = &sah;
    TdmEditionDepenses *b4 = &depenses;
    TdmVersement *versements = &versement;
    RegisterVersementWindow(dm, versement);
    CommandRegistry::RegisterCommand(TCommande::SAHImpression, [module, boarding, b4, versements] {
        switch (ShowSAHEdition(*module, frmMain)) {
        case 0:
            boarding->PrintRapportGeneration(1);
            break;
        case 10:
            versements->PurgeVersements();
            if (frmMain)
                frmMain->OuvreFenetre(TFenetre::Versements);
            break;
        case 20:
            b4->PrintPieceB4(1, DocTypePieceB4(*module), true);
            break;
        default:
            break;
        }
    });
}
