// The program Ostrel as a process: one instance per session, and the end that
// the session asks for, which takes the work folder with it.
#include "OstrelFixture.h"

#include "LayoutChecks.h"
#include "MainForm.h"
#include "OstrelProgram.h"

#include <QComboBox>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

// Upper bound of each wait, in milliseconds. qWaitFor returns as soon as its condition holds, so
// the full minute passes only when a wait fails.
constexpr int kTimeoutMs = 60000;
// The call runs during static initialisation, before the tests start; the variable exists to give
// it a place there. GoogleTest owns the environment and deletes it.
const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

} // namespace

class OstrelProcess : public OstrelFixture
{
protected:
    void SetUp() override
    {
        OstrelFixture::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be tested here before env is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // A session of the test's own: the single-instance files live here.
        saved.append({"XDG_RUNTIME_DIR", qgetenv("XDG_RUNTIME_DIR")});
        // The old value was put in saved just above, before qputenv below replaces it; the other
        // order would record the test's own folder.
        const QString run = env->path(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
    }

    void TearDown() override
    {
        // The programs are stopped before the base TearDown, so that none is still running in the
        // test's folders at that point.
        for (QProcess *process : std::as_const(processes)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
        OstrelFixture::TearDown();
    }

    QProcess *launch()
    {
        auto *process = new QProcess;
        processes.append(process);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // The environment is read at launch, so the child gets the XDG_RUNTIME_DIR set in SetUp
        // and meets the instance held by this test.
        process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process->start(QStringLiteral(OSTREL), {});
        return process;
    }

    static bool waitForExit(QProcess *process)
    {
        // qWaitFor keeps this process's event loop running. The first instance can live in this
        // very process, and a blocking waitForFinished would stop it from handling events
        // meanwhile.
        return QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; }, kTimeoutMs);
    }

    // The work folders under the test's temporary folder.
    QStringList workFolders() const
    {
        return QDir(env->path(QStringLiteral("tmp"))).entryList({QStringLiteral("~*")}, QDir::Dirs | QDir::Hidden);
    }

    QList<QProcess *> processes;
};

TEST_F(OstrelProcess, SecondStartEndsWithZeroAndBringsTheFirstToTheFront)
{
    Ostrel::OstrelProgram first;
    ASSERT_EQ(first.AcquireInstance(), SingleInstance::Role::First);
    first.Demarre({});
    ASSERT_TRUE(first.MainWindow());
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
    first.MainWindow()->showMinimized();
    ASSERT_TRUE(first.MainWindow()->isMinimized());

    QProcess *second = launch();
    ASSERT_TRUE(waitForExit(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(first.MainWindow()->isMinimized());
    // The folder counted is the first instance's own, which stays until Termine below.
    EXPECT_EQ(workFolders().size(), 1) << "the second start made no work folder";
    first.Termine();
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(OstrelProcess, EndAskedByTheSessionRemovesTheWorkFolder)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess *ostrel = launch();
        // The folder's appearance shows that the program is up. On the second signal, the count of
        // 1 also relies on the first run having removed its own folder.
        ASSERT_TRUE(QTest::qWaitFor([this] { return workFolders().size() == 1; }, kTimeoutMs));
        const QString folder = env->path(QStringLiteral("tmp/") + workFolders().first());
        // With a file inside, a plain rmdir would fail: the removal has to take the contents too.
        env->writeFile(QDir(env->root()).relativeFilePath(folder + QStringLiteral("/vidage.sql")), "-- données");
        ::kill(pid_t(ostrel->processId()), signal);
        ASSERT_TRUE(waitForExit(ostrel));
        // A process killed by the signal's default action would report CrashExit; NormalExit with
        // code 0 shows that the signal was turned into an orderly end.
        EXPECT_EQ(ostrel->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ostrel->exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

// On a 1280×800 screen the main window opens inside the screen, its list and
// every button whole.
TEST_F(OstrelProcess, TheMainWindowOpensWholeInsideTheScreen)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    Ostrel::OstrelProgram program;
    ASSERT_EQ(program.AcquireInstance(), SingleInstance::Role::First);
    program.Demarre({});
    QWidget *window = program.MainWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(LayoutChecks::DansEcran(window));
    EXPECT_TRUE(LayoutChecks::ControlesEntiers(window));
    auto *form = qobject_cast<Ostrel::TMainForm *>(window);
    ASSERT_TRUE(form);
    // mapTo expresses the button's top-left corner in window coordinates, so a button nested in a
    // panel is still compared with the window's own rectangle.
    for (QWidget *button : std::initializer_list<QWidget *>{form->sbAide, form->sbQuitter, form->sbSupp})
        EXPECT_TRUE(window->rect().contains(QRect(button->mapTo(window, QPoint()), button->size())));
    LayoutChecks::Photo(window, QStringLiteral("ostrel"));
    program.Termine();
}
