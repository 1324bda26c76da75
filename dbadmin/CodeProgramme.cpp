#include "CodeProgramme.h"

#include <QDir>
#include <QFile>

static void initProgrammes() { Q_INIT_RESOURCE(programmes); }

namespace Ostrel {

namespace {

QByteArray contenu(const QString &chemin)
{
    QFile file(chemin);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<CodeProgramme> CodeDuProgramme(const QString &application)
{
    initProgrammes();
    const QString nom = application.trimmed().toUpper();
    const QDir dossier(QStringLiteral(":/programmes/") + nom);
    const QDir routines(dossier.filePath(QStringLiteral("routines")));
    const QStringList fichiers = routines.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (nom.isEmpty() || fichiers.isEmpty() || !dossier.exists(QStringLiteral("droits.sql")))
        return std::nullopt;
    CodeProgramme code;
    // In the order of their names, as the loader of db/ runs them; the first
    // sets the session (its SQL mode) the others are made in.
    const QByteArray session = contenu(routines.filePath(fichiers.first())) + '\n';
    for (const QString &fichier : fichiers.mid(1))
        code.Routines << session + contenu(routines.filePath(fichier)) + '\n';
    code.Droits = contenu(dossier.filePath(QStringLiteral("droits.sql")));
    return code;
}

} // namespace Ostrel
