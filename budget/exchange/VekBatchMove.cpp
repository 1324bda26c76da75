/*
 * Copies the records of a data cursor into a new dBase file or to the end of a MySQL table. Both
 * copies take the same course: open the source, settle the list of "target=source" entries,
 * resolve every entry to a column, then walk the records once. Towards dBase, the source's column
 * kinds decide the fields and DbfWriter takes the values. Towards MySQL, the columns read from
 * information_schema decide how ColumnValue converts each value, and TableInserter gathers the
 * rows into multi-row INSERT statements. The map is checked before the first record is written,
 * and the MySQL connection must already be open, since it is looked up without being opened.
 */
#include "VekBatchMove.h"

#include "DbfNumber.h"
#include "DbfWriter.h"
#include "Montant.h"
#include "ServerCollation.h"
#include "SqlErrors.h"
#include "SqlLiteral.h"
#include "SqlTable.h"
#include "VekError.h"

#include <QDir>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace {

// A source field name is at most this long in a map entry.
constexpr int kMaxSourceName = 255;
// Characters of one INSERT statement, well below any server's largest packet:
// a 3,000-line budget goes in two round trips.
constexpr qsizetype kStatementLength = 512 * 1024;
// The text of DateTimeDbfText, such as "31/12/2024 23:59:59", takes 19 of these characters.
constexpr int kDateTimeWidth = 30;

struct MapEntry
{
    QString target;
    QString source;
};

// Splits at the first "=" only: "LIB=LIBELLE" gives target LIB and source LIBELLE, and "A=B=C"
// gives target A and source "B=C". Without "=", the whole entry serves as both names.
MapEntry SplitEntry(const QString &entry)
{
    const qsizetype equals = entry.indexOf(u'=');
    if (equals < 0)
        return {entry, entry};
    return {entry.left(equals), entry.mid(equals + 1).left(kMaxSourceName)};
}

// The source's column named by an entry; FileError when it has none.
int SourceColumn(const DataCursor &source, const QString &name)
{
    const int column = source.columnOf(name);
    if (column < 0)
        throw FileError(QStringLiteral("Le champ %1 est absent de %2.").arg(name, source.description()));
    return column;
}

// The range is set before the value because QProgressBar ignores a value outside its range. A
// count of 0 makes the range 0 to 0, which Qt draws as a busy indicator. A null bar means that no
// progress is shown.
void StartProgress(QProgressBar *bar, int count)
{
    if (!bar)
        return;
    bar->setRange(0, count);
    bar->setValue(0);
}

// The position is read back from the bar itself, so the copy loops need no counter for it.
void Step(QProgressBar *bar)
{
    if (bar)
        bar->setValue(bar->value() + 1);
}

// The list the copy works with: the caller's when it gave one, else `own`.
QStringList &MapOf(QStringList *given, QStringList &own)
{
    // The result is a reference: entries appended through it land directly in the caller's list,
    // and `own` has to live as long as the map is used.
    return given ? *given : own;
}

bool IsDouble(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// What the writer takes for a value of a column of this kind.
QVariant DbfValue(const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return {};
    if (kind == FieldKind::DateTime)
        return DateTimeDbfText(value.toDateTime());
    // A floating value becomes a Montant before it is written, so the writer receives an amount
    // with a fixed number of decimals and not a binary fraction.
    if (IsDouble(value))
        return QVariant::fromValue(Montant::fromDouble(value.toDouble()));
    return value;
}

// --- The MySQL table's columns -------------------------------------------------

enum class ColumnKind { Text, Decimal, Integer, Date, DateTime, Other };

// One column of the target as DescribeColumn reads it. Only the members that belong to its kind
// are filled; the others keep their zero. A type that is not recognised stays Other, and
// ColumnValue then passes its values on unconverted.
struct TargetColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Other;
    qint64 length = 0;          // characters of a text column
    // The precision counts all the digits and the scale those after the point: DECIMAL(10,2) gives
    // 10 and 2, which leaves 8 digits for the integer part.
    int precision = 0, scale = 0;
    qint64 minimum = 0, maximum = 0;   // of an integer column
    bool nullable = true;
    bool hasDefault = false;
    int padTo = 0;              // a fixed-width code
    bool capitals = false;      // a code or a chapter type
};

struct IntegerRange
{
    const char *type;
    qint64 minimum, maximum;
};

// The type names are in lower case because DescribeColumn lowers DATA_TYPE before comparing. A
// type added here is range-checked by IntegerValue with no other change.
constexpr IntegerRange kIntegerRanges[] = {
    {"tinyint", -128, 127},
    {"smallint", -32768, 32767},
    {"mediumint", -8388608, 8388607},
    {"int", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
    {"bigint", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
};

// The budget's codes, stored padded to their width wherever they are kept.
int FixedCodeWidth(const QString &column)
{
    // The answer 0 means that the column is not padded. DescribeColumn also derives the capitals
    // from this width, so a code added here is both padded and put in capitals.
    const QString name = column.toUpper();
    if (name == u"CHAPITRE_ID")
        return 3;
    if (name == u"COMPTE_ID")
        return 7;
    if (name == u"GESTION_ID")
        return 5;
    return 0;
}

// The indexes 0 to 6 follow the order of the SELECT list in ReadColumns, so the two must change
// together.
TargetColumn DescribeColumn(const QSqlQuery &row)
{
    TargetColumn column;
    column.name = row.value(0).toString();
    const QString type = row.value(1).toString().toLower();
    column.nullable = row.value(5).toString() == u"YES";
    column.hasDefault = !row.value(6).isNull();
    if (type == u"varchar" || type == u"char") {
        column.kind = ColumnKind::Text;
        column.length = row.value(2).toLongLong();
        column.padTo = FixedCodeWidth(column.name);
        column.capitals = column.padTo > 0 || column.name.compare(u"TYPE_CHAPITRE", Qt::CaseInsensitive) == 0;
    } else if (type == u"decimal") {
        column.kind = ColumnKind::Decimal;
        column.precision = row.value(3).toInt();
        column.scale = row.value(4).toInt();
    } else if (type == u"date") {
        column.kind = ColumnKind::Date;
    } else if (type == u"datetime" || type == u"timestamp") {
        column.kind = ColumnKind::DateTime;
    } else {
        for (const IntegerRange &range : kIntegerRanges)
            if (type == QLatin1String(range.type)) {
                column.kind = ColumnKind::Integer;
                column.minimum = range.minimum;
                column.maximum = range.maximum;
            }
    }
    return column;
}

// The list is in the table's own column order, which the map built by position depends on.
QList<TargetColumn> ReadColumns(const SqlTable &table)
{
    QSqlQuery query(QSqlDatabase::database(table.connectionName(), false));
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral(
            "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, "
            "IS_NULLABLE, COLUMN_DEFAULT FROM information_schema.COLUMNS "
            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION")))
        throwDatabaseError(query.lastError());
    query.addBindValue(table.tableName());
    if (!query.exec())
        throwDatabaseError(query.lastError());
    QList<TargetColumn> columns;
    while (query.next())
        columns.append(DescribeColumn(query));
    // information_schema answers an unknown table with no rows and no SQL error, so the empty list
    // is the only sign of it.
    if (columns.isEmpty())
        throw DatabaseError(QStringLiteral("La table %1 n'existe pas dans la base.").arg(table.tableName()));
    return columns;
}

// The result refers to an element of `columns`, so the list must outlive it and stay unmodified.
// Case is ignored, as MySQL does for column names.
const TargetColumn &ColumnNamed(const QList<TargetColumn> &columns, const QString &name, const QString &table)
{
    for (const TargetColumn &column : columns)
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    throw DatabaseError(QStringLiteral("La colonne %1 est absente de la table %2.").arg(name, table));
}

// --- Values for the MySQL table ----------------------------------------------

// Why a value does not fit its column.
struct Refusal
{
    // Only the end of a sentence: AppendRecords puts it after a colon, behind the value, the
    // record number and the column. The "elle" in these reasons stands for "La valeur", which
    // opens that sentence.
    QString reason;
};

// QVariant would turn a boolean into "true" or "false"; "1" and "0" also let it pass as a number
// in DecimalValue.
QString TextOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// Capitals come first, then padding, and the length is checked last, on the text that will really
// be stored. For COMPTE_ID, "12a" becomes "12A" followed by four spaces. An empty code becomes all
// spaces.
QVariant TextValue(const TargetColumn &column, const QVariant &value)
{
    QString text = column.capitals ? ServerCollation::upper(TextOf(value)) : TextOf(value);
    if (text.size() < column.padTo)
        text = text.leftJustified(column.padTo, u' ');
    if (text.size() > column.length)
        throw Refusal{QStringLiteral("elle a plus de %1 caractères").arg(column.length)};
    return text;
}

QVariant DecimalValue(const TargetColumn &column, const QVariant &value)
{
    if (IsDouble(value))
        return Montant::fromDouble(value.toDouble()).toSql();
    const std::optional<DecimalText> number = parseDecimalText(TextOf(value).toLatin1());
    if (!number)
        throw Refusal{QStringLiteral("ce n'est pas un nombre")};
    // The zeros at the end are removed from a copy used for the check alone, so that they do not
    // count as decimals. With a scale of 2, "12.3400" passes because "34" remains, while "12.345"
    // is refused.
    QByteArray fraction = number->fraction;
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (fraction.size() > column.scale)
        throw Refusal{QStringLiteral("elle a plus de %1 décimales").arg(column.scale)};
    // The digits before the point have what the scale leaves them: in a DECIMAL(10,2), a ninth
    // integer digit is refused.
    if (number->integer.size() > column.precision - column.scale)
        throw Refusal{QStringLiteral("elle est trop grande")};
    return number->toString();
}

// Integer types that fit a signed 64-bit value are taken directly. Everything else, an unsigned
// 64-bit value included, goes through its text and the decimal parser.
QVariant IntegerValue(const TargetColumn &column, const QVariant &value)
{
    std::optional<qint64> integer;
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        integer = value.toLongLong();
        break;
    case QMetaType::Bool:
        integer = value.toBool() ? 1 : 0;
        break;
    default:
        if (const std::optional<DecimalText> number = parseDecimalText(TextOf(value).toLatin1()))
            integer = number->toInteger();
    }
    if (!integer)
        throw Refusal{QStringLiteral("ce n'est pas un nombre entier")};
    // Both limits are allowed values: a tinyint column takes 127 and refuses 128.
    if (*integer < column.minimum || *integer > column.maximum)
        throw Refusal{QStringLiteral("elle est hors des limites de la colonne")};
    return *integer;
}

QDateTime DateTimeOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    // A format must match the whole text, so at most one of these four can fit and the order does
    // not change the result. "03/04/2024" is read as 3 April, at midnight. The first format reads
    // back what DateTimeDbfText writes.
    for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime read = QDateTime::fromString(text, QLatin1String(format));
        if (read.isValid())
            return read;
    }
    return {};
}

QVariant DateValue(const TargetColumn &column, const QVariant &value)
{
    const QDateTime moment = DateTimeOf(value);
    if (!moment.isValid())
        throw Refusal{QStringLiteral("ce n'est pas une date")};
    // A DATE column receives the day alone; the time of the moment is not kept.
    if (column.kind == ColumnKind::Date)
        return moment.date();
    return moment;
}

// Nulls are settled here, so the conversions below start from a value that is not null. A null
// that is let through goes on as an empty variant, which AppendValueLiteral writes as DEFAULT or
// NULL.
QVariant ColumnValue(const TargetColumn &column, const QVariant &value)
{
    if (value.isNull()) {
        if (!column.nullable && !column.hasDefault)
            throw Refusal{QStringLiteral("la colonne demande une valeur")};
        return {};
    }
    switch (column.kind) {
    case ColumnKind::Text: return TextValue(column, value);
    case ColumnKind::Decimal: return DecimalValue(column, value);
    case ColumnKind::Integer: return IntegerValue(column, value);
    case ColumnKind::Date:
    case ColumnKind::DateTime: return DateValue(column, value);
    case ColumnKind::Other: break;
    }
    return value;
}

QString Quoted(const QString &identifier)
{
    return u'`' + identifier + u'`';
}

// A value the driver would bind as NULL.
bool IsSqlNull(const QVariant &value)
{
    // In Qt 6 a QVariant that holds a null QString is not itself null, hence the second test.
    return value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isNull());
}

// A converted value written into the statement: a NULL the column replaces
// by its default as DEFAULT (what an insert that does not name the column
// gives), an exact decimal as a number, every other value as the literal of
// the type it would be bound as (texts in hexadecimal).
void AppendValueLiteral(QString &statement, const TargetColumn &column, const QVariant &value)
{
    if (IsSqlNull(value)) {
        // DEFAULT is written only for a NOT NULL column that has a default. A nullable column
        // receives NULL, even when it has a default.
        statement += !column.nullable && column.hasDefault ? QLatin1String("DEFAULT") : QLatin1String("NULL");
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // Only text that IsPlainDecimal accepts enters the statement without being encoded; any
        // other text takes the literal form, even for a decimal column.
        if (column.kind == ColumnKind::Decimal && IsPlainDecimal(text))
            statement += text;
        else
            AppendSqlTextLiteral(statement, text);
        return;
    }
    // IntegerValue returns its result as a qint64, which arrives here.
    case QMetaType::LongLong:
        statement += QString::number(value.toLongLong());
        return;
    default:
        break;
    }
    if (const std::optional<QString> literal = SqlLiteral(value)) {
        statement += *literal;
        return;
    }
    // A date outside the years 1000 to 9999 goes as its ISO text, as the server reads it.
    AppendSqlTextLiteral(statement, value.metaType().id() == QMetaType::QDateTime
                                     ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                 : value.metaType().id() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                                            : value.toString());
}

// The INSERT statements of one table: rows written as literals into
// statements of up to kStatementLength characters, each sent in one exchange.
class TableInserter
{
public:
    // The inserter keeps pointers to the columns, so the caller's list must outlive it. The order
    // of `columns` fixes the order of the names in the head, and therefore that of the values
    // given to Add.
    TableInserter(const SqlTable &table, const QList<const TargetColumn *> &columns)
        : m_database(QSqlDatabase::database(table.connectionName(), false)), m_columns(columns)
    {
        QStringList names;
        for (const TargetColumn *column : columns)
            names << Quoted(column->name);
        m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(Quoted(table.tableName()), names.join(u','));
        m_statement.reserve(kStatementLength + 4096);
    }

    // Takes one value per column, in the constructor's order. The row is only gathered here: a
    // server error such as a duplicate key appears when the whole statement is sent, possibly many
    // rows later, and so is not tied to one record.
    void Add(const QVariantList &values)
    {
        m_statement += m_rows == 0 ? m_head : QStringLiteral(",");
        m_statement += u'(';
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                m_statement += u',';
            AppendValueLiteral(m_statement, *m_columns[i], values[i]);
        }
        m_statement += u')';
        ++m_rows;
        // The size is tested after the row is added, so a statement can pass the limit by up to
        // one row, and a row is never split between two statements.
        if (m_statement.size() >= kStatementLength)
            Flush();
    }

    // Must be called once after the last Add, because the destructor sends nothing. With no rows
    // waiting it does nothing, so an empty source runs no INSERT.
    void Flush()
    {
        if (m_rows == 0)
            return;
        QSqlQuery query(m_database);
        query.setForwardOnly(true);
        const bool ok = query.exec(m_statement);
        // The text and the count are cleared before the error is raised, so a failed statement is
        // not sent again by a later Flush.
        m_statement.clear();
        m_rows = 0;
        if (!ok)
            throwDatabaseError(query.lastError());
    }

private:
    QSqlDatabase m_database;
    QList<const TargetColumn *> m_columns;
    QString m_head, m_statement;
    // Rows in the current statement; zero tells Add to begin with the head and not with a comma.
    int m_rows = 0;
};

// Every record of the source, converted, to the inserter.
void AppendRecords(DataCursor &Source, const QList<int> &sources, const QList<const TargetColumn *> &targets,
                   const QString &table, TableInserter &inserter, QProgressBar *ProgressBar)
{
    QVariantList values;
    values.reserve(targets.size());
    int record = 0;
    for (Source.first(); !Source.eof(); Source.next()) {
        // Counted before the conversion, so the first record is number 1 in the messages.
        ++record;
        values.clear();
        for (int i = 0; i < targets.size(); ++i) {
            const QVariant value = Source.value(sources[i]);
            try {
                values << ColumnValue(*targets[i], value);
            } catch (const Refusal &refusal) {
                throw ConversionError(QStringLiteral("La valeur \"%1\" de l'enregistrement n° %2 de %3 ne convient pas "
                                                     "à la colonne %4 de la table %5 : %6.")
                                          .arg(TextOf(value))
                                          .arg(record)
                                          .arg(Source.description(), targets[i]->name, table, refusal.reason));
            }
        }
        // The row is handed over once all its values are converted, so a refusal cannot leave half
        // a row in the statement.
        inserter.Add(values);
        Step(ProgressBar);
    }
    // Sends the rows that did not fill a last statement; without this call they would be lost.
    inserter.Flush();
}

} // namespace

// Separators and the two dot names are refused so that the file stays directly inside FilePath.
QString TDbfTable::Path() const
{
    if (TableName.isEmpty() || TableName.contains(u'/') || TableName.contains(u'\\') || TableName == u".."
        || TableName == u".")
        throw FileError(QStringLiteral("Le nom de table « %1 » n'est pas un nom de fichier.").arg(TableName));
    return QDir(FilePath).filePath(TableName);
}

QString DateTimeDbfText(const QDateTime &value)
{
    // The quotes make the separators literal characters. Milliseconds are dropped: 5 March 2024 at
    // 14:07:09.250 gives "05/03/2024 14:07:09".
    return value.toString(QStringLiteral("dd'/'MM'/'yyyy HH':'mm':'ss"));
}

DbfField DbfFieldForColumn(const FieldInfo &column, const QString &name)
{
    switch (column.kind) {
    case FieldKind::String:
        // A column that reports a size of zero or less still gets a field one character wide, and
        // a very wide one is held to the dBase maximum.
        return DbfField::character(name, qBound(1, column.size, DbfField::kMaxCharacterWidth));
    case FieldKind::Integer:
        // Display widths: 4 a tinyint, 6 a smallint, 20 a bigint.
        if (column.size > 0 && column.size <= 6)
            return DbfField::numeric(name, 4);
        // A column with no known size also lands here and gets the width of 11.
        return DbfField::numeric(name, column.size >= 20 ? 18 : 11);
    case FieldKind::Decimal:
    case FieldKind::Float:
        return DbfField::numeric(name, DbfField::kMaxNumericWidth, Montant::kDecimals);
    case FieldKind::Date:
        return DbfField::date(name);
    case FieldKind::DateTime:
        return DbfField::character(name, kDateTimeWidth);
    case FieldKind::Boolean:
        return DbfField::logical(name);
    default:
        throw FileError(QStringLiteral("Le champ %1 n'a pas un type qu'un fichier dBase puisse recevoir.").arg(column.name));
    }
}

void BatchMoveDataSet(DataCursor &Source, TDbfTable &Target, QStringList *FieldMap, QProgressBar *ProgressBar)
{
    // The name is checked first, so a bad one fails before the source is opened.
    const QString path = Target.Path();
    // Set before open(), so the source is closed even when opening it fails.
    const auto closing = qScopeGuard([&Source] { Source.close(); });
    Source.open();
    StartProgress(ProgressBar, Source.recordCount());

    QStringList own;
    QStringList &map = MapOf(FieldMap, own);
    if (map.isEmpty()) {
        QStringList taken;
        for (int i = 0; i < Source.fieldCount(); ++i) {
            const QString column = Source.fieldInfo(i).name;
            // The names already given are passed along with each new column, and the entry keeps
            // both names, the dBase one in front.
            taken << dbfFieldNameFor(column, taken);
            map << taken.last() + u'=' + column;
        }
    }

    // Three parallel lists: position i is the same map entry in each, and also the writer's field
    // number i.
    QList<int> columns;
    QList<FieldKind> kinds;
    QList<DbfField> fields;
    for (const QString &text : std::as_const(map)) {
        const MapEntry entry = SplitEntry(text);
        columns << SourceColumn(Source, entry.source);
        kinds << Source.fieldInfo(columns.last()).kind;
        fields << DbfFieldForColumn(Source.fieldInfo(columns.last()), entry.target);
    }

    DbfWriter writer;
    // The file is created only once every entry is resolved, so an absent source field or an
    // unsupported type leaves an existing file as it was.
    writer.create(path, fields);
    for (Source.first(); !Source.eof(); Source.next()) {
        for (int i = 0; i < columns.size(); ++i)
            writer.setValue(i, DbfValue(Source.value(columns[i]), kinds[i]));
        writer.post();
        Step(ProgressBar);
    }
    // Reached only when every record has been posted; after an exception, only the writer's
    // destruction follows.
    writer.close();
}

void BatchMoveDataSet(DataCursor &Source, SqlTable &Target, QStringList *FieldMap, QProgressBar *ProgressBar)
{
    // Read before the source is opened, so an unknown table fails with nothing to close. The list
    // must stay alive and unchanged to the end, because `targets` points into it.
    const QList<TargetColumn> tableColumns = ReadColumns(Target);
    const auto closing = qScopeGuard([&Source] { Source.close(); });
    Source.open();
    StartProgress(ProgressBar, Source.recordCount());

    QStringList own;
    QStringList &map = MapOf(FieldMap, own);
    if (map.isEmpty()) {
        // Fewer fields than columns is accepted: five fields for a table of seven fill the first
        // five. The names are not compared, so the order of the source's fields matters.
        if (Source.fieldCount() > tableColumns.size())
            throw DatabaseError(QStringLiteral("La table %1 n'a que %2 colonnes pour les %3 champs de %4.")
                                    .arg(Target.tableName())
                                    .arg(tableColumns.size())
                                    .arg(Source.fieldCount())
                                    .arg(Source.description()));
        for (int i = 0; i < Source.fieldCount(); ++i)
            map << tableColumns[i].name + u'=' + Source.fieldInfo(i).name;
    }

    QList<int> sources;
    QList<const TargetColumn *> targets;
    for (const QString &text : std::as_const(map)) {
        const MapEntry entry = SplitEntry(text);
        sources << SourceColumn(Source, entry.source);
        targets << &ColumnNamed(tableColumns, entry.target, Target.tableName());
    }
    // Compares addresses, which works because `targets` points to these same elements. A required
    // column that no entry fills is reported here, before any row is sent.
    for (const TargetColumn &column : tableColumns)
        if (!column.nullable && !column.hasDefault && !targets.contains(&column))
            throw DatabaseError(QStringLiteral("La colonne %1 de la table %2 demande une valeur que %3 ne donne pas.")
                                    .arg(column.name, Target.tableName(), Source.description()));

    TableInserter inserter(Target, targets);
    try {
        AppendRecords(Source, sources, targets, Target.tableName(), inserter, ProgressBar);
    } catch (const DatabaseError &error) {
        // Only a duplicate key is reworded; a bare throw passes any other error on with its own
        // type.
        if (!isDuplicateKey(error))
            throw;
        // The native error code goes along with the new text, so a caller can still read it.
        throw DatabaseError(AppendFailureText(error, Target.tableName(), Source.description()), error.nativeError());
    }
}

QString AppendFailureText(const VekError &Error, const QString &Table, const QString &Source)
{
    // Errors of another class give a null pointer here and keep their own message.
    const auto *database = dynamic_cast<const DatabaseError *>(&Error);
    if (!database || !isDuplicateKey(*database))
        return Error.message();
    // The capture is greedy and runs to the last "' for key", so a key that itself contains a
    // quote is taken whole.
    static const QRegularExpression entry(QStringLiteral("^Duplicate entry '(.*)' for key"));
    const QRegularExpressionMatch match = entry.match(Error.message());
    // Padded codes end in spaces, hence the trimming: '101    ' is shown as 101. When the server's
    // wording does not match, its full message stands in for the key.
    const QString key = match.hasMatch() ? match.captured(1).trimmed() : Error.message();
    return QStringLiteral("La table %1 a déjà une ligne de la clé « %2 », que %3 lui donne encore : la base ne "
                          "distingue ni les majuscules ni les accents dans ses clés.")
        .arg(Table, key, Source);
}
