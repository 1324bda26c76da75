#pragma once
// A part of a report over one pipeline: a title, groups, a detail band for
// each row, the sub-reports printed under each row, and a summary. The report
// itself is a section; a sub-report is a section re-queried for each row of
// its parent. A section without pipeline prints its detail band once: a
// report made of a chain of sub-reports is such a section.

#include "ReportBand.h"
#include "ReportGroup.h"
#include "ReportSum.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class ReportPipeline;

class ReportSection
{
public:
    using OpenHandler = std::function<void(ReportPipeline &, const RowContext &parent)>;

    explicit ReportSection(ReportPipeline *pipeline = nullptr) : m_pipeline(pipeline) {}
    ReportSection(const ReportSection &) = delete;
    ReportSection &operator=(const ReportSection &) = delete;

    void setPipeline(ReportPipeline *pipeline) { m_pipeline = pipeline; }
    ReportPipeline *pipeline() const { return m_pipeline; }

    ReportBand &title(double height = 0);
    ReportBand &detail(double height = 0);
    ReportBand &summary(double height = 0);
    // Groups, outermost first.
    ReportGroup &group(const QString &field);
    ReportGroup &group(ReportGroup::KeySource key);
    // A sub-report printed under each row's detail band, in the order added.
    ReportSection &subReport(ReportPipeline *pipeline = nullptr);
    // A total over this section's rows (reset with each run of the section
    // unless told otherwise).
    ReportSum &sum(const QString &field);
    ReportSum &sum(AmountSource source);

    // As a sub-report: the pipeline is opened again for each parent row with
    // these parameters taken from the parent's fields...
    ReportSection &linkParameter(const QString &parameter, const QString &parentField);
    // ...or by this handler, which sets it up for the parent row and opens it.
    ReportSection &beforeOpen(OpenHandler handler) { m_beforeOpen = std::move(handler); return *this; }
    ReportSection &visibleWhen(RowPredicate parentRule) { m_rule = std::move(parentRule); return *this; }
    void setVisible(bool visible) { m_visible = visible; }
    // Title and summary print even when the pipeline has no row.
    ReportSection &printWhenEmpty(bool on = true) { m_printWhenEmpty = on; return *this; }
    ReportSection &pageBreakAfter(bool on = true) { m_pageBreakAfter = on; return *this; }
    // A section of its own: it starts on a new page, prints these page header
    // and footer instead of the report's, and the report resumes on a new page.
    ReportBand &pageHeader(double height = 0);
    ReportBand &pageFooter(double height = 0);

    // Read by the engine.
    const ReportBand *titleBand() const { return m_title.get(); }
    const ReportBand *detailBand() const { return m_detail.get(); }
    const ReportBand *summaryBand() const { return m_summary.get(); }
    const ReportBand *pageHeaderBand() const { return m_pageHeader.get(); }
    const ReportBand *pageFooterBand() const { return m_pageFooter.get(); }
    bool hasOwnPages() const { return m_pageHeader || m_pageFooter; }
    const std::vector<std::unique_ptr<ReportGroup>> &groups() const { return m_groups; }
    const std::vector<std::unique_ptr<ReportSection>> &subReports() const { return m_subReports; }
    const std::vector<std::unique_ptr<ReportSum>> &sums() const { return m_sums; }
    bool printsFor(const RowContext &parent) const { return m_visible && (!m_rule || m_rule(parent)); }
    bool printsWhenEmpty() const { return m_printWhenEmpty; }
    bool breaksPageAfter() const { return m_pageBreakAfter; }
    // Makes the pipeline ready for the parent row, as the section asks.
    void openFor(const RowContext &parent) const;
    // Whether a band of the section or of its sub-reports needs the page count.
    bool usesPageCount() const;

private:
    ReportPipeline *m_pipeline;
    std::unique_ptr<ReportBand> m_title, m_detail, m_summary, m_pageHeader, m_pageFooter;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    std::vector<std::unique_ptr<ReportSection>> m_subReports;
    std::vector<std::unique_ptr<ReportSum>> m_sums;
    std::vector<std::pair<QString, QString>> m_links;   // parameter, parent field
    OpenHandler m_beforeOpen;
    RowPredicate m_rule;
    bool m_visible = true, m_printWhenEmpty = false, m_pageBreakAfter = false;
};
