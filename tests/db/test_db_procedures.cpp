// The stored procedures of the image and the triggers that keep each chapter
// amount's running total, called as the programs call them.
#include "SqlHelpers.h"
#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The stored form of the null management code is five blanks. Comparisons in C++ count them,
// unlike those made by the server.
const QString kNullCode = QStringLiteral("     ");

QString sql(const char *text) { return QString::fromUtf8(text); }

// The four creation procedures of a new establishment for two years, as the
// new-establishment dialog runs them.
bool createEstablishment(QSqlDatabase db, const QString &code, const QString &metropole, int runningYear)
{
    // Only "E" selects chart E; every other value, such as "M", gets chart A. The academy code
    // '00' and its name go with chart E alone.
    const QString chart = metropole == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("A");
    const bool abroad = chart == QLatin1String("E");
    // The && chain stops at the first failing call and returns false, leaving the earlier steps in
    // place: undoing them is up to the caller's transaction. The establishment comes first. Chart
    // and chapters are then created for runningYear and the year after, so 2010 gives 2010 and
    // 2011. The name contains the code, which keeps it distinct for each establishment.
    return execSql(db, sql("CALL SPINSERTETABLISSEMENT(?, ?, ?, ?, ?)"),
                   {code, QStringLiteral("LYCEE ") + code, abroad ? QStringLiteral("00") : QString(),
                    abroad ? QStringLiteral("HORS-ACADEMIE") : QString(), metropole}).ok
           && execSql(db, sql("CALL SPINSERTFROMPLANCOMPTEREF(?, ?)"), {runningYear, chart}).ok
           && execSql(db, sql("CALL SPINSERTFROMPLANCOMPTEREF(?, ?)"), {runningYear + 1, chart}).ok
           && execSql(db, sql("CALL SPINSERTFROMCHAPITRESREF(?, ?, ?)"), {code, runningYear, chart}).ok
           && execSql(db, sql("CALL SPINSERTFROMCHAPITRESREF(?, ?, ?)"), {code, runningYear + 1, chart}).ok
           && execSql(db, sql("CALL SPCREATENULLGESTION(?)"), {code}).ok;
}

int count(QSqlDatabase db, const char *text, const QVariantList &values)
{
    return scalar(db, sql(text), values).toInt();
}

// Reads the running total for 2011, the year the tests write their amounts in. The result is exact
// text: "0.0000" means a total of zero, while an empty text means that no such chapter amount
// exists.
QString encours(QSqlDatabase db, const QString &etab, const char *chapter, const char *type)
{
    return scalar(db, sql("SELECT MONTANT_ENCOURS FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = ? AND ANNEE = 2011"
                          " AND CHAPITRE_ID = ? AND TYPE_CHAPITRE = ?"),
                  {etab, QString::fromLatin1(chapter), QString::fromLatin1(type)}).toString();
}

} // namespace

TEST(DbProcedures, NewEstablishmentHasOneNullCodeChaptersForBothYearsAndTheSharedChart)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    struct Case { int number; const char *metropole; const char *chart; const char *academy; };
    // "M" must give chart A and no academy code, "E" chart E and academy '00'. These are the two
    // branches of createEstablishment.
    for (const Case &c : {Case{3000001, "M", "A", ""}, Case{3000002, "E", "E", "00"}}) {
        const QString etab = etabCode(c.number);
        const QString chart = QString::fromLatin1(c.chart);
        // The creation is several statements, so it runs in one transaction, as a unit that can
        // still be undone until the commit.
        ASSERT_TRUE(db.app().transaction());
        ASSERT_TRUE(createEstablishment(db.app(), etab, QString::fromLatin1(c.metropole), 2010)) << c.metropole;
        ASSERT_TRUE(db.app().commit());

        EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?", {etab}), 1);
        EXPECT_EQ(scalar(db.app(), sql("SELECT GESTION_ID FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?"), {etab}).toString(),
                  kNullCode);
        // The expected number is taken from the reference table rather than written here, so the
        // test follows the reference rows when they change.
        const int referenceChapters = count(db.app(), "SELECT COUNT(*) FROM CHAPITRES_REFERENCES WHERE TYPE_ETABLISSEMENT = ?",
                                            {chart});
        for (int year : {2010, 2011})
            EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM CHAPITRES WHERE ETABLISSEMENT_ID = ? AND ANNEE = ?", {etab, year}),
                      referenceChapters) << year;
        // TYPE_SACD holds the chart type and not the value passed as metropole: "M" is stored as
        // 'A'.
        EXPECT_EQ(scalar(db.app(), sql("SELECT TYPE_SACD FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {etab}).toString(),
                  chart);
        EXPECT_EQ(scalar(db.app(), sql("SELECT CODE_ACADEMIE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {etab}).toString(),
                  QString::fromLatin1(c.academy));
    }
    // The chart is shared per chart type: a second establishment adds no account.
    const int accounts = count(db.app(), "SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = 2011 AND TYPE_ETABLISSEMENT = 'A'", {});
    // The 2011 chart must match the reference exactly. Accounts added to it by another test have
    // to be removed there, as the step for '6999' does below, or this count depends on the order
    // of the tests.
    EXPECT_EQ(accounts, count(db.app(), "SELECT COUNT(*) FROM PLAN_COMPTES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'A'", {}));
    // The third establishment uses chart A for the same years as the first, so its accounts are
    // already present and the count must stay the same.
    ASSERT_TRUE(createEstablishment(db.app(), etabCode(3000003), QStringLiteral("M"), 2010));
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = 2011 AND TYPE_ETABLISSEMENT = 'A'", {}), accounts);
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?", {etabCode(3000003)}), 1);
}

// The procedures never commit: a failure at the chapters step, rolled back by
// the caller, leaves neither the establishment nor the chart it had added.
TEST(DbProcedures, FailedCreationRolledBackLeavesNothing)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString etab = etabCode(3000010);
    ASSERT_TRUE(db.app().transaction());
    ASSERT_TRUE(execSql(db.app(), sql("CALL SPINSERTETABLISSEMENT(?, 'LYCEE ROLLBACK', '', '', 'M')"), {etab}).ok);
    // No other test in this group uses 2031, so any account found for that year at the end would
    // come from this call.
    ASSERT_TRUE(execSql(db.app(), sql("CALL SPINSERTFROMPLANCOMPTEREF(2031, 'A')")).ok);
    // 'X' has no reference chapters, which makes the third step fail after two that succeeded.
    const SqlOutcome chapters = execSql(db.app(), sql("CALL SPINSERTFROMCHAPITRESREF(?, 2031, 'X')"), {etab});
    EXPECT_FALSE(chapters.ok);
    // Recovers the accents of an error from a prepared statement. The two UTF-8 bytes of "é" were
    // read as the two characters "Ã©"; toLatin1 gives the bytes back and fromUtf8 reads them as
    // one letter.
    EXPECT_TRUE(QString::fromUtf8(chapters.error.toLatin1())
                    .contains(QStringLiteral("$*$Aucun chapitre de référence pour le type X.$*$")))
        << chapters.error.toStdString();
    // The caller ends the transaction. The failed call alone must not be counted on to undo the
    // two earlier steps.
    ASSERT_TRUE(db.app().rollback());
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?", {etab}), 0);
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = 2031", {}), 0);
}

// The sentence reaches QSqlError::databaseText() framed in "$*$", accents
// intact through a plain statement. Qt 6.4 decodes the errors of prepared
// statements as Latin-1 although the connection speaks UTF-8: there the
// caller has to decode the bytes again.
TEST(DbProcedures, SignalledSentenceReachesTheProgramFramed)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString etab = etabCode(3000020);
    // This code is never created. It serves as the new code in the duplicate name case and as the
    // missing establishment in the last one.
    const QString unknown = etabCode(3000022);
    ASSERT_TRUE(createEstablishment(db.app(), etab, QStringLiteral("M"), 2010));
    struct Case { QString call; QString sentence; };
    // Each call breaks one rule: a code already used, a name already used, common data still
    // needed, an establishment that does not exist. The second gives the name in lower case
    // although it was stored as LYCEE and the code, so the comparison of names must ignore case.
    // The values are part of the text so that the same call can run both plainly and prepared.
    const Case cases[] = {
        {QStringLiteral("CALL SPINSERTETABLISSEMENT('%1', 'AUTRE NOM', '', '', 'M')").arg(etab),
         QStringLiteral("$*$L'établissement %1 existe déjà.$*$").arg(etab)},
        {QStringLiteral("CALL SPINSERTETABLISSEMENT('%1', 'lycee %2', '', '', 'M')").arg(unknown, etab.toLower()),
         QStringLiteral("$*$Un établissement porte déjà le patronyme lycee %1.$*$").arg(etab.toLower())},
        {sql("CALL SPCLEARCOMMON()"),
         QStringLiteral("$*$Des établissements existent encore : les données communes sont conservées.$*$")},
        {QStringLiteral("CALL SPCREATENULLGESTION('%1')").arg(unknown),
         QStringLiteral("$*$L'établissement %1 n'existe pas.$*$").arg(unknown)},
    };
    for (const Case &c : cases) {
        // exec with the text sends a plain statement, whose error text arrives with its accents
        // intact and can be compared directly.
        QSqlQuery plain(db.app());
        EXPECT_FALSE(plain.exec(c.call)) << c.call.toStdString();
        // 1644 is the server's number for an error raised by SIGNAL, which separates a procedure's
        // own refusal from a syntax or rights error.
        EXPECT_EQ(plain.lastError().nativeErrorCode(), QStringLiteral("1644"));
        EXPECT_TRUE(plain.lastError().databaseText().contains(c.sentence))
            << plain.lastError().databaseText().toStdString();

        // execSql prepares even without values, so the same sentence now takes the other route and
        // needs its bytes decoded again.
        const SqlOutcome prepared = execSql(db.app(), c.call);
        EXPECT_FALSE(prepared.ok);
        EXPECT_TRUE(QString::fromUtf8(prepared.error.toLatin1()).contains(c.sentence)) << prepared.error.toStdString();
    }
    // The refused SPCLEARCOMMON must have removed nothing from the common chart, and the refused
    // insertion must have left no establishment.
    EXPECT_GT(count(db.app(), "SELECT COUNT(*) FROM PLAN_COMPTES", {}), 0);
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?", {unknown}), 0);
}

// COD_ERROR: 0 done, 1 the key exists, 2 missing, 3 still in use, 4 invalid.
TEST(DbProcedures, WriteProceduresAnswerByCodError)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString etab = etabCode(3000030);
    // No establishment is created with this code. Steps that need an existing one answer 2 for it,
    // yet SPINSERTETABSACD accepts it as its first value.
    const QString other = etabCode(3000031);
    ASSERT_TRUE(createEstablishment(db.app(), etab, QStringLiteral("M"), 2010));
    struct Step { const char *call; QVariantList values; int expected; };
    const Step steps[] = {
        {"CALL SPINSERTUPDATECODEGESTION(0, 'AB', 'Atelier bois', ?, @COD_ERROR)", {etab}, 0},
        {"CALL SPINSERTUPDATECODEGESTION(0, 'AB   ', 'Encore', ?, @COD_ERROR)", {etab}, 1},
        {"CALL SPINSERTUPDATECODEGESTION(1, 'AB', 'Atelier du bois', ?, @COD_ERROR)", {etab}, 0},
        {"CALL SPINSERTUPDATECODEGESTION(1, 'ZZ', 'Absent', ?, @COD_ERROR)", {etab}, 2},
        {"CALL SPINSERTUPDATECODEGESTION(0, 'AB', 'Sans établissement', ?, @COD_ERROR)", {other}, 2},
        {"CALL SPINSERTUPDATECHAPMONT(0, ?, 'A1', 2011, 1000, 'D', @COD_ERROR)", {etab}, 0},
        {"CALL SPINSERTUPDATECHAPMONT(0, ?, 'A1', 2011, 1000, 'D', @COD_ERROR)", {etab}, 1},
        {"CALL SPINSERTUPDATECHAPMONT(0, ?, 'ZZ', 2011, 1000, 'D', @COD_ERROR)", {etab}, 2},
        {"CALL SPINSERTUPDATECHAPMONT(0, ?, 'B', 2011, 1000, 'X', @COD_ERROR)", {etab}, 4},
        {"CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A1', '6063', '', 'AB', '', NOW(), 10, '', 'D', @COD_ERROR)", {etab}, 0},
        {"CALL SPINSERTUPDATELIGNES(3, ?, 2011, 'A1', '6063   ', '', 'AB   ', '', NOW(), 10, '', 'D', @COD_ERROR)", {etab}, 1},
        {"CALL SPINSERTUPDATELIGNES(1, ?, 2011, 'A1', '6064', '6999', '', '', NOW(), 10, '', 'D', @COD_ERROR)", {etab}, 2},
        {"CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A1', '6064', '', '', '', NOW(), 5, '', 'D', @COD_ERROR)", {etab}, 0},
        {"CALL SPINSERTUPDATELIGNES(1, ?, 2011, 'A1', '6064', '6063', '', 'AB', NOW(), 10, '', 'D', @COD_ERROR)", {etab}, 1},
        {"CALL SPDELETECODEGESTION('AB', ?, @COD_ERROR)", {etab}, 3},
        {"CALL SPDELETECODEGESTION('     ', ?, @COD_ERROR)", {etab}, 4},
        {"CALL SPDELETECHAPITRE(?, 'A1', 2011, @COD_ERROR)", {etab}, 3},
        {"CALL SPDELETECHAPITRE(?, 'QQ', 2011, @COD_ERROR)", {etab}, 2},
        {"CALL SPINSERTUPDATECHAPITRE(0, ?, 'X1', 2011, 'Chapitre X', 'D', 'G', @COD_ERROR)", {etab}, 0},
        {"CALL SPINSERTUPDATECHAPITRE(0, ?, 'X1 ', 2011, 'Chapitre X', 'D', 'G', @COD_ERROR)", {etab}, 1},
        {"CALL SPINSERTUPDATECHAPITRE(1, ?, 'X1', 2011, 'Chapitre X bis', 'R', 'G', @COD_ERROR)", {etab}, 0},
        {"CALL SPDELETECHAPITRE(?, 'X1', 2011, @COD_ERROR)", {etab}, 0},
        {"CALL SPINSERTUPDATEPLAN(0, '6999', 2011, 'Compte d''essai', 'D', 0, 'A', @COD_ERROR)", {}, 0},
        {"CALL SPINSERTUPDATEPLAN(0, '6999', 2011, 'Compte d''essai', 'D', 0, 'A', @COD_ERROR)", {}, 1},
        {"CALL SPDELETEPLAN('6063', 2011, 'A', @COD_ERROR)", {}, 3},
        {"CALL SPDELETEPLAN('6999', 2011, 'A', @COD_ERROR)", {}, 0},
        {"CALL SPINSERTETABSACD(?, ?, @COD_ERROR)", {other, etab}, 0},
        {"CALL SPINSERTETABSACD(?, ?, @COD_ERROR)", {other, etab}, 1},
        {"CALL SPINSERTETABSACD(?, ?, @COD_ERROR)", {etab, etab}, 4},
        {"CALL SPDELETEETABSACD(?, ?, 0, @COD_ERROR)", {other, etab}, 0},
        {"CALL SPDELETEETABSACD(?, ?, 0, @COD_ERROR)", {other, etab}, 2},
        {"CALL SPDELETELIGNESBUDGETAIRES(?, 2011, 'A1', '6064', '', @COD_ERROR)", {etab}, 0},
        {"CALL SPDELETELIGNESBUDGETAIRES(?, 2011, 'A1', '6064', '', @COD_ERROR)", {etab}, 2},
        {"CALL SPSUPPORTIMMO(?, 2011, @COD_ERROR)", {etab}, 0},
        {"CALL SPSUPPORTIMMO(?, 2011, @COD_ERROR)", {other}, 2},
    };
    for (const Step &step : steps) {
        SqlOutcome outcome;
        // callWithCode gives -1000 when the call itself fails. No step expects that value, so a
        // server error cannot be taken for an answer, and its text is printed with the call.
        EXPECT_EQ(callWithCode(db.app(), sql(step.call), step.values, &outcome), step.expected)
            << step.call << " " << outcome.error.toStdString();
    }
    // The line was written with 'AB', then the procedure padded it to the five characters of the
    // column. The refused steps after it left its code unchanged.
    EXPECT_EQ(scalar(db.app(), sql("SELECT GESTION_ID FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND COMPTE_ID = '6063'"),
                     {etab}).toString(), QStringLiteral("AB   "));
}

// The running total of a chapter amount follows its lines whoever writes
// them: procedures or plain statements (receptions, migration).
TEST(DbProcedures, RunningTotalFollowsEveryWriteOfTheLines)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString etab = etabCode(3000040);
    ASSERT_TRUE(createEstablishment(db.app(), etab, QStringLiteral("M"), 2010));
    // Both chapters need an amount row, because the running total is a column of that row. B
    // starts without lines and receives one later.
    for (const char *chapter : {"A1", "B"})
        ASSERT_EQ(callWithCode(db.app(), sql("CALL SPINSERTUPDATECHAPMONT(0, ?, ?, 2011, 1000, 'D', @COD_ERROR)"),
                               {etab, QString::fromLatin1(chapter)}), 0);
    // Each step holds the statement and the totals expected afterwards for the expenses of
    // chapters A1 and B.
    struct Step { const char *statement; const char *a1; const char *b; };
    // The totals build on each other. 100.1234 plus 50 gives 150.1234, and the line of 70 changes
    // nothing because it is of type R. Replacing 6063 by 6068 takes off 100.1234 and adds 200,
    // giving 250. Lowering 6064 from 50 to 25.5 gives 225.5, and moving it to B leaves 200 and
    // 25.5. The 999 written directly to the total does not last. Deleting 6068, then the remaining
    // D lines, brings both to zero.
    const Step steps[] = {
        {"CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A1', '6063', '', '', '', NOW(), 100.1234, '', 'D', @COD_ERROR)",
         "100.1234", "0.0000"},
        {"INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE)"
         " VALUES (?, 2011, 'A1 ', '6064   ', '     ', 50, 'D')", "150.1234", "0.0000"},
        {"INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE)"
         " VALUES (?, 2011, 'A1 ', '7067   ', '     ', 70, 'R')", "150.1234", "0.0000"},
        {"CALL SPINSERTUPDATELIGNES(1, ?, 2011, 'A1', '6068', '6063', '', '', NOW(), 200, '', 'D', @COD_ERROR)",
         "250.0000", "0.0000"},
        {"UPDATE LIGNES_BUDGETAIRES SET MONTANT = 25.5 WHERE ETABLISSEMENT_ID = ? AND COMPTE_ID = '6064'", "225.5000", "0.0000"},
        {"UPDATE LIGNES_BUDGETAIRES SET CHAPITRE_ID = 'B  ' WHERE ETABLISSEMENT_ID = ? AND COMPTE_ID = '6064'",
         "200.0000", "25.5000"},
        {"UPDATE CHAPITRES_MONTANTS SET MONTANT_ENCOURS = 999 WHERE ETABLISSEMENT_ID = ?", "200.0000", "25.5000"},
        {"CALL SPDELETELIGNESBUDGETAIRES(?, 2011, 'A1', '6068', '', @COD_ERROR)", "0.0000", "25.5000"},
        {"DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND TYPE_CHAPITRE = 'D'", "0.0000", "0.0000"},
    };
    for (const Step &step : steps) {
        // Every statement has exactly one placeholder, the establishment, so one list of values
        // suits them all.
        const SqlOutcome outcome = execSql(db.app(), sql(step.statement), {etab});
        // Stops at the first failure, since each later total assumes that the earlier statements
        // were carried out.
        ASSERT_TRUE(outcome.ok) << step.statement << " " << outcome.error.toStdString();
        // Compared as text, so the four decimals count: a total rebuilt through floating point
        // could show a different last digit.
        EXPECT_EQ(encours(db.app(), etab, "A1", "D"), QString::fromLatin1(step.a1)) << step.statement;
        EXPECT_EQ(encours(db.app(), etab, "B", "D"), QString::fromLatin1(step.b)) << step.statement;
    }
    // A chapter amount created after its lines starts from their sum.
    ASSERT_TRUE(execSql(db.app(), sql("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID,"
                                      " GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'E  ', '616    ', '     ', 12.5, 'D')"),
                        {etab}).ok);
    // The amount of 40 is created when a line of 12.5 already exists, so no write of a line
    // follows that could set the total.
    ASSERT_EQ(callWithCode(db.app(), sql("CALL SPINSERTUPDATECHAPMONT(0, ?, 'E', 2011, 40, 'D', @COD_ERROR)"), {etab}), 0);
    EXPECT_EQ(encours(db.app(), etab, "E", "D"), QStringLiteral("12.5000"));
    // Deleting the chapter amount takes its lines with it.
    ASSERT_EQ(callWithCode(db.app(), sql("CALL SPDELETECHAPITRESMONTANTS(?, 2011, 'E', 'D', @COD_ERROR)"), {etab}), 0);
    // The server ignores trailing blanks, so 'E' also finds lines stored as 'E  '.
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'E'", {etab}), 0);
}

TEST(DbProcedures, ReadProceduresGiveTheChapterViewTotalsAndSpecialServiceBalance)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString etab = etabCode(3000050);
    ASSERT_TRUE(createEstablishment(db.app(), etab, QStringLiteral("M"), 2010));
    struct Amount { const char *chapter; const char *type; const char *amount; };
    // R1 has both an expense and a receipt, the others one side only. Giving all amounts different
    // values lets each sum below show which chapters went into it.
    for (const Amount &a : {Amount{"A1", "D", "1000"}, Amount{"RG", "R", "800.5"}, Amount{"R1", "D", "300"},
                            Amount{"R1", "R", "250"}, Amount{"K1", "D", "50"}, Amount{"K2", "R", "70.25"}})
        ASSERT_EQ(callWithCode(db.app(), sql("CALL SPINSERTUPDATECHAPMONT(0, ?, ?, 2011, ?, ?, @COD_ERROR)"),
                               {etab, QString::fromLatin1(a.chapter), QString::fromLatin1(a.amount),
                                QString::fromLatin1(a.type)}), 0) << a.chapter << a.type;
    // The only line of this test. It fills the receipts of RG and leaves the lines of every other
    // chapter at zero.
    ASSERT_EQ(callWithCode(db.app(), sql("CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'RG', '7067', '', '', '', NOW(), 800.5, '', 'R',"
                                         " @COD_ERROR)"), {etab}), 0);

    QSqlQuery view(db.app());
    // Set before execution, so that the amounts are fetched as text and keep their four decimals.
    view.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(view.exec(QStringLiteral("CALL spGetViewChapitres('%1', 2011)").arg(etab)));
    QStringList rows;
    // Each row becomes one text: chapter, amount, expenses, receipts, type. The amount and type
    // are read by position, 2 and 7, so a change in the order of the procedure's columns breaks
    // this test.
    while (view.next())
        rows << QStringLiteral("%1|%2|%3|%4|%5").arg(view.value(0).toString().trimmed(), view.value(2).toString(),
                                                     view.value(QStringLiteral("ADEPENSES")).toString(),
                                                     view.value(QStringLiteral("ARECETTES")).toString(),
                                                     view.value(7).toString());
    // A CALL ends with a further result after its rows. It has to be consumed before the
    // connection accepts the next statement.
    while (view.nextResult()) {
    }
    // The order is part of the check: by chapter, with D before R inside R1. RG shows 800.5000
    // twice, once as its amount and once as the sum of its lines; chapters without lines show
    // zeros.
    EXPECT_EQ(rows, (QStringList{"A1|1000.0000|0.0000|0.0000|D", "K1|50.0000|0.0000|0.0000|D", "K2|70.2500|0.0000|0.0000|R",
                                 "R1|300.0000|0.0000|0.0000|D", "R1|250.0000|0.0000|0.0000|R", "RG|800.5000|0.0000|800.5000|R"}));

    QSqlQuery totals(db.app());
    totals.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The four results are written to session variables, so the SELECT that reads them must use
    // the same connection.
    ASSERT_TRUE(totals.exec(QStringLiteral("CALL spCalculCumulate('%1', 2011, @FSD, @FSR, @SSD, @SSR)").arg(etab)));
    ASSERT_TRUE(totals.exec(sql("SELECT @FSD, @FSR, @SSD, @SSR")) && totals.next());
    // The first pair adds A1 and R1, 1000 + 300 = 1300 in expenses, and RG and R1, 800.5 + 250 =
    // 1050.5 in receipts. The second pair holds K1 and K2, 50 and 70.25, which the first leaves
    // out.
    EXPECT_EQ(QStringList({totals.value(0).toString(), totals.value(1).toString(), totals.value(2).toString(),
                           totals.value(3).toString()}),
              (QStringList{"1300.0000", "1050.5000", "50.0000", "70.2500"}));

    QSqlQuery special(db.app());
    special.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(special.exec(QStringLiteral("CALL SpDesequilibreChapSpe('%1', 2011)").arg(etab)));
    QStringList balance;
    while (special.next())
        balance << QStringLiteral("%1|%2|%3|%4").arg(special.value(QStringLiteral("ACHAP_ID")).toString().trimmed(),
                                                     special.value(QStringLiteral("ADEPENSES")).toString(),
                                                     special.value(QStringLiteral("ARECETTES")).toString(),
                                                     special.value(QStringLiteral("ADIFF")).toString());
    while (special.nextResult()) {
    }
    // The difference is expenses minus receipts: for R1, 300 - 250 = 50. FC and N received no
    // amount here but must still appear, with zeros, while ordinary chapters such as A1 must not.
    EXPECT_EQ(balance, (QStringList{"FC|0.0000|0.0000|0.0000", "N|0.0000|0.0000|0.0000", "R1|300.0000|250.0000|50.0000"}));
}

TEST(DbProcedures, RemovalAndYearlyRenewalTouchOnlyTheirEstablishment)
{
    TestDatabase &db = TestDatabase::shared();
    VEK_REQUIRE_DATABASE(db);
    const QString removed = etabCode(3000060);
    const QString kept = etabCode(3000061);
    // Both establishments receive the same chapter amount and line, so the only difference between
    // them afterwards is the removal.
    for (const QString &etab : {removed, kept}) {
        ASSERT_TRUE(createEstablishment(db.app(), etab, QStringLiteral("M"), 2010));
        ASSERT_EQ(callWithCode(db.app(), sql("CALL SPINSERTUPDATECHAPMONT(0, ?, 'A1', 2011, 10, 'D', @COD_ERROR)"), {etab}), 0);
        ASSERT_EQ(callWithCode(db.app(), sql("CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A1', '6063', '', '', '', NOW(), 10, '',"
                                             " 'D', @COD_ERROR)"), {etab}), 0);
    }
    ASSERT_TRUE(execSql(db.app(), sql("CALL SPCLEARETABLISSEMENT(?)"), {removed}).ok);
    // This code was never created: clearing an establishment that does not exist must succeed and
    // do nothing, not raise an error.
    ASSERT_TRUE(execSql(db.app(), sql("CALL SPCLEARETABLISSEMENT(?)"), {etabCode(3000062)}).ok);
    for (const char *table : {"ETABLISSEMENTS", "CHAPITRES", "CODE_GESTIONS", "CHAPITRES_MONTANTS", "LIGNES_BUDGETAIRES"}) {
        const QString text = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ETABLISSEMENT_ID = ?").arg(QLatin1String(table));
        // The two checks go together. Zero rows for the removed one shows that the table was
        // cleared, and rows left for the other show that the deletion was limited to its
        // establishment.
        EXPECT_EQ(scalar(db.app(), text, {removed}).toInt(), 0) << table;
        EXPECT_GT(scalar(db.app(), text, {kept}).toInt(), 0) << table;
    }

    // Counted after the removal, as the number of chapters the renewal must reproduce for 2012.
    const int chapters2011 = count(db.app(), "SELECT COUNT(*) FROM CHAPITRES WHERE ETABLISSEMENT_ID = ? AND ANNEE = 2011", {kept});
    // The second round finds 2012 already filled. It must neither fail on existing keys nor add
    // rows, which the equal counts below confirm.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(execSql(db.app(), sql("CALL SPCREATECHAPITRENP1(?, 2011, 2012)"), {kept}).ok);
        ASSERT_TRUE(execSql(db.app(), sql("CALL SPCREATEPLANNP1(2011, 2012, 'A')")).ok);
    }
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM CHAPITRES WHERE ETABLISSEMENT_ID = ? AND ANNEE = 2012", {kept}), chapters2011);
    // The chart belongs to the type and not to an establishment, so it is renewed by a separate
    // call and compared without an establishment code.
    EXPECT_EQ(count(db.app(), "SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = 2012 AND TYPE_ETABLISSEMENT = 'A'", {}),
              count(db.app(), "SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = 2011 AND TYPE_ETABLISSEMENT = 'A'", {}));
}
