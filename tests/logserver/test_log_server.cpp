// The logging server end to end on a private session bus: Eventra started by
// D-Bus activation, client programs logging through TServerLog, the server's
// members called as a client does, and the server's end.
#include "AutomationContract.h"
#include "AutomationServer.h"
#include "BoxAnswers.h"
#include "Cp1252.h"
#include "LibTools.h"
#include "LogListModel.h"
#include "LogServerProgram.h"
#include "MainFrm.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "TrayIcon.h"
#include "TypeDefs.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeView>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>

namespace {

// One name serves three purposes here: the bus name of the server, the interface of its members,
// and the interface name passed when a property is read or written.
const QString kProgId = QStringLiteral("Eventra.LogApp");

QDBusConnection bus() { return QDBusConnection::sessionBus(); }

// Checks the condition every 20 ms until it holds or the time is up. The wait runs the event loop,
// which QProcess needs to notice output and exits, and which a server living in this process needs
// to answer its clients. The condition is tested before the deadline, so one that already holds
// succeeds whatever the timeout.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Asks the bus itself whether the name has an owner, so the question does not start the server by
// activation.
bool serverOnBus() { return bus().interface()->isServiceRegistered(kProgId).value(); }

// The lines of a log file, decoded.
QStringList logLines(const QString &fileName)
{
    // The CR LF after the last line leaves an empty piece at the end, which is dropped:
    // "a\r\nb\r\n" splits into three pieces and gives two lines. Empty content gives one empty
    // piece and so no lines, which lets callers count 0 for a file that was not written.
    QStringList lines = Cp1252::decode(TestEnvironment::contentOf(fileName)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A client program using TServerLog.
class Client
{
public:
    explicit Client(const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        // The environment must be in place before the start, as it decides which session bus the
        // client reaches.
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(LOG_CLIENT));
        m_process.setArguments(arguments);
        m_process.start();
    }
    ~Client()
    {
        // A test that fails halfway leaves its client waiting on its standard input. It is killed
        // and waited for here, so that it does not keep a server alive into the next test.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool said(const QByteArray &line)
    {
        // Output is gathered over all calls, so a line that arrived together with an earlier one
        // is still found. The wait also stops when the client ends, for example with code 2 after
        // a failed connection; the second search then tells a line that was printed from a program
        // that just ended.
        return waitUntil([&] {
            m_output += m_process.readAllStandardOutput();
            return m_output.contains(line + '\n') || m_process.state() == QProcess::NotRunning;
        }) && m_output.contains(line + '\n');
    }
    void release()
    {
        // Input on the client's standard input ends its event loop; it then deactivates its log
        // object and exits by itself, unlike after kill(), where it has no chance to say goodbye.
        m_process.write("\n");
        m_process.closeWriteChannel();
    }
    void kill() { m_process.kill(); }
    bool finished() { return waitUntil([&] { return m_process.state() == QProcess::NotRunning; }); }
    int exitCode() const { return m_process.exitCode(); }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The test itself as a client of the server, calling its members directly.
class Probe
{
public:
    explicit Probe(const QDBusConnection &connection = bus()) : m_bus(connection)
    {
        // The call goes to the well-known name, so the bus may start the server for it. The
        // reply's sender is the unique name of the process that answered, and the later calls go
        // to that name: they reach this very server and not a successor under the same well-known
        // name. After a failure the path stays empty and valid() is false.
        const QDBusMessage reply = m_bus.call(QDBusMessage::createMethodCall(
            kProgId, Automation::kFactoryPath, Automation::kFactoryInterface, Automation::kCreateMethod));
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
            m_server = reply.service();
            m_path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        }
    }
    ~Probe() { Release(); }
    bool valid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString server() const { return m_server; }

    QDBusMessage Call(const QString &method, const QVariantList &args = {}, const QString &interface = kProgId) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_server, m_path, interface, method);
        call.setArguments(args);
        // A call to a server that has ended must fail, not bring up a new one, or a check that the
        // server is gone would undo itself.
        call.setAutoStartService(false);
        return m_bus.call(call);
    }
    QVariant Get(const QString &property) const
    {
        const QDBusMessage reply = Call(QStringLiteral("Get"), {kProgId, property}, u"org.freedesktop.DBus.Properties"_qs);
        // The Properties interface wraps the value in a variant, which is taken off here. A failed
        // read gives an invalid QVariant, which then reads as 0, false or an empty string, so
        // callers compare with a value that differs from these where they can.
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    void Set(const QString &property, const QVariant &value) const
    {
        // The interface expects a variant as its third argument. The value is wrapped in a
        // QDBusVariant, since a bare one would travel under its own type and not match the
        // signature.
        Call(QStringLiteral("Set"), {kProgId, property, QVariant::fromValue(QDBusVariant(value))},
             u"org.freedesktop.DBus.Properties"_qs);
    }
    // Every message of the server, as its file lines.
    QStringList Messages(const QString &fileName) const
    {
        // The server writes the file itself and the test reads it back, so both need the same file
        // system. The call waits for its reply, so the file is written when it is read. It also
        // replaces what an earlier call left under that name.
        Call(QStringLiteral("SaveLog"), {fileName});
        return logLines(fileName);
    }
    void Release()
    {
        // The path is cleared after the call, so a second release, such as the destructor's after
        // an explicit one, does nothing.
        if (valid())
            Call(Automation::kReleaseMethod);
        m_path.clear();
    }

private:
    QDBusConnection m_bus;
    QString m_server;
    QString m_path;
};

// A session bus of the test's own, which the test can end as a session ends.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"), {u"--session"_qs, u"--nofork"_qs, u"--print-address"_qs});
        QByteArray output;
        // The daemon prints its address as one line once it can be reached. A daemon that ends
        // without printing stops the wait early and leaves the address empty, which started()
        // reports.
        waitUntil([&] {
            output += m_daemon.readAllStandardOutput();
            return output.contains('\n') || m_daemon.state() == QProcess::NotRunning;
        });
        m_address = QString::fromLocal8Bit(output.left(output.indexOf('\n')));
    }
    ~PrivateBus()
    {
        // The connection is dropped by name before the bus ends. Without this, connectToBus()
        // would hand the next PrivateBus the old connection under the same name instead of opening
        // one to the new address.
        QDBusConnection::disconnectFromBus(kConnectionName);
        end();
    }
    bool started() const { return !m_address.isEmpty(); }
    // The environment of a program of that session.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        return environment;
    }
    // The test's own connection to it.
    QDBusConnection connection() const { return QDBusConnection::connectToBus(m_address, kConnectionName); }
    void end()
    {
        // A test may end the bus itself and the destructor calls this again, so a daemon that is
        // no longer running is left alone.
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

private:
    static inline const QString kConnectionName = QStringLiteral("bus-prive");
    QProcess m_daemon;
    QString m_address;
};

class LogServer : public testing::Test
{
protected:
    // All tests but those with a private bus share one session bus and one server name. A server
    // left over would mix its messages and users into this test, so the fatal check keeps the test
    // body from running.
    void SetUp() override { ASSERT_FALSE(serverOnBus()) << "a server of an earlier test is still running"; }

    // Waits for the activated server to release its name and end.
    bool serverEnded(uint pid)
    {
        // Both conditions are needed: the name can be free while the process is still finishing
        // its work. Callers read the log file right after this, when nothing can write to it any
        // more.
        return waitUntil([pid] { return !serverOnBus() && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); });
    }
    uint serverPid() { return bus().interface()->servicePid(kProgId).value(); }
    // Waits until the server holds `count` messages.
    bool holds(int count)
    {
        // The clients' messages leave without waiting for an answer, so ENVOYE does not mean that
        // the server has stored them; this asks until it has. The probe counts as a user while it
        // lives and is released on return. More messages than asked for are accepted too.
        Probe probe;
        const QString file = env.path(QStringLiteral("sonde.log"));
        return probe.valid() && waitUntil([&] { return probe.Messages(file).size() >= count; });
    }

    TestEnvironment env;
};

} // namespace

TEST_F(LogServer, TwoClientsStartOneServerWhichEndsAfterTheLastReleaseAndSavesItsFile)
{
    const QString file = env.path(QStringLiteral("journal.log"));
    const QStringList common{u"--count"_qs, u"20"_qs, u"--kind"_qs, u"mixed"_qs, u"--save-on-quit"_qs, u"1"_qs,
                             u"--file"_qs, file, u"--wait"_qs};
    // The prefix mixes characters that the file's code page has with two that it lacks, so the
    // file check below can see both cases.
    Client first(QStringList{u"--user"_qs, u"Hélène"_qs, u"--prefix"_qs, u"coût 5 € 日本"_qs} + common);
    ASSERT_TRUE(first.said("ENVOYE")) << first.errors().toStdString();
    const uint pid = serverPid();
    ASSERT_NE(pid, 0u);
    Client second(QStringList{u"--user"_qs, u"martin"_qs, u"--prefix"_qs, u"second"_qs} + common);
    ASSERT_TRUE(second.said("ENVOYE")) << second.errors().toStdString();
    EXPECT_EQ(serverPid(), pid) << "one server for both clients";
    ASSERT_TRUE(holds(40));
    {
        Probe probe;
        EXPECT_EQ(probe.server(), bus().interface()->serviceOwner(kProgId).value());
        // The two clients and the probe itself make three.
        EXPECT_EQ(probe.Get(QStringLiteral("UserCount")).toInt(), 3);
    }

    first.release();
    ASSERT_TRUE(first.finished());
    EXPECT_EQ(first.exitCode(), 0);
    {
        Probe probe;
        // The release of the first client reaches the server on its own time, hence the wait. What
        // remains is the second client and this probe.
        EXPECT_TRUE(waitUntil([&] { return probe.Get(QStringLiteral("UserCount")).toInt() == 2; }));
    }
    EXPECT_TRUE(serverOnBus());
    second.release();
    ASSERT_TRUE(second.finished());
    ASSERT_TRUE(serverEnded(pid)) << "started by activation, the server ends after its last client";

    // SaveOnQuit: the file holds both clients' forty messages, one line each.
    const QByteArray bytes = TestEnvironment::contentOf(file);
    EXPECT_EQ(bytes.count("\r\n"), 40);
    // Equal counts of CR LF and LF show that no line ends with LF alone and that no message holds
    // a line break.
    EXPECT_EQ(bytes.count('\n'), 40) << "lines end with CR LF";
    // In code page 1252 û is FB and € is 80, while each of the two Japanese characters becomes a
    // question mark. The file begins with message 0 although the client sends with InsertFirst on:
    // the file keeps the order of arrival, not that of the list.
    EXPECT_TRUE(bytes.startsWith("Information;co\xFBt 5 \x80 ?? 0;"));
    const QStringList lines = logLines(file);
    // A line has six fields: type, message, date with time, user, detail and computer, the last
    // without a semicolon after it. The computer's name is escaped because a dot in it would match
    // any character.
    const QRegularExpression format(QStringLiteral("^(Information|Erreur|Avertissement);[^;]*;\\d\\d/\\d\\d/\\d{4} "
                                                   "\\d\\d:\\d\\d:\\d\\d;(Hélène|martin);détail \\d+;%1$")
                                        .arg(QRegularExpression::escape(NomOrdinateur())));
    for (const QString &line : lines)
        EXPECT_TRUE(format.match(line).hasMatch()) << line.toStdString();
    EXPECT_EQ(lines.filter(u";martin;"_qs).size(), 20);
    // Mixed messages take their type from the index modulo 3, and errors have remainder 1: 1, 4,
    // 7, 10, 13, 16 and 19, which is 7 of 20 for each client and 14 for both.
    EXPECT_EQ(lines.filter(QRegularExpression(u"^Erreur;"_qs)).size(), 14);

    // Open reads it back: a new client naming the file loads it into the new server.
    Client reader({u"--user"_qs, u"lecteur"_qs, u"--file"_qs, file, u"--wait"_qs});
    ASSERT_TRUE(reader.said("ENVOYE"));
    const QString copy = env.path(QStringLiteral("relu.log"));
    {
        Probe probe;
        const QStringList reread = probe.Messages(copy);
        ASSERT_EQ(reread.size(), 40);
        for (int i = 0; i < 40; ++i) {
            // Type, message, user and detail must come back unchanged. Field 2, the date, and
            // field 5, the computer, are not compared.
            for (int field : {0, 1, 3, 4})
                EXPECT_EQ(reread[i].section(u';', field, field), lines[i].section(u';', field, field)) << i;
        }
    }
    reader.release();
    ASSERT_TRUE(reader.finished());
    EXPECT_TRUE(waitUntil([] { return !serverOnBus(); }));
}

TEST_F(LogServer, AClientWithTheDefaultSettingsKeepsTheFileOfAnotherClient)
{
    // The budget program logs to its file; the database manager joins with
    // no file of its own and SaveOnQuit off: the budget program's file stays.
    const QString file = env.path(QStringLiteral("vornax.log"));
    Client budget({u"--user"_qs, u"KWENUSER"_qs, u"--count"_qs, u"2"_qs, u"--save-on-quit"_qs, u"1"_qs,
                   u"--file"_qs, file, u"--wait"_qs});
    ASSERT_TRUE(budget.said("ENVOYE")) << budget.errors().toStdString();
    const uint pid = serverPid();
    // This client sends SaveOnQuit off and names no file, yet neither may undo what the first one
    // asked for; the two properties read below show that.
    Client manager({u"--user"_qs, u"admin"_qs, u"--count"_qs, u"3"_qs, u"--prefix"_qs, u"Ostrel"_qs, u"--wait"_qs});
    ASSERT_TRUE(manager.said("ENVOYE")) << manager.errors().toStdString();
    {
        Probe probe;
        EXPECT_EQ(probe.Get(QStringLiteral("FileName")).toString(), file);
        EXPECT_TRUE(probe.Get(QStringLiteral("SaveOnQuit")).toBool());
    }
    manager.release();
    ASSERT_TRUE(manager.finished());
    budget.release();
    ASSERT_TRUE(budget.finished());
    ASSERT_TRUE(serverEnded(pid));
    const QStringList lines = logLines(file);
    // Two messages of the first client and three of the second, all in the one file, although the
    // second had left before the end.
    EXPECT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.filter(u";admin;"_qs).size(), 3);
}

TEST_F(LogServer, AClientThatDiesIsDroppedAndDoesNotKeepTheServerAlive)
{
    Client doomed({u"--user"_qs, u"a"_qs, u"--count"_qs, u"3"_qs, u"--wait"_qs});
    Client survivor({u"--user"_qs, u"b"_qs, u"--count"_qs, u"3"_qs, u"--wait"_qs});
    ASSERT_TRUE(doomed.said("ENVOYE"));
    ASSERT_TRUE(survivor.said("ENVOYE"));
    const uint pid = serverPid();
    // The client dies without releasing its object, so the server can learn of it only from the
    // bus.
    doomed.kill();
    ASSERT_TRUE(doomed.finished());
    {
        Probe probe;
        // The survivor and the probe are left. The probe has to be released at the end of this
        // block, or it would itself keep the server running.
        EXPECT_TRUE(waitUntil([&] { return probe.Get(QStringLiteral("UserCount")).toInt() == 2; }));
        EXPECT_EQ(probe.Messages(env.path(QStringLiteral("x.log"))).size(), 6) << "its messages stay";
    }
    survivor.release();
    ASSERT_TRUE(survivor.finished());
    EXPECT_TRUE(serverEnded(pid));
}

TEST_F(LogServer, TheSessionEndingStillSavesTheMessages)
{
    const QString file = env.path(QStringLiteral("fin-de-session.log"));
    Client client({u"--user"_qs, u"a"_qs, u"--count"_qs, u"5"_qs, u"--save-on-quit"_qs, u"1"_qs, u"--file"_qs, file,
                   u"--wait"_qs});
    ASSERT_TRUE(client.said("ENVOYE"));
    ASSERT_TRUE(holds(5));
    const uint pid = serverPid();
    // The messages must have arrived before the signal is sent, which holds(5) made sure of. The
    // client still has its object at this point, so it is the signal and not a last release that
    // ends the server.
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    ASSERT_TRUE(serverEnded(pid));
    EXPECT_EQ(logLines(file).size(), 5);
    // The client has outlived its server; letting go of an object that no longer exists must not
    // keep it from ending.
    client.release();
    EXPECT_TRUE(client.finished());
}

// The session's bus going away while a client's object lives (the session
// closing): the server ends with it, its messages written as SaveOnQuit says.
// A file it cannot write is told on its standard error: no one is left to
// answer a question.
TEST_F(LogServer, TheServerEndsWithItsBusAndSavesAsTheOptionSays)
{
    // The file is expected with its three messages only where saving is on and the folder exists;
    // the message on standard error is expected only in the last case.
    const struct { const char *name; QStringList switches; bool saveOnQuit; bool folderMissing; } cases[] = {
        {"started for a client, saving", {u"-Automation"_qs}, true, false},
        {"started for a client, not saving", {u"-Automation"_qs}, false, false},
        {"started by hand, saving", {}, true, false},
        {"started for a client, saving into a missing folder", {u"-Automation"_qs}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrivateBus session;
        ASSERT_TRUE(session.started());
        QProcess server;
        server.setProcessEnvironment(session.environment());
        server.start(QStringLiteral(EVENTRA), c.switches);
        const QDBusConnection connection = session.connection();
        // The server was started directly and takes its name a little later. The client must not
        // ask for it before that.
        ASSERT_TRUE(waitUntil([&] { return connection.interface()->isServiceRegistered(kProgId).value(); }));

        // The folder "absent" is never created, so a file below it cannot be written.
        const QString file = env.path(QStringLiteral("%1%2.log").arg(c.folderMissing ? u"absent/"_qs : QString(),
                                                                        QLatin1String(c.name)));
        Client client({u"--user"_qs, u"a"_qs, u"--count"_qs, u"3"_qs, u"--save-on-quit"_qs,
                       c.saveOnQuit ? u"1"_qs : u"0"_qs, u"--file"_qs, file, u"--wait"_qs},
                      session.environment());
        ASSERT_TRUE(client.said("ENVOYE")) << client.errors().toStdString();
        {
            // The probe makes sure that the three messages are stored and is released before the
            // bus goes. The client's object stays, so the loss of the bus is the only reason left
            // for the server to end.
            Probe probe(connection);
            ASSERT_TRUE(waitUntil([&] { return probe.Messages(env.path(QStringLiteral("sonde.log"))).size() == 3; }));
        }
        session.end();
        EXPECT_TRUE(waitUntil([&] { return server.state() == QProcess::NotRunning; }, 10000))
            << "the server outlives its bus";
        // A server that hangs is killed and its remaining checks are skipped, since they would
        // only describe the kill; the next case still runs.
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
            continue;
        }
        EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server.exitCode(), 0);
        EXPECT_EQ(logLines(file).size(), c.saveOnQuit && !c.folderMissing ? 3 : 0);
        const QString told = QString::fromLocal8Bit(server.readAllStandardError());
        // Comparing with the flag checks both ways: the text must appear when the folder is
        // missing and must not appear in the other cases.
        EXPECT_EQ(told.contains(QStringLiteral("Eventra : Impossible d'enregistrer le journal dans « %1 » : le dossier "
                                               "n'existe pas. Les messages ne sont pas enregistrés.\n").arg(file)),
                  c.folderMissing)
            << told.toStdString();
    }
}

// The same end seen from inside the program: the bus gone, a file it cannot
// write asks nothing, and the program ends.
TEST_F(LogServer, WithoutItsBusTheServerAsksNothingAboutAFileItCannotWrite)
{
    PrivateBus session;
    ASSERT_TRUE(session.started());
    // The server runs inside the test process on the private connection, so each waitUntil() also
    // does its work. It must be started before the client, which looks for it on that bus.
    TLogServerProgram program(AutomationServer::StartMode::Automation, session.connection());
    ASSERT_TRUE(program.Start());
    bool ended = false;
    QObject::connect(&program, &TLogServerProgram::ended, [&ended] { ended = true; });

    Client client({u"--user"_qs, u"a"_qs, u"--count"_qs, u"3"_qs, u"--save-on-quit"_qs, u"1"_qs, u"--file"_qs,
                   env.path(QStringLiteral("absent/journal.log")), u"--wait"_qs},
                  session.environment());
    ASSERT_TRUE(client.said("ENVOYE")) << client.errors().toStdString();
    // SaveOnQuit has to have arrived as well as the messages: without it the end would have
    // nothing to write and the test would pass without trying the file.
    ASSERT_TRUE(waitUntil([&] { return program.Form()->Store().Count() == 3 && program.Form()->Store().SaveOnQuit(); }));

    BoxAnswers boxes;
    // An answer is prepared for a box that must not come; the empty list of texts at the end shows
    // that none was asked.
    boxes.expect({QStringLiteral("Non")});
    session.end();
    EXPECT_TRUE(waitUntil([&] { return ended; }, 10000)) << "the server stays without its bus";
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LogServer, ASecondServerStartedByHandLeavesTheFirstRunning)
{
    Client client({u"--user"_qs, u"a"_qs, u"--wait"_qs});
    ASSERT_TRUE(client.said("ENVOYE"));
    const uint pid = serverPid();
    QProcess second;
    second.start(QStringLiteral(EVENTRA), {});
    // The second program finds the name taken, tells so on standard error and ends with 0. The
    // unchanged process number then shows that the first server was neither replaced nor
    // restarted.
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0) << "the first server answered";
    EXPECT_TRUE(QString::fromLocal8Bit(second.readAllStandardError()).contains(u"déjà lancé"));
    EXPECT_EQ(serverPid(), pid);
    client.release();
    ASSERT_TRUE(client.finished());
    EXPECT_TRUE(serverEnded(pid));
}

TEST_F(LogServer, WithoutANotificationAreaTheWindowStandsInForTheIconAndASecondStartBringsItUp)
{
    ASSERT_FALSE(TTrayIcon::IsAvailable()) << "the offscreen platform has no notification area";
    // Started by hand or for a client, the server is the same program here.
    for (const auto mode : {AutomationServer::StartMode::ByHand, AutomationServer::StartMode::Automation}) {
        TLogServerProgram program(mode, bus());
        ASSERT_TRUE(program.Start());
        TMainForm *form = program.Form();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isMinimized());

        QProcess second;
        second.start(QStringLiteral(EVENTRA), {});
        // The first server lives in this process and has to answer the second program. The wait
        // must therefore run the event loop; a blocking waitForFinished() would leave both waiting
        // for each other.
        ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        EXPECT_TRUE(said.split(u'\n').contains(
            u"Eventra : un serveur de messages est déjà lancé dans cette session : sa fenêtre est affichée."_qs))
            << said.toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(form->isMinimized()) << "the second start brought the window up";
    }
    // Each turn of the loop destroys its program, and the bus name must be free again after the
    // last one.
    EXPECT_FALSE(serverOnBus());
}

// Started for a client, the server answers from its store at once and makes
// its widgets after; the list then shows every message, those that came first
// included. Started by hand, the window is made at the start.
TEST_F(LogServer, StartedForAClientTheWindowFollowsAndListsWhatCameBeforeIt)
{
    // Looks the window up among the top-level windows by its object name. The result is null if
    // there is none, or if a window of that name is of another class.
    const auto mainForm = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == u"MainForm")
                return qobject_cast<TMainForm *>(window);
        return static_cast<TMainForm *>(nullptr);
    };
    const struct { AutomationServer::StartMode mode; bool builtAtStart; } cases[] = {
        {AutomationServer::StartMode::Automation, false},
        {AutomationServer::StartMode::ByHand, true},
    };
    for (const auto &c : cases) {
        TLogServerProgram program(c.mode, bus());
        ASSERT_TRUE(program.Start());
        TMainForm *form = mainForm();
        ASSERT_NE(form, nullptr);
        // This is read right after Start(), before a wait lets the event loop run, because the
        // widgets may be made as soon as it does.
        EXPECT_EQ(form->IsBuilt(), c.builtAtStart);

        Client client({u"--user"_qs, u"u"_qs, u"--prefix"_qs, u"m"_qs, u"--count"_qs, u"20"_qs, u"--insert-first"_qs,
                       u"0"_qs, u"--show-on-error"_qs, u"0"_qs, u"--wait"_qs});
        ASSERT_TRUE(client.said("ENVOYE"));
        // First all messages are in the store, then the widgets exist. Only after both can the
        // rows be compared with what was sent.
        ASSERT_TRUE(waitUntil([&] { return form->Store().Count() == 20; }));
        ASSERT_TRUE(waitUntil([&] { return form->IsBuilt(); }));
        EXPECT_TRUE(form->isVisible() && form->isMinimized()) << "put away, minimised without a notification area";
        ASSERT_EQ(form->List()->model()->rowCount(), 20);
        // With insert-first 0 each message goes to the end, so row i shows "m i": row 0 is "m 0"
        // and row 19 is "m 19".
        for (int row = 0; row < 20; ++row)
            EXPECT_EQ(form->Model()->MessageAt(row)->Msg, QStringLiteral("m %1").arg(row)) << "row " << row;
        EXPECT_EQ(form->StatusPanel(1)->text(), u"1 utilisateur(s) connecté(s)");
        client.release();
        ASSERT_TRUE(client.finished());
    }
}

TEST_F(LogServer, MembersBehaveAsTheInterfaceSays)
{
    Probe first;
    Probe second;
    ASSERT_TRUE(first.valid() && second.valid());
    const uint pid = serverPid();
    EXPECT_EQ(first.Get(QStringLiteral("UserCount")).toInt(), 2);
    // Both probes share one connection, and still each creation gives an object of its own that
    // counts as a user.
    EXPECT_NE(first.path(), second.path());

    // These members must answer normally even before this test has set a file name.
    for (const QString &member : {u"Connect"_qs, u"Disconnect"_qs, u"Save"_qs, u"Open"_qs})
        EXPECT_EQ(first.Call(member).type(), QDBusMessage::ReplyMessage) << member.toStdString();
    const QVariantList texts{u"m"_qs, u"u"_qs, u"c"_qs};
    for (const QString &member : {u"AddMsgUnknown"_qs, u"AddMsgInfo"_qs, u"AddMsgError"_qs, u"AddMsgSystem"_qs,
                                  u"AddMsgWarning"_qs, u"AddMsgUser"_qs})
        second.Call(member, texts);
    const QStringList types = [&] {
        QStringList names;
        for (const QString &line : first.Messages(env.path(QStringLiteral("types.log"))))
            names.append(line.section(u';', 0, 0));
        return names;
    }();
    EXPECT_EQ(types, (QStringList{u"Inconnu"_qs, u"Information"_qs, u"Erreur"_qs, u"Systeme"_qs, u"Avertissement"_qs,
                                  u"Utilisateur"_qs}));

    // An option written by one client holds for both.
    second.Set(QStringLiteral("InsertFirst"), false);
    second.Set(QStringLiteral("FileName"), env.path(QStringLiteral("défaut.log")));
    EXPECT_FALSE(first.Get(QStringLiteral("InsertFirst")).toBool());
    EXPECT_EQ(first.Get(QStringLiteral("FileName")).toString(), env.path(QStringLiteral("défaut.log")));
    EXPECT_EQ(first.Call(QStringLiteral("Save")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(logLines(env.path(QStringLiteral("défaut.log"))).size(), 6);

    // A file that cannot be written is the member's failure; the server goes on.
    const QDBusMessage failed = first.Call(QStringLiteral("SaveLog"), {env.path(QStringLiteral("absent/x.log"))});
    EXPECT_EQ(failed.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(failed.errorName(), u"Eventra.LogApp.Error");
    EXPECT_TRUE(failed.errorMessage().contains(u"le dossier n'existe pas")) << failed.errorMessage().toStdString();
    // After the failed save the same six messages are still there and can be written elsewhere.
    EXPECT_EQ(first.Messages(env.path(QStringLiteral("encore.log"))).size(), 6);

    // OpenLog gives every client a new store with the default options.
    const QString other = env.writeFile(QStringLiteral("autre.log"), "Erreur;lu;d;u;c;p\r\n");
    // Together with InsertFirst, switched off above, these values differ from the defaults, so the
    // reads through the first client show that OpenLog really put the options back.
    second.Set(QStringLiteral("ShowOnInsert"), true);
    second.Set(QStringLiteral("SaveOnQuit"), true);
    EXPECT_EQ(second.Call(QStringLiteral("OpenLog"), {other}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(first.Get(QStringLiteral("InsertFirst")).toBool());
    EXPECT_TRUE(first.Get(QStringLiteral("ShowOnError")).toBool());
    EXPECT_FALSE(first.Get(QStringLiteral("ShowOnInsert")).toBool());
    EXPECT_FALSE(first.Get(QStringLiteral("SaveOnQuit")).toBool());
    EXPECT_EQ(first.Get(QStringLiteral("FileName")).toString(), u"");
    EXPECT_EQ(first.Messages(env.path(QStringLiteral("ouvert.log"))).size(), 1);
    EXPECT_EQ(logLines(env.path(QStringLiteral("défaut.log"))).size(), 6)
        << "the replaced store was written to its file first (SaveOnQuit)";

    // Only the creator may release its object; the interface says which calls are one-way.
    QDBusConnection other_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"autre"_qs);
    QDBusMessage foreignRelease = QDBusMessage::createMethodCall(first.server(), first.path(), kProgId, u"Release"_qs);
    // A second connection has another unique name on the bus, so to the server the call comes from
    // a stranger although it is made by the same process. It must get an error.
    EXPECT_EQ(other_connection.call(foreignRelease).type(), QDBusMessage::ErrorMessage);
    QDBusConnection::disconnectFromBus(u"autre"_qs);
    const QString xml = first.Call(u"Introspect"_qs, {}, u"org.freedesktop.DBus.Introspectable"_qs)
                            .arguments().value(0).toString();
    EXPECT_TRUE(xml.contains(u"<method name=\"AddMsgInfo\">"));
    EXPECT_TRUE(xml.contains(u"org.freedesktop.DBus.Method.NoReply"));
    EXPECT_TRUE(xml.contains(u"Nombre d'utilisateur connect"));

    // Still two: the refused release took no object away, and opening another log did not disturb
    // the clients' objects.
    EXPECT_EQ(first.Get(QStringLiteral("UserCount")).toInt(), 2);
    first.Release();
    // Both objects are released by hand, because the destructors would run only after the check
    // that the server has ended.
    second.Release();
    EXPECT_TRUE(serverEnded(pid));
}

TEST_F(LogServer, BothClientsMessagesLandInTheOneListFirstOrLastAsInsertFirstSays)
{
    // The server in this process, so that its list can be read.
    TMainForm form;
    // The server is declared after the form it is given as host, so it is destroyed first and
    // never outlives it.
    AutomationServer server(AutomationServer::StartMode::ByHand, bus());
    ASSERT_TRUE(server.Start());
    server.SetHost(&form);

    Client top({u"--user"_qs, u"haut"_qs, u"--prefix"_qs, u"haut"_qs, u"--count"_qs, u"30"_qs, u"--insert-first"_qs,
                u"1"_qs, u"--wait"_qs});
    ASSERT_TRUE(top.said("ENVOYE"));
    // All thirty messages must be in before the second client starts. InsertFirst is shared by all
    // clients, so its 0 would otherwise also apply to messages of the first client still on their
    // way.
    ASSERT_TRUE(waitUntil([&] { return form.Store().Count() == 30; }));
    Client bottom({u"--user"_qs, u"bas"_qs, u"--prefix"_qs, u"bas"_qs, u"--count"_qs, u"30"_qs, u"--insert-first"_qs,
                   u"0"_qs, u"--wait"_qs});
    ASSERT_TRUE(bottom.said("ENVOYE"));
    ASSERT_TRUE(waitUntil([&] { return form.Store().Count() == 60; }));
    EXPECT_EQ(form.GetUserCount(), 2);

    const LogListModel &rows = *form.Model();
    ASSERT_EQ(rows.rowCount(), 60);
    for (int i = 0; i < 30; ++i) {
        // Each message of the first client goes to the top, so the last one sent leads: row 0 is
        // "haut 29" and row 29 is "haut 0". Those of the second go to the end, from "bas 0" in row
        // 30 to "bas 29" in row 59.
        EXPECT_EQ(rows.MessageAt(i)->Msg, QStringLiteral("haut %1").arg(29 - i)) << "row " << i;
        EXPECT_EQ(rows.MessageAt(30 + i)->Msg, QStringLiteral("bas %1").arg(i)) << "row " << 30 + i;
    }
    EXPECT_EQ(form.Store().Users().countOf(QStringLiteral("haut")), 30);

    top.release();
    ASSERT_TRUE(top.finished());
    EXPECT_TRUE(waitUntil([&] { return form.GetUserCount() == 1; }));
    bottom.kill();
    ASSERT_TRUE(bottom.finished());
    // One client left properly and one was killed; both ways must bring the count down.
    EXPECT_TRUE(waitUntil([&] { return form.GetUserCount() == 0; }));
    // Gives the event loop time to carry out an end that the last departure might have set off, so
    // that the check below does not come too early to see it.
    QTest::qWait(50);
    EXPECT_TRUE(serverOnBus()) << "started by hand, the server stays without clients";
}
