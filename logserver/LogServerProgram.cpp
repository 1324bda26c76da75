#include "LogServerProgram.h"

#include "MainFrm.h"

#include <QTimer>

TLogServerProgram::TLogServerProgram(AutomationServer::StartMode mode, const QDBusConnection &bus)
    : FServer(mode, bus)
{
}

TLogServerProgram::~TLogServerProgram() = default;

bool TLogServerProgram::Start()
{
    if (!FServer.Start())
        return false;
    // The store serves the calls waiting on the bus as soon as the event loop
    // runs. Started for a client, the widgets come a moment later, once the
    // client's opening calls are answered (or at once when a call shows the
    // window); started by hand they come now.
    const bool byHand = FServer.Mode() == AutomationServer::StartMode::ByHand;
    FForm = std::make_unique<TMainForm>(nullptr, TMainForm::Building::Later);
    FServer.SetHost(FForm.get());
    connect(FForm.get(), &TMainForm::serverClosed, this, &TLogServerProgram::ended);
    connect(&FServer, &AutomationServer::windowRequested, FForm.get(), &TMainForm::ShowLog);
    connect(&FServer, &AutomationServer::idle, this, &TLogServerProgram::endAutomatically);
    // Without its bus the server serves no one, however it was started.
    connect(&FServer, &AutomationServer::busLost, this, &TLogServerProgram::endWithoutBus);
    if (byHand)
        putWindowAway();
    else
        QTimer::singleShot(kWindowDelayMs, this, &TLogServerProgram::putWindowAway);
    return true;
}

void TLogServerProgram::endAutomatically()
{
    if (FForm->SaveBeforeAutomaticEnd())
        emit ended();
    else
        FServer.SetMode(AutomationServer::StartMode::ByHand);
}

void TLogServerProgram::endWithoutBus()
{
    // The session is going: no one is left to answer a question. The store
    // writes itself as the window goes, telling a failure on the standard error.
    emit ended();
}

TMainForm *TLogServerProgram::Form()
{
    if (FForm)
        putWindowAway();
    return FForm.get();
}

void TLogServerProgram::putWindowAway()
{
    if (FForm->IsBuilt())
        return;
    FForm->BuildWindow();
    FForm->HideLog();
}
