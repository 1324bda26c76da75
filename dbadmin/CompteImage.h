#pragma once
// The account an image's statements run as: every right on the restored
// database and none elsewhere, no right to name another definer, no global
// privilege, so that what the image holds acts on its own database and on
// nothing more. For a database whose code the program carries, a throw-away
// account, dropped at the end: it defines nothing that stays. For another
// database, the image's routines, triggers and views are that database's own
// code and keep running as their definer: the database's own account
// (CompteCodeBase, SupprimeBase.h), which nobody can log in as once the
// restore is over.

#include "ConnectionSettings.h"
#include "SupprimeBase.h"

#include <QString>

namespace Ostrel {

class AccesServeur;

// A throw-away account's name: "vekrest_" and random letters.
QString NomCompteTemporaire();
// True for a name that NomCompteTemporaire could give.
bool EstCompteTemporaire(const QString &nom);

class CompteImage
{
public:
    CompteImage(const AccesServeur &serveur, QString nom, bool temporaire);
    // Closed, if still open, in every case; a failure is logged.
    ~CompteImage();
    CompteImage(const CompteImage &) = delete;
    CompteImage &operator=(const CompteImage &) = delete;

    // Made (or unlocked) with a fresh password and every right on `base` alone.
    void Ouvre(const QString &base);
    // Dropped when temporary, else locked under a password nobody knows.
    void Ferme();
    // The server as the administration account reaches it, as this account.
    ConnectionSettings Parametres() const;
    const QString &Nom() const { return FNom; }

private:
    const AccesServeur &FServeur;
    QString FNom, FMotDePasse;
    bool FTemporaire;
    bool FOuvert = false;
};

// Closes an account of the image as CompteImage::Ferme does, from its name alone.
void FermeCompteImage(const AccesServeur &serveur, const QString &nom, bool temporaire, bool garde);

} // namespace Ostrel
