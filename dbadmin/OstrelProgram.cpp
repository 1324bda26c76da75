/*
 * Takes the program from its first line to its exit: instance check, settings, data module, main
 * window, event loop and teardown. Run() keeps the order AcquireInstance, Demarre, Execute,
 * Termine, and the destructor calls Termine() again for a path that left early. A termination
 * request can arrive before the loop runs, so one flag remembers the request and another tells
 * whether there is a loop to end.
 */
#include "OstrelProgram.h"

#include "ApplicationTitle.h"
#include "FormatSettings.h"
#include "FrenchLanguage.h"
#include "Globales.h"
#include "MainForm.h"
#include "MessageVek.h"
#include "OperationsBase.h"
#include "TerminationSignal.h"
#include "UdmMain.h"
#include "WindowFit.h"

#include <QApplication>

namespace Ostrel {

OstrelProgram::OstrelProgram() = default;

OstrelProgram::~OstrelProgram()
{
    Termine();
}

SingleInstance::Role OstrelProgram::AcquireInstance()
{
    if (!FInstance) {
        FInstance = new SingleInstance(kInstanceName, this);
        connect(FInstance, &SingleInstance::activationRequested, this, &OstrelProgram::BringToFront);
    }
    const SingleInstance::Role role = FInstance->acquire();
    // Unprotected only leaves a warning: Run() gives up for Second alone, so the start goes on.
    if (role == SingleInstance::Role::Unprotected)
        qWarning("Ostrel : %s", qPrintable(FInstance->errorString()));
    return role;
}

void OstrelProgram::Demarre(const QStringList &arguments)
{
    if (!FTermination) {
        FTermination = new TerminationSignal(this);
        connect(FTermination, &TerminationSignal::received, this, &OstrelProgram::OnTermination);
    }
    SetApplicationTitle(QStringLiteral("Ostrel"));
    // The numbers the program writes and reads use ".", for the whole run.
    FormatSettings::current().decimalSeparator = u'.';
    SaisieMajuscules = true;
    // The database's texts reach the user cleaned of the server's wrapper.
    SetMessageDlgCleansText(true);
    EnregistreOperationsBase();
    // The window is built from the data module, so the module comes first here and goes last in
    // Termine().
    FdmMain = std::make_unique<TdmMain>(arguments);
    FMainForm = std::make_unique<TMainForm>(*FdmMain);
    FMainForm->resize(620, 420);
    PlaceInsideScreen(FMainForm.get());
    FMainForm->show();
}

int OstrelProgram::Execute()
{
    // A request received during Demarre() found no loop to stop; starting one now would leave the
    // program running after it was told to end.
    if (!FMainForm || FTerminationRequested)
        return 0;
    FLoopRunning = true;
    const int result = QApplication::exec();
    FLoopRunning = false;
    return result;
}

void OstrelProgram::Termine()
{
    if (FTermine)
        return;
    // Set before the teardown, so that a second call finds nothing left to do.
    FTermine = true;
    FMainForm.reset();
    FdmMain.reset();
    SupprimeDossierTemp();
}

void OstrelProgram::BringToFront()
{
    if (FMainForm)
        FMainForm->BringToFront();
}

void OstrelProgram::OnTermination()
{
    FTerminationRequested = true;
    // The session ends: open boxes give up and the loop ends, so the work
    // folder and what it holds go with the program.
    TerminationSignal::rejectOpenDialogs();
    if (FLoopRunning)
        QCoreApplication::exit(0);
}

int OstrelProgram::Run(int argc, char **argv)
{
    QApplication application(argc, argv);
    LoadFrenchLanguage();
    QApplication::setApplicationName(QStringLiteral("Ostrel"));
    OstrelProgram program;
    if (program.AcquireInstance() == SingleInstance::Role::Second)
        return 0;
    program.Demarre(QApplication::arguments().mid(1));
    const int result = program.Execute();
    program.Termine();
    return result;
}

} // namespace Ostrel
