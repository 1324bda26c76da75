// A stand-in for the logging server on a private session bus: it owns a
// ProgID, answers the automation contract and writes every call it gets, one
// line each, to a file, so that tests can read what a client really sent.
//
//   fake_log_server --out FILE [--name PROGID] [--refuse PROPERTY=VALUE]...
//                   [--refuse-method METHOD]... [--vanish-on-first-create MARKER]
//
// Lines: "Create <path>", "Set <property>=<value>", "<method>|<arg>|<arg>...",
// "Release <path>". Prints "ready" once it owns the name; ends when its last
// object is released or the bus goes away.

#include "AutomationContract.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Filled once by parse() and copied into the server, which does not change it afterwards.
struct Options
{
    QString progId;
    QString outFile;
    // Compared as whole text with the name and the value's string form: a boolean put is refused
    // by "Property=true", and other values of the same property still pass.
    QStringList refusedPuts;    // "Property=value"
    QStringList refusedMethods;
    QString vanishMarker;       // first Create ends the server without answering
};

// One virtual object takes the calls for the factory path and for each object created through it,
// so an object here is just a path in m_objects. handleMessage() picks one of four handlers, and a
// handler writes its line before it answers: once a client has its reply, the line is already in
// the file.
class FakeServer : public QDBusVirtualObject
{
public:
    explicit FakeServer(Options options) : m_options(std::move(options)) {}

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Tested before the lookup below, since the factory path is not itself in m_objects.
        if (message.path() == Automation::kFactoryPath && message.member() == Automation::kCreateMethod)
            return create(message, connection);
        // Unknown and already released paths end here; on false, Qt answers the caller with an
        // error and nothing is recorded.
        if (!m_objects.contains(message.path()))
            return false;
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Set"))
            return put(message, connection);
        if (message.member() == Automation::kReleaseMethod)
            return release(message, connection);
        // Whatever is left counts as a method of the object, with no check of its interface.
        return method(message, connection);
    }

private:
    bool create(const QDBusMessage &message, const QDBusConnection &connection)
    {
        // The marker file tells the first run from later ones: it is made before the exit, so a
        // server started again with the same marker creates objects normally.
        if (!m_options.vanishMarker.isEmpty() && !QFile::exists(m_options.vanishMarker)) {
            QFile marker(m_options.vanishMarker);
            marker.open(QIODevice::WriteOnly);
            record(QStringLiteral("Vanish"));
            // Ends at once, with no reply and no clean-up; the "Vanish" line is safe because
            // record() has already closed its file.
            std::_Exit(0);
        }
        // Numbers start at 1 and are never reused: after /LogApp/1 is released the next object is
        // /LogApp/2, so the lines of two objects stay apart.
        const QString path = QStringLiteral("/LogApp/%1").arg(++m_created);
        m_objects.insert(path);
        record(QStringLiteral("Create %1").arg(path));
        answer(message, connection, {QVariant::fromValue(QDBusObjectPath(path))});
        return true;
    }

    bool put(const QDBusMessage &message, const QDBusConnection &connection)
    {
        // The standard Set call carries interface, property name and a wrapped value. value(i)
        // gives an empty variant for a missing argument instead of reading past the end.
        const QVariantList args = message.arguments();
        const QString name = args.value(1).toString();
        const QVariant value = args.value(2).value<QDBusVariant>().variant();
        const QString assignment = name + QLatin1Char('=') + value.toString();
        // A put is also refused when it names another interface than the one belonging to this
        // ProgID.
        if (args.value(0).toString() != Automation::objectInterface(m_options.progId)
            || m_options.refusedPuts.contains(assignment)) {
            record(QStringLiteral("Refused %1").arg(assignment));
            connection.send(message.createErrorReply(QStringLiteral("vek.Test.Refused"), assignment));
            return true;
        }
        // The type that arrived is part of the line, as in "Set Count=3 (int)", which tells a
        // number from the same digits sent as text. Both parts are substituted in one pass, so a
        // "%2" inside the value stays as it is.
        record(QStringLiteral("Set %1 (%2)").arg(assignment, QLatin1String(value.typeName())));
        answer(message, connection, {});
        return true;
    }

    bool release(const QDBusMessage &message, const QDBusConnection &connection)
    {
        m_objects.remove(message.path());
        record(QStringLiteral("Release %1").arg(message.path()));
        answer(message, connection, {});
        // The quit is left to the event loop, so this handler returns first. The test is made only
        // on a release, so a server with no object yet keeps waiting.
        if (m_objects.isEmpty())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }

    bool method(const QDBusMessage &message, const QDBusConnection &connection)
    {
        QStringList line{message.member()};
        for (const QVariant &arg : message.arguments())
            line << arg.toString();
        // Create, Release and property puts are dispatched earlier, so --refuse-method has no
        // effect on them.
        if (m_options.refusedMethods.contains(message.member())) {
            record(QStringLiteral("Refused ") + line.join(QLatin1Char('|')));
            connection.send(message.createErrorReply(QStringLiteral("vek.Test.Refused"), message.member()));
            return true;
        }
        record(line.join(QLatin1Char('|')));
        answer(message, connection, {});
        return true;
    }

    // A caller may flag its message as expecting no reply; such a call is recorded but not
    // answered.
    static void answer(const QDBusMessage &message, const QDBusConnection &connection, const QVariantList &args)
    {
        if (message.isReplyRequired())
            connection.send(message.createReply(args));
    }

    // Opens and closes the file for each line, so that nothing waits in a buffer of this process
    // when a test reads the file or the server is killed.
    void record(const QString &line)
    {
        QFile out(m_options.outFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        out.write(line.toUtf8() + '\n');
    }

    Options m_options;
    // Paths created and not yet released.
    QSet<QString> m_objects;
    int m_created = 0;
};

// process() itself ends the program on an unknown option. values() collects the repeated --refuse
// and --refuse-method options.
Options parse(const QCoreApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption name(QStringLiteral("name"), QString(), QStringLiteral("progid"),
                                  QStringLiteral("Eventra.LogApp"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("file"));
    const QCommandLineOption refuse(QStringLiteral("refuse"), QString(), QStringLiteral("put"));
    const QCommandLineOption refuseMethod(QStringLiteral("refuse-method"), QString(), QStringLiteral("method"));
    const QCommandLineOption vanish(QStringLiteral("vanish-on-first-create"), QString(), QStringLiteral("marker"));
    parser.addOptions({name, out, refuse, refuseMethod, vanish});
    parser.process(app);
    // The order must follow the fields of Options: several share a type, so a swap would still
    // compile.
    return {parser.value(name), parser.value(out), parser.values(refuse), parser.values(refuseMethod),
            parser.value(vanish)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeServer server(options);
    // The object is registered before the name, so a client that sees the name already finds the
    // factory behind it.
    if (!bus.registerVirtualObject(Automation::kFactoryPath, &server, QDBusConnection::SubPath)
        || !bus.registerService(options.progId)) {
        std::fprintf(stderr, "cannot own %s\n", qPrintable(options.progId));
        return 1;
    }
    // Looks once a second whether the bus is still there, so that the server does not outlive it.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(1000);
    std::printf("ready\n");
    // Output to a pipe is buffered; without the flush the parent would keep waiting for "ready".
    std::fflush(stdout);
    return app.exec();
}
