#pragma once
// Files of the run's work folder: each made empty and exclusively, mode 0600,
// under a name nobody can have taken before ("<random>_<ticks><suffix>"), so
// that no file or link planted there is ever written through.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace Ostrel {

// A new empty file of the folder. Ten names are drawn at most; a name that
// `accepte` refuses is drawn again as a taken one is. Empty, with the reason in
// French, when none could be made.
QString CreeFichierTravail(const QString &dossier, const QString &suffixe, QString *erreur,
                           const std::function<bool(const QString &nom)> &accepte = {});

// Writes the whole content over the file; false with the reason otherwise.
bool EcritFichierTravail(const QString &fichier, const QByteArray &contenu, QString *erreur);

// Removes the files given when it goes, whatever way the routine ends.
class FichiersARetirer
{
public:
    FichiersARetirer() = default;
    ~FichiersARetirer();
    FichiersARetirer(const FichiersARetirer &) = delete;
    FichiersARetirer &operator=(const FichiersARetirer &) = delete;
    const QString &operator<<(const QString &fichier);

private:
    QStringList FFichiers;
};

} // namespace Ostrel
