/*
 * Holds the rules a dBase field must meet and the conversions between its date text and QDate.
 * dbfFieldNameFor turns a column name into a short one, and dbfStructureProblem then judges the
 * whole list of fields, so a name that could not be made valid or unique is caught there. Problems
 * come back as text and invalid dates as an invalid QDate; nothing here throws on purpose.
 */
#include "DbfField.h"

#include <QSet>

#include <cstdio>

namespace {

// 8 characters, "_" and one digit make exactly the 10 that a name may have.
constexpr int kClashPrefixLength = 8;
// dBase IV's limits: 255 fields, and a record length held in 16 bits.
constexpr int kMaxFields = 255;
constexpr int kMaxRecordLength = 65535;

bool takenWithoutCase(const QStringList &taken, const QString &name)
{
    return taken.contains(name, Qt::CaseInsensitive);
}

QString fieldProblem(const DbfField &field)
{
    const QString what = QStringLiteral("le champ \"%1\" %2 ").arg(field.name, field.typeText());
    switch (field.type) {
    case DbfType::Character:
        if (field.width < 1 || field.width > DbfField::kMaxCharacterWidth)
            return what + QStringLiteral("doit avoir de 1 à %1 caractères").arg(DbfField::kMaxCharacterWidth);
        return {};
    case DbfType::Numeric:
        if (field.width < 1 || field.width > DbfField::kMaxNumericWidth)
            return what + QStringLiteral("doit avoir de 1 à %1 chiffres").arg(DbfField::kMaxNumericWidth);
        // A number with decimals needs one digit and the point besides them: N(5,3) can hold
        // "9.999", while N(5,4) is refused since 4 > 3. Without decimals any width from 1 up will
        // do.
        if (field.decimals < 0 || (field.decimals > 0 && field.decimals > field.width - 2))
            return what + QStringLiteral("ne peut avoir plus de %1 décimales").arg(qMax(0, field.width - 2));
        return {};
    case DbfType::Date:
        return field.width == 8 ? QString() : what + QStringLiteral("doit avoir 8 caractères");
    case DbfType::Logical:
        return field.width == 1 ? QString() : what + QStringLiteral("doit avoir 1 caractère");
    // Floats are read but not written, so they fall through to the refusal below.
    case DbfType::Float:
        break;
    }
    return what + QStringLiteral("n'est pas d'un type que le programme écrit");
}

} // namespace

FieldInfo DbfField::info() const
{
    FieldInfo result;
    result.name = name;
    result.size = width;
    result.decimals = decimals;
    switch (type) {
    case DbfType::Character:
        result.kind = FieldKind::String;
        break;
    case DbfType::Numeric:
        result.kind = decimals == 0 ? FieldKind::Integer : FieldKind::Decimal;
        break;
    case DbfType::Float:
        result.kind = FieldKind::Float;
        break;
    case DbfType::Date:
        result.kind = FieldKind::Date;
        break;
    case DbfType::Logical:
        result.kind = FieldKind::Boolean;
        break;
    }
    return result;
}

QString DbfField::typeText() const
{
    const QChar letter = QChar::fromLatin1(char(type));
    switch (type) {
    case DbfType::Character:
        return QStringLiteral("%1(%2)").arg(letter).arg(width);
    case DbfType::Numeric:
    case DbfType::Float:
        return QStringLiteral("%1(%2,%3)").arg(letter).arg(width).arg(decimals);
    case DbfType::Date:
    case DbfType::Logical:
        break;
    }
    return QString(letter);
}

bool isDbfFieldName(const QString &name)
{
    if (name.isEmpty() || name.size() > DbfField::kMaxNameLength)
        return false;
    // The ranges are spelled out because QChar::isLetter() would let accented letters through.
    for (const QChar c : name) {
        const bool asciiLetter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!asciiLetter && !(c >= u'0' && c <= u'9') && c != u'_')
            return false;
    }
    return true;
}

QString dbfFieldNameFor(const QString &columnName, const QStringList &taken)
{
    const QString cut = columnName.left(DbfField::kMaxNameLength);
    if (!takenWithoutCase(taken, cut))
        return cut;
    // With "CLIENT_ADD" taken, "CLIENT_ADDRESS" becomes "CLIENT_A_1", then "CLIENT_A_2"; a short
    // "CODE" becomes "CODE_1".
    for (int digit = 1; digit <= 9; ++digit) {
        const QString candidate = cut.left(kClashPrefixLength) + u'_' + QString::number(digit);
        if (!takenWithoutCase(taken, candidate))
            return candidate;
    }
    return cut;
}

namespace {

// The number written by `count` digits at `at`; -1 when one is no digit.
int digitsAt(QByteArrayView text, int at, int count)
{
    // No bounds are checked here: callers make sure that `at` + `count` stays within the text.
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

QDate dateOf(int year, int month, int day)
{
    // digitsAt gives -1 for unreadable digits, and QDate would take year -1 as 1 BC, a valid date;
    // hence the test on the year. Impossible days such as 30 February are left to QDate, which
    // makes them invalid.
    return year < 1 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

} // namespace

QByteArray dbfDateText(const QDate &date)
{
    // Eight digits and the closing zero of snprintf. An invalid date has year, month and day 0 and
    // so gives "00000000", which DbfReader reads back as NULL.
    char text[9];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
    return QByteArray(text, 8);
}

QDate dbfDateFromText(QByteArrayView text)
{
    if (text.size() != 8)
        return {};
    return dateOf(digitsAt(text, 0, 4), digitsAt(text, 4, 2), digitsAt(text, 6, 2));
}

QDate dateFromIsoText(QByteArrayView text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return {};
    return dateOf(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
}

QString dbfStructureProblem(const QList<DbfField> &fields)
{
    if (fields.isEmpty())
        return QStringLiteral("une table doit avoir au moins un champ");
    if (fields.size() > kMaxFields)
        return QStringLiteral("une table ne peut avoir plus de %1 champs").arg(kMaxFields);
    QSet<QString> names;
    // Starts at 1 for the deletion flag before each record: C(30), N(20,4) and D make 1 + 30 + 20
    // + 8 = 59 bytes.
    int recordLength = 1;
    for (const DbfField &field : fields) {
        if (!isDbfFieldName(field.name))
            return QStringLiteral("le nom de champ \"%1\" doit faire de 1 à 10 lettres, chiffres ou \"_\"")
                .arg(field.name);
        // Names differing just in case count as duplicates, since columns are looked up without
        // regard to case.
        const QString key = field.name.toUpper();
        if (names.contains(key))
            return QStringLiteral("le champ \"%1\" est en double").arg(field.name);
        names.insert(key);
        if (QString problem = fieldProblem(field); !problem.isEmpty())
            return problem;
        recordLength += field.width;
    }
    if (recordLength > kMaxRecordLength)
        return QStringLiteral("un enregistrement ne peut dépasser %1 octets").arg(kMaxRecordLength);
    return {};
}
