// Time from the start of the Quillmar process to its main data module being
// ready (logged in, the database marked in use), then from the request to end
// to the mark cleared and the process gone. Run by benchmarks/quillmar-startup.sh,
// which prepares the installation, the database and the session bus.
//   quillmar_startup_benchmark <Quillmar> <database> [runs]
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

void summary(const char *what, QList<double> values)
{
    std::sort(values.begin(), values.end());
    out << what << " : min " << QString::number(values.first(), 'f', 1) << " ms, médiane "
        << QString::number(values.at(values.size() / 2), 'f', 1) << " ms, max "
        << QString::number(values.last(), 'f', 1) << " ms\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage : quillmar_startup_benchmark <Quillmar> <base> [essais]\n";
        return 2;
    }
    const QString program = args.at(1);
    const QString database = args.at(2);
    const int runs = args.size() > 3 ? qMax(1, args.at(3).toInt()) : 10;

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

    QList<double> ready, ended;
    for (int run = 1; run <= runs; ++run) {
        QProcess quillmar;
        quillmar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        quillmar.start(program, {});
        const double readyMs = waitForMark(query, database, QStringLiteral("O"), quillmar, clock);
        if (readyMs < 0) {
            QTextStream(stderr) << "essai " << run << " : le programme n'a pas atteint la fin du démarrage ("
                                << (quillmar.state() == QProcess::NotRunning
                                        ? QStringLiteral("fini avec le code %1").arg(quillmar.exitCode())
                                        : QStringLiteral("marque « %1 », %2").arg(mark(query, database), query.lastError().text()))
                                << ")\n";
            quillmar.kill();
            quillmar.waitForFinished();
            return 1;
        }
        QElapsedTimer exitClock;
        exitClock.start();
        ::kill(pid_t(quillmar.processId()), SIGTERM);
        quillmar.waitForFinished(60000);
        const double endedMs = double(exitClock.nsecsElapsed()) / 1e6;
        if (mark(query, database) != QLatin1String("N")) {
            QTextStream(stderr) << "essai " << run << " : la base est restée marquée\n";
            return 1;
        }
        ready << readyMs;
        ended << endedMs;
        out << "essai " << run << " : prêt en " << QString::number(readyMs, 'f', 1) << " ms, arrêté en "
            << QString::number(endedMs, 'f', 1) << " ms\n";
        out.flush();
    }
    summary("démarrage jusqu'au module principal prêt", ready);
    summary("arrêt demandé jusqu'à la fin du processus", ended);
    return 0;
}
