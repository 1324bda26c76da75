#pragma once
// A sub-report's rows taken from one statement run for the whole report: the
// data set is opened once, its rows indexed by their key fields, and each open
// of the sub-report walks the rows whose key equals the link parameters, in
// the data set's order. Reopening a statement for every parent row costs a
// round trip each; this costs one.
//
// Keys compare as the database compares codes: trailing spaces and case are
// ignored.

#include "PipelineKey.h"
#include "ReportPipeline.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <utility>

class SqlDataSet;

class KeyedDataSetPipeline : public ReportPipeline
{
public:
    using KeyField = PipelineKeyField;

    KeyedDataSetPipeline(SqlDataSet &dataSet, QList<KeyField> keys);
    ~KeyedDataSetPipeline() override;
    KeyedDataSetPipeline(const KeyedDataSetPipeline &) = delete;
    KeyedDataSetPipeline &operator=(const KeyedDataSetPipeline &) = delete;

    SqlDataSet &dataSet() const { return m_dataSet; }

    // Opens the data set with the parameters it was given when it is closed,
    // then stands on the first row of the key the parameters name (a
    // parameter that is not a key field throws).
    void open(const QVariantMap &parameters = {}) override;
    // Leaves the data set open for the next key; closing it forgets the index.
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void first() override { m_position = 0; }
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;

private:
    void buildIndex();

    SqlDataSet &m_dataSet;
    QList<KeyField> m_keys;
    QMetaObject::Connection m_closed;
    bool m_indexed = false;
    QHash<QString, QList<int>> m_rowsByKey;   // data set rows, in their order
    QList<int> m_rows;                        // rows of the open key
    qsizetype m_position = 0;
    bool m_open = false;
};
