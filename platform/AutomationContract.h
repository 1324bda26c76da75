#pragma once
// How an automation server of the family is reached on the D-Bus session bus.
//
// - The ProgID ("Eventra.LogApp") is the bus name the server owns.
// - The server exports a factory at kFactoryPath, interface kFactoryInterface,
//   whose Create() returns the object path of a new object for the caller.
//   Only Create may start the server (D-Bus activation); every other call is
//   sent without auto-start.
// - Each created object lives at its own path and exposes the members of the
//   server's interface under their own names on the interface named by the
//   ProgID: methods as D-Bus methods, properties through
//   org.freedesktop.DBus.Properties on that same interface, plus Release().
// - An object is dropped when Release() is called or when its creator leaves
//   the bus; the server's user count is the number of live objects.

#include <QString>

namespace Automation {

inline const QString kFactoryPath = QStringLiteral("/");
inline const QString kFactoryInterface = QStringLiteral("vek.Automation.Factory");
inline const QString kCreateMethod = QStringLiteral("Create");
inline const QString kReleaseMethod = QStringLiteral("Release");

// The interface of created objects is named after the ProgID.
inline QString objectInterface(const QString &progId) { return progId; }

// Create and property puts wait at most this long for an answer.
constexpr int kCallTimeoutMs = 5000;

} // namespace Automation
