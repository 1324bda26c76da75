#include "ProcurementListLock.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "Main.h"

namespace {

// The menus follow the count at once; a failure to read the establishment's
// state leaves them as they were and is logged.
void FollowCount()
{
    if (!frmMain)
        return;
    try {
        frmMain->MajMenus();
    } catch (const VekError &error) {
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Mise à jour des menus impossible"), error.message());
    }
}

} // namespace

ProcurementListLock::ProcurementListLock()
{
    ++NbFenetresEPCP;
    FollowCount();
}

void ProcurementListLock::Release()
{
    if (!FHeld)
        return;
    FHeld = false;
    if (NbFenetresEPCP > 0)
        --NbFenetresEPCP;
    FollowCount();
}
