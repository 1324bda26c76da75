#pragma once
// The text of an INI file as every program and tool of the family reads it:
// lines ended by CR LF, LF or CR alone; a UTF-8 byte-order mark skipped, the
// file then read as the UTF-8 it says it is, Windows-1252 otherwise;
// "[section]" headers, "key=value" entries, ";" comments; section and key
// names compared without regard to case, the first match winning; values
// trimmed, one pair of enclosing quotes (" or ') removed when read.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace IniText {

enum class Encoding { Cp1252, Utf8 };

struct Line
{
    enum Kind { Other, Section, Entry };

    QByteArray bytes;        // as in the file, without its line end (the first keeps the mark)
    QByteArray end;          // "\r\n", "\n", "\r", or empty for a last line without one
    Kind kind = Other;
    QString name;            // section or key name
    QString value;           // raw value of an entry, trimmed, quotes kept
};

// The encoding the content says it has: UTF-8 when it begins with the mark.
Encoding EncodingOf(const QByteArray &content);
QString Decode(QByteArrayView bytes, Encoding encoding);
QByteArray Encode(QStringView text, Encoding encoding);

// Every line of the content, in order.
std::vector<Line> Parse(const QByteArray &content);
// One line's bytes (without the mark) read as a header, an entry or neither.
Line ParseLine(QByteArray bytes, QByteArray end, Encoding encoding);

// The key that names compare by: two names are the same when their keys are.
QString NameKey(const QString &name);
bool SameName(const QString &a, const QString &b);
// The value without one pair of enclosing quotes.
QString Unquoted(const QString &raw);

// The value of the key in the first section of that name, unquoted; nothing
// when either is absent.
std::optional<QString> Value(const std::vector<Line> &lines, const QString &section, const QString &key);

} // namespace IniText
