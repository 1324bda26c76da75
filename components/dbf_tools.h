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
