// How fast the logging server takes messages, beside a bare D-Bus echo.
//
//   logserver_benchmark [N]      (N = 100000 by default)
//
// Registers Eventra in a temporary data folder and runs itself again under a
// private session bus, so that nothing of the user's session is touched.
// Prints the messages per second one client sends through TServerLog until
// the server has taken them all, the server's peak memory, and the round
// trips per second to an echo object in another process.
#include "AutomationContract.h"
#include "MessageVek.h"
#include "ServerLog.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

const QString kEchoName = QStringLiteral("vek.Benchmark.Echo");
const char *const kOnPrivateBus = "VEK_BENCHMARK_PRIVATE_BUS";

class EchoObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "vek.Benchmark.Echo")
public slots:
    QString Echo(const QString &text) { return text; }
};

int runEchoServer(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    EchoObject echo;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/"), &echo, QDBusConnection::ExportAllSlots) || !bus.registerService(kEchoName))
        return 1;
    return app.exec();
}

// Starts the program again with the same arguments under dbus-run-session,
// Eventra registered in a data folder of its own.
int runOnPrivateBus(const QStringList &arguments)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    qputenv(kOnPrivateBus, "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QProcess::execute(QStringLiteral(EVENTRA), {QStringLiteral("-RegServer")}) != 0) {
        std::fprintf(stderr, "Eventra -RegServer a échoué.\n");
        return 1;
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral("dbus-run-session"), QStringList{QStringLiteral("--")} + arguments);
    run.waitForFinished(-1);
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
}

qint64 statusKilobytes(uint pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A Create waits for its answer, which the server gives only after every
// message sent before it on this connection.
bool waitUntilServerTookEverything()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(TServerLog::ProgId, Automation::kFactoryPath,
                                                                       Automation::kFactoryInterface,
                                                                       Automation::kCreateMethod),
                                        QDBus::Block, 600000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QDBusMessage release = QDBusMessage::createMethodCall(reply.service(),
        reply.arguments().constFirst().value<QDBusObjectPath>().path(),
        Automation::objectInterface(TServerLog::ProgId), Automation::kReleaseMethod);
    bus.call(release);
    return true;
}

double perSecond(int count, qint64 nanoseconds) { return nanoseconds > 0 ? count * 1e9 / double(nanoseconds) : 0; }

int benchmarkLogServer(int count)
{
    SetMessageDlgResponder([](const MessageDlgShown &shown) {
        std::fprintf(stderr, "%s\n", shown.text.toUtf8().constData());
        return int(mrOk);
    });
    TServerLog log;
    log.SetUser(QStringLiteral("banc d'essai"));
    log.SetShowOnError(false);
    log.SetActive(true);
    if (!log.Active())
        return 1;
    const uint pid = QDBusConnection::sessionBus().interface()->servicePid(TServerLog::ProgId).value();
    const qint64 before = statusKilobytes(pid, "VmRSS");

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        log.AddInfo(QStringLiteral("KWEN : ligne budgétaire %1 enregistrée").arg(i), QStringLiteral("TdmSaisie.Enregistrer"));
    if (!waitUntilServerTookEverything())
        return 1;
    const qint64 elapsed = timer.nsecsElapsed();
    const qint64 peak = statusKilobytes(pid, "VmHWM");
    std::printf("Eventra      : %d messages en %.2f s, soit %.0f messages/s\n", count, elapsed / 1e9,
                perSecond(count, elapsed));
    std::printf("               mémoire du serveur : %.1f Mo au départ, %.1f Mo au plus haut\n", before / 1024.0,
                peak / 1024.0);
    log.SetActive(false);
    return 0;
}

int benchmarkEcho(const QString &self, int count)
{
    QProcess server;
    server.start(self, {QStringLiteral("--echo")});
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int tries = 0; tries < 500 && !bus.interface()->isServiceRegistered(kEchoName).value(); ++tries)
        QThread::msleep(10);
    QDBusMessage call = QDBusMessage::createMethodCall(kEchoName, QStringLiteral("/"), kEchoName, QStringLiteral("Echo"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        call.setArguments({QStringLiteral("KWEN : ligne budgétaire %1 enregistrée").arg(i)});
        if (bus.call(call).type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "L'objet d'écho ne répond pas.\n");
            return 1;
        }
    }
    const qint64 elapsed = timer.nsecsElapsed();
    std::printf("Écho D-Bus   : %d allers-retours en %.2f s, soit %.0f appels/s\n", count, elapsed / 1e9,
                perSecond(count, elapsed));
    server.kill();
    server.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--echo")
        return runEchoServer(argc, argv);
    if (qEnvironmentVariableIsEmpty(kOnPrivateBus)) {
        QCoreApplication app(argc, argv);
        return runOnPrivateBus(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    if (count <= 0) {
        std::fprintf(stderr, "Usage : logserver_benchmark [nombre de messages]\n");
        return 2;
    }
    const int logResult = benchmarkLogServer(count);
    const int echoResult = benchmarkEcho(QCoreApplication::applicationFilePath(), count);
    return logResult != 0 ? logResult : echoResult;
}

#include "LogServerBenchmark.moc"
