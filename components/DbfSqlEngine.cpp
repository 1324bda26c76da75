/*
 * Runs one SELECT over dBase files by copying them into an in-memory SQLite database. Callers load
 * the tables first, since prepare compiles the statement against them, then either write the
 * result to a new dBase file or call resultFields and read the rows with nextRow and rowValue.
 * Each loaded column's declared type records its dBase field, so a result column taken straight
 * from a table gets that field back; computed columns are described by a first pass over their
 * values. m_select holds the one prepared statement that these steps share, and failures leave as
 * exceptions.
 */
#include "DbfSqlEngine.h"

#include "DbfNumber.h"
#include "DbfReader.h"
#include "DbfWriter.h"
#include "Montant.h"
#include "VekError.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <cstring>

namespace {

const QString kOnlySelect = QStringLiteral("Seule une requête SELECT peut être exécutée sur les fichiers dBase.");
const QString kOneStatement =
    QStringLiteral("La requête sur les fichiers dBase ne doit contenir qu'une seule instruction SELECT.");

// Widths a result column takes from its values.
constexpr int kIntegerWidth = 11;
constexpr int kAmountWidth = 20;
constexpr int kAmountDecimals = 4;

// Declared types of the loaded tables: "TEXT_C(8)", "INT_N(11)", "TEXT_N(20,4)",
// "TEXT_D", "INT_L". The prefix sets SQLite's affinity, so that no value is
// converted on its way in; the rest says what the dBase field was.
const QRegularExpression kDeclaredType(QStringLiteral("^(?:TEXT|INT)_([CNFDL])(?:\\((\\d+)(?:,(\\d+))?\\))?$"),
                                       QRegularExpression::CaseInsensitiveOption);

bool holdsDecimalText(const DbfField &field)
{
    return field.type == DbfType::Float || (field.type == DbfType::Numeric && field.decimals > 0);
}

// Quotes inside the name are doubled, so a"b becomes "a""b" and the name stays one identifier.
QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString columnDefinition(const DbfField &field)
{
    const QString name = quotedIdentifier(field.name);
    switch (field.type) {
    case DbfType::Character:
        return QStringLiteral("%1 TEXT_C(%2)").arg(name).arg(field.width);
    case DbfType::Numeric:
    case DbfType::Float:
        if (!holdsDecimalText(field))
            return QStringLiteral("%1 INT_N(%2)").arg(name).arg(field.width);
        // The collation belongs to the column, so comparisons, ORDER BY and GROUP BY on it go
        // through compareDecimalTexts. The enumerator's own value supplies the N or F that
        // kDeclaredType reads back.
        return QStringLiteral("%1 TEXT_%2(%3,%4) COLLATE DECIMAL")
            .arg(name, QChar::fromLatin1(char(field.type))).arg(field.width).arg(field.decimals);
    case DbfType::Date:
        return name + QStringLiteral(" TEXT_D");
    case DbfType::Logical:
        return name + QStringLiteral(" INT_L");
    }
    return name;
}

// Amounts compare by value, so that '0.0000' = 0 and '9.5' < '10.25'; text
// that is no number sorts after the numbers.
int compareDecimalTexts(void *, int aLength, const void *a, int bLength, const void *b)
{
    // SQLite passes lengths and no closing zero, hence the views. Two texts that are not numbers
    // fall back on their bytes, the shorter first when one begins the other (AB before ABC), so
    // that sorting stays consistent.
    const std::optional<DecimalText> x = parseDecimalText(QByteArrayView(static_cast<const char *>(a), aLength));
    const std::optional<DecimalText> y = parseDecimalText(QByteArrayView(static_cast<const char *>(b), bLength));
    if (x && y)
        return compareDecimals(*x, *y);
    if (x.has_value() != y.has_value())
        return x ? -1 : 1;
    const int byBytes = std::memcmp(a, b, size_t(qMin(aLength, bLength)));
    return byBytes != 0 ? byBytes : aLength - bLength;
}

// The dBase field that a declared type of a loaded table gives back.
std::optional<DbfField> fieldOfDeclaredType(const char *declared)
{
    // SQLite gives no declared type for an expression such as SUM(X); the empty answer sends that
    // column to profileValues.
    if (declared == nullptr)
        return std::nullopt;
    const QRegularExpressionMatch match = kDeclaredType.match(QString::fromUtf8(declared));
    if (!match.hasMatch())
        return std::nullopt;
    // A missing group converts to 0, so INT_N(11) gives width 11 and no decimals. TEXT_F(5,4)
    // gives max(5, 4 + 2) = 6 characters, within the maximum width.
    const int width = match.captured(2).toInt();
    const int decimals = match.captured(3).toInt();
    switch (match.captured(1).toUpper().at(0).toLatin1()) {
    case 'C':
        return DbfField::character({}, width);
    case 'N':
    case 'F':
        // The family writes numbers as N, which asks two characters more than decimals.
        return DbfField::numeric({}, decimals > 0 ? qMin(DbfField::kMaxNumericWidth, qMax(width, decimals + 2)) : width,
                                 decimals);
    case 'D':
        return DbfField::date({});
    case 'L':
        return DbfField::logical({});
    default:
        return std::nullopt;
    }
}

} // namespace

// What the values of a column without declared type hold.
struct ValueProfile
{
    bool text = false, real = false, integer = false;
    int longestText = 0;

    DbfField field() const
    {
        // Text wins over real and real over integer, because SQLite types each value by itself and
        // one column may mix them. A column that holds nothing but nulls, or has no rows, becomes
        // a one-character text.
        if (text)
            return DbfField::character({}, qBound(1, longestText, DbfField::kMaxCharacterWidth));
        if (real)
            return DbfField::numeric({}, kAmountWidth, kAmountDecimals);
        if (integer)
            return DbfField::numeric({}, kIntegerWidth, 0);
        return DbfField::character({}, 1);
    }
};

namespace {

QString columnText(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

QString columnName(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(sqlite3_column_name(stmt, column));
}

// The result field's name: the column's, cut to 10 characters; a column whose
// name is no field name (an expression, a parameter) is named by its position.
QString resultFieldName(sqlite3_stmt *stmt, int column, const QStringList &taken)
{
    // Positions count from 1: a second column without a usable name becomes COLUMN2. taken holds
    // the names given to the columns before it.
    QString name = columnName(stmt, column).left(DbfField::kMaxNameLength);
    if (!isDbfFieldName(name))
        name = QStringLiteral("COLUMN%1").arg(column + 1);
    return dbfFieldNameFor(name, taken);
}

[[noreturn]] void binaryColumn(sqlite3_stmt *stmt, int column)
{
    throw DatabaseError(QStringLiteral("La colonne \"%1\" de la requête sur les fichiers dBase donne des données "
                                       "binaires, qu'un fichier dBase ne peut recevoir.")
                            .arg(columnName(stmt, column)));
}

QVariant resultValue(sqlite3_stmt *stmt, int column, const DbfField &field)
{
    // The stored type is read per value and before any text is asked for, since a conversion by
    // SQLite can make it meaningless.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, column));
    // In a field that is not Numeric the number becomes text of 15 significant digits, which hides
    // binary noise: 0.1 + 0.2 gives 0.3.
    case SQLITE_FLOAT:
        // A computed number (a sum, a product): to the nearest ten-thousandth.
        if (field.type == DbfType::Numeric)
            return QVariant::fromValue(Montant::fromDouble(sqlite3_column_double(stmt, column)));
        return QString::number(sqlite3_column_double(stmt, column), 'g', 15);
    case SQLITE_TEXT:
        return columnText(stmt, column);
    default:
        binaryColumn(stmt, column);
    }
}


// --- A result value as its file would give it back ----------------------------

[[noreturn]] void refuseValue(const DbfField &field, const QVariant &value, const QString &reason)
{
    throw ConversionError(QStringLiteral("La valeur \"%1\" ne convient pas au champ \"%2\" du résultat de la requête "
                                         "sur les fichiers dBase : %3.")
                              .arg(value.userType() == qMetaTypeId<Montant>() ? value.value<Montant>().toSql()
                                                                               : value.toString(),
                                   field.name, reason));
}

bool isBlankValue(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// Cut to the field's width; the file keeps no trailing blank.
QVariant textAsRead(const DbfField &field, const QVariant &value)
{
    // A character field has no null, so a null comes back as empty text.
    if (value.isNull())
        return QString();
    QString text = value.userType() == qMetaTypeId<Montant>() ? value.value<Montant>().toSql() : value.toString();
    // The cut comes before the trimming: AB, two blanks and CD in a width of 4 is cut to AB and
    // two blanks, then becomes AB. In the other order those blanks would stay.
    text.truncate(field.width);
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == u'\0'))
        --n;
    text.truncate(n);
    return text;
}

// Written with the field's decimals, read back as the reader reads it.
QVariant numberAsRead(const DbfField &field, const QVariant &value)
{
    if (isBlankValue(value))
        return {};
    std::optional<DecimalText> number;
    if (value.userType() == qMetaTypeId<Montant>())
        number = DecimalText::fromMontant(value.value<Montant>());
    else if (value.typeId() == QMetaType::LongLong)
        number = DecimalText::fromInteger(value.toLongLong());
    else
        number = parseDecimalText(value.toString().toLatin1());
    if (!number)
        refuseValue(field, value, QStringLiteral("ce n'est pas un nombre"));
    QByteArray text;
    // A value with too many decimals or digits is refused. refuseValue does not return, so the
    // refusing cases cannot run on into the next one.
    switch (formatDecimalField(*number, field.width, field.decimals, text)) {
    case DecimalFit::Fits:
        break;
    case DecimalFit::TooManyDecimals:
        refuseValue(field, value, QStringLiteral("elle a plus de %1 décimales").arg(field.decimals));
    case DecimalFit::TooWide:
        refuseValue(field, value, QStringLiteral("elle est trop large"));
    }
    const std::optional<DecimalText> written = parseDecimalText(text, field.type == DbfType::Float);
    // Decimals go back as text to keep them exact. Whole numbers go back as 64-bit integers, so a
    // number of twenty nines is refused below even if the field is wide enough.
    if (field.type == DbfType::Float || field.decimals > 0)
        return written->toString();
    const std::optional<qint64> integer = written->toInteger();
    if (!integer)
        refuseValue(field, value, QStringLiteral("elle est trop large"));
    return qlonglong(*integer);
}

QVariant dateAsRead(const DbfField &field, const QVariant &value)
{
    if (isBlankValue(value))
        return {};
    const QByteArray text = value.toString().trimmed().toLatin1();
    // Eight characters are taken as the dBase form 20240131, other lengths as 2024-01-31, the form
    // in which loadTable stores dates. The year must fit the four digits of a date field.
    const QDate date = text.size() == 8 ? dbfDateFromText(text) : dateFromIsoText(text);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        refuseValue(field, value, QStringLiteral("ce n'est pas une date"));
    return date;
}

QVariant logicalAsRead(const DbfField &field, const QVariant &value)
{
    if (isBlankValue(value))
        return {};
    // SQLite has no boolean type: loadTable stores 1 and 0, and other integers are refused. A
    // value that is neither integer nor text yields an empty text below, which matches no letter
    // and is refused too.
    if (value.typeId() == QMetaType::LongLong && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return value.toLongLong() == 1;
    const QString text = value.typeId() == QMetaType::QString ? value.toString().trimmed().toUpper() : QString();
    if (text == u"T" || text == u"Y")
        return true;
    if (text == u"F" || text == u"N")
        return false;
    refuseValue(field, value, QStringLiteral("ce n'est pas une valeur logique"));
}

QVariant valueAsRead(const DbfField &field, const QVariant &value)
{
    switch (field.type) {
    case DbfType::Character:
        return textAsRead(field, value);
    case DbfType::Numeric:
    case DbfType::Float:
        return numberAsRead(field, value);
    case DbfType::Date:
        return dateAsRead(field, value);
    case DbfType::Logical:
        return logicalAsRead(field, value);
    }
    return {};
}

} // namespace

struct DbfSqlEngine::Statement
{
    // Null until a prepare succeeds; sqlite3_finalize accepts null, so a Statement can be
    // destroyed at any stage, also when an exception leaves loadTable.
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

DbfSqlEngine::DbfSqlEngine()
{
    if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
        fail(QStringLiteral("Impossible de créer la base en mémoire des fichiers dBase"));
    // Must precede loadTable, whose decimal columns name this collation.
    if (sqlite3_create_collation_v2(m_db, "DECIMAL", SQLITE_UTF8, nullptr, compareDecimalTexts, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Impossible de préparer la base en mémoire des fichiers dBase"));
}

DbfSqlEngine::~DbfSqlEngine()
{
    // sqlite3_close refuses to close while a statement is still alive, so the SELECT goes first.
    m_select.reset();
    sqlite3_close(m_db);
}

void DbfSqlEngine::fail(const QString &what) const
{
    // The message is that of the latest call on m_db, so fail must be called before another SQLite
    // call replaces it.
    throw DatabaseError(QStringLiteral("%1 : %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void DbfSqlEngine::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Erreur de la base en mémoire des fichiers dBase"));
}

void DbfSqlEngine::requireSelect(const QString &statement)
{
    // A first look at the wording; prepare then asks SQLite itself whether the statement writes. A
    // query opening with WITH or a comment is turned down here even if it just reads.
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!select.match(statement).hasMatch())
        throw DatabaseError(kOnlySelect);
}

void DbfSqlEngine::loadTable(const QString &tableName, DbfReader &source)
{
    source.open();
    QStringList columns, markers;
    for (int i = 0; i < source.fieldCount(); ++i) {
        columns += columnDefinition(source.dbfField(i));
        markers += QStringLiteral("?");
    }
    const QString table = quotedIdentifier(tableName);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(u',')).toUtf8().constData());
    Statement insert;
    const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, markers.join(u',')).toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &insert.handle, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Impossible de charger le fichier \"%1\"").arg(source.description()));
    // One transaction around the rows spares SQLite a commit per insert.
    exec("BEGIN");
    for (source.first(); !source.eof(); source.next()) {
        for (int i = 0; i < source.fieldCount(); ++i) {
            int rc = SQLITE_OK;
            // Plain ASCII text goes as it is stored: it is its own UTF-8.
            if (const std::optional<QByteArrayView> ascii = source.asciiText(i)) {
                // Binding a null pointer would store NULL, so an empty text is given as "".
                // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the
                // call.
                if (sqlite3_bind_text(insert.handle, i + 1, ascii->isEmpty() ? "" : ascii->data(), int(ascii->size()),
                                      SQLITE_TRANSIENT)
                    != SQLITE_OK)
                    fail(QStringLiteral("Impossible de charger le fichier \"%1\"").arg(source.description()));
                continue;
            }
            // Values follow the declared columns: logicals go in as 1 or 0, dates as ISO text,
            // which sorts by date, and what is left as its text. Nothing is bound as a real.
            const QVariant value = source.value(i);
            if (value.isNull())
                rc = sqlite3_bind_null(insert.handle, i + 1);
            else if (value.typeId() == QMetaType::LongLong)
                rc = sqlite3_bind_int64(insert.handle, i + 1, value.toLongLong());
            else if (value.typeId() == QMetaType::Bool)
                rc = sqlite3_bind_int(insert.handle, i + 1, value.toBool() ? 1 : 0);
            else if (value.typeId() == QMetaType::QDate)
                rc = sqlite3_bind_text(insert.handle, i + 1, value.toDate().toString(Qt::ISODate).toUtf8().constData(),
                                       -1, SQLITE_TRANSIENT);
            else
                rc = sqlite3_bind_text(insert.handle, i + 1, value.toString().toUtf8().constData(), -1,
                                       SQLITE_TRANSIENT);
            if (rc != SQLITE_OK)
                fail(QStringLiteral("Impossible de charger le fichier \"%1\"").arg(source.description()));
        }
        // The reset makes the statement ready for the next record; it keeps the old bindings, but
        // the loop above binds each column again.
        if (sqlite3_step(insert.handle) != SQLITE_DONE || sqlite3_reset(insert.handle) != SQLITE_OK)
            fail(QStringLiteral("Impossible de charger le fichier \"%1\"").arg(source.description()));
    }
    exec("COMMIT");
    source.close();
}

void DbfSqlEngine::prepare(const QString &statement, const QHash<QString, QVariant> &paramsByUpperName)
{
    requireSelect(statement);
    m_select = std::make_unique<Statement>();
    const QByteArray sql = statement.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_select->handle, &tail) != SQLITE_OK)
        fail(QStringLiteral("Erreur dans la requête sur les fichiers dBase"));
    if (m_select->handle == nullptr || !sqlite3_stmt_readonly(m_select->handle))
        throw DatabaseError(kOnlySelect);
    // tail points past the first statement: "SELECT 1;" leaves nothing and passes, "SELECT 1;
    // SELECT 2" leaves the second and is refused.
    if (!QByteArrayView(tail, sql.constData() + sql.size() - tail).trimmed().isEmpty())
        throw DatabaseError(kOneStatement);
    bindParameters(paramsByUpperName);
}

void DbfSqlEngine::bindParameters(const QHash<QString, QVariant> &paramsByUpperName)
{
    sqlite3_stmt *stmt = m_select->handle;
    // SQLite numbers parameters from 1, and a name used twice is one parameter. The prefix is part
    // of the name and is skipped: :dateMin is looked up as DATEMIN, so the keys must be upper
    // case. Parameters written ?, @x or $x are refused, as are those without an entry.
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char *placeholder = sqlite3_bind_parameter_name(stmt, i);
        const QString name = QString::fromUtf8(placeholder ? placeholder + 1 : "");
        const auto found = paramsByUpperName.constFind(name.toUpper());
        if (placeholder == nullptr || *placeholder != ':' || found == paramsByUpperName.cend())
            throw DatabaseError(QStringLiteral("Le paramètre \"%1\" de la requête sur les fichiers dBase n'a pas de "
                                               "valeur.").arg(placeholder ? name : QStringLiteral("?")));
        // A Montant is bound as text, which a decimal column compares by value through its
        // collation; dates take the ISO form that loadTable stored, so that they compare as text.
        const QVariant &value = *found;
        int rc = SQLITE_OK;
        if (value.isNull())
            rc = sqlite3_bind_null(stmt, i);
        else if (value.typeId() == QMetaType::Bool)
            rc = sqlite3_bind_int(stmt, i, value.toBool() ? 1 : 0);
        else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                 || value.typeId() == QMetaType::UInt)
            rc = sqlite3_bind_int64(stmt, i, value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(stmt, i, value.toDouble());
        else if (value.userType() == qMetaTypeId<Montant>())
            rc = sqlite3_bind_text(stmt, i, value.value<Montant>().toSql().toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
        else if (value.typeId() == QMetaType::QDate)
            rc = sqlite3_bind_text(stmt, i, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_text(stmt, i, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("Impossible de donner sa valeur au paramètre \"%1\"").arg(name));
    }
}

void DbfSqlEngine::writeResult(const QString &resultPath)
{
    // Must come first: it may run the statement once to profile its columns, and resets it for the
    // loop below. The file is created after it, so a binary value in a computed column is refused
    // before the writer starts.
    const QList<DbfField> fields = resultFields();
    sqlite3_stmt *stmt = m_select->handle;
    DbfWriter writer;
    writer.create(resultPath, fields);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < fields.size(); ++c)
            writer.setValue(c, resultValue(stmt, c, fields[c]));
        writer.post();
    }
    // The loop ends both after the last row and on an error; SQLITE_DONE tells the two apart
    // before writer.close is reached.
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Erreur pendant la requête sur les fichiers dBase"));
    writer.close();
}

// Call it after prepare and before reading rows, since a profiling pass would lose the current
// position.
QList<DbfField> DbfSqlEngine::resultFields(int *rowCount)
{
    sqlite3_stmt *stmt = m_select->handle;
    const int columns = sqlite3_column_count(stmt);
    QList<std::optional<DbfField>> declared;
    QList<int> undeclared;
    for (int c = 0; c < columns; ++c) {
        declared += fieldOfDeclaredType(sqlite3_column_decltype(stmt, c));
        if (!declared.last())
            undeclared += c;
    }
    QList<ValueProfile> profiles(columns);
    // -1 tells the caller that the rows were not counted, because each column had a declared type
    // and no pass was made; 0 is a real count.
    const int rows = undeclared.isEmpty() ? -1 : profileValues(profiles, undeclared);
    if (rowCount)
        *rowCount = rows;
    QList<DbfField> fields;
    QStringList taken;
    for (int c = 0; c < columns; ++c) {
        DbfField field = declared[c].value_or(profiles[c].field());
        field.name = resultFieldName(stmt, c, taken);
        taken += field.name;
        fields += field;
    }
    return fields;
}

// One pass over the rows to see what the columns without declared type hold;
// the statement is then ready to run again. The rows counted.
int DbfSqlEngine::profileValues(QList<ValueProfile> &profiles, const QList<int> &columns)
{
    sqlite3_stmt *stmt = m_select->handle;
    int rc;
    int rows = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        for (const int c : columns) {
            ValueProfile &profile = profiles[c];
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                profile.integer = true;
                break;
            case SQLITE_FLOAT:
                profile.real = true;
                break;
            case SQLITE_TEXT:
                profile.text = true;
                // Measured on the decoded text, not in bytes: é counts 1 though it takes two bytes
                // in UTF-8.
                profile.longestText = qMax(profile.longestText, int(columnText(stmt, c).size()));
                break;
            case SQLITE_BLOB:
                binaryColumn(stmt, c);
            default:
                break;
            }
        }
    }
    if (rc != SQLITE_DONE || sqlite3_reset(stmt) != SQLITE_OK)
        fail(QStringLiteral("Erreur pendant la requête sur les fichiers dBase"));
    return rows;
}

void DbfSqlEngine::rewind()
{
    // Bound parameters survive the reset, so the same query runs again.
    if (sqlite3_reset(m_select->handle) != SQLITE_OK)
        fail(QStringLiteral("Erreur pendant la requête sur les fichiers dBase"));
}

bool DbfSqlEngine::nextRow()
{
    // After the end SQLite would by default start the query over on another step, so callers must
    // stop at the first false and use rewind to read again.
    const int rc = sqlite3_step(m_select->handle);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Erreur pendant la requête sur les fichiers dBase"));
    return false;
}

QVariant DbfSqlEngine::rowValue(int column, const DbfField &field) const
{
    // Valid while nextRow's last answer was true. field must be the one resultFields gave for this
    // column, as its type and width decide the conversion and the refusals.
    return valueAsRead(field, resultValue(m_select->handle, column, field));
}
