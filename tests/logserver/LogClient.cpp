// A client program of the logging server for the tests and the benchmark: it
// logs through TServerLog as the family's programs do, driven by arguments.
//
//   log_client --user U --count N [--prefix P] [--kind info|error|warning|mixed]
//              [--insert-first 0|1] [--save-on-quit 0|1] [--show-on-error 0|1]
//              [--file F] [--wait]
//
// Prints "ACTIF" once connected and "ENVOYE" once its messages are sent; with
// --wait it then keeps its object until a line arrives on its standard input.
// Exit code: 0 connected, 2 the connection failed.
#include "MessageVek.h"
#include "ServerLog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSocketNotifier>
#include <cstdio>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void send(TServerLog &log, const QString &kind, int index, const QString &text, const QString &detail)
{
    const QString chosen = kind == QLatin1String("mixed") ? QStringList{u"info"_qs, u"error"_qs, u"warning"_qs}[index % 3] : kind;
    if (chosen == QLatin1String("error"))
        log.AddError(text, detail);
    else if (chosen == QLatin1String("warning"))
        log.AddWarning(text, detail);
    else
        log.AddInfo(text, detail);
}

// Calls leave without waiting; a round trip to the bus on the same connection
// makes sure everything sent before has left the program.
void flushBus()
{
    QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.DBus"_qs);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption user(u"user"_qs, {}, u"nom"_qs), count(u"count"_qs, {}, u"n"_qs, u"0"_qs),
        prefix(u"prefix"_qs, {}, u"texte"_qs, u"message"_qs), kind(u"kind"_qs, {}, u"type"_qs, u"info"_qs),
        insertFirst(u"insert-first"_qs, {}, u"0|1"_qs, u"1"_qs), saveOnQuit(u"save-on-quit"_qs, {}, u"0|1"_qs, u"0"_qs),
        showOnError(u"show-on-error"_qs, {}, u"0|1"_qs, u"0"_qs), file(u"file"_qs, {}, u"fichier"_qs),
        wait(u"wait"_qs);
    parser.addOptions({user, count, prefix, kind, insertFirst, saveOnQuit, showOnError, file, wait});
    parser.process(app);

    SetMessageDlgResponder([](const MessageDlgShown &shown) {
        std::fprintf(stderr, "MESSAGE: %s\n", shown.text.toUtf8().constData());
        return int(mrOk);
    });

    TServerLog log;
    log.SetUser(parser.value(user));
    log.SetInsertFirst(parser.value(insertFirst) == u"1");
    log.SetSaveOnQuit(parser.value(saveOnQuit) == u"1");
    log.SetShowOnError(parser.value(showOnError) == u"1");
    log.SetActive(true);
    if (!log.Active())
        return 2;
    say("ACTIF");
    if (parser.isSet(file))
        log.SetFileName(parser.value(file));

    const int n = parser.value(count).toInt();
    const QString text = parser.value(prefix);
    for (int i = 0; i < n; ++i)
        send(log, parser.value(kind), i, QStringLiteral("%1 %2").arg(text).arg(i), QStringLiteral("détail %1").arg(i));
    flushBus();
    say("ENVOYE");

    if (parser.isSet(wait)) {
        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        app.exec();
    }
    log.SetActive(false);
    flushBus();
    return 0;
}
