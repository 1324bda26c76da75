/*
 * Translates between Windows paths and host folders through a table of drives. drives() builds the
 * list from drives.ini; specOf() splits a Windows path into a letter or share and the remainder;
 * the public lookups combine the two. In the other direction, a host path is matched against the
 * drives' folders by prefix. No drive list is kept between calls, so a pointer from driveOfShare()
 * is good only while the caller's list lives.
 */
#include "DriveTable.h"

#include "IniFile.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace DriveTable {

namespace {

// isLetter() alone would also accept letters such as "é".
bool isAsciiLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

// "F", "f:" or " F: " name the letter F; anything else names none.
QChar letterOfSection(const QString &section)
{
    QString name = section.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.size() == 1 && isAsciiLetter(name[0]) ? name[0].toUpper() : QChar();
}

// Gives shares one spelling, so driveOfShare() can compare whole strings and uncName() can append
// a remainder without doubling the separator: "//srv/apps/" becomes "\\srv\apps".
QString normalisedUnc(QString unc)
{
    unc = unc.trimmed().replace(u'/', u'\\');
    while (unc.endsWith(u'\\'))
        unc.chop(1);
    return unc;
}

QString hostFolderFrom(const QString &written, const QString &root)
{
    const QString folder = written.trimmed();
    if (folder.isEmpty())
        return root;
    return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : root + u'/' + folder);
}

// The drive a Windows path names: a letter, or a share "\\server\share" (its
// two names in *server, *share), and what follows it.
struct DriveSpec
{
    QChar letter;
    QString server, share;
    QString rest;
};

DriveSpec specOf(const QString &path)
{
    // "F:\x" gives letter F and rest "\x". "\\srv\apps\x" gives server "srv", share "apps" and
    // rest "\x", the separator staying with the rest. A path with neither keeps its whole text in
    // rest.
    DriveSpec spec;
    if (path.size() >= 2 && path[1] == u':' && isAsciiLetter(path[0])) {
        spec.letter = path[0].toUpper();
        spec.rest = path.mid(2);
        return spec;
    }
    const bool unc = path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
    if (!unc) {
        spec.rest = path;
        return spec;
    }
    static const QRegularExpression separator(QStringLiteral("[\\\\/]"));
    qsizetype at = 2;
    const qsizetype serverEnd = path.indexOf(separator, at);
    spec.server = path.mid(at, serverEnd < 0 ? -1 : serverEnd - at);
    if (serverEnd < 0)
        return spec;
    at = serverEnd + 1;
    const qsizetype shareEnd = path.indexOf(separator, at);
    spec.share = path.mid(at, shareEnd < 0 ? -1 : shareEnd - at);
    spec.rest = shareEnd < 0 ? QString() : path.mid(shareEnd);
    return spec;
}

bool isUnder(const QString &path, const QString &base)
{
    // The slash is part of the comparison, so "/srv/apps2" is not under "/srv/apps". A base of "/"
    // already ends with it and gets no second one.
    return path == base || path.startsWith(base.endsWith(u'/') ? base : base + u'/');
}

const Drive *driveOfShare(const QList<Drive> &all, const DriveSpec &spec)
{
    // A path without a share name gives "\\srv\", which matches no drive, since stored names have
    // lost their trailing backslashes.
    const QString unc = QStringLiteral("\\\\") + spec.server + u'\\' + spec.share;
    for (const Drive &drive : all)
        if (drive.type == DriveRemote && drive.unc.compare(unc, Qt::CaseInsensitive) == 0)
            return &drive;
    return nullptr;
}

} // namespace

QString fileName()
{
    return WindowsPath::root() + QStringLiteral("/drives.ini");
}

QList<Drive> drives()
{
    const QString root = WindowsPath::root();
    if (!QFileInfo(fileName()).isFile())
        return {Drive{u'C', DriveFixed, root, {}}};
    const IniFile ini(fileName());
    QList<Drive> all;
    for (const QString &section : ini.readSections()) {
        // Sections that name no letter are ignored, and of two sections for one letter, such as
        // "[F]" and "[f:]", the first read wins.
        const QChar letter = letterOfSection(section);
        if (letter.isNull() || std::any_of(all.cbegin(), all.cend(), [&](const Drive &d) { return d.letter == letter; }))
            continue;
        Drive drive{letter, ini.readInteger(section, QStringLiteral("Type"), DriveFixed),
                    hostFolderFrom(ini.readString(section, QStringLiteral("Dossier")), root),
                    normalisedUnc(ini.readString(section, QStringLiteral("UNC")))};
        if (drive.type != DriveRemote)
            drive.unc.clear();
        all << drive;
    }
    // driveOfHostPath() relies on this order to settle ties between drives.
    std::sort(all.begin(), all.end(), [](const Drive &a, const Drive &b) { return a.letter < b.letter; });
    return all;
}

bool find(QChar letter, Drive *drive)
{
    // Stored letters are upper case, so the wanted one is raised to match. *drive is left
    // untouched when nothing is found.
    const QChar wanted = letter.toUpper();
    for (const Drive &candidate : drives()) {
        if (candidate.letter == wanted) {
            if (drive)
                *drive = candidate;
            return true;
        }
    }
    return false;
}

int driveType(const QString &windowsPath)
{
    const DriveSpec spec = specOf(windowsPath);
    if (!spec.letter.isNull()) {
        Drive drive;
        return find(spec.letter, &drive) ? drive.type : DriveNoRootDir;
    }
    if (spec.server.isEmpty())
        return DriveUnknown;
    return driveOfShare(drives(), spec) ? DriveRemote : DriveNoRootDir;
}

QString hostFolderOf(const QString &windowsPath, QString *rest)
{
    const DriveSpec spec = specOf(windowsPath);
    // The remainder is handed over even when the drive is not listed, so the caller can still
    // place it under the root folder returned at the end.
    if (rest)
        *rest = spec.rest;
    if (!spec.letter.isNull()) {
        Drive drive;
        if (find(spec.letter, &drive))
            return drive.hostFolder;
    } else if (!spec.server.isEmpty()) {
        const QList<Drive> all = drives();
        if (const Drive *drive = driveOfShare(all, spec))
            return drive->hostFolder;
    }
    return WindowsPath::root();
}

bool isHostPathOfADrive(const QString &localPath)
{
    const QString path = QDir::cleanPath(localPath);
    // The root folder counts even when no listed drive shows it, and this test spares reading the
    // table.
    if (isUnder(path, WindowsPath::root()))
        return true;
    const QList<Drive> all = drives();
    return std::any_of(all.cbegin(), all.cend(), [&](const Drive &d) { return isUnder(path, d.hostFolder); });
}

bool driveOfHostPath(const QString &localPath, Drive *drive)
{
    const QString path = QDir::cleanPath(localPath);
    const Drive *closest = nullptr;
    const QList<Drive> all = drives();
    // Each matching folder is a prefix of the same path, so the longest is the deepest: with C: on
    // "/srv" and F: on "/srv/apps", "/srv/apps/x" belongs to F:. The strict comparison keeps the
    // earlier letter when folders are equal.
    for (const Drive &candidate : all)
        if (isUnder(path, candidate.hostFolder) && (!closest || candidate.hostFolder.size() > closest->hostFolder.size()))
            closest = &candidate;
    if (closest && drive)
        *drive = *closest;
    return closest != nullptr;
}

QString uncName(const QString &windowsPath)
{
    const DriveSpec spec = specOf(windowsPath);
    Drive drive;
    if (spec.letter.isNull() || !find(spec.letter, &drive) || drive.type != DriveRemote || drive.unc.isEmpty())
        return windowsPath;
    // "F:Base" has no separator after the drive, so one is added and it gives "\\srv\apps\Base",
    // as "F:\Base" does. A bare "F:" gives the share alone.
    const bool separated = spec.rest.isEmpty() || spec.rest.startsWith(u'\\') || spec.rest.startsWith(u'/');
    return drive.unc + (separated ? spec.rest : u'\\' + spec.rest);
}

} // namespace DriveTable
