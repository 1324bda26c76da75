#pragma once
// Removal of an application's database and of its MySQL account, shared by the
// database manager and the removal tool. Only a database the server lists is
// dropped, under the server's own spelling, and never one of the server's own
// databases or the history of the database manager; the account is never root
// nor the administration account, and one server serves many databases: an
// account that holds a grant on another database is kept, with its grants on
// the removed database revoked, and the caller logs why it stays. The statements run one at a time on the
// administration connection and stop at the first refusal, so a failure may
// leave the database gone and the account still there.

#include <QSqlDatabase>
#include <QString>

// The name checks SupprimeBase makes before asking the server anything, so
// that a refused name can be reported before the user is asked to confirm:
// VekError with a French sentence when the database or the account may not
// be dropped.
void VerifieNomsSuppression(const QSqlDatabase &admin, const QString &base, const QString &compte);

// The account that defines a database's own routines, triggers and views once
// the database manager has restored it (nobody logs in as it): it goes with
// its database.
QString CompteCodeBase(const QString &base);

// Drops `base` and its code account (CompteCodeBase), then the account
// `compte`@'%' when one is given and it serves no other database (an
// account already gone is no error). The French
// sentence for the log when the account is kept, empty otherwise. VekError
// with a French sentence when the name is refused, DatabaseError when the
// server refuses a statement.
QString SupprimeBase(const QSqlDatabase &admin, const QString &base, const QString &compte);
