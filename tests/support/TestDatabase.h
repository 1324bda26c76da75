#pragma once
// A fresh budget database of the test's own, loaded from db/ by scripts/db.sh
// on the private server that scripts/test.sh starts (settings VEK_DB_*), and
// dropped again at the end. Executables that use it are declared with the
// DATABASE flag of vek_add_test.

#include "ConnectionSettings.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class TestDatabase
{
public:
    // Creates and loads the database; isValid() tells whether it worked.
    TestDatabase();
    // Closes the connections it opened and drops the database.
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // True when a server was started for the tests (VEK_DB_PORT is set).
    static bool serverAvailable();
    // One database for the whole executable, made on first use and dropped
    // when the test program ends.
    static TestDatabase &shared();
    static void releaseShared();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }

    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString name() const { return m_name; }
    QString appUser() const { return m_appUser; }
    QString appPassword() const { return m_appPassword; }
    QString adminUser() const { return m_adminUser; }
    QString adminPassword() const { return m_adminPassword; }
    // The application account's settings for the database.
    ConnectionSettings appSettings() const { return {m_host, m_port, m_name, m_appUser, m_appPassword}; }

    // Open connections (QMYSQL over TCP) to the database, as the application
    // account and as the administration account.
    QSqlDatabase app() const;
    QSqlDatabase admin() const;
    // A further connection of the test's own, opened with the given account;
    // closed and removed with the TestDatabase.
    QSqlDatabase connect(const QString &user, const QString &password, const QString &database = {});
    // Runs `use` on a connection of its own, opened with the given account on
    // the database and closed again afterwards, so that no program counts it
    // as a user then; the driver's reason when it does not open, else empty.
    QString withConnection(const QString &user, const QString &password, const QString &database,
                           const std::function<void(const QSqlDatabase &)> &use) const;

    // Runs scripts/db.sh with the arguments (and settings added to the
    // environment); its error output on failure.
    static bool runScript(const QStringList &arguments, QString *errorOutput = nullptr,
                          const QProcessEnvironment &settings = {});

    // The rows of a query, each value as text (amounts exact, NULL as
    // "<NULL>"), so that two readings compare row for row; a failed query
    // fails the test.
    static QList<QStringList> textRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

private:
    // A connection of that name, set up but not opened.
    QSqlDatabase added(const QString &connectionName, const QString &user, const QString &password,
                       const QString &database) const;
    bool open(const QString &connectionName, const QString &user, const QString &password,
              const QString &database);

    bool m_valid = false;
    QString m_error;
    QString m_host, m_name;
    int m_port = 0;
    QString m_appUser, m_appPassword, m_adminUser, m_adminPassword;
    QString m_appConnection, m_adminConnection;
    QStringList m_connections;
};

// First line of a test that needs the database: skips when no server was
// started, fails when the database could not be made.
#define VEK_REQUIRE_DATABASE(db)                                                                   \
    do {                                                                                           \
        if (!TestDatabase::serverAvailable())                                                      \
            GTEST_SKIP() << "Pas de serveur MariaDB de test (VEK_DB_PORT absent) : lancez "        \
                            "scripts/test.sh ou « source scripts/db.sh; vek_db_start <dossier> ». "; \
        ASSERT_TRUE((db).isValid()) << (db).error().toStdString();                                 \
    } while (false)
