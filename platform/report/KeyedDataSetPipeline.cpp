/*
 * Serves each open from a hash that maps a key text to row numbers, built at the first open after
 * the data set was opened. An open copies the row list of its key; first and next only move an
 * index in that list, and value reads the data set by row number. When the data set signals that
 * it closed, the index goes and the next open starts afresh.
 */
#include "KeyedDataSetPipeline.h"

#include "SqlDataSet.h"

KeyedDataSetPipeline::KeyedDataSetPipeline(SqlDataSet &dataSet, QList<KeyField> keys)
    : m_dataSet(dataSet), m_keys(std::move(keys))
{
    m_closed = QObject::connect(&m_dataSet, &SqlDataSet::closed, [this] {
        m_indexed = false;
        m_rowsByKey.clear();
        m_rows.clear();
        m_open = false;
    });
}

// The connection has no receiver object to end it, and its lambda uses this.
KeyedDataSetPipeline::~KeyedDataSetPipeline() { QObject::disconnect(m_closed); }

void KeyedDataSetPipeline::buildIndex()
{
    QList<int> columns;
    // Same order as in PipelineKeyOf, or the two key texts would not match.
    for (const auto &key : m_keys)
        columns << m_dataSet.field(key.second).column();   // throws when the rows lack it
    for (int row = 0; row < m_dataSet.recordCount(); ++row) {
        QString key;
        for (int column : columns)
            key += PipelineKeyPart(m_dataSet.valueAt(row, column)) + kPipelineKeySeparator;
        m_rowsByKey[key].append(row);
    }
    m_indexed = true;
}

void KeyedDataSetPipeline::open(const QVariantMap &parameters)
{
    const QString key = PipelineKeyOf(m_keys, parameters);
    if (!m_dataSet.isOpen())
        m_dataSet.open();
    if (!m_indexed)
        buildIndex();
    // A key without rows gives an empty list, so eof is true at once.
    m_rows = m_rowsByKey.value(key);
    m_position = 0;
    m_open = true;
}

void KeyedDataSetPipeline::next()
{
    if (m_position < m_rows.size())
        ++m_position;
}

bool KeyedDataSetPipeline::eof() const { return !m_open || m_position >= m_rows.size(); }

QStringList KeyedDataSetPipeline::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_dataSet.fieldCount(); ++i)
        names << m_dataSet.fieldInfo(i).name;
    return names;
}

QVariant KeyedDataSetPipeline::value(const QString &field) const
{
    // An absent field reads as null, as past the last row.
    const int column = m_dataSet.columnOf(field);
    return eof() || column < 0 ? QVariant() : m_dataSet.valueAt(m_rows.at(m_position), column);
}
