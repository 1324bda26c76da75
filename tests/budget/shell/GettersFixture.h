#pragma once
// The main data module on the test's database with the working establishment
// and year set, and the small SQL fixtures of fixtures/ loaded on demand.

#include "ShellFixture.h"
#include "SqlScript.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

class GettersFixture : public ShellFixture
{
protected:
    static inline const QString kEtab = QStringLiteral("0000001B");      // autonomous, budget ready
    static inline const QString kSupport = QStringLiteral("0000002C");   // supports two attached ones
    static inline const QString kRattache = QStringLiteral("0000003D");  // attached
    static inline const QString kRattache2 = QStringLiteral("0000004E"); // attached
    static constexpr int kAnnee = 2011;

    void SetUp() override
    {
        ShellFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        EtabCourant = kEtab;
        AnneeExercice = kAnnee;
        CodeMetropole = u'M';
        loadFixture(QStringLiteral("budget_pret.sql"));
    }

    void TearDown() override
    {
        EtabCourant.clear();
        ShellFixture::TearDown();
    }

    // Runs the statements of fixtures/<name> of this folder.
    static void loadFixture(const QString &name)
    {
        loadFixtureFile(QStringLiteral(GETTERS_FIXTURES "/") + name);
    }

    // Runs the statements of a SQL file, one per ";" at a line's end.
    static void loadFixtureFile(const QString &path)
    {
        bool readable = false;
        const QStringList statements = SqlStatements(path, &readable);
        ASSERT_TRUE(readable) << path.toStdString();
        for (const QString &statement : statements)
            admin(statement);
    }

    // One statement of the test's own with bound values, as the administration account.
    static void adminBound(const QString &sql, const QVariantList &values)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.prepare(sql)) << sql.toStdString();
        for (const QVariant &value : values)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << sql.toStdString() << " : " << query.lastError().text().toStdString();
    }

    int logCount(const QString &type, const QString &msg) const
    {
        int n = 0;
        for (const LoggedMessage &m : logged)
            n += m.type == type && m.msg == msg;
        return n;
    }

    bool hasLog(const QString &type, const QString &msg, const QString &detail) const
    {
        for (const LoggedMessage &m : logged)
            if (m.type == type && m.msg == msg && m.detail == detail)
                return true;
        return false;
    }
};
