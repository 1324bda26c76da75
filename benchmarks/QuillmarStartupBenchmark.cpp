// Time from the start of the Quillmar process to its main data module being
// ready (logged in, the database marked in use), then from the request to end
// to the mark cleared and the process gone; beside it, in each run, the bare
// program (one OpenSSL derivation, a connection, the mark, a window) from its
// start to the mark. Prints each median and their ratio, a line each. Run by
// benchmarks/quillmar-startup.sh, which prepares the installation, the
// database and the session bus.
//   quillmar_startup_benchmark <Quillmar> <bare program> <database> [runs]
// The database is watched through information_schema, so the watcher never
// counts as a user of it; the mark is polled every millisecond.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>

namespace {

QTextStream out(stdout);

QString mark(QSqlQuery &query, const QString &database)
{
    if (!query.exec(QStringLiteral("SELECT CONNECTE FROM `%1`.UTILISATEURS WHERE NOM = 'KWENUSER'").arg(database))
        || !query.next())
        return {};
    return query.value(0).toString();
}

// Milliseconds until the mark reads `wanted`; -1 when the process ended or 60 s passed first.
double waitForMark(QSqlQuery &query, const QString &database, const QString &wanted, QProcess &process,
                   const QElapsedTimer &clock)
{
    while (clock.elapsed() < 60000) {
        if (mark(query, database) == wanted)
            return double(clock.nsecsElapsed()) / 1e6;
        if (process.state() == QProcess::NotRunning && wanted == QLatin1String("O"))
            return -1;
        QThread::msleep(1);
    }
    return -1;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString range(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return QStringLiteral("(min %1, max %2)").arg(values.first(), 0, 'f', 1).arg(values.last(), 0, 'f', 1);
}

struct Run
{
    double readyMs = -1;
    double endedMs = -1;
};

// One start of the program until the mark is set, then its end on SIGTERM until the
// process is gone; nothing when the start failed.
std::optional<Run> measure(const QString &program, const QStringList &arguments, QSqlQuery &query,
                           const QString &database, int run)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Run result;
    result.readyMs = waitForMark(query, database, QStringLiteral("O"), process, clock);
    if (result.readyMs < 0) {
        QTextStream(stderr) << "essai " << run << " : " << program << " n'a pas atteint la fin du démarrage ("
                            << (process.state() == QProcess::NotRunning
                                    ? QStringLiteral("fini avec le code %1").arg(process.exitCode())
                                    : QStringLiteral("marque « %1 », %2").arg(mark(query, database), query.lastError().text()))
                            << ")\n";
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    QElapsedTimer exitClock;
    exitClock.start();
    ::kill(pid_t(process.processId()), SIGTERM);
    process.waitForFinished(60000);
    result.endedMs = double(exitClock.nsecsElapsed()) / 1e6;
    return result;
}

bool clearMark(QSqlQuery &query, const QString &database)
{
    return query.exec(QStringLiteral("UPDATE `%1`.UTILISATEURS SET CONNECTE = 'N' WHERE NOM = 'KWENUSER'").arg(database));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        QTextStream(stderr) << "usage : quillmar_startup_benchmark <Quillmar> <programme nu> <base> [essais]\n";
        return 2;
    }
    const QString program = args.at(1);
    const QString baseline = args.at(2);
    const QString database = args.at(3);
    const int runs = args.size() > 4 ? qMax(1, args.at(4).toInt()) : 10;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("watch"));
    db.setHostName(qEnvironmentVariable("VEK_DB_HOST", QStringLiteral("127.0.0.1")));
    db.setPort(qEnvironmentVariableIntValue("VEK_DB_PORT"));
    db.setUserName(qEnvironmentVariable("VEK_DB_ADMIN_USER", QStringLiteral("QobInst")));
    db.setPassword(qEnvironmentVariable("VEK_DB_ADMIN_PASSWORD"));
    db.setDatabaseName(QStringLiteral("information_schema"));
    if (!db.open()) {
        QTextStream(stderr) << "connexion impossible : " << db.lastError().text() << "\n";
        return 1;
    }
    QSqlQuery query(db);

    QList<double> ready, ended, bare;
    for (int run = 1; run <= runs; ++run) {
        const std::optional<Run> quillmar = measure(program, {}, query, database, run);
        if (!quillmar)
            return 1;
        if (mark(query, database) != QLatin1String("N")) {
            QTextStream(stderr) << "essai " << run << " : la base est restée marquée\n";
            return 1;
        }
        const std::optional<Run> nu = measure(baseline, {database}, query, database, run);
        if (!nu || !clearMark(query, database))
            return 1;
        ready << quillmar->readyMs;
        ended << quillmar->endedMs;
        bare << nu->readyMs;
        out << "essai " << run << " : prêt en " << QString::number(quillmar->readyMs, 'f', 1) << " ms, arrêté en "
            << QString::number(quillmar->endedMs, 'f', 1) << " ms ; programme nu prêt en "
            << QString::number(nu->readyMs, 'f', 1) << " ms\n";
        out.flush();
    }
    out << "Quillmar, démarrage jusqu'au module principal prêt : médiane " << QString::number(median(ready), 'f', 1)
        << " ms " << range(ready) << "\n";
    out << "programme Qt nu (connexion, marque, fenêtre) et une dérivation OpenSSL : médiane "
        << QString::number(median(bare), 'f', 1) << " ms " << range(bare) << "\n";
    out << "rapport : " << QString::number(median(ready) / median(bare), 'f', 2) << " fois le programme nu\n";
    out << "Quillmar, arrêt demandé jusqu'à la fin du processus : médiane " << QString::number(median(ended), 'f', 1)
        << " ms " << range(ended) << "\n";
    return 0;
}
