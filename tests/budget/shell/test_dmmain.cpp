// The main data module: transactions, attachment of data sets, the stored
// procedure call against the image's procedures, and CONSTANTES.
#include "ShellFixture.h"

#include "FormatSettings.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "SqlStoredProc.h"
#include "Tools.h"

#include <QDeadlineTimer>
#include <QSqlError>
#include <QTest>
#include <thread>

namespace {

const QString kEtab = QStringLiteral("0750001U");
const QString kEtabSACD = QStringLiteral("0750002V");

// Counts through the administration connection, not through dm. A query that fails gives -1, which
// cannot be taken for an empty table.
int countRows(const QString &sql)
{
    QSqlQuery query(TestDatabase::shared().admin());
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

// Another session of the application account, in a thread of its own (a
// connection belongs to its thread): in one transaction it renames the
// establishments in turn, then rolls its changes back.
class OtherSession
{
public:
    // The thread takes its own copies: the list passed by the test is a temporary that is gone
    // once the constructor returns.
    OtherSession(const ConnectionSettings &settings, const QStringList &numbers)
        : m_thread([settings, numbers] { renameThenRollBack(settings, numbers); })
    {
    }
    // Waits for the other session to end, so its locks are released when the object goes out of
    // scope. If it is still waiting for a row held by dm, the join lasts until that row is freed
    // or the server gives up the wait.
    ~OtherSession() { m_thread.join(); }

private:
    static void renameThenRollBack(const ConnectionSettings &settings, const QStringList &numbers)
    {
        // The inner block destroys the connection object and its query before removeDatabase,
        // which requires that no copy of the connection is still in use.
        const QString name = QStringLiteral("autre_session");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
            settings.applyTo(db);
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("START TRANSACTION"));
                // The order of the numbers decides the deadlock: the rows nobody holds are locked
                // first, and the one dm holds comes last and blocks. The results are not tested,
                // as the changes are rolled back in any case.
                for (const QString &number : numbers) {
                    query.prepare(QStringLiteral("UPDATE ETABLISSEMENTS SET PATRONYME = 'Autre' WHERE ETABLISSEMENT_ID = ?"));
                    query.addBindValue(number);
                    query.exec();
                }
                query.exec(QStringLiteral("ROLLBACK"));
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::thread m_thread;
};

// True once a transaction of the server waits for a lock another holds.
bool aTransactionWaits()
{
    QDeadlineTimer deadline(30000);
    // A count that fails returns -1 and is simply tried again, up to the deadline of thirty
    // seconds.
    while (countRows(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'"))
           < 1) {
        if (deadline.hasExpired())
            return false;
        // The server refreshes that table only when it was not read for a
        // tenth of a second.
        QTest::qWait(150);
    }
    return true;
}

} // namespace

class DmMainTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The tests count whole tables, for instance 0 rows after a rollback and 1 after a single
        // call, so both start empty. The links go before the establishments they name.
        admin(QStringLiteral("DELETE FROM ETAB_SACD"));
        admin(QStringLiteral("DELETE FROM ETABLISSEMENTS"));
    }

    // Only prepares the call: nothing reaches the server before the caller runs execProc(), and
    // whether it commits at once depends on the caller having opened a transaction.
    SqlStoredProc *insertEtablissement(const QString &numero)
    {
        SqlStoredProc *proc = dm->CreateStoredProc(
            QStringLiteral("SPINSERTETABLISSEMENT"),
            {QStringLiteral("ANUMERO"), QStringLiteral("APATRONYME"), QStringLiteral("ACODE_ACADEMIE"),
             QStringLiteral("ALIBELLE_ACADEMIE"), QStringLiteral("ACODE_METROPOLE")}, {});
        proc->setParam(QStringLiteral("ANUMERO"), numero);
        proc->setParam(QStringLiteral("APATRONYME"), QStringLiteral("Lycée ") + numero);
        proc->setParam(QStringLiteral("ACODE_ACADEMIE"), QStringLiteral("01"));
        proc->setParam(QStringLiteral("ALIBELLE_ACADEMIE"), QStringLiteral("PARIS"));
        proc->setParam(QStringLiteral("ACODE_METROPOLE"), QStringLiteral("M"));
        return proc;
    }
};

TEST_F(DmMainTest, CallHelperAgainstTheImagesProcedures)
{
    // One transaction covers the creation, the attachment and the later refusal, so undoing it
    // must remove rows from both tables.
    dm->StartTrans();
    insertEtablissement(kEtab)->execProc();
    SqlStoredProc *attach = dm->CreateStoredProc(QStringLiteral("SPINSERTETABSACD"),
                                                 {QStringLiteral("AETAB"), QStringLiteral("SETAB")});
    attach->setParam(QStringLiteral("AETAB"), kEtabSACD);
    attach->setParam(QStringLiteral("SETAB"), kEtab);
    attach->execProc();
    EXPECT_EQ(attach->outcome(), SqlStoredProc::Outcome::Done);
    // The same call again with the same parameters. This procedure reports a duplicate through its
    // outcome and its code 1 without throwing, unlike the creation below, which raises an error.
    attach->execProc();
    EXPECT_EQ(attach->outcome(), SqlStoredProc::Outcome::Duplicate);
    EXPECT_EQ(attach->codError(), 1);

    // The second creation of the establishment is refused by the procedure:
    // the handler rolls back and shows the procedure's sentence, bare.
    try {
        insertEtablissement(kEtab)->execProc();
        FAIL() << "the procedure must refuse an existing establishment";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.nativeError(), MySqlError::SignalRaised);
        dm->ReportFailure(e, QStringLiteral("KWEN : Création de l'établissement impossible"), QStringLiteral("Test"));
    }
    EXPECT_FALSE(dm->InTransaction());
    ASSERT_EQ(dialogs.size(), 1);
    // The two texts part ways: the box gets the sentence raised by the procedure, while the words
    // given to ReportFailure go to the log.
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("L'établissement 0750001U existe déjà."));
    EXPECT_EQ(dialogs.at(0).kind, int(mkError));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).type, QStringLiteral("Erreur"));
    EXPECT_EQ(logged.at(0).msg, QStringLiteral("KWEN : Création de l'établissement impossible"));

    // The rolled-back transaction left no row.
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS")), 0);
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM ETAB_SACD")), 0);

    // Outside a transaction a single call commits on its own.
    insertEtablissement(kEtab)->execProc();
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS")), 1);
}

// The server's number 1305 names a routine missing from the database or a
// savepoint gone from the transaction: each is told as it is, and only a
// missing routine takes the place of the handler's own words in its box.
TEST_F(DmMainTest, AGoneSavepointIsToldAsSuchAndOnlyAMissingRoutineAsARoutine)
{
    const QString point = QStringLiteral("avant_essai");
    const QString boxText = QStringLiteral("KWEN : Annulation impossible.");
    const QStringList others{QStringLiteral("0750004X"), QStringLiteral("0750005Y"), QStringLiteral("0750006Z")};
    // Created outside a transaction, so they are committed at once: the other session can see and
    // lock them, and the rollbacks in the loop do not remove them.
    for (const QString &numero : QStringList{kEtab} + others)
        insertEtablissement(numero)->execProc();
    // Goes through dm's connection, so inside a transaction of dm the renamed row stays locked
    // until that transaction ends.
    const auto rename = [this](const QString &numero) {
        SqlDataSet update(QStringLiteral("UPDATE ETABLISSEMENTS SET PATRONYME = 'Essai' WHERE ETABLISSEMENT_ID = :N"), nullptr);
        dm->AttachDataSet(&update);
        update.setParam(QStringLiteral("N"), numero);
        update.execSql();
    };
    // Two ways of losing a savepoint, which must give the same error and the same sentence: one
    // leaves the transaction open, the other ends it on the server.
    const struct { const char *how; std::function<void()> lose; } losses[] = {
        {"released", [&] { dm->ReleaseSavepoint(point); }},
        // The other session, the heavier, waits for our establishment; ours
        // then waits for one of its: the server rolls ours back.
        {"rolled back by the server in a deadlock", [&] {
             // Ours holds 0750001U. The other session locks 0750004X, 0750005Y and 0750006Z, then
             // waits for 0750001U. When ours asks for 0750004X the circle closes, and the server
             // cancels the transaction that changed fewer rows: one against three.
             OtherSession other(dm->Settings(), others + QStringList{kEtab});
             // Without this wait our rename could reach 0750004X before the other session has
             // locked it, and no circle would form.
             ASSERT_TRUE(aTransactionWaits());
             try {
                 rename(others.first());
                 ADD_FAILURE() << "no deadlock";
             } catch (const DatabaseError &e) {
                 // 1213 is the server's number for a deadlock. It is caught here so that the loop
                 // can go on to the savepoint.
                 EXPECT_EQ(e.nativeError(), 1213) << e.message().toStdString();
             }
         }},
    };
    for (const auto &loss : losses) {
        SCOPED_TRACE(loss.how);
        dm->StartTrans();
        dm->Savepoint(point);
        // Comes after the savepoint and before the loss: this update takes the lock on which the
        // other session must block.
        rename(kEtab);
        loss.lose();
        try {
            dm->RollbackToSavepoint(point);
            ADD_FAILURE() << "the savepoint is still there";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.nativeError(), MySqlError::ObjectMissing);
            EXPECT_EQ(e.message(), QStringLiteral("Le point de sauvegarde avant_essai n'existe plus dans la transaction en "
                                                  "cours : la transaction a été annulée ou terminée entre-temps (le serveur "
                                                  "annule par exemple une transaction prise dans un blocage mutuel avec une "
                                                  "autre connexion)."));
            // The server's number is the same for a savepoint and for a routine, so callers have
            // to ask isMissingRoutine and not compare the number.
            EXPECT_FALSE(isMissingRoutine(e));
            MsgError(boxText);
        }
        ASSERT_FALSE(dialogs.isEmpty());
        EXPECT_EQ(dialogs.takeLast().text, boxText);
        // Ends dm's transaction before the next turn opens its own, including the one the server
        // has already cancelled.
        dm->Rollback();
    }

    // The procedure is missed by a direct call, the function from inside a SELECT: the sentence
    // must name the right kind of routine in both cases.
    const struct { const char *routine; std::function<void()> call; } missing[] = {
        {"La procédure stockée SP_ABSENTE", [&] { dm->CreateStoredProc(QStringLiteral("SP_ABSENTE"), {}, {})->execProc(); }},
        {"La fonction stockée FN_ABSENTE", [&] {
             SqlDataSet select(QStringLiteral("SELECT FN_ABSENTE() AS A"), nullptr);
             dm->AttachDataSet(&select);
             select.open();
         }},
    };
    for (const auto &routine : missing) {
        const QString told = QString::fromUtf8(routine.routine) + QStringLiteral(" n'existe pas dans la base de données : la "
                                                                                 "base n'est pas à jour pour cette version du "
                                                                                 "programme.");
        SCOPED_TRACE(told.toStdString());
        try {
            routine.call();
            ADD_FAILURE() << "the routine exists";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.nativeError(), MySqlError::ObjectMissing);
            EXPECT_EQ(e.message(), told);
            EXPECT_TRUE(isMissingRoutine(e));
            // The call passes the same text as for the savepoint, but here the box must show the
            // sentence about the routine in its place.
            MsgError(boxText);
        }
        ASSERT_FALSE(dialogs.isEmpty());
        EXPECT_EQ(dialogs.takeLast().text, told);
    }
}

TEST_F(DmMainTest, SecondStartTransDiscardsTheFirstWithOneWarning)
{
    dm->StartTrans();
    EXPECT_TRUE(dm->InTransaction());
    insertEtablissement(QStringLiteral("0750003W"))->execProc();
    // Drops the first transaction with 0750003W in it and opens a fresh one, so the commit below
    // keeps 0750001U alone.
    dm->StartTrans();
    insertEtablissement(kEtab)->execProc();
    dm->Commit();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0750003W'")), 0);
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0750001U'")), 1);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).type, QStringLiteral("Avertissement"));
    EXPECT_EQ(logged.at(0).msg, QStringLiteral("KWEN : Transaction déjà ouverte."));
    EXPECT_EQ(logged.at(0).detail, QStringLiteral(" TdmMain.StartTrans"));

    // Rollback after Commit, and both without a transaction, change nothing.
    dm->Rollback();
    dm->Commit();
    EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS")), 1);
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(DmMainTest, AttachAndCloseTheDataSetsAComponentOwns)
{
    // Owns the data sets and the plain object as children, and deletes them at the end of the
    // test. The plain object shows that attaching and closing pass over what is not a data set.
    QObject form;
    auto *q1 = new SqlDataSet(QStringLiteral("SELECT 1"), &form);
    auto *other = new QObject(&form);
    auto *q2 = new SqlDataSet(QStringLiteral("SELECT * FROM CONSTANTES"), &form);
    auto *proc = new SqlStoredProc(QStringLiteral("SPCLEARCOMMON"), {}, {}, &form);
    other->setObjectName(QStringLiteral("untouched"));
    dm->AttachDataSets(&form);
    for (SqlDataSet *ds : {q1, q2, static_cast<SqlDataSet *>(proc)})
        EXPECT_EQ(ds->connectionName(), dm->MyConnection());
    q1->open();
    q2->open();
    dm->CloseDataSets(&form);
    EXPECT_FALSE(q1->isOpen());
    EXPECT_FALSE(q2->isOpen());
    EXPECT_EQ(other->objectName(), QStringLiteral("untouched"));
    dm->CloseDataSet(q1);   // already closed: nothing

    QObject empty;
    dm->AttachDataSets(&empty);
    dm->CloseDataSets(&empty);
    EXPECT_TRUE(empty.children().isEmpty());

    SqlDataSet loose(QStringLiteral("SELECT 2"), nullptr);
    // Without a connection name open() throws; once attached, the same object opens normally.
    EXPECT_THROW(loose.open(), DatabaseError);
    dm->AttachDataSet(&loose);
    loose.open();
    EXPECT_EQ(loose.value(0).toInt(), 2);
}

TEST_F(DmMainTest, ConstantesRoundTrip)
{
    // The row as the fixture leaves it counts as not filled in: a blank territory code, yet two
    // decimals.
    EXPECT_FALSE(dm->IsConstantesRenseignees());
    EXPECT_EQ(dm->GetCodeMetropole(), QChar(u' '));
    EXPECT_EQ(dm->GetNbDecimalesStr(), QStringLiteral("2"));

    // The month is given as mm and stored as MM, because in Qt's date formats mm stands for
    // minutes.
    dm->SetConstantes(true, QStringLiteral("FRF"), u'D', 3, 2026, QStringLiteral("mm/dd/yy"));
    EXPECT_TRUE(dm->IsConstantesRenseignees());
    EXPECT_EQ(dm->GetAnneeExercice(), 2026);
    EXPECT_EQ(dm->GetNbDecimales(), 3);
    EXPECT_EQ(dm->GetNbDecimalesStr(), QStringLiteral("3"));
    EXPECT_EQ(dm->GetCodeMetropole(), QChar(u'D'));
    EXPECT_TRUE(dm->IsNomenclatureReference());
    EXPECT_EQ(adminValue(QStringLiteral("SELECT FORMAT_DATE FROM CONSTANTES")).toString(), QStringLiteral("MM/dd/yy"));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT EXPRESSION_EURO_ID FROM CONSTANTES")).toString(), QStringLiteral("FRF"));

    // An empty currency is stored as NULL, not as an empty text. Zero decimals still count as
    // filled in.
    dm->SetConstantes(false, QString(), u'T', 0, 2026, QStringLiteral("dd/MM/yy"));
    EXPECT_TRUE(adminValue(QStringLiteral("SELECT EXPRESSION_EURO_ID FROM CONSTANTES")).isNull());
    EXPECT_FALSE(dm->IsNomenclatureReference());
    EXPECT_TRUE(dm->IsConstantesRenseignees());

    // With the year at 0 the constants count as not filled in, though the other columns keep their
    // values.
    admin(QStringLiteral("UPDATE CONSTANTES SET EURO_DATE = '1999-01-01 00:00:00', ANNEE_EXERCICE = 0"));
    EXPECT_EQ(dm->GetEuroDate(), QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(dm->IsConstantesRenseignees());
}

TEST_F(DmMainTest, DateFormatIsWrittenAndBecomesTheProgramsFormat)
{
    // These formats are shared with the rest of the program, so the copy is put back at the end
    // for the tests that follow.
    const FormatSettings saved = FormatSettings::current();
    dm->SetFormatDate(QStringLiteral("yy-mm-dd"));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT FORMAT_DATE FROM CONSTANTES")).toString(), QStringLiteral("yy-MM-dd"));
    // SetFormatDate writes the row; this call reads it back and makes it current. The separator is
    // taken from the format itself, here the hyphen of yy-MM-dd.
    dm->InitFormatDate();
    EXPECT_EQ(FormatSettings::current().shortDateFormat, QStringLiteral("yy-MM-dd"));
    EXPECT_EQ(FormatSettings::current().dateSeparator, QChar(u'-'));

    // A value without a separator is refused, logged, and changes nothing.
    admin(QStringLiteral("UPDATE CONSTANTES SET FORMAT_DATE = 'dd'"));
    EXPECT_THROW(dm->InitFormatDate(), VekError);
    EXPECT_EQ(FormatSettings::current().shortDateFormat, QStringLiteral("yy-MM-dd"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).msg, QStringLiteral("Kwen : Erreur à la lecture du format des dates"));
    EXPECT_TRUE(logged.at(0).detail.endsWith(QStringLiteral(" TdmMain.InitFormatDate")));
    FormatSettings::current() = saved;
}

TEST_F(DmMainTest, SettersFailWhenTheRowIsMissing)
{
    // The setters change an existing row and do not create one, so without it they throw. The
    // readers fall back instead: not filled in, and year 0.
    admin(QStringLiteral("DELETE FROM CONSTANTES"));
    EXPECT_THROW(dm->SetConstantes(true, QStringLiteral("FRF"), u'M', 2, 2026, QStringLiteral("dd/mm/yy")), DatabaseError);
    EXPECT_THROW(dm->SetFormatDate(QStringLiteral("dd/mm/yy")), DatabaseError);
    EXPECT_FALSE(dm->IsConstantesRenseignees());
    EXPECT_EQ(dm->GetAnneeExercice(), 0);
}

TEST_F(DmMainTest, ConnectionRefusalsKeepTheServersNumber)
{
    // A module of its own, so the refused connections leave dm's untouched.
    TdmMain other;
    other.Settings() = dm->Settings();
    other.Settings().database = QStringLiteral("vek_absent_db");
    try {
        other.OpenConnection();
        FAIL() << "an unknown database must be refused";
    } catch (const DatabaseError &e) {
        // The account has no right on a database of that name, and the server answers with a
        // refusal of access instead of saying that it does not exist.
        EXPECT_EQ(e.nativeError(), MySqlError::DatabaseAccessDenied);
    }
    // Copies the whole settings again to bring back the right database name, so that the password
    // is the one thing wrong.
    other.Settings() = dm->Settings();
    other.Settings().password = QStringLiteral("not the password");
    try {
        other.OpenConnection();
        FAIL() << "a wrong password must be refused";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.nativeError(), MySqlError::AccessDenied);
    }
    EXPECT_THROW(other.StartTrans(), DatabaseError);
}

TEST_F(DmMainTest, AmountDisplayFollowsTheProgramsFormat)
{
    SqlDataSet amounts(QStringLiteral("SELECT CAST(12.345 AS DECIMAL(18,4)) AS A, CAST(NULL AS DECIMAL(18,4)) AS B, "
                                      "CAST(-0.005 AS DECIMAL(18,4)) AS C"),
                       nullptr);
    dm->AttachDataSet(&amounts);
    // The handler is set before the query opens. It formats at display time; the value in the data
    // set is not changed.
    for (const char *name : {"A", "B", "C"})
        amounts.setDisplayHandler(QString::fromLatin1(name), &TdmMain::MontantGetText);
    const QString saved = FormatMontant;
    FormatMontant = QStringLiteral("%15.2f");
    amounts.open();
    // A 5 in the third decimal does not round up: 12.345 gives 12.34, and -0.005 gives 0.00
    // without a sign. Both are padded on the left to fifteen characters. A NULL shows nothing, not
    // a zero.
    EXPECT_EQ(amounts.field(QStringLiteral("A")).displayText(), QStringLiteral("          12.34"));
    EXPECT_EQ(amounts.field(QStringLiteral("B")).displayText(), QString());
    EXPECT_EQ(amounts.field(QStringLiteral("C")).displayText(), QStringLiteral("           0.00"));
    // The text is worked out at the call, so a new format applies to the open data set without
    // reading it again.
    FormatMontant = QStringLiteral("%15.0f");
    EXPECT_EQ(amounts.field(QStringLiteral("A")).displayText(), QStringLiteral("             12"));
    amounts.close();
    EXPECT_EQ(amounts.field(QStringLiteral("A")).displayText(), QString());   // nothing to show
    FormatMontant = saved;
}
