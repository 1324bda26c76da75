#pragma once
// Late-bound client of an automation object of the family, reached on the
// D-Bus session bus as platform/AutomationContract.h describes.

#include "VekError.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QDBusMessage;
class QDBusPendingCall;
class QDBusServiceWatcher;

// The automation object cannot be created, or one of its members failed.
class AutomationError : public VekError
{
public:
    using VekError::VekError;
};

class AutomationObject : public QObject
{
    Q_OBJECT
public:
    // Creates an object of the server that owns the ProgID, starting the
    // server when needed. Throws AutomationError.
    explicit AutomationObject(const QString &progId, QObject *parent = nullptr);
    // Makes the object from a Create sent ahead by requestCreate: waits for
    // its answer. Throws AutomationError.
    AutomationObject(const QString &progId, const QDBusPendingCall &created, QObject *parent = nullptr);
    // Sends the Create, which may start the server, and goes on without waiting.
    static QDBusPendingCall requestCreate(const QString &progId);
    // Asks the bus to start the ProgID's server and goes on without waiting,
    // so that a creation made a little later finds it started or starting.
    static void startServer(const QString &progId);
    // Releases the object (the server counts one user less).
    ~AutomationObject() override;

    QString progId() const { return m_progId; }
    QString objectPath() const { return m_path; }
    // False once the server has left the bus: every later call throws.
    bool isAlive() const { return m_alive; }

    // Puts a property (a bool or a string) and waits for the server. Throws AutomationError.
    void putProperty(const QString &name, const QVariant &value);
    // Sends a method call and goes on without waiting; calls keep their order.
    // Throws AutomationError when the server is known to be gone.
    void callNoWait(const QString &method, const QStringList &args);
    // Calls a method and waits for its answer. Throws AutomationError.
    QVariant call(const QString &method, const QStringList &args = {}, int timeoutMs = -1);

signals:
    // The server left the bus.
    void vanished();

private:
    QDBusMessage createObject();
    // Takes the object that the answer to Create names.
    void adopt(QDBusMessage reply);
    QDBusMessage objectCall(const QString &interface, const QString &method, const QVariantList &args) const;
    QVariant waitFor(const QDBusMessage &call, int timeoutMs, const QString &what);
    void watchServer();
    void markVanished();
    void ensureAlive(const QString &what) const;

    QString m_progId;
    QString m_server; // the server's unique bus name
    QString m_path;
    bool m_alive = false;
    QDBusServiceWatcher *m_watcher = nullptr;
};
