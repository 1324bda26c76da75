// The log client against no server and against fake_log_server, both on the
// test's own session bus.
#include "FakeLogServerProcess.h"
#include "MessageVek.h"
#include "ServerLog.h"

#include <gtest/gtest.h>

namespace {

const QString kNoConnection = QStringLiteral("Impossible d'établir la connexion avec l'objet Eventra.LogApp.");
const QString kLost = QStringLiteral("La connexion avec l'objet Eventra.LogApp a été interrompue : "
                                     "les messages suivants ne seront pas journalisés.");

TEST(FilterMessage, KeepsTheProceduresOwnSentence)
{
    struct Case { QString in; QString out; };
    const Case cases[] = {
        // The old server's wording, whole.
        {"#HY000Incorrect integer value: '$*$Le compte 6061 n'existe pas.$*$' for column 'F' at row 1",
         "Le compte 6061 n'existe pas."},
        // What stands before #HY000 and after the row number stays.
        {"Erreur 1366 #HY000Incorrect integer value: '$*$Chapitre absent.$*$' for column 'F' at row 12 (appel)",
         "Erreur 1366 Chapitre absent. (appel)"},
        // No row number: the closing goes all the same.
        {"#HY000Incorrect integer value: '$*$Phrase.$*$' for column 'F' at row ", "Phrase."},
        // Opening without closing: only the opening goes.
        {"#HY000Incorrect integer value: '$*$Phrase tronquée", "Phrase tronquée"},
        // Closing without opening: unchanged.
        {"Phrase.$*$' for column 'F' at row 3", "Phrase.$*$' for column 'F' at row 3"},
        // MariaDB, as QSqlError::text() and as databaseText() give it.
        {"$*$Le compte est déjà utilisé.$*$ QMYSQL: Unable to execute query", "Le compte est déjà utilisé."},
        {"$*$Ligne budgétaire déjà saisie pour ce chapitre.$*$", "Ligne budgétaire déjà saisie pour ce chapitre."},
        {"(1644) $*$ Montant négatif refusé. $*$ QMYSQL3: Unable to execute statement", "Montant négatif refusé."},
        // No marker at all: unchanged, accents and blanks kept.
        {"KWEN : Erreur de conversion, format erroné ", "KWEN : Erreur de conversion, format erroné "},
        {"Un seul $*$ sans fin", "Un seul $*$ sans fin"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FilterMessage(c.in), c.out) << c.in.toStdString();
}

struct Recorded
{
    QString type, msg, user, detail;
    bool operator==(const Recorded &) const = default;
};

class LogClient : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMessageDlgResponder([this](const MessageDlgShown &box) {
            shown << box.text;
            return int(mrOk);
        });
        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &user,
                                       const QString &detail) { recorded.push_back({type, msg, user, detail}); });
    }
    void TearDown() override
    {
        SetMessageDlgResponder({});
        TServerLog::SetRecorder({});
    }

    // The lines that came after the object's creation and the options put
    // with it: three for a client with the default settings.
    static QStringList afterOpening(const QStringList &lines, int options = 3) { return lines.mid(1 + options); }

    QStringList shown;
    std::vector<Recorded> recorded;
};

// Runs first, before any test has put a server on this bus.
TEST_F(LogClient, WithoutServerSaysSoOnceAndGoesOnWithoutLogging)
{
    TServerLog log;
    log.SetUser(QStringLiteral("DUPONT"));
    log.SetActive(true);
    EXPECT_FALSE(log.Active());
    EXPECT_EQ(shown, QStringList{kNoConnection});

    log.AddInfo(QStringLiteral("KWEN : Ouverture"), QStringLiteral("dmMain"));
    log.AddError(QStringLiteral("$*$Phrase.$*$"), QStringLiteral("Saisie"));
    log.AddWarning(QStringLiteral("KWEN : Transaction déjà ouverte."), QString());
    log.OpenLogFile();
    log.SetShowOnInsert(true);
    log.SetFileName(QStringLiteral("journal.log"));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(log.ShowOnInsert());
    EXPECT_EQ(log.FileName(), QStringLiteral("journal.log"));
    const std::vector<Recorded> expected{
        {"Information", "KWEN : Ouverture", "DUPONT", "dmMain"},
        {"Erreur", "Phrase.", "DUPONT", "Saisie"},
        {"Avertissement", "KWEN : Transaction déjà ouverte.", "DUPONT", ""},
    };
    EXPECT_EQ(recorded, expected);

    // Setting Active again is a new attempt, said again.
    log.SetActive(true);
    EXPECT_EQ(shown, (QStringList{kNoConnection, kNoConnection}));

    // Activated ahead, the failure is said at the first message, once; the
    // messages are still recorded.
    TServerLog ahead;
    ahead.ActivateAhead();
    EXPECT_TRUE(ahead.Active());
    ahead.AddInfo(QStringLiteral("KWEN : premier"), QString());
    ahead.AddInfo(QStringLiteral("KWEN : second"), QString());
    EXPECT_FALSE(ahead.Active());
    EXPECT_EQ(shown, (QStringList{kNoConnection, kNoConnection, kNoConnection}));
    EXPECT_EQ(recorded.size(), 5u);
}

TEST_F(LogClient, OptionsArriveInOrderThenMessagesInOrder)
{
    FakeLogServerProcess server;
    ASSERT_TRUE(server.isReady());
    TServerLog log;
    log.SetShowOnError(false);
    log.SetSaveOnQuit(true);
    log.SetFileName(QStringLiteral("C:\\Temp\\Quillmar.log"));
    log.SetUser(QStringLiteral("DUPONT"));
    log.SetActive(true);
    ASSERT_TRUE(log.Active());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(server.lines(), (QStringList{
                                  "Create /LogApp/1",
                                  "Set ShowOnInsert=false (bool)",
                                  "Set InsertFirst=true (bool)",
                                  "Set ShowOnError=false (bool)",
                                  "Set FileName=C:\\Temp\\Quillmar.log (QString)",
                                  "Set SaveOnQuit=true (bool)",
                              }));

    QStringList expected;
    log.AddError(QStringLiteral("#HY000Incorrect integer value: '$*$Le chapitre est utilisé.$*$' for column 'F' at row 1"),
                 QStringLiteral("Chapitres"));
    expected << "AddMsgError|Le chapitre est utilisé.|DUPONT|Chapitres";
    log.AddWarning(QStringLiteral("KWEN : Transaction déjà ouverte."), QStringLiteral("dmMain"));
    expected << "AddMsgWarning|KWEN : Transaction déjà ouverte.|DUPONT|dmMain";
    for (int i = 0; i < 100; ++i) {
        log.AddInfo(QStringLiteral("KWEN : Ligne %1 enregistrée").arg(i), QStringLiteral("Saisie"));
        expected << QStringLiteral("AddMsgInfo|KWEN : Ligne %1 enregistrée|DUPONT|Saisie").arg(i);
    }
    log.OpenLogFile(); // waits for its answer: everything before it has arrived
    expected << "Open";
    EXPECT_EQ(afterOpening(server.lines(), 5), expected);
    EXPECT_EQ(recorded.size(), 102u);
    EXPECT_EQ(recorded.front(), (Recorded{"Erreur", "Le chapitre est utilisé.", "DUPONT", "Chapitres"}));

    log.SetActive(false);
    EXPECT_FALSE(log.Active());
    EXPECT_TRUE(server.waitForLine(QStringLiteral("Release /LogApp/1")));
    EXPECT_TRUE(shown.isEmpty());
}

// Activated ahead, the client goes on at once; the object and its options
// come with the first message, before it, and everything keeps its order.
TEST_F(LogClient, ActivatedAheadTakesTheObjectAtTheFirstMessageInOrder)
{
    FakeLogServerProcess server;
    ASSERT_TRUE(server.isReady());
    TServerLog log;
    log.SetUser(QStringLiteral("DUPONT"));
    log.ActivateAhead();
    EXPECT_TRUE(log.Active());
    log.SetInsertFirst(false); // kept, and put with the object
    for (int i = 0; i < 3; ++i)
        log.AddInfo(QStringLiteral("KWEN : %1").arg(i), QString());
    log.OpenLogFile();
    EXPECT_EQ(server.lines(), (QStringList{"Create /LogApp/1", "Set ShowOnInsert=false (bool)",
                                           "Set InsertFirst=false (bool)", "Set ShowOnError=true (bool)",
                                           "Set InsertFirst=false (bool)", "AddMsgInfo|KWEN : 0|DUPONT|",
                                           "AddMsgInfo|KWEN : 1|DUPONT|", "AddMsgInfo|KWEN : 2|DUPONT|", "Open"}));
    EXPECT_TRUE(shown.isEmpty());
    log.SetActive(false);
    EXPECT_TRUE(server.waitForLine(QStringLiteral("Release /LogApp/1")));
}

TEST_F(LogClient, DefaultsPutNoFileNameAndNoSaveOnQuitAtActivation)
{
    // The server's file belongs to every client: one without a file must not
    // take away the file another client set.
    FakeLogServerProcess server;
    ASSERT_TRUE(server.isReady());
    TServerLog log;
    log.SetSaveOnQuit(true);
    log.SetSaveOnQuit(false);
    log.SetActive(true);
    ASSERT_TRUE(log.Active());
    log.OpenLogFile();
    EXPECT_EQ(server.lines(), (QStringList{"Create /LogApp/1", "Set ShowOnInsert=false (bool)",
                                           "Set InsertFirst=true (bool)", "Set ShowOnError=true (bool)", "Open"}));
}

TEST_F(LogClient, FileNameIsPutOnlyWhenItChangesAndLoadedOnlyWhenNotEmpty)
{
    FakeLogServerProcess server;
    ASSERT_TRUE(server.isReady());
    {
        TServerLog log;
        log.SetActive(true);
        ASSERT_TRUE(log.Active());
        log.SetFileName(QStringLiteral("journal.log"));
        log.SetFileName(QStringLiteral("journal.log"));
        log.SetFileName(QString());
        log.SetShowOnError(true); // unchanged: nothing put
        log.SetInsertFirst(false);
        EXPECT_EQ(afterOpening(server.lines()), (QStringList{
                                                    "Set FileName=journal.log (QString)",
                                                    "Open",
                                                    "Set FileName= (QString)",
                                                    "Set InsertFirst=false (bool)",
                                                }));
    } // the destructor releases the object
    EXPECT_TRUE(server.waitForLine(QStringLiteral("Release /LogApp/1")));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LogClient, RefusedOptionIsSaidAndKept)
{
    FakeLogServerProcess server({"--refuse", "ShowOnInsert=true", "--refuse-method", "Open"});
    ASSERT_TRUE(server.isReady());
    TServerLog log;
    log.SetActive(true);
    ASSERT_TRUE(log.Active());

    log.SetShowOnInsert(true);
    log.SetFileName(QStringLiteral("journal.log"));
    EXPECT_EQ(shown, (QStringList{"Impossible de modifier ShowOnInsert", "Impossible de modifier FileName"}));
    EXPECT_TRUE(log.ShowOnInsert());
    EXPECT_EQ(log.FileName(), QStringLiteral("journal.log"));
    EXPECT_TRUE(log.Active());

    log.AddInfo(QStringLiteral("KWEN : Toujours là"), QString());
    log.SetSaveOnQuit(true);
    EXPECT_EQ(afterOpening(server.lines()).mid(3), (QStringList{"AddMsgInfo|KWEN : Toujours là||",
                                                                "Set SaveOnQuit=true (bool)"}));
}

TEST_F(LogClient, RefusedOptionWhileOpeningFailsTheConnection)
{
    FakeLogServerProcess server({"--refuse", "InsertFirst=true"});
    ASSERT_TRUE(server.isReady());
    TServerLog log;
    log.SetActive(true);
    EXPECT_FALSE(log.Active());
    EXPECT_EQ(shown, QStringList{kNoConnection});
    // The half-made object is not left counted on the server.
    EXPECT_TRUE(server.waitForLine(QStringLiteral("Release /LogApp/1")));
    log.AddInfo(QStringLiteral("KWEN : perdu"), QString());
    EXPECT_EQ(server.lines().filter(QStringLiteral("AddMsg")), QStringList());
}

TEST_F(LogClient, ServerKilledMidRunDeactivatesAndWarnsOnce)
{
    auto server = std::make_unique<FakeLogServerProcess>();
    ASSERT_TRUE(server->isReady());
    TServerLog log;
    log.SetActive(true);
    ASSERT_TRUE(log.Active());
    log.AddInfo(QStringLiteral("avant"), QString());
    log.OpenLogFile();
    EXPECT_EQ(afterOpening(server->lines()), (QStringList{"AddMsgInfo|avant||", "Open"}));

    server->kill();
    EXPECT_NO_THROW(log.AddInfo(QStringLiteral("pendant"), QString()));
    EXPECT_TRUE(WaitUntil([&] { return !log.Active(); }));
    EXPECT_NO_THROW(log.AddError(QStringLiteral("après"), QString()));
    EXPECT_NO_THROW(log.OpenLogFile());
    log.SetShowOnInsert(true);
    EXPECT_EQ(shown, QStringList{kLost});
    EXPECT_EQ(recorded.size(), 3u);
}

TEST_F(LogClient, CallAfterTheServerLeftDeactivatesAtOnce)
{
    // The loss is found by the call itself when the bus has not told yet.
    auto server = std::make_unique<FakeLogServerProcess>();
    ASSERT_TRUE(server->isReady());
    TServerLog log;
    log.SetActive(true);
    ASSERT_TRUE(log.Active());
    server->kill();
    log.OpenLogFile();
    EXPECT_FALSE(log.Active());
    EXPECT_EQ(shown, QStringList{kLost});
    WaitUntil([] { return false; }, 200); // the bus's late notice changes nothing
    EXPECT_EQ(shown, QStringList{kLost});
}

} // namespace
