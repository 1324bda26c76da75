#pragma once
// The logging server on the session bus: owns the name "Eventra.LogApp",
// makes one TLogApp per Create at a path of its own, counts the live objects
// as connected users and drops the objects of a client that leaves the bus.
// ShowWindow asks for the window, for a second start of the program.
// Started by activation, it ends once the last object is gone; it tells when
// its bus goes away (the session ending), which no client's leaving tells.

#include "AutomationContract.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QPointer>

class LogServerHost;
class QDBusServiceWatcher;
class TLogApp;

class AutomationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "vek.Automation.Factory")
public:
    enum class StartMode {
        ByHand,      // stays after the last client, until closed from its window
        Automation,  // started for a client: ends after the last one
    };

    AutomationServer(StartMode mode, const QDBusConnection &bus, QObject *parent = nullptr);
    ~AutomationServer() override;

    // Exports the factory, then takes the bus name. False, with nothing left
    // on the bus, when another server owns the name.
    bool Start();
    // The window the objects act on; set before the event loop runs.
    void SetHost(LogServerHost *host) { FHost = host; }

    StartMode Mode() const { return FMode; }
    void SetMode(StartMode mode) { FMode = mode; }
    int ObjectCount() const { return int(FObjects.size()); }

    // Started by activation, how long the server waits for its first client.
    static constexpr int kFirstClientWaitMs = 60000;

    // The factory's member that brings the server's window up: what a second
    // start of the program asks before it ends.
    static inline const QString ShowWindowMethod = QStringLiteral("ShowWindow");
    // Calls it on the server that owns the name, without starting one; false
    // when none answered.
    static bool AskToShowWindow(const QDBusConnection &bus);

public slots:
    QDBusObjectPath Create();
    void ShowWindow() { emit windowRequested(); }

signals:
    void windowRequested();
    // Started by activation: the last object is gone and the name is released.
    void idle();
    // The connection to the bus is lost: no client can reach the server again.
    void busLost();

private slots:
    // Not exported: the bus exports public slots only.
    void busDisconnected() { emit busLost(); }

private:
    void drop(TLogApp *object);
    void dropObjectsOf(const QString &creator);
    void countChanged();
    void endWhenIdle();

    StartMode FMode;
    QDBusConnection FBus;
    LogServerHost *FHost = nullptr;
    bool FNameOwned = false;
    bool FFactoryExported = false;
    quint64 FLastObjectNumber = 0;
    QHash<QString, QPointer<TLogApp>> FObjects; // by object path
    QDBusServiceWatcher *FCreatorWatcher;
};
