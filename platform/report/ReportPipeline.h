#pragma once
// The rows a report walks through. A layout reads fields by name; a sub-report
// re-opens its pipeline with parameters taken from its parent row.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

class ReportPipeline
{
public:
    virtual ~ReportPipeline() = default;

    // Runs the source again with these parameters (names without the colon)
    // and stands on its first row.
    virtual void open(const QVariantMap &parameters = {}) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    virtual QStringList fieldNames() const = 0;
    // The current row's value of a field, the name compared without regard
    // to case; an invalid QVariant when there is no such field or no row.
    virtual QVariant value(const QString &field) const = 0;

    // The report has walked all its rows. A source whose rows are asked for
    // by their parents throws ReportError if some were asked for by none.
    virtual void endOfReport() {}
};

// Rows held in memory: the tests' data, and lists that a window builds itself
// before printing them.
class MemoryPipeline : public ReportPipeline
{
public:
    using Row = QVariantList;
    // Gives the rows for the parameters of each open; by default the rows
    // given to the constructor whatever the parameters.
    using RowSource = std::function<std::vector<Row>(const QVariantMap &parameters)>;

    explicit MemoryPipeline(QStringList fields, std::vector<Row> rows = {});
    MemoryPipeline(QStringList fields, RowSource source);

    void setRows(std::vector<Row> rows);
    int openCount() const { return m_openCount; }
    QVariantMap lastParameters() const { return m_lastParameters; }

    void open(const QVariantMap &parameters = {}) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    void first() override { m_current = 0; }
    void next() override;
    bool eof() const override;
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(const QString &field) const override;

private:
    QStringList m_fields;
    std::vector<Row> m_fixedRows;
    RowSource m_source;
    std::vector<Row> m_rows;
    std::size_t m_current = 0;
    bool m_open = false;
    int m_openCount = 0;
    QVariantMap m_lastParameters;
};
