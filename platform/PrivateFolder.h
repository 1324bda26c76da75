#pragma once
// Folders that belong to the current user alone (mode 0700), made below a
// base folder that the system gives (the temporary folder, the runtime
// folder). Nothing below the base may be a symbolic link or belong to another
// user: a folder prepared by someone else could be read or swapped under us.

#include <QString>

namespace PrivateFolder {

// Makes base/relative with every missing component, each with mode 0700, and
// gives the last one mode 0700 when it existed already. False, with the reason
// in French, when a component below base is not a real folder, belongs to
// another user or cannot be made.
bool ensure(const QString &base, const QString &relative, QString *error = nullptr);

} // namespace PrivateFolder
