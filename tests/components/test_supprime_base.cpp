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

// Each test gets its own database and account on a real server, made in SetUp and dropped in
// TearDown, so a test may remove them or leave them. `admin` is the connection that both the
// checks and SupprimeBase work through.
class SuppressionBase : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        // Opening on information_schema is what lets baseExiste name SCHEMATA without a schema;
        // the account query spells out mysql.user instead.
        admin = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
        // The database name holds a backtick and the account name an apostrophe, each the very
        // mark that delimits it in SQL. Statements must double them: a name ending in _sup`q is
        // written _sup``q between backticks.
        base = db.name() + QStringLiteral("_sup`q");
        compte = QStringLiteral("u") + db.name() + QStringLiteral("'q");
        exec(QStringLiteral("CREATE DATABASE `%1`").arg(QString(base).replace(u'`', QStringLiteral("``"))));
        exec(QStringLiteral("CREATE USER '%1'@'%'").arg(QString(compte).replace(u'\'', QStringLiteral("''"))));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp stopped early, so the connection may not have
        // been opened.
        if (!admin.isOpen())
            return;
        // Results are ignored here and IF EXISTS is used because a test that succeeded has often
        // removed one or both already.
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(QString(base).replace(u'`', QStringLiteral("``"))));
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(QString(compte).replace(u'\'', QStringLiteral("''"))));
    }

    // ASSERT_TRUE needs a void function and returns from this helper only: after a failed
    // statement the calling test is marked failed but goes on.
    void exec(const QString &statement)
    {
        QSqlQuery query(admin);
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }

    // The name is bound rather than pasted into the SQL, so it is passed here unescaped. A query
    // that fails gives false, just like one that finds no row.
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
    // The variable belongs to the whole process, so it is set before the calls and unset at the
    // end to keep it from later tests.
    qputenv("VEK_HISTORY_DATABASE", "histoire_ostrel");
    struct Cas
    {
        QString base, compte;
    };
    // Each row spoils one side only, so the refusal can be laid to it: eight database names with a
    // good account, two account names with a good database, then a database that does not exist.
    // Case variants such as MySQL must be refused too.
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
    // A refused call leaves everything in place, which is why the same database and account serve
    // all the rows without being made again.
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
    // The name is given in capitals, while the check looks for the spelling used at creation: the
    // call has to find the database whatever the case typed.
    SupprimeBase(admin, base.toUpper(), compte);
    EXPECT_FALSE(baseExiste(base));
    EXPECT_FALSE(compteExiste());
}

TEST_F(SuppressionBase, AnAccountGoneOrNoneGivenIsNoError)
{
    exec(QStringLiteral("DROP USER '%1'@'%'").arg(QString(compte).replace(u'\'', QStringLiteral("''"))));
    EXPECT_NO_THROW(SupprimeBase(admin, base, compte));
    EXPECT_FALSE(baseExiste(base));

    // The first call removed the database, so it is made again for the case without an account.
    exec(QStringLiteral("CREATE DATABASE `%1`").arg(QString(base).replace(u'`', QStringLiteral("``"))));
    // An account whose name is empty exists while SupprimeBase gets an empty name: "none given"
    // must not be taken for this one.
    exec(QStringLiteral("CREATE USER ''@'%'"));
    EXPECT_NO_THROW(SupprimeBase(admin, base, QString()));
    EXPECT_FALSE(baseExiste(base));
    // QString("") is empty but not null; a null QString would be bound as SQL NULL, which equals
    // nothing, and the row would not be found.
    EXPECT_TRUE(existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ?"), QString(""))); // the anonymous account stays
    exec(QStringLiteral("DROP USER ''@'%'"));
}

// One server serves many databases: the account goes only when none of its
// grants serves another database; otherwise it keeps those, loses the ones
// given on the removed database alone, and the sentence for the log says why.
TEST_F(SuppressionBase, AnAccountServingAnotherDatabaseIsKept)
{
    const QString racine = TestDatabase::shared().name();
    const QString retiree = racine + QStringLiteral("_sa"), autre = racine + QStringLiteral("_sb");
    // In the database name of a GRANT, an underscore matches any one character; the backslash
    // makes it stand for itself.
    const QString echappee = QString(retiree).replace(u'_', QStringLiteral("\\_"));
    const QString compteCommun = QStringLiteral("c") + racine;
    struct Cas
    {
        const char *nom;
        QStringList droits;          // on `compteCommun`, before the removal
        bool conserve;
        QStringList droitsApres;     // the grant lines left, but the global one
    };
    // Written with backquotes as SHOW GRANTS prints them, since the lines left are compared as
    // text. The lone % before the last backquote is no place marker, so arg() leaves it alone.
    const QString sur = QStringLiteral("GRANT SELECT ON `%1`.* TO `%2`@`%`");
    // The unescaped pattern ending in _sa can match other names, yet counts as serving the removed
    // database alone when no other existing one fits. The last row's \_s_ fits both _sa and _sb,
    // so account and grant stay whole.
    const Cas cas[] = {
        {"sa base seule", {sur.arg(echappee, compteCommun)}, false, {}},
        {"sa base et la table des routines du serveur",
         {sur.arg(echappee, compteCommun), QStringLiteral("GRANT SELECT ON `mysql`.`proc` TO `%1`@`%`").arg(compteCommun)},
         false, {}},
        {"sa base par un motif qui ne nomme qu'elle", {sur.arg(retiree, compteCommun)}, false, {}},
        {"une autre base aussi",
         {sur.arg(echappee, compteCommun), sur.arg(QString(autre).replace(u'_', QStringLiteral("\\_")), compteCommun)}, true,
         {sur.arg(QString(autre).replace(u'_', QStringLiteral("\\_")), compteCommun)}},
        {"une table d'une autre base",
         {sur.arg(echappee, compteCommun), QStringLiteral("GRANT SELECT ON `%1`.`t` TO `%2`@`%`").arg(autre, compteCommun)},
         true, {QStringLiteral("GRANT SELECT ON `%1`.`t` TO `%2`@`%`").arg(autre, compteCommun)}},
        {"un motif qui nomme l'autre base aussi", {sur.arg(racine + QStringLiteral("\\_s_"), compteCommun)}, true,
         {sur.arg(racine + QStringLiteral("\\_s_"), compteCommun)}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        exec(QStringLiteral("CREATE DATABASE `%1`").arg(retiree));
        // The other database outlives every turn and is dropped after the loop; the removed one
        // and the account are made afresh each time. The table must exist for the row that grants
        // on it.
        exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(autre));
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS `%1`.t (A INT)").arg(autre));
        exec(QStringLiteral("CREATE USER '%1'@'%'").arg(compteCommun));
        for (const QString &droit : c.droits)
            exec(droit);
        // The returned sentence is empty when the account was dropped and gives the reason when it
        // was kept.
        const QString journal = SupprimeBase(admin, retiree, compteCommun);
        EXPECT_FALSE(baseExiste(retiree));
        EXPECT_EQ(existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ?"), compteCommun), c.conserve);
        if (c.conserve) {
            QSqlQuery query(admin);
            QStringList apres;
            EXPECT_TRUE(query.exec(QStringLiteral("SHOW GRANTS FOR '%1'@'%'").arg(compteCommun)));
            // SHOW GRANTS also lists the global USAGE line, which carries no right on a database,
            // so it is left out before comparing.
            while (query.next())
                if (!query.value(0).toString().startsWith(QStringLiteral("GRANT USAGE ON *.*")))
                    apres << query.value(0).toString();
            EXPECT_EQ(apres, c.droitsApres);
            EXPECT_TRUE(journal.startsWith(QStringLiteral("Le compte « %1 » est conservé : il a encore des droits sur la base « ")
                                               .arg(compteCommun)))
                << journal.toStdString();
            EXPECT_TRUE(journal.contains(autre)) << journal.toStdString();
        } else {
            EXPECT_EQ(journal, QString());
        }
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compteCommun));
    }
    QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(autre));
}

} // namespace
