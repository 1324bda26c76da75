#include "BatchedKeyedPipeline.h"

#include "ReportError.h"
#include "SqlDataSet.h"

BatchedKeyedPipeline::BatchedKeyedPipeline(SqlDataSet &batch, QString numberField, QList<KeyField> keys)
    : m_batch(batch), m_numberField(std::move(numberField)), m_keys(std::move(keys))
{
}

void BatchedKeyedPipeline::rewind()
{
    m_batch.close();
    m_started = m_exhausted = m_open = false;
    m_lastNumber = 0;
    m_key.clear();
    m_rowKey.clear();
}

void BatchedKeyedPipeline::fetch()
{
    m_batch.close();
    m_batch.setParam(m_numberField, m_lastNumber);
    m_batch.open();
    if (m_keyColumns.size() != m_keys.size() || m_numberColumn < 0) {
        m_keyColumns.clear();
        for (const auto &key : m_keys)
            m_keyColumns << m_batch.field(key.second).column();   // throws when the rows lack it
        m_numberColumn = m_batch.field(m_numberField).column();
    }
    m_exhausted = m_batch.isEmpty();
    if (!m_exhausted)
        m_rowKey = keyOfRow();
}

QString BatchedKeyedPipeline::keyOfRow() const
{
    QString key;
    for (int column : m_keyColumns)
        key += PipelineKeyPart(m_batch.value(column)) + kPipelineKeySeparator;
    return key;
}

void BatchedKeyedPipeline::advance()
{
    const qlonglong number = m_batch.value(m_numberColumn).toLongLong();
    if (number <= m_lastNumber)
        throw ReportError(QStringLiteral("Les lignes de « %1 » ne sont pas numérotées dans leur ordre.")
                              .arg(m_batch.description()));
    m_lastNumber = number;
    m_batch.next();
    if (m_batch.eof())
        fetch();
    else
        m_rowKey = keyOfRow();
}

void BatchedKeyedPipeline::open(const QVariantMap &parameters)
{
    const QString key = PipelineKeyOf(m_keys, parameters);
    if (!m_started) {
        m_started = true;
        fetch();
    } else if (key != m_key) {
        while (atRow() && m_rowKey == m_key)
            advance();
    }
    m_key = key;
    m_open = true;
}

void BatchedKeyedPipeline::next()
{
    if (!eof())
        advance();
}

bool BatchedKeyedPipeline::eof() const { return !m_open || !atRow() || m_rowKey != m_key; }

QStringList BatchedKeyedPipeline::fieldNames() const
{
    return FieldNames(m_batch);
}

QVariant BatchedKeyedPipeline::value(const QString &field) const
{
    // An absent field reads as null, as past the last row.
    return eof() ? QVariant() : m_batch.value(m_batch.columnOf(field));
}
