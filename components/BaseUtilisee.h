#pragma once
// The family's one rule for "is this database in use", shared by the budget
// program and the database programs: through a connection of the
// administration account, SHOW PROCESSLIST; the database is in use when a
// connection other than the caller's own has it as its current database. The
// server reports database names in lower case: names compare without regard
// to case.

#include <QSqlDatabase>
#include <QString>

// True when no connection but `own` (the caller's connection to that
// database, when open) works on `base`; one that is gone within a second (a
// program that has just closed) does not count. A database error is logged as
// "VEK-ADMIN : Erreur lors de la détection des autres connexions : ..." and
// thrown again as DatabaseError.
bool AucuneAutreConnexion(const QSqlDatabase &admin, const QString &base, const QSqlDatabase *own = nullptr);
