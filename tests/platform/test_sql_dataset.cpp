// The data set, the stored-procedure call and the named parameters, against
// the test server: a small table and three procedures of the test's own.
#include "ConnectionSettings.h"
#include "DataSetModel.h"
#include "Montant.h"
#include "NamedParameterSql.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "SqlStoredProc.h"
#include "SqlTable.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <gtest/gtest.h>

// --- Named placeholders (no server needed) -----------------------------------

struct PlaceholderCase
{
    const char *sql;
    // Distinct names in the order they first appear, in the spelling of that first use.
    QStringList names;
    // The same statement with one question mark for each occurrence, so a repeated name gives
    // several.
    const char *positional;
};

class NamedParameterSqlTest : public testing::TestWithParam<PlaceholderCase> {};

// Runs once for each case below; the names and the rewritten text come from the same statement
// object, so a misread quote or comment shows in both.
TEST_P(NamedParameterSqlTest, FindsPlaceholdersOutsideQuotesAndComments)
{
    const PlaceholderCase &c = GetParam();
    const NamedParameterSql statement(QString::fromUtf8(c.sql));
    EXPECT_EQ(statement.names(), c.names);
    EXPECT_EQ(statement.positional(), QString::fromUtf8(c.positional));
}

// The second case has four placeholders but two names, as :x and :X are one. Text in single
// quotes, double quotes, backquotes and the three comment styles is copied untouched, and a "--"
// comment ends at the line break, so the :A after it still counts. A doubled quote and a backslash
// quote both stay inside their string. The colon of ":=" is an assignment and starts no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParameterSqlTest,
    testing::Values(
        PlaceholderCase{"select * from T where A = :AEtab and B = :AYear", {"AEtab", "AYear"},
                        "select * from T where A = ? and B = ?"},
        PlaceholderCase{"select :X, :x, :Y, :X", {"X", "Y"}, "select ?, ?, ?, ?"},
        PlaceholderCase{"select '12:30', \":no\", `a:b` from T where C = :C", {"C"},
                        "select '12:30', \":no\", `a:b` from T where C = ?"},
        PlaceholderCase{"select 1 -- :nothing\n, :A /* :nope */ # :never", {"A"},
                        "select 1 -- :nothing\n, ? /* :nope */ # :never"},
        PlaceholderCase{"select 'it''s :not', 'a\\':no' , :B", {"B"}, "select 'it''s :not', 'a\\':no' , ?"},
        PlaceholderCase{"set @x:=1, @y = :V", {"V"}, "set @x:=1, @y = ?"}));

TEST(NamedParameterSql, OccurrencesShareOneIndexAndVariablesKeepTheName)
{
    const NamedParameterSql statement(QStringLiteral("CALL p(:AEtab, :AYear, :aetab)"));
    // Each occurrence points to its name: :AEtab is 0, :AYear is 1, and :aetab is 0 again.
    EXPECT_EQ(statement.occurrences(), (QList<int>{0, 1, 0}));
    // The third variable takes the spelling of the first use, @v_AEtab, so both places name the
    // same variable.
    EXPECT_EQ(statement.withVariables(QStringLiteral("@v_")), QStringLiteral("CALL p(@v_AEtab, @v_AYear, @v_AEtab)"));
    // An identifier cannot be bound as a value, so a text that is not a plain name must be refused
    // before it gets into a statement.
    EXPECT_THROW(checkedSqlIdentifier(QStringLiteral("T; DROP TABLE X")), DatabaseError);
}

// --- Against the server ------------------------------------------------------

namespace {

// SetUp, TearDown and query() must agree on this name; it is a second connection, apart from the
// admin one.
const char *const kConnection = "dataset_test";

// Runs on the admin connection, so a test can change the table from outside the connection it is
// testing.
bool adminExec(const QString &sql)
{
    QSqlQuery query(TestDatabase::shared().admin());
    return query.exec(sql);
}

} // namespace

// The table and procedures are made once for the suite, while the connection and the four rows are
// made anew before each test. A test may therefore change rows freely, but not the table's
// structure.
class SqlDataSetTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TestDatabase &db = TestDatabase::shared();
        // Returns without a failure when there is no server; VEK_REQUIRE_DATABASE in SetUp then
        // decides for each test.
        if (!TestDatabase::serverAvailable() || !db.isValid())
            return;
        // DS_READ takes an empty ALIB as no filter, but a NULL one would match no row, since both
        // comparisons become NULL. DS_WRITE answers 0 for a new row and 1 for an ID already there,
        // and raises an error for 'boom'. DS_SILENT never sets its output, which stays NULL.
        // DS_ECHO returns its arguments as one row, the bytes in hexadecimal. DS_TALKS first sends
        // two results with misleading COD_ERROR columns, 5 and 6, and then sets the real output to
        // AID.
        const QStringList setup{
            "CREATE TABLE DS_TEST (ID INT PRIMARY KEY, CODE CHAR(7), LIBELLE VARCHAR(30), "
            "MONTANT DECIMAL(18,4), JOUR DATE) ENGINE=InnoDB",
            "CREATE PROCEDURE DS_READ(AMIN INT, ALIB VARCHAR(30)) "
            "SELECT ID, LIBELLE, MONTANT FROM DS_TEST WHERE ID >= AMIN AND (ALIB = '' OR LIBELLE = ALIB) ORDER BY ID",
            "CREATE PROCEDURE DS_WRITE(AID INT, ALIB VARCHAR(30), AMONTANT DECIMAL(18,4), OUT COD_ERROR INT) "
            "BEGIN "
            "  IF ALIB = 'boom' THEN SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Le libellé est refusé.$*$'; END IF; "
            "  IF EXISTS (SELECT 1 FROM DS_TEST WHERE ID = AID) THEN SET COD_ERROR = 1; "
            "  ELSE INSERT INTO DS_TEST (ID, LIBELLE, MONTANT) VALUES (AID, ALIB, AMONTANT); SET COD_ERROR = 0; END IF; "
            "END",
            "CREATE PROCEDURE DS_SILENT(OUT COD_ERROR INT) BEGIN END",
            "CREATE PROCEDURE DS_ECHO(AT VARCHAR(60), AI BIGINT, AM DECIMAL(19,4), AD DATE, AB VARBINARY(16), "
            "AF DOUBLE, AW DATETIME(3), AH DATETIME) "
            "SELECT AT AS T, AI AS I, AM AS M, AD AS D, HEX(AB) AS B, AF AS F, AW AS W, AH AS H",
            "CREATE PROCEDURE DS_TALKS(AID INT, OUT COD_ERROR INT) "
            "BEGIN SELECT 5 AS COD_ERROR, AID AS ID; SELECT 6 AS COD_ERROR; SET COD_ERROR = AID; END"};
        for (const QString &sql : setup)
            ASSERT_TRUE(adminExec(sql)) << sql.toStdString();
    }

    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        ConnectionSettings settings{db.host(), db.port(), db.name(), db.adminUser(), db.adminPassword()};
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConnection);
        ASSERT_NO_THROW(settings.open(connection));
        // The table outlives each test, so rows left by the one before must go first.
        ASSERT_TRUE(adminExec(QStringLiteral("DELETE FROM DS_TEST")));
        // Codes repeat, labels mix cases, and the amounts cover NULL, the smallest negative step
        // and the largest value DECIMAL(18,4) can hold, with 14 digits before the point and 4
        // after. Many tests rely on these exact four rows.
        ASSERT_TRUE(adminExec(QStringLiteral(
            "INSERT INTO DS_TEST VALUES (1, '6588', 'Alpha', 12.3456, '2024-01-31'), "
            "(2, '7588', 'beta', -0.0001, NULL), (3, '6588', 'Gamma', NULL, '2024-02-29'), "
            "(4, '60', 'delta', 99999999999999.9999, NULL)")));
    }

    void TearDown() override
    {
        // The false argument keeps Qt from reopening the connection. The handle is a temporary
        // that is gone at the end of this line, as Qt wants no handle left when the connection is
        // removed.
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }

    // Gives a data set that is still closed, so the caller can set parameters, key fields or a
    // filter before open().
    static std::unique_ptr<SqlDataSet> query(const QString &sql)
    {
        auto dataSet = std::make_unique<SqlDataSet>(sql, nullptr);
        dataSet->setConnectionName(kConnection);
        return dataSet;
    }

    // Walks the real cursor and leaves it at the end, so a test that needs a row afterwards must
    // move the cursor again.
    static QList<int> ids(SqlDataSet &dataSet)
    {
        QList<int> out;
        for (dataSet.first(); !dataSet.eof(); dataSet.next())
            out.append(int(dataSet.field(QStringLiteral("ID")).asInteger()));
        return out;
    }
};

TEST_F(SqlDataSetTest, NameUsedTwiceCarriesOneValueAndHostileTextStaysAValue)
{
    auto ds = query(QStringLiteral("SELECT ID FROM DS_TEST WHERE CODE = :CODE OR LIBELLE = :code ORDER BY ID"));
    // A third spelling of the name fills both occurrences; only the CODE side can match here, on
    // rows 1 and 3.
    ds->setParam(QStringLiteral("Code"), QStringLiteral("6588"));
    ds->open();
    EXPECT_EQ(ids(*ds), (QList<int>{1, 3}));

    ds->close();
    // Pasted into the statement, this text would close the quote and make the condition true for
    // every row; as a value it equals no code.
    ds->setParam(QStringLiteral("CODE"), QStringLiteral("x' OR '1'='1"));
    ds->open();
    // On an empty result the cursor is at both ends at once.
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_TRUE(ds->eof());
    EXPECT_TRUE(ds->bof());
}

TEST_F(SqlDataSetTest, MissingOrUnknownParameterIsRefusedAndTheDataSetStaysClosed)
{
    auto ds = query(QStringLiteral("SELECT ID FROM DS_TEST WHERE ID = :A AND CODE = :B"));
    // Values go to the names in order, so one value sets A and leaves B without any.
    ds->setParamValues({1});
    EXPECT_THROW(ds->open(), DatabaseError);
    EXPECT_FALSE(ds->isOpen());
    // A name the statement does not contain is refused at once, without waiting for open().
    EXPECT_THROW(ds->setParam(QStringLiteral("C"), 1), DatabaseError);
    ds->setParamValues({1, QStringLiteral("6588")});
    ds->open();
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST_F(SqlDataSetTest, AmountsTravelAsExactDecimals)
{
    // Twice this amount is 24691357802469.1354, which has 18 digits and still fits the column. A
    // double carries about 15 to 17, so a passage through floating point would show in the last
    // decimals.
    const Montant big = *Montant::parse(u"12345678901234.5677");
    auto update = query(QStringLiteral("UPDATE DS_TEST SET MONTANT = :M + :M WHERE ID = :ID"));
    update->setParam(QStringLiteral("M"), QVariant::fromValue(big));
    update->setParam(QStringLiteral("ID"), 2);
    EXPECT_EQ(update->execSql(), 1);

    auto ds = query(QStringLiteral("SELECT ID, MONTANT FROM DS_TEST ORDER BY ID"));
    ds->open();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), {2}));
    // The sum made by the server must equal the one made by Montant, to the last decimal.
    EXPECT_EQ(ds->field(QStringLiteral("MONTANT")).asMontant(), big + big);
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), {4}));
    EXPECT_EQ(ds->field(QStringLiteral("MONTANT")).asMontant(), *Montant::parse(u"99999999999999.9999"));
    EXPECT_EQ(ds->field(QStringLiteral("MONTANT")).value().toString(), QStringLiteral("99999999999999.9999"));
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), {3}));
    // A NULL amount converts to a default Montant, so isNull() is the only way to tell it from a
    // stored zero.
    EXPECT_TRUE(ds->field(QStringLiteral("MONTANT")).isNull());
    EXPECT_EQ(ds->field(QStringLiteral("MONTANT")).asMontant(), Montant());
    // An amount is found by its value, whatever its written form.
    EXPECT_TRUE(ds->locate(QStringLiteral("MONTANT"), {QStringLiteral("12.3456000")}));
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInteger(), 1);
}

// A search edit's text finds the first row beginning with it, whatever the
// case; an unknown or empty text leaves the row where it was.
TEST_F(SqlDataSetTest, APrefixFindsTheFirstRowBeginningWithIt)
{
    auto ds = query(QStringLiteral("SELECT ID, LIBELLE FROM DS_TEST ORDER BY ID"));
    ds->open();
    // The id is the row expected to be current after the search, found or not.
    struct Case { const char *prefix; bool found; int id; };
    // The order matters, as all cases share one cursor. "a" finds row 1 from row 2, so the search
    // starts at the top; "de" moves to row 4, and the two failures must then leave it there.
    const Case cases[] = {{"BE", true, 2}, {"a", true, 1}, {"de", true, 4}, {"zz", false, 4}, {"", false, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(ds->locatePrefix(QStringLiteral("LIBELLE"), QString::fromLatin1(c.prefix)), c.found);
        EXPECT_EQ(ds->field(QStringLiteral("ID")).asInteger(), c.id);
    }
}

TEST_F(SqlDataSetTest, FieldsDescribeTheirColumns)
{
    // ID is the primary key, so grouping by it fixes the other columns, and COUNT(*) adds one that
    // belongs to no table.
    auto ds = query(QStringLiteral("SELECT ID, CODE, LIBELLE, MONTANT, JOUR, COUNT(*) AS N FROM DS_TEST GROUP BY ID"));
    ds->open();
    // The size is the width in characters. DECIMAL(18,4) gives 20, its 18 digits plus a sign and a
    // point; INT gives 11, a sign and ten digits; a date gives 10, as in 2024-01-31.
    struct Expected { const char *name; FieldKind kind; int size; int decimals; };
    for (const Expected &e : {Expected{"ID", FieldKind::Integer, 11, 0}, Expected{"CODE", FieldKind::String, 7, 0},
                              Expected{"LIBELLE", FieldKind::String, 30, 0}, Expected{"MONTANT", FieldKind::Decimal, 20, 4},
                              Expected{"JOUR", FieldKind::Date, 10, 0}}) {
        const FieldInfo &info = ds->field(QString::fromLatin1(e.name)).info();
        EXPECT_EQ(info.kind, e.kind) << e.name;
        EXPECT_EQ(info.size, e.size) << e.name;
        EXPECT_EQ(info.decimals, e.decimals) << e.name;
    }
    // Fields are found without regard to case, and a computed count is an integer like a stored
    // one.
    EXPECT_EQ(ds->field(QStringLiteral("n")).kind(), FieldKind::Integer);
    EXPECT_EQ(ds->field(QStringLiteral("jour")).asDate(), QDate(2024, 1, 31));
    EXPECT_EQ(ds->field(QStringLiteral("jour")).asString(), QStringLiteral("2024-01-31"));
    EXPECT_THROW(ds->field(QStringLiteral("ABSENT")), DatabaseError);
}

TEST_F(SqlDataSetTest, CursorWalksForwardAndBack)
{
    auto ds = query(QStringLiteral("SELECT ID FROM DS_TEST ORDER BY ID"));
    ds->open();
    EXPECT_EQ(ds->recordCount(), 4);
    // bof is true on the first row itself, before any attempt to move above it.
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    ds->last();
    // last() already sets eof while the cursor still stands on a real row. next() then changes
    // nothing, and prior() goes to row 3, not back to row 4.
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->value(0).toInt(), 4);
    ds->next();
    EXPECT_EQ(ds->value(0).toInt(), 4);
    ds->prior();
    EXPECT_EQ(ds->value(0).toInt(), 3);
    EXPECT_FALSE(ds->eof());
    ds->first();
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 0);
    ds->close();
    EXPECT_FALSE(ds->isOpen());
    // After close() the field can still be asked for and reads as NULL; only a name the open data
    // set does not know throws.
    EXPECT_TRUE(ds->field(QStringLiteral("ID")).isNull());
}

TEST_F(SqlDataSetTest, LocateOnOneOrSeveralFieldsWithoutRegardToCase)
{
    auto ds = query(QStringLiteral("SELECT ID, CODE, LIBELLE FROM DS_TEST ORDER BY ID"));
    ds->open();
    // With one field named, the second value is left over and has no effect.
    EXPECT_TRUE(ds->locate(QStringLiteral("LIBELLE"), {QStringLiteral("GAMMA"), QStringLiteral("ignored")}));
    // Record numbers start at 0, so the third row is 2.
    EXPECT_EQ(ds->recNo(), 2);
    // The field list is split at the semicolon and the blank after it is dropped. Rows 1 and 3
    // share the code, and the label decides for row 1.
    EXPECT_TRUE(ds->locate(QStringLiteral("CODE; LIBELLE"), {QStringLiteral("6588"), QStringLiteral("alpha")}));
    EXPECT_EQ(ds->recNo(), 0);
    // The last argument asks for the exact case, which "GAMMA" does not have.
    EXPECT_FALSE(ds->locate(QStringLiteral("LIBELLE"), {QStringLiteral("GAMMA")}, false));
    // locate() compares whole values, so a beginning is not enough, unlike with locatePrefix(). A
    // failed search leaves the cursor where it was.
    EXPECT_FALSE(ds->locate(QStringLiteral("LIBELLE"), {QStringLiteral("Gam")}));
    EXPECT_EQ(ds->recNo(), 0);
}

TEST_F(SqlDataSetTest, RefreshReturnsToTheBookmarkedKey)
{
    auto ds = query(QStringLiteral("SELECT ID, LIBELLE FROM DS_TEST ORDER BY ID DESC"));
    // The bookmark is built from these fields, so it holds a key value and not a position.
    ds->setKeyFields({QStringLiteral("ID")});
    ds->open();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), {2}));
    const SqlDataSet::Bookmark mark = ds->bookmark();
    EXPECT_EQ(mark, QVariantList{2});
    // In descending order the new rows land above the current one: ID 2 was record 2 of 4, 3, 2, 1
    // and becomes record 4 of 11, 10, 4, 3, 2, 1. Returning by position would land on ID 4.
    ASSERT_TRUE(adminExec(QStringLiteral("INSERT INTO DS_TEST (ID, LIBELLE) VALUES (10, 'new'), (11, 'newer')")));
    ds->refresh();
    EXPECT_EQ(ds->recordCount(), 6);
    EXPECT_EQ(ds->field(QStringLiteral("ID")).asInteger(), 2);
    ds->first();
    EXPECT_TRUE(ds->gotoBookmark(mark));
    EXPECT_EQ(ds->recNo(), 4);
    // A key that is no longer there answers false and does not move the cursor.
    EXPECT_FALSE(ds->gotoBookmark({99}));
    EXPECT_EQ(ds->recNo(), 4);
}

TEST_F(SqlDataSetTest, RecordFilterAndDisplayHandler)
{
    auto ds = query(QStringLiteral("SELECT ID, CODE, MONTANT FROM DS_TEST ORDER BY ID"));
    ds->setTag(1);
    // The filter looks at the data set's tag when it runs, so the same function can pass every row
    // or only some.
    ds->setRecordFilter([](const SqlDataSet &d) {
        return d.tag() != 1 || d.field(QStringLiteral("CODE")).asString() == QLatin1String("6588");
    });
    ds->setDisplayHandler(QStringLiteral("montant"), [](const DataField &f) {
        return f.isNull() ? QString() : f.asMontant().toString(2);
    });
    ds->open();
    // Setting a filter does not switch it on; all four rows show until setFiltered(true).
    EXPECT_EQ(ids(*ds), (QList<int>{1, 2, 3, 4}));
    ds->setFiltered(true);
    EXPECT_EQ(ids(*ds), (QList<int>{1, 3}));
    ds->first();
    // The handler shapes displayText(), here 12.3456 rounded to two decimals. A field without a
    // handler, such as CODE below, shows its plain text.
    EXPECT_EQ(ds->field(QStringLiteral("MONTANT")).displayText(), QStringLiteral("12.35"));
    ds->next();
    EXPECT_EQ(ds->field(QStringLiteral("MONTANT")).displayText(), QString());
    EXPECT_EQ(ds->field(QStringLiteral("CODE")).displayText(), QStringLiteral("6588"));
    ds->setTag(0);
    ds->setFiltered(false);
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST_F(SqlDataSetTest, ReadProcedureGivesItsRowsAndFreesTheConnection)
{
    auto ds = query(QStringLiteral("CALL DS_READ(:AMIN, :ALIB)"));
    ds->setParam(QStringLiteral("AMIN"), 2);
    // A null QString has to be sent as '' for DS_READ to skip its label filter; sent as NULL it
    // would give no rows at all.
    ds->setParam(QStringLiteral("ALIB"), QString());   // an empty text, not NULL
    ds->open();
    EXPECT_EQ(ids(*ds), (QList<int>{2, 3, 4}));
    ds->setParam(QStringLiteral("ALIB"), QStringLiteral("Gamma' OR '1'='1"));
    // refresh() runs the CALL again with the new parameter, without a close() and open() by the
    // caller.
    ds->refresh();
    EXPECT_TRUE(ds->isEmpty());
    // The next statement on the connection runs: every result was drained.
    auto next = query(QStringLiteral("SELECT COUNT(*) FROM DS_TEST"));
    // MySQL ends a CALL with a status result after the rows, and refuses other statements on the
    // connection while a result is still unread.
    next->open();
    EXPECT_EQ(next->value(0).toInt(), 4);
}

TEST_F(SqlDataSetTest, StoredProcedureOutcomes)
{
    // The first list names the inputs in the procedure's order and the second its OUT parameters.
    SqlStoredProc proc(QStringLiteral("DS_WRITE"), {QStringLiteral("AID"), QStringLiteral("ALIB"), QStringLiteral("AMONTANT")},
                       {QStringLiteral("COD_ERROR")}, nullptr);
    proc.setConnectionName(kConnection);
    proc.setParam(QStringLiteral("AID"), 20);
    proc.setParam(QStringLiteral("ALIB"), QStringLiteral("Créé"));
    proc.setParam(QStringLiteral("AMONTANT"), QVariant::fromValue(*Montant::parse(u"0.0005")));
    proc.execProc();
    EXPECT_EQ(proc.codError(), 0);
    EXPECT_EQ(proc.outcome(), SqlStoredProc::Outcome::Done);

    // The parameters are kept between runs, so this repeats ID 20, finds the row and gets code 1.
    // A duplicate is an answer of the procedure and throws nothing.
    proc.execProc();
    EXPECT_EQ(proc.outcome(), SqlStoredProc::Outcome::Duplicate);

    proc.setParam(QStringLiteral("AID"), 21);
    proc.setParam(QStringLiteral("ALIB"), QStringLiteral("boom"));
    try {
        proc.execProc();
        // Reached only if execProc() returns normally; without it a swallowed error would let the
        // test pass.
        FAIL() << "the procedure's SIGNAL must reach the caller";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.nativeError(), MySqlError::SignalRaised);
        // The message must arrive whole, its markers and accents included.
        EXPECT_EQ(e.message(), QStringLiteral("$*$Le libellé est refusé.$*$"));
    }

    auto check = query(QStringLiteral("SELECT LIBELLE, MONTANT FROM DS_TEST WHERE ID = 20"));
    check->open();
    EXPECT_EQ(check->field(QStringLiteral("LIBELLE")).asString(), QStringLiteral("Créé"));
    EXPECT_EQ(check->field(QStringLiteral("MONTANT")).asMontant(), *Montant::parse(u"0.0005"));

    SqlStoredProc silent(QStringLiteral("DS_SILENT"), {}, {QStringLiteral("COD_ERROR")}, nullptr);
    silent.setConnectionName(kConnection);
    silent.execProc();
    // An output left NULL reads as -1, so a procedure that says nothing counts as failed and not
    // as the 0 of success.
    EXPECT_EQ(silent.codError(), -1);
    EXPECT_EQ(silent.outcome(), SqlStoredProc::Outcome::Failed);
}

// Several calls in one exchange give each call's outputs in order, and a
// refusal of the server stops the run there: the calls after it do not run.
TEST_F(SqlDataSetTest, CallsInOneExchangeAnswerInOrderUpToARefusal)
{
    SqlStoredProc proc(QStringLiteral("DS_WRITE"), {QStringLiteral("AID"), QStringLiteral("ALIB"), QStringLiteral("AMONTANT")},
                       {QStringLiteral("COD_ERROR")}, nullptr);
    proc.setConnectionName(kConnection);
    // Turns one set of values into the text of a complete CALL. The values must be written out at
    // once, because the next call of this lambda overwrites the parameters of the same object.
    const auto appel = [&proc](int id, const char *libelle) {
        proc.setParamValues({id, QString::fromUtf8(libelle), QVariant::fromValue(*Montant::parse(u"1.5"))});
        return proc.literalCall().value();
    };
    // The third call reuses ID 30 and gets code 1, which is a normal answer, so no error is
    // reported.
    const SqlStoredProc::Outputs tous = proc.callInOneExchange({appel(30, "un"), appel(31, "deux"), appel(30, "trois")});
    EXPECT_FALSE(tous.error);
    QList<int> codes;
    for (const auto &sorties : tous.calls)
        codes.append(SqlStoredProc::codErrorOf(sorties));
    EXPECT_EQ(codes, (QList<int>{0, 0, 1}));

    // Call 32 runs, 33 raises its error and 34 is never reached. The outputs therefore hold one
    // entry, and their number tells the caller how many calls were done.
    const SqlStoredProc::Outputs arrete = proc.callInOneExchange({appel(32, "quatre"), appel(33, "boom"), appel(34, "cinq")});
    ASSERT_TRUE(arrete.error);
    EXPECT_EQ(arrete.error->nativeErrorCode().toInt(), int(MySqlError::SignalRaised));
    ASSERT_EQ(arrete.calls.size(), 1);
    EXPECT_EQ(SqlStoredProc::codErrorOf(arrete.calls.at(0)), 0);

    auto check = query(QStringLiteral("SELECT GROUP_CONCAT(LIBELLE ORDER BY ID) AS L FROM DS_TEST WHERE ID >= 30"));
    check->open();
    // "trois" was a duplicate, "boom" was refused and "cinq" did not run, so three labels remain.
    EXPECT_EQ(check->field(QStringLiteral("L")).asString(), QStringLiteral("un,deux,quatre"));
    // An empty list is allowed and gives no outputs.
    EXPECT_TRUE(proc.callInOneExchange({}).calls.isEmpty());
}

// A procedure's parameters arrive as the same values whether written into the CALL
// or bound through session variables, as a date before the year 1000 (which has
// no literal form) makes them all go: hostile and accented texts, NULL, amounts,
// dates, dates and times, bytes, numbers.
TEST_F(SqlDataSetTest, ProcedureParametersArriveAsBoundValuesWould)
{
    // AH is left out because it is set once below, to decide which way each data set sends its
    // parameters.
    const QString kNames[] = {"AT", "AI", "AM", "AD", "AB", "AF", "AW"};
    // The values are chosen to break careless quoting. The first byte array contains a zero byte,
    // hence its explicit length of 4, then a quote and a backslash. The hostile text tries to end
    // its string and drop the table.
    const struct
    {
        const char *name;
        QVariantList values;   // in the order of kNames
    } cases[] = {
        {"plain", {QStringLiteral("Alpha"), 7, QVariant::fromValue(*Montant::parse(u"12.3456")), QDate(2024, 2, 29),
                   QByteArray("\x00\x01'\\", 4), 0.1, QDateTime(QDate(2010, 11, 15), QTime(0, 0))}},
        {"hostile text", {QStringLiteral("x'); DROP TABLE DS_TEST; -- \\' \" \\\\"), -9000000000LL,
                          QVariant::fromValue(*Montant::parse(u"-0.0001")), QVariant(), QByteArray(), -1.5e-300,
                          QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58, 123))}},
        {"accents", {QString::fromUtf8("Créé € ÿ"), 0, QVariant::fromValue(*Montant::parse(u"99999999999999.9999")),
                     QDate(1999, 12, 31), QByteArray("\xff"), 123456789.125,
                     QDateTime(QDate(2000, 2, 29), QTime(12, 0), Qt::UTC)}},
        {"empty and null", {QString(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QDateTime()}},
    };
    auto literal = query(QStringLiteral("CALL DS_ECHO(:AT, :AI, :AM, :AD, :AB, :AF, :AW, :AH)"));
    auto bound = query(QStringLiteral("CALL DS_ECHO(:AT, :AI, :AM, :AD, :AB, :AF, :AW, :AH)"));
    literal->setParam(QStringLiteral("AH"), QVariant());
    // The year 999 forces this data set to bind everything through variables, while the NULL above
    // lets the other write its values into the CALL.
    bound->setParam(QStringLiteral("AH"), QDateTime(QDate(999, 1, 31), QTime(10, 20, 30)));
    for (const auto &c : cases) {
        for (int i = 0; i < c.values.size(); ++i) {
            literal->setParam(kNames[i], c.values.at(i));
            bound->setParam(kNames[i], c.values.at(i));
        }
        literal->close();
        bound->close();
        literal->open();
        bound->open();
        ASSERT_EQ(literal->recordCount(), 1) << c.name;
        for (const char *column : {"T", "I", "M", "D", "B", "F", "W"}) {
            const QVariant got = literal->value(QLatin1String(column));
            const QVariant want = bound->value(QLatin1String(column));
            // Compared apart from the text, because NULL and an empty string both turn into "".
            EXPECT_EQ(got.isNull(), want.isNull()) << c.name << " " << column;
            EXPECT_EQ(got.toString(), want.toString()) << c.name << " " << column;
        }
        // AH is the one argument that differs between the two calls, so its column is checked on
        // its own.
        EXPECT_TRUE(literal->value(QStringLiteral("H")).isNull()) << c.name;
        EXPECT_FALSE(bound->value(QStringLiteral("H")).isNull()) << c.name;
    }
    EXPECT_EQ(literal->value(QStringLiteral("T")).toString(), QString());
    auto rows = query(QStringLiteral("SELECT COUNT(*) FROM DS_TEST"));
    rows->open();
    // The table still has its four rows, so the DROP TABLE in the hostile text stayed a value.
    EXPECT_EQ(rows->value(0).toInt(), 4);
}

// The outputs are the last result of the call: rows the procedure sends first are not
// taken for them, and every result is drained.
TEST_F(SqlDataSetTest, StoredProcedureOutputsComeAfterItsOwnRows)
{
    SqlStoredProc talks(QStringLiteral("DS_TALKS"), {QStringLiteral("AID")}, {QStringLiteral("COD_ERROR")}, nullptr);
    talks.setConnectionName(kConnection);
    // None of these equals the 5 or 6 the procedure sends as rows, and 0 after 7 would show a
    // value left over from the run before.
    for (const int id : {7, 0, 42}) {
        talks.setParam(QStringLiteral("AID"), id);
        talks.execProc();
        EXPECT_EQ(talks.codError(), id);
        // ID is a column of the procedure's first result, not a declared output, so it must not
        // appear among the outputs.
        EXPECT_FALSE(talks.output(QStringLiteral("ID")).isValid());
    }
    auto next = query(QStringLiteral("SELECT COUNT(*) FROM DS_TEST"));
    next->open();
    EXPECT_EQ(next->value(0).toInt(), 4);
}

TEST_F(SqlDataSetTest, DuplicateKeyIsRecognisedByNumberAndTablesAreNamedSafely)
{
    auto insert = query(QStringLiteral("INSERT INTO DS_TEST (ID) VALUES (:ID)"));
    // SetUp has already stored ID 1, so the insert hits the primary key.
    insert->setParam(QStringLiteral("ID"), 1);
    try {
        insert->execSql();
        FAIL() << "a duplicate key must be refused";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(isDuplicateKey(e));
    }
    SqlTable table(QStringLiteral("ds_test"), nullptr);
    table.setConnectionName(kConnection);
    table.open();
    EXPECT_EQ(table.recordCount(), 4);
    // With nothing else set, the description is the table's name.
    EXPECT_EQ(table.description(), QStringLiteral("ds_test"));
    // The table name becomes part of the statement's text, so it is checked when it is set, before
    // anything is sent.
    EXPECT_THROW(table.setTableName(QStringLiteral("DS_TEST; DROP TABLE DS_TEST")), DatabaseError);
}

TEST_F(SqlDataSetTest, UpdateCountsMatchedRowsEvenWhenNothingChanges)
{
    // The assignment changes nothing, and MySQL by default counts only changed rows, which would
    // give 0. The caller needs 1 here, to tell a row saved unchanged from a row that is gone.
    auto update = query(QStringLiteral("UPDATE DS_TEST SET LIBELLE = LIBELLE WHERE ID = :ID"));
    update->setParam(QStringLiteral("ID"), 1);
    EXPECT_EQ(update->execSql(), 1);
    update->setParam(QStringLiteral("ID"), 99);
    EXPECT_EQ(update->execSql(), 0);
}

// A statement kept prepared runs without being prepared again while its
// placeholders stay the same; a failure or turning it off lets it go.
TEST_F(SqlDataSetTest, AKeptStatementIsPreparedOnceAndLetGo)
{
    // Reads a counter of the session, so it has to use the tested connection. The query is sent as
    // plain text and does not add to the prepare count; -1 means the server returned no such
    // counter.
    const auto compteur = [](const char *nom) {
        QSqlQuery status(QSqlDatabase::database(QLatin1String(kConnection)));
        EXPECT_TRUE(status.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(nom))));
        return status.next() ? status.value(1).toInt() : -1;
    };
    auto insert = query(QStringLiteral("INSERT INTO DS_TEST (ID, LIBELLE, MONTANT) VALUES (:ID, :LIBELLE, :MONTANT)"));
    insert->setKeepPrepared(true);
    // The counters include whatever the connection did before, so the checks look at differences
    // from these two readings.
    const int prepares = compteur("Com_stmt_prepare");
    const int fermetures = compteur("Com_stmt_close");
    for (int id : {30, 31, 32}) {
        insert->setParamValues({id, QStringLiteral("Gardé %1").arg(id), QVariant::fromValue(*Montant::parse(u"1.2345"))});
        EXPECT_EQ(insert->execSql(), 1);
    }
    // Three inserts with an amount each share the first preparation.
    EXPECT_EQ(compteur("Com_stmt_prepare"), prepares + 1);
    // NULL for the amount changes its placeholder: prepared again.
    insert->setParamValues({33, QStringLiteral("Sans montant"), QVariant()});
    insert->execSql();
    EXPECT_EQ(compteur("Com_stmt_prepare"), prepares + 2);
    // The placeholders match the last run, so the kept statement is used as it is; ID 33 is then
    // refused as a duplicate, and this failure lets the statement go.
    insert->setParamValues({33, QStringLiteral("Doublon"), QVariant()});
    EXPECT_THROW(insert->execSql(), DatabaseError);
    insert->setParamValues({34, QStringLiteral("Après"), QVariant()});
    insert->execSql();
    // The third preparation is due to the failure alone, as these values have the same shape as
    // the ones before.
    EXPECT_EQ(compteur("Com_stmt_prepare"), prepares + 3);
    insert->setKeepPrepared(false);
    // Three closings match the three preparations: one when the amount became NULL, one after the
    // failure and one from turning the setting off.
    EXPECT_EQ(compteur("Com_stmt_close"), fermetures + 3);

    auto lues = query(QStringLiteral("SELECT ID, LIBELLE, MONTANT FROM DS_TEST WHERE ID >= 30 ORDER BY ID"));
    lues->open();
    EXPECT_EQ(ids(*lues), (QList<int>{30, 31, 32, 33, 34}));
    // Records count from 0, so 2 is ID 32 and 3 is ID 33.
    lues->setRecNo(2);
    EXPECT_EQ(lues->field(QStringLiteral("MONTANT")).asMontant(), *Montant::parse(u"1.2345"));
    lues->setRecNo(3);
    EXPECT_TRUE(lues->field(QStringLiteral("MONTANT")).isNull());
    // The first label of ID 33 stands, as the second insert was refused.
    EXPECT_EQ(lues->field(QStringLiteral("LIBELLE")).asString(), QStringLiteral("Sans montant"));
    lues->close();
    ASSERT_TRUE(adminExec(QStringLiteral("DELETE FROM DS_TEST WHERE ID >= 30")));
}

TEST_F(SqlDataSetTest, ModelShowsTheDisplayedTextAndFollowsTheDataSet)
{
    auto ds = query(QStringLiteral("SELECT ID, MONTANT FROM DS_TEST ORDER BY ID"));
    ds->setDisplayHandler(QStringLiteral("MONTANT"), [](const DataField &f) {
        return f.isNull() ? QStringLiteral("-") : f.asMontant().toString(1);
    });
    // The model is attached while the data set is closed and has no rows; it must follow open(),
    // the filter and close() without being told by the test.
    DataSetModel model(ds.get());
    EXPECT_EQ(model.rowCount(), 0);
    ds->open();
    // Puts the cursor on record 3, so that the check below can show it has not moved after other
    // rows were read.
    ds->last();
    ASSERT_EQ(model.rowCount(), 4);
    ASSERT_EQ(model.columnCount(), 2);
    // The model shows the handler's text, 12.3456 cut to one decimal, and not the stored value.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("12.3"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("-"));
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("2"));
    EXPECT_EQ(ds->recNo(), 3);   // reading rows leaves the cursor alone
    // The role may also carry a vertical flag, so only the right-hand bit is compared.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    // The title is attached by field name, whatever the case; a column without one shows its field
    // name.
    model.setColumnTitle(QStringLiteral("montant"), QStringLiteral("Montant"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Montant"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));

    ds->setRecordFilter([](const SqlDataSet &d) { return d.field(QStringLiteral("ID")).asInteger() > 2; });
    ds->setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    // Model rows count the rows that pass the filter, so row 0 is now ID 3.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("3"));
    ds->close();
    EXPECT_EQ(model.rowCount(), 0);
}
