#pragma once
// Runs fake_log_server for a test and reads back what it received.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Runs the event loop until `done` holds or the time is up; says whether it held.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

class FakeLogServerProcess
{
public:
    // The program's path, as the build gives it.
    static QString program();

    explicit FakeLogServerProcess(const QStringList &extraArguments = {});
    ~FakeLogServerProcess();

    bool isReady() const { return m_ready; }
    QString outFile() const { return m_dir.filePath(QStringLiteral("received.txt")); }
    QString dir() const { return m_dir.path(); }
    // Every line the server wrote, in the order it got the calls.
    QStringList lines() const;
    bool waitForLine(const QString &line);
    // Kills the server and waits until it is gone.
    void kill();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_ready = false;
};
