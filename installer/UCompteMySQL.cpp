/*
 * Sets up and checks the MySQL accounts the installation works with. ConnexionInstallation derives
 * the server and login from the session's parameters, and each operation opens a short-lived
 * connection of its own with them. CreeCompteAdmin gets in as root, gives root the session's
 * password if it still has the default one, grants the administration account its rights and
 * finally logs in with it. The password changes share one routine that goes through the hosts of
 * an account. SQL that cannot take bound values is built with LitteralSql.
 */
#include "UCompteMySQL.h"

#include "SqlErrors.h"
#include "UParamInstall.h"
#include "VekError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// A connection of its own, closed and forgotten when the object goes.
class ConnexionTemporaire
{
public:
    // Qt replaces a connection when another is added under the same name; a fresh UUID keeps
    // several of these objects apart.
    ConnexionTemporaire() : FNom(QStringLiteral("Pindle-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FNom);
    }
    ~ConnexionTemporaire()
    {
        // The handle is a temporary that is gone before removeDatabase(), because Qt wants no copy
        // of the connection in use at that moment. For the same reason callers declare their
        // QSqlDatabase after this object, so that it is destroyed first.
        QSqlDatabase::database(FNom, false).close();
        QSqlDatabase::removeDatabase(FNom);
    }
    // A copy would remove the same connection name a second time.
    ConnexionTemporaire(const ConnexionTemporaire &) = delete;
    ConnexionTemporaire &operator=(const ConnexionTemporaire &) = delete;

    // The false argument keeps Qt from opening the connection; that is left to ConnectionSettings.
    QSqlDatabase Base() const { return QSqlDatabase::database(FNom, false); }

private:
    QString FNom;
};

void Execute(QSqlDatabase &db, const QString &requete)
{
    QSqlQuery query(db);
    if (!query.exec(requete))
        throwDatabaseError(query.lastError());
}

// Opens the connection; false when the server refuses it, for whatever reason.
bool Ouvre(QSqlDatabase &db, const ConnectionSettings &settings)
{
    try {
        settings.open(db);
        return true;
    } catch (const DatabaseError &) {
        // Closing leaves the handle ready for another attempt with other settings, as
        // CreeCompteAdmin makes.
        db.close();
        return false;
    }
}

} // namespace

ConnectionSettings ConnexionInstallation(const TParamInstall &session, const QString &utilisateur,
                                         const QString &motDePasse)
{
    ConnectionSettings settings;
    // A Windows platform, whatever the case of the word, means the local server; otherwise the
    // session's server name is used.
    settings.host = session.HostPlateforme.compare(QLatin1String(kPlateformeWindows), Qt::CaseInsensitive) == 0
        ? QStringLiteral("localhost")
        : session.HostIBServer;
    settings.port = ConnectionSettings::portSetting();
    settings.database = QStringLiteral("mysql");
    settings.user = utilisateur;
    settings.password = motDePasse;
    return settings;
}

QStringList HotesCompteAdmin(const TParamInstall &session)
{
    if (ConnexionInstallation(session, {}, {}).host == QLatin1String("localhost"))
        return {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")};
    return {QStringLiteral("%")};
}

QString MotDePasseRootParDefaut()
{
    return ConnectionSettings::textSetting("VEK_MYSQL_ROOT_PASSWORD", QStringLiteral("plumtoast"));
}

// Tells whether the account accepts the session's password. Only an access refusal means false;
// another error, such as a server that does not answer, says nothing about the account and is
// passed on.
bool TesteCompteAdmin(const TParamInstall &session)
{
    ConnexionTemporaire connexion;
    QSqlDatabase db = connexion.Base();
    try {
        ConnexionInstallation(session, QLatin1String(kCompteAdmin), session.GetMotDePasse()).open(db);
    } catch (const DatabaseError &e) {
        db.close();
        if (e.nativeError() == MySqlError::AccessDenied)
            return false;
        throw;
    }
    db.close();
    return true;
}

QString LitteralSql(QSqlDatabase &db, const QString &text)
{
    QSqlQuery mode(db);
    // If the mode cannot be read, backslashes are taken to be escapes, which is MySQL's default.
    const bool backslashes = !(mode.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) && mode.next()
                               && mode.value(0).toString().contains(QLatin1String("NO_BACKSLASH_ESCAPES")));
    QString literal = text;
    // Backslashes are doubled before NUL is replaced, or the backslash of the added "\0" would be
    // doubled too. O'A\B becomes 'O''A\\B' by default and 'O''A\B' under NO_BACKSLASH_ESCAPES;
    // doubling the quote works in both modes.
    if (backslashes)
        literal.replace(u'\\', QLatin1String("\\\\")).replace(QChar(u'\0'), QLatin1String("\\0"));
    literal.replace(u'\'', QLatin1String("''"));
    return u'\'' + literal + u'\'';
}

// An account name can exist for several hosts, each with its own password, so each one is changed.
// If no row bears the name, nothing is done and no error is raised.
void ChangeMotDePasseCompte(QSqlDatabase &db, const QString &utilisateur, const QString &motDePasse)
{
    QSqlQuery hotes(db);
    hotes.prepare(QStringLiteral("SELECT Host FROM mysql.user WHERE User = ?"));
    hotes.addBindValue(utilisateur);
    if (!hotes.exec())
        throwDatabaseError(hotes.lastError());
    // The hosts are collected and the query finished first, because LitteralSql and Execute run
    // further statements on the same connection.
    QStringList noms;
    while (hotes.next())
        noms << hotes.value(0).toString();
    hotes.finish();
    // The three values go through a single arg() call: a "%1" inside a password is then not taken
    // for a placeholder, as it would be with chained calls.
    for (const QString &hote : noms)
        Execute(db, QStringLiteral("ALTER USER %1@%2 IDENTIFIED BY %3")
                        .arg(LitteralSql(db, utilisateur), LitteralSql(db, hote), LitteralSql(db, motDePasse)));
}

// Logs in with the old password and replaces it for each host of the account. False means that the
// old password was refused; other database errors are passed on.
bool ChangeMotDePasseAdmin(const TParamInstall &session, const QString &ancien, const QString &nouveau)
{
    // An empty password would leave QobInst open to anybody.
    if (nouveau.isEmpty())
        throw VekError(QStringLiteral("Le mot de passe d'administration ne peut pas être calculé à partir du fichier de "
                                      "paramètres ")
                       + session.FileName + u'.');
    ConnexionTemporaire connexion;
    QSqlDatabase db = connexion.Base();
    try {
        ConnexionInstallation(session, QLatin1String(kCompteAdmin), ancien).open(db);
    } catch (const DatabaseError &e) {
        if (e.nativeError() == MySqlError::AccessDenied)
            return false;
        throw;
    }
    ChangeMotDePasseCompte(db, QLatin1String(kCompteAdmin), nouveau);
    Execute(db, QStringLiteral("FLUSH PRIVILEGES"));
    db.close();
    return true;
}

// Can be run again after a success: root then refuses the default password, accepts the
// administration one, and only the grants are repeated. Failures of the individual steps come out
// as VekError with a message for the user.
void CreeCompteAdmin(const TParamInstall &session)
{
    const QString admin = session.GetMotDePasse();
    // An empty password would leave QobInst open to anybody.
    if (admin.isEmpty())
        throw VekError(QStringLiteral("Création du compte QobInst impossible : le mot de passe d'administration ne peut "
                                      "pas être calculé à partir du fichier de paramètres ")
                       + session.FileName + u'.');
    const QString root = QStringLiteral("root");
    {
        // The block ends the root connection before the new account is tried.
        ConnexionTemporaire connexion;
        QSqlDatabase db = connexion.Base();
        const bool parDefaut = Ouvre(db, ConnexionInstallation(session, root, MotDePasseRootParDefaut()));
        if (!parDefaut && !Ouvre(db, ConnexionInstallation(session, root, admin)))
            throw VekError(
                QStringLiteral("Création du compte QobInst impossible (connexion avec le compte root impossible)."));
        // Root is changed only if it still had the default password; after the second attempt it
        // already has the right one.
        if (parDefaut) {
            try {
                ChangeMotDePasseCompte(db, root, admin);
                Execute(db, QStringLiteral("FLUSH PRIVILEGES"));
            } catch (const DatabaseError &) {
                throw VekError(QStringLiteral("Changement du mot de passe root impossible."));
            }
        }
        try {
            // One grant for each host under which the account must be able to log in.
            for (const QString &hote : HotesCompteAdmin(session))
                Execute(db, QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO %1@%2 IDENTIFIED BY %3 WITH GRANT OPTION")
                                .arg(LitteralSql(db, QLatin1String(kCompteAdmin)), LitteralSql(db, hote),
                                     LitteralSql(db, admin)));
            Execute(db, QStringLiteral("FLUSH PRIVILEGES"));
        } catch (const DatabaseError &) {
            throw VekError(QStringLiteral("Creation du compte QobInst impossible."));
        }
        db.close();
    }
    ConnexionTemporaire connexion;
    QSqlDatabase db = connexion.Base();
    // Logs in as the installer will later, since a grant that succeeded does not prove that the
    // connection works.
    if (!Ouvre(db, ConnexionInstallation(session, QLatin1String(kCompteAdmin), admin)))
        throw VekError(QStringLiteral("Connexion avec le compte QobInst impossible."));
    db.close();
}
