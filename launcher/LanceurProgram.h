#pragma once
// The launcher's program block: one launcher per session ("LanceurVek"); a
// second start ends at once with exit code 0 and the first window is left as
// it is. The exit code is 1 after "Annuler", 0 when the window is closed.

#include <QString>

namespace Vek {

inline const QString kInstanceLanceur = QStringLiteral("LanceurVek");

// Shows the launcher's window and runs the event loop until it closes; needs a QApplication.
int ExecuteLanceur();

// The whole program.
int Run(int argc, char **argv);

} // namespace Vek
