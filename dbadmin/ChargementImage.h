#pragma once
// The steps of a restore that change the server, once its image is read and
// checked (ContenuImage.h) and a way back is on disk (RepriseRestauration.h):
// the image's parts run as its own account, what the database then holds
// checked against what the image declared, and the program's routines and
// triggers made again by the administration account.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Ostrel {

class AccesServeur;
class CompteImage;
struct ContenuImage;

// Where a restore stands, for whoever follows it.
enum class EtapeRestauration { Donnees, Routines, Droits, Terminee };
using Avancement = std::function<void(EtapeRestauration etape, int fait, int total)>;

// Runs the image's parts one after the other as its account.
void ChargeImage(const AccesServeur &serveur, const ContenuImage &contenu, const CompteImage &compte,
                 const Avancement &avancement);

// What the database holds besides its tables must be what the image declared
// (ContenuImage::objets), defined by the image's account: never an event,
// nor anything a routine's text could have made on the way. VekError naming
// what is found otherwise.
void VerifieObjets(const AccesServeur &serveur, const QString &base, const QStringList &objets,
                   const QString &compteImage);

// The program's routines and triggers, made in the database as the
// administration account from its scripts, one after the other.
void InstalleCode(const AccesServeur &serveur, const QString &base, const QList<QByteArray> &routines,
                  const Avancement &avancement);

} // namespace Ostrel
