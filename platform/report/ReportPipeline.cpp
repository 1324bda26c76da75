/*
 * Serves rows from memory: open() copies the fixed rows or asks the source for them, and the
 * cursor walks that working copy until eof(). close() empties the copy but keeps what the next
 * open() needs.
 */
#include "ReportPipeline.h"

#include "ReportError.h"

MemoryPipeline::MemoryPipeline(QStringList fields, std::vector<Row> rows)
    : m_fields(std::move(fields)), m_fixedRows(std::move(rows))
{
}

MemoryPipeline::MemoryPipeline(QStringList fields, RowSource source)
    : m_fields(std::move(fields)), m_source(std::move(source))
{
}

// Takes effect at the next open(); rows already being walked stay as they are.
void MemoryPipeline::setRows(std::vector<Row> rows)
{
    m_fixedRows = std::move(rows);
    m_source = nullptr;
}

void MemoryPipeline::open(const QVariantMap &parameters)
{
    m_rows = m_source ? m_source(parameters) : m_fixedRows;
    for (const Row &row : m_rows) {
        // value() indexes a row by field position, so a row of 3 values for 4 fields is refused
        // here.
        if (row.size() != m_fields.size())
            throw ReportError(QStringLiteral("Ligne de %1 valeurs pour %2 champs.")
                                  .arg(row.size()).arg(m_fields.size()));
    }
    m_lastParameters = parameters;
    m_current = 0;
    m_open = true;
    ++m_openCount;
}

void MemoryPipeline::close()
{
    m_rows.clear();
    m_current = 0;
    m_open = false;
}

void MemoryPipeline::next()
{
    if (m_current < m_rows.size())
        ++m_current;
}

bool MemoryPipeline::eof() const
{
    return !m_open || m_current >= m_rows.size();
}

QVariant MemoryPipeline::value(const QString &field) const
{
    if (eof())
        return {};
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return m_rows[m_current].at(i);
    return {};
}
