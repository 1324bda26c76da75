/*
 * Turns Windows path texts into host paths and back, and cuts or joins such texts. resolve() takes
 * a host folder and a remainder from the drive table, reduces the remainder to plain components,
 * then matches them one by one against the entries on disk. toWindows() goes the other way by text
 * work alone, and only for paths under root().
 */
#include "WindowsPath.h"

#include "DriveTable.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The components of a path below its drive, with "." and ".." applied; ".." stops
// at the drive root.
QStringList componentsOf(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    QStringList components;
    for (const QString &part : parts) {
        if (part == u'.')
            continue;
        if (part == QLatin1String("..")) {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components << part;
    }
    return components;
}

// The name of the entry of `folder` that matches `name` (exactly first, then without regard
// to case), or an empty text when there is none.
QString existingName(const QDir &folder, const QString &name)
{
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (entries.contains(name))
        return name;
    // The list is sorted by name, so among several spellings that differ only in case the first in
    // that order wins.
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

bool isUnder(const QString &path, const QString &base)
{
    // The added "/" keeps "/home/ab" from passing as under "/home/a"; a base of "/" already ends
    // with one.
    return path == base || path.startsWith(base.endsWith(u'/') ? base : base + u'/');
}

} // namespace

namespace WindowsPath {

QString root()
{
    const QString configured = qEnvironmentVariable("VEK_ROOT");
    return QDir::cleanPath(configured.isEmpty() ? QDir::homePath() : configured);
}

QString resolve(const QString &windowsPath)
{
    const QString local = QDir::cleanPath(windowsPath);
    if (windowsPath.startsWith(u'/') && DriveTable::isHostPathOfADrive(local))
        return local;
    QString rest;
    QString resolved = DriveTable::hostFolderOf(windowsPath, &rest);
    bool exists = true;
    for (const QString &component : componentsOf(rest)) {
        // Once a component has no match, exists stays false and the disk is asked no more: the
        // remaining components are appended as given.
        const QString match = exists ? existingName(QDir(resolved), component) : QString();
        exists = !match.isEmpty();
        resolved += u'/' + (exists ? match : component);
    }
    return resolved;
}

QString toWindows(const QString &localPath, QChar drive)
{
    const QString base = root();
    const QString path = QDir::cleanPath(localPath);
    if (!isUnder(path, base))
        return localPath;
    QString relative = path.mid(base.size());
    // Under a base of "/" the cut leaves no leading separator; under "/home/u" the path
    // "/home/u/A/b" leaves "/A/b", which becomes "C:\A\b".
    if (relative.startsWith(u'/'))
        relative.remove(0, 1);
    return QString(drive) + QStringLiteral(":\\") + relative.replace(u'/', u'\\');
}

QString partBefore(const QString &windowsPath, const QString &marker)
{
    const qsizetype at = marker.isEmpty() ? -1 : windowsPath.indexOf(marker, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : windowsPath.left(at);
}

QString join(const QString &folder, const QString &relative)
{
    if (folder.isEmpty())
        return relative;
    QString joined = folder;
    // At least one character is kept, so a folder of "\" or "/" stays itself and gets no second
    // separator below.
    while (joined.size() > 1 && (joined.endsWith(u'\\') || joined.endsWith(u'/')))
        joined.chop(1);
    qsizetype start = 0;
    while (start < relative.size() && (relative[start] == u'\\' || relative[start] == u'/'))
        ++start;
    const bool separe = joined.endsWith(u'\\') || joined.endsWith(u'/');
    return joined + (separe ? QString() : QStringLiteral("\\")) + relative.mid(start);
}

} // namespace WindowsPath
