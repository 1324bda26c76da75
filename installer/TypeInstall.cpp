/*
 * Keeps the session's installation kind and supplies the registry names that go with it.
 */
#include "TypeInstall.h"

TTypeInstall TypeInstall = tiServeur;

QString NomValeurTypeInstall(TTypeInstall kind)
{
    // Indexed by the enum's value, so the order must follow TTypeInstall, 0 to 3.
    static const char *const names[] = {"Serveur", "Client", "Monoposte", "Admin"};
    return QLatin1String(names[kind]);
}

QString CleInstallateur()
{
    return QStringLiteral("\\Software\\Dranvel\\QOB_Inst");
}
