/*
 * Calls a stored procedure and collects its output parameters. The declared parameters make up the
 * CALL text, inputs as named parameters and outputs as session variables. execProc sends the CALL
 * and the reading of its outputs in one exchange when each input has a literal form, else runs
 * execSql and reads the variables with a second statement on the same connection, where they live.
 * Both paths fill m_outputs, which output, codError and outcome then read, so these tell of the
 * last execProc.
 */
#include "SqlStoredProc.h"

#include "Montant.h"
#include "SqlErrors.h"
#include "SqlLiteral.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kCodError = QStringLiteral("COD_ERROR");

QStringList outputNames(const QList<QPair<QString, SqlStoredProc::Direction>> &declared)
{
    QStringList names;
    for (const auto &[name, direction] : declared)
        if (direction == SqlStoredProc::Direction::Out)
            names.append(name);
    return names;
}

// The outputs read back from their session variables.
QString selectOf(const QStringList &outputs)
{
    // The list must not be empty, which both callers check. COD_ERROR alone gives "SELECT
    // @COD_ERROR AS COD_ERROR".
    QStringList variables;
    for (const QString &name : outputs)
        variables.append(QStringLiteral("@%1 AS %1").arg(name));
    return QStringLiteral("SELECT ") + variables.join(QStringLiteral(", "));
}

// The query must stand on a row. Names are stored in upper case, as output() looks them up.
QHash<QString, QVariant> outputsOf(const QSqlQuery &query)
{
    QHash<QString, QVariant> outputs;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        outputs.insert(record.fieldName(i).toUpper(), query.value(i));
    return outputs;
}

// Statements sent in one exchange; the outputs are the rows of their SELECTs,
// in order. Every result is drained; a refusal stops the run there.
SqlStoredProc::Outputs runInOneExchange(const QSqlDatabase &db, const QString &statements)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Keeps DECIMAL columns as exact text instead of doubles.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    SqlStoredProc::Outputs outputs;
    const bool executed = query.exec(statements);
    QSqlError error = query.lastError();
    if (executed) {
        // exec already stands on the first result, so it is looked at before nextResult moves on.
        // Results without rows, such as the closing status of a CALL, are passed over; a SELECT
        // that finds no row still adds an empty entry, which keeps the order of the others.
        do {
            if (query.isSelect())
                outputs.calls.append(query.next() ? outputsOf(query) : QHash<QString, QVariant>());
        } while (query.nextResult());
        // nextResult returns false both at the end and on a refusal; only the error tells them
        // apart. It is saved before the draining below, which could replace it.
        error = query.lastError();
    }
    while (query.nextResult()) {
    }
    query.finish();
    // Outputs gathered before a refusal are returned along with the error, not thrown away.
    if (!executed || error.type() != QSqlError::NoError)
        outputs.error = error;
    return outputs;
}

// The outputs read back after a call made apart.
QHash<QString, QVariant> readOutputsApart(const QSqlDatabase &db, const QStringList &outputs)
{
    if (outputs.isEmpty())
        return {};
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(selectOf(outputs)))
        throwDatabaseError(query.lastError());
    QHash<QString, QVariant> values;
    if (query.next())
        values = outputsOf(query);
    query.finish();
    return values;
}
} // namespace

SqlStoredProc::SqlStoredProc(QObject *owner) : SqlDataSet(owner) {}

// CALL arguments go by position, and here all inputs come before all outputs. A procedure that
// mixes them needs addParam calls in its own order.
SqlStoredProc::SqlStoredProc(const QString &procName, const QStringList &inputs,
                             const QStringList &outputs, QObject *owner)
    : SqlDataSet(owner)
{
    setProcName(procName);
    for (const QString &name : inputs)
        addParam(name, Direction::In);
    for (const QString &name : outputs)
        addParam(name, Direction::Out);
}

void SqlStoredProc::setProcName(const QString &name)
{
    m_procName = checkedSqlIdentifier(name);
    rebuildStatement();
}

// Each declaration rebuilds the statement, and setSql forgets the values already set: declare
// every parameter before giving any a value.
void SqlStoredProc::addParam(const QString &name, Direction direction)
{
    m_declared.append({checkedSqlIdentifier(name), direction});
    rebuildStatement();
}

void SqlStoredProc::rebuildStatement()
{
    // For a procedure P with input A and output COD_ERROR the text is "CALL P(:A, @COD_ERROR)".
    QStringList arguments;
    for (const auto &[name, direction] : m_declared)
        arguments.append((direction == Direction::In ? QStringLiteral(":") : QStringLiteral("@")) + name);
    setSql(QStringLiteral("CALL %1(%2)").arg(m_procName, arguments.join(QStringLiteral(", "))));
}

std::optional<QString> SqlStoredProc::literalCall() const
{
    const QStringList names = paramNames();
    // The amount test looks at the value as it was set, since the bound one has already become
    // text and lost its Montant type.
    const std::optional<QString> call = SqlWithLiterals(
        database(), NamedParameterSql(sql()), [this](int index) { return boundParam(index); },
        [this, &names](int index) { return param(names.at(index)).metaType() == QMetaType::fromType<Montant>(); });
    const QStringList outputs = outputNames(m_declared);
    if (!call || outputs.isEmpty())
        return call;
    // The SELECT of the outputs must stay last, as execProc takes the last row set for them.
    return *call + QStringLiteral("; ") + selectOf(outputs);
}

void SqlStoredProc::execProc()
{
    // Cleared first, so that a call that throws leaves no outputs of an earlier one behind.
    m_outputs.clear();
    // On MariaDB the inputs are written into the CALL and the outputs read in the same exchange;
    // the procedure's own results come first, the outputs are the last one.
    if (const std::optional<QString> call = literalCall()) {
        const Outputs run = runInOneExchange(database(), *call);
        if (run.error)
            throwDatabaseError(*run.error);
        if (!run.calls.isEmpty())
            m_outputs = run.calls.constLast();
        return;
    }
    execSql();
    readOutputs();
}

// Leaves m_outputs alone and returns a refusal in the result instead of throwing it. Each SELECT
// adds an entry, so a procedure that returns rows of its own adds more than its outputs.
SqlStoredProc::Outputs SqlStoredProc::callInOneExchange(const QStringList &literalCalls) const
{
    if (literalCalls.isEmpty())
        return {};
    return runInOneExchange(database(), literalCalls.join(QStringLiteral("; ")));
}

// A missing, NULL or non-numeric code gives -1. toInt alone would give 0, which outcome() reads as
// Done.
int SqlStoredProc::codErrorOf(const QHash<QString, QVariant> &outputs)
{
    const QVariant value = outputs.value(kCodError);
    bool ok = false;
    const int code = value.toInt(&ok);
    return value.isNull() || !ok ? -1 : code;
}

void SqlStoredProc::readOutputs()
{
    m_outputs = readOutputsApart(database(), outputNames(m_declared));
}

QVariant SqlStoredProc::output(const QString &name) const
{
    return m_outputs.value(name.toUpper());
}

int SqlStoredProc::codError() const
{
    return codErrorOf(m_outputs);
}

SqlStoredProc::Outcome SqlStoredProc::outcome() const
{
    switch (codError()) {
    case 0:
        return Outcome::Done;
    case 1:
        return Outcome::Duplicate;
    default:
        return Outcome::Failed;
    }
}
