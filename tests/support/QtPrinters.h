/*
 * Overloads of PrintTo, which GoogleTest finds by the argument's type when it prints a value;
 * lists, variants and characters all end in the QString one, so texts are quoted alike.
 */
#pragma once
// Lets GoogleTest show Qt texts as text in its failure messages.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(texts[i], out);
    }
    *out << '}';
}

inline void PrintTo(const QVariant &value, std::ostream *out)
{
    // Tested first so that a null stands apart from an empty text: NULL without quotes, against
    // QString "". The integer 5 gives int "5".
    if (value.isNull()) {
        *out << "NULL";
        return;
    }
    *out << value.typeName() << ' ';
    PrintTo(value.toString(), out);
}

inline void PrintTo(const QChar &c, std::ostream *out)
{
    PrintTo(QString(c), out);
}

// Bytes as C escapes, so that "\r\n" and code-page bytes show as they are.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"';
    for (const char c : bytes) {
        // Unsigned, since a negative char would give a negative index below. 0xE9 gives digits 14
        // and 9, printed \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            *out << "\\r";
        else if (c == '\n')
            *out << "\\n";
        else if (c == '"' || c == '\\')
            *out << '\\' << c;
        else if (byte < 0x20 || byte >= 0x7f)
            *out << "\\x" << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
        else
            *out << c;
    }
    *out << '"';
}
