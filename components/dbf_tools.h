#pragma once
// The family's helpers over dBase files and the program's temporary folder
// that receives their work files.
//
// TQueryDBF runs one SELECT over the dBase files of a folder and stays open on
// its result, a dBase file of the temporary folder. It only reads: a statement
// that is not a single read-only SELECT is refused and no file is written but
// the result; a table name is a plain file name of that folder, never a path.

#include "DbfReader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class DbfSqlEngine;

// The program's temporary folder, with its trailing separator; empty until
// the program has made it. Main thread only.
extern QString DossierTemp;

class TQueryDBF : public DbfReader
{
public:
    TQueryDBF() = default;
    // Removes its last result file.
    ~TQueryDBF() override;

    // A different text closes the query and reads its ":name" parameters again;
    // values of the names that remain are kept.
    void setSql(const QString &sql);
    void setSql(const QStringList &lines) { setSql(lines.join(u'\n')); }
    const QString &sql() const { return m_sql; }

    // Parameters by name without regard to case; an unknown name throws DatabaseError.
    const QStringList &paramNames() const { return m_paramNames; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    const QHash<QString, QVariant> &paramsByUpperName() const { return m_params; }

    // Folder of the source files.
    void setTablePath(const QString &folder);
    const QString &tablePath() const { return m_tablePath; }

    // Runs the statement (ExecuteDbfSQL) and opens its result; nothing when open.
    void open() override;
    // Closes the query and deletes its result file now rather than at the next open.
    void releaseResult();

    // The result is a temporary file nobody knows: the query is named by the
    // files it reads ("LB.DBF"), as they are spelt in their folder.
    QString description() const override;
    void setSourceFiles(const QStringList &names) { m_sourceFiles = names; }

private:
    QString m_sql;
    QStringList m_paramNames;
    QHash<QString, QVariant> m_params;   // by upper-case name
    QString m_tablePath;
    QStringList m_sourceFiles;
};

// The rows of a query's SELECT handed straight to a copy, without its result
// file: the same statement over the same files with the same parameters, the
// fields the result file would have (names and kinds) and the values it would
// give back. Opening runs the statement; first() runs it again from the start.
class DbfQueryRows : public DataCursor
{
public:
    explicit DbfQueryRows(const TQueryDBF &query);
    ~DbfQueryRows() override;

    void open() override;
    void close() override;
    bool isOpen() const override { return m_engine != nullptr; }

    int recordCount() const override { return m_count; }
    void first() override;
    void next() override;
    bool eof() const override { return !m_onRow; }

    int fieldCount() const override { return int(m_fields.size()); }
    const FieldInfo &fieldInfo(int column) const override { return m_infos.at(column); }
    const DbfField &dbfField(int column) const { return m_fields.at(column); }
    int columnOf(const QString &name) const override;
    QVariant value(int column) const override;
    QVariant value(const QString &name) const override;   // DatabaseError when absent
    QString description() const override;

private:
    QString m_tablePath, m_sql;
    QHash<QString, QVariant> m_params;
    QStringList m_sources;   // the files read, as spelt in their folder
    std::unique_ptr<DbfSqlEngine> m_engine;
    QList<DbfField> m_fields;
    QList<FieldInfo> m_infos;
    int m_count = 0;
    bool m_onRow = false;
};

// Runs the SELECT over the files of the folder: each "name.dbf" of the text
// (name of letters, digits and "_", after a blank, a quote or the start) is
// the file of that name in the folder, found without regard to case. The rows
// go to a new file of DossierTemp, on which the query is then pointed (closed);
// its previous result file is deleted. Throws FileError or DatabaseError, with
// every source file left as it was.
void ExecuteDbfSQL(const QString &tablePath, const QString &sqlText, TQueryDBF &query);

// A new empty file of DossierTemp, created there exclusively: "<random>_<ticks>.tmp".
// Throws FileError "erreur à la création d'un dbf temporaire" when ten names
// fail, and when DossierTemp is not set.
QString TempDbfName();
