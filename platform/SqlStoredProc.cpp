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
    QStringList variables;
    for (const QString &name : outputs)
        variables.append(QStringLiteral("@%1 AS %1").arg(name));
    return QStringLiteral("SELECT ") + variables.join(QStringLiteral(", "));
}

QHash<QString, QVariant> outputsOf(const QSqlQuery &query)
{
    QHash<QString, QVariant> outputs;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        outputs.insert(record.fieldName(i).toUpper(), query.value(i));
    return outputs;
}

// The call and the reading of its outputs in one exchange; the procedure's own results
// come first, the outputs are the last one. Every result is drained.
QHash<QString, QVariant> callWithOutputs(const QSqlDatabase &db, const QString &call, const QStringList &outputs)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const bool executed = query.exec(outputs.isEmpty() ? call : call + QStringLiteral("; ") + selectOf(outputs));
    QSqlError error = query.lastError();
    QHash<QString, QVariant> values;
    if (executed) {
        do {
            if (query.isSelect())
                values = query.next() ? outputsOf(query) : QHash<QString, QVariant>();
        } while (query.nextResult());
        error = query.lastError();
    }
    while (query.nextResult()) {
    }
    query.finish();
    if (!executed || error.type() != QSqlError::NoError)
        throwDatabaseError(error);
    return values;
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

void SqlStoredProc::addParam(const QString &name, Direction direction)
{
    m_declared.append({checkedSqlIdentifier(name), direction});
    rebuildStatement();
}

void SqlStoredProc::rebuildStatement()
{
    QStringList arguments;
    for (const auto &[name, direction] : m_declared)
        arguments.append((direction == Direction::In ? QStringLiteral(":") : QStringLiteral("@")) + name);
    setSql(QStringLiteral("CALL %1(%2)").arg(m_procName, arguments.join(QStringLiteral(", "))));
}

void SqlStoredProc::execProc()
{
    m_outputs.clear();
    const QStringList outputs = outputNames(m_declared);
    // On MariaDB the inputs are written into the CALL and the outputs read in the same exchange.
    const QStringList names = paramNames();
    const std::optional<QString> call = SqlWithLiterals(
        database(), NamedParameterSql(sql()), [this](int index) { return boundParam(index); },
        [this, &names](int index) { return param(names.at(index)).metaType() == QMetaType::fromType<Montant>(); });
    if (call) {
        m_outputs = callWithOutputs(database(), *call, outputs);
        return;
    }
    execSql();
    readOutputs();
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
    const QVariant value = output(kCodError);
    bool ok = false;
    const int code = value.toInt(&ok);
    return value.isNull() || !ok ? -1 : code;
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
