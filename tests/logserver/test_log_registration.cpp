// The start switches of the logging server, its activation file and its settings.
#include "LogServerSettings.h"
#include "QtPrinters.h"
#include "Registry.h"
#include "ServerRegistration.h"
#include "TestEnvironment.h"
#include "VekError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using ServerRegistration::StartSwitch;

namespace {

// A data folder of the test's own for the activation file.
class Registration : public testing::Test
{
protected:
    // Both variables are saved before they change and TearDown puts them back, because the
    // environment belongs to the whole test process and the programs it starts inherit it.
    // Registration then writes below this test's own folder, not the user's.
    void SetUp() override
    {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", env.path(QStringLiteral("data")).toLocal8Bit());
        // No bus to reload while registering here.
        m_oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        // With no address saved the variable stays unset: an empty one would be set and yet name
        // no bus.
        if (!m_oldBus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldBus);
    }

    TestEnvironment env;

private:
    QByteArray m_oldDataHome;
    QByteArray m_oldBus;
};

} // namespace

TEST(LogServerSwitches, AreFoundAfterSlashOrDashWithoutRegardToCase)
{
    // The first argument is the program's own name and never counts, even when it reads
    // "/regserver". Exactly one slash or dash is taken off and the rest must match whole, so
    // "--regserver" and "/tmp/regserver" give None. In the last case the registration switch wins
    // over the automation switch that stands before it.
    const struct { QStringList arguments; StartSwitch expected; } cases[] = {
        {{u"Eventra"_qs}, StartSwitch::None},
        {{u"Eventra"_qs, u"/regserver"_qs}, StartSwitch::RegServer},
        {{u"Eventra"_qs, u"-RegServer"_qs}, StartSwitch::RegServer},
        {{u"Eventra"_qs, u"/UNREGSERVER"_qs}, StartSwitch::UnregServer},
        {{u"Eventra"_qs, u"-Automation"_qs}, StartSwitch::Automation},
        {{u"Eventra"_qs, u"/Embedding"_qs}, StartSwitch::Automation},
        {{u"Eventra"_qs, u"regserver"_qs}, StartSwitch::None},
        {{u"Eventra"_qs, u"--regserver"_qs}, StartSwitch::None},
        {{u"Eventra"_qs, u"/tmp/regserver"_qs}, StartSwitch::None},
        {{u"/regserver"_qs}, StartSwitch::None},
        {{u"Eventra"_qs, u"-automation"_qs, u"/unregserver"_qs}, StartSwitch::UnregServer},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerRegistration::ParseStartSwitch(c.arguments), c.expected) << c.arguments.join(u' ').toStdString();
}

TEST_F(Registration, WritesAndRemovesTheActivationFile)
{
    const QString file = env.path(QStringLiteral("data/dbus-1/services/Eventra.LogApp.service"));
    EXPECT_EQ(ServerRegistration::ServiceFilePath(), file);
    ServerRegistration::RegisterServer(QStringLiteral("/opt/vek/bin/Eventra"));
    EXPECT_EQ(TestEnvironment::contentOf(file), "[D-BUS Service]\nName=Eventra.LogApp\nExec=/opt/vek/bin/Eventra -AUTOMATION\n");

    // A path the Exec line would split is quoted.
    ServerRegistration::RegisterServer(QStringLiteral("/opt/Mes programmes/l'Eventra"));
    // The four backslashes of the literal are two in the file. The quote of l'Eventra closes the
    // quoted text, stands escaped by itself, and the quoting opens again; the backslash is doubled
    // because the file's string values have an escaping of their own beneath the shell-like one.
    EXPECT_EQ(TestEnvironment::contentOf(file),
              "[D-BUS Service]\nName=Eventra.LogApp\nExec='/opt/Mes programmes/l'\\\\''Eventra' -AUTOMATION\n");

    // Only an absolute path without a line break is accepted. The second path would otherwise end
    // its Exec line early and add another Exec line of its own to the file.
    EXPECT_THROW(ServerRegistration::RegisterServer(QStringLiteral("Eventra")), FileError);
    EXPECT_THROW(ServerRegistration::RegisterServer(QStringLiteral("/opt/x\nExec=/bin/sh")), FileError);
    EXPECT_TRUE(TestEnvironment::contentOf(file).contains("Mes programmes")) << "a refused path leaves the registration as it was";

    ServerRegistration::UnregisterServer();
    EXPECT_FALSE(QFileInfo::exists(file));
    // Removing a registration that is already gone must pass without an exception.
    ServerRegistration::UnregisterServer();
}

TEST_F(Registration, TheBusStartsTheServerFromAPathWithShellCharacters)
{
    // The program copied where its path holds blanks, quotes, $, ` and \.
    const QString folder = env.path(QStringLiteral("a \"b\" $c`d`\\e"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/l'Eventra");
    ASSERT_TRUE(QFile::copy(QStringLiteral(EVENTRA), program));
    QProcess reg;
    // The copy registers itself, so the path written is the awkward one it was started from. It
    // inherits XDG_DATA_HOME from SetUp and so writes to the test's folder.
    reg.start(program, {QStringLiteral("-RegServer")});
    ASSERT_TRUE(reg.waitForFinished());
    ASSERT_EQ(reg.exitCode(), 0);

    QProcess client;
    // The new session bus inherits the same data folder and finds the activation file there. The
    // client prints ACTIF only once it is connected, which here needs the bus to have started the
    // copied program from its Exec line.
    client.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QStringLiteral(LOG_CLIENT),
                                                      QStringLiteral("--user"), QStringLiteral("u")});
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_TRUE(client.readAllStandardOutput().contains("ACTIF")) << client.readAllStandardError().toStdString();
}

TEST_F(Registration, AFolderInTheWayIsReported)
{
    // A plain file now has the name of a folder on the way to the activation file, so that folder
    // cannot be made.
    env.writeFile(QStringLiteral("data/dbus-1"), "un fichier à la place du dossier");
    EXPECT_THROW(ServerRegistration::RegisterServer(QStringLiteral("/opt/vek/Eventra")), FileError);
}

TEST(LogServerSettingsTest, TheCloseCodeWordIsASettingWithTheBuiltInDefault)
{
    TestEnvironment env;
    EXPECT_EQ(LogServerSettings::CloseCodeWord(), u"TWIRL");
    Registry registry(Registry::RootKey::CurrentUser);
    ASSERT_TRUE(registry.openKey(LogServerSettings::kKey, true));
    registry.writeString(LogServerSettings::kCloseCodeWordValue, QStringLiteral("FERME"));
    EXPECT_EQ(LogServerSettings::CloseCodeWord(), u"FERME");
    // A value of another type, or one of blanks only, counts as no setting and gives the built-in
    // word again.
    registry.writeInteger(LogServerSettings::kCloseCodeWordValue, 12);
    EXPECT_EQ(LogServerSettings::CloseCodeWord(), u"TWIRL");
    registry.writeString(LogServerSettings::kCloseCodeWordValue, QStringLiteral("  "));
    EXPECT_EQ(LogServerSettings::CloseCodeWord(), u"TWIRL");
}
