#pragma once
// Errors of the MySQL server as the data layer reports them.

#include "VekError.h"

class QSqlError;

namespace MySqlError {
constexpr int DuplicateKey = 1062;      // a row with this key exists
constexpr int UnknownDatabase = 1049;
constexpr int AccessDenied = 1045;
// What MariaDB answers instead of 1049 when the account has no grant on the
// database it asks for, a missing database included.
constexpr int DatabaseAccessDenied = 1044;
constexpr int SignalRaised = 1644;      // SIGNAL of a stored procedure: the "$*$" sentence
constexpr int ObjectMissing = 1305;     // a procedure, function or savepoint the statement names does not exist
} // namespace MySqlError

// The server's own text (a procedure's "$*$" sentence intact) with its number;
// the driver's text when the server gave none. A routine missing from the
// database, and a savepoint gone from the transaction, are told in French by
// their names.
DatabaseError toDatabaseError(const QSqlError &error);
[[noreturn]] void throwDatabaseError(const QSqlError &error);

inline bool isDuplicateKey(const DatabaseError &error)
{
    return error.nativeError() == MySqlError::DuplicateKey;
}

// The database lacks a routine the program calls: it is not the database of
// this version of the program. A savepoint gone (same number) is not.
bool isMissingRoutine(const DatabaseError &error);
