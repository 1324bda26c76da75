#pragma once
// The budget-accounting application's database that the migration reads,
// stood up on the test server beside a budget database: made from
// tests/budget/exchange/fixtures/comptabilite_budgetaire.sql under a name of
// its own (the budget database's name followed by "src", so that executables
// run side by side), read through an account that may only SELECT, and given
// to the program through its settings VEK_MIGRATION_DB_NAME, _USER and
// _PASSWORD. Dropped with its account at the end.

#include <QSqlDatabase>
#include <QString>

class TestDatabase;

class MigrationSource
{
public:
    // Empty fixture: the tables only, no row (a benchmark fills its own).
    enum class Rows { Fixture, None };
    explicit MigrationSource(TestDatabase &budget, Rows rows = Rows::Fixture);
    ~MigrationSource();
    MigrationSource(const MigrationSource &) = delete;
    MigrationSource &operator=(const MigrationSource &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    QString user() const { return m_user; }
    // The source database as the administration account, to change its rows.
    QSqlDatabase admin() const;
    // One statement as the administration account; false with the server's text.
    bool exec(const QString &sql, QString *error = nullptr) const;

    static QString fixtureFile();

private:
    bool load(Rows rows);

    TestDatabase &m_budget;
    bool m_valid = false;
    QString m_error;
    QString m_name, m_user, m_password;
    QSqlDatabase m_admin;
};
