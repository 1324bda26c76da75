/*
 * Runs a statement with named parameters, holds its whole result in memory and moves a cursor over
 * it. open() and refresh() go through run(), which fills m_rows by one path for procedures and
 * another for other statements; rebuildVisible() then lists in m_visible the rows the filter
 * accepts. The cursor m_current is an index into m_visible, whose entries are indexes into m_rows,
 * and the two must not be mixed. execSql() reads no rows and can keep its statement prepared
 * between calls. Parameters need their values before the statement runs.
 */
#include "SqlDataSet.h"

#include "Montant.h"
#include "SqlErrors.h"
#include "SqlLiteral.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Session variables that carry the parameters of a read procedure; the
// prefix keeps them apart from the procedures' own variables (@COD_ERROR).
const QString kProcedureVariablePrefix = QStringLiteral("@vekp_");

// Wide enough for every Montant (19 digits, 4 of them decimals).
const char kAmountPlaceholder[] = "CAST(? AS DECIMAL(19,4))";

// Qt 6 always talks utf8mb4 to the server, which reports text widths in bytes.
constexpr int kBytesPerCharacter = 4;

// MySQL column types (field->type of the client library).
enum MySqlType {
    TypeDecimal = 0, TypeTiny = 1, TypeShort = 2, TypeLong = 3, TypeFloat = 4, TypeDouble = 5,
    TypeTimestamp = 7, TypeLongLong = 8, TypeInt24 = 9, TypeDate = 10, TypeTime = 11,
    TypeDateTime = 12, TypeYear = 13, TypeNewDate = 14, TypeVarChar = 15, TypeBit = 16,
    TypeNewDecimal = 246, TypeEnum = 247, TypeSet = 248, TypeTinyBlob = 249,
    TypeMediumBlob = 250, TypeLongBlob = 251, TypeBlob = 252, TypeVarString = 253,
    TypeString = 254
};

FieldKind kindOf(const QSqlField &field)
{
    switch (field.typeID()) {
    case TypeDecimal: case TypeNewDecimal:
        return FieldKind::Decimal;
    case TypeTiny: case TypeShort: case TypeLong: case TypeLongLong: case TypeInt24:
    case TypeYear: case TypeBit:
        return FieldKind::Integer;
    case TypeFloat: case TypeDouble:
        return FieldKind::Float;
    case TypeDate: case TypeNewDate:
        return FieldKind::Date;
    case TypeTimestamp: case TypeDateTime:
        return FieldKind::DateTime;
    case TypeTime:
        return FieldKind::Time;
    case TypeVarChar: case TypeVarString: case TypeString: case TypeEnum: case TypeSet:
        return FieldKind::String;
    case TypeTinyBlob: case TypeMediumBlob: case TypeLongBlob: case TypeBlob:
        // The server reports TEXT and BLOB columns under the same type codes; only the QString
        // type given by the driver tells the text ones apart.
        return field.metaType().id() == QMetaType::QString ? FieldKind::String : FieldKind::Binary;
    default:
        return FieldKind::Other;
    }
}

FieldInfo describe(const QSqlField &field)
{
    FieldInfo info;
    info.name = field.name();
    info.kind = kindOf(field);
    // An unknown length or precision comes as -1 and is kept as 0.
    info.size = qMax(0, field.length());
    // A text column reported as 40 bytes wide holds 10 characters.
    if (info.kind == FieldKind::String)
        info.size /= kBytesPerCharacter;
    if (info.kind == FieldKind::Decimal)
        info.decimals = qMax(0, field.precision());
    return info;
}

// A value that does not convert gives nothing, so a search passes over it instead of failing.
std::optional<Montant> asAmount(const QVariant &value)
{
    try {
        return Montant::fromSqlValue(value);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

// Compares a stored value with a wanted one by the column's kind. NULL equals only NULL, never
// zero or an empty text. Decimals and floats are compared as amounts, and a side that is no amount
// makes them differ. The case option only matters for the kinds that fall to the default branch.
bool sameValue(const QVariant &have, const QVariant &want, FieldKind kind, Qt::CaseSensitivity cs)
{
    const bool haveNull = have.isNull();
    const bool wantNull = want.isNull();
    if (haveNull || wantNull)
        return haveNull == wantNull;
    switch (kind) {
    case FieldKind::Decimal:
    case FieldKind::Float: {
        const auto a = asAmount(have);
        const auto b = asAmount(want);
        return a && b && *a == *b;
    }
    case FieldKind::Integer: {
        bool ok = false;
        const qint64 wanted = want.toLongLong(&ok);
        // The wanted value comes from the caller and may be no number: without this check a text
        // such as "abc" would convert to 0 and match a stored 0.
        return ok && have.toLongLong() == wanted;
    }
    case FieldKind::Date:
    case FieldKind::DateTime:
    case FieldKind::Time:
        // The second comparison lets the caller give a date or a time as text.
        return have == want || have.toString() == want.toString();
    default:
        return have.toString().compare(want.toString(), cs) == 0;
    }
}

// Drains every result of the statement and frees it, so that the connection
// takes the next statement ("Commands out of sync" otherwise).
struct ResultDrain
{
    QSqlQuery &query;
    ~ResultDrain()
    {
        // A CALL sends a closing status result after its rows; it must be passed over too.
        while (query.nextResult()) {
        }
        query.finish();
    }
};

} // namespace

SqlDataSet::SqlDataSet(QObject *owner) : QObject(owner) {}

SqlDataSet::SqlDataSet(const QString &sql, QObject *owner) : QObject(owner), m_statement(sql) {}

SqlDataSet::~SqlDataSet() = default;

void SqlDataSet::setSql(const QString &sql)
{
    // Closed first, while the old statement still stands. The parameter values go as well, since
    // their indexes belong to the old statement's names. The filter and the display handlers stay.
    close();
    m_statement = NamedParameterSql(sql);
    m_params.clear();
    m_fields.clear();
    m_columns.clear();
}

void SqlDataSet::setParam(const QString &name, const QVariant &value)
{
    const int index = m_statement.indexOf(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Paramètre %1 inconnu de la requête : %2").arg(name, description()));
    m_params.insert(index, value);
}

QVariant SqlDataSet::param(const QString &name) const
{
    // An unknown name gives an empty QVariant here, where setParam() throws.
    return m_params.value(m_statement.indexOf(name));
}

void SqlDataSet::setParamValues(const QVariantList &values)
{
    // Values go by the order of the statement's names. Those in excess are ignored, and parameters
    // beyond the list keep what they had.
    for (int i = 0; i < values.size() && i < m_statement.names().size(); ++i)
        m_params.insert(i, values.at(i));
}

QSqlDatabase SqlDataSet::database() const
{
    // The false keeps Qt from opening the connection by itself: a closed one is reported as an
    // error.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw DatabaseError(QStringLiteral("La connexion à la base de données n'est pas ouverte (%1).")
                                .arg(description()));
    return db;
}

QVariant SqlDataSet::boundValue(const QVariant &value)
{
    if (isAmount(value))
        return value.value<Montant>().toSql();
    // An empty text is a text, as the programs mean it; NULL is asked for
    // with a QVariant holding nothing.
    if (value.metaType().id() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1String(""));
    return value;
}

bool SqlDataSet::isAmount(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Montant>();
}

QString SqlDataSet::placeholderFor(int index) const
{
    // A text placeholder in arithmetic would be read as a double: an amount
    // is cast to DECIMAL where it stands, so the server computes exactly.
    return isAmount(m_params.value(index)) ? QString(kAmountPlaceholder) : QStringLiteral("?");
}

QVariant SqlDataSet::boundParam(int index) const
{
    // A parameter set to an empty QVariant has a value and goes as NULL; only one that was never
    // set throws.
    const auto value = m_params.constFind(index);
    if (value == m_params.constEnd())
        throw DatabaseError(QStringLiteral("Le paramètre %1 n'a pas de valeur : %2")
                                .arg(m_statement.names().at(index), description()));
    return boundValue(*value);
}

void SqlDataSet::bindOrThrow(QSqlQuery &query) const
{
    // A name used twice in the statement is bound twice, once for each of its placeholders.
    for (int index : m_statement.occurrences())
        query.addBindValue(boundParam(index));
}

bool SqlDataSet::readsProcedureRows() const
{
    return m_statement.original().trimmed().startsWith(QLatin1String("CALL"), Qt::CaseInsensitive);
}

void SqlDataSet::run(bool rows)
{
    QSqlQuery query(database());
    // Both settings must stand before the statement runs. Rows are read once and in order, so
    // forward only is enough; high precision brings decimals as text rather than doubles, so
    // amounts keep all their digits.
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Declared after the query, so it is destroyed first, while the query still lives, and also
    // when one of the calls below throws.
    ResultDrain drain{query};
    if (readsProcedureRows())
        runProcedure(query);
    else
        runPrepared(query);
    // Read before the drain moves on to later results.
    m_rowsAffected = query.numRowsAffected();
    if (rows)
        readRows(query);
}

void SqlDataSet::runPrepared(QSqlQuery &query)
{
    // Without parameters the text protocol serves every statement, SHOW included.
    if (m_statement.names().isEmpty()) {
        if (!query.exec(m_statement.original()))
            throwDatabaseError(query.lastError());
        return;
    }
    // The text depends on the values, as an amount gets a CAST around its placeholder: they must
    // be set before this line.
    if (!query.prepare(m_statement.withPlaceholders([this](int index) { return placeholderFor(index); })))
        throwDatabaseError(query.lastError());
    bindOrThrow(query);
    if (!query.exec())
        throwDatabaseError(query.lastError());
}

void SqlDataSet::runProcedure(QSqlQuery &query)
{
    // On MariaDB the values are written into the CALL: one round trip.
    const std::optional<QString> call = SqlWithLiterals(
        database(), m_statement, [this](int index) { return boundParam(index); },
        [this](int index) { return isAmount(m_params.value(index)); });
    if (call) {
        if (!query.exec(*call))
            throwDatabaseError(query.lastError());
        return;
    }
    // A value without a literal form: every parameter through session variables, in one statement.
    const QStringList &names = m_statement.names();
    // Here a name counts once, however often the CALL uses it: AETAB gives "@vekp_AETAB = ?", or
    // the CAST form for an amount. The variables belong to the session, so the SET and the CALL
    // must use the same connection.
    if (!names.isEmpty()) {
        QStringList assignments;
        for (int i = 0; i < names.size(); ++i)
            assignments << QStringLiteral("%1%2 = %3").arg(kProcedureVariablePrefix, names.at(i), placeholderFor(i));
        QSqlQuery set(database());
        // The SET is drained at the end of this block, before the CALL goes out on the same
        // connection.
        ResultDrain drain{set};
        if (!set.prepare(QStringLiteral("SET ") + assignments.join(QStringLiteral(", "))))
            throwDatabaseError(set.lastError());
        for (int i = 0; i < names.size(); ++i)
            set.addBindValue(boundParam(i));
        if (!set.exec())
            throwDatabaseError(set.lastError());
    }
    if (!query.exec(m_statement.withVariables(kProcedureVariablePrefix)))
        throwDatabaseError(query.lastError());
}

void SqlDataSet::readFields(const QSqlRecord &record)
{
    // Names are stored in capitals, as columnOf() looks them up, so a lookup ignores case.
    m_fields.clear();
    m_columns.clear();
    for (int i = 0; i < record.count(); ++i) {
        m_fields.append(describe(record.field(i)));
        // The first column of a name wins, as in a lookup by name.
        if (!m_columns.contains(m_fields.last().name.toUpper()))
            m_columns.insert(m_fields.last().name.toUpper(), i);
    }
}

void SqlDataSet::readRows(QSqlQuery &query)
{
    // Cleared before the test, so that a statement returning no result set leaves no rows of an
    // earlier run.
    m_rows.clear();
    if (!query.isSelect())
        return;
    readFields(query.record());
    const int columns = int(m_fields.size());
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        m_rows.append(std::move(row));
    }
    // next() returns false at the end and on a failure alike; without this check a result cut
    // short would pass for a complete one.
    if (query.lastError().type() != QSqlError::NoError)
        throwDatabaseError(query.lastError());
}

void SqlDataSet::open()
{
    if (m_open)
        return;
    try {
        run(true);
    } catch (...) {
        // The failure may have come in the middle of reading: the rows already fetched are
        // dropped.
        m_rows.clear();
        m_visible.clear();
        throw;
    }
    // Set before rebuildVisible(), which emits currentRowChanged(): a listener reading value() at
    // that moment gets the first row, where a closed data set would give it nothing.
    m_open = true;
    rebuildVisible();
    emit opened();
}

void SqlDataSet::close()
{
    // Done even when no rows are open, since execSql() keeps a statement without opening the data
    // set.
    m_kept.reset();
    if (!m_open)
        return;
    m_open = false;
    m_rows.clear();
    m_visible.clear();
    m_current = 0;
    m_eof = m_bof = true;
    emit closed();
}

void SqlDataSet::refresh()
{
    if (!m_open) {
        open();
        return;
    }
    // Taken before run() replaces the rows. It holds values rather than an index, since the record
    // may come back at another place.
    const Bookmark mark = bookmark();
    const int row = m_current;
    try {
        run(true);
    } catch (...) {
        // The old rows may already be gone, so the data set closes rather than show a partial
        // result.
        close();
        throw;
    }
    rebuildVisible();
    // When the record is gone the cursor stays near its old place: from row 9, with 5 rows left,
    // it goes to row 4. With no row left, moveTo() turns -1 into 0.
    if (!gotoBookmark(mark))
        moveTo(qMin(row, recordCount() - 1));
    emit rowsReset();
}

qint64 SqlDataSet::execSql()
{
    // Only a parameterised statement that is no CALL can be kept; the others are run afresh.
    if (m_keepPrepared && !m_statement.names().isEmpty() && !readsProcedureRows())
        return execKept();
    run(false);
    return m_rowsAffected;
}

void SqlDataSet::setKeepPrepared(bool on)
{
    m_keepPrepared = on;
    if (!on)
        m_kept.reset();
}

qint64 SqlDataSet::execKept()
{
    QSqlDatabase db = database();
    const QString text = m_statement.withPlaceholders([this](int index) { return placeholderFor(index); });
    // The same SQL can give two texts: a parameter that goes from an amount to NULL changes from
    // the CAST form to a plain "?", and the statement is prepared again.
    if (!m_kept || m_keptText != text) {
        m_kept = std::make_unique<QSqlQuery>(db);
        m_kept->setForwardOnly(true);
        if (!m_kept->prepare(text)) {
            const QSqlError error = m_kept->lastError();
            m_kept.reset();
            throwDatabaseError(error);
        }
        m_keptText = text;
    }
    const QList<int> &occurrences = m_statement.occurrences();
    for (int i = 0; i < occurrences.size(); ++i)
        m_kept->bindValue(i, boundParam(occurrences.at(i)));
    if (!m_kept->exec()) {
        // Copied before reset() destroys the query that holds it. With m_kept empty, the next call
        // prepares the statement anew.
        const QSqlError error = m_kept->lastError();
        m_kept.reset();
        throwDatabaseError(error);
    }
    m_rowsAffected = m_kept->numRowsAffected();
    // Frees the result but keeps the statement prepared, with the connection ready for others.
    m_kept->finish();
    return m_rowsAffected;
}

void SqlDataSet::rebuildVisible()
{
    m_visible.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        bool accepted = true;
        if (m_filtered && m_filter) {
            // Points currentSourceRow() at the row under test, so the filter can read it through
            // value() and the fields of this data set. It must return to -1 even when the filter
            // throws, or later reads would stick to this row instead of following the cursor.
            m_filterRow = row;
            try {
                accepted = m_filter(*this);
            } catch (...) {
                m_filterRow = -1;
                throw;
            }
            m_filterRow = -1;
        }
        if (accepted)
            m_visible.append(row);
    }
    // The cursor does not keep its place: a caller that wants it back must move it afterwards, as
    // refresh() does.
    first();
}

// Only the lower bound is corrected, so callers must pass a row below recordCount() unless the set
// is empty. Both flags are cleared on a set with rows, which is why first() and last() set theirs
// after this call.
void SqlDataSet::moveTo(int row)
{
    m_current = qMax(0, row);
    m_bof = m_eof = false;
    if (isEmpty())
        m_bof = m_eof = true;
    emit currentRowChanged(recNo());
}

void SqlDataSet::setRecNo(int row)
{
    // A row out of range is ignored and the cursor stays.
    if (row >= 0 && row < recordCount())
        moveTo(row);
}

void SqlDataSet::first()
{
    moveTo(0);
    m_bof = true;
}

void SqlDataSet::next()
{
    // With 3 rows, calls from row 0 lead to 1, then 2; the next one stays on row 2 and sets m_eof.
    // So the end shows only after a step past the last row, and a loop that tests it handles that
    // row too.
    if (m_current + 1 < recordCount()) {
        moveTo(m_current + 1);
    } else {
        m_eof = true;
        m_bof = isEmpty();
    }
}

void SqlDataSet::prior()
{
    if (m_current > 0 && !isEmpty()) {
        moveTo(m_current - 1);
    } else {
        // Mirrors next(): the cursor stays on the first row. Both flags are true together only
        // when there are no rows.
        m_bof = true;
        m_eof = isEmpty();
    }
}

void SqlDataSet::last()
{
    moveTo(recordCount() - 1);
    m_eof = true;
}

int SqlDataSet::columnOf(const QString &name) const
{
    return m_columns.value(name.toUpper(), -1);
}

int SqlDataSet::currentSourceRow() const
{
    // The row under test by the filter goes before the cursor, whose m_visible list is still being
    // rebuilt at that time.
    if (m_filterRow >= 0)
        return m_filterRow;
    if (!m_open || m_visible.isEmpty())
        return -1;
    return m_visible.at(m_current);
}

DataField SqlDataSet::field(int column) const
{
    if (column < 0 || column >= fieldCount())
        throw DatabaseError(QStringLiteral("Colonne %1 absente de : %2").arg(column).arg(description()));
    return DataField(this, column);
}

DataField SqlDataSet::field(const QString &name) const
{
    const int column = columnOf(name);
    if (column < 0)
        throw DatabaseError(QStringLiteral("Champ %1 absent de : %2").arg(name, description()));
    return DataField(this, column);
}

QVariant SqlDataSet::value(int column) const
{
    const int row = currentSourceRow();
    // Without a current row or a valid column the result is an empty QVariant, where field()
    // throws for an unknown column.
    if (row < 0 || column < 0 || column >= fieldCount())
        return {};
    return m_rows.at(row).at(column);
}

QVariant SqlDataSet::valueAt(int row, int column) const
{
    if (!m_open || row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    // The row counts visible rows: with m_visible holding 2 and 5, row 1 reads m_rows at 5.
    return m_rows.at(m_visible.at(row)).at(column);
}

bool SqlDataSet::rowMatches(int sourceRow, const QList<int> &columns, const QVariantList &values,
                            bool caseInsensitive) const
{
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // All the columns must match. Fewer values than columns is no match, and values in excess are
    // ignored.
    for (int i = 0; i < columns.size(); ++i) {
        if (i >= values.size())
            return false;
        const int column = columns.at(i);
        if (!sameValue(m_rows.at(sourceRow).at(column), values.at(i), m_fields.at(column).kind, cs))
            return false;
    }
    return true;
}

bool SqlDataSet::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive)
{
    QList<int> columns;
    // Trimmed, so "A; B" works as "A;B". An unknown name throws before any row is looked at.
    for (const QString &name : fields)
        columns.append(field(name.trimmed()).column());
    for (int row = 0; row < recordCount(); ++row) {
        if (rowMatches(m_visible.at(row), columns, values, caseInsensitive)) {
            moveTo(row);
            return true;
        }
    }
    // The cursor has not moved when nothing matches.
    return false;
}

bool SqlDataSet::locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive)
{
    if (!keyFields.contains(QLatin1Char(';')))
        return locate(QStringList{keyFields}, values.mid(0, 1), caseInsensitive);
    return locate(keyFields.split(QLatin1Char(';')), values, caseInsensitive);
}

bool SqlDataSet::locatePrefix(const QString &fieldName, const QString &prefix)
{
    // Every text starts with an empty prefix, so one would always lead to the first row.
    if (prefix.isEmpty() || !m_open)
        return false;
    const int column = field(fieldName).column();
    for (int row = 0; row < recordCount(); ++row) {
        if (valueAt(row, column).toString().startsWith(prefix, Qt::CaseInsensitive)) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

SqlDataSet::Bookmark SqlDataSet::bookmark() const
{
    const int row = currentSourceRow();
    if (row < 0)
        return {};
    Bookmark mark;
    // The mark holds the key fields' values. Without key fields, or with one absent from the
    // result, it holds the whole row; gotoBookmark() chooses its columns by the same rule.
    for (const QString &name : m_keyFields) {
        const int column = columnOf(name);
        if (column < 0)
            return m_rows.at(row);
        mark.append(m_rows.at(row).at(column));
    }
    return mark.isEmpty() ? m_rows.at(row) : mark;
}

bool SqlDataSet::gotoBookmark(const Bookmark &mark)
{
    if (mark.isEmpty() || !m_open)
        return false;
    QList<int> columns;
    for (const QString &name : m_keyFields)
        columns.append(columnOf(name));
    if (columns.isEmpty() || columns.contains(-1)) {
        columns.clear();
        for (int i = 0; i < fieldCount(); ++i)
            columns.append(i);
    }
    // The columns may have changed since the mark was taken, and its values would then no longer
    // line up with them.
    if (columns.size() != mark.size())
        return false;
    for (int row = 0; row < recordCount(); ++row) {
        // Case counts here, and the first match wins: among identical rows without a key, the
        // cursor goes to the first.
        if (rowMatches(m_visible.at(row), columns, mark, false)) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

void SqlDataSet::setRecordFilter(RecordFilter filter)
{
    m_filter = std::move(filter);
    // While filtering is off or the data set is closed, the filter is only stored; setFiltered()
    // or open() applies it later.
    if (m_open && m_filtered) {
        rebuildVisible();
        emit rowsReset();
    }
}

void SqlDataSet::setFiltered(bool on)
{
    // Setting the same state again must not rebuild the list, as that would send the cursor back
    // to the first row.
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (m_open) {
        rebuildVisible();
        emit rowsReset();
    }
}

void SqlDataSet::setDisplayHandler(const QString &field, DisplayHandler handler)
{
    // An empty handler removes the one in place. Handlers are kept by field name, so they still
    // apply after a refresh that moves the column.
    if (handler)
        m_displayHandlers.insert(field.toUpper(), std::move(handler));
    else
        m_displayHandlers.remove(field.toUpper());
}

const SqlDataSet::DisplayHandler *SqlDataSet::displayHandler(int column) const
{
    if (column < 0 || column >= fieldCount())
        return nullptr;
    const auto it = m_displayHandlers.constFind(m_fields.at(column).name.toUpper());
    // Points into m_displayHandlers: the caller must not keep it past the next
    // setDisplayHandler().
    return it == m_displayHandlers.constEnd() ? nullptr : &*it;
}
