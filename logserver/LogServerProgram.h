#pragma once
// The logging server as the program runs it: its name on the session bus
// first, then the log window whose store serves the clients, put away behind
// the tray icon or, where the desktop has no notification area, minimised in
// its place. Started by activation it ends after its last client, and however
// started it ends when its bus goes, once its messages are written when they
// ask to be.

#include "AutomationServer.h"

#include <QObject>
#include <memory>

class TMainForm;

class TLogServerProgram : public QObject
{
    Q_OBJECT
public:
    TLogServerProgram(AutomationServer::StartMode mode, const QDBusConnection &bus);
    ~TLogServerProgram() override;

    // Takes the name, then makes the store and the window; false, with no
    // window made, when another server of the session owns the name.
    bool Start();
    // The window, its widgets made and put away if they were not yet.
    TMainForm *Form();

    // Started for a client, how long the widgets wait after the start.
    static constexpr int kWindowDelayMs = 250;

signals:
    // The window was closed for good, the last client of a server started
    // by activation has gone, or the bus has: the program ends.
    void ended();

private:
    // After the last client: writes the messages when SaveOnQuit asks it, then
    // ends; when they cannot be written and the user keeps the server, it
    // stays as if started by hand.
    void endAutomatically();
    // The bus gone: ends without a question, the messages written as it ends.
    void endWithoutBus();
    // Makes the widgets, once, and puts the window away.
    void putWindowAway();

    AutomationServer FServer;
    std::unique_ptr<TMainForm> FForm; // goes before the server that points at it
};
