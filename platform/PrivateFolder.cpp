/*
 * Builds the requested path one component at a time below an existing base, and checks each
 * component before making the next one inside it. The first failure stops the walk with its
 * reason, and folders already made stay in place. The base itself is only tested for existence;
 * its owner and mode are left alone.
 */
#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

// Returns false so that a caller can report and leave in one statement; a null error drops the
// text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Reads errno, so it must run before another call can change it.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// One component: made when missing, then checked without following a link.
bool ensureComponent(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is not an error here; the checks below decide whether it is acceptable.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return fail(error, QStringLiteral("Le dossier « %1 » ne peut pas être créé : %2.").arg(path, systemReason()));
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return fail(error, QStringLiteral("Le dossier « %1 » est inaccessible : %2.").arg(path, systemReason()));
    if (S_ISLNK(info.st_mode))
        return fail(error, QStringLiteral("« %1 » est un lien symbolique : il est refusé comme dossier privé.").arg(path));
    if (!S_ISDIR(info.st_mode))
        return fail(error, QStringLiteral("« %1 » existe et n'est pas un dossier.").arg(path));
    if (info.st_uid != ::geteuid())
        return fail(error, QStringLiteral("Le dossier « %1 » appartient à un autre utilisateur : il est refusé.").arg(path));
    // This comes after the link and owner checks because chmod follows links. The mask includes
    // the setuid, setgid and sticky bits, so 0755 and 01700 are both brought to 0700. It applies
    // to existing parents as well as to the last component.
    if ((info.st_mode & 07777) != S_IRWXU && ::chmod(native.constData(), S_IRWXU) != 0)
        return fail(error, QStringLiteral("Les droits du dossier « %1 » ne peuvent pas être restreints : %2.")
                               .arg(path, systemReason()));
    return true;
}

} // namespace

bool ensure(const QString &base, const QString &relative, QString *error)
{
    if (base.isEmpty() || !QDir(base).exists())
        return fail(error, QStringLiteral("Le dossier « %1 » n'existe pas.").arg(base));
    QString path = QDir::cleanPath(base);
    // Cleaning turns "a/../b" into "b", so a ".." that remains would climb above the base. A
    // leading slash is dropped by the split, which keeps "/a" below the base.
    const QStringList parts = QDir::cleanPath(relative).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")))
        return fail(error, QStringLiteral("Chemin de dossier privé invalide : « %1 ».").arg(relative));
    for (const QString &part : parts) {
        if (part == u'.')
            continue;
        path += u'/' + part;
        if (!ensureComponent(path, error))
            return false;
    }
    return true;
}

} // namespace PrivateFolder
