/*
 * Drives a remote object over the session bus: a Create call yields its path, and later calls go
 * to that path on the very server that answered. Both constructors end in adopt, which checks the
 * answer, records path and server, and starts watching for the server's departure. From then on
 * m_alive decides whether calls are allowed; it goes from true to false once and never back, so a
 * lost object must be replaced by a new one.
 */
#include "AutomationObject.h"

#include "AutomationContract.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

QDBusConnection bus() { return QDBusConnection::sessionBus(); }

// Without a bus connection there is no daemon interface, and the answer is false, the same as for
// an absent name.
bool isOnBus(const QString &name)
{
    const QDBusConnectionInterface *daemon = bus().interface();
    return daemon && daemon->isServiceRegistered(name).value();
}

// Takes an object path or a plain string. An answer with no argument, or with more than one, gives
// an empty path, which adopt turns into an error.
QString pathFromReply(const QDBusMessage &reply)
{
    if (reply.arguments().size() != 1)
        return {};
    const QVariant answer = reply.arguments().constFirst();
    if (answer.canConvert<QDBusObjectPath>())
        return answer.value<QDBusObjectPath>().path();
    return answer.toString();
}

QVariantList toArguments(const QStringList &args)
{
    QVariantList list;
    list.reserve(args.size());
    for (const QString &arg : args)
        list.append(arg);
    return list;
}

} // namespace

AutomationObject::AutomationObject(const QString &progId, QObject *parent)
    : QObject(parent), m_progId(progId)
{
    if (!bus().isConnected())
        throw AutomationError(QStringLiteral("Le bus de session est injoignable : l'objet %1 ne peut pas être créé.")
                                  .arg(progId));
    adopt(createObject());
}

AutomationObject::AutomationObject(const QString &progId, const QDBusPendingCall &created, QObject *parent)
    : QObject(parent), m_progId(progId)
{
    if (!bus().isConnected())
        throw AutomationError(QStringLiteral("Le bus de session est injoignable : l'objet %1 ne peut pas être créé.")
                                  .arg(progId));
    // The copy is needed because waiting is not a const operation; copies of a pending call share
    // the same underlying call, so no second Create is sent.
    QDBusPendingCall answer = created;
    answer.waitForFinished();
    adopt(answer.reply());
}

QDBusPendingCall AutomationObject::requestCreate(const QString &progId)
{
    QDBusMessage create = QDBusMessage::createMethodCall(progId, Automation::kFactoryPath,
                                                         Automation::kFactoryInterface, Automation::kCreateMethod);
    return bus().asyncCall(create, Automation::kCallTimeoutMs);
}

// Create is repeated at most once, and only when the name has no owner; an error from a server
// still on the bus is thrown at once, since asking again would meet the same server.
void AutomationObject::adopt(QDBusMessage reply)
{
    // A server that is ending as we ask leaves the name free: the second
    // Create starts a new one.
    if (reply.type() == QDBusMessage::ErrorMessage && !isOnBus(m_progId))
        reply = createObject();
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw AutomationError(QStringLiteral("L'objet %1 ne peut pas être créé : %2").arg(m_progId, reply.errorMessage()));
    m_path = pathFromReply(reply);
    if (m_path.isEmpty())
        throw AutomationError(QStringLiteral("Le serveur de l'objet %1 a donné une réponse inattendue.").arg(m_progId));
    m_server = reply.service();
    // Must be set before watchServer, because markVanished returns at once when the flag is false:
    // in the other order, a server already gone would be taken for a live one.
    m_alive = true;
    watchServer();
    if (!m_alive)
        throw AutomationError(QStringLiteral("Le serveur de l'objet %1 s'est arrêté.").arg(m_progId));
}

void AutomationObject::startServer(const QString &progId)
{
    if (!bus().isConnected())
        return;
    QDBusMessage start = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("StartServiceByName"));
    // The flags argument must be unsigned: StartServiceByName expects a string and a 32-bit
    // unsigned integer, and a plain 0 would be sent as a signed one.
    start.setArguments({progId, 0u});
    bus().send(start);
}

// Not run when a constructor throws, so Release goes out only for an object that was fully adopted
// and whose server has not been seen leaving.
AutomationObject::~AutomationObject()
{
    // Release waits for its answer: the server has then taken every message sent
    // before it, even when the program ends right after.
    if (m_alive)
        bus().call(objectCall(Automation::objectInterface(m_progId), Automation::kReleaseMethod, {}),
                   QDBus::Block, Automation::kCallTimeoutMs);
}

QDBusMessage AutomationObject::createObject()
{
    // The one call that may start the server.
    QDBusMessage create = QDBusMessage::createMethodCall(m_progId, Automation::kFactoryPath,
                                                         Automation::kFactoryInterface, Automation::kCreateMethod);
    return bus().call(create, QDBus::Block, Automation::kCallTimeoutMs);
}

QDBusMessage AutomationObject::objectCall(const QString &interface, const QString &method,
                                          const QVariantList &args) const
{
    // Addressed to the server that made the object, never to a newer one that
    // does not know it; and it must not start a server.
    QDBusMessage message = QDBusMessage::createMethodCall(m_server, m_path, interface, method);
    message.setArguments(args);
    message.setAutoStartService(false);
    return message;
}

void AutomationObject::watchServer()
{
    m_watcher = new QDBusServiceWatcher(m_server, bus(), QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &AutomationObject::markVanished);
    // The server may have left before the watch began.
    if (!isOnBus(m_server))
        markVanished();
}

void AutomationObject::markVanished()
{
    if (!m_alive)
        return;
    // Cleared before the signal, so that a slot asking isAlive already gets false. During
    // construction nobody can be connected yet, which is why adopt tests the flag after
    // watchServer instead of relying on the signal.
    m_alive = false;
    emit vanished();
}

void AutomationObject::ensureAlive(const QString &what) const
{
    if (!m_alive || !bus().isConnected())
        throw AutomationError(QStringLiteral("%1 : le serveur de l'objet %2 n'est plus joignable.").arg(what, m_progId));
}

// Gives the first value of the answer, or an invalid QVariant when the method returns nothing. An
// error always throws, but the object is marked as gone only if its server has left the bus: after
// a timeout with the server still there, further calls remain possible.
QVariant AutomationObject::waitFor(const QDBusMessage &call, int timeoutMs, const QString &what)
{
    ensureAlive(what);
    const QDBusMessage reply = bus().call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst();
    if (!isOnBus(m_server))
        markVanished();
    throw AutomationError(QStringLiteral("%1 : %2").arg(what, reply.errorMessage()));
}

void AutomationObject::putProperty(const QString &name, const QVariant &value)
{
    // Set takes its value as a D-Bus variant; a bare bool or string would change the call's
    // signature, hence the QDBusVariant wrapper.
    const QVariantList args{Automation::objectInterface(m_progId), name, QVariant::fromValue(QDBusVariant(value))};
    waitFor(objectCall(kPropertiesInterface, QStringLiteral("Set"), args), Automation::kCallTimeoutMs,
            QStringLiteral("Impossible de modifier %1").arg(name));
}

void AutomationObject::callNoWait(const QString &method, const QStringList &args)
{
    ensureAlive(method);
    // A successful send means only that the message was queued: an error raised by the method
    // itself is not reported here.
    if (!bus().send(objectCall(Automation::objectInterface(m_progId), method, toArguments(args))))
        throw AutomationError(QStringLiteral("%1 : l'appel n'a pas pu être envoyé à l'objet %2.").arg(method, m_progId));
}

QVariant AutomationObject::call(const QString &method, const QStringList &args, int timeoutMs)
{
    return waitFor(objectCall(Automation::objectInterface(m_progId), method, toArguments(args)), timeoutMs, method);
}
