/*
 * Points the data set at one whole table, checking the name before it enters the SELECT.
 */
#include "SqlTable.h"

SqlTable::SqlTable(const QString &tableName, QObject *owner) : SqlDataSet(owner)
{
    setTableName(tableName);
}

void SqlTable::setTableName(const QString &name)
{
    m_tableName = checkedSqlIdentifier(name);
    setSql(QStringLiteral("SELECT * FROM `%1`").arg(name));
}
