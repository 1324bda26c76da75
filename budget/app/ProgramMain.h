#pragma once
// The program block of the budget program Quillmar: one instance per user
// session, the splash, the main data module and its start-up, the twelve
// feature data modules in their order, the main window and the event loop,
// then the exit in the reverse order.

#include "SingleInstance.h"

#include <QIcon>
#include <QObject>
#include <memory>
#include <vector>

class TdmMain;
class TerminationSignal;
class TfrmMain;

class QuillmarProgram : public QObject
{
    Q_OBJECT
public:
    // The name that makes one instance per session.
    static inline const QString kInstanceName = QStringLiteral("DirOdu");
    static inline const QString kTitre = QStringLiteral("Préparation Budgétaire");

    // The program's icon, every window's (the report previews' too).
    static QIcon Icone();

    QuillmarProgram();
    ~QuillmarProgram() override;   // runs Termine()

    // Claims the single instance; Second when another instance runs (it was
    // asked to come to the front) and this start must end with 0.
    SingleInstance::Role AcquireInstance();

    // The splash, the main data module with its start-up, the feature data
    // modules and the main window, shown. False when start-up stopped: the
    // modules made so far are freed again.
    bool Demarre();
    // The event loop; its result.
    int Execute();
    // The exit: the main window, the feature modules from the last to the
    // first, the main data module last; the temporary folder removed and the
    // formats put back. Runs once.
    void Termine();

    TdmMain *MainModule() const { return FdmMain.get(); }
    const std::vector<std::unique_ptr<QObject>> &FeatureModules() const { return FModules; }
    TfrmMain *MainWindow() const { return FMainWindow.get(); }
    // Set by a request of the session to end (SIGTERM, SIGHUP, SIGINT).
    bool TerminationRequested() const { return FTerminationRequested; }

    // The whole program: what main() runs.
    static int Run(int argc, char **argv);

private:
    void CreeModules();
    bool CreeFenetrePrincipale();
    void BringToFront();
    void OnTermination();

    SingleInstance *FInstance = nullptr;
    TerminationSignal *FTermination = nullptr;
    std::unique_ptr<TdmMain> FdmMain;
    std::vector<std::unique_ptr<QObject>> FModules;
    std::unique_ptr<TfrmMain> FMainWindow;
    bool FLoopRunning = false;
    bool FTerminationRequested = false;
    bool FTermine = false;
};
