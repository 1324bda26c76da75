#pragma once
// A sub-report's rows read forward, a batch at a time, from one statement for
// the whole report. Each row names its parent row by that row's number, a
// whole number that grows in the order the parent walks its rows, and the rows
// come in their parents' order. The rows are numbered from 1 by a whole-number
// field that grows in that order; the statement takes a parameter of that
// field's name and returns the rows numbered after it, in their order, at
// most a batch of them (its LIMIT). Rows once passed are gone, so the memory
// is that of one batch however long the report.
//
// Each open names its parent row's number and walks that parent's rows. A row
// that no parent asks for, its parent's number missing or passed, is an error
// at the open that would pass it or at the report's end: never left out
// unseen.

#include "ReportPipeline.h"

#include <optional>

class SqlDataSet;

class BatchedKeyedPipeline : public ReportPipeline
{
public:
    // Each open passes the parent row's number as the parameter named after
    // `parentField`, the field of the rows that holds it.
    BatchedKeyedPipeline(SqlDataSet &batch, QString numberField, QString parentField);
    BatchedKeyedPipeline(const BatchedKeyedPipeline &) = delete;
    BatchedKeyedPipeline &operator=(const BatchedKeyedPipeline &) = delete;

    SqlDataSet &dataSet() const { return m_batch; }
    // The next open reads the rows from the first one again.
    void rewind();

    // Reads the first batch on the first open, passes what the previous open
    // left of its rows, then stands on the parent's first row. Throws
    // ReportError for another parameter, a parent number missing or smaller
    // than the previous one, and a row of no parent.
    void open(const QVariantMap &parameters = {}) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // Forward only: an open already stands on its parent's first row.
    void first() override {}
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override;
    QVariant value(const QString &field) const override;
    // Throws ReportError when rows are left that no parent asked for.
    void endOfReport() override;

private:
    void fetch();
    void advance();
    bool atRow() const { return m_started && !m_exhausted; }
    void readRowParent();
    void passRowsOfParent();
    [[noreturn]] void refuseRowOfNoParent() const;

    SqlDataSet &m_batch;
    QString m_numberField;
    QString m_parentField;
    int m_parentColumn = -1;
    int m_numberColumn = -1;
    qlonglong m_lastNumber = 0;
    bool m_started = false;
    bool m_exhausted = false;
    bool m_open = false;
    qlonglong m_parent = 0;                   // of the open
    std::optional<qlonglong> m_rowParent;     // of the current row, none when null
};
