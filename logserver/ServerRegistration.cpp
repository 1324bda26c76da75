/*
 * Turns the start arguments into a mode and keeps a D-Bus activation file named after
 * Eventra_TLB::ProgId. RegisterServer and UnregisterServer both take the path from
 * ServiceFilePath, so they meet on the same file only while XDG_DATA_HOME and the home folder stay
 * the same. After a change on disk, the running session bus is asked to reread its folders. File
 * failures are thrown as FileError, whereas the bus request's outcome is ignored.
 */
#include "ServerRegistration.h"

#include "Eventra_TLB.h"
#include "SaveFile.h"
#include "VekError.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace ServerRegistration {

namespace {

bool hasSwitch(const QStringList &arguments, const QString &name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Only one prefix character is removed: "-regserver" matches, "--regserver" leaves
        // "-regserver" and does not.
        if (argument.size() > 1 && (argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-')))
            && argument.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The bus reads the Exec line as a key file value, where "\\" stands for one
// backslash, then splits it like a shell command line: a path with other
// characters goes between single quotes, a quote in it as '\''.
QString quotedForExec(const QString &program)
{
    static const QString plain = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@");
    if (std::all_of(program.cbegin(), program.cend(), [](QChar c) { return plain.contains(c); }))
        return program;
    // Shell quoting comes first and backslash doubling last, because the bus undoes them in the
    // opposite order. For /opt/l'app the first step gives '/opt/l'\''app' and the second
    // '/opt/l'\\''app'.
    QString quoted = QLatin1Char('\'') + QString(program).replace(QLatin1Char('\''), QLatin1String("'\\''"))
        + QLatin1Char('\'');
    return quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// A bus already running rereads its service folders; none is started for it.
void askBusToReload()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Waits at most 2000 ms. The reply is dropped, since the file on disk is already settled.
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                            QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")),
             QDBus::Block, 2000);
}

} // namespace

StartSwitch ParseStartSwitch(const QStringList &arguments)
{
    // The order sets the priority: with both REGSERVER and UNREGSERVER given, the server is
    // registered.
    if (hasSwitch(arguments, QStringLiteral("REGSERVER")))
        return StartSwitch::RegServer;
    if (hasSwitch(arguments, QStringLiteral("UNREGSERVER")))
        return StartSwitch::UnregServer;
    if (hasSwitch(arguments, QStringLiteral("AUTOMATION")) || hasSwitch(arguments, QStringLiteral("EMBEDDING")))
        return StartSwitch::Automation;
    return StartSwitch::None;
}

QString ServicesFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG base-directory rules ignore a relative value.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(dataHome).filePath(QStringLiteral("dbus-1/services"));
}

QString ServiceFilePath()
{
    return QDir(ServicesFolder()).filePath(Eventra_TLB::ProgId + QStringLiteral(".service"));
}

QString ServiceFileContent(const QString &program)
{
    // Both values go through one arg call, so a "%1" inside the program path is not taken for a
    // placeholder.
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 -AUTOMATION\n")
        .arg(Eventra_TLB::ProgId, quotedForExec(program));
}

void RegisterServer(const QString &program)
{
    // A line break would end the Exec line early and start another entry in the key file. Checked
    // before the disk is touched.
    if (program.contains(QLatin1Char('\n')) || program.contains(QLatin1Char('\r')) || QDir::isRelativePath(program))
        throw FileError(QStringLiteral("Le chemin du programme « %1 » ne peut pas être inscrit.").arg(program));
    const QString fileName = ServiceFilePath();
    const QByteArray content = ServiceFileContent(program).toUtf8();
    QFile current(fileName);
    // Identical content returns without waking the bus; a missing file fails to open and goes on
    // to be written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return;
    current.close();
    if (!QDir().mkpath(ServicesFolder()))
        throw FileError(QStringLiteral("Impossible de créer le dossier « %1 ».").arg(ServicesFolder()), ServicesFolder());
    if (!SaveFileContent(fileName, content))
        throw FileError(QStringLiteral("Impossible d'écrire le fichier « %1 ».").arg(fileName), fileName);
    askBusToReload();
}

void UnregisterServer()
{
    const QString fileName = ServiceFilePath();
    // A file already absent counts as success, so unregistering twice does not fail.
    if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
        throw FileError(QStringLiteral("Impossible de supprimer le fichier « %1 ».").arg(fileName), fileName);
    askBusToReload();
}

} // namespace ServerRegistration
