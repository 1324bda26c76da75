#pragma once
// The program block of the database manager Ostrel: one instance per user
// session (a second start brings the running window to the front and ends
// with 0), the main data module, the main window and the event loop; at the
// end, or when the session asks the program to stop, the work folder goes.

#include "SingleInstance.h"

#include <QObject>
#include <QStringList>
#include <memory>

class TerminationSignal;

namespace Ostrel {

class TMainForm;
class TdmMain;

class OstrelProgram : public QObject
{
    Q_OBJECT
public:
    static inline const QString kInstanceName = QStringLiteral("Ostrel");

    OstrelProgram();
    ~OstrelProgram() override;   // runs Termine()

    SingleInstance::Role AcquireInstance();
    // The program's settings, the main data module and the main window, shown.
    void Demarre(const QStringList &arguments);
    // The event loop; its result.
    int Execute();
    // The window, then the data module; the work folder removed. Runs once.
    void Termine();

    TdmMain *MainModule() const { return FdmMain.get(); }
    TMainForm *MainWindow() const { return FMainForm.get(); }

    // The whole program: what main() runs.
    static int Run(int argc, char **argv);

private:
    void BringToFront();
    void OnTermination();

    SingleInstance *FInstance = nullptr;
    TerminationSignal *FTermination = nullptr;
    std::unique_ptr<TdmMain> FdmMain;
    std::unique_ptr<TMainForm> FMainForm;
    bool FLoopRunning = false;
    bool FTerminationRequested = false;
    bool FTermine = false;
};

} // namespace Ostrel
