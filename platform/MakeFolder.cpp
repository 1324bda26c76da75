/*
 * Creates a folder path one component at a time and turns the errno of the step that failed into a
 * French sentence. MakeFolder walks the cleaned absolute path from its root, and its failures go
 * through Fail, which fills the optional reason and returns false.
 */
#include "MakeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QString FrenchReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("l'écriture dans le dossier parent n'est pas permise");
    case EEXIST:
    case ENOTDIR: return QStringLiteral("un fichier porte le nom d'un des dossiers du chemin");
    case EROFS: return QStringLiteral("le support est en lecture seule");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("le disque est plein");
    case ENAMETOOLONG: return QStringLiteral("le nom du dossier est trop long");
    case ENOENT: return QStringLiteral("le lecteur ou le dossier parent est introuvable");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool Fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool MakeFolder(const QString &path, QString *reason)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // Each component in turn, so the one that fails gives its own reason.
    QString current;
    const QStringList parts = clean.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        current += (i == 0 ? QString() : QStringLiteral("/")) + parts.at(i);
        // "/a/b" splits into "", "a" and "b": the empty first piece is skipped, then "/a" and
        // "/a/b" are tried.
        if (current.isEmpty())
            continue;
        const QFileInfo info(current);
        if (info.isDir())
            continue;
        // exists() follows links, so a link whose target is gone is caught only by isSymLink().
        if (info.exists() || info.isSymLink())
            return Fail(reason, FrenchReason(ENOTDIR));
        // EEXIST is let through because another program may create the folder between the test
        // above and this call; the check at the end settles whether it really is a folder.
        if (::mkdir(QFile::encodeName(current).constData(), 0777) != 0 && errno != EEXIST)
            return Fail(reason, FrenchReason(errno));
    }
    return QFileInfo(clean).isDir() || Fail(reason, FrenchReason(ENOTDIR));
}
