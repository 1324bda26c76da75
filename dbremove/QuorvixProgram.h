#pragma once
// The removal tool's one run: read the input, connect, ask, remove, report.
// It speaks only through the family's message box and its exit code: 0 when
// the database is absent or was removed (the uninstallation goes on), 1 when
// the user refused, others work on it, or the removal failed.

#include <QString>
#include <QStringList>

namespace Quorvix {

// `arguments`: the command line without the program's name; `programPath`: the
// program's own path, which names the input file of a start without arguments.
// Needs a QApplication; enters no event loop.
int Execute(const QStringList &arguments, const QString &programPath);

} // namespace Quorvix
