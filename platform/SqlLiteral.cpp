/*
 * Writes bound values as SQL text, so that a whole statement can go to the server unprepared.
 * SqlWithLiterals walks the parameters by index, gives amounts to SqlAmountLiteral and the rest to
 * SqlLiteral, then puts the results in place of the placeholders. One value without a literal form
 * makes the whole result empty, so a caller gets a complete statement or none and never a
 * half-converted one. The functions share no state.
 */
#include "SqlLiteral.h"

#include "NamedParameterSql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>
#include <cmath>

namespace {

QString hexText(const QByteArray &bytes) { return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex()) + u'\''; }

} // namespace

bool IsPlainDecimal(const QString &text)
{
    // The text must hold a digit besides its sign and point: "-" and "." are refused, ".5" and
    // "5." pass, "+5" and "1e3" are refused at their first foreign character.
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

void AppendSqlTextLiteral(QString &statement, const QString &text)
{
    if (text.isEmpty()) {
        statement += QLatin1String("''");
        return;
    }
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    const QByteArray bytes = text.toUtf8();
    statement += QLatin1String("_utf8mb4 X'");
    // The statement grows once, by two digits a byte, and is then filled through a pointer: "é" is
    // the bytes C3 A9 and becomes c3a9. The pointer is taken after the resize, which may move the
    // buffer.
    const qsizetype at = statement.size();
    statement.resize(at + 2 * bytes.size());
    QChar *digit = statement.data() + at;
    for (const char byte : bytes) {
        *digit++ = QChar(kDigits[quint8(byte) >> 4]);
        *digit++ = QChar(kDigits[quint8(byte) & 15]);
    }
    statement += u'\'';
}

std::optional<QString> SqlAmountLiteral(const QString &decimalText)
{
    if (!IsPlainDecimal(decimalText))
        return std::nullopt;
    return QStringLiteral("CAST(%1 AS DECIMAL(19,4))").arg(decimalText);
}

std::optional<QString> SqlLiteral(const QVariant &value)
{
    // Since Qt 6 a QVariant holding a null QString, QDate or QByteArray is not null itself, so
    // those cases test their own value again below.
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double: {
        // With an exponent the literal is a DOUBLE, as the bound value was; 17 digits give it back exactly.
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        // Format 'e' counts the digits after the point, so 16 gives 17 in all: 0.1 is written
        // 1.0000000000000001e-01.
        return QString::number(number, 'e', 16);
    }
    case QMetaType::QDate: {
        // A null date is NULL, as the driver binds it.
        const QDate date = value.toDate();
        if (date.isNull())
            return QStringLiteral("NULL");
        if (date.year() < 1000 || date.year() > 9999)
            return std::nullopt;
        return QStringLiteral("DATE'%1'").arg(date.toString(Qt::ISODate));
    }
    case QMetaType::QByteArray: {
        // A null array is NULL, while an empty one is the empty binary string X''.
        const QByteArray bytes = value.toByteArray();
        return bytes.isNull() ? QStringLiteral("NULL") : hexText(bytes);
    }
    case QMetaType::QDateTime: {
        // The driver binds the date and time as they read, in their own time spec.
        const QDateTime dateTime = value.toDateTime();
        if (dateTime.isNull())
            return QStringLiteral("NULL");
        if (!dateTime.isValid() || dateTime.date().year() < 1000 || dateTime.date().year() > 9999)
            return std::nullopt;
        return QStringLiteral("TIMESTAMP'%1 %2'").arg(dateTime.date().toString(Qt::ISODate),
                                                      dateTime.time().toString(QStringLiteral("HH:mm:ss.zzz")));
    }
    case QMetaType::QTime:
        return std::nullopt;
    default: {
        // Texts and every other value, as the driver binds them: their text, in UTF-8
        // (a Short or a Float included).
        if (!value.canConvert<QString>())
            return std::nullopt;
        const QString string = value.toString();
        // Only a null QString becomes NULL; a value of another type whose text comes out empty is
        // written as ''.
        if (string.isNull() && value.metaType().id() == QMetaType::QString)
            return QStringLiteral("NULL");
        QString literal;
        AppendSqlTextLiteral(literal, string);
        return literal;
    }
    }
}

std::optional<QString> SqlWithLiterals(const QSqlDatabase &db, const NamedParameterSql &statement,
                                       const std::function<QVariant(int)> &boundValue,
                                       const std::function<bool(int)> &isAmount)
{
    // The _utf8mb4 prefix and the X'...' form are MySQL and MariaDB syntax, so another driver gets
    // nothing.
    if (db.driverName() != QLatin1String("QMYSQL"))
        return std::nullopt;
    QStringList literals;
    for (int i = 0; i < statement.names().size(); ++i) {
        const QVariant value = boundValue(i);
        // The amount flag comes from the caller because the value is already text by now: without
        // it "12.50" would be written as a hexadecimal string and not as a DECIMAL.
        const std::optional<QString> literal = isAmount(i) ? SqlAmountLiteral(value.toString()) : SqlLiteral(value);
        if (!literal)
            return std::nullopt;
        literals.append(*literal);
    }
    return statement.withPlaceholders([&literals](int index) { return literals.at(index); });
}
