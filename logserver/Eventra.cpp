// Eventra, the family's logging server. The registration switches work without
// a display; otherwise the server takes its name on the session bus, keeps
// its window hidden behind the tray icon and serves its clients from the
// main thread's event loop.

#include "AutomationServer.h"
#include "MainFrm.h"
#include "ServerRegistration.h"
#include "TerminationSignal.h"
#include "TrayIcon.h"
#include "VekError.h"

#include <QApplication>
#include <QDBusConnection>
#include <cstdio>

namespace {

void complain(const QString &message)
{
    std::fprintf(stderr, "Eventra : %s\n", message.toLocal8Bit().constData());
}

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int registration(int argc, char **argv, ServerRegistration::StartSwitch startSwitch)
{
    QCoreApplication app(argc, argv);
    try {
        if (startSwitch == ServerRegistration::StartSwitch::RegServer)
            ServerRegistration::RegisterServer(QCoreApplication::applicationFilePath());
        else
            ServerRegistration::UnregisterServer();
    } catch (const FileError &error) {
        complain(error.message());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    using ServerRegistration::StartSwitch;
    const StartSwitch startSwitch = ServerRegistration::ParseStartSwitch(argumentsOf(argc, argv));
    if (startSwitch == StartSwitch::RegServer || startSwitch == StartSwitch::UnregServer)
        return registration(argc, argv, startSwitch);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Eventra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Log"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Registered again at every start, as the program may have moved.
    try {
        ServerRegistration::RegisterServer(QCoreApplication::applicationFilePath());
    } catch (const FileError &error) {
        complain(error.message());
    }

    const bool byActivation = startSwitch == StartSwitch::Automation;
    AutomationServer server(byActivation ? AutomationServer::StartMode::Automation : AutomationServer::StartMode::ByHand,
                            QDBusConnection::sessionBus());
    if (!QDBusConnection::sessionBus().isConnected()) {
        complain(QStringLiteral("le bus de session est injoignable."));
        return 1;
    }
    if (!server.Start()) {
        complain(QStringLiteral("un autre serveur de messages est déjà lancé dans cette session."));
        return 1;
    }

    TMainForm form;
    server.SetHost(&form);
    QObject::connect(&form, &TMainForm::serverClosed, &app, &QCoreApplication::quit);
    QObject::connect(&server, &AutomationServer::idle, &app, [&] {
        if (form.SaveBeforeAutomaticEnd())
            QCoreApplication::quit();
        else
            server.SetMode(AutomationServer::StartMode::ByHand);
    });
    // The session ending: the store still writes itself when SaveOnQuit asks
    // it, as the window goes.
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, &app, &QCoreApplication::quit);
    // Started by hand on a desktop without a notification area, a hidden
    // window could never be reached again.
    if (!byActivation && !TTrayIcon::IsAvailable())
        form.ShowLog();
    return app.exec();
}
