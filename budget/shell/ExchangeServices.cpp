/*
 * Forwards each exchange window's call to the function its unit has put in the registry. The slot
 * is looked up at call time, so a window registered late is still found. The French text passed
 * along is what names the window when its slot is empty.
 */
#include "ExchangeServices.h"

#include "ServiceUnavailable.h"

// A local static is made on the first call, so units may register in any order at the start
// without finding the registry unbuilt.
ExchangeWindows &ExchangeWindowsRegistry()
{
    static ExchangeWindows registry;
    return registry;
}

void PrintViewTransfert(const QString &Etab, const QString &EtabSACD, int Annee)
{
    CallRegistered(ExchangeWindowsRegistry().PrintViewTransfert,
                   QStringLiteral("L'impression des lignes budgétaires reçues"), Etab, EtabSACD, Annee);
}

int ShowAssistImport(QString &Etab)
{
    return CallRegistered(ExchangeWindowsRegistry().ShowAssistImport,
                          QStringLiteral("L'assistant d'importation (migration)"), Etab);
}

int ShowMigrateMy(const QString &Etab)
{
    return CallRegistered(ExchangeWindowsRegistry().ShowMigrateMy, QStringLiteral("La migration"), Etab);
}

// EtabSACD is passed by reference down to the window, so the caller must supply a variable, not a
// temporary.
int ShowTransfertSupport(int Mode, QString &EtabSACD)
{
    return CallRegistered(ExchangeWindowsRegistry().ShowTransfertSupport,
                          QStringLiteral("L'assistant de transfert et de réception de l'établissement support"),
                          Mode, EtabSACD);
}

int ShowTransfertSACD(int Mode)
{
    return CallRegistered(ExchangeWindowsRegistry().ShowTransfertSACD,
                          QStringLiteral("L'assistant de transfert et de réception du SACD"), Mode);
}

bool ShowSelectEtabSACD(QString &EtabSACD)
{
    return CallRegistered(ExchangeWindowsRegistry().ShowSelectEtabSACD,
                          QStringLiteral("Le choix d'un établissement rattaché"), EtabSACD);
}

int ShowAssistExport()
{
    return CallRegistered(ExchangeWindowsRegistry().ShowAssistExport,
                          QStringLiteral("L'assistant d'exportation du budget"));
}

int ShowAssistExportKelvar()
{
    return CallRegistered(ExchangeWindowsRegistry().ShowAssistExportKelvar,
                          QStringLiteral("L'assistant d'exportation du SAH vers KELVAR"));
}
