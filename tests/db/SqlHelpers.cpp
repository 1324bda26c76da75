/*
 * Runs SQL for the tests and reduces each result to an outcome, a single value or a procedure's
 * code. All statements share one path that prepares, binds in order and executes, with decimals
 * requested as text. A procedure's code comes back in a session variable, so it must be read on
 * the connection that made the call.
 */
#include "SqlHelpers.h"

#include "UCryptage.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool prepareAndRun(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &value : values)
        q.addBindValue(value);
    return q.exec();
}

SqlOutcome outcomeOf(const QSqlQuery &q, bool ok)
{
    return {ok, q.lastError().databaseText(), q.lastError().nativeErrorCode()};
}

} // namespace

SqlOutcome execSql(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    const bool ok = prepareAndRun(q, sql, values);
    return outcomeOf(q, ok);
}

QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (!prepareAndRun(q, sql, values) || !q.next())
        return {};
    return q.value(0);
}

int callWithCode(QSqlDatabase db, const QString &callText, const QVariantList &values, SqlOutcome *outcome)
{
    QSqlQuery call(db);
    const bool ok = prepareAndRun(call, callText, values);
    if (outcome)
        *outcome = outcomeOf(call, ok);
    // Pending result sets must be consumed before this connection can run the SELECT below.
    while (call.nextResult()) {
    }
    call.finish();
    // After a failure the variable may still hold an earlier call's code, so it is not read.
    if (!ok)
        return -1000;
    const QVariant code = scalar(db, QStringLiteral("SELECT @COD_ERROR"));
    return code.isNull() ? -1000 : code.toInt();
}

QString etabCode(int number)
{
    // 42 gives 0000042 followed by its letter.
    return QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0')) + LettreCleEtab(number);
}
