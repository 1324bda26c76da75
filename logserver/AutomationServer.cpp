#include "AutomationServer.h"

#include "Eventra_TLB.h"
#include "LogAutomation.h"
#include "LogServerHost.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QTimer>
#include <algorithm>

AutomationServer::AutomationServer(StartMode mode, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), FMode(mode), FBus(bus), FCreatorWatcher(new QDBusServiceWatcher(this))
{
    FCreatorWatcher->setConnection(bus);
    FCreatorWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(FCreatorWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationServer::dropObjectsOf);
}

AutomationServer::~AutomationServer()
{
    for (auto it = FObjects.cbegin(); it != FObjects.cend(); ++it) {
        FBus.unregisterObject(it.key());
        delete it.value();
    }
    if (FFactoryExported)
        FBus.unregisterObject(Automation::kFactoryPath);
    if (FNameOwned)
        FBus.unregisterService(Eventra_TLB::ProgId);
}

bool AutomationServer::Start()
{
    // The connection's own signal, sent by the library as the bus goes.
    FBus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), this, SLOT(busDisconnected()));
    // The factory is there before the name, so that no Create finds the name
    // without its object.
    FFactoryExported = FBus.registerObject(Automation::kFactoryPath, this, QDBusConnection::ExportAllSlots);
    if (!FFactoryExported)
        return false;
    FNameOwned = FBus.registerService(Eventra_TLB::ProgId);
    if (!FNameOwned) {
        FBus.unregisterObject(Automation::kFactoryPath);
        FFactoryExported = false;
        return false;
    }
    // A client that started us and left before asking must not keep us alive.
    if (FMode == StartMode::Automation)
        QTimer::singleShot(kFirstClientWaitMs, this, [this] {
            if (FLastObjectNumber == 0 && FMode == StartMode::Automation)
                endWhenIdle();
        });
    return true;
}

bool AutomationServer::AskToShowWindow(const QDBusConnection &bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Eventra_TLB::ProgId, Automation::kFactoryPath,
                                                       Automation::kFactoryInterface, ShowWindowMethod);
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, Automation::kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QDBusObjectPath AutomationServer::Create()
{
    if (!FHost) {
        sendErrorReply(Eventra_TLB::MemberError, QStringLiteral("Le serveur de messages démarre encore."));
        return {};
    }
    const QString creator = calledFromDBus() ? message().service() : QString();
    const QString path = QStringLiteral("/LogApp/%1").arg(++FLastObjectNumber);
    auto *object = new TLogApp(*FHost, creator, this);
    object->SetOnRelease([this](TLogApp *released) { drop(released); });
    if (!FBus.registerObject(path, object, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)) {
        delete object;
        sendErrorReply(Eventra_TLB::MemberError, QStringLiteral("L'objet %1 n'a pas pu être publié.").arg(path));
        return {};
    }
    FObjects.insert(path, object);
    if (!creator.isEmpty()) {
        FCreatorWatcher->addWatchedService(creator);
        // A client that left before the watch began would never be seen leaving.
        if (!FBus.interface()->isServiceRegistered(creator).value()) {
            drop(object);
            sendErrorReply(Eventra_TLB::MemberError, QStringLiteral("Le programme client a quitté le bus."));
            return {};
        }
    }
    countChanged();
    return QDBusObjectPath(path);
}

void AutomationServer::drop(TLogApp *object)
{
    const QString path = FObjects.key(object);
    if (path.isEmpty())
        return;
    FObjects.remove(path);
    FBus.unregisterObject(path);
    // The object may be the one answering the call in progress.
    object->deleteLater();
    const QString creator = object->Creator();
    const bool creatorHasOthers = std::any_of(FObjects.cbegin(), FObjects.cend(), [&creator](const auto &o) {
        return o && o->Creator() == creator;
    });
    if (!creator.isEmpty() && !creatorHasOthers)
        FCreatorWatcher->removeWatchedService(creator);
    countChanged();
}

void AutomationServer::dropObjectsOf(const QString &creator)
{
    const auto objects = FObjects.values();
    for (const QPointer<TLogApp> &object : objects)
        if (object && object->Creator() == creator)
            drop(object);
}

void AutomationServer::countChanged()
{
    if (FHost)
        FHost->SetUserCount(ObjectCount());
    if (ObjectCount() == 0 && FMode == StartMode::Automation)
        endWhenIdle();
}

void AutomationServer::endWhenIdle()
{
    // The name goes first: from then on a new client starts a new server. A
    // Create that reached us before the release is still answered, so the
    // count is checked again once the calls already received have run.
    if (FNameOwned) {
        FBus.unregisterService(Eventra_TLB::ProgId);
        FNameOwned = false;
    }
    QMetaObject::invokeMethod(this, [this] {
        if (ObjectCount() == 0 && FMode == StartMode::Automation)
            emit idle();
    }, Qt::QueuedConnection);
}
