#pragma once
// What the backup, the restore and its recovery do on the server: statements
// run on the program's administration connection, the client programs run as
// an account through ClientMySQL.h, and the files of the run's work folder
// they read and write. Every failure is a VekError whose French sentence is
// the cause the caller logs.

#include "ConnectionSettings.h"
#include "VekError.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace Ostrel {

// A failure whose sentence is the log's, and whose detail the log keeps beside it.
class EchecDetaille : public VekError
{
public:
    EchecDetaille(const QString &message, const QString &detail) : VekError(message), FDetail(detail) {}
    const QString &detail() const noexcept { return FDetail; }

private:
    QString FDetail;
};

class AccesServeur
{
public:
    // `client` and `dump`: the paths of the client programs (ChercheProgrammeMySQL).
    AccesServeur(ConnectionSettings admin, std::function<QSqlDatabase()> connexion, QString dossierTemp, QString client,
                 QString dump);

    const ConnectionSettings &Admin() const { return FAdmin; }
    QSqlDatabase Connexion() const { return FConnexion(); }
    const QString &DossierTemp() const { return FDossierTemp; }
    const QString &Client() const { return FClient; }

    // Runs one statement as the administration account.
    void Execute(const QString &statement) const;
    // The rows of a query with bound values, each value as text.
    QList<QStringList> Lignes(const QString &requete, const QVariantList &valeurs = {}) const;
    bool Existe(const QString &requete, const QVariantList &valeurs = {}) const;

    // A new file of the work folder.
    QString FichierTemp() const;
    // Up to 64 KiB of a file, trimmed; empty when it cannot be read.
    static QString TexteFichier(const QString &fichier);

    // Runs a script through the client program as `compte`, sandboxed and
    // without local files; a failure when it writes anything or ends with
    // another code than 0.
    void LanceScript(const ConnectionSettings &compte, const QString &script) const;
    void LanceScript(const QString &script) const { LanceScript(FAdmin, script); }
    // A script of the program's own, run in the database as the administration account.
    void LanceDansLaBase(const QString &base, const QByteArray &script) const;

    // Dumps the database into `fichier` as every image has been made; past
    // `delaiMs` (-1: none) the dump is stopped. The cause of a failure, empty
    // on success.
    QString Dump(const QString &base, const QString &fichier, int delaiMs = -1) const;

private:
    ConnectionSettings FAdmin;
    std::function<QSqlDatabase()> FConnexion;
    QString FDossierTemp;
    QString FClient;
    QString FProgrammeDump;
};

} // namespace Ostrel
