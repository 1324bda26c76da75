#include "SqlStoredProc.h"

#include "SqlErrors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
const QString kCodError = QStringLiteral("COD_ERROR");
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
    execSql();
    readOutputs();
}

void SqlStoredProc::readOutputs()
{
    QStringList variables;
    for (const auto &[name, direction] : m_declared)
        if (direction == Direction::Out)
            variables.append(QStringLiteral("@%1 AS %1").arg(name));
    if (variables.isEmpty())
        return;
    QSqlQuery query(database());
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query.exec(QStringLiteral("SELECT ") + variables.join(QStringLiteral(", "))))
        throwDatabaseError(query.lastError());
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            m_outputs.insert(record.fieldName(i).toUpper(), query.value(i));
    }
    query.finish();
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
