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

private:
    struct Statement;
    [[noreturn]] void fail(const QString &what) const;
    void exec(const char *sql);
    void bindParameters(const QHash<QString, QVariant> &paramsByUpperName);
    QList<DbfField> resultFields();
    void profileValues(QList<ValueProfile> &profiles);

    sqlite3 *m_db = nullptr;
    std::unique_ptr<Statement> m_select;
};
