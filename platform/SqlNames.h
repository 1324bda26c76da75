#pragma once
// Names written into SQL text where the server takes no bound value: database
// and account names in DROP, GRANT and CREATE USER. Each is quoted so that no
// name can end its quotes early.

#include <QString>

namespace SqlNames {

// `name`, its backquotes doubled.
QString identifier(const QString &name);
// 'text', its backslashes and quotes escaped.
QString literal(const QString &text);
// 'user'@'host'.
QString account(const QString &user, const QString &host = QStringLiteral("%"));
// A database name as GRANT reads it: "_" and "%" are wildcards there, so they
// (and the escape character itself) are escaped; then quoted as an identifier.
QString grantDatabase(const QString &name);

} // namespace SqlNames
