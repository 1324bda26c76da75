#pragma once
// The installation kind of the session, chosen in the wizard: it decides where
// the parameter file lies, the uninstall folder and the registry value of the kind.

enum TTypeInstall : int { tiServeur = 0, tiClient = 1, tiMonoposte = 2, tiAdministrateur = 3 };

extern TTypeInstall TypeInstall;
