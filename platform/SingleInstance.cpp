#include "SingleInstance.h"

#include "PrivateFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <unistd.h>

namespace {

// What the second start sends, and what the running instance answers once it
// has come to the front.
const QByteArray kRequest = QByteArrayLiteral("ACTIVATE\n");
const QByteArray kAnswer = QByteArrayLiteral("OK\n");

// The runtime folder when it is the user's own, else a private folder of the
// temporary folder.
QString instanceFolder(QString *error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QFileInfo info(runtime);
        if (info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid())
            return QDir::cleanPath(runtime);
    }
    const QString relative = QStringLiteral("vek-%1").arg(::geteuid());
    if (!PrivateFolder::ensure(QDir::tempPath(), relative, error))
        return {};
    return QDir(QDir::tempPath()).filePath(relative);
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), FName(name) {}

SingleInstance::~SingleInstance()
{
    if (FServer)
        FServer->close();
}

QString SingleInstance::lockFileName() const
{
    return QDir(FFolder).filePath(FName + QStringLiteral(".lock"));
}

QString SingleInstance::serverName() const
{
    return QDir(FFolder).filePath(FName + QStringLiteral(".socket"));
}

SingleInstance::Role SingleInstance::acquire()
{
    FError.clear();
    FFolder = instanceFolder(&FError);
    if (FFolder.isEmpty())
        return Role::Unprotected;
    if (const std::optional<Role> role = takeLock())
        return *role;
    if (notifyRunningInstance())
        return Role::Second;
    // The running instance may have ended without answering: take its place.
    return takeLock().value_or(Role::Second);
}

std::optional<SingleInstance::Role> SingleInstance::takeLock()
{
    FLock = std::make_unique<QLockFile>(lockFileName());
    // Only a dead owner makes the lock stale, never its age.
    FLock->setStaleLockTime(0);
    if (FLock->tryLock(0)) {
        if (listen())
            return Role::First;
        // Unreachable while holding the lock: let the next start be the first.
        FLock.reset();
        return Role::Unprotected;
    }
    const bool heldByAnother = FLock->error() == QLockFile::LockFailedError;
    FLock.reset();
    if (heldByAnother)
        return std::nullopt;
    FError = QStringLiteral("Le verrou « %1 » ne peut pas être pris.").arg(lockFileName());
    return Role::Unprotected;
}

bool SingleInstance::listen()
{
    // A socket left by a crashed instance: we hold the lock, so it is stale.
    QLocalServer::removeServer(serverName());
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(serverName())) {
        FError = QStringLiteral("Impossible d'écouter sur « %1 » : %2").arg(serverName(), FServer->errorString());
        delete FServer;
        FServer = nullptr;
        return false;
    }
    connect(FServer, &QLocalServer::newConnection, this, &SingleInstance::answerClient);
    return true;
}

void SingleInstance::answerClient()
{
    while (QLocalSocket *client = FServer->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, client, [this, client] {
            if (!client->canReadLine())
                return;
            const QByteArray request = client->readLine();
            if (request == kRequest)
                emit activationRequested();
            client->write(kAnswer);
            client->flush();
            client->disconnectFromServer();
        });
    }
}

bool SingleInstance::notifyRunningInstance() const
{
    const QDeadlineTimer deadline(kContactTimeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(kRequest);
            socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
            // Sent synchronously: the answer comes once the window is in front.
            while (!socket.canReadLine() && socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            }
            return socket.canReadLine() && socket.readLine() == kAnswer;
        }
        // The running instance may not listen yet.
        QThread::msleep(50);
    }
    return false;
}
