// The message store of the logging server and its log text file.
#include "LibTools.h"
#include "LogListModel.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TypeDefs.h"
#include "VekError.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A store behind a real list model, with a clock the test sets.
class LogStore : public testing::Test
{
protected:
    // The clock is set on the TLogList class, not on one store, so it also serves the extra stores
    // some tests create. It reads now at each call, so a test changes the time of later messages
    // by assigning now.
    void SetUp() override
    {
        TLogList::SetClock([this] { return now; });
    }
    // The clock holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { TLogList::SetClock({}); }

    // Reads through the model, top row first, so the result shows both what the filters let
    // through and the display order. Indexes given to store.GetMessage follow the store's own
    // order instead.
    QStringList rowMessages() const
    {
        QStringList messages;
        for (int row = 0; row < model.rowCount(); ++row)
            messages.append(model.MessageAt(row)->Msg);
        return messages;
    }

    // Members are destroyed in reverse order: the spy goes first, then the store, then the model
    // the store points to. Keep model declared before store and shown.
    TestEnvironment env;
    QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 9)};
    LogListModel model;
    TLogList store{&model};
    QSignalSpy shown{&model, &LogListModel::showRequested};
};

} // namespace

TEST(LogText, ChampNDropsFieldsOneAtATime)
{
    // The index starts at 0, and an index past the end gives the last field: "a;b;c" with 3 or 9
    // gives "c". Empty fields count, so "a;;c" with 1 and "a;b;" with 2 both give an empty string.
    const struct { const char *text; int n; const char *field; } cases[] = {
        {"a;b;c", 0, "a"}, {"a;b;c", 1, "b"}, {"a;b;c", 2, "c"}, {"a;b;c", 3, "c"}, {"a;b;c", 9, "c"},
        {"Information;abc", 1, "abc"}, {"Information;abc", 3, "abc"}, {"Information;abc", 4, "abc"},
        {"a;;c", 1, ""}, {"", 0, ""}, {"", 2, ""}, {"solo", 5, "solo"}, {"a;b;", 2, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChampN(QString::fromUtf8(c.text), c.n, u';'), QString::fromUtf8(c.field)) << c.text << " n=" << c.n;
}

TEST(LogText, TypeNamesAreFoundWithoutRegardToCaseOfAtoZ)
{
    // Type 0 is both the value of "Inconnu" and the answer for a name that is not found. Accents
    // are not folded and spaces are not trimmed, so "Système" and "Erreur " both give 0.
    const struct { const char *name; int type; } cases[] = {
        {"Inconnu", 0}, {"Information", 1}, {"Erreur", 2}, {"ERREUR", 2}, {"erreur", 2}, {"Utilisateur", 3},
        {"Systeme", 4}, {"SYSTEME", 4}, {"Avertissement", 5}, {"Système", 0}, {"Erreur ", 0}, {"", 0},
        {"PNG", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogTypeFromName(QString::fromUtf8(c.name)), c.type) << c.name;
    // Each type's own name must lead back to that type, since the log file stores the type by
    // name.
    for (int type = 0; type < kLogTypeCount; ++type)
        EXPECT_EQ(LogTypeFromName(LogTypeName(type)), type);
}

TEST(LogText, TimeIsWrittenInTheFrenchFormatAndMidnightAsTheDateAlone)
{
    EXPECT_EQ(FormatLogTime(QDateTime(QDate(2024, 3, 5), QTime(9, 4, 3))), u"05/03/2024 09:04:03");
    EXPECT_EQ(FormatLogTime(QDateTime(QDate(2024, 12, 31), QTime(0, 0))), u"31/12/2024");
    // One millisecond after midnight is no longer midnight, so the time is written even though it
    // shows as 00:00:00.
    EXPECT_EQ(FormatLogTime(QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0, 1))), u"31/12/2024 00:00:00");
}

TEST_F(LogStore, CountsByTypeAndByUserWithoutRegardToCase)
{
    // One message of each type, spread over three users with two messages each. The two spellings
    // of a name differ in case, and for Hélène also in accented capitals.
    store.AddInfo(QStringLiteral("a"), QStringLiteral("Dupont"), {});
    store.AddError(QStringLiteral("b"), QStringLiteral("DUPONT"), {});
    store.AddWarning(QStringLiteral("c"), QStringLiteral("Hélène"), {});
    store.AddSystem(QStringLiteral("d"), QStringLiteral("HÉLÈNE"), {});
    store.AddUser(QStringLiteral("e"), QString(), {});
    store.AddUnknown(QStringLiteral("f"), QString(), {});

    const int expected[kLogTypeCount] = {1, 1, 1, 1, 1, 1};
    for (int type = 0; type < kLogTypeCount; ++type)
        EXPECT_EQ(store.TypeCount(type), expected[type]) << type;
    // The user counts fold accented letters too, so HÉLÈNE joins Hélène. An entry keeps the
    // spelling seen first, and messages without a user share an entry with an empty name.
    const auto &users = store.Users().entries();
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[0].name, u"Dupont");
    EXPECT_EQ(users[0].count, 2);
    EXPECT_EQ(users[1].name, u"Hélène");
    EXPECT_EQ(users[1].count, 2);
    EXPECT_EQ(users[2].name, u"");
    EXPECT_EQ(users[2].count, 2);

    // The filter upper-cases a to z only: Dupont and DUPONT match, Hélène and HÉLÈNE do not.
    store.SetUserFilter(QStringLiteral("dupont"));
    // "b" comes before "a" because new messages go on top by default.
    EXPECT_EQ(rowMessages(), (QStringList{u"b"_qs, u"a"_qs}));
    store.SetUserFilter(QStringLiteral("hélène"));
    EXPECT_EQ(rowMessages(), QStringList{u"c"_qs});
    store.SetUserFilter(QStringLiteral("HÉLÈNE"));
    EXPECT_EQ(rowMessages(), QStringList{u"d"_qs});
}

TEST_F(LogStore, NewMessagesShowTheWindowAsTheOptionsSay)
{
    store.AddInfo(QStringLiteral("info"), {}, {});
    EXPECT_EQ(shown.count(), 0);
    store.AddError(QStringLiteral("erreur"), {}, {});
    EXPECT_EQ(shown.count(), 1) << "ShowOnError is set by default";

    // The type filter is a bit mask with one bit per type, so this leaves information messages
    // alone visible.
    store.SetTypeFilter(1 << ltInfo);
    store.AddError(QStringLiteral("cachée"), {}, {});
    EXPECT_EQ(shown.count(), 1) << "a filtered-out message never shows the window";
    EXPECT_EQ(store.TypeCount(ltError), 2) << "but it is counted";
    EXPECT_EQ(rowMessages(), QStringList{u"info"_qs});

    // With this option a visible message of a type other than error also shows the window, which
    // takes the count from 1 to 2.
    store.SetShowOnInsert(true);
    store.AddInfo(QStringLiteral("deux"), {}, {});
    EXPECT_EQ(shown.count(), 2);
    store.SetShowOnInsert(false);
    store.SetShowOnError(false);
    // The filter lets errors through again, so the unchanged count below is due to the two options
    // being off and not to the filter.
    store.SetTypeFilter(kAllLogTypes);
    store.AddError(QStringLiteral("sans fenêtre"), {}, {});
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(LogStore, OnlyTheTypeFilterAppliesToNewMessagesUntilTheNextRefilter)
{
    // The user filter does not match "durand", yet the new row appears, because insertion checks
    // the type alone. Refilter applies all the filters and removes it.
    store.SetUserFilter(QStringLiteral("martin"));
    store.AddInfo(QStringLiteral("de durand"), QStringLiteral("durand"), {});
    EXPECT_EQ(rowMessages(), QStringList{u"de durand"_qs});
    store.Refilter();
    EXPECT_TRUE(rowMessages().isEmpty());
}

TEST_F(LogStore, InsertFirstPutsTheNewestOnTopAlsoAfterRefilter)
{
    for (const char *text : {"1", "2", "3"})
        store.AddInfo(QString::fromLatin1(text), {}, {});
    EXPECT_EQ(rowMessages(), (QStringList{u"3"_qs, u"2"_qs, u"1"_qs}));
    store.Refilter();
    EXPECT_EQ(rowMessages(), (QStringList{u"3"_qs, u"2"_qs, u"1"_qs}));

    // Changing the option does not move existing rows: "4" is added below 3, 2, 1. Refilter then
    // rebuilds the rows from the store's order, which gives 1, 2, 3, 4.
    store.SetInsertFirst(false);
    store.AddInfo(QStringLiteral("4"), {}, {});
    EXPECT_EQ(rowMessages(), (QStringList{u"3"_qs, u"2"_qs, u"1"_qs, u"4"_qs}));
    store.Refilter();
    EXPECT_EQ(rowMessages(), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}));
}

TEST_F(LogStore, DateFilterStartsAtTheGivenDayAndRefusesWhatIsNoDate)
{
    // Day 5 is stamped at exactly midnight and the others at noon, so the first filter below
    // checks that its starting instant is included.
    for (int day : {3, 4, 5, 6}) {
        now = QDateTime(QDate(2024, 3, day), QTime(day == 5 ? 0 : 12, 0));
        store.AddInfo(QString::number(day), {}, {});
    }
    store.SetInsertFirst(false);
    store.SetDateFilter(QStringLiteral("05/03/2024"));
    EXPECT_EQ(rowMessages(), (QStringList{u"5"_qs, u"6"_qs}));
    // Message "4" is stamped 12:00:00, one second before this limit, so it stays out.
    store.SetDateFilter(QStringLiteral("04/03/2024 12:00:01"));
    EXPECT_EQ(rowMessages(), (QStringList{u"5"_qs, u"6"_qs}));

    // The first text has the right form but names a day that does not exist, the second is no date
    // at all. Both throw before the filter changes.
    EXPECT_THROW(store.SetDateFilter(QStringLiteral("31/02/2024")), ConversionError);
    EXPECT_THROW(store.SetDateFilter(QStringLiteral("hier")), ConversionError);
    EXPECT_EQ(store.DateFilter(), u"04/03/2024 12:00:01") << "a refused date leaves the filter as it was";
    // An empty text removes the date filter, so all four rows return.
    store.SetDateFilter(QString());
    EXPECT_EQ(rowMessages().size(), 4);
}

TEST_F(LogStore, DeletingKeepsEveryRowOnItsOwnMessageAndTheCountersRight)
{
    // The types cycle through six values, giving 50 messages of each among the 300. Odd numbers
    // get the user "pair" and even ones "impair".
    for (int i = 0; i < 300; ++i)
        store.AddMsg(i % kLogTypeCount, QString::number(i), i % 2 ? QStringLiteral("pair") : QStringLiteral("impair"), {});
    store.AddInfo(QStringLiteral("seul"), QStringLiteral("unique"), {});

    // Later messages move down by one, so index 150 now holds "151". Message 150 was of type 0,
    // since 150 % 6 is 0, which matters for the unknown count below.
    store.Delete(150);
    EXPECT_EQ(store.GetMessage(150)->Msg, u"151");
    EXPECT_EQ(model.rowCount(), 300);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_NE(model.MessageAt(row)->Msg, u"150");

    // A negative index deletes nothing, whereas one past the end is brought back to the last
    // message, here "seul", the sole message of its user.
    store.Delete(-1);
    EXPECT_EQ(store.Count(), 300);
    store.Delete(100000);
    EXPECT_EQ(store.Count(), 299) << "an index past the end deletes the last message";
    EXPECT_EQ(store.Users().countOf(QStringLiteral("unique")), 0);
    EXPECT_EQ(store.Users().entries().size(), 2) << "a user without messages leaves the counts";

    // The pointers are all taken before the deletion, while the indexes still hold. With 150 gone,
    // index 298 is message "299".
    QList<TLogMessage *> chosen{store.GetMessage(0), store.GetMessage(10), store.GetMessage(298)};
    const int errorsBefore = store.TypeCount(ltError);
    store.DeleteMessages(chosen);
    EXPECT_EQ(store.Count(), 296);
    EXPECT_EQ(model.rowCount(), 296);
    EXPECT_EQ(store.TypeCount(ltError), errorsBefore) << "0, 10 and 299 are not errors";
    // Of the 50 unknown messages, one went with Delete(150) and one with message 0.
    EXPECT_EQ(store.TypeCount(ltUnknown), 50 - 1 - 1) << "message 0 was of the unknown type";
    // The type counters must add up to the number of stored messages after any mix of deletions.
    int total = 0;
    for (int type = 0; type < kLogTypeCount; ++type)
        total += store.TypeCount(type);
    EXPECT_EQ(total, store.Count());
    for (const QString &gone : {u"0"_qs, u"10"_qs, u"299"_qs})
        EXPECT_FALSE(rowMessages().contains(gone)) << gone.toStdString();
    // Unlike Delete, GetMessage does not clamp: an index outside the store gives null.
    EXPECT_EQ(store.GetMessage(-1), nullptr);
    EXPECT_EQ(store.GetMessage(store.Count()), nullptr);
}

TEST_F(LogStore, TheFileHoldsOneWindows1252LinePerMessageEndedByCrLf)
{
    store.AddError(QStringLiteral("disque plein à 99 %"), QStringLiteral("martin"), QStringLiteral("sauvegarde"));
    // Midnight makes the second line carry the date without a time.
    now = QDateTime(QDate(2024, 3, 6), QTime(0, 0));
    // The text mixes characters that Windows-1252 has with two it lacks. A semicolon inside the
    // message and a line break inside the comment test the field and line separators.
    store.AddInfo(QStringLiteral("coût 5 € ; œuvre 日本"), QStringLiteral("Hélène"), QStringLiteral("ligne 1\r\nligne 2"));
    store.SetTypeFilter(1 << ltWarning); // the file holds every message whatever the filter

    const QString fileName = env.path(QStringLiteral("journal.log"));
    ASSERT_TRUE(store.SaveToLogFile(fileName));
    const QString computer = NomOrdinateur();
    // The fields are type, message, time, user, comment and computer. In the second line € becomes
    // 80, œ becomes 9C and each Japanese character becomes a question mark. The semicolon in the
    // message is written as it is, while the CR LF in the comment becomes one space, which keeps
    // one line per message.
    QByteArray expected = "Erreur;disque plein \xE0 99 %;05/03/2024 14:07:09;martin;sauvegarde;";
    expected += computer.toLatin1() + "\r\n";
    expected += "Information;co\xFBt 5 \x80 ; \x9C" "uvre ??;06/03/2024;H\xE9l\xE8ne;ligne 1 ligne 2;";
    expected += computer.toLatin1() + "\r\n";
    EXPECT_EQ(TestEnvironment::contentOf(fileName), expected);
}

TEST_F(LogStore, ReadingBackKeepsEachLinesFieldsAndDatesOnlyUnreadableDatesNow)
{
    // The cases are a full line, one with too few fields, one with too many, a semicolon inside
    // the message, an unknown type with an impossible date, and an empty computer field.
    const QString fileName = env.writeFile(QStringLiteral("lu.log"),
        "Erreur;disque plein;01/01/2020 10:00:00;martin;sauvegarde;POSTE1\r\n"
        "information;abc\r\n"
        "Avertissement;a;b;c;d;e;f;g\r\n"
        "AVERTISSEMENT;message; avec point-virgule;01/01/2020;u;c;POSTE\r\n"
        "Bizarre;x;31/02/2020;u;c;p\r\n"
        "Information;minuit;02/01/2020;u;c;\r\n");
    store.AddInfo(QStringLiteral("remplacé"), {}, {});
    // The clock moves away from the dates in the file, so a time equal to now shows that the date
    // could not be read.
    now = QDateTime(QDate(2025, 1, 2), QTime(8, 30));
    store.LoadFromLogFile(fileName);

    const QString here = NomOrdinateur();
    // In "information;abc" the fields past the end repeat the last one, so message, user and
    // comment are all "abc", but the computer is this one. An empty computer field that is present
    // stays empty. In the fourth line the extra semicolon shifts everything: the date lands in the
    // user and "u" in the comment.
    const struct { int type; const char *msg, *user, *comment; QDateTime time; QString computer; } lines[] = {
        {ltError, "disque plein", "martin", "sauvegarde", QDateTime(QDate(2020, 1, 1), QTime(10, 0)), "POSTE1"},
        {ltInfo, "abc", "abc", "abc", now, here},
        {ltWarning, "a", "c", "d", now, "e"},
        {ltWarning, "message", "01/01/2020", "u", now, "c"},
        {ltUnknown, "x", "u", "c", now, "p"},
        {ltInfo, "minuit", "u", "c", QDateTime(QDate(2020, 1, 2), QTime(0, 0)), ""},
    };
    // This must stop the test on a mismatch, because the loop indexes lines by the store's count.
    ASSERT_EQ(store.Count(), int(std::size(lines)));
    for (int i = 0; i < store.Count(); ++i) {
        const TLogMessage &m = *store.GetMessage(i);
        EXPECT_EQ(m.LogType, lines[i].type) << i;
        EXPECT_EQ(m.Msg, QString::fromUtf8(lines[i].msg)) << i;
        EXPECT_EQ(m.User, QString::fromUtf8(lines[i].user)) << i;
        EXPECT_EQ(m.Comment, QString::fromUtf8(lines[i].comment)) << i;
        EXPECT_EQ(m.Time, lines[i].time) << i;
        EXPECT_EQ(m.Computer, lines[i].computer) << i;
    }
    // The two are "abc" and "minuit"; "remplacé", added before loading, is no longer counted.
    EXPECT_EQ(store.TypeCount(ltInfo), 2) << "the counters start again from the file";
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(shown.count(), 1) << "an error read back shows the window like any new error";
}

TEST_F(LogStore, ALogOpenedAndSavedAgainIsTheSameFile)
{
    // Written by another computer on other days, then by this store.
    const QByteArray written = "Erreur;disque plein \xE0 99 %;05/03/2024 14:07:09;martin;sauvegarde;POSTE-A\r\n"
                               "Information;co\xFBt 5 \x80;06/03/2024;H\xE9l\xE8ne;;POSTE-B\r\n"
                               "Avertissement;sans poste;07/03/2024 08:00:01;u;c;\r\n";
    const QString first = env.writeFile(QStringLiteral("premier.log"), written);
    store.LoadFromLogFile(first);
    store.AddWarning(QStringLiteral("ajouté ici"), QStringLiteral("dupont"), QStringLiteral("après"));
    const QString second = env.path(QStringLiteral("second.log"));
    ASSERT_TRUE(store.SaveToLogFile(second));
    // Lines are saved in the store's order, not the display order, so the message added here
    // follows the old lines. Those keep their own dates and computers, including the empty one.
    EXPECT_TRUE(TestEnvironment::contentOf(second).startsWith(written));

    // A store without a model can load and save too. Equal bytes in the second and third files
    // show that another round trip changes nothing.
    TLogList reopened;
    reopened.LoadFromLogFile(second);
    const QString third = env.path(QStringLiteral("troisieme.log"));
    ASSERT_TRUE(reopened.SaveToLogFile(third));
    EXPECT_EQ(TestEnvironment::contentOf(third), TestEnvironment::contentOf(second));
}

TEST_F(LogStore, MalformedTruncatedOrForeignFilesAreReadWithoutHarm)
{
    // Empty lines give no message, but lines made of separators do. LF or CR alone ends a line,
    // and a last line without an ending still counts. The binary case passes its length, 21,
    // because the bytes contain zeros that would otherwise end the string.
    const struct { const char *name; QByteArray bytes; int messages; } files[] = {
        {"vide.log", QByteArray(), 0},
        {"lignes-vides.log", "\r\n\r\n\n", 0},
        {"tronque.log", "Information;complet;d;u;c;p\r\nErreur;coup", 2},
        {"lf-et-cr.log", "Information;a\nErreur;b\rAvertissement;c", 3},
        {"binaire.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\n", 21) + "Information;ok\r\n", 2},
        {"separateurs.log", ";;;;;;;;;;\r\n;\r\n", 2},
        {"utf8.log", "Information;d\xC3\xA9j\xC3\xA0 vu\r\n", 1},
    };
    for (const auto &file : files) {
        store.Clear();
        store.LoadFromLogFile(env.writeFile(QString::fromLatin1(file.name), file.bytes));
        EXPECT_EQ(store.Count(), file.messages) << file.name;
    }
    store.LoadFromLogFile(env.writeFile(QStringLiteral("u.log"), "Information;d\xC3\xA9j\xC3\xA0\r\n"));
    // The two UTF-8 bytes of each accented letter become two characters: C3 A9 reads as Ã and ©,
    // C3 A0 as Ã and a no-break space.
    EXPECT_EQ(store.GetMessage(0)->Msg, QStringLiteral("dÃ©jÃ\u00A0")) << "a foreign encoding is read byte for byte";
}

namespace {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 StatusKib(const QByteArray &key)
{
    // The colon added to the key prevents a match on a longer name. A line such as "VmRSS: 5120
    // kB" is cut after the colon, trimmed and split at the space, giving 5120. The result is -1
    // when the file or the key is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak resident memory again from the current one.
bool ResetPeakMemory()
{
    // On Linux, writing 5 to this file sets the peak, VmHWM, back to the current resident size.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

TEST_F(LogStore, AHugeLineIsCutAndReadWithMemoryBounded)
{
    const QString fileName = env.path(QStringLiteral("enorme.log"));
    {
        // The inner block closes the file, so all its bytes are written before the store reads it.
        // The first line's message is 20 blocks of 1 MiB.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Information;");
        const QByteArray mega(1 << 20, 'x');
        for (int i = 0; i < 20; ++i)
            file.write(mega);
        file.write(";u;c;p\r\nErreur;suivant;01/01/2020;u;c;p\r\n");
    }
    // Without the reset, VmHWM could still hold an earlier, higher peak and the growth would mean
    // nothing, so the test is skipped.
    if (!ResetPeakMemory())
        GTEST_SKIP() << "peak memory cannot be reset here";
    const qint64 before = StatusKib("VmRSS");
    store.LoadFromLogFile(fileName);
    const qint64 grown = StatusKib("VmHWM") - before;

    ASSERT_EQ(store.Count(), 2);
    // A line is cut at 64 KiB, type included: 65536 less the 12 characters of "Information;"
    // leaves 65524. The rest of the long line is skipped, so the next message starts at "Erreur".
    EXPECT_EQ(store.GetMessage(0)->Msg, QString(64 * 1024 - 12, u'x'));
    EXPECT_EQ(store.GetMessage(1)->Msg, QStringLiteral("suivant"));
    EXPECT_EQ(store.GetMessage(1)->Time, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // The limit of 4 MiB is far below the line's 20 MiB, so reading the whole line into memory
    // would fail here.
    EXPECT_LT(grown, 4 * 1024) << "KiB for a 20 MB line";
}

TEST_F(LogStore, MissingOrUnreadableFilesLeaveTheStoreAsItWas)
{
    store.AddInfo(QStringLiteral("gardé"), {}, {});
    // A missing file, an empty name and Open with no file name set are all ignored without an
    // exception.
    store.LoadFromLogFile(env.path(QStringLiteral("absent.log")));
    store.LoadFromLogFile(QString());
    store.Open();
    EXPECT_EQ(store.Count(), 1);

    QDir(env.root()).mkdir(QStringLiteral("dossier"));
    // A directory exists but cannot be read as a file, so this throws, and it must do so before
    // the current messages are dropped.
    EXPECT_THROW(store.LoadFromLogFile(env.path(QStringLiteral("dossier"))), FileError);
    EXPECT_EQ(store.Count(), 1);
    EXPECT_EQ(store.GetMessage(0)->Msg, u"gardé");
}

TEST_F(LogStore, SavingWithoutANameWritesNothingAndAFailedWriteKeepsTheOldFile)
{
    store.AddInfo(QStringLiteral("m"), {}, {});
    // Having no file name is reported by false, while a path that cannot be written, such as one
    // in a missing folder or a folder itself, throws FileError.
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.SaveToLogFile(QString()));

    EXPECT_THROW(store.SaveToLogFile(env.path(QStringLiteral("absent/journal.log"))), FileError);
    QDir(env.root()).mkdir(QStringLiteral("dossier"));
    EXPECT_THROW(store.SaveToLogFile(env.path(QStringLiteral("dossier"))), FileError);

    const QString fileName = env.writeFile(QStringLiteral("ancien.log"), "Information;ancien;d;u;c;p\r\n");
    store.SetFileName(fileName);
    EXPECT_TRUE(store.Save());
    // Saving replaces the previous content rather than adding to it.
    EXPECT_TRUE(TestEnvironment::contentOf(fileName).startsWith("Information;m;"));
}

TEST_F(LogStore, ALargeStoreSavesAndRefiltersEveryMessage)
{
    for (int i = 0; i < 1000; ++i)
        store.AddMsg(i % kLogTypeCount, QString::number(i), QStringLiteral("u%1").arg(i % 7), {});
    store.SetTypeFilter(1 << ltInfo);
    // 1000 is 166 rounds of six types plus 4, so types 0 to 3 have 167 messages each and the last
    // two have 166.
    EXPECT_EQ(model.rowCount(), 167);
    store.SetTypeFilter(kAllLogTypes);
    EXPECT_EQ(model.rowCount(), 1000);
    const QString fileName = env.path(QStringLiteral("gros.log"));
    store.SaveToLogFile(fileName);
    EXPECT_EQ(TestEnvironment::contentOf(fileName).count("\r\n"), 1000);

    TLogList copy;
    copy.LoadFromLogFile(fileName);
    ASSERT_EQ(copy.Count(), 1000);
    EXPECT_EQ(copy.GetMessage(999)->Msg, u"999");
    EXPECT_EQ(copy.Users().entries().size(), 7);
}

TEST_F(LogStore, ReleasingAStoreWritesItWhenSaveOnQuitIsSet)
{
    // The paths are made outside the block because the files are checked after both stores are
    // destroyed.
    const QString kept = env.path(QStringLiteral("quitte.log"));
    const QString notKept = env.path(QStringLiteral("non.log"));
    {
        TLogList released;
        released.AddInfo(QStringLiteral("à garder"), QStringLiteral("u"), QStringLiteral("c"));
        released.SetFileName(kept);
        released.SetSaveOnQuit(true);
        // This store has a message and a file name as well, but leaves SaveOnQuit at its default,
        // so its destruction writes nothing.
        TLogList dropped;
        dropped.AddInfo(QStringLiteral("x"), {}, {});
        dropped.SetFileName(notKept);
    }
    EXPECT_TRUE(TestEnvironment::contentOf(kept).startsWith("Information;\xE0 garder;05/03/2024 14:07:09;u;c;"));
    EXPECT_FALSE(QFile::exists(notKept));
}

TEST_F(LogStore, ClearEmptiesRowsAndCounters)
{
    store.AddError(QStringLiteral("e"), QStringLiteral("u"), {});
    // Clear must reset the messages, the model's rows, the type counters and the user counts
    // together, or they would disagree on the next insertion.
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(store.TypeCount(ltError), 0);
    EXPECT_TRUE(store.Users().entries().isEmpty());
}
