// The program Quillmar as a process: one instance per session, the end of a
// run, a crashed instance, and the log the logging server saves.
#include "StartupFixture.h"

#include "Cp1252.h"
#include "Main.h"
#include "ProgramMain.h"
#include "SingleInstance.h"

#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>

#include <csignal>

namespace {

constexpr int kTimeoutMs = 60000;

} // namespace

class QuillmarProcess : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // One session of the test's own: the single-instance files live here.
        QDir().mkpath(env->path(QStringLiteral("run")));
        QFile::setPermissions(env->path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", env->path(QStringLiteral("run")).toLocal8Bit());
    }

    void TearDown() override
    {
        for (QProcess *process : std::as_const(processes)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
        StartupFixture::TearDown();
    }

    QProcess *launch()
    {
        auto *process = new QProcess;
        processes.append(process);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process->start(QStringLiteral(QUILLMAR), {});
        return process;
    }

    // Waits while the test's own event loop keeps running.
    static bool waitForExit(QProcess *process)
    {
        return QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; }, kTimeoutMs);
    }

    static bool waitForMark(const QString &mark)
    {
        return QTest::qWaitFor([&] { return connecte() == mark; }, kTimeoutMs);
    }

    // The log file the logging server saves when its last client has gone.
    QString savedLog() const
    {
        const QString file = env->path(QStringLiteral("vornax.log"));
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(file); }, kTimeoutMs))
            return QStringLiteral("(aucun journal enregistré dans %1)").arg(file);
        return Cp1252::decode(TestEnvironment::contentOf(file));
    }

    QList<QProcess *> processes;
};

TEST_F(QuillmarProcess, RunMarksTheDatabaseUntilItEnds)
{
    scriptLogin({QStringLiteral("vek")});
    QProcess *quillmar = launch();
    ASSERT_TRUE(waitForMark(QStringLiteral("O")));
    EXPECT_EQ(quillmar->state(), QProcess::Running);

    // The session ends the program: the exit runs in full.
    ::kill(pid_t(quillmar->processId()), SIGTERM);
    ASSERT_TRUE(waitForExit(quillmar));
    EXPECT_EQ(quillmar->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quillmar->exitCode(), 0);
    EXPECT_EQ(connecte(), QStringLiteral("N"));
    EXPECT_FALSE(QFileInfo::exists(env->path(QStringLiteral("tmp/vek/KWEN"))));

    const QString log = savedLog();
    EXPECT_TRUE(log.contains(QStringLiteral("KWEN : Base connectée"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Connexion réussie à la base de données"))) << log.toStdString();
}

TEST_F(QuillmarProcess, IncompleteInstallationEndsWithoutAWindow)
{
    removeRegistryValue(QStringLiteral("INI_KWEN"));
    QProcess *quillmar = launch();
    // A dialog would keep the process waiting for a user.
    ASSERT_TRUE(waitForExit(quillmar));
    EXPECT_EQ(quillmar->exitCode(), 1);
    const QString log = savedLog();
    EXPECT_TRUE(log.contains(QStringLiteral("KWEN : Installation incomplète : absence de la clef \"INI_KWEN\" "
                                            "dans la base de registres.")))
        << log.toStdString();
}

TEST_F(QuillmarProcess, SecondStartEndsWithZeroAndBringsTheFirstToTheFront)
{
    scriptLogin({QStringLiteral("vek")});
    QuillmarProgram first;
    ASSERT_EQ(first.AcquireInstance(), SingleInstance::Role::First);
    ASSERT_TRUE(first.Demarre()) << dialogTexts().join(u'|').toStdString();
    noteLogServer();
    first.MainWindow()->showMinimized();
    ASSERT_TRUE(first.MainWindow()->isMinimized());

    QProcess *second = launch();
    ASSERT_TRUE(waitForExit(second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(first.MainWindow()->isMinimized());
    EXPECT_TRUE(first.MainWindow()->isVisible());
    // The second start never reached the database.
    EXPECT_EQ(connecte(), QStringLiteral("O"));
    first.Termine();
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

TEST_F(QuillmarProcess, CrashedInstanceLeavesNoLockBehind)
{
    scriptLogin({QStringLiteral("vek")});
    QProcess *crashed = launch();
    ASSERT_TRUE(waitForMark(QStringLiteral("O")));
    crashed->kill();
    ASSERT_TRUE(waitForExit(crashed));

    // The crashed instance left its lock file and its socket.
    EXPECT_TRUE(QFileInfo::exists(env->path(QStringLiteral("run/DirOdu.lock"))));
    EXPECT_TRUE(QFileInfo::exists(env->path(QStringLiteral("run/DirOdu.socket"))));

    SingleInstance instance(QuillmarProgram::kInstanceName);
    ASSERT_EQ(instance.acquire(), SingleInstance::Role::First) << instance.errorString().toStdString();
    QSignalSpy activations(&instance, &SingleInstance::activationRequested);
    QProcess *second = launch();
    ASSERT_TRUE(waitForExit(second));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(activations.count(), 1);
}

TEST_F(QuillmarProcess, InstanceThatCannotListenFreesTheLock)
{
    // A folder too deep for the name of a local socket.
    const QString deep = env->path(QStringLiteral("run/") + QString(120, u'd'));
    ASSERT_TRUE(QDir().mkpath(deep));
    qputenv("XDG_RUNTIME_DIR", deep.toLocal8Bit());

    SingleInstance unreachable(QuillmarProgram::kInstanceName);
    ASSERT_EQ(unreachable.acquire(), SingleInstance::Role::Unprotected);
    // The next start can take the lock and become the first.
    QLockFile next(unreachable.lockFileName());
    EXPECT_TRUE(next.tryLock(0));
}
