/*
 * Starts, kills and restarts a MariaDB server through the TestDatabase script, in a temporary
 * folder and on a port drawn for this run. SetUp must come first: it makes the folder and port
 * that the other methods use, then copies the settings the script wrote into this process's
 * environment. Folder and port do not change afterwards, so those settings still hold after Kill
 * and Restart.
 */
#include "PrivateDatabaseServer.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port nobody listens on, which the system draws among the free ones:
// never 3306, which any server started meanwhile would take first.
int freePort()
{
    // The address keeps port 0, which makes bind() pick a free port; getsockname() then tells
    // which. The socket is closed so that the server can take that port. 0 is returned when a call
    // fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A zombie no longer holds its files nor its port.
    const QByteArray fields = stat.readAll();
    // The state letter follows the name in parentheses, as in "812 (mariadbd) S 1". The last ")"
    // is sought because a process name may contain one itself.
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

PrivateDatabaseServer &PrivateDatabaseServer::Get()
{
    // On the heap and not deleted here, because GoogleTest deletes the environments registered
    // with it.
    static PrivateDatabaseServer *server = new PrivateDatabaseServer;
    return *server;
}

bool PrivateDatabaseServer::Run(const char *command, QString *error) const
{
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("VEK_DB_DIR"), m_dir->filePath(QStringLiteral("server")));
    settings.insert(QStringLiteral("VEK_ROOT"), m_dir->filePath(QStringLiteral("root")));
    settings.insert(QStringLiteral("VEK_DB_PORT"), QString::number(m_port));
    return TestDatabase::runScript({QLatin1String(command)}, error, settings);
}

void PrivateDatabaseServer::SetUp()
{
    // A short path: the server's socket lives in its folder.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vek-srv-XXXXXX"));
    m_port = freePort();
    QDir().mkpath(m_dir->filePath(QStringLiteral("server")));
    QFile(m_dir->filePath(QStringLiteral("server/killed-by-tests"))).open(QIODevice::WriteOnly);
    QString error;
    if (!Run("start", &error)) {
        // Without these settings, the tests that need the database are skipped.
        qunsetenv("VEK_DB_PORT");
        ADD_FAILURE() << "Le serveur MariaDB privé n'a pas démarré : " << error.toStdString();
        return;
    }
    QFile state(m_dir->filePath(QStringLiteral("server/vek-db.env")));
    if (!state.open(QIODevice::ReadOnly))
        return;
    // Cut at the first "=", so that a value may contain others.
    for (const QByteArray &line : state.readAll().split('\n'))
        if (line.startsWith("VEK_DB_"))
            qputenv(line.left(line.indexOf('=')).constData(), line.mid(line.indexOf('=') + 1));
    // After the loop, so that these two replace what the file may have given.
    qputenv("VEK_DB_APP_USER", "KWENUSER2011");
    qputenv("VEK_DB_APP_PASSWORD", "zqv");
}

void PrivateDatabaseServer::TearDown()
{
    if (m_dir)
        Run("stop");
}

void PrivateDatabaseServer::Kill()
{
    QFile pidFile(m_dir->filePath(QStringLiteral("server/mariadbd.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    // SIGKILL returns before the process has ended; waiting here keeps a following Restart from
    // meeting files or a port still held.
    while (!processGone(pid))
        QThread::msleep(20);
}

bool PrivateDatabaseServer::Restart()
{
    QString error;
    const bool started = Run("start", &error);
    EXPECT_TRUE(started) << error.toStdString();
    return started;
}
