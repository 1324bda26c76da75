#pragma once
// The installation kind of the session, chosen in the wizard: it decides where
// the parameter file lies, the uninstall folder and the registry value of the kind.

#include <QString>

enum TTypeInstall : int { tiServeur = 0, tiClient = 1, tiMonoposte = 2, tiAdministrateur = 3 };

extern TTypeInstall TypeInstall;

// The registry value of a kind under HKLM "Software\Dranvel\QOB_Inst":
// "Serveur", "Client", "Monoposte" or "Admin".
QString NomValeurTypeInstall(TTypeInstall kind);
// The installer's key under HKLM, where those values and the drives of the
// parameter files live.
QString CleInstallateur();
