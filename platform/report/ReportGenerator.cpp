/*
 * Turns a tree of sections into a stream of FlowItems for the paginator, keeping the totals on the
 * way. layOut() clears the sums and runs the body section; runSection() handles title, rows and
 * summary, runRows() detects group changes, and printRow() adds amounts, prints the detail and
 * runs the sub-reports for that row. Items go to the sink on top of m_sinks: the paginator, or the
 * buffer of the innermost group being kept together. Bands are laid out when pushed, so the order
 * of sum updates and pushes decides which totals they show.
 */
#include "ReportGenerator.h"

#include "ReportError.h"
#include "ReportPaginator.h"
#include "ReportPipeline.h"
#include "ReportSection.h"

namespace {

// The pointers are borrowed from the sections, which must outlive the generator. Sums of
// sub-reports at any depth are included.
void collectSums(const ReportSection &section, std::vector<ReportSum *> &sums)
{
    for (const auto &sum : section.sums())
        sums.push_back(sum.get());
    for (const auto &child : section.subReports())
        collectSums(*child, sums);
}

// Called once all rows are done, not at the end of each section, because a sub-report's pipeline
// is opened again for each parent row that prints it.
void endOfReport(const ReportSection &section)
{
    if (ReportPipeline *pipeline = section.pipeline())
        pipeline->endOfReport();
    for (const auto &child : section.subReports())
        endOfReport(*child);
}

FlowItem marker(FlowItem::Kind kind)
{
    FlowItem item;
    item.kind = kind;
    return item;
}

} // namespace

// m_input is kept as a reference, so the caller's input must live as long as the generator.
// m_measure is declared before m_env and is thus ready when m_env is built.
ReportGenerator::ReportGenerator(const ReportLayoutInput &input)
    : m_input(input), m_env{m_input.font, m_input.mask, m_measure}
{
    collectSums(input.body, m_sums);
}

ReportDocument ReportGenerator::run()
{
    return ReportDocument(m_input.pageLayout, layOut({}));
}

void ReportGenerator::run(const PageSink &sink)
{
    layOut(sink);
}

std::vector<ReportPage> ReportGenerator::layOut(PageSink sink)
{
    // Sums live in the sections and not in the generator, so an earlier run would otherwise leave
    // its totals in them.
    clearSums([](const ReportSum &) { return true; });
    std::vector<ReportSum *> pageSums;
    for (ReportSum *sum : m_sums)
        if (sum->reset() == ReportSum::Reset::Page)
            pageSums.push_back(sum);

    const QSizeF area = m_input.pageLayout.paintRect(QPageLayout::Millimeter).size();
    ReportPaginator paginator(area, m_input.pageHeader, m_input.pageFooter, std::move(pageSums),
                              [this](const ReportBand &band, const RowContext &row) { return layout(band, row); },
                              std::move(sink));
    // Points to a local paginator, so the stack is valid only during this call; each run replaces
    // it.
    m_sinks = {&paginator};
    runSection(m_input.body, RowContext());
    endOfReport(m_input.body);
    return paginator.finish();
}

BandBlock ReportGenerator::layout(const ReportBand &band, const RowContext &row)
{
    return band.layout(row, m_env);
}

void ReportGenerator::push(FlowItem item)
{
    m_sinks.back()->take(std::move(item));
}

void ReportGenerator::pushBand(const ReportBand *band, const RowContext &row)
{
    if (!band)
        return;
    FlowItem item;
    item.band = layout(*band, row);
    push(std::move(item));
}

void ReportGenerator::clearSums(const std::function<bool(const ReportSum &)> &which)
{
    for (ReportSum *sum : m_sums)
        if (which(*sum))
            sum->clear();
}

void ReportGenerator::runSection(const ReportSection &section, const RowContext &parent)
{
    if (!section.printsFor(parent))
        return;
    ReportPipeline *pipeline = section.pipeline();
    if (pipeline) {
        section.openFor(parent);
        // The pipeline must be opened for the parent row before eof() means anything. An empty
        // section leaves here without title, summary or page markers, unless it prints when empty.
        if (pipeline->eof() && !section.printsWhenEmpty())
            return;
    }

    if (section.hasOwnPages()) {
        FlowItem start = marker(FlowItem::Kind::SectionStart);
        start.section = &section;
        push(std::move(start));
    }
    // A sub-report runs once per parent row, so its section totals start again from zero each
    // time.
    for (const auto &sum : section.sums())
        if (sum->reset() == ReportSum::Reset::Section)
            sum->clear();

    // Without a pipeline, the section prints once using its parent's row; at the top of the report
    // there is none, and an empty row stands in. With a pipeline, runRows() replaces this value,
    // so the summary sees the last row read.
    RowContext last = parent.frame() ? parent : RowContext::empty(parent);
    if (pipeline) {
        runRows(section, parent, last);
    } else {
        pushBand(section.titleBand(), last);
        printRow(section, last);
    }
    pushBand(section.summaryBand(), last);

    if (section.hasOwnPages())
        push(marker(FlowItem::Kind::SectionEnd));
    else if (section.breaksPageAfter())
        push(marker(FlowItem::Kind::PageBreak));
}

void ReportGenerator::runRows(const ReportSection &section, const RowContext &parent, RowContext &last)
{
    ReportPipeline &pipeline = *section.pipeline();
    const auto fields = std::make_shared<const FieldIndex>(pipeline.fieldNames());
    const auto &groups = section.groups();
    std::vector<QVariant> keys(groups.size());

    if (pipeline.eof()) {
        last = RowContext::empty(parent);
        pushBand(section.titleBand(), last);
        return;
    }
    bool first = true;
    for (; !pipeline.eof(); pipeline.next()) {
        const RowContext row = RowContext::read(pipeline, fields, parent);
        // The title waits for the first row so that it can show that row's fields.
        if (first)
            pushBand(section.titleBand(), row);
        // `changed` is the outermost group whose key differs; groups.size() means none. With
        // groups region and town, going from (A, x) to (A, y) gives 1 and reopens only town, while
        // (A, x) to (B, x) gives 0 and reopens both, though the town is equal. The first row opens
        // every group.
        std::size_t changed = first ? 0 : groups.size();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const QVariant key = groups[g]->keyFor(row);
            if (changed == groups.size() && key != keys[g])
                changed = g;
            keys[g] = key;
        }
        if (!first)
            for (std::size_t g = groups.size(); g-- > changed;)
                closeGroup(*groups[g], last);
        for (std::size_t g = changed; g < groups.size(); ++g)
            openGroup(*groups[g], row, first);
        printRow(section, row);
        last = row;
        first = false;
    }
    for (std::size_t g = groups.size(); g-- > 0;)
        closeGroup(*groups[g], last);
}

void ReportGenerator::printRow(const ReportSection &section, const RowContext &row)
{
    std::vector<PageAmount> pageAmounts;
    // Amounts are added before the detail band is laid out, so a running total printed there
    // includes this row. Page sums travel with the band instead, as the page it lands on is not
    // known yet.
    for (const auto &sum : section.sums()) {
        const std::optional<Montant> amount = sum->amountFor(row);
        if (!amount)
            continue;
        if (sum->reset() == ReportSum::Reset::Page)
            pageAmounts.push_back({sum.get(), *amount});
        else
            sum->add(*amount);
    }
    // Without a detail band, an item of zero height is still pushed when there are page amounts to
    // carry.
    if (section.detailBand() || !pageAmounts.empty()) {
        FlowItem item;
        if (section.detailBand())
            item.band = layout(*section.detailBand(), row);
        item.band.row = row;
        item.band.pageAmounts = std::move(pageAmounts);
        push(std::move(item));
    }
    for (const auto &child : section.subReports())
        runSection(*child, row);
}

void ReportGenerator::openGroup(const ReportGroup &group, const RowContext &row, bool firstOfSection)
{
    clearSums([&group](const ReportSum &sum) {
        return sum.reset() == ReportSum::Reset::Group && sum.group() == &group;
    });
    // The break and the space request are pushed before the buffer is opened, so they act ahead of
    // the kept block and not inside it.
    if (group.startsNewPage() && !firstOfSection)
        push(marker(FlowItem::Kind::PageBreak));
    if (group.minimumSpace() > 0) {
        FlowItem need = marker(FlowItem::Kind::NeedSpace);
        need.space = group.minimumSpace();
        push(std::move(need));
    }
    if (group.keptTogether()) {
        m_buffers.push_back(std::make_unique<FlowBuffer>());
        m_sinks.push_back(m_buffers.back().get());
    }
    // Pushed even when the group has no header band, to pair with the GroupEnd that closeGroup()
    // sends.
    FlowItem header = marker(FlowItem::Kind::GroupHeader);
    if (group.headerBand())
        header.band = layout(*group.headerBand(), row);
    header.band.row = row;
    header.reprint = group.reprintsHeader();
    push(std::move(header));
}

void ReportGenerator::closeGroup(const ReportGroup &group, const RowContext &lastRow)
{
    pushBand(group.footerBand(), lastRow);
    push(marker(FlowItem::Kind::GroupEnd));
    if (group.keptTogether()) {
        FlowItem kept = marker(FlowItem::Kind::KeepTogether);
        // The buffer is emptied before it is destroyed, and its sink is popped before the push, so
        // the block goes to the enclosing sink. A kept group inside another thus becomes a child
        // of the outer one.
        kept.children = m_buffers.back()->release();
        m_sinks.pop_back();
        m_buffers.pop_back();
        push(std::move(kept));
    }
}
