/*
 * Forwards the report's walk to the data set it refers to and keeps no position of its own, so
 * moving the pipeline moves the data set itself.
 */
#include "DataSetPipeline.h"

#include "SqlDataSet.h"

void DataSetPipeline::open(const QVariantMap &parameters)
{
    m_dataSet.close();
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        m_dataSet.setParam(it.key(), it.value());
    m_dataSet.open();   // on the first row
}

void DataSetPipeline::close() { m_dataSet.close(); }
bool DataSetPipeline::isOpen() const { return m_dataSet.isOpen(); }
void DataSetPipeline::first() { m_dataSet.first(); }
void DataSetPipeline::next() { m_dataSet.next(); }
// A closed data set counts as past its end, so value returns null without reading from it.
bool DataSetPipeline::eof() const { return !m_dataSet.isOpen() || m_dataSet.eof(); }

QStringList DataSetPipeline::fieldNames() const
{
    return FieldNames(m_dataSet);
}

QVariant DataSetPipeline::value(const QString &field) const
{
    // An absent field reads as null, as past the last row.
    return eof() ? QVariant() : m_dataSet.value(m_dataSet.columnOf(field));
}
