#pragma once
// An image's script read once into what it holds, before anything runs: its
// statements, each checked against what a backup writes (ControleScript.h),
// put into parts of the work folder that the client program runs one after
// the other (a part ends once it holds a megabyte, before a table or a row
// statement, and the next starts with the session settings the dump made
// before it: a restore stopped between parts is stopped there), and the
// grants that follow the dump for the application's account
// (DroitsSauvegarde.h). The script must drop, make and use its database
// first, and its first table be InnoDB, as the family's databases are.

#include "ControleScript.h"
#include "DroitsSauvegarde.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Ostrel {

struct ParametresLecture
{
    RegleImage regle;
    QString compte;         // the application's account, whose grants follow the dump
    int versionServeur = 0; // 10.11.19: 101119
    QByteArray modeServeur; // the SQL mode a new session starts in
    // A remote server: NO_ENGINE_SUBSTITUTION added to the dump's own mode.
    bool sansSubstitutionMoteur = false;
    qint64 taillePartie = 1 << 20; // the size a part reaches before the next starts
};

struct ContenuImage
{
    QStringList parties; // files of the work folder, in the order they run
    QList<Droit> droits;
    QStringList objets; // what the image makes besides tables: "PROCEDURE x", "TRIGGER y", "VIEW z"
};

// Reads the script; `nouveauFichier` gives a new file of the work folder for
// each part. VekError (French) for an image that holds what no backup holds,
// FileError when a file cannot be read or written.
ContenuImage LitContenuImage(const QString &script, const ParametresLecture &parametres,
                             const std::function<QString()> &nouveauFichier);

} // namespace Ostrel
