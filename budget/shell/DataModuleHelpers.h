#pragma once
// The failure styles of the main data module's getters, and the small reading
// and logging helpers that they and the checks of the other data modules share.

#include "Globales.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QString>
#include <QVariantMap>

namespace DataModuleHelpers {

inline const QString ErreursLog = QStringLiteral("Erreurs, consulter le log.");
inline const QString DetailControles = QStringLiteral("Contrôles");

// The text without its trailing blanks (fixed-width columns come padded).
inline QString TrimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Empty or blanks only: a flag or code that is not set.
inline bool IsBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

inline QChar FirstChar(const QString &text)
{
    return text.isEmpty() ? QChar() : text.at(0);
}

inline void LogInfo(const QString &msg, const QString &detail = {})
{
    if (GlobalServerLog)
        GlobalServerLog->AddInfo(msg, detail);
}

inline void LogWarning(const QString &msg, const QString &detail = {})
{
    if (GlobalServerLog)
        GlobalServerLog->AddWarning(msg, detail);
}

inline void LogError(const QString &msg, const QString &detail = {})
{
    if (GlobalServerLog)
        GlobalServerLog->AddError(msg, detail);
}

// Logged failure: the hourglass while the body runs; a failure of the data
// layer puts the cursor back, shows "Erreurs, consulter le log.", logs the
// message as an error and gives the fallback.
template <typename T, typename Body>
T Logged(Body &&body, T fallback, const QString &message, const QString &detail = {})
{
    WaitCursor wait;
    try {
        return body();
    } catch (const VekError &) {
        wait.restore();
        MsgError(ErreursLog);
        LogError(message, detail);
        return fallback;
    }
}

// Silent failure: a failure of the data layer gives the fallback.
template <typename T, typename Body>
T Silent(Body &&body, T fallback)
{
    try {
        return body();
    } catch (const VekError &) {
        return fallback;
    }
}

// Closes the data set on every way out of the scope.
class ClosedAfter
{
public:
    explicit ClosedAfter(SqlDataSet *query) : m_query(query) {}
    ~ClosedAfter() { m_query->close(); }
    ClosedAfter(const ClosedAfter &) = delete;
    ClosedAfter &operator=(const ClosedAfter &) = delete;

private:
    SqlDataSet *m_query;
};

// A statement run on a data set of its own on the connection: the first
// column of its first row, NULL without a row. Errors propagate.
inline QVariant FirstValue(const QString &connection, const QString &sql, const QVariantMap &params)
{
    SqlDataSet query(sql, nullptr);
    query.setConnectionName(connection);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    return query.isEmpty() ? QVariant() : query.value(0);
}

// A statement that returns no rows, run the same way: the rows it changed.
inline qint64 ExecStatement(const QString &connection, const QString &sql, const QVariantMap &params)
{
    SqlDataSet query(sql, nullptr);
    query.setConnectionName(connection);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    return query.execSql();
}

} // namespace DataModuleHelpers
