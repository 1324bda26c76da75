/*
 * Creates the source database and its read-only account through the budget database's
 * administration connection, then opens a connection of its own on the new database and replays
 * the fixture's statements there. The constructor stops at the first failure with the reason in
 * m_error; the VEK_MIGRATION_DB_* settings are set only once everything has loaded. The destructor
 * undoes it all through the budget connection, so the TestDatabase must outlive this object.
 */
#include "MigrationSource.h"

#include "SqlScript.h"
#include "TestDatabase.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Up to 16 hexadecimal digits, without leading zeros; with no quote among them, they go into the
// SQL below unescaped.
QString randomHex()
{
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

} // namespace

QString MigrationSource::fixtureFile()
{
    QString root = qEnvironmentVariable("VEK_SOURCE_ROOT");
    if (root.isEmpty())
        root = QStringLiteral(VEK_DEFAULT_SOURCE_ROOT);
    return QDir(root).filePath(QStringLiteral("tests/budget/exchange/fixtures/comptabilite_budgetaire.sql"));
}

MigrationSource::MigrationSource(TestDatabase &budget, Rows rows)
    : m_budget(budget), m_name(budget.name() + QStringLiteral("src")),
      m_user(QStringLiteral("VEKUSER") + randomHex().left(12)), m_password(randomHex() + randomHex())
{
    if (!budget.isValid()) {
        m_error = budget.error();
        return;
    }
    QSqlQuery server(budget.admin());
    // In this order because the grant names both the database and the account. The bare % is
    // MariaDB's "any host": arg() replaces only a % followed by a digit.
    const QStringList statements = {
        QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(m_name),
        QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(m_user, m_password),
        QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(m_name, m_user),
    };
    for (const QString &statement : statements)
        if (!server.exec(statement)) {
            m_error = server.lastError().text();
            return;
        }
    m_admin = budget.connect(budget.adminUser(), budget.adminPassword(), m_name);
    if (!m_admin.isOpen()) {
        m_error = QStringLiteral("Connexion à %1 impossible.").arg(m_name);
        return;
    }
    if (!load(rows))
        return;
    qputenv("VEK_MIGRATION_DB_NAME", m_name.toUtf8());
    qputenv("VEK_MIGRATION_DB_USER", m_user.toUtf8());
    qputenv("VEK_MIGRATION_DB_PASSWORD", m_password.toUtf8());
    m_valid = true;
}

MigrationSource::~MigrationSource()
{
    qunsetenv("VEK_MIGRATION_DB_NAME");
    qunsetenv("VEK_MIGRATION_DB_USER");
    qunsetenv("VEK_MIGRATION_DB_PASSWORD");
    if (!m_budget.isValid())
        return;
    QSqlQuery server(m_budget.admin());
    // IF EXISTS because the constructor may have stopped before creating the database or the
    // account.
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    server.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(m_user));
}

QSqlDatabase MigrationSource::admin() const
{
    return m_admin;
}

bool MigrationSource::exec(const QString &sql, QString *error) const
{
    QSqlQuery query(m_admin);
    if (query.exec(sql))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool MigrationSource::load(Rows rows)
{
    bool readable = false;
    const QStringList statements = SqlStatements(fixtureFile(), &readable);
    if (!readable) {
        m_error = QStringLiteral("%1 illisible.").arg(fixtureFile());
        return false;
    }
    for (const QString &sql : statements) {
        // Without rows, a statement is kept only if its text starts with CREATE in capitals, so an
        // INSERT is passed over.
        if (rows == Rows::None && !sql.startsWith(QLatin1String("CREATE")))
            continue;
        QString failure;
        if (!exec(sql, &failure)) {
            m_error = failure + QStringLiteral(" : ") + sql.left(200);
            return false;
        }
    }
    return true;
}
