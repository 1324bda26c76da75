#pragma once
// A whole table as a data set (every row, every column), named by the code
// that owns it, never by outside input.

#include "SqlDataSet.h"

class SqlTable : public SqlDataSet
{
    Q_OBJECT
public:
    explicit SqlTable(QObject *owner = nullptr) : SqlDataSet(owner) {}
    SqlTable(const QString &tableName, QObject *owner);

    void setTableName(const QString &name);   // throws DatabaseError on a name that is not an identifier
    const QString &tableName() const { return m_tableName; }
    QString description() const override { return m_tableName; }

private:
    QString m_tableName;
};
