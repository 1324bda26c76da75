// Eventra, the family's logging server. The registration switches work without
// a display; otherwise the server takes its name on the session bus, keeps
// its window behind the tray icon (minimised where there is none) and serves
// its clients from the main thread's event loop. Started while another
// server runs, it brings that server's window up and ends.

#include "ApplicationTitle.h"
#include "AutomationServer.h"
#include "FrenchLanguage.h"
#include "LogServerProgram.h"
#include "ServerRegistration.h"
#include "TerminationSignal.h"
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
    LoadFrenchLanguage();
    QApplication::setApplicationName(QStringLiteral("Eventra"));
    SetApplicationTitle(QStringLiteral("Log"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Registered again at every start, as the program may have moved.
    try {
        ServerRegistration::RegisterServer(QCoreApplication::applicationFilePath());
    } catch (const FileError &error) {
        complain(error.message());
    }

    const bool byActivation = startSwitch == StartSwitch::Automation;
    TLogServerProgram program(byActivation ? AutomationServer::StartMode::Automation
                                           : AutomationServer::StartMode::ByHand,
                              QDBusConnection::sessionBus());
    if (!QDBusConnection::sessionBus().isConnected()) {
        complain(QStringLiteral("le bus de session est injoignable."));
        return 1;
    }
    if (!program.Start()) {
        // Started again by hand: the user is looking for the running server's window.
        if (!byActivation && AutomationServer::AskToShowWindow(QDBusConnection::sessionBus())) {
            complain(QStringLiteral("un serveur de messages est déjà lancé dans cette session : sa fenêtre est "
                                    "affichée."));
            return 0;
        }
        complain(QStringLiteral("un autre serveur de messages est déjà lancé dans cette session."));
        return 1;
    }
    // Exit, not quit: quit closes the windows first, and closing only puts
    // the window away.
    const auto end = [] { QCoreApplication::exit(0); };
    QObject::connect(&program, &TLogServerProgram::ended, &app, end);
    // The session ending: the store still writes itself when SaveOnQuit asks
    // it, as the window goes.
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::received, &app, end);
    return app.exec();
}
