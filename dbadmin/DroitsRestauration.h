#pragma once
// The application account's grants after a restore. The account serves
// every database of the server: an existing one keeps its password and its
// grants elsewhere; a missing one is made with the image's password hash.
// The image's grants count only where they still apply once the database's
// routines are in place (a grant on a routine the database no longer has
// gives nothing): when some do, they replace the account's grants on the
// database; when none does, the account keeps its own there, or gets the
// application's rule when it has none. What an image asks beyond its
// database must be the account's already; all this is checked before
// anything changes.

#include "DroitsSauvegarde.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Ostrel {

class AccesServeur;

class DroitsRestauration
{
public:
    // Reads the account as it stands and checks the image's grants against
    // it. `regle`: the application's rule (CodeProgramme::Droits), when the
    // program carries the database's code; `objetsImage`: the routines the
    // image makes (ContenuImage::objets). VekError when the restore must
    // not go on.
    DroitsRestauration(const AccesServeur &serveur, QString base, QString compte, QList<Droit> image,
                       std::optional<QByteArray> regle, const QStringList &objetsImage);

    bool CompteExiste() const { return FActuels.has_value(); }
    // The account's grants on the database now, as the server lists them.
    QStringList DroitsSurLaBase() const;

    // Once the database's data and routines are in place. `entreDeux` is
    // called once the account's former grants are taken back.
    void Donne(const std::function<void()> &entreDeux) const;

private:
    std::optional<QStringList> LitCompte() const;
    bool RoutineExiste(const Droit &droit) const;

    const AccesServeur &FServeur;
    QString FBase, FCompte;
    QList<Droit> FImage;
    std::optional<QByteArray> FRegle;
    std::optional<QStringList> FActuels;
};

} // namespace Ostrel
