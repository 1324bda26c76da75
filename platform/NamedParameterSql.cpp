/*
 * The constructor scans the statement once and records where each placeholder lies. Later
 * rewriting copies the original around those recorded spans and never scans again. The scanner
 * passes quoted runs and comments by jumping to the index just past them, so a colon inside them
 * is not examined. Placeholders that differ only in case share one name and one index, and the
 * occurrences follow the order of the question marks.
 */
#include "NamedParameterSql.h"

#include "VekError.h"

#include <QRegularExpression>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index just past a quoted run starting at i (the quote itself); a doubled
// quote or a backslash escape stays inside the run.
qsizetype skipQuoted(const QString &s, qsizetype i)
{
    const QChar quote = s.at(i);
    for (++i; i < s.size(); ++i) {
        // Backticks take no backslash escape, so a backslash just before the closing backtick does
        // not extend the run.
        if (s.at(i) == QLatin1Char('\\') && quote != QLatin1Char('`')) {
            ++i;
        } else if (s.at(i) == quote) {
            if (i + 1 < s.size() && s.at(i + 1) == quote)
                ++i;
            else
                return i + 1;
        }
    }
    // An unclosed quote takes the rest of the statement. The size is returned rather than i,
    // because a final backslash moves i beyond the end.
    return s.size();
}

qsizetype skipLineComment(const QString &s, qsizetype i)
{
    const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
    return end < 0 ? s.size() : end + 1;
}

qsizetype skipBlockComment(const QString &s, qsizetype i)
{
    const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
    return end < 0 ? s.size() : end + 2;
}

bool startsLineComment(const QString &s, qsizetype i)
{
    if (s.at(i) == QLatin1Char('#'))
        return true;
    // MySQL wants a blank after "--" for a comment.
    return s.at(i) == QLatin1Char('-') && i + 2 < s.size() && s.at(i + 1) == QLatin1Char('-')
        && s.at(i + 2).isSpace();
}

} // namespace

NamedParameterSql::NamedParameterSql(const QString &sql) : m_original(sql)
{
    parse();
}

void NamedParameterSql::parse()
{
    const QString &s = m_original;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            i = skipQuoted(s, i);
        } else if (startsLineComment(s, i)) {
            i = skipLineComment(s, i);
        } else if (c == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*')) {
            i = skipBlockComment(s, i);
        } else if (c == QLatin1Char(':') && i + 1 < s.size() && isNameChar(s.at(i + 1))
                   && (i == 0 || s.at(i - 1) != QLatin1Char(':'))) {
            // The condition above leaves ":=" and "::" alone: the first has no name character
            // after the colon, and the second colon of a pair is refused.
            qsizetype end = i + 1;
            while (end < s.size() && isNameChar(s.at(end)))
                ++end;
            const QString name = s.mid(i + 1, end - i - 1);
            int index = indexOf(name);
            if (index < 0) {
                index = int(m_names.size());
                m_names.append(name);
            }
            // For "a = :X AND b = :x" the names are [X], the occurrences [0, 0], and the spans
            // start at 4 and 15 with length 2.
            m_occurrences.append(index);
            m_spans.append({i, end - i, index});
            i = end;
        } else {
            ++i;
        }
    }
    // Built last because it needs the complete list of spans.
    m_positional = withVariables({});
}

QString NamedParameterSql::withVariables(const QString &prefix) const
{
    if (prefix.isEmpty())
        return withPlaceholders([](int) { return QStringLiteral("?"); });
    // The variable takes the spelling seen first, so ":X" and a later ":x" both become prefix +
    // "X".
    return withPlaceholders([&](int name) { return prefix + m_names.at(name); });
}

QString NamedParameterSql::withPlaceholders(const std::function<QString(int)> &text) const
{
    QString out;
    out.reserve(m_original.size());
    qsizetype from = 0;
    for (const Span &span : m_spans) {
        out += QStringView(m_original).mid(from, span.start - from);
        out += text(span.name);
        from = span.start + span.length;
    }
    // The text after the last placeholder, or the whole statement when there is none.
    out += QStringView(m_original).mid(from);
    return out;
}

int NamedParameterSql::indexOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns the name itself so that the check can sit inside the expression that builds the
// statement. It is narrower than isNameChar: accented letters are refused here, and so is an empty
// name.
QString checkedSqlIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Nom invalide dans une requête : %1").arg(name));
    return name;
}
