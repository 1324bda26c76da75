#pragma once
// A band: a strip of the page printed for a row (detail), once (title,
// summary), at a group's change (group header and footer) or on every page
// (page header and footer). Its height grows with what it holds, unless fixed.

#include "ReportItem.h"

#include <memory>
#include <vector>

class ReportSum;

// A sum counted on the page where its row lands (page totals).
struct PageAmount
{
    ReportSum *sum;
    Montant value;
};

// A band printed for one row, ready to be placed on a page.
struct BandBlock
{
    double height = 0;
    std::vector<DrawOp> ops;              // from the band's top
    std::vector<PageAmount> pageAmounts;
    RowContext row;
};

class ReportBand
{
public:
    explicit ReportBand(double height = 0) : m_height(height) {}
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    ReportText &text(const QRectF &box, const QString &text);
    ReportText &text(const QRectF &box, TextSource source);
    ReportText &field(const QRectF &box, const QString &field);
    ReportText &amount(const QRectF &box, const QString &field);
    ReportText &amount(const QRectF &box, AmountSource source);
    ReportText &amount(const QRectF &box, const ReportSum &sum);
    // `usesCount`: the text needs the page count, so the pages are all laid out before any is printed.
    ReportText &pageText(const QRectF &box, PageTextSource source, bool usesCount = true);
    // "Page n° 3"
    ReportText &pageNumber(const QRectF &box, const QString &caption = QStringLiteral("Page n° "));
    // "3 / 12"
    ReportText &pageOfPages(const QRectF &box);
    ReportLine &hline(double x, double y, double width);
    // A vertical rule from `top` down to the band's bottom, whatever its height.
    ReportLine &vrule(double x, double top = 0);
    ReportFrame &frame(const QRectF &box);
    ReportFrame &frameToBandHeight(const QRectF &box);
    DiagonalCell &diagonalCell(const QRectF &box, const QString &above, const QString &below);

    double height() const { return m_height; }
    ReportBand &setHeight(double mm) { m_height = mm; return *this; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    ReportBand &visibleWhen(RowPredicate rule) { m_rule = std::move(rule); return *this; }
    // Runs before the band is laid out for a row: may change texts and visibility.
    ReportBand &beforePrint(std::function<void(const RowContext &)> handler);
    // Runs once the band is laid out for a row: puts back what beforePrint changed.
    ReportBand &afterPrint(std::function<void(const RowContext &)> handler);
    // A page footer left off the last page.
    ReportBand &printOnLastPage(bool on) { m_onLastPage = on; return *this; }
    bool printsOnLastPage() const { return m_onLastPage; }

    BandBlock layout(const RowContext &row, ItemEnvironment &env) const;
    bool usesPageCount() const;

private:
    template <class Item, class... Args> Item &add(Args &&...args);
    BandBlock layoutItems(const RowContext &row, ItemEnvironment &env) const;

    double m_height;
    bool m_visible = true;
    bool m_onLastPage = true;
    RowPredicate m_rule;
    std::vector<std::function<void(const RowContext &)>> m_beforePrint, m_afterPrint;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

// The band held by `band`, created the first time; a height given replaces its height.
ReportBand &ensureBand(std::unique_ptr<ReportBand> &band, double height);
