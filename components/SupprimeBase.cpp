#include "SupprimeBase.h"

#include "ConnectionSettings.h"
#include "SqlErrors.h"
#include "SqlNames.h"
#include "VekError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

// The server's own databases: a grant there (reading its table of routines)
// serves no application.
bool baseServeur(const QString &base)
{
    static const QStringList serveur = {QStringLiteral("information_schema"), QStringLiteral("mysql"),
                                        QStringLiteral("performance_schema"), QStringLiteral("sys")};
    return serveur.contains(base.trimmed(), Qt::CaseInsensitive);
}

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

// One grant of the account below the server level, as the grant tables hold it.
struct DroitSurBase
{
    enum class Niveau { Base, Table, Routine } niveau;
    QString base;      // as stored: GRANT's escapes and wildcards kept
    QString objet;     // table or routine
    QString genre;     // PROCEDURE, FUNCTION, PACKAGE...
};

QList<DroitSurBase> droitsSurBases(const QSqlDatabase &admin, const QString &compte)
{
    QSqlQuery query(admin);
    query.prepare(QStringLiteral(
        "SELECT 0, Db, '', '' FROM mysql.db WHERE User = :c AND Host = '%' "
        "UNION ALL SELECT 1, Db, Table_name, '' FROM mysql.tables_priv WHERE User = :c AND Host = '%' "
        "UNION ALL SELECT 2, Db, Routine_name, Routine_type FROM mysql.procs_priv WHERE User = :c AND Host = '%'"));
    query.bindValue(QStringLiteral(":c"), compte);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    QList<DroitSurBase> droits;
    while (query.next())
        droits << DroitSurBase{DroitSurBase::Niveau(query.value(0).toInt()), query.value(1).toString(),
                               query.value(2).toString(), query.value(3).toString()};
    return droits;
}

// A database name of the grant tables as written, its escapes taken off;
// nothing for a pattern ("_" or "%" unescaped), which may name several.
std::optional<QString> nomClair(const QString &ecrit)
{
    QString clair;
    for (qsizetype i = 0; i < ecrit.size(); ++i) {
        if (ecrit[i] == u'\\' && i + 1 < ecrit.size())
            clair += ecrit[++i];
        else if (ecrit[i] == u'_' || ecrit[i] == u'%')
            return std::nullopt;
        else
            clair += ecrit[i];
    }
    return clair;
}

bool vrai(const QSqlDatabase &admin, const QString &select, const QVariantList &valeurs)
{
    QSqlQuery query(admin);
    query.prepare(select);
    for (const QVariant &valeur : valeurs)
        query.addBindValue(valeur);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    return query.next() && query.value(0).toBool();
}

// Where a grant reaches, once the database is gone: the databases it serves
// still (an exact name, or the databases of the server a pattern matches),
// and whether it was given on the removed one.
struct Portee
{
    QStringList autres;
    bool surLaBase = false;
};

Portee portee(const QSqlDatabase &admin, const DroitSurBase &droit, const QString &base)
{
    const std::optional<QString> nom = droit.niveau == DroitSurBase::Niveau::Base ? nomClair(droit.base) : droit.base;
    if (nom && baseServeur(*nom))
        return {};
    if (nom)
        return nom->compare(base, Qt::CaseInsensitive) == 0 ? Portee{{}, true} : Portee{{*nom}, false};
    Portee p;
    p.surLaBase = vrai(admin, QStringLiteral("SELECT ? LIKE ?"), {base, droit.base});
    QSqlQuery query(admin);
    query.prepare(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE ?"));
    query.addBindValue(droit.base);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    while (query.next())
        if (query.value(0).toString().compare(base, Qt::CaseInsensitive) != 0 && !baseServeur(query.value(0).toString()))
            p.autres << query.value(0).toString();
    return p;
}

QString objetDroit(const DroitSurBase &droit)
{
    switch (droit.niveau) {
    case DroitSurBase::Niveau::Base:
        return SqlNames::identifier(droit.base) + QStringLiteral(".*");
    case DroitSurBase::Niveau::Table:
        return SqlNames::identifier(droit.base) + u'.' + SqlNames::identifier(droit.objet);
    case DroitSurBase::Niveau::Routine:
        return droit.genre + u' ' + SqlNames::identifier(droit.base) + u'.' + SqlNames::identifier(droit.objet);
    }
    return {};
}

// Drops the account unless one of its grants serves another database; then
// revokes those given on the removed database alone and says why it stays.
QString SupprimeCompte(const QSqlDatabase &admin, const QString &base, const QString &compte)
{
    QStringList autresBases;
    QList<DroitSurBase> aRetirer;
    for (const DroitSurBase &droit : droitsSurBases(admin, compte)) {
        const Portee p = portee(admin, droit, base);
        for (const QString &autre : p.autres)
            if (!autresBases.contains(autre, Qt::CaseInsensitive))
                autresBases << autre;
        if (p.surLaBase && p.autres.isEmpty())
            aRetirer << droit;
    }
    if (autresBases.isEmpty()) {
        execute(admin, QStringLiteral("DROP USER IF EXISTS ") + SqlNames::account(compte));
        return {};
    }
    for (const DroitSurBase &droit : aRetirer)
        execute(admin, QStringLiteral("REVOKE ALL PRIVILEGES ON ") + objetDroit(droit) + QStringLiteral(" FROM ")
                           + SqlNames::account(compte));
    return QStringLiteral("Le compte « %1 » est conservé : il a encore des droits sur %2 %3. Seuls ses droits sur la "
                          "base « %4 » ont été retirés.")
        .arg(compte, autresBases.size() > 1 ? QStringLiteral("les bases") : QStringLiteral("la base"),
             QStringLiteral("« ") + autresBases.join(QStringLiteral(" », « ")) + QStringLiteral(" »"), base);
}

} // namespace

QString CompteCodeBase(const QString &base)
{
    return QStringLiteral("vekcode_") + base.toLower();
}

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

QString SupprimeBase(const QSqlDatabase &admin, const QString &base, const QString &compte)
{
    VerifieNomsSuppression(admin, base, compte);
    const QString nom = nomServeur(admin, base);
    if (nom.isEmpty())
        throw VekError(QStringLiteral("La base « %1 » n'existe pas sur le serveur.").arg(base));
    if (baseProtegee(nom))
        throw VekError(QStringLiteral("La base « %1 » appartient au serveur ou à l'administration des bases : elle "
                                      "ne peut pas être supprimée.").arg(nom));
    execute(admin, QStringLiteral("DROP DATABASE ") + SqlNames::identifier(nom));
    execute(admin, QStringLiteral("DROP USER IF EXISTS ") + SqlNames::account(CompteCodeBase(nom)));
    // The anonymous account is never meant: an empty name drops no account.
    if (compte.isEmpty())
        return {};
    return SupprimeCompte(admin, nom, compte);
}
