/*
 * Binds the exchange windows to the two data modules, then registers two commands that go through
 * them and print a transfer once the user has settled on an establishment.
 */
#include "ExchangeCommands.h"

#include "CommandRegistry.h"
#include "ExchangeServices.h"
#include "Globales.h"
#include "Main.h"
#include "MessageVek.h"
#include "SelectEtabSACD.h"
#include "TransfertSACD.h"
#include "TransfertSupport.h"

void RegisterExchangeWindows(TdmMain &dm, TdmTransfert &transfert)
{
    // The closures copy these pointers and outlive this call, so both modules must live as long as
    // the registered windows can be opened.
    TdmMain *module = &dm;
    TdmTransfert *echanges = &transfert;
    ExchangeWindows &windows = ExchangeWindowsRegistry();
    windows.ShowTransfertSACD = [module, echanges](int Mode) { return ShowTransfertSACD(*module, *echanges, Mode); };
    windows.ShowTransfertSupport = [module, echanges](int Mode, QString &EtabSACD) {
        return ShowTransfertSupport(*module, *echanges, Mode, EtabSACD);
    };
    windows.ShowSelectEtabSACD = [module](QString &EtabSACD) { return ShowSelectEtabSACD(*module, EtabSACD); };

    CommandRegistry::RegisterCommand(TCommande::ReceptionSACD, [] {
        // Status u'2' takes the support wizard, where only mrYes leads to the print; other
        // statuses take the SACD wizard and print nothing here.
        if (StatutEtabCourant != u'2') {
            ShowTransfertSACD(0);
        } else {
            QString etabSACD;
            if (ShowTransfertSupport(0, etabSACD) == mrYes)
                PrintViewTransfert(EtabCourant, etabSACD, AnneeExercice);
        }
        if (frmMain)
            frmMain->MajMenus();
    });
    CommandRegistry::RegisterCommand(TCommande::VisuSACD, [] {
        QString etabSACD;
        if (ShowSelectEtabSACD(etabSACD))
            PrintViewTransfert(EtabCourant, etabSACD, AnneeExercice);
    });
}
