#pragma once
// Reads the named placeholders (":AETAB") of a statement. The statement is
// rewritten with one "?" per occurrence so that a name used twice carries one
// value and the driver only ever sees bound values. Quoted text, quoted
// identifiers and comments are left alone ('12:30' holds no placeholder).

#include <QString>
#include <QStringList>
#include <functional>

class NamedParameterSql
{
public:
    explicit NamedParameterSql(const QString &sql = {});

    const QString &original() const { return m_original; }
    // The statement with "?" in place of every placeholder.
    const QString &positional() const { return m_positional; }
    // The statement with each placeholder replaced by prefix + name
    // (for the session variables of a read procedure).
    QString withVariables(const QString &prefix) const;
    // The statement with each placeholder replaced by what `text` gives for
    // its name's index.
    QString withPlaceholders(const std::function<QString(int)> &text) const;
    // Distinct names in order of first appearance, as spelled first.
    const QStringList &names() const { return m_names; }
    // One entry per placeholder occurrence: index into names().
    const QList<int> &occurrences() const { return m_occurrences; }
    int indexOf(const QString &name) const;   // without regard to case; -1 when absent

private:
    struct Span { qsizetype start; qsizetype length; int name; };
    void parse();

    QString m_original;
    QString m_positional;
    QStringList m_names;
    QList<int> m_occurrences;
    QList<Span> m_spans;
};

// A name written into a statement's text (procedure, table, session variable)
// must be a plain identifier; anything else throws DatabaseError.
QString checkedSqlIdentifier(const QString &name);
