#pragma once
// Rows written through one statement with named parameters (":AETAB"), many
// rows a run: an "INSERT ... VALUES (row) [tail]" takes up to RowsPerRun rows
// in one multi-row statement, prepared once per size, so that a copy costs a
// round trip per hundred rows rather than one per row. Any other statement
// (an UPDATE) runs once a row. A Montant goes as exact decimal text, a
// QVariant holding nothing as NULL. A refusal of the server throws
// DatabaseError; the rows of the refused run are dropped.

#include "NamedParameterSql.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlQuery;

class SqlBatchInsert
{
public:
    static constexpr int kRowsPerRun = 100;

    SqlBatchInsert(const QString &connectionName, const QString &sql, int rowsPerRun = kRowsPerRun);
    ~SqlBatchInsert();
    SqlBatchInsert(const SqlBatchInsert &) = delete;
    SqlBatchInsert &operator=(const SqlBatchInsert &) = delete;

    const QString &sql() const { return m_sql; }
    const QStringList &paramNames() const { return m_row.names(); }
    // The row being filled, by name without regard to case; a value stays
    // until it is set again. An unknown name throws DatabaseError.
    void setParam(const QString &name, const QVariant &value);
    // Keeps the row; runs the statement once RowsPerRun rows wait.
    void addRow();
    // Runs the rows that wait.
    void flush();
    int pending() const { return m_pending; }

private:
    QSqlQuery &prepared(int rows);

    QString m_connectionName;
    QString m_sql;
    QString m_head, m_tail;      // around the rows
    NamedParameterSql m_row;     // one row's values, or the whole statement
    int m_rowsPerRun;
    QHash<int, QVariant> m_values;   // the row being filled, by parameter index
    QVariantList m_bound;            // the waiting rows' values, in placeholder order
    int m_pending = 0;
    QHash<int, std::shared_ptr<QSqlQuery>> m_prepared;   // by number of rows
};
