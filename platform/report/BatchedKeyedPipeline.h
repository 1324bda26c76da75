#pragma once
// A sub-report's rows read forward, a batch at a time, from one statement for
// the whole report whose rows come in the order the parent walks their keys.
// The rows are numbered from 1 by a whole-number field that grows in that order;
// the statement takes a parameter of that field's name and returns the rows
// numbered after it, in their order, at most a batch of them (its LIMIT).
// Each open walks the next rows when they hold its key, and none otherwise;
// rows once passed are gone, so the memory is that of one batch however long
// the report.
//
// Every key the rows hold must be asked for, in the rows' order: a statement
// that keeps the rows of the parent's own rows, in the parent's order, does.

#include "PipelineKey.h"
#include "ReportPipeline.h"

class SqlDataSet;

class BatchedKeyedPipeline : public ReportPipeline
{
public:
    using KeyField = PipelineKeyField;

    BatchedKeyedPipeline(SqlDataSet &batch, QString numberField, QList<KeyField> keys);
    BatchedKeyedPipeline(const BatchedKeyedPipeline &) = delete;
    BatchedKeyedPipeline &operator=(const BatchedKeyedPipeline &) = delete;

    SqlDataSet &dataSet() const { return m_batch; }
    // The next open reads the rows from the first one again.
    void rewind();

    // Reads the first batch on the first open, passes what the previous open
    // left of its rows, then stands on the first row of the key the
    // parameters name (a parameter that is not a key field throws).
    void open(const QVariantMap &parameters = {}) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Forward only: an open already stands on its key's first row.
    void first() override {}
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;

private:
    void fetch();
    void advance();
    bool atRow() const { return m_started && !m_exhausted; }
    QString keyOfRow() const;

    SqlDataSet &m_batch;
    QString m_numberField;
    QList<KeyField> m_keys;
    QList<int> m_keyColumns;
    int m_numberColumn = -1;
    qlonglong m_lastNumber = 0;
    bool m_started = false;
    bool m_exhausted = false;
    bool m_open = false;
    QString m_key;       // of the open
    QString m_rowKey;    // of the current row
};
