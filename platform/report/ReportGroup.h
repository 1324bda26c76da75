#pragma once
// Rows of a section that share a key: a header before them, a footer after
// them, and how they sit on the pages (new page, kept together).

#include "ReportBand.h"

#include <QVariant>
#include <functional>
#include <memory>

class ReportGroup
{
public:
    using KeySource = std::function<QVariant(const RowContext &)>;

    explicit ReportGroup(const QString &field);
    explicit ReportGroup(KeySource key) : m_key(std::move(key)) {}
    ReportGroup(const ReportGroup &) = delete;
    ReportGroup &operator=(const ReportGroup &) = delete;

    ReportBand &header(double height = 0);
    ReportBand &footer(double height = 0);
    // Each group but the first of its section starts a page.
    ReportGroup &newPage(bool on = true) { m_newPage = on; return *this; }
    // The group moves to the next page rather than being cut, when it fits on one.
    ReportGroup &keepTogether(bool on = true) { m_keepTogether = on; return *this; }
    // The group starts a page when less than this height remains.
    ReportGroup &newPageIfLessThan(double mm) { m_minimumSpace = mm; return *this; }
    // The header is printed again at the top of each page the group runs on.
    ReportGroup &reprintHeaderOnNewPage(bool on = true) { m_reprintHeader = on; return *this; }

    QVariant keyFor(const RowContext &row) const { return m_key(row); }
    const ReportBand *headerBand() const { return m_header.get(); }
    const ReportBand *footerBand() const { return m_footer.get(); }
    bool startsNewPage() const { return m_newPage; }
    bool keptTogether() const { return m_keepTogether; }
    double minimumSpace() const { return m_minimumSpace; }
    bool reprintsHeader() const { return m_reprintHeader; }

private:
    KeySource m_key;
    std::unique_ptr<ReportBand> m_header, m_footer;
    bool m_newPage = false, m_keepTogether = false, m_reprintHeader = false;
    double m_minimumSpace = 0;
};
