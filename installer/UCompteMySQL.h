#pragma once
// The MySQL side of an installation: how the installer reaches the database
// server of a parameter file, the administration account QobInst it creates
// there with every privilege, and root's password, which it moves from the
// server's default to the administration password.
//
// Accounts are changed with ALTER USER and GRANT for every (User, Host) row of
// the account: MariaDB keeps its accounts in mysql.global_priv, and mysql.user
// is a view that cannot be updated. Passwords only reach the server inside a
// string literal quoted for the connection's own sql_mode.

#include "ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TParamInstall;

inline constexpr char kCompteAdmin[] = "QobInst";

// Server "localhost" for a WINDOWS platform (reached at 127.0.0.1 over TCP),
// else the parameter file's HostIBServer; the port setting; database "mysql".
ConnectionSettings ConnexionInstallation(const TParamInstall &session, const QString &utilisateur,
                                         const QString &motDePasse);
// The hosts QobInst is granted at: a local TCP login matches only the address
// (names are not resolved), so "localhost" and "127.0.0.1" for a local server,
// "%" for the others.
QStringList HotesCompteAdmin(const TParamInstall &session);
// Root's password on a new server: the setting VEK_MYSQL_ROOT_PASSWORD,
// "plumtoast" by default.
QString MotDePasseRootParDefaut();

// True when the server accepts QobInst with the administration password;
// false when it refuses the login (1045); DatabaseError otherwise.
bool TesteCompteAdmin(const TParamInstall &session);
// Logs in as root (default password first, then the administration
// password), gives root the administration password when it still had the
// default one, grants QobInst every privilege and checks that it logs in.
// VekError with the step's French sentence.
void CreeCompteAdmin(const TParamInstall &session);

// The text as a quoted string literal for the connection's sql_mode.
QString LitteralSql(QSqlDatabase &db, const QString &text);
// ALTER USER ... IDENTIFIED BY for each host the user has; DatabaseError on failure.
void ChangeMotDePasseCompte(QSqlDatabase &db, const QString &utilisateur, const QString &motDePasse);
// Logs in as QobInst with the old password and gives it the new one: false
// when the server refuses the login (1045), nothing changed; VekError otherwise.
bool ChangeMotDePasseAdmin(const TParamInstall &session, const QString &ancien, const QString &nouveau);
