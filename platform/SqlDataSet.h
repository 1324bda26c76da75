#pragma once
// The data set of the programs: a statement with named parameters run on a
// named Qt SQL connection, its rows read at once and walked with a cursor.
// Reading every row when it opens frees the connection for the next statement
// (MariaDB refuses a statement while a result is still pending) and makes
// refresh, locate, bookmarks and record filters plain list operations.
//
// Amounts never pass through a double: Montant parameters are bound as exact
// decimal text and DECIMAL columns come back as exact text.
//
// A statement beginning with CALL is a read procedure. The driver returns no
// rows from a prepared CALL, so the CALL runs unprepared: on MariaDB in one
// exchange, its values written in as typed literals (SqlLiteral); a value
// without a literal form sends them all to session variables through one
// prepared SET first.

#include "DataCursor.h"
#include "DataField.h"
#include "NamedParameterSql.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QSqlQuery;
class QSqlRecord;

class SqlDataSet : public QObject, public DataCursor
{
    Q_OBJECT
public:
    using DisplayHandler = std::function<QString(const DataField &)>;
    using RecordFilter = std::function<bool(const SqlDataSet &)>;
    // The key values of a row; empty when there was no current row.
    using Bookmark = QVariantList;

    explicit SqlDataSet(QObject *owner = nullptr);
    SqlDataSet(const QString &sql, QObject *owner);
    ~SqlDataSet() override;

    // The connection, by its Qt SQL connection name.
    void setConnectionName(const QString &name) { m_connectionName = name; }
    const QString &connectionName() const { return m_connectionName; }

    // Replacing the text closes the data set and forgets the parameter values.
    void setSql(const QString &sql);
    QString sql() const { return m_statement.original(); }
    // What the error messages name: the statement's text, a table's name.
    QString description() const override { return sql(); }

    // Parameters, by name without regard to case. A Montant is bound as exact
    // decimal text cast to DECIMAL; a QVariant holding nothing as NULL; a
    // null QString as an empty text. An unknown name throws DatabaseError.
    QStringList paramNames() const { return m_statement.names(); }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    bool hasParam(const QString &name) const { return m_statement.indexOf(name) >= 0; }
    // Value i goes to parameter i, in the order of paramNames().
    void setParamValues(const QVariantList &values);

    bool isOpen() const override { return m_open; }
    void open() override;         // nothing when already open
    void close() override;        // nothing when already closed
    // Runs the statement again with the same parameters and goes back to the
    // row of the same key (see setKeyFields), else to the same row number.
    void refresh();
    // Runs a statement that returns no rows; the rows matched or changed.
    qint64 execSql();
    // With it on, execSql keeps the statement prepared on the server from one
    // run to the next (one round trip a run instead of three) while its text
    // and its amount parameters stay the same. For a run of writes on a
    // connection that stays open: turning it off, setSql and close() let the
    // statement go, which must happen before the connection closes.
    void setKeepPrepared(bool on);

    // Navigation over the rows the record filter accepts.
    int recordCount() const override { return int(m_visible.size()); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    bool eof() const override { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return isEmpty() ? -1 : m_current; }   // 0-based
    void setRecNo(int row);
    void first() override;
    void next() override;
    void prior();
    void last();

    // Columns of the rows read.
    int fieldCount() const override { return int(m_fields.size()); }
    DataField field(int column) const;
    DataField field(const QString &name) const;        // throws DatabaseError when absent
    bool hasField(const QString &name) const { return columnOf(name) >= 0; }
    int columnOf(const QString &name) const override;  // -1 when absent
    const FieldInfo &fieldInfo(int column) const override { return m_fields.at(column); }
    QVariant value(int column) const override;         // current row
    QVariant value(const QString &name) const override { return field(name).value(); }
    // Any row the filter accepts (0-based), the cursor left where it is.
    QVariant valueAt(int row, int column) const;

    // Finds the first row whose fields equal the values (text without regard
    // to case when asked, amounts exactly); stays put when none does.
    bool locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive = true);
    // "A;B" names several fields; without ";" only the first value is used.
    bool locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive = true);
    // Finds the first row whose field's text begins with the prefix, without
    // regard to case (a list's search edit); stays put when none does or the
    // prefix is empty.
    bool locatePrefix(const QString &fieldName, const QString &prefix);

    // The fields that identify a row; without them the whole row is the key.
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &mark);

    // Rows the filter rejects are skipped while filtering is on.
    void setRecordFilter(RecordFilter filter);
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void setDisplayHandler(const QString &field, DisplayHandler handler);
    const DisplayHandler *displayHandler(int column) const;

signals:
    void opened();
    void closed();
    void rowsReset();            // rows replaced (refresh, filter)
    void currentRowChanged(int row);

protected:
    // Runs the statement; when `rows` is set, reads its rows into the data set.
    void run(bool rows);
    QSqlDatabase database() const;
    void bindOrThrow(QSqlQuery &query) const;
    QVariant boundParam(int index) const;   // throws when the parameter has no value
    // True when the statement is a procedure whose rows are read: it then runs
    // as an unprepared CALL.
    virtual bool readsProcedureRows() const;

private:
    friend class DataField;
    void runPrepared(QSqlQuery &query);
    void runProcedure(QSqlQuery &query);
    void readRows(QSqlQuery &query);
    void readFields(const QSqlRecord &record);
    void rebuildVisible();
    void moveTo(int row);
    int currentSourceRow() const;
    bool rowMatches(int sourceRow, const QList<int> &columns, const QVariantList &values,
                    bool caseInsensitive) const;
    static QVariant boundValue(const QVariant &value);
    static bool isAmount(const QVariant &value);
    QString placeholderFor(int index) const;
    qint64 execKept();

    QString m_connectionName;
    NamedParameterSql m_statement;
    QHash<int, QVariant> m_params;       // by index into paramNames()
    bool m_open = false;
    QList<FieldInfo> m_fields;
    QHash<QString, int> m_columns;       // upper-case name -> column
    QList<QVariantList> m_rows;
    QList<int> m_visible;                // source rows the filter accepts
    int m_current = 0;
    bool m_eof = true;
    bool m_bof = true;
    int m_filterRow = -1;                // source row the filter is looking at
    RecordFilter m_filter;
    bool m_filtered = false;
    int m_tag = 0;
    QStringList m_keyFields;
    QHash<QString, DisplayHandler> m_displayHandlers;   // upper-case name
    qint64 m_rowsAffected = 0;
    bool m_keepPrepared = false;
    std::unique_ptr<QSqlQuery> m_kept;   // the statement execSql keeps prepared
    QString m_keptText;
};
