#include "LogServerProgram.h"

#include "MainFrm.h"

TLogServerProgram::TLogServerProgram(AutomationServer::StartMode mode, const QDBusConnection &bus)
    : FServer(mode, bus)
{
}

TLogServerProgram::~TLogServerProgram() = default;

bool TLogServerProgram::Start()
{
    if (!FServer.Start())
        return false;
    // Calls already waiting on the bus run once the event loop does, after
    // the window is there to answer them.
    FForm = std::make_unique<TMainForm>();
    FServer.SetHost(FForm.get());
    connect(FForm.get(), &TMainForm::serverClosed, this, &TLogServerProgram::ended);
    connect(&FServer, &AutomationServer::windowRequested, FForm.get(), &TMainForm::ShowLog);
    connect(&FServer, &AutomationServer::idle, this, [this] {
        if (FForm->SaveBeforeAutomaticEnd())
            emit ended();
        else
            FServer.SetMode(AutomationServer::StartMode::ByHand);
    });
    FForm->HideLog();
    return true;
}
