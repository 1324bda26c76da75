// The removal of an application's database and account shared by the
// database programs: only a database the server lists, never the server's
// own nor an administration account, names quoted whatever they hold.
#include "SupprimeBase.h"

#include "QtPrinters.h"
#include "TestDatabase.h"
#include "VekError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class SuppressionBase : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        admin = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
        base = db.name() + QStringLiteral("_sup`q");
        compte = QStringLiteral("u") + db.name() + QStringLiteral("'q");
        exec(QStringLiteral("CREATE DATABASE `%1`").arg(QString(base).replace(u'`', QStringLiteral("``"))));
        exec(QStringLiteral("CREATE USER '%1'@'%'").arg(QString(compte).replace(u'\'', QStringLiteral("''"))));
    }
    void TearDown() override
    {
        if (!admin.isOpen())
            return;
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(QString(base).replace(u'`', QStringLiteral("``"))));
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(QString(compte).replace(u'\'', QStringLiteral("''"))));
    }

    void exec(const QString &statement)
    {
        QSqlQuery query(admin);
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }

    bool existe(const QString &sql, const QString &name)
    {
        QSqlQuery query(admin);
        query.prepare(sql);
        query.addBindValue(name);
        return query.exec() && query.next();
    }
    bool baseExiste(const QString &nom) { return existe(QStringLiteral("SELECT 1 FROM SCHEMATA WHERE SCHEMA_NAME = ?"), nom); }
    bool compteExiste() { return existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ?"), compte); }

    QSqlDatabase admin;
    QString base, compte;
};

TEST_F(SuppressionBase, RefusedNamesDropNothing)
{
    qputenv("VEK_HISTORY_DATABASE", "histoire_ostrel");
    struct Cas
    {
        QString base, compte;
    };
    const Cas cas[] = {
        {QString(), compte},
        {QStringLiteral("mysql"), compte},
        {QStringLiteral("MySQL"), compte},
        {QStringLiteral("information_schema"), compte},
        {QStringLiteral("performance_schema"), compte},
        {QStringLiteral("sys"), compte},
        {QStringLiteral("vek_svg"), compte},
        {QStringLiteral("Histoire_Ostrel"), compte},
        {base, QStringLiteral("root")},
        {base, QStringLiteral("QOBINST")},
        {base + QStringLiteral("absente"), compte},
    };
    for (const Cas &c : cas) {
        EXPECT_THROW(SupprimeBase(admin, c.base, c.compte), VekError) << c.base.toStdString() << " / " << c.compte.toStdString();
        EXPECT_TRUE(baseExiste(base));
        EXPECT_TRUE(compteExiste());
        EXPECT_TRUE(baseExiste(QStringLiteral("mysql")));
    }
    qunsetenv("VEK_HISTORY_DATABASE");
}

TEST_F(SuppressionBase, DropsTheDatabaseThenTheAccountWhateverTheirNamesHold)
{
    SupprimeBase(admin, base.toUpper(), compte);
    EXPECT_FALSE(baseExiste(base));
    EXPECT_FALSE(compteExiste());
}

TEST_F(SuppressionBase, AnAccountGoneOrNoneGivenIsNoError)
{
    exec(QStringLiteral("DROP USER '%1'@'%'").arg(QString(compte).replace(u'\'', QStringLiteral("''"))));
    EXPECT_NO_THROW(SupprimeBase(admin, base, compte));
    EXPECT_FALSE(baseExiste(base));

    exec(QStringLiteral("CREATE DATABASE `%1`").arg(QString(base).replace(u'`', QStringLiteral("``"))));
    exec(QStringLiteral("CREATE USER ''@'%'"));
    EXPECT_NO_THROW(SupprimeBase(admin, base, QString()));
    EXPECT_FALSE(baseExiste(base));
    EXPECT_TRUE(existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ?"), QString(""))); // the anonymous account stays
    exec(QStringLiteral("DROP USER ''@'%'"));
}

} // namespace
