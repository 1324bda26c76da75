/*
 * Places flow items on pages as they arrive. take() sends bands to place(), which opens a page
 * only when something has to land on it, and feeds the children of a kept-together block back
 * through itself once the block is measured. m_y is how far the open page is filled, and
 * m_pageHasBody tells a page with a body band from one with only headers. finish() comes last: it
 * closes the open page and settles whether the last page keeps its footer.
 */
#include "ReportPaginator.h"

#include "ReportSection.h"
#include "ReportSum.h"

namespace {
constexpr double kTolerance = 1e-6;
}

// Nested blocks add their own children, and -1 travels up from them, since a break makes the total
// meaningless. Bands of 5 and 7 with a nested block of 6 give 18.
double flowHeight(const std::vector<FlowItem> &items)
{
    double height = 0;
    for (const FlowItem &item : items) {
        switch (item.kind) {
        case FlowItem::Kind::Band:
        case FlowItem::Kind::GroupHeader:
            height += item.band.height;
            break;
        case FlowItem::Kind::KeepTogether: {
            const double inner = flowHeight(item.children);
            if (inner < 0)
                return -1;
            height += inner;
            break;
        }
        case FlowItem::Kind::PageBreak:
        case FlowItem::Kind::SectionStart:
        case FlowItem::Kind::SectionEnd:
            return -1;
        case FlowItem::Kind::NeedSpace:
        case FlowItem::Kind::GroupEnd:
            break;
        }
    }
    return height;
}

ReportPaginator::ReportPaginator(QSizeF area, const ReportBand *pageHeader, const ReportBand *pageFooter,
                                 std::vector<ReportSum *> pageSums, BandLayout layout, PageSink sink)
    : m_area(area), m_pageSums(std::move(pageSums)), m_layout(std::move(layout)), m_sink(std::move(sink))
{
    m_bands.push_back({pageHeader, pageFooter});
}

void ReportPaginator::take(FlowItem item)
{
    switch (item.kind) {
    case FlowItem::Kind::Band:
        place(item.band);
        break;
    case FlowItem::Kind::GroupHeader:
        // Placed before it joins the open groups; listed first, it would print twice on a page
        // started by this call.
        place(item.band);
        m_openGroups.push_back({std::move(item.band), item.reprint});
        break;
    case FlowItem::Kind::GroupEnd:
        if (!m_openGroups.empty())
            m_openGroups.pop_back();
        break;
    case FlowItem::Kind::PageBreak:
        if (m_pageOpen && m_pageHasBody)
            endPage();
        break;
    case FlowItem::Kind::NeedSpace:
        if (m_pageOpen && m_pageHasBody && m_y + item.space > pageBottom() + kTolerance)
            endPage();
        break;
    case FlowItem::Kind::SectionStart:
        // The old page closes first, since endPage() takes its footer from the top of m_bands.
        closePageForNewBands();
        m_bands.push_back({item.section->pageHeaderBand(), item.section->pageFooterBand()});
        break;
    case FlowItem::Kind::SectionEnd:
        closePageForNewBands();
        if (m_bands.size() > 1)
            m_bands.pop_back();
        break;
    case FlowItem::Kind::KeepTogether:
        placeKeptTogether(std::move(item.children));
        break;
    }
}

// A page that holds only its header was opened for bands that are changing:
// it is dropped rather than left blank.
void ReportPaginator::closePageForNewBands()
{
    if (!m_pageOpen)
        return;
    if (m_pageHasBody) {
        endPage();
        return;
    }
    m_pages.pop_back();
    m_footerOnLastPage.pop_back();
    m_pageOpen = false;
}

void ReportPaginator::place(const BandBlock &band)
{
    if (band.height <= 0 && band.ops.empty()) {
        // An empty band takes no room, but its amounts still count, so it may open a page without
        // giving it a body.
        if (!band.pageAmounts.empty()) {
            if (!m_pageOpen)
                startPage(band.row);
            addPageAmounts(band);
        }
        return;
    }
    if (!m_pageOpen)
        startPage(band.row);
    // With the page bottom at 267 and m_y at 262, a band of 5 stays and one of 5.5 moves. A band
    // taller than a fresh page is placed there anyway and runs past the bottom.
    if (m_pageHasBody && m_y + band.height > pageBottom() + kTolerance) {
        endPage();
        startPage(band.row);
    }
    putOnPage(band);
    // Done on the page's first body band only: until then this page could still be dropped,
    // leaving an earlier one last.
    if (!m_pageHasBody)
        handOverFinishedPages();
    m_pageHasBody = true;
    m_lastRow = band.row;
    addPageAmounts(band);
}

// A block that can't be measured, or that a fresh page couldn't hold either, starts where it is
// and breaks band by band.
void ReportPaginator::placeKeptTogether(std::vector<FlowItem> items)
{
    const double height = flowHeight(items);
    if (height >= 0 && m_pageOpen && m_pageHasBody && m_y + height > pageBottom() + kTolerance
        && height <= freshPageRoom() + kTolerance)
        endPage();
    for (FlowItem &item : items)
        take(std::move(item));
}

void ReportPaginator::putOnPage(const BandBlock &band)
{
    std::vector<DrawOp> &ops = m_pages.back().ops;
    // Copied because the band's own positions must stay relative: a reprinted group header is
    // placed again on later pages.
    for (DrawOp op : band.ops) {
        moveDown(op, m_y);
        ops.push_back(std::move(op));
    }
    m_y += band.height;
}

void ReportPaginator::addPageAmounts(const BandBlock &band)
{
    for (const PageAmount &amount : band.pageAmounts)
        amount.sum->add(amount.value);
}

void ReportPaginator::startPage(const RowContext &row)
{
    m_pages.emplace_back();
    m_footerOnLastPage.push_back(true);
    m_pageOpen = true;
    m_pageHasBody = false;
    m_y = 0;
    m_headerHeight = 0;
    if (const ReportBand *header = m_bands.back().header) {
        const BandBlock block = m_layout(*header, row);
        putOnPage(block);
        m_headerHeight = block.height;
    }
    for (const OpenGroup &group : m_openGroups)
        if (group.reprint)
            putOnPage(group.header);
}

void ReportPaginator::endPage()
{
    // Laid out for the last row placed, and before the sums are cleared, or the footer would lose
    // its page totals.
    if (const ReportBand *footer = m_bands.back().footer) {
        BandBlock block = m_layout(*footer, m_lastRow);
        for (DrawOp &op : block.ops) {
            moveDown(op, m_area.height() - footer->height());
            m_pages.back().footer.push_back(std::move(op));
        }
        m_footerOnLastPage.back() = footer->printsOnLastPage();
    }
    for (ReportSum *sum : m_pageSums)
        sum->clear();
    m_pageOpen = false;
}

double ReportPaginator::pageBottom() const
{
    const ReportBand *footer = m_bands.back().footer;
    return m_area.height() - (footer ? footer->height() : 0);
}

double ReportPaginator::freshPageRoom() const
{
    // Takes the open page's header height for the next page's: a bottom at 267, a header of 20 and
    // a reprinted group header of 8 leave 239.
    double room = pageBottom() - m_headerHeight;
    for (const OpenGroup &group : m_openGroups)
        if (group.reprint)
            room -= group.header.height;
    return room;
}

// Every page before the open one is final once the open one holds a band.
void ReportPaginator::handOverFinishedPages()
{
    if (!m_sink || m_pages.size() < 2)
        return;
    const auto finished = std::ptrdiff_t(m_pages.size() - 1);
    for (auto page = m_pages.begin(); page != m_pages.begin() + finished; ++page)
        m_sink(std::move(*page));
    m_pages.erase(m_pages.begin(), m_pages.begin() + finished);
    m_footerOnLastPage.erase(m_footerOnLastPage.begin(), m_footerOnLastPage.begin() + finished);
}

std::vector<ReportPage> ReportPaginator::finish()
{
    if (m_pageOpen)
        endPage();
    if (m_pages.empty()) {
        startPage(m_lastRow);
        endPage();
    }
    // Each footer is drawn as its page closes, so it can only be withdrawn here, where the last
    // page is known.
    if (!m_footerOnLastPage.back())
        m_pages.back().footer.clear();
    if (m_sink) {
        for (ReportPage &page : m_pages)
            m_sink(std::move(page));
        m_pages.clear();
    }
    return std::move(m_pages);
}
