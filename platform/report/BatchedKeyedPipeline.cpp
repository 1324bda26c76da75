/*
 * Walks two ordered sequences in step, the parent numbers given to open and the child rows of the
 * batches. An open drops what is left of the previous parent's rows and compares the current row's
 * parent with the new one; next and eof then stay within that parent. When a batch runs out,
 * advance has fetch run the statement again after the last number passed. This state survives
 * close, so parents must come in growing order, and endOfReport after the last one.
 */
#include "BatchedKeyedPipeline.h"

#include "ReportError.h"
#include "SqlDataSet.h"

BatchedKeyedPipeline::BatchedKeyedPipeline(SqlDataSet &batch, QString numberField, QString parentField)
    : m_batch(batch), m_numberField(std::move(numberField)), m_parentField(std::move(parentField))
{
}

void BatchedKeyedPipeline::rewind()
{
    m_batch.close();
    m_started = m_exhausted = m_open = false;
    m_lastNumber = 0;
    m_parent = 0;
    m_rowParent.reset();
}

void BatchedKeyedPipeline::fetch()
{
    m_batch.close();
    m_batch.setParam(m_numberField, m_lastNumber);
    m_batch.open();
    // Resolved at the first fetch and reused for the later batches; rewind keeps them too.
    if (m_parentColumn < 0 || m_numberColumn < 0) {
        m_parentColumn = m_batch.field(m_parentField).column();   // throws when the rows lack it
        m_numberColumn = m_batch.field(m_numberField).column();
    }
    // Only an empty batch marks the end, not a short one: 250 rows in batches of 100 take a fourth
    // fetch that returns nothing.
    m_exhausted = m_batch.isEmpty();
    if (!m_exhausted)
        readRowParent();
}

void BatchedKeyedPipeline::readRowParent()
{
    bool number = false;
    const qlonglong parent = m_batch.value(m_parentColumn).toLongLong(&number);
    // A null or non-numeric parent becomes none, which equals no parent number, so
    // passRowsOfParent stops on such a row and open refuses it.
    m_rowParent = number ? std::optional(parent) : std::nullopt;
}

void BatchedKeyedPipeline::advance()
{
    // The next fetch starts after this number, so one that does not grow would repeat or skip
    // rows. As m_lastNumber starts at 0, a null number, read as 0, is refused as well.
    const qlonglong number = m_batch.value(m_numberColumn).toLongLong();
    if (number <= m_lastNumber)
        throw ReportError(QStringLiteral("Les lignes de « %1 » ne sont pas numérotées dans leur ordre.")
                              .arg(m_batch.description()));
    m_lastNumber = number;
    m_batch.next();
    if (m_batch.eof())
        fetch();
    else
        readRowParent();
}

void BatchedKeyedPipeline::passRowsOfParent()
{
    while (atRow() && m_rowParent == m_parent)
        advance();
}

void BatchedKeyedPipeline::refuseRowOfNoParent() const
{
    throw ReportError(QStringLiteral("L'état ne peut pas être imprimé : la ligne %1 de « %2 » ne correspond à "
                                     "aucune ligne du niveau supérieur.")
                          .arg(m_batch.value(m_numberColumn).toString(), m_batch.description()));
}

void BatchedKeyedPipeline::open(const QVariantMap &parameters)
{
    for (const QString &name : parameters.keys())
        if (name.compare(m_parentField, Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("Paramètre de sous-état inconnu : %1.").arg(name));
    bool number = false;
    const qlonglong parent = parameters.isEmpty() ? 0 : parameters.constBegin().value().toLongLong(&number);
    // Also reached with no parameter at all, since number then stays false.
    if (!number)
        throw ReportError(QStringLiteral("Le sous-état « %1 » n'a pas reçu le numéro de sa ligne parente (%2).")
                              .arg(m_batch.description(), m_parentField));
    if (!m_started) {
        m_started = true;
        fetch();
    } else if (parent < m_parent) {
        throw ReportError(QStringLiteral("Les lignes parentes de « %1 » ne sont pas demandées dans leur ordre.")
                              .arg(m_batch.description()));
    } else if (parent != m_parent) {
        // Going from parent 3 to 7 passes the remaining rows of 3. If the next row belongs to 5,
        // it is refused below; if it belongs to 9, it stays current for a later open and parent 7
        // has no rows.
        passRowsOfParent();
    }
    // A row of an earlier parent than this one: no open asked for it.
    if (atRow() && (!m_rowParent || *m_rowParent < parent))
        refuseRowOfNoParent();
    m_parent = parent;
    m_open = true;
}

void BatchedKeyedPipeline::endOfReport()
{
    if (!m_started)
        return;
    // The last parent's rows may have been walked only in part; they were asked for, so they must
    // not count as orphans.
    passRowsOfParent();
    if (atRow())
        refuseRowOfNoParent();
}

void BatchedKeyedPipeline::next()
{
    if (!eof())
        advance();
}

bool BatchedKeyedPipeline::eof() const { return !m_open || !atRow() || m_rowParent != m_parent; }

QStringList BatchedKeyedPipeline::fieldNames() const
{
    return FieldNames(m_batch);
}

QVariant BatchedKeyedPipeline::value(const QString &field) const
{
    // An absent field reads as null, as past the last row.
    return eof() ? QVariant() : m_batch.value(m_batch.columnOf(field));
}
