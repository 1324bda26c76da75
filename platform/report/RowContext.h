#pragma once
// The row a band is printed for, with the rows of the reports around it: a
// sub-report's band reads its own row first, then its parent's, and so on.
// Rows are copied when read, so that a group footer still sees the last row
// of its group after the pipeline has moved on.

#include "Montant.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ReportPipeline;

// Field names of one pipeline, looked up without regard to case.
class FieldIndex
{
public:
    explicit FieldIndex(const QStringList &names);
    int indexOf(const QString &name) const;
    int count() const { return int(m_names.size()); }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
    QHash<QString, int> m_byUpperName;
};

struct RowFrame
{
    std::shared_ptr<const FieldIndex> fields;   // null: no row (a band printed once)
    QVariantList values;
    std::shared_ptr<const RowFrame> parent;
};

class RowContext
{
public:
    RowContext() = default;
    explicit RowContext(std::shared_ptr<const RowFrame> frame) : m_frame(std::move(frame)) {}

    // The pipeline's current row, as a frame under `parent`.
    static RowContext read(const ReportPipeline &pipeline, std::shared_ptr<const FieldIndex> fields,
                           const RowContext &parent);
    // A frame without a row under `parent`: a band printed once, or a
    // sub-report whose pipeline has no row.
    static RowContext empty(const RowContext &parent);

    // The field of the nearest row that has it. A field that no row has is a
    // fault of the layout and throws ReportError, unless a row is missing on
    // the way (an empty pipeline reads as null everywhere).
    QVariant value(const QString &field) const;
    bool isNull(const QString &field) const { return value(field).isNull(); }
    QString text(const QString &field) const;
    // NULL reads as 0.
    Montant amount(const QString &field) const;

    RowContext parent() const;
    const std::shared_ptr<const RowFrame> &frame() const { return m_frame; }

private:
    const QVariant *find(const QString &field, bool &rowMissing) const;

    std::shared_ptr<const RowFrame> m_frame;
};

// A value as a report prints a field: dates day/month/year, the rest as text.
QString displayText(const QVariant &value);
