#pragma once
// A parameter value written into a MariaDB statement as a literal of the type it
// would have been bound as, so that a CALL and the reading of its outputs go to
// the server in one exchange. Texts travel as hexadecimal (X'...'), so that no
// character of a value is ever read as SQL.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class NamedParameterSql;
class QSqlDatabase;

// Nothing when the value has no literal form here (a time, a non-finite number,
// a date out of the years 1000 to 9999): the caller binds it instead. The value is
// the one SqlDataSet binds (an amount already its exact decimal text, see
// `amount`).
std::optional<QString> SqlLiteral(const QVariant &value);
// An amount's exact decimal text as a DECIMAL(19,4) literal; nothing when the
// text is not a plain decimal number.
std::optional<QString> SqlAmountLiteral(const QString &decimalText);
// An optional minus, ASCII digits and at most one point.
bool IsPlainDecimal(const QString &text);
// A non-empty text's literal, "_utf8mb4 X'...'", appended in place (for long
// statements built row by row); an empty text as ''.
void AppendSqlTextLiteral(QString &statement, const QString &text);
// The statement with every parameter written as a literal, on a MariaDB
// connection: `boundValue(i)` is the value parameter i is bound as (it throws
// when the parameter has none), `isAmount(i)` whether it is an amount. Nothing
// when a value has no literal form or the connection is to another server.
std::optional<QString> SqlWithLiterals(const QSqlDatabase &db, const NamedParameterSql &statement,
                                       const std::function<QVariant(int)> &boundValue,
                                       const std::function<bool(int)> &isAmount);
