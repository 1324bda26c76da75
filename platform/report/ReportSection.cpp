/*
 * Builds the tree of groups, sub-reports and sums that makes up a section, and readies its
 * pipeline for a parent row. Those parts are held by pointer, so the references handed out for
 * chained setup stay valid as more are added.
 */
#include "ReportSection.h"

#include "ReportPipeline.h"

ReportBand &ReportSection::title(double height) { return ensureBand(m_title, height); }
ReportBand &ReportSection::detail(double height) { return ensureBand(m_detail, height); }
ReportBand &ReportSection::summary(double height) { return ensureBand(m_summary, height); }
ReportBand &ReportSection::pageHeader(double height) { return ensureBand(m_pageHeader, height); }
ReportBand &ReportSection::pageFooter(double height) { return ensureBand(m_pageFooter, height); }

ReportGroup &ReportSection::group(const QString &field)
{
    m_groups.push_back(std::make_unique<ReportGroup>(field));
    return *m_groups.back();
}

ReportGroup &ReportSection::group(ReportGroup::KeySource key)
{
    m_groups.push_back(std::make_unique<ReportGroup>(std::move(key)));
    return *m_groups.back();
}

ReportSection &ReportSection::subReport(ReportPipeline *pipeline)
{
    m_subReports.push_back(std::make_unique<ReportSection>(pipeline));
    return *m_subReports.back();
}

ReportSum &ReportSection::sum(const QString &field)
{
    // The lambda keeps its own copy of the name, since the sum holds it after this call returns.
    return sum([field](const RowContext &row) { return std::optional<Montant>(row.amount(field)); });
}

ReportSum &ReportSection::sum(AmountSource source)
{
    m_sums.push_back(std::make_unique<ReportSum>(std::move(source)));
    return *m_sums.back();
}

ReportSection &ReportSection::linkParameter(const QString &parameter, const QString &parentField)
{
    m_links.emplace_back(parameter, parentField);
    return *this;
}

// The handler wins over the links. With neither, a pipeline already open is not opened again, only
// sent back to its first row; one that a handler left closed is opened without parameters.
void ReportSection::openFor(const RowContext &parent) const
{
    if (!m_pipeline)
        return;
    if (m_beforeOpen) {
        m_beforeOpen(*m_pipeline, parent);
    } else if (!m_links.empty()) {
        QVariantMap parameters;
        // A parameter linked twice takes the value of the later link.
        for (const auto &[parameter, field] : m_links)
            parameters.insert(parameter, parent.value(field));
        m_pipeline->open(parameters);
    }
    if (!m_pipeline->isOpen())
        m_pipeline->open();
    m_pipeline->first();
}

bool ReportSection::usesPageCount() const
{
    const auto uses = [](const ReportBand *band) { return band && band->usesPageCount(); };
    for (const ReportBand *band : {titleBand(), detailBand(), summaryBand(), pageHeaderBand(), pageFooterBand()})
        if (uses(band))
            return true;
    for (const auto &group : m_groups)
        if (uses(group->headerBand()) || uses(group->footerBand()))
            return true;
    // Sub-reports ask their own in turn, so one page-count text at any depth makes the whole
    // section answer yes.
    for (const auto &child : m_subReports)
        if (child->usesPageCount())
            return true;
    return false;
}
