/*
 * Runs the server as a child process that writes into a temporary directory, and holds the test
 * until the server has said "ready". What it received is read back from the file, whole, at each
 * call. Waiting is done by polling while events are processed, so that objects in the test's own
 * thread keep working meanwhile.
 */
#include "FakeLogServerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tried before the deadline, so even a timeout of 0 gives it one chance.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QString FakeLogServerProcess::program() { return QStringLiteral(FAKE_LOG_SERVER); }

FakeLogServerProcess::FakeLogServerProcess(const QStringList &extraArguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(), QStringList{QStringLiteral("--out"), outFile()} + extraArguments);
    // A failed start or a missing "ready" leaves m_ready false; the test has to ask isReady().
    m_ready = m_process.waitForStarted() && m_process.waitForReadyRead()
        && m_process.readAllStandardOutput().startsWith("ready");
}

FakeLogServerProcess::~FakeLogServerProcess() { kill(); }

QStringList FakeLogServerProcess::lines() const
{
    QFile file(outFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool FakeLogServerProcess::waitForLine(const QString &line)
{
    return WaitUntil([&] { return lines().contains(line); });
}

void FakeLogServerProcess::kill()
{
    // Lets the destructor run after a test has already called kill().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}
