/*
 * Runs one throwaway MariaDB server for the whole test executable by calling scripts/db.sh on a
 * temporary folder. SetUp creates the folder and learns the port from the script's output; the
 * script is told that folder on each call, so start, reset and stop act on the same server. Sql
 * talks to it through the command-line client, LogsIn through a Qt connection. Both need SetUp to
 * have run, for the folder or the port.
 */
#include "BareServer.h"

#include "ConnectionSettings.h"
#include "UCompteMySQL.h"
#include "VekError.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QUuid>

namespace {

QString str(const char *text) { return QString::fromUtf8(text); }

// The framework owns it and starts it before the first test.
[[maybe_unused]] testing::Environment *const kBareServer = testing::AddGlobalTestEnvironment(&BareServer::Get());

} // namespace

BareServer &BareServer::Get()
{
    // Made with new and never deleted here, because the test framework deletes the environments
    // registered with it. A plain static object would be destroyed twice.
    static BareServer *server = new BareServer;
    return *server;
}

void BareServer::SetUp()
{
    // Started before any test changes the temporary folder.
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + str("/vek-bare-XXXXXX"));
    QString output;
    // The port is the last line the script prints; if the start fails, port stays 0.
    if (Run("bare-start", &output))
        port = output.section(u'\n', -1).toInt();
}

void BareServer::TearDown() { Run("bare-stop"); }

bool BareServer::Run(const char *command, QString *output) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(str("VEK_DB_BARE_ROOT_PASSWORD"), MotDePasseRootParDefaut());
    process.setProcessEnvironment(environment);
    process.start(str("bash"), {qEnvironmentVariable("VEK_SOURCE_ROOT") + str("/scripts/db.sh"), QLatin1String(command),
                                m_dir->path()});
    process.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString BareServer::Sql(const QString &statements) const
{
    QProcess process;
    process.start(str("mariadb"), {str("--defaults-file=") + m_dir->path() + str("/maintenance.cnf"), str("--batch"),
                                   str("--skip-column-names")});
    process.write(statements.toUtf8());
    // The client reads statements until its input ends, so without this it would wait for more
    // until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool LogsIn(const QString &user, const QString &password)
{
    const QString name = QUuid::createUuid().toString();
    bool open = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(str("QMYSQL"), name);
        ConnectionSettings settings;
        settings.host = str("127.0.0.1");
        settings.port = BareServer::Get().port;
        settings.database = str("mysql");
        settings.user = user;
        settings.password = password;
        try {
            settings.open(db);
            // Reached only if open did not throw; a refused login arrives as DatabaseError and
            // leaves the answer false.
            open = true;
        } catch (const DatabaseError &) {
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return open;
}
