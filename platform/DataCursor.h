#pragma once
// What a copy needs of a source of rows, whatever holds them: a database
// query (SqlDataSet) or a dBase file (DbfReader). Open it, walk it from the
// first row to the end, and read each column by position or by name.

#include "DataField.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class DataCursor
{
public:
    virtual ~DataCursor() = default;

    virtual void open() = 0;            // nothing when already open
    virtual void close() = 0;           // nothing when already closed
    virtual bool isOpen() const = 0;

    virtual int recordCount() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    virtual int fieldCount() const = 0;
    virtual const FieldInfo &fieldInfo(int column) const = 0;
    virtual int columnOf(const QString &name) const = 0;   // without regard to case; -1 when absent
    virtual QVariant value(int column) const = 0;          // current row; NULL holds nothing
    virtual QVariant value(const QString &name) const = 0; // throws when the column is absent

    // What error messages name: a statement, a table, a file.
    virtual QString description() const = 0;
};

// The names of a cursor's fields, in their order.
inline QStringList FieldNames(const DataCursor &cursor)
{
    QStringList names;
    for (int i = 0; i < cursor.fieldCount(); ++i)
        names << cursor.fieldInfo(i).name;
    return names;
}
