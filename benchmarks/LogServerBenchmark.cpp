// How fast the logging server takes messages, beside a bare D-Bus receiver.
//
//   logserver_benchmark [N]      (N = 100000 by default)
//
// Registers Eventra in a temporary data folder and runs itself again under a
// private session bus, so that nothing of the user's session is touched.
// Times N messages one client sends through TServerLog without waiting, until
// the server has taken them all, and the same N messages sent the same way to
// a bare receiver in another process that only counts them; prints each time,
// the ratio, and the server's peak memory.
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

const QString kReceiverName = QStringLiteral("vek.Benchmark.Receiver");
const char *const kOnPrivateBus = "VEK_BENCHMARK_PRIVATE_BUS";

// Takes the messages as Eventra's objects take them, and only counts them.
class ReceiverObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "vek.Benchmark.Receiver")
public slots:
    void AddMsgInfo(const QString &, const QString &, const QString &) { ++m_count; }
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

int runReceiver(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ReceiverObject receiver;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/"), &receiver, QDBusConnection::ExportAllSlots)
        || !bus.registerService(kReceiverName))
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

QString message(int i) { return QStringLiteral("KWEN : ligne budgétaire %1 enregistrée").arg(i); }

// Nanoseconds for the messages through TServerLog until the server took them all; -1 on failure.
qint64 benchmarkLogServer(int count)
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
        return -1;
    const uint pid = QDBusConnection::sessionBus().interface()->servicePid(TServerLog::ProgId).value();
    const qint64 before = statusKilobytes(pid, "VmRSS");

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        log.AddInfo(message(i), QStringLiteral("TdmSaisie.Enregistrer"));
    if (!waitUntilServerTookEverything())
        return -1;
    const qint64 elapsed = timer.nsecsElapsed();
    const qint64 peak = statusKilobytes(pid, "VmHWM");
    std::printf("mémoire d'Eventra : %.1f Mo au départ, %.1f Mo au plus haut\n", before / 1024.0, peak / 1024.0);
    log.SetActive(false);
    return elapsed;
}

// Nanoseconds for the same messages sent without waiting to the bare receiver, until its
// count says it took them all; -1 on failure.
qint64 benchmarkReceiver(const QString &self, int count)
{
    QProcess server;
    server.start(self, {QStringLiteral("--receiver")});
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (int tries = 0; tries < 500 && !bus.interface()->isServiceRegistered(kReceiverName).value(); ++tries)
        QThread::msleep(10);
    QDBusMessage add = QDBusMessage::createMethodCall(kReceiverName, QStringLiteral("/"), kReceiverName,
                                                      QStringLiteral("AddMsgInfo"));
    const QDBusMessage countCall =
        QDBusMessage::createMethodCall(kReceiverName, QStringLiteral("/"), kReceiverName, QStringLiteral("Count"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        add.setArguments({message(i), QStringLiteral("banc d'essai"), QStringLiteral("TdmSaisie.Enregistrer")});
        if (!bus.send(add))
            return -1;
    }
    const QDBusMessage reply = bus.call(countCall, QDBus::Block, 600000);
    const qint64 elapsed = timer.nsecsElapsed();
    server.kill();
    server.waitForFinished();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().value(0).toInt() != count) {
        std::fprintf(stderr, "Le récepteur nu n'a pas reçu tous les messages.\n");
        return -1;
    }
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--receiver")
        return runReceiver(argc, argv);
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
    const qint64 logNs = benchmarkLogServer(count);
    const qint64 bareNs = logNs < 0 ? -1 : benchmarkReceiver(QCoreApplication::applicationFilePath(), count);
    if (logNs < 0 || bareNs < 0)
        return 1;
    std::printf("Eventra, %d messages sans attente : %.3f s (%.0f messages/s)\n", count, logNs / 1e9,
                perSecond(count, logNs));
    std::printf("récepteur D-Bus nu, mêmes messages sans attente : %.3f s (%.0f messages/s)\n", bareNs / 1e9,
                perSecond(count, bareNs));
    std::printf("rapport : %.2f fois le récepteur nu\n", double(logNs) / double(bareNs));
    return 0;
}

#include "LogServerBenchmark.moc"
