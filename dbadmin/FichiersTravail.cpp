#include "FichiersTravail.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Ostrel {

namespace {

constexpr int kTirages = 10;

QString raisonSysteme() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Milliseconds since the system started, as the names have always carried them.
qint64 ticks()
{
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

} // namespace

QString CreeFichierTravail(const QString &dossier, const QString &suffixe, QString *erreur,
                           const std::function<bool(const QString &nom)> &accepte)
{
    *erreur = QStringLiteral("dix noms de fichier ont été tirés sans succès dans %1").arg(dossier);
    for (int tirage = 0; tirage < kTirages; ++tirage) {
        const QString nom = QStringLiteral("%1_%2%3")
                                .arg(QRandomGenerator::global()->bounded(2147483647))
                                .arg(ticks())
                                .arg(suffixe);
        if (accepte && !accepte(nom))
            continue;
        const QString chemin = QDir(dossier).filePath(nom);
        const int fd = ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0600);
        if (fd >= 0) {
            ::close(fd);
            erreur->clear();
            return chemin;
        }
        if (errno != EEXIST) {
            *erreur = QStringLiteral("%1 : %2").arg(chemin, raisonSysteme());
            return {};
        }
    }
    return {};
}

bool EcritFichierTravail(const QString &fichier, const QByteArray &contenu, QString *erreur)
{
    QFile file(fichier);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || file.write(contenu) != contenu.size()) {
        *erreur = QStringLiteral("%1 : %2").arg(fichier, file.errorString());
        return false;
    }
    return true;
}

FichiersARetirer::~FichiersARetirer()
{
    for (const QString &fichier : FFichiers)
        QFile::remove(fichier);
}

const QString &FichiersARetirer::operator<<(const QString &fichier)
{
    FFichiers << fichier;
    return fichier;
}

} // namespace Ostrel
