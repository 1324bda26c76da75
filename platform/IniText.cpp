/*
 * Cuts the bytes of an INI file into classified lines and looks values up in them. Parse takes the
 * encoding from the first bytes, splits at line ends and hands each piece to ParseLine; Value then
 * walks the result. A line keeps its raw bytes and end beside the decoded name and value, so
 * writing both back in order restores the content exactly.
 */
#include "IniText.h"

#include "Cp1252.h"

namespace IniText {

namespace {

const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

Encoding EncodingOf(const QByteArray &content)
{
    return content.startsWith(kUtf8Mark) ? Encoding::Utf8 : Encoding::Cp1252;
}

QString Decode(QByteArrayView bytes, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : Cp1252::decode(bytes);
}

QByteArray Encode(QStringView text, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? text.toUtf8() : Cp1252::encode(text);
}

std::vector<Line> Parse(const QByteArray &content)
{
    const Encoding encoding = EncodingOf(content);
    const qsizetype mark = encoding == Encoding::Utf8 ? kUtf8Mark.size() : 0;
    std::vector<Line> lines;
    qsizetype start = 0;
    // Empty content gives no line, and a final line end does not add an empty one after it.
    while (start < content.size()) {
        qsizetype stop = start;
        while (stop < content.size() && content[stop] != '\r' && content[stop] != '\n')
            ++stop;
        qsizetype next = stop;
        if (next < content.size())
            next += content[next] == '\r' && next + 1 < content.size() && content[next + 1] == '\n' ? 2 : 1;
        // The mark belongs to the first line's bytes, not to its text.
        const qsizetype textStart = start == 0 ? std::min(mark, stop) : start;
        Line line = ParseLine(content.mid(textStart, stop - textStart), content.mid(stop, next - stop), encoding);
        // Put back after parsing, so that a file rebuilt from its lines still begins with the
        // mark.
        if (textStart != start)
            line.bytes.prepend(content.left(textStart));
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}

Line ParseLine(QByteArray bytes, QByteArray end, Encoding encoding)
{
    Line line;
    line.bytes = std::move(bytes);
    line.end = std::move(end);
    const QString text = Decode(line.bytes, encoding).trimmed();
    // Blank lines and comments stay Other, with their bytes kept for rewriting.
    if (text.isEmpty() || text.startsWith(u';'))
        return line;
    if (text.startsWith(u'[')) {
        // The last bracket closes the name, so "[a]b]" names "a]b" and any text behind it is
        // ignored. Without a closing bracket the line stays Other, even if it holds "=".
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    // Only the first "=" separates: "a=b=c" is key "a" with value "b=c". A line without "=" is an
    // entry with an empty value.
    const qsizetype equals = text.indexOf(u'=');
    line.name = (equals < 0 ? text : text.left(equals)).trimmed();
    if (!line.name.isEmpty()) {
        line.kind = Line::Entry;
        line.value = equals < 0 ? QString() : text.mid(equals + 1).trimmed();
    }
    return line;
}

QString NameKey(const QString &name)
{
    return name.toCaseFolded();
}

bool SameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString Unquoted(const QString &raw)
{
    // The size test keeps a lone quote from being taken as both ends of a pair.
    if (raw.size() >= 2 && raw.front() == raw.back() && (raw.front() == u'"' || raw.front() == u'\''))
        return raw.mid(1, raw.size() - 2);
    return raw;
}

std::optional<QString> Value(const std::vector<Line> &lines, const QString &section, const QString &key)
{
    bool inSection = false;
    bool seenSection = false;
    for (const Line &line : lines) {
        if (line.kind == Line::Section) {
            // Only the first section of that name counts.
            if (inSection)
                return std::nullopt;
            inSection = !seenSection && SameName(line.name, section);
            seenSection = seenSection || inSection;
        } else if (inSection && line.kind == Line::Entry && SameName(line.name, key)) {
            return Unquoted(line.value);
        }
    }
    return std::nullopt;
}

} // namespace IniText
