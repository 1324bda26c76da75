#pragma once
// A folder made with its missing parents, or the reason it cannot be, in
// French words a user can act on (no system path, no English).

#include <QString>

// True when the folder exists afterwards; otherwise *reason (when given) says
// why, e.g. "un fichier porte le nom d'un des dossiers du chemin".
bool MakeFolder(const QString &path, QString *reason = nullptr);
