/*
 * Loads a whole dBase file into memory and walks its live records as a cursor. open() reads the
 * bytes, then checks the header, the field descriptors and each record's deletion flag, in that
 * order, since each step relies on lengths that the one before has proved. What remains is a list
 * of byte offsets, one per live record; the current row is an index into it, and value() decodes a
 * field from the bytes at each call. Broken structure and unreadable values alike end in
 * malformed(), which throws FileError with the file's name.
 */
#include "DbfReader.h"

#include "Cp1252.h"
#include "DbfLayout.h"
#include "DbfNumber.h"
#include "VekError.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <algorithm>

using namespace DbfLayout;

namespace {

// dBase IV holds at most 255 fields: the terminator is looked for that far.
constexpr int kMaxDescriptors = 255;

bool isVersionRead(quint8 version)
{
    // A version that announces memos is accepted, but a memo field itself (type M) is not among
    // the types of isTypeRead, so such a file opens just when it has no field of that type.
    return version == kVersionPlain || version == kVersionDbase3Memo || version == kVersionDbase4Memo;
}

bool isTypeRead(char type)
{
    return type == 'C' || type == 'N' || type == 'F' || type == 'D' || type == 'L';
}

QString byteText(char c)
{
    const auto byte = quint8(c);
    if (byte >= 0x20 && byte < 0x7F)
        return QString(QChar::fromLatin1(c));
    // Control and non-ASCII bytes would be unreadable in a message, so they show in hexadecimal: a
    // line feed gives "0x0a".
    return QStringLiteral("0x%1").arg(byte, 2, 16, QChar(u'0'));
}

QByteArrayView withoutTrailingBlanks(QByteArrayView text)
{
    qsizetype n = text.size();
    // Zero bytes count as padding as well as blanks. Blanks at the start are kept, being part of
    // the text.
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0'))
        --n;
    return text.first(n);
}

bool onlyBlankOrZero(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '0' || c == '\0'; });
}

} // namespace

DbfReader::DbfReader(const QString &filePath) : m_filePath(filePath)
{
}

void DbfReader::setFilePath(const QString &filePath)
{
    // The bytes, fields and offsets belong to the old file, so they go before the path changes;
    // the caller must open() again.
    close();
    m_filePath = filePath;
}

void DbfReader::open()
{
    if (m_open)
        return;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2.")
                            .arg(QFileInfo(m_filePath).fileName(), file.errorString()), m_filePath);
    m_bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Impossible de lire le fichier \"%1\" : %2.")
                            .arg(QFileInfo(m_filePath).fileName(), file.errorString()), m_filePath);
    try {
        readHeader();
    } catch (const FileError &) {
        // readHeader may have filled part of the fields and records before it threw. As it appends
        // to those lists, leftovers would mix with the next opening.
        close();
        throw;
    }
    m_open = true;
    m_current = 0;
}

void DbfReader::close()
{
    m_open = false;
    m_bytes.clear();
    m_fields.clear();
    m_infos.clear();
    m_offsets.clear();
    m_records.clear();
    m_current = 0;
}

void DbfReader::next()
{
    // The position may reach one past the last record, which is the end, and stays there however
    // often next() is called.
    if (m_current < m_records.size())
        ++m_current;
}

int DbfReader::columnOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant DbfReader::value(int column) const
{
    // Tested before the end of the rows, so a wrong column throws even when there is no current
    // record. A closed reader has no fields and throws here too.
    if (column < 0 || column >= m_fields.size())
        throw FileError(QStringLiteral("Le fichier \"%1\" n'a pas de champ numéro %2.")
                            .arg(description()).arg(column + 1), m_filePath);
    if (eof())
        return {};
    const qsizetype record = m_records[m_current];
    // Field offsets count from the start of the record, deletion flag included: after a C(10) at
    // offset 1, the next field begins at 11.
    const QByteArrayView text(m_bytes.constData() + record + m_offsets[column], m_fields[column].width);
    return decode(column, text, record);
}

std::optional<QByteArrayView> DbfReader::asciiText(int column) const
{
    // Nothing comes back for a field that is not of type C, for a missing column or at the end; a
    // blank field gives an empty view instead.
    if (column < 0 || column >= m_fields.size() || eof() || m_fields[column].type != DbfType::Character)
        return std::nullopt;
    const QByteArrayView text = withoutTrailingBlanks(QByteArrayView(
        m_bytes.constData() + m_records[m_current] + m_offsets[column], m_fields[column].width));
    // Bytes from 0x80 up need the Windows-1252 decoding that value() does, so the caller has to
    // fall back on it for such text.
    for (const char byte : text)
        if (quint8(byte) == 0 || quint8(byte) >= 0x80)
            return std::nullopt;
    // The view points into m_bytes without a copy: it must not be used after close() or
    // setFilePath().
    return text;
}

QVariant DbfReader::value(const QString &name) const
{
    const int column = columnOf(name);
    if (column < 0)
        throw FileError(QStringLiteral("Le champ \"%1\" est absent du fichier \"%2\".").arg(name, description()),
                        m_filePath);
    return value(column);
}

QString DbfReader::description() const
{
    return QFileInfo(m_filePath).fileName();
}

void DbfReader::malformed(const QString &reason) const
{
    throw FileError(QStringLiteral("Le fichier \"%1\" n'est pas une table dBase valide : %2.")
                        .arg(description(), reason), m_filePath);
}

void DbfReader::readHeader()
{
    if (m_bytes.isEmpty())
        malformed(QStringLiteral("le fichier est vide"));
    if (m_bytes.size() < kHeaderSize)
        malformed(QStringLiteral("l'en-tête est incomplet (%1 octets sur %2)").arg(m_bytes.size()).arg(kHeaderSize));
    const char *h = m_bytes.constData();
    // Through quint8 because char may be signed: 0x83 would otherwise come out negative and match
    // no version.
    m_version = quint8(h[kVersionAt]);
    if (!isVersionRead(m_version))
        malformed(QStringLiteral("la version 0x%1 n'est pas prise en charge").arg(m_version, 2, 16, QChar(u'0')));
    // The date is not checked: impossible values leave an invalid QDate and the file still opens.
    m_lastUpdate = QDate(1900 + quint8(h[kDateAt]), quint8(h[kDateAt + 1]), quint8(h[kDateAt + 2]));
    const quint32 count = qFromLittleEndian<quint32>(h + kRecordCountAt);
    const int headerLength = qFromLittleEndian<quint16>(h + kHeaderLengthAt);
    m_headerLength = headerLength;
    m_recordLength = qFromLittleEndian<quint16>(h + kRecordLengthAt);
    // With this proved, the subtraction in indexRecords cannot go below zero.
    if (headerLength > m_bytes.size())
        malformed(QStringLiteral("l'en-tête annonce %1 octets mais le fichier n'en a que %2")
                      .arg(headerLength).arg(m_bytes.size()));
    readDescriptors(headerLength);
    indexRecords(count, headerLength);
}

void DbfReader::readDescriptors(int headerLength)
{
    const qsizetype terminator = findTerminator();
    // A terminator at byte 96 means (96 - 32) / 32 = 2 fields.
    const int count = int((terminator - kHeaderSize) / kDescriptorSize);
    if (count == 0)
        malformed(QStringLiteral("la table n'a aucun champ"));
    // Some writers pad the header; a whole descriptor's worth would be a field lost.
    if (headerLength < terminator + 1 || headerLength >= terminator + 1 + kDescriptorSize)
        malformed(QStringLiteral("la longueur de l'en-tête (%1 octets) ne correspond pas à ses %2 descripteurs de "
                                 "champs").arg(headerLength).arg(count));
    QSet<QString> names;
    // The first field starts at 1, after the deletion flag; at the end of the loop `width` is the
    // length of a whole record.
    int width = 1;
    for (int i = 0; i < count; ++i) {
        const DbfField field = readDescriptor(m_bytes.constData() + kHeaderSize + i * kDescriptorSize);
        if (names.contains(field.name.toUpper()))
            malformed(QStringLiteral("le champ \"%1\" est en double").arg(field.name));
        names.insert(field.name.toUpper());
        m_fields.append(field);
        m_infos.append(field.info());
        m_offsets.append(width);
        width += field.width;
    }
    // This equality keeps each field view inside its record, and since there is at least one field
    // of width 1 or more, it also makes m_recordLength at least 2, so the divisions by it are
    // sound.
    if (m_recordLength != width)
        malformed(QStringLiteral("la longueur des enregistrements (%1 octets) diffère de celle de ses champs (%2)")
                      .arg(m_recordLength).arg(width));
}

// The 0x0D that ends the descriptors, looked for where a descriptor would begin.
qsizetype DbfReader::findTerminator() const
{
    // The upper bound is included: after 255 descriptors the terminator stands at k = 255.
    // Stepping by whole descriptors keeps a 0x0D inside one, a width of 13 for instance, from
    // being taken for the end.
    for (int k = 0; k <= kMaxDescriptors; ++k) {
        const qsizetype at = kHeaderSize + qsizetype(k) * kDescriptorSize;
        if (at >= m_bytes.size())
            break;
        if (m_bytes[at] == kHeaderTerminator)
            return at;
    }
    malformed(QStringLiteral("la fin des descripteurs de champs (0x0D) est absente"));
}

DbfField DbfReader::readDescriptor(const char *descriptor) const
{
    const QByteArrayView rawName(descriptor, kNameLength);
    // The name ends at the first zero byte, whatever follows it; without one, all 11 bytes are
    // taken.
    const qsizetype nameEnd = rawName.indexOf('\0');
    DbfField field;
    field.name = Cp1252::decode(rawName.first(nameEnd < 0 ? kNameLength : nameEnd)).trimmed();
    const char type = descriptor[kTypeAt];
    field.type = DbfType(type);
    field.width = quint8(descriptor[kWidthAt]);
    field.decimals = quint8(descriptor[kDecimalsAt]);
    const bool printable = std::all_of(field.name.cbegin(), field.name.cend(), [](QChar c) { return c.isPrint(); });
    if (field.name.isEmpty() || !printable)
        malformed(QStringLiteral("un champ n'a pas de nom lisible"));
    if (!isTypeRead(type))
        malformed(QStringLiteral("le champ \"%1\" est de type \"%2\", que le programme ne lit pas")
                      .arg(field.name, byteText(type)));
    if (field.width == 0)
        malformed(QStringLiteral("le champ \"%1\" a une largeur nulle").arg(field.name));
    // The decimals byte has no meaning for these types here, so it is cleared before the check
    // that follows.
    if (field.type == DbfType::Character || field.type == DbfType::Date || field.type == DbfType::Logical)
        field.decimals = 0;
    // Looser than the rule for writing: N(5,4) is read, since ".1234" fits in it, and N(5,5) is
    // refused.
    if (field.decimals > 0 && field.decimals >= field.width)
        malformed(QStringLiteral("le champ \"%1\" a %2 décimales pour %3 caractères")
                      .arg(field.name).arg(field.decimals).arg(field.width));
    // decodeLogical reads its one byte without a check and relies on this.
    if ((field.type == DbfType::Date && field.width != 8) || (field.type == DbfType::Logical && field.width != 1))
        malformed(QStringLiteral("le champ \"%1\" de type \"%2\" a une largeur de %3")
                      .arg(field.name, byteText(type)).arg(field.width));
    return field;
}

void DbfReader::indexRecords(quint32 count, int headerLength)
{
    // Whole records after the header; the division drops the end mark. With a header of 97,
    // records of 19 and 155 bytes in all, 58 / 19 gives 3.
    const qint64 available = (m_bytes.size() - headerLength) / m_recordLength;
    // The count comes from the file, so it is compared with the real size before reserve() asks
    // for that much memory.
    if (qint64(count) > available)
        malformed(QStringLiteral("l'en-tête annonce %1 enregistrements mais le fichier n'en contient que %2")
                      .arg(count).arg(available));
    m_records.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = headerLength + qsizetype(i) * m_recordLength;
        const char flag = m_bytes[record];
        // Deleted records get no entry and so do not appear to the cursor. Any flag but the two
        // known ones suggests that the records are out of step with the header, and refuses the
        // file.
        if (flag == kLiveRecord)
            m_records.append(record);
        else if (flag != kDeletedRecord)
            malformed(QStringLiteral("l'enregistrement %1 a une marque d'effacement invalide (%2)")
                          .arg(i + 1).arg(byteText(flag)));
    }
}

QVariant DbfReader::decode(int column, QByteArrayView text, qsizetype record) const
{
    switch (m_fields[column].type) {
    case DbfType::Character:
        return Cp1252::decode(withoutTrailingBlanks(text));
    case DbfType::Numeric:
    case DbfType::Float:
        return decodeNumber(column, text, record);
    case DbfType::Date:
        return decodeDate(column, text, record);
    case DbfType::Logical:
        return decodeLogical(column, text, record);
    }
    return {};
}

QVariant DbfReader::decodeNumber(int column, QByteArrayView text, qsizetype record) const
{
    const DbfField &field = m_fields[column];
    // A blank field is NULL, not zero.
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<DecimalText> number = parseDecimalText(text, field.type == DbfType::Float);
    if (!number)
        badValue(column, text, record, QStringLiteral("n'est pas un nombre"));
    // Returned as exact text: "  12.5000" gives "12.5000", its trailing zeros kept. An exponent,
    // which is accepted for F fields alone, has been worked out by then.
    if (field.type == DbfType::Float || field.decimals > 0)
        return number->toString();
    // A field declared without decimals may still hold "12.00", read as 12; "12.5" or a number
    // beyond qint64 is an error rather than a rounded value.
    const std::optional<qint64> integer = number->toInteger();
    if (!integer)
        badValue(column, text, record, QStringLiteral("n'est pas un entier que le programme sait lire"));
    return qlonglong(*integer);
}

QVariant DbfReader::decodeDate(int column, QByteArrayView text, qsizetype record) const
{
    // Blanks and zeros both stand for no date, including the "00000000" that dbfDateText gives for
    // an invalid QDate. Other text must be a real date.
    if (onlyBlankOrZero(text))
        return {};
    const QDate date = dbfDateFromText(text);
    if (!date.isValid())
        badValue(column, text, record, QStringLiteral("n'est pas une date"));
    return date;
}

QVariant DbfReader::decodeLogical(int column, QByteArrayView text, qsizetype record) const
{
    switch (text[0]) {
    case 'T': case 't': case 'Y': case 'y':
        return true;
    case 'F': case 'f': case 'N': case 'n':
        return false;
    // "?" and a blank mark a logical not filled in: NULL, not false.
    case '?': case ' ':
        return {};
    default:
        badValue(column, text, record, QStringLiteral("n'est pas une valeur logique"));
    }
}

void DbfReader::badValue(int column, QByteArrayView text, qsizetype record, const QString &what) const
{
    // The place in the file, counted from 1 with deleted records included, as in indexRecords:
    // with a header of 97 and records of 19, offset 135 is record 38 / 19 + 1 = 3. It can
    // therefore be higher than the row's place in the cursor.
    const qsizetype number = (record - m_headerLength) / m_recordLength + 1;
    malformed(QStringLiteral("la valeur \"%1\" du champ \"%2\" de l'enregistrement %3 %4")
                  .arg(Cp1252::decode(text).trimmed(), m_fields[column].name).arg(number).arg(what));
}
