/*
 * Runs the migration of one establishment inside a single transaction and registers the command
 * and window launchers that lead to it. The command creates the two migration modules, publishes
 * them through global pointers, then opens the wizard, which fills in the establishment number,
 * and the run dialog, whose mrOk decides the commit. The launchers read those pointers when they
 * are called, so they throw unless a migration is in progress.
 */
#include "MigrationCommand.h"

#include "AssistantImport.h"
#include "CommandRegistry.h"
#include "ExchangeServices.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "Main.h"
#include "MessageVek.h"
#include "MigrateMy.h"
#include "Tools.h"
#include "UdmMain.h"
#include "UdmMgrVek.h"
#include "UdmMgrVuloMy.h"
#include "VekError.h"

#include <memory>

namespace {

// The two modules live for one migration; the registry's windows find them here.
class ModulesMigration
{
public:
    explicit ModulesMigration(TdmMain &dm)
        : FSource(std::make_unique<TdmMigrateVuloMy>(dm)), FVek(std::make_unique<TdmMigrateVek>(dm))
    {
        // Set after both members are built: when the second constructor throws, this class has
        // published neither pointer.
        dmMigrateVuloMy = FSource.get();
        dmMigrateVek = FVek.get();
    }
    ~ModulesMigration()
    {
        dmMigrateVuloMy = nullptr;
        dmMigrateVek = nullptr;
    }

private:
    std::unique_ptr<TdmMigrateVuloMy> FSource;
    std::unique_ptr<TdmMigrateVek> FVek;
};

void ModulesPresents()
{
    if (!dmMigrateVuloMy || !dmMigrateVek)
        throw VekError(QStringLiteral("Aucune migration n'est en cours."));
}

} // namespace

void MigrerEtablissement(TdmMain &dm)
{
    if (frmMain && !frmMain->FermeFenetres())
        return;
    dm.StartTrans();
    QString etab;
    bool migre = false;
    try {
        ModulesMigration modules(dm);
        if (ShowAssistImport(etab) == mrOk) {
            if (ShowMigrateMy(etab) == mrOk) {
                dm.Commit();
                migre = true;
            } else {
                dm.Rollback();
                MsgError(DataModuleHelpers::ErreursLog);
                DataModuleHelpers::LogError(QStringLiteral("Impossible de distinguer si les établissements ont migrés"));
            }
        }
    } catch (...) {
        dm.Rollback();
        throw;
    }
    // Ends the transaction of a cancelled wizard, a path that neither commits nor rolls back
    // above.
    dm.Rollback();
    // The working establishment takes its new chart type once it is committed.
    if (migre && TdmMigrateVuloMy::EtabBudget(etab) == EtabCourant) {
        TypeSACDEtabCourant = dm.GetTypeSACD(EtabCourant);
        if (frmMain)
            frmMain->MajMenus();
    }
}

void RegisterMigration(TdmMain &dm)
{
    TdmMain *module = &dm;
    // The lambdas keep the module's address, so it must outlive both registries.
    CommandRegistry::RegisterCommand(TCommande::Importation, [module] { MigrerEtablissement(*module); });
    ExchangeWindows &windows = ExchangeWindowsRegistry();
    windows.ShowAssistImport = [module](QString &Etab) {
        ModulesPresents();
        return ShowAssistImport(*module, *dmMigrateVuloMy, Etab, frmMain);
    };
    windows.ShowMigrateMy = [module](const QString &Etab) {
        ModulesPresents();
        return ShowMigrateMy(*module, *dmMigrateVuloMy, *dmMigrateVek, Etab, frmMain);
    };
}
