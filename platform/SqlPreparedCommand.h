#pragma once
// A statement that changes rows, prepared once on its connection and run
// again for each set of values: one round trip a row where a data set's
// execSql prepares anew each time. Parameters are named as in the data sets
// (":AETAB"); a Montant goes as exact decimal text, a QVariant holding
// nothing as NULL. A refusal of the server throws DatabaseError.

#include "NamedParameterSql.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>

class SqlPreparedCommand
{
public:
    SqlPreparedCommand(const QString &connectionName, const QString &sql);
    ~SqlPreparedCommand();
    SqlPreparedCommand(const SqlPreparedCommand &) = delete;
    SqlPreparedCommand &operator=(const SqlPreparedCommand &) = delete;

    const QString &sql() const { return m_statement.original(); }
    const QStringList &paramNames() const { return m_statement.names(); }
    // By name without regard to case; an unknown name throws DatabaseError.
    void setParam(const QString &name, const QVariant &value);
    // Runs the statement with the values set (each keeps its value until it
    // is set again); prepares it on its first run. The rows matched.
    qint64 exec();

private:
    QString m_connectionName;
    NamedParameterSql m_statement;
    QHash<int, QVariant> m_values;   // by index into paramNames()
    std::unique_ptr<QSqlQuery> m_query;
};
