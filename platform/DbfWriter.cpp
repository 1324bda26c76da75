/*
 * Builds a dBase table on disk from fixed-width records assembled in memory. create() lays out the
 * field offsets and writes an empty table; setValue() encodes a value to its field's width and
 * copies it into the current record; post() moves that record to a pending buffer, which flush()
 * writes out before rewriting the header. The pending buffer and the two counters link these
 * steps, and m_flushed decides both where the next block lands and what count the header shows.
 * Refused values leave as ConversionError, file trouble as FileError.
 */
#include "DbfWriter.h"

#include "Cp1252.h"
#include "DbfLayout.h"
#include "DbfNumber.h"
#include "Montant.h"
#include "VekError.h"

#include <QDate>
#include <QFileInfo>
#include <QtEndian>

using namespace DbfLayout;

namespace {

// Posted records are written in blocks of about this size.
constexpr qsizetype kFlushThreshold = 256 * 1024;

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Bool is not in the list, so character and number fields refuse a bool instead of storing it as 0
// or 1.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

bool isMontant(const QVariant &value)
{
    return value.userType() == qMetaTypeId<Montant>();
}

bool isFloatingPoint(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Text made only of spaces is not blank here; it goes on to the parsing of the field's type.
bool isBlank(const QVariant &value)
{
    return value.isNull() || (isText(value) && value.toString().isEmpty());
}

// How a refused value is shown in its message.
QString shownValue(const QVariant &value)
{
    if (isMontant(value))
        return value.value<Montant>().toShortString();
    return value.toString();
}

std::optional<qint64> integerOf(const QVariant &value)
{
    // An unsigned value above 9223372036854775807 has no qint64 form, so it yields nothing and
    // encodeNumber() refuses it as too wide. Values of the other integer types fit as they are.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const quint64 v = value.toULongLong();
        if (v > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    return value.toLongLong();
}

} // namespace

DbfWriter::~DbfWriter()
{
    // An exception leaving a destructor would end the program, so a failed last flush is only
    // logged. A caller that must know of the failure has to call close() itself.
    try {
        close();
    } catch (const FileError &error) {
        qWarning("%s", qPrintable(error.message()));
    }
}

void DbfWriter::create(const QString &filePath, const QList<DbfField> &fields)
{
    // A table still open is flushed and closed first, because its layout and counters are replaced
    // below. The structure check runs before the new file is opened, so refused fields do not
    // truncate a file already at that path.
    close();
    if (const QString problem = dbfStructureProblem(fields); !problem.isEmpty())
        throw FileError(QStringLiteral("Impossible de créer le fichier \"%1\" : %2.")
                            .arg(fileNameOf(filePath), problem), filePath);
    m_filePath = filePath;
    m_fields = fields;
    m_offsets.clear();
    // Byte 0 of a record is its deletion mark, so fields start at 1. Widths 5 and 8 give offsets 1
    // and 6 and a record length of 14.
    m_recordLength = 1;
    for (const DbfField &field : fields) {
        m_offsets.append(m_recordLength);
        m_recordLength += field.width;
    }
    // The extra byte is the terminator that header() puts after the last descriptor.
    m_headerLength = kHeaderSize + kDescriptorSize * int(fields.size()) + 1;
    m_posted = m_flushed = 0;
    m_unflushed.clear();
    m_file.setFileName(filePath);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw FileError(QStringLiteral("Impossible de créer le fichier \"%1\" : %2.")
                            .arg(fileNameOf(filePath), m_file.errorString()), filePath);
    // m_flushed was zeroed above, so header() counts no records and the file is a complete empty
    // table from the start.
    writeAt(0, header() + kEndOfFile);
    append();
}

int DbfWriter::columnOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DbfWriter::append()
{
    // Overwrites the whole record, so no value of the previous one lingers. Calling append()
    // without post() drops what was set.
    m_record.fill(' ', m_recordLength);
    m_record[0] = kLiveRecord;
}

void DbfWriter::setValue(int column, const QVariant &value)
{
    const DbfField &field = fieldAt(column);
    QByteArray text;
    try {
        text = encode(field, value);
    } catch (const ConversionError &) {
        // Puts the posted records on disk before the refusal reaches the caller. The record being
        // filled keeps its earlier values. If this flush fails, its FileError is what the caller
        // sees.
        flush();
        throw;
    }
    // The encoded text must be exactly field.width bytes: a shorter one would leave old bytes
    // behind it, a longer one would run into the next field.
    std::copy(text.cbegin(), text.cend(), m_record.begin() + m_offsets[column]);
}

void DbfWriter::setValue(const QString &name, const QVariant &value)
{
    const int column = columnOf(name);
    if (column < 0)
        throw FileError(QStringLiteral("Le champ \"%1\" est absent du fichier \"%2\".")
                            .arg(name, fileNameOf(m_filePath)), m_filePath);
    setValue(column, value);
}

void DbfWriter::post()
{
    if (!isOpen())
        throw FileError(QStringLiteral("Le fichier \"%1\" n'est pas ouvert en écriture.").arg(fileNameOf(m_filePath)),
                        m_filePath);
    m_unflushed += m_record;
    ++m_posted;
    append();
    // With 14-byte records the threshold of 262144 bytes is reached at the 18725th pending record.
    if (m_unflushed.size() >= kFlushThreshold)
        flush();
}

// The block starts where the last one ended, over the old end-of-file mark: with a 97-byte header,
// 14-byte records and 10 of them flushed, at 97 + 140 = 237. A new mark follows the added records.
void DbfWriter::flush()
{
    if (!isOpen())
        return;
    // Records first, then the count that makes them part of the table.
    writeAt(m_headerLength + m_flushed * m_recordLength, m_unflushed + kEndOfFile);
    // header() reads m_flushed, so the counter must move before the header is written. If writing
    // the block threw, these lines are skipped and a later flush writes the same block at the same
    // offset.
    m_flushed = m_posted;
    m_unflushed.clear();
    writeAt(0, header());
    if (!m_file.flush())
        throw FileError(QStringLiteral("Impossible d'écrire dans le fichier \"%1\" : %2.")
                            .arg(fileNameOf(m_filePath), m_file.errorString()), m_filePath);
}

void DbfWriter::close()
{
    if (!isOpen())
        return;
    // The file is closed even when the flush fails, so isOpen() turns false and the destructor
    // does not try again.
    try {
        flush();
    } catch (const FileError &) {
        m_file.close();
        throw;
    }
    m_file.close();
}

QByteArray DbfWriter::header() const
{
    // Bytes not set below stay zero, which also pads each field name in its descriptor.
    QByteArray bytes(m_headerLength, '\0');
    char *h = bytes.data();
    const QDate today = QDate::currentDate();
    h[kVersionAt] = char(kVersionPlain);
    // The year takes one byte, counted from 1900: 2024 is stored as 124.
    h[kDateAt] = char(today.year() - 1900);
    h[kDateAt + 1] = char(today.month());
    h[kDateAt + 2] = char(today.day());
    // Counts the flushed records, not the posted ones, so the header does not announce records
    // still in memory.
    qToLittleEndian<quint32>(quint32(m_flushed), h + kRecordCountAt);
    qToLittleEndian<quint16>(quint16(m_headerLength), h + kHeaderLengthAt);
    qToLittleEndian<quint16>(quint16(m_recordLength), h + kRecordLengthAt);
    h[kLanguageAt] = char(kLanguageWindowsAnsi);
    for (int i = 0; i < m_fields.size(); ++i) {
        char *d = h + kHeaderSize + i * kDescriptorSize;
        const QByteArray name = m_fields[i].name.toLatin1();
        std::copy(name.cbegin(), name.cend(), d);
        d[kTypeAt] = char(m_fields[i].type);
        d[kWidthAt] = char(m_fields[i].width);
        d[kDecimalsAt] = char(m_fields[i].decimals);
    }
    h[m_headerLength - 1] = kHeaderTerminator;
    return bytes;
}

void DbfWriter::writeAt(qint64 offset, const QByteArray &bytes)
{
    if (!m_file.seek(offset) || m_file.write(bytes) != bytes.size())
        throw FileError(QStringLiteral("Impossible d'écrire dans le fichier \"%1\" : %2.")
                            .arg(fileNameOf(m_filePath), m_file.errorString()), m_filePath);
}

void DbfWriter::refuse(const DbfField &field, const QVariant &value, const QString &reason)
{
    throw ConversionError(QStringLiteral("La valeur \"%1\" ne convient pas au champ \"%2\" %3 du fichier \"%4\" : %5.")
                              .arg(shownValue(value), field.name, field.typeText(), fileNameOf(m_filePath),
                                   reason));
}

const DbfField &DbfWriter::fieldAt(int column) const
{
    if (column < 0 || column >= m_fields.size())
        throw FileError(QStringLiteral("Le fichier \"%1\" n'a pas de champ numéro %2.")
                            .arg(fileNameOf(m_filePath)).arg(column + 1), m_filePath);
    return m_fields[column];
}

QByteArray DbfWriter::encode(const DbfField &field, const QVariant &value)
{
    // Null is settled here for each field type, before the type's own encoder is chosen.
    if (value.isNull())
        return QByteArray(field.width, ' ');
    switch (field.type) {
    case DbfType::Character:
        return encodeCharacter(field, value);
    case DbfType::Numeric:
    case DbfType::Float:
        return encodeNumber(field, value);
    case DbfType::Date:
        return encodeDate(field, value);
    case DbfType::Logical:
        return encodeLogical(field, value);
    }
    return QByteArray(field.width, ' ');
}

QByteArray DbfWriter::encodeCharacter(const DbfField &field, const QVariant &value)
{
    QString text;
    if (isText(value))
        text = value.toString();
    else if (isInteger(value))
        text = value.toString();
    else if (isMontant(value))
        text = value.value<Montant>().toSql();
    else
        refuse(field, value, QStringLiteral("un champ texte prend un texte, un entier ou un montant"));
    char32_t missing = 0;
    // The whole text is encoded before it is cut, so a character outside Windows-1252 is refused
    // even when it lies beyond the field's width.
    const std::optional<QByteArray> bytes = Cp1252::encodeExact(text, &missing);
    if (!bytes)
        refuse(field, value, QStringLiteral("le caractère \"%1\" n'existe pas en Windows-1252")
                                 .arg(QString::fromUcs4(&missing, 1)));
    // Windows-1252 has one byte a character, so the cut cannot split one.
    return bytes->left(field.width).leftJustified(field.width, ' ');
}

QByteArray DbfWriter::encodeNumber(const DbfField &field, const QVariant &value)
{
    if (isBlank(value))
        return QByteArray(field.width, ' ');
    std::optional<DecimalText> number;
    if (isMontant(value)) {
        number = DecimalText::fromMontant(value.value<Montant>());
    } else if (isInteger(value)) {
        if (const std::optional<qint64> integer = integerOf(value))
            number = DecimalText::fromInteger(*integer);
        else
            refuse(field, value, QStringLiteral("elle est trop large"));
    } else if (isText(value)) {
        number = parseDecimalText(value.toString().toLatin1());
    } else if (isFloatingPoint(value)) {
        refuse(field, value, QStringLiteral("un nombre y est écrit depuis un montant exact ou un entier, "
                                            "jamais depuis un nombre à virgule flottante"));
    }
    // Also reached by types that no branch above takes, such as a bool or a date.
    if (!number)
        refuse(field, value, QStringLiteral("ce n'est pas un nombre"));
    QByteArray text;
    // refuse() does not return, so the two failing cases cannot fall through to the next one.
    switch (formatDecimalField(*number, field.width, field.decimals, text)) {
    case DecimalFit::Fits:
        break;
    case DecimalFit::TooManyDecimals:
        refuse(field, value, QStringLiteral("elle a plus de %1 décimales").arg(field.decimals));
    case DecimalFit::TooWide:
        refuse(field, value, QStringLiteral("elle est trop large"));
    }
    return text;
}

QByteArray DbfWriter::encodeDate(const DbfField &field, const QVariant &value)
{
    if (isBlank(value))
        return QByteArray(field.width, ' ');
    QDate date;
    if (value.typeId() == QMetaType::QDate) {
        date = value.toDate();
    } else if (isText(value)) {
        // Trimming comes first because the length picks the parser: eight characters, as in
        // "20240131", go to the dBase form, other lengths, as in "2024-01-31", to the ISO form.
        const QByteArray text = value.toString().trimmed().toLatin1();
        date = text.size() == 8 ? dbfDateFromText(text) : dateFromIsoText(text);
    }
    // The stored year has four digits, hence the range 1 to 9999. A value of another type left the
    // date invalid and is refused here too.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        refuse(field, value, QStringLiteral("ce n'est pas une date"));
    return dbfDateText(date);
}

QByteArray DbfWriter::encodeLogical(const DbfField &field, const QVariant &value)
{
    if (isBlank(value))
        return QByteArray(" ");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "T" : "F";
    // Other integers go on with an empty text and end in the refusal, so 2 is not taken as true.
    if (isInteger(value) && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return value.toLongLong() == 1 ? "T" : "F";
    const QString text = isText(value) ? value.toString().trimmed().toUpper() : QString();
    if (text == u"T" || text == u"Y")
        return "T";
    if (text == u"F" || text == u"N")
        return "F";
    refuse(field, value, QStringLiteral("ce n'est pas une valeur logique"));
}
