// The budget database's initial image as the programs meet it: tables,
// reference rows, accounts, storage rules, and the loader itself.
#include "ParamInstallFile.h"
#include "PasswordHash.h"
#include "SqlHelpers.h"
#include "TestDatabase.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

QString app(const char *sql) { return QString::fromUtf8(sql); }

} // namespace

// The single row is expected to be unfinished: year 0 and a blank CODE_METROPOLE, while EURO_CLE
// is already filled.
TEST(DbImage, ConstantesHasOneIncompleteRowWithItsEuroKey)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    EXPECT_EQ(scalar(db.app(), app("SELECT COUNT(*) FROM CONSTANTES")).toInt(), 1);
    EXPECT_EQ(scalar(db.app(), app("SELECT ANNEE_EXERCICE FROM CONSTANTES")).toInt(), 0);
    // QString() compares equal to any empty text, so a column holding nothing but blanks matches
    // once trimmed.
    EXPECT_EQ(scalar(db.app(), app("SELECT TRIM(CODE_METROPOLE) FROM CONSTANTES")).toString(), QString());
    // LENGTH counts bytes. The check sets a minimum and leaves the content open, so the key may
    // differ from one image to another.
    EXPECT_GE(scalar(db.app(), app("SELECT LENGTH(EURO_CLE) FROM CONSTANTES")).toInt(), 16);
}

// The list mixes lower, upper and mixed case on purpose. On a server that distinguishes case in
// table names, at least some of these spellings would not be found.
TEST(DbImage, TableNamesAreFoundWhateverTheirCase)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    for (const char *table : {"etablissements", "ETABLISSEMENTS", "Chapitre_defauts", "Recap_Emplois",
                              "CHARGES_COMMUNES", "versementforfaitaires", "Lignes_Sah", "gen_chrono_sah"}) {
        // A table name is an identifier and cannot be bound as a value, so it is placed in the
        // text. The names come from the fixed list above.
        const SqlOutcome outcome = execSql(db.app(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        EXPECT_TRUE(outcome.ok) << table << ": " << outcome.error.toStdString();
    }
}

TEST(DbImage, ReferenceRowsArePresent)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    struct Case { const char *sql; int atLeast; };
    // The counts are minimums, so adding reference rows does not break the test. Where a query
    // lists its keys, the minimum equals the list: seven PROCEDURE_ACHAT_ID values must give 7,
    // which means none is absent.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM EXPRESSIONS_EURO WHERE EXPRESSION_EURO_ID IN ('EUR', 'FRF')", 2},
        {"SELECT COUNT(*) FROM ACADEMIES WHERE ACAD_ID = '00' AND LIBELLE = 'HORS-ACADEMIE'", 1},
        {"SELECT COUNT(*) FROM DEPARTEMENTS", 90},
        {"SELECT COUNT(*) FROM REGIONS", 20},
        {"SELECT COUNT(*) FROM CHAPITRE_DEFAUTS WHERE IMMOBILIER = 1", 1},
        {"SELECT COUNT(*) FROM CHAPITRES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'A' AND RESTAURATION = 1", 1},
        {"SELECT COUNT(*) FROM CHAPITRES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'E'", 5},
        {"SELECT COUNT(*) FROM PLAN_COMPTES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'A' AND COMPTE_ID LIKE '6%'", 20},
        {"SELECT COUNT(*) FROM PLAN_COMPTES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'E' AND COMPTE_ID LIKE '7%'", 10},
        {"SELECT COUNT(*) FROM PLAN_COMPTES_REFERENCES WHERE COMPTE_ID = '1021' AND TYPE_UTILISATION = 'R' AND OP_CAPITAL = 1", 2},
        {"SELECT COUNT(*) FROM PLAN_COMPTES_REFERENCES WHERE COMPTE_ID = '6588' AND TYPE_UTILISATION = 'D' AND OP_CAPITAL = 0", 2},
        {"SELECT COUNT(*) FROM PROCEDURES_ACHATS WHERE PROCEDURE_ACHAT_ID IN (10, 20, 30, 40, 50, 60, 70)", 7},
    };
    for (const Case &c : cases)
        EXPECT_GE(scalar(db.app(), app(c.sql)).toInt(), c.atLeast) << c.sql;
    EXPECT_EQ(scalar(db.app(), app("SELECT LIBELLE FROM EXPRESSIONS_EURO WHERE EXPRESSION_EURO_ID = 'FRF'")).toString(),
              QStringLiteral("Franc"));
    // The cedilla makes this a check of the character set too: text stored or read in the wrong
    // encoding would differ here, while 'Franc' above would still match.
    EXPECT_EQ(scalar(db.app(), app("SELECT LIBELLE_2 FROM EXPRESSIONS_EURO WHERE EXPRESSION_EURO_ID = 'FRF'")).toString(),
              QStringLiteral("français"));
    // The rate is compared as text with its six decimals, which works because scalar reads
    // decimals without passing through a double.
    EXPECT_EQ(scalar(db.app(), app("SELECT TAUX FROM EXPRESSIONS_EURO WHERE EXPRESSION_EURO_ID = 'FRF'")).toString(),
              QStringLiteral("6.559570"));
}

// Each statement is tried through the application connection and must fail. The administration
// connection then looks at CONSTANTES, so that a DROP or TRUNCATE that took effect would also show
// in the data.
TEST(DbImageAccounts, ApplicationAccountCannotChangeDefinitionsOrGrants)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    // Two entries need the name of the test database, so they are built with arg; the names are
    // quoted with backticks.
    const QString refused[] = {
        app("CREATE TABLE INTRUS (I INT)"),
        app("DROP TABLE CONSTANTES"),
        app("ALTER TABLE CONSTANTES ADD COLUMN INTRUS INT"),
        app("TRUNCATE TABLE UTILISATEURS"),
        app("CREATE PROCEDURE INTRUS() BEGIN END"),
        app("DROP PROCEDURE SPCLEARCOMMON"),
        app("CREATE DATABASE intrus"),
        QStringLiteral("DROP DATABASE `%1`").arg(db.name()),
        QStringLiteral("GRANT SELECT ON `%1`.* TO CURRENT_USER").arg(db.name()),
        app("CREATE USER intrus IDENTIFIED BY 'x'"),
        app("SELECT COUNT(*) FROM mysql.user"),
    };
    // ok is false whether the server refuses at prepare or at execution, so both count as a
    // refusal. EXPECT lets the remaining statements run after one unexpected success.
    for (const QString &sql : refused)
        EXPECT_FALSE(execSql(db.app(), sql).ok) << sql.toStdString();
    EXPECT_EQ(scalar(db.admin(), app("SELECT COUNT(*) FROM CONSTANTES")).toInt(), 1);
}

// The counterpart of the refusals above: the rights the programs need for rows, temporary tables,
// locks and procedure calls.
TEST(DbImageAccounts, ApplicationAccountWritesRowsAndRunsProcedures)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    // The order matters. The row inserted first is changed, then deleted, so MIGRATE ends as it
    // began. UNLOCK TABLES must come before the CALL, because a session holding LOCK TABLES can
    // reach only the tables it has locked.
    const QString allowed[] = {
        app("INSERT INTO MIGRATE (ETABLISSEMENT_ID, STATUT) VALUES ('9999999A', 'N')"),
        app("UPDATE MIGRATE SET STATUT = 'O' WHERE ETABLISSEMENT_ID = '9999999A'"),
        app("DELETE FROM MIGRATE WHERE ETABLISSEMENT_ID = '9999999A'"),
        app("CREATE TEMPORARY TABLE TRAVAIL (I INT)"),
        app("LOCK TABLES CONSTANTES READ"),
        app("UNLOCK TABLES"),
        app("CALL spCalculCumulate('9999999A', 2011, @FSD, @FSR, @SSD, @SSR)"),
    };
    for (const QString &sql : allowed) {
        const SqlOutcome outcome = execSql(db.app(), sql);
        EXPECT_TRUE(outcome.ok) << sql.toStdString() << ": " << outcome.error.toStdString();
    }
}

TEST(DbImageAccounts, UserPasswordsAreStoredOnlyInProtectedForm)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    // The default 'vek' applies when the variable is not set. It must be the password the image
    // was loaded with, or the verifications below fail.
    const QString firstUserPassword = qEnvironmentVariable("VEK_FIRST_USER_PASSWORD", QStringLiteral("vek"));
    QSqlQuery q(db.app());
    ASSERT_TRUE(q.exec(app("SELECT NOM, MOT_DE_PASSE FROM UTILISATEURS")));
    int users = 0;
    while (q.next()) {
        ++users;
        const QString stored = q.value(1).toString();
        EXPECT_TRUE(PasswordHash::isProtected(stored)) << q.value(0).toString().toStdString();
        // The search ignores case, so the password may not appear inside the stored text in
        // capitals either.
        EXPECT_FALSE(stored.contains(firstUserPassword, Qt::CaseInsensitive));
    }
    EXPECT_EQ(users, 1);
    const QString kwenuser = scalar(db.app(), app("SELECT MOT_DE_PASSE FROM UTILISATEURS WHERE UPPER(NOM) = ?"),
                                    {QStringLiteral("KWENUSER")}).toString();
    // Three probes fix the rule of comparison: the password as given and in capitals are both
    // accepted, the same password with one more character is refused.
    EXPECT_TRUE(PasswordHash::verify(firstUserPassword, kwenuser));
    EXPECT_TRUE(PasswordHash::verify(firstUserPassword.toUpper(), kwenuser));
    EXPECT_FALSE(PasswordHash::verify(firstUserPassword + QLatin1Char('x'), kwenuser));
}

TEST(DbImageAccounts, AdministrationAccountIsQobInstWithTheDerivedPasswordAndSeesAllConnections)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    EXPECT_EQ(db.adminUser(), QStringLiteral("QobInst"));
    // The derivation is compared only when the variable names a parameter file. Without it the
    // test still checks the account name and the process list.
    const QString paramFile = qEnvironmentVariable("VEK_DB_PARAM_FILE");
    if (!paramFile.isEmpty()) {
        EXPECT_EQ(db.adminPassword(), ParamInstallFile::deriveAdminPassword(paramFile));
    }
    // A separate connection opened with the account's own name and password, so the login itself
    // is tested along with its rights.
    QSqlDatabase admin = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
    ASSERT_TRUE(admin.isOpen());
    QSqlQuery q(admin);
    ASSERT_TRUE(q.exec(app("SHOW PROCESSLIST")));
    // Without the PROCESS privilege, SHOW PROCESSLIST gives an account its own connections only.
    // Finding a row of the application user on the test database therefore shows that the
    // administration account sees the others.
    bool seesApplication = false;
    while (q.next())
        seesApplication |= q.value(QStringLiteral("User")).toString() == db.appUser()
                           && q.value(QStringLiteral("db")).toString() == db.name();
    EXPECT_TRUE(seesApplication);
}

TEST(DbImageStorage, NullManagementCodeAndPaddedAccountsReadBackAsWritten)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    // Each storage test uses its own establishment number, so its queries by ETABLISSEMENT_ID do
    // not meet the other test's rows.
    const QString etab = etabCode(9100001);
    const QString nullCode = QStringLiteral("     ");
    ASSERT_TRUE(execSql(db.app(), app("INSERT INTO CODE_GESTIONS (GESTION_ID, ETABLISSEMENT_ID, LIBELLE) VALUES (?, ?, '')"),
                        {nullCode, etab}).ok);
    // The code must come back as five blanks. A column or driver that trimmed them would return an
    // empty text and fail here.
    EXPECT_EQ(scalar(db.app(), app("SELECT GESTION_ID FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?"), {etab}).toString(),
              nullCode);
    ASSERT_TRUE(execSql(db.app(),
                        app("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID,"
                            " MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6588   ', ?, 10, 'D')"),
                        {etab, nullCode}).ok);
    // The account is written as 6588 and three blanks, seven characters in all, and must be read
    // back with that width.
    EXPECT_EQ(scalar(db.app(), app("SELECT COMPTE_ID FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ?"), {etab}).toString(),
              QStringLiteral("6588   "));
    // Trailing blanks do not count in comparisons: both spellings find the line.
    for (const QString &account : {QStringLiteral("6588"), QStringLiteral("6588   ")})
        EXPECT_EQ(scalar(db.app(), app("SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND COMPTE_ID = ?"),
                         {etab, account}).toInt(), 1) << account.toStdString();
    // The same padding rule seen from the other side: the empty text equals a code of five blanks.
    EXPECT_EQ(scalar(db.app(), app("SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ? AND GESTION_ID = ''"),
                     {etab}).toInt(), 1);
}

// Amounts travel as text in both directions. 12345678901234.5678 has 18 significant digits, more
// than a double can hold, so any conversion on the way would change its last decimals.
TEST(DbImageStorage, AmountsKeepFourDecimalsExactlyAndOversizedValuesAreRefused)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString etab = etabCode(9100002);
    for (const QString &amount : {QStringLiteral("12345678901234.5678"), QStringLiteral("-0.0001"),
                                  QStringLiteral("0.1000")}) {
        // REPLACE lets the three amounts use the same key in turn, so the read below always finds
        // the one just written.
        ASSERT_TRUE(execSql(db.app(), app("REPLACE INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES (?, 'CN', ?)"),
                            {etab, amount}).ok);
        EXPECT_EQ(scalar(db.app(), app("SELECT MONTANT_TOTAL FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ?"), {etab}).toString(),
                  amount);
    }
    // A value that does not fit is an error, never silently cut.
    const SqlOutcome tooLong = execSql(db.app(), app("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME) VALUES (?, ?)"),
                                       {etab, QString(31, QLatin1Char('X'))});
    EXPECT_FALSE(tooLong.ok);
    // 1406 is the server's error for data too long for a column; here 31 characters meet
    // PATRONYME.
    EXPECT_EQ(tooLong.nativeCode, QStringLiteral("1406"));
    // Fifteen digits before the point, one more than the largest amount accepted above.
    EXPECT_FALSE(execSql(db.app(), app("REPLACE INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES (?, 'CN', ?)"),
                         {etab, QStringLiteral("123456789012345.0")}).ok);
}

TEST(DbLoader, RefusesAnExistingDatabaseAndLeavesItIntact)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    // This row serves as a witness: an image loaded again over the database would not contain it.
    ASSERT_TRUE(execSql(db.app(), app("INSERT INTO MIGRATE (ETABLISSEMENT_ID, STATUT) VALUES ('9200001X', 'O')")).ok);
    QString output;
    EXPECT_FALSE(TestDatabase::runScript({QStringLiteral("load"), db.name()}, &output));
    EXPECT_EQ(scalar(db.app(), app("SELECT COUNT(*) FROM MIGRATE WHERE ETABLISSEMENT_ID = '9200001X'")).toInt(), 1);
    EXPECT_EQ(scalar(db.app(), app("SELECT COUNT(*) FROM CONSTANTES")).toInt(), 1);
}

TEST(DbLoader, RefusesNamesThatAreNotPlainIdentifiers)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    // Four ways to be invalid: a hyphen, a backtick that would close the quoted name, a blank, and
    // 65 characters where the server's limit is 64.
    for (const QString &name : {QStringLiteral("bad-name"), QStringLiteral("x`; DROP DATABASE mysql; --"),
                                QStringLiteral("a b"), QString(65, QLatin1Char('a'))}) {
        QString output;
        EXPECT_FALSE(TestDatabase::runScript({QStringLiteral("load"), name}, &output)) << name.toStdString();
        // The message is checked as well, so a loader failing for another reason does not pass for
        // a refusal of the name.
        EXPECT_TRUE(output.contains(QStringLiteral("nom de base invalide"))) << output.toStdString();
    }
    // The second name carries a DROP DATABASE mysql; reading mysql.user shows that it was not
    // executed.
    EXPECT_TRUE(execSql(db.admin(), app("SELECT COUNT(*) FROM mysql.user")).ok);
}

// In grants '_' matches any character: the loader must escape it so that the
// application account gets its own database and no other.
TEST(DbLoader, LoadsUnderAnyNameAndGrantsOnlyThatDatabase)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    // A random suffix makes it unlikely that a run meets databases left by an earlier one.
    const QString suffix = QString::number(QRandomGenerator::global()->bounded(1000000));
    const QString name = QStringLiteral("vekt_u") + suffix;
    // Differs from the loaded name only where that one has '_'. With suffix 42, an unescaped grant
    // on vekt_u42 would also cover vektXu42.
    const QString lookalike = QStringLiteral("vektXu") + suffix;
    QString output;
    ASSERT_TRUE(TestDatabase::runScript({QStringLiteral("load"), name}, &output)) << output.toStdString();
    ASSERT_TRUE(execSql(db.admin(), QStringLiteral("CREATE DATABASE `%1`").arg(lookalike)).ok);
    // The table gives the application account something to read, so the refusal below concerns
    // rights and not a missing table.
    ASSERT_TRUE(execSql(db.admin(), QStringLiteral("CREATE TABLE `%1`.SECRET (I INT)").arg(lookalike)).ok);

    EXPECT_EQ(scalar(db.app(), QStringLiteral("SELECT COUNT(*) FROM `%1`.CONSTANTES").arg(name)).toInt(), 1);
    EXPECT_FALSE(execSql(db.app(), QStringLiteral("SELECT COUNT(*) FROM `%1`.SECRET").arg(lookalike)).ok);

    execSql(db.admin(), QStringLiteral("DROP DATABASE `%1`").arg(lookalike));
    EXPECT_TRUE(TestDatabase::runScript({QStringLiteral("drop"), name}, &output)) << output.toStdString();
    EXPECT_FALSE(execSql(db.app(), QStringLiteral("SELECT COUNT(*) FROM `%1`.CONSTANTES").arg(name)).ok);
    // Dropping must remove the grant too. It is stored under the escaped name, so vekt_u42 is
    // looked up as vekt\_u42; the bound value keeps the backslash as it is.
    EXPECT_EQ(scalar(db.admin(), app("SELECT COUNT(*) FROM mysql.db WHERE Db = ?"),
                     {QString(name).replace(QLatin1Char('_'), QStringLiteral("\\_"))}).toInt(), 0);
}

// The account settings reach the server as values: quotes and backslashes in
// them change nothing of the statements that create the account.
TEST(DbLoader, AccountSettingsAreValuesNotStatements)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString suffix = QString::number(QRandomGenerator::global()->bounded(1000000));
    const QString name = QStringLiteral("vektq") + suffix;
    const QString user = QStringLiteral("vekq'") + suffix;
    // Holds both kinds of quote, a backslash, a comment mark and an accented letter. The embedded
    // DROP names the shared test database, whose CONSTANTES row is counted further down.
    const QString password = QStringLiteral("a'b\\c\"; DROP DATABASE `%1`; -- é").arg(db.name());
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("VEK_DB_APP_USER"), user);
    settings.insert(QStringLiteral("VEK_DB_APP_PASSWORD"), password);
    QString output;
    ASSERT_TRUE(TestDatabase::runScript({QStringLiteral("load"), name}, &output, settings)) << output.toStdString();

    // Connecting with the unmodified name and password proves that the server stored exactly these
    // characters.
    QSqlDatabase hostile = db.connect(user, password, name);
    EXPECT_TRUE(hostile.isOpen());
    EXPECT_EQ(scalar(hostile, app("SELECT COUNT(*) FROM CONSTANTES")).toInt(), 1);
    EXPECT_EQ(scalar(db.app(), app("SELECT COUNT(*) FROM CONSTANTES")).toInt(), 1);

    EXPECT_TRUE(TestDatabase::runScript({QStringLiteral("drop"), name}, &output, settings)) << output.toStdString();
    // Account names cannot be bound: the test's own name, quote doubled.
    const QString quoted = QString(user).replace(QLatin1Char('\''), QStringLiteral("''"));
    // The drop script removes the database but this account is still there, so the test removes it
    // itself.
    EXPECT_TRUE(execSql(db.admin(), QStringLiteral("DROP USER '%1'@'%'").arg(quoted)).ok);
}
