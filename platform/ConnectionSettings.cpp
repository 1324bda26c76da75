/*
 * Turns the settings into an open MySQL connection: applyTo fills in the parameters, then open
 * connects and sets the isolation level for the session.
 */
#include "ConnectionSettings.h"

#include "SqlErrors.h"

#include <QSqlError>
#include <QSqlQuery>

int ConnectionSettings::portSetting()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("VEK_DB_PORT", &ok);
    // Accepts 1 to 65535; an unset variable, a text that is no number, 0 or 70000 all give 3306.
    return ok && port > 0 && port < 65536 ? port : 3306;
}

QString ConnectionSettings::textSetting(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString ConnectionSettings::networkHost() const
{
    const QString server = host.trimmed();
    return server.isEmpty() || server.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("127.0.0.1")
               : server;
}

void ConnectionSettings::applyTo(QSqlDatabase &db) const
{
    // Parameters take effect only at the next opening, so a connection left open would keep its
    // old ones.
    if (db.isOpen())
        db.close();
    db.setHostName(networkHost());
    db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS;MYSQL_OPT_CONNECT_TIMEOUT=%1")
                             .arg(connectTimeoutSeconds));
}

void ConnectionSettings::open(QSqlDatabase &db) const
{
    applyTo(db);
    if (!db.open())
        throwDatabaseError(db.lastError());
    QSqlQuery session(db);
    if (!session.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"))) {
        // The error is copied before closing, and the connection is closed so that none stays open
        // without its isolation level.
        const QSqlError error = session.lastError();
        db.close();
        throwDatabaseError(error);
    }
}
