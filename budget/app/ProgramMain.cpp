/*
 * Runs the program from the QApplication to the last clean-up. Run claims the single instance,
 * then Demarre builds the main data module, the feature modules and the main window in that order,
 * since later ones take references to earlier ones; Execute holds the event loop and Termine
 * undoes the build backwards. A failed start calls Termine itself, and the destructor's later call
 * then does nothing. A request to end the session is kept in FTerminationRequested, which Demarre
 * and Execute both test because there may be no loop to stop yet.
 */
#include "ProgramMain.h"

#include "ApplicationTitle.h"
#include "DataModuleHelpers.h"
#include "FrenchLanguage.h"
#include "Globales.h"
#include "EtabCommands.h"
#include "Intro.h"
#include "Main.h"
#include "MessageVek.h"
#include "ProgramIcon.h"
#include "ServerLog.h"
#include "TerminationSignal.h"
#include "Tools.h"
#include "UdmMain.h"
#include "VekError.h"

#include "UdmEditionDepenses.h"
#include "UdmEditionRecettes.h"
#include "UdmExport.h"
#include "AssistantExport.h"
#include "UdmPrintB1.h"
#include "UdmPrintBudget.h"
#include "UdmReserve.h"
#include "UdmSAH.h"
#include "UdmSaisie.h"
#include "UdmTransfert.h"
#include "UdmVersement.h"
#include "udmSelectCommPub.h"
#include "udmSelectRubriqueMarche.h"
#include "SelectChapitre.h"
#include "SelectCodeGestion.h"
#include "ViewBudget.h"
#include "Developpement.h"
#include "ResultAC.h"
#include "ResultCA.h"
#include "SelectEmplois.h"
#include "BoardingCommands.h"
#include "BoardingPrintCommands.h"
#include "VisuBudget.h"
#include "MigrationCommand.h"
#include "ExchangeCommands.h"
#include "SelectCommandePublique.h"
#include "SelectRubriqueMarche.h"
#include "ChargesCommunes.h"
#include "SelectReserve.h"
#include "DocumentsWorkflow.h"
#include "FermetureReserves.h"

#include <QApplication>

QuillmarProgram::QuillmarProgram() = default;

QuillmarProgram::~QuillmarProgram()
{
    Termine();
}

SingleInstance::Role QuillmarProgram::AcquireInstance()
{
    if (!FInstance) {
        FInstance = new SingleInstance(kInstanceName, this);
        // The signal is connected before acquire(), so a request from a second start finds its
        // receiver in place.
        connect(FInstance, &SingleInstance::activationRequested, this, &QuillmarProgram::BringToFront);
    }
    const SingleInstance::Role role = FInstance->acquire();
    // Unprotected does not stop the start: the reason is written as a warning, and Run turns back
    // on Second alone.
    if (role == SingleInstance::Role::Unprotected)
        qWarning("Quillmar : %s", qPrintable(FInstance->errorString()));
    return role;
}

QIcon QuillmarProgram::Icone()
{
    static const QIcon icone = ProgramIcon(u'Q', QColor(40, 120, 70));
    return icone;
}

bool QuillmarProgram::Demarre()
{
    GlobalesInitialization();
    if (!FTermination) {
        FTermination = new TerminationSignal(this);
        connect(FTermination, &TerminationSignal::received, this, &QuillmarProgram::OnTermination);
    }
    SetApplicationTitle(kTitre);
    QApplication::setWindowIcon(Icone());
    ShowIntro();

    // Set before dmMainCreate, so that the test after it sees a value cleared during that call.
    DemarrageOK = true;
    FdmMain = std::make_unique<TdmMain>();
    dmMain = FdmMain.get();
    FdmMain->dmMainCreate();
    // Termine runs here while FModules and FMainWindow are still empty, which its loop and reset
    // accept.
    if (!DemarrageOK || FTerminationRequested) {
        DemarrageOK = false;
        LibereIntro();
        Termine();
        return false;
    }
    CreeModules();
    if (frmIntro)
        frmIntro->repaint();
    FdmMain->ServerLog->SetUser(NomUtilisateur);
    if (!CreeFenetrePrincipale()) {
        DemarrageOK = false;
        LibereIntro();
        Termine();
        return false;
    }
    return true;
}

// The order counts: TdmEditionDepenses takes *dmEditionRecettes, so the receipts module must
// already exist. Termine frees from the back of this list, so a module goes before those it was
// given.
void QuillmarProgram::CreeModules()
{
    TdmMain &dm = *FdmMain;
    FModules.push_back(std::make_unique<TdmSaisie>(dm));
    FModules.push_back(std::make_unique<TdmSAH>(dm));
    FModules.push_back(std::make_unique<TdmPrintBudget>(dm));
    FModules.push_back(std::make_unique<TdmVersement>(dm));
    FModules.push_back(std::make_unique<TdmReserve>(dm));
    FModules.push_back(std::make_unique<TdmPrintB1>(dm));
    FModules.push_back(std::make_unique<TdmTransfert>(dm));
    FModules.push_back(std::make_unique<TdmEditionRecettes>(dm));
    FModules.push_back(std::make_unique<TdmEditionDepenses>(dm, *dmEditionRecettes));
    FModules.push_back(std::make_unique<TdmExport>(dm));
    FModules.push_back(std::make_unique<TdmSelectCommPuB>(dm));
    FModules.push_back(std::make_unique<TdmSelectRubriqueMarche>(dm));
}

bool QuillmarProgram::CreeFenetrePrincipale()
{
    // The feature windows the main window's commands open.
    RegisterEtabCommands(*FdmMain);
    RegisterStructureWindows(*FdmMain);
    RegisterCodeGestionWindow(*FdmMain);
    RegisterViewBudgetWindow(*FdmMain);
    RegisterDeveloppementCommand(*FdmMain);
    RegisterResultCA(*FdmMain);
    RegisterResultAC(*FdmMain);
    RegisterRecapEmploisWindow(*FdmMain);
    RegisterBoardingCommands(*FdmMain, *dmSAH);
    RegisterBoardingPrintCommands(*FdmMain, *dmSAH, *dmEditionDepenses, *dmVersement);
    RegisterVisuBudgetCommand(*dmPrintBudget);
    RegisterMigration(*FdmMain);
    RegisterExchangeWindows(*FdmMain, *dmTransfert);
    RegisterExportCommands(*FdmMain, *dmExport);
    RegisterCommandePubliqueWindow(*FdmMain);
    RegisterRubriquesMarchesWindow(*FdmMain);
    RegisterChargesCommunes(*FdmMain);
    RegisterReservesWindow(*dmReserve);
    // The workflow gets its reserves step as a function pointer and its readiness report as a
    // lambda that reads dmSAH when it runs, not now.
    RegisterDocumentsWorkflow(*FdmMain, {&OuvreEtapeReserves, [] { dmSAH->PrintAccesEditionCA(); }});

    // The window reads the constants when it is made: a value it cannot use
    // ends the program cleanly instead of leaving it half started.
    try {
        // If the constructor throws, FMainWindow stays null and Demarre takes the start down
        // again.
        FMainWindow = std::make_unique<TfrmMain>(*FdmMain);
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Ouverture de la fenêtre principale impossible"),
                               e.message());
        MsgError(QStringLiteral("La Préparation Budgétaire ne peut pas démarrer :\n") + FilterMessage(e.message()));
        return false;
    }
    FMainWindow->showMaximized();
    return true;
}

int QuillmarProgram::Execute()
{
    // A request that came before the loop must be caught here, since QCoreApplication::exit() has
    // no effect on a loop not yet started.
    if (!FMainWindow || FTerminationRequested)
        return DemarrageOK ? 0 : 1;
    FLoopRunning = true;
    const int result = QApplication::exec();
    FLoopRunning = false;
    return result;
}

void QuillmarProgram::Termine()
{
    // The FdmMain test lets a program that stopped at the instance check be destroyed with nothing
    // to undo.
    if (FTermine || !FdmMain)
        return;
    FTermine = true;
    // The window goes first because its commands use the modules. Popping from the back then frees
    // the modules in a fixed reverse order, which clear() does not promise.
    FMainWindow.reset();
    while (!FModules.empty())
        FModules.pop_back();
    FdmMain->dmMainDestroy();
    LibereIntro();
    dmMain = nullptr;
    FdmMain.reset();
    SupprimeDossierTemp();
    GlobalesFinalization();
}

void QuillmarProgram::BringToFront()
{
    if (frmMain) {
        frmMain->BringToFront();
        return;
    }
    // Still starting: the login dialog (or the splash) comes up instead.
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = frmIntro;
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void QuillmarProgram::OnTermination()
{
    // Noted first, so that a start-up dialog rejected below returns to code that already sees the
    // request.
    FTerminationRequested = true;
    // The session ends: open dialogs give up (a login becomes a cancel), and
    // the event loop ends without asking, so the exit runs in full.
    TerminationSignal::rejectOpenDialogs();
    if (FLoopRunning)
        QCoreApplication::exit(0);
}

int QuillmarProgram::Run(int argc, char **argv)
{
    QApplication application(argc, argv);
    LoadFrenchLanguage();
    QApplication::setApplicationName(QStringLiteral("Quillmar"));
    // Declared after the application and so destroyed before it, as the window and other Qt
    // objects it owns require.
    QuillmarProgram program;
    if (program.AcquireInstance() == SingleInstance::Role::Second)
        return 0;
    // The log client comes early in the start: its server starts meanwhile.
    TServerLog::StartServer();
    if (!program.Demarre())
        return 1;
    const int result = program.Execute();
    program.Termine();
    return result;
}
