#pragma once
// The main window's "&Importation..." (menu and establishment choice): the
// migration of one establishment from the budget-accounting application,
// wizard then run, in one transaction of the budget database that is
// committed only when the run succeeded. Also gives the exchange windows'
// registry its two migration windows.

class TdmMain;

void RegisterMigration(TdmMain &dm);

// The command itself (mmMigrateClick).
void MigrerEtablissement(TdmMain &dm);
