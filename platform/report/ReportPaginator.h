#pragma once
// Places the flow of a report on pages: page header at the top, page footer
// at the bottom, a band that does not fit moves to a new page, a group kept
// together moves whole when it fits on a page of its own, group headers
// printed again where asked, page totals counted where their rows land.

#include "ReportFlow.h"
#include "ReportDocument.h"

#include <QSizeF>
#include <functional>
#include <vector>

class ReportSum;

class ReportPaginator : public FlowSink
{
public:
    using BandLayout = std::function<BandBlock(const ReportBand &, const RowContext &)>;

    // `area` is the printable area in mm; `pageSums` are cleared after each
    // page's footer. With a sink, each page goes to it as soon as a later page
    // holds a band (it can then be neither dropped nor the last), and the
    // paginator keeps no more than those two.
    ReportPaginator(QSizeF area, const ReportBand *pageHeader, const ReportBand *pageFooter,
                    std::vector<ReportSum *> pageSums, BandLayout layout, PageSink sink = {});

    void take(FlowItem item) override;
    // The pages not handed to the sink (all of them without one).
    std::vector<ReportPage> finish();

private:
    struct OpenGroup { BandBlock header; bool reprint; };
    struct PageBands { const ReportBand *header; const ReportBand *footer; };

    void place(const BandBlock &band);
    void placeKeptTogether(std::vector<FlowItem> items);
    void closePageForNewBands();
    void addPageAmounts(const BandBlock &band);
    void startPage(const RowContext &row);
    void endPage();
    void putOnPage(const BandBlock &band);
    double pageBottom() const;
    double freshPageRoom() const;
    void handOverFinishedPages();

    QSizeF m_area;
    std::vector<PageBands> m_bands;          // the report's, then each open section's
    std::vector<ReportSum *> m_pageSums;
    BandLayout m_layout;
    PageSink m_sink;

    std::vector<ReportPage> m_pages;
    std::vector<bool> m_footerOnLastPage;    // per page: its footer band prints on the last page
    std::vector<OpenGroup> m_openGroups;
    bool m_pageOpen = false;
    bool m_pageHasBody = false;
    double m_y = 0;
    double m_headerHeight = 0;
    RowContext m_lastRow;
};

// Height of a flow, or a negative value when it holds a break and cannot be measured.
double flowHeight(const std::vector<FlowItem> &items);
