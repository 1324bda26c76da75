#pragma once
// The start switches of the logging server and its registration: on the
// session bus, being registered means having a D-Bus activation file in the
// user's session-services folder, so that the first Create starts the server.

#include <QString>
#include <QStringList>

namespace ServerRegistration {

enum class StartSwitch {
    None,         // started by hand
    RegServer,    // write the activation file and stop
    UnregServer,  // remove it and stop
    Automation,   // started by activation for a client
};

// Switches follow "/" or "-" and are matched without regard to case;
// "AUTOMATION" and "EMBEDDING" mean the same. The program's own name
// (the first argument) is not looked at.
StartSwitch ParseStartSwitch(const QStringList &arguments);

// $XDG_DATA_HOME/dbus-1/services (by default ~/.local/share/dbus-1/services).
QString ServicesFolder();
QString ServiceFilePath();
// The activation file that starts `program` with the automation switch.
QString ServiceFileContent(const QString &program);

// Both throw FileError. Registering writes the file only when it differs.
void RegisterServer(const QString &program);
void UnregisterServer();

} // namespace ServerRegistration
