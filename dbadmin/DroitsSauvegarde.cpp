#include "DroitsSauvegarde.h"

#include "SqlNames.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace Ostrel {

namespace {

// What the account of an application may hold on its database.
const QSet<QString> &privilegesBase()
{
    static const QSet<QString> privileges = {
        QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("EXECUTE"), QStringLiteral("CREATE TEMPORARY TABLES"), QStringLiteral("LOCK TABLES"),
        QStringLiteral("SHOW VIEW"), QStringLiteral("CREATE"), QStringLiteral("DROP"), QStringLiteral("INDEX"),
        QStringLiteral("ALTER"), QStringLiteral("REFERENCES"), QStringLiteral("CREATE VIEW"),
        QStringLiteral("CREATE ROUTINE"), QStringLiteral("ALTER ROUTINE"), QStringLiteral("EVENT"),
        QStringLiteral("TRIGGER"), QStringLiteral("DELETE HISTORY")};
    return privileges;
}

// GRANT <privileges> ON <object> TO `user`@`host` [IDENTIFIED BY PASSWORD '<hash>']
const QRegularExpression &formeDroit()
{
    static const QRegularExpression forme(
        QStringLiteral("^GRANT ([A-Z][A-Z ,]*[A-Z]) ON (?:(\\*\\.\\*)|(?:(PROCEDURE|FUNCTION) )?`([^`]+)`\\.(?:(\\*)|`([^`]+)`))"
                       " TO `([^`]*)`@`([^`]*)`(?: IDENTIFIED BY PASSWORD '(\\*[0-9A-F]{40})')?$"),
        QRegularExpression::CaseInsensitiveOption);
    return forme;
}

// A database name as GRANT writes it, its wildcards' escapes taken off.
QString sansEchappement(const QString &nom)
{
    QString clair;
    for (qsizetype i = 0; i < nom.size(); ++i) {
        if (nom[i] == u'\\' && i + 1 < nom.size())
            ++i;
        clair += nom[i];
    }
    return clair;
}

bool memeBase(const QString &ecrite, const QString &base)
{
    return sansEchappement(ecrite).compare(base, Qt::CaseInsensitive) == 0;
}

QStringList listePrivileges(const QString &texte)
{
    QStringList privileges;
    for (const QString &privilege : texte.split(u','))
        privileges << privilege.simplified().toUpper();
    return privileges;
}

// The privileges a backup's form allows for the object: its first one gives
// the line its kind.
bool privilegesAdmis(const Droit &droit)
{
    const QStringList &p = droit.privileges;
    switch (droit.objet) {
    case Droit::Objet::Serveur:
        return p == QStringList{QStringLiteral("USAGE")} || p == QStringList{QStringLiteral("PROCESS")};
    case Droit::Objet::TableRoutines:
        return p == QStringList{QStringLiteral("SELECT")};
    case Droit::Objet::Procedure:
    case Droit::Objet::Fonction:
        return p.first() == QStringLiteral("EXECUTE")
               && std::all_of(p.begin(), p.end(), [](const QString &privilege) {
                      return privilege == QStringLiteral("EXECUTE") || privilege == QStringLiteral("ALTER ROUTINE");
                  });
    case Droit::Objet::Base:
        return (p.first() == QStringLiteral("SELECT") || p.first() == QStringLiteral("EXECUTE"))
               && std::all_of(p.begin(), p.end(), [](const QString &privilege) { return privilegesBase().contains(privilege); });
    }
    return false;
}

QString cle(const QString &ligne)
{
    return ligne.left(10).toUpper().trimmed();
}

bool nommeBase(const QString &ligne, const QString &base)
{
    return ligne.contains(u'`' + base + u'`', Qt::CaseInsensitive)
           || ligne.contains(SqlNames::grantDatabase(base), Qt::CaseInsensitive);
}

const QString kTableRoutines = QStringLiteral("`mysql`.`proc`");

} // namespace

std::optional<Droit> LitDroit(const QString &ligne, const QString &base, const QString &compte)
{
    const QRegularExpressionMatch m = formeDroit().match(ligne.trimmed());
    if (!m.hasMatch() || m.captured(7) != compte || m.captured(8) != QStringLiteral("%"))
        return std::nullopt;
    Droit droit;
    droit.privileges = listePrivileges(m.captured(1));
    droit.empreinte = m.captured(9).toUpper();
    const QString genre = m.captured(3).toUpper();
    if (m.hasCaptured(2)) {
        droit.objet = Droit::Objet::Serveur;
    } else if (!genre.isEmpty()) {
        if (!m.hasCaptured(6) || m.captured(4).compare(base, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        droit.objet = genre == QStringLiteral("PROCEDURE") ? Droit::Objet::Procedure : Droit::Objet::Fonction;
        droit.routine = m.captured(6);
    } else if (m.hasCaptured(5)) {
        if (!memeBase(m.captured(4), base))
            return std::nullopt;
        droit.objet = Droit::Objet::Base;
    } else if (m.captured(4).compare(QStringLiteral("mysql"), Qt::CaseInsensitive) == 0
               && m.captured(6).compare(QStringLiteral("proc"), Qt::CaseInsensitive) == 0) {
        droit.objet = Droit::Objet::TableRoutines;
    } else {
        return std::nullopt;
    }
    if (!droit.empreinte.isEmpty() && droit.objet != Droit::Objet::Serveur)
        return std::nullopt;
    if (!privilegesAdmis(droit))
        return std::nullopt;
    return droit;
}

QString TexteDroit(const Droit &droit, const QString &base, const QString &compte)
{
    QString objet;
    switch (droit.objet) {
    case Droit::Objet::Serveur: objet = QStringLiteral("*.*"); break;
    case Droit::Objet::Base: objet = SqlNames::grantDatabase(base) + QStringLiteral(".*"); break;
    case Droit::Objet::TableRoutines: objet = kTableRoutines; break;
    case Droit::Objet::Procedure:
        objet = QStringLiteral("PROCEDURE ") + SqlNames::identifier(base) + u'.' + SqlNames::identifier(droit.routine);
        break;
    case Droit::Objet::Fonction:
        objet = QStringLiteral("FUNCTION ") + SqlNames::identifier(base) + u'.' + SqlNames::identifier(droit.routine);
        break;
    }
    QString texte = QStringLiteral("GRANT %1 ON %2 TO %3@`%`")
                        .arg(droit.privileges.join(QStringLiteral(", ")), objet, SqlNames::identifier(compte));
    if (!droit.empreinte.isEmpty())
        texte += QStringLiteral(" IDENTIFIED BY PASSWORD '%1'").arg(droit.empreinte);
    return texte;
}

bool FiltreDroits(QStringList &lignes, const QString &base, const QString &compte, int proc)
{
    // Grants on other databases go; the read grant on the routines' table stays.
    for (qsizetype i = lignes.size() - 1; i >= 0; --i) {
        const QString k = cle(lignes[i]);
        if ((k == QStringLiteral("GRANT SELE") || k == QStringLiteral("GRANT EXEC")) && !lignes[i].contains(kTableRoutines)
            && !nommeBase(lignes[i], base))
            lignes.removeAt(i);
    }
    int usage = 0, lectures = 0, executions = 0, lecturesAttendues = 1;
    for (qsizetype i = lignes.size() - 1; i >= 0; --i) {
        const QString k = cle(lignes[i]);
        if (k == QStringLiteral("GRANT SELE") && lignes[i].contains(kTableRoutines))
            lecturesAttendues = 2;
        if (k == QStringLiteral("GRANTS FOR")) {
            lignes[i] = QStringLiteral("-- ") + lignes[i];
            continue;
        }
        if (k.isEmpty()) {
            lignes.removeAt(i);
            continue;
        }
        if (k == QStringLiteral("GRANT USAG") || k == QStringLiteral("GRANT PROC"))
            ++usage;
        else if (k == QStringLiteral("GRANT SELE"))
            ++lectures;
        else if (k == QStringLiteral("GRANT EXEC"))
            ++executions;
        else
            return false;
        // Only what a restore will take back.
        if (!LitDroit(lignes[i], base, compte))
            return false;
        lignes[i] += u';';
    }
    return usage == 1 && lectures == lecturesAttendues && executions >= proc;
}

std::optional<QList<Droit>> LitDroitsImage(const QStringList &lignes, const QString &base, const QString &compte)
{
    QList<Droit> droits;
    int globales = 0, entetes = 0;
    for (const QString &brute : lignes) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty())
            continue;
        if (ligne.startsWith(QLatin1String("-- Grants for "), Qt::CaseInsensitive)) {
            if (++entetes > 1)
                return std::nullopt;
            continue;
        }
        if (!ligne.endsWith(u';'))
            return std::nullopt;
        const std::optional<Droit> droit = LitDroit(ligne.chopped(1), base, compte);
        if (!droit || (droit->objet == Droit::Objet::Serveur && ++globales > 1))
            return std::nullopt;
        droits << *droit;
    }
    return droits;
}

namespace {

// The privileges of the account's lines on one object (`*.*`, `mysql`.*, ...).
QStringList privilegesSur(const QStringList &actuels, const QString &objet)
{
    static const QRegularExpression forme(QStringLiteral("^GRANT (.+?) ON (\\S+) TO "),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList privileges;
    for (const QString &ligne : actuels) {
        const QRegularExpressionMatch m = forme.match(ligne.trimmed());
        if (m.hasMatch() && m.captured(2).compare(objet, Qt::CaseInsensitive) == 0)
            privileges << listePrivileges(m.captured(1));
    }
    return privileges;
}

bool detient(const QStringList &actuels, const QString &objet, const QString &privilege)
{
    const QStringList privileges = privilegesSur(actuels, objet);
    return privileges.contains(privilege) || privileges.contains(QStringLiteral("ALL PRIVILEGES"));
}

} // namespace

QString DemandeEnTrop(const QList<Droit> &image, const std::optional<QStringList> &actuels, const QString &compte)
{
    const QStringList lignes = actuels.value_or(QStringList());
    const bool empreinte = std::any_of(image.begin(), image.end(), [](const Droit &droit) {
        return droit.objet == Droit::Objet::Serveur && !droit.empreinte.isEmpty();
    });
    if (!actuels && !empreinte)
        return QStringLiteral("le compte %1 n'existe pas et la sauvegarde ne donne pas son mot de passe.").arg(compte);
    for (const Droit &droit : image) {
        if (droit.objet == Droit::Objet::Serveur) {
            for (const QString &privilege : droit.privileges)
                if (privilege != QStringLiteral("USAGE") && !detient(lignes, QStringLiteral("*.*"), privilege))
                    return QStringLiteral("elle donne au compte %1 le droit %2 sur tout le serveur.").arg(compte, privilege);
        } else if (droit.objet == Droit::Objet::TableRoutines) {
            const QString select = QStringLiteral("SELECT");
            if (!detient(lignes, kTableRoutines, select) && !detient(lignes, QStringLiteral("`mysql`.*"), select)
                && !detient(lignes, QStringLiteral("*.*"), select))
                return QStringLiteral("elle donne au compte %1 la lecture de la table des routines du serveur.").arg(compte);
        }
    }
    return {};
}

bool DroitSurBase(const QStringList &actuels, const QString &base)
{
    return !privilegesSur(actuels, SqlNames::grantDatabase(base) + QStringLiteral(".*")).isEmpty()
           || !privilegesSur(actuels, SqlNames::identifier(base) + QStringLiteral(".*")).isEmpty();
}

bool DonneDroitsSurBase(const QList<Droit> &image)
{
    return std::any_of(image.begin(), image.end(), [](const Droit &droit) {
        return droit.objet == Droit::Objet::Base || droit.objet == Droit::Objet::Procedure
               || droit.objet == Droit::Objet::Fonction;
    });
}

namespace {

// GRANT <privileges> ON [PROCEDURE |FUNCTION ]`db`.<* or `name`> TO `user`@`host` [WITH GRANT OPTION]
const QRegularExpression &formeDroitServeur()
{
    static const QRegularExpression forme(
        QStringLiteral("^GRANT ([A-Z][A-Z ,]*[A-Z]) ON "
                       "((?:PROCEDURE |FUNCTION )?`((?:[^`]|``)+)`\\.(?:\\*|`(?:[^`]|``)+`))"
                       " TO (`(?:[^`]|``)*`@`(?:[^`]|``)*`)( WITH GRANT OPTION)?$"));
    return forme;
}

} // namespace

QStringList DroitsSurLaBase(const QStringList &lignes, const QString &base, const QString &compte)
{
    const QString titulaire = SqlNames::identifier(compte) + QStringLiteral("@`%`");
    QStringList surLaBase;
    for (const QString &ligne : lignes) {
        const QRegularExpressionMatch m = formeDroitServeur().match(ligne.trimmed());
        const QString ecrite = m.captured(3).replace(QStringLiteral("``"), QStringLiteral("`"));
        if (m.hasMatch() && m.captured(4) == titulaire && memeBase(ecrite, base))
            surLaBase << ligne.trimmed();
    }
    return surLaBase;
}

QString RevocationDe(const QString &ligne)
{
    const QRegularExpressionMatch m = formeDroitServeur().match(ligne.trimmed());
    if (!m.hasMatch())
        return {};
    const QString privileges = m.captured(1) + (m.hasCaptured(5) ? QStringLiteral(", GRANT OPTION") : QString());
    return QStringLiteral("REVOKE %1 ON %2 FROM %3").arg(privileges, m.captured(2), m.captured(4));
}

} // namespace Ostrel
