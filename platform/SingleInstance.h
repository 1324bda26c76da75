#pragma once
// One running instance of a program per user session, in place of a named
// mutex and a broadcast window message. A lock file held for the life of the
// process is the mutex: the system releases it when the process ends, so the
// lock of a crashed instance is taken over. The running instance listens on a
// local socket beside it; a second start asks it, through that socket, to come
// to the front, waits for its answer and ends.
//
// Both files live in the user's runtime folder (XDG_RUNTIME_DIR), or in a
// private folder "vek-<uid>" of the temporary folder when there is none.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        First,        // this process is the running instance
        Second,       // another one runs: it was asked to come to the front
        Unprotected   // the lock cannot be taken: the caller runs without it
    };

    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the name or, when another instance holds it, sends it the request.
    Role acquire();
    // Why the last acquire() gave Unprotected.
    const QString &errorString() const { return FError; }

    QString lockFileName() const;
    QString serverName() const;

    // How long a second start tries to reach an instance that holds the lock
    // but does not listen yet (it may be starting).
    static constexpr int kContactTimeoutMs = 5000;

signals:
    // Another start asked this instance to come to the front.
    void activationRequested();

private:
    // First or Unprotected once decided; nothing when another instance holds the lock.
    std::optional<Role> takeLock();
    bool listen();
    bool notifyRunningInstance() const;
    void answerClient();

    QString FName;
    QString FFolder;
    QString FError;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
};
