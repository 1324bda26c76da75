#pragma once
// The exchange, export and migration windows as the rest of the budget program
// opens them: transfers between a supporting establishment and its attached
// establishments, the budget and catering exports, the migration.
//
// The windows are built by their own units, which fill this registry when the
// program starts. A window not registered yet throws ServiceUnavailable naming
// it: no caller takes a missing window for one the user cancelled.
// Results are modal results (TModalResult of MessageVek.h).

#include <QString>
#include <functional>

struct ExchangeWindows
{
    // Prints the LIGNES_TRANSFERTS rows that the supporting establishment Etab
    // received from EtabSACD for Annee, when there are any.
    std::function<void(const QString &Etab, const QString &EtabSACD, int Annee)> PrintViewTransfert;
    // The migration wizard: on OK, Etab is the establishment to migrate.
    std::function<int(QString &Etab)> ShowAssistImport;
    // The migration of Etab: OK only when it succeeded and closed by itself.
    std::function<int(const QString &Etab)> ShowMigrateMy;
    // Mode 1 transfer to, 0 reception from an attached establishment; OK on
    // success, Yes when the user asks to see the received lines.
    std::function<int(int Mode, QString &EtabSACD)> ShowTransfertSupport;
    // The attached establishment's wizard, mode 1 transfer, 0 reception.
    std::function<int(int Mode)> ShowTransfertSACD;
    // One of EtabCourant's attached establishments; false and "" unless OK.
    std::function<bool(QString &EtabSACD)> ShowSelectEtabSACD;
    std::function<int()> ShowAssistExport;
    std::function<int()> ShowAssistExportKelvar;
};

// The program's one registry; its windows are empty until registered.
ExchangeWindows &ExchangeWindowsRegistry();

// The routines as their callers name them, through the registry.
void PrintViewTransfert(const QString &Etab, const QString &EtabSACD, int Annee);
int ShowAssistImport(QString &Etab);
int ShowMigrateMy(const QString &Etab);
int ShowTransfertSupport(int Mode, QString &EtabSACD);
int ShowTransfertSACD(int Mode);
bool ShowSelectEtabSACD(QString &EtabSACD);
int ShowAssistExport();
int ShowAssistExportKelvar();
