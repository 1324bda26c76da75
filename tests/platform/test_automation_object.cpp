// The late-bound automation client on the test's own session bus, against
// fake_log_server started by hand or by the bus itself.
#include "AutomationObject.h"
#include "FakeLogServerProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests that launch the fake server by hand pass this name both as --name and to
// AutomationObject, so the two sides meet on the bus. The tests that let the bus launch it use
// names of their own.
const QString kProgId = QStringLiteral("Vek.Test.Automation");

// Nothing is started under this name, so the constructor itself has to throw. The message must
// carry the requested name, which tells a reader of the error which object was missing.
TEST(AutomationObject, CreatingAnUnknownObjectThrows)
{
    try {
        AutomationObject object(QStringLiteral("Vek.Test.Absent"));
        ADD_FAILURE() << "created an object nobody serves";
    } catch (const AutomationError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Vek.Test.Absent"))) << error.what();
    }
}

TEST(AutomationObject, PutsCallsAndReleaseReachTheServerInOrder)
{
    // The --refuse pair makes the server reject exactly this assignment, which the test uses to
    // see a remote error in the middle of a good session.
    FakeLogServerProcess server({"--name", kProgId, "--refuse", "ShowOnError=false"});
    ASSERT_TRUE(server.isReady());
    {
        // The inner scope ends the object's life before the Release line is awaited, while the
        // server is still running to receive it.
        AutomationObject object(kProgId);
        EXPECT_EQ(object.objectPath(), QStringLiteral("/LogApp/1"));
        EXPECT_TRUE(object.isAlive());

        object.putProperty(QStringLiteral("FileName"), QStringLiteral("Journal été.log"));
        object.putProperty(QStringLiteral("SaveOnQuit"), true);
        // A refused property is an error of that one call: it throws, yet the object stays alive
        // and the calls after it must still work.
        EXPECT_THROW(object.putProperty(QStringLiteral("ShowOnError"), false), AutomationError);
        EXPECT_TRUE(object.isAlive());

        QStringList expected{"Create /LogApp/1", "Set FileName=Journal été.log (QString)",
                             "Set SaveOnQuit=true (bool)", "Refused ShowOnError=false"};
        // These calls return without an answer, so nothing here paces them. The empty third
        // argument leaves a trailing bar: i = 7 is expected as "AddMsgInfo|7|U|".
        for (int i = 0; i < 200; ++i) {
            object.callNoWait(QStringLiteral("AddMsgInfo"), {QString::number(i), QStringLiteral("U"), QString()});
            expected << QStringLiteral("AddMsgInfo|%1|U|").arg(i);
        }
        // Unlike the calls before it, this one brings back a result. It comes after the 200
        // unanswered ones, so the list compared below also proves that none was lost or overtaken.
        EXPECT_FALSE(object.call(QStringLiteral("Open")).isValid());
        expected << "Open";
        EXPECT_EQ(server.lines(), expected);
    }
    EXPECT_TRUE(server.waitForLine(QStringLiteral("Release /LogApp/1")));
}

TEST(AutomationObject, ServerThatLeavesMakesLaterCallsFail)
{
    FakeLogServerProcess server({"--name", kProgId});
    ASSERT_TRUE(server.isReady());
    AutomationObject object(kProgId);
    // The spy is attached before the kill, otherwise the signal could pass unseen and the count of
    // one would fail.
    QSignalSpy vanished(&object, &AutomationObject::vanished);
    server.kill();
    EXPECT_TRUE(WaitUntil([&] { return !object.isAlive(); }));
    EXPECT_EQ(vanished.count(), 1);
    // Even a call that expects no answer must report the lost server instead of dropping the
    // message silently.
    EXPECT_THROW(object.callNoWait(QStringLiteral("AddMsgInfo"), {"a", "b", "c"}), AutomationError);
    EXPECT_THROW(object.putProperty(QStringLiteral("SaveOnQuit"), true), AutomationError);
    EXPECT_THROW(object.call(QStringLiteral("Open")), AutomationError);
}

TEST(AutomationObject, NewServerDoesNotServeAnOldObject)
{
    // Calls stay with the server that made the object, even when another
    // takes the name afterwards.
    auto first = std::make_unique<FakeLogServerProcess>(QStringList{"--name", kProgId});
    ASSERT_TRUE(first->isReady());
    AutomationObject object(kProgId);
    first->kill();
    FakeLogServerProcess second({"--name", kProgId});
    // The second server must hold the name first; otherwise the failing call below could be
    // explained by an absent server.
    ASSERT_TRUE(second.isReady());
    EXPECT_THROW(object.call(QStringLiteral("Open")), AutomationError);
    EXPECT_FALSE(object.isAlive());
    EXPECT_TRUE(second.lines().isEmpty());
}

// The bus starts the server on Create. A server that ends while answering the
// first Create is started again by the one retry.
TEST(AutomationObject, CreateStartsTheServerAndRetriesOnceWhenItVanishes)
{
    const QString services = qEnvironmentVariable("XDG_DATA_HOME");
    // The session bus looks for service files under XDG_DATA_HOME, and this test writes one there,
    // so it runs only when that variable is set.
    if (services.isEmpty())
        GTEST_SKIP() << "needs the private XDG_DATA_HOME that CTest gives";
    const QString progId = QStringLiteral("Vek.Test.Activated");
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("received.txt"));
    const QString marker = work.filePath(QStringLiteral("first-create"));
    QDir().mkpath(services + QStringLiteral("/dbus-1/services"));
    QFile service(services + QStringLiteral("/dbus-1/services/%1.service").arg(progId));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The program and both paths are quoted in Exec so that a space in them does not split the
    // argument.
    service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=\"%2\" --name %1 --out \"%3\" "
                                 "--vanish-on-first-create \"%4\"\n")
                      .arg(progId, FakeLogServerProcess::program(), out, marker)
                      .toUtf8());
    service.close();

    {
        AutomationObject object(progId);
        EXPECT_TRUE(object.isAlive());
        EXPECT_TRUE(QFile::exists(marker));
        object.call(QStringLiteral("Open"));
    }
    // A file that cannot be opened yet reads as empty, which lets the wait below poll before the
    // server has written.
    const auto received = [&out] {
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_TRUE(WaitUntil([&] { return received().endsWith("Release /LogApp/1\n"); }));
    // One Vanish followed by one Create shows a single retry, and both server runs add to the same
    // file.
    EXPECT_EQ(received(), QByteArray("Vanish\nCreate /LogApp/1\nOpen\nRelease /LogApp/1\n"));
    // Without the service file the bus can no longer start this name for a later test.
    QFile::remove(service.fileName());
}

// Started ahead, the server is on the bus before any object is asked of it,
// and the later Create is served by that same server.
TEST(AutomationObject, StartServerStartsItWithoutCreatingAnObject)
{
    const QString services = qEnvironmentVariable("XDG_DATA_HOME");
    if (services.isEmpty())
        GTEST_SKIP() << "needs the private XDG_DATA_HOME that CTest gives";
    const QString progId = QStringLiteral("Vek.Test.Started");
    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("received.txt"));
    QDir().mkpath(services + QStringLiteral("/dbus-1/services"));
    QFile service(services + QStringLiteral("/dbus-1/services/%1.service").arg(progId));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly | QIODevice::Truncate));
    service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=\"%2\" --name %1 --out \"%3\"\n")
                      .arg(progId, FakeLogServerProcess::program(), out)
                      .toUtf8());
    service.close();
    const auto received = [&out] {
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Asks the bus who is registered, which does not start the service as a call to it could.
    const auto onBus = [&progId] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(progId).value();
    };

    // Starting ahead is only a help, so an unknown name is not an error here, whereas constructing
    // an object for it throws.
    EXPECT_NO_THROW(AutomationObject::startServer(QStringLiteral("Vek.Test.Absent")));
    ASSERT_FALSE(onBus());
    AutomationObject::startServer(progId);
    EXPECT_TRUE(WaitUntil(onBus));
    EXPECT_EQ(received(), QByteArray());
    {
        AutomationObject object(progId);
        object.call(QStringLiteral("Open"));
    }
    EXPECT_TRUE(WaitUntil([&] { return received().endsWith("Release /LogApp/1\n"); }));
    // The single Create belongs to the object above; starting the server added no line of its own.
    EXPECT_EQ(received(), QByteArray("Create /LogApp/1\nOpen\nRelease /LogApp/1\n"));
    QFile::remove(service.fileName());
}

} // namespace
