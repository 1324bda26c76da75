/*
 * Reaches the database server in two ways: single statements go through the Qt connection that
 * FConnexion supplies, while scripts and dumps are run by external client programs through
 * ClientMySQL. Those runs are judged in a fixed order: whether the program started, then what it
 * wrote, then its exit code. LanceScript throws on each of these, whereas Dump returns the
 * program's complaint as text, an empty text meaning success, and throws when the program could
 * not be started or its log is gone.
 */
#include "AccesServeur.h"

#include "ClientMySQL.h"
#include "FichiersTravail.h"
#include "SqlErrors.h"
#include "SqlNames.h"
#include "VekError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Ostrel {

namespace {

// A log of the client programs is read this far at most.
constexpr qint64 kJournalMaximal = 64 * 1024;

// The client reading a script: no command reaching the files of this computer.
QStringList optionsScript()
{
    return {QStringLiteral("--batch"), QStringLiteral("--sandbox"), QStringLiteral("--local-infile=0")};
}

// The options of every dump, as the images have always been made.
QStringList optionsDump(const QString &base, const QString &fichier, const QString &journal)
{
    // "--databases" together with "--add-drop-database" puts DROP DATABASE, CREATE DATABASE and
    // USE into the image, so restoring it replaces the whole database. The "--" ends the options:
    // a base whose name starts with a dash is still read as a name.
    return {QStringLiteral("--add-drop-database"),
            QStringLiteral("--single-transaction"),
            QStringLiteral("--disable-keys"),
            QStringLiteral("--routines"),
            QStringLiteral("--quick"),
            QStringLiteral("--result-file=") + fichier,
            QStringLiteral("--log-error=") + journal,
            QStringLiteral("--databases"),
            QStringLiteral("--"),
            base};
}

} // namespace

AccesServeur::AccesServeur(ConnectionSettings admin, std::function<QSqlDatabase()> connexion, QString dossierTemp,
                           QString client, QString dump)
    : FAdmin(std::move(admin)),
      FConnexion(std::move(connexion)),
      FDossierTemp(std::move(dossierTemp)),
      FClient(std::move(client)),
      FProgrammeDump(std::move(dump))
{
}

void AccesServeur::Execute(const QString &statement) const
{
    // The connection is asked for at each call and not kept as a member, so the function given to
    // the constructor must stay callable as long as this object is used.
    QSqlQuery query(FConnexion());
    if (!query.exec(statement))
        throwDatabaseError(query.lastError());
}

QList<QStringList> AccesServeur::Lignes(const QString &requete, const QVariantList &valeurs) const
{
    QSqlQuery query(FConnexion());
    query.prepare(requete);
    // Values are bound by position, so their order must follow the placeholders of the statement.
    for (const QVariant &valeur : valeurs)
        query.addBindValue(valeur);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    QList<QStringList> lignes;
    while (query.next()) {
        QStringList ligne;
        // Values are all turned into text; a NULL becomes an empty string that callers cannot tell
        // from an empty value.
        for (int i = 0; i < query.record().count(); ++i)
            ligne << query.value(i).toString();
        lignes << ligne;
    }
    return lignes;
}

bool AccesServeur::Existe(const QString &requete, const QVariantList &valeurs) const
{
    return !Lignes(requete, valeurs).isEmpty();
}

QString AccesServeur::FichierTemp() const
{
    QString erreur;
    const QString nom = CreeFichierTravail(FDossierTemp, QStringLiteral(".tmp"), &erreur);
    if (nom.isEmpty())
        throw EchecDetaille(QStringLiteral("Erreur à la création du fichier temporaire."), erreur);
    return nom;
}

QString AccesServeur::TexteFichier(const QString &fichier)
{
    QFile file(fichier);
    // A file that cannot be opened reads as empty, as if the program had reported nothing; the
    // exit code is then what can still reveal a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kJournalMaximal)).trimmed();
}

void AccesServeur::LanceScript(const ConnectionSettings &compte, const QString &script) const
{
    FichiersARetirer temporaires;
    const QString journal = temporaires << FichierTemp();
    const ResultatClient resultat =
        ClientMySQL(compte, FDossierTemp).Execute(FClient, optionsScript(), journal, script);
    if (!resultat.demarre)
        throw EchecDetaille(QStringLiteral("Erreur à la création du processus."), resultat.erreur);
    // Any text in the log counts as a failure, even with exit code 0. It is examined before the
    // code because the program's own message says more than a number.
    const QString texte = TexteFichier(journal);
    if (!texte.isEmpty())
        throw VekError(QStringLiteral("Erreur lors de l'exécution de la restauration : ") + texte);
    if (!resultat.reussi())
        throw VekError(
            QStringLiteral("Erreur lors de l'exécution de la restauration : le programme %1 a rendu le code %2.")
                .arg(kProgrammeClient)
                .arg(resultat.codeSortie));
}

void AccesServeur::LanceDansLaBase(const QString &base, const QByteArray &script) const
{
    FichiersARetirer temporaires;
    const QString fichier = temporaires << FichierTemp();
    QString erreur;
    // The USE line goes first so that unqualified names in the script fall in this base. The name
    // becomes part of the text and cannot be bound as a value, hence its passage through
    // SqlNames::identifier.
    if (!EcritFichierTravail(fichier, "USE " + SqlNames::identifier(base).toUtf8() + ";\n" + script, &erreur))
        throw VekError(QStringLiteral("Erreur à l'écriture du fichier temporaire : ") + erreur);
    LanceScript(fichier);
}

QString AccesServeur::Dump(const QString &base, const QString &fichier, int delaiMs) const
{
    FichiersARetirer temporaires;
    const QString journal = temporaires << FichierTemp();
    const QString sortie = temporaires << FichierTemp();
    const ResultatClient resultat =
        ClientMySQL(FAdmin, FDossierTemp)
            .Execute(FProgrammeDump, optionsDump(base, fichier, journal), sortie, {}, delaiMs);
    if (!resultat.demarre)
        throw EchecDetaille(QStringLiteral("Erreur à la création du processus."), resultat.erreur);
    // Tested before the logs so that partial messages do not hide the stop. The image may then be
    // incomplete, and it is not deleted here.
    if (!resultat.termine)
        return QStringLiteral("le programme %1 a été arrêté au bout de %2 ms.").arg(kProgrammeDump).arg(delaiMs);
    if (!QFileInfo::exists(journal))
        throw VekError(QStringLiteral("Fichier de log de la sauvegarde absent."));
    // The image itself goes to "--result-file", so standard output holds messages at most and is
    // joined to the log. Trimming reduces two empty texts to an empty one instead of a lone line
    // break.
    const QString texte = (TexteFichier(journal) + u'\n' + TexteFichier(sortie)).trimmed();
    if (!texte.isEmpty())
        return texte;
    if (resultat.codeSortie != 0)
        return QStringLiteral("le programme %1 a rendu le code %2.").arg(kProgrammeDump).arg(resultat.codeSortie);
    return {};
}

} // namespace Ostrel
