#include "SupprimeBase.h"

#include "ConnectionSettings.h"
#include "SqlErrors.h"
#include "SqlNames.h"
#include "VekError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The server's databases and the database manager's history.
bool baseProtegee(const QString &base)
{
    const QStringList protegees = {QStringLiteral("information_schema"), QStringLiteral("mysql"),
                                   QStringLiteral("performance_schema"), QStringLiteral("sys"),
                                   QStringLiteral("vek_svg"),
                                   ConnectionSettings::textSetting("VEK_HISTORY_DATABASE", QStringLiteral("vek_svg"))};
    return protegees.contains(base.trimmed(), Qt::CaseInsensitive);
}

bool compteProtege(const QSqlDatabase &admin, const QString &compte)
{
    return compte.compare(QStringLiteral("root"), Qt::CaseInsensitive) == 0
           || compte.compare(QStringLiteral("QobInst"), Qt::CaseInsensitive) == 0
           || compte.compare(admin.userName(), Qt::CaseInsensitive) == 0;
}

// The database as the server spells it; empty when the server has none of that name.
QString nomServeur(const QSqlDatabase &admin, const QString &base)
{
    QSqlQuery query(admin);
    query.prepare(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    query.addBindValue(base);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    return query.next() ? query.value(0).toString() : QString();
}

void execute(const QSqlDatabase &admin, const QString &statement)
{
    QSqlQuery query(admin);
    if (!query.exec(statement))
        throwDatabaseError(query.lastError());
}

} // namespace

void VerifieNomsSuppression(const QSqlDatabase &admin, const QString &base, const QString &compte)
{
    if (base.trimmed().isEmpty())
        throw VekError(QStringLiteral("Aucune base à supprimer n'est indiquée."));
    if (baseProtegee(base))
        throw VekError(QStringLiteral("La base « %1 » appartient au serveur ou à l'administration des bases : elle "
                                      "ne peut pas être supprimée.").arg(base));
    if (!compte.isEmpty() && compteProtege(admin, compte))
        throw VekError(QStringLiteral("Le compte « %1 » est un compte d'administration du serveur : il ne peut pas "
                                      "être supprimé.").arg(compte));
}

void SupprimeBase(const QSqlDatabase &admin, const QString &base, const QString &compte)
{
    VerifieNomsSuppression(admin, base, compte);
    const QString nom = nomServeur(admin, base);
    if (nom.isEmpty())
        throw VekError(QStringLiteral("La base « %1 » n'existe pas sur le serveur.").arg(base));
    if (baseProtegee(nom))
        throw VekError(QStringLiteral("La base « %1 » appartient au serveur ou à l'administration des bases : elle "
                                      "ne peut pas être supprimée.").arg(nom));
    execute(admin, QStringLiteral("DROP DATABASE ") + SqlNames::identifier(nom));
    // The anonymous account is never meant: an empty name drops no account.
    if (!compte.isEmpty())
        execute(admin, QStringLiteral("DROP USER IF EXISTS ") + SqlNames::account(compte));
}
