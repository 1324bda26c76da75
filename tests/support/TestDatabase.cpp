/*
 * Makes a uniquely named database by running the shell script, opens connections to it through
 * Qt's registry, and tears both down again. Connections are kept by name rather than as handles,
 * because Qt refuses to remove one cleanly while a handle to it is alive. The list of names drives
 * the cleanup in the destructor, except for withConnection, which removes its own. The constructor
 * reports failure through isValid() and error(), so a test checks these before it uses app() or
 * admin().
 */
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

QString setting(const char *name, const QString &fallback = {})
{
    const QString value = qEnvironmentVariable(name);
    // A variable set to an empty text counts as absent, so it gets the fallback too.
    return value.isEmpty() ? fallback : value;
}

QString sourceRoot()
{
    return setting("VEK_SOURCE_ROOT", QStringLiteral(VEK_DEFAULT_SOURCE_ROOT));
}

// Letters and digits only: a name without '_' needs no escaping in grants.
QString uniqueName()
{
    // The process number separates programs running together, the random part databases within
    // one. Process 4321 with 0xab gives "vekt4321x0000ab".
    return QStringLiteral("vekt%1x%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

std::unique_ptr<TestDatabase> &sharedInstance()
{
    // Held by pointer so that releaseShared() can destroy it at a chosen moment; a later shared()
    // would build a new database under another name.
    static std::unique_ptr<TestDatabase> instance;
    return instance;
}

} // namespace

bool TestDatabase::serverAvailable()
{
    return !qEnvironmentVariableIsEmpty("VEK_DB_PORT");
}

TestDatabase &TestDatabase::shared()
{
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<TestDatabase>();
    return *instance;
}

void TestDatabase::releaseShared()
{
    sharedInstance().reset();
}

bool TestDatabase::runScript(const QStringList &arguments, QString *errorOutput,
                             const QProcessEnvironment &settings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("VEK_BINARY_ROOT")))
        env.insert(QStringLiteral("VEK_BINARY_ROOT"), QStringLiteral(VEK_DEFAULT_BINARY_ROOT));
    // Inserted last, so the caller's settings win over both the inherited environment and the
    // default above.
    env.insert(settings);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("bash"),
                  QStringList{QDir(sourceRoot()).filePath(QStringLiteral("scripts/db.sh"))} + arguments);
    // A script that does not start, runs past 120 seconds, crashes or returns a nonzero code
    // counts as failed.
    const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    // The process's own error text is added because a bash that never started leaves nothing on
    // standard error.
    if (!ok && errorOutput)
        *errorOutput = QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
    return ok;
}

TestDatabase::TestDatabase()
    : m_host(setting("VEK_DB_HOST", QStringLiteral("127.0.0.1"))),
      m_name(uniqueName()), m_port(setting("VEK_DB_PORT").toInt()),
      m_appUser(setting("VEK_DB_APP_USER", QStringLiteral("KWENUSER2011"))),
      m_appPassword(setting("VEK_DB_APP_PASSWORD", QStringLiteral("zqv"))),
      m_adminUser(setting("VEK_DB_ADMIN_USER", QStringLiteral("QobInst"))),
      m_adminPassword(setting("VEK_DB_ADMIN_PASSWORD")), m_appConnection(m_name + QStringLiteral("_app")),
      m_adminConnection(m_name + QStringLiteral("_admin"))
{
    if (!serverAvailable()) {
        m_error = QStringLiteral("VEK_DB_PORT absent : aucun serveur de test.");
        return;
    }
    QString output;
    if (!runScript({QStringLiteral("load"), m_name}, &output)) {
        m_error = QStringLiteral("Chargement de la base %1 impossible : %2").arg(m_name, output);
        return;
    }
    // The second connection is tried only if the first opened, so m_error keeps the reason of the
    // first failure.
    m_valid = open(m_appConnection, m_appUser, m_appPassword, m_name)
              && open(m_adminConnection, m_adminUser, m_adminPassword, m_name);
}

TestDatabase::~TestDatabase()
{
    for (const QString &connection : std::as_const(m_connections)) {
        // The temporary handle is gone by the end of this statement, before the removal on the
        // next line.
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    // Depends on the server, not on m_valid, so that a database whose loading stopped halfway is
    // dropped as well.
    if (serverAvailable())
        runScript({QStringLiteral("drop"), m_name});
}

QSqlDatabase TestDatabase::added(const QString &connectionName, const QString &user, const QString &password,
                                 const QString &database) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    db.setHostName(m_host);
    db.setPort(m_port);
    db.setDatabaseName(database);
    db.setUserName(user);
    db.setPassword(password);
    return db;
}

bool TestDatabase::open(const QString &connectionName, const QString &user, const QString &password,
                        const QString &database)
{
    QSqlDatabase db = added(connectionName, user, password, database);
    // Recorded before the attempt to open, so that the destructor also removes a connection that
    // failed.
    m_connections.append(connectionName);
    if (db.open())
        return true;
    m_error = QStringLiteral("Connexion de %1 à %2 impossible : %3").arg(user, database, db.lastError().text());
    return false;
}

QSqlDatabase TestDatabase::app() const
{
    return QSqlDatabase::database(m_appConnection, false);
}

QSqlDatabase TestDatabase::admin() const
{
    return QSqlDatabase::database(m_adminConnection, false);
}

QSqlDatabase TestDatabase::connect(const QString &user, const QString &password, const QString &database)
{
    // The list only grows, so its size gives a fresh number: with the two standard connections
    // present, the first extra one ends in "_extra2".
    const QString connectionName = QStringLiteral("%1_extra%2").arg(m_name).arg(m_connections.size());
    // Only a null name selects the test's own database; an empty, non-null one is passed on as it
    // is. On failure the caller gets a closed connection and the reason is in error().
    open(connectionName, user, password, database.isNull() ? m_name : database);
    return QSqlDatabase::database(connectionName, false);
}

QString TestDatabase::withConnection(const QString &user, const QString &password, const QString &database,
                                     const std::function<void(const QSqlDatabase &)> &use) const
{
    // The name is the same for each call, so `use` must not call withConnection again on this
    // object.
    const QString name = m_name + QStringLiteral("_passing");
    // Declared outside the block, whose end destroys the handle before removeDatabase.
    QString failure;
    {
        QSqlDatabase db = added(name, user, password, database);
        if (db.open())
            use(db);
        else
            failure = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

QList<QStringList> TestDatabase::textRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    // Has the driver hand over decimals as text instead of rounding them through a double.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // EXPECT records the failure without leaving the function, so a failed query still returns,
    // with no rows.
    EXPECT_TRUE(query.prepare(sql)) << sql.toStdString() << " " << query.lastError().text().toStdString();
    for (const QVariant &value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << sql.toStdString() << " " << query.lastError().text().toStdString();
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        // A NULL would otherwise become an empty text and compare equal to a real empty value.
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QStringLiteral("<NULL>") : query.value(i).toString());
        rows << row;
    }
    return rows;
}
