#pragma once
// BatchMoveDataSet: the one copy of a data set's records into a table. Every
// dBase file the budget program sends (exchange sets, the budget export) is
// written by it, and every received file reaches the database through it, so
// the layout of those files (field names, types and widths) is fixed here once
// and the peers can rely on it.
//
// Guarantees: amounts travel as exact decimal text both ways, never through a
// double; a value that does not fit its target (too long, too many digits, not
// a date, a missing value the column needs) is refused with a French sentence
// naming the value, the column and the record, never cut or rounded. The
// source is closed again on every way out. Nothing is caught: the caller
// reports and, around a database target, rolls back its transaction.
//
// The field map is a list of "target=source" entries (an entry without "="
// names the same field on both sides), in the order the target's fields are
// filled. None: a private map is built. An empty list: the map is built into
// it. A list with entries: used as it is.

#include "DataCursor.h"
#include "DbfField.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QProgressBar;
class SqlTable;
class VekError;

// A dBase table of the data modules: the folder and file it is written to,
// set before each use (TdmTransfert::SetTableDBF).
struct TDbfTable
{
    QString FilePath;    // the folder
    QString TableName;   // a plain file name, "LB.DBF"
    // The file; FileError when the name is not a plain file name.
    QString Path() const;
};

// The dBase field a column of a data set becomes: text C as wide as the column,
// integers N(11,0) (small ones N(4,0), large ones N(18,0)), decimals and
// floating numbers N(20,4), dates D, date-times a C(30) text, logicals L.
// FileError for a column of another type.
DbfField DbfFieldForColumn(const FieldInfo &column, const QString &name);

// "dd/MM/yyyy hh:mm:ss" with these separators whatever the locale: how a
// date-time travels in a dBase file.
QString DateTimeDbfText(const QDateTime &value);

// Creates the dBase table (replacing the file) from the source's columns and
// copies every record. A built map names the fields by the 10-character rule
// (dbfFieldNameFor). The progress bar, when given, counts the records.
void BatchMoveDataSet(DataCursor &Source, TDbfTable &Target, QStringList *FieldMap, QProgressBar *ProgressBar);

// Appends every record to the MySQL table, inside the caller's transaction.
// A built map pairs the fields by position: the source's i-th field fills the
// table's i-th column, and the columns beyond the source's keep their default.
// A NULL value leaves a column that has a default to its default. The
// budget's fixed-width codes (CHAPITRE_ID 3, COMPTE_ID 7, GESTION_ID 5) are
// stored padded to their width, as the budget keeps them, and in the server's
// capitals with the chapter type (TYPE_CHAPITRE), as the budget's procedures
// take them.
void BatchMoveDataSet(DataCursor &Source, SqlTable &Target, QStringList *FieldMap, QProgressBar *ProgressBar);

// What a failed append of Source's rows to Table says: a key the table holds
// already by its value, in French (two records the sender told apart can be
// one row here: the columns compare without regard to case or to the
// accents their collation folds); any other error by its own text. A failed
// BatchMoveDataSet says it so already.
QString AppendFailureText(const VekError &Error, const QString &Table, const QString &Source);
