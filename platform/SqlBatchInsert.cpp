/*
 * Cuts the statement into a head, one parenthesised row and a tail, then collects rows and writes
 * them together. setParam() fills the current row by parameter index, addRow() copies it to the
 * waiting values, and flush() binds these to a statement that prepared() makes once per number of
 * rows. The caller must flush() after its last addRow(): the destructor runs nothing, so rows
 * still waiting are lost.
 */
#include "SqlBatchInsert.h"

#include "Montant.h"
#include "SqlErrors.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The end of the parenthesised group opening at `open`; -1 when it does not close.
qsizetype closingParenthesis(const QString &sql, qsizetype open)
{
    // Parentheses inside quotes do not count. In (1, ')', f(2)) the depth goes 1, then 2 and 1
    // around f's argument, then 0 at the last character, whose index is returned.
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

SqlBatchInsert::SqlBatchInsert(const QString &connectionName, const QString &sql, int rowsPerRun)
    : m_connectionName(connectionName), m_sql(sql), m_rowsPerRun(1)
{
    // The lazy match stops at the first VALUES followed by a parenthesis, so a later
    // VALUES(column) of an ON DUPLICATE KEY UPDATE stays in the tail.
    static const QRegularExpression values(QStringLiteral("^\\s*INSERT\\b.*?\\bVALUES\\s*(\\()"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = values.match(sql);
    const qsizetype open = match.hasMatch() ? match.capturedStart(1) : -1;
    const qsizetype close = open < 0 ? -1 : closingParenthesis(sql, open);
    // Without a row to repeat, the whole statement stands as the row, head and tail stay empty and
    // m_rowsPerRun stays 1, so addRow() runs it at once.
    if (close < 0) {
        m_row = NamedParameterSql(sql);
        return;
    }
    m_head = sql.left(open);
    m_row = NamedParameterSql(sql.mid(open, close - open + 1));
    m_tail = sql.mid(close + 1);
    m_rowsPerRun = qMax(1, rowsPerRun);
}

SqlBatchInsert::~SqlBatchInsert() = default;

void SqlBatchInsert::setParam(const QString &name, const QVariant &value)
{
    const int index = m_row.indexOf(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Paramètre %1 inconnu de la requête : %2").arg(name, m_sql));
    m_values.insert(index, value.metaType() == QMetaType::fromType<Montant>() ? value.value<Montant>().toSql()
                                                                             : value);
}

void SqlBatchInsert::addRow()
{
    // One value per placeholder, not per name: a parameter used twice in the row is appended
    // twice.
    for (int index : m_row.occurrences()) {
        const auto value = m_values.constFind(index);
        if (value == m_values.constEnd())
            throw DatabaseError(
                QStringLiteral("Le paramètre %1 n'a pas de valeur : %2").arg(m_row.names().at(index), m_sql));
        m_bound.append(*value);
    }
    if (++m_pending >= m_rowsPerRun)
        flush();
}

QSqlQuery &SqlBatchInsert::prepared(int rows)
{
    // 250 rows at 100 a run need two statements: one for 100 rows, run twice, and one for the last
    // 50. The slot stays null when the preparation fails, so the next call tries again.
    std::shared_ptr<QSqlQuery> &query = m_prepared[rows];
    if (!query) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (!db.isValid() || !db.isOpen())
            throw DatabaseError(QStringLiteral("La connexion à la base de données n'est pas ouverte (%1).").arg(m_sql));
        auto made = std::make_shared<QSqlQuery>(db);
        const QString text = m_head + QStringList(rows, m_row.positional()).join(QStringLiteral(", ")) + m_tail;
        if (!made->prepare(text))
            throwDatabaseError(made->lastError());
        query = made;
    }
    return *query;
}

void SqlBatchInsert::flush()
{
    if (m_pending == 0)
        return;
    // Emptied before anything can throw, so a refused run is not sent again with the next rows.
    const QVariantList values = std::exchange(m_bound, {});
    const int rows = std::exchange(m_pending, 0);
    QSqlQuery &query = prepared(rows);
    // Positions run on from row to row: with 3 placeholders a row, the second row starts at
    // position 3.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    const bool ok = query.exec();
    // Copied first, because finish() can clear the error. The statement itself stays prepared for
    // the next run.
    const QSqlError error = query.lastError();
    query.finish();
    if (!ok)
        throwDatabaseError(error);
}
