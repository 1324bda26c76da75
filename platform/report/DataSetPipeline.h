#pragma once
// A report pipeline over the program's data set, so that a report walks the
// rows of a query or a read procedure as the data module opened it.

#include "ReportPipeline.h"

class SqlDataSet;

class DataSetPipeline : public ReportPipeline
{
public:
    explicit DataSetPipeline(SqlDataSet &dataSet) : m_dataSet(dataSet) {}

    SqlDataSet &dataSet() const { return m_dataSet; }

    // Closes the data set, sets the parameters given (a name the statement
    // does not have throws) and opens it again.
    void open(const QVariantMap &parameters = {}) override;
    void close() override;
    bool isOpen() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;

private:
    SqlDataSet &m_dataSet;
};
