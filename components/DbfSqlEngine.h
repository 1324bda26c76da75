#pragma once
// SQL over dBase tables: an in-memory SQLite database into which dBase files
// are loaded, one SELECT run over them, and its rows written to a dBase file.
//
// Values keep what the files say: C as text (chapter "010" keeps its zero),
// N without decimals as integers, other numbers as exact decimal text compared
// numerically (never REAL, which would round the largest amounts), D as ISO
// dates. A result column takes its dBase type from the column it reads; an
// expression or a parameter takes one from its values.

#include "DbfField.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class DbfReader;
struct ValueProfile;
struct sqlite3;
struct sqlite3_stmt;

class DbfSqlEngine
{
public:
    DbfSqlEngine();    // an empty in-memory database
    ~DbfSqlEngine();   // frees it
    DbfSqlEngine(const DbfSqlEngine &) = delete;
    DbfSqlEngine &operator=(const DbfSqlEngine &) = delete;

    // Refuses (DatabaseError) a text that does not begin with SELECT.
    static void requireSelect(const QString &statement);

    // A table of that name with the file's fields and live records.
    void loadTable(const QString &tableName, DbfReader &source);

    // Prepares one read-only SELECT with its ":name" parameters (values by
    // upper-case name; a name used twice carries one value). Anything else —
    // another kind of statement, a second statement, an unknown table or a
    // parameter without value — throws DatabaseError and runs nothing.
    void prepare(const QString &statement, const QHash<QString, QVariant> &paramsByUpperName);
    // Runs the prepared SELECT into a new dBase table at that path.
    void writeResult(const QString &resultPath);

    // The prepared SELECT's rows without a result file. The fields its result
    // file would have (one pass over the rows when a column has no declared
    // type, which counts them into rowCount; -1 there without that pass); then
    // rewind() before the first row, nextRow() false after the last.
    QList<DbfField> resultFields(int *rowCount = nullptr);
    void rewind();
    bool nextRow();
    // The current row's value as the result file would give it back: text
    // without trailing blanks (a blank text ""), whole numbers as qint64, other
    // numbers as exact decimal text with the field's decimals, dates as QDate,
    // logicals as bool; blank numbers, dates and logicals NULL. A value the
    // file could not hold throws ConversionError, as its writer would.
    QVariant rowValue(int column, const DbfField &field) const;

private:
    struct Statement;
    [[noreturn]] void fail(const QString &what) const;
    void exec(const char *sql);
    void bindParameters(const QHash<QString, QVariant> &paramsByUpperName);
    int profileValues(QList<ValueProfile> &profiles, const QList<int> &columns);

    sqlite3 *m_db = nullptr;
    std::unique_ptr<Statement> m_select;
};
