#pragma once
// Walks a report's sections and rows, lays out each band for its row, keeps
// the totals and hands the flow to the paginator.

#include "AmountMask.h"
#include "ReportDocument.h"
#include "ReportFlow.h"
#include "TextMeasure.h"

#include <QFont>
#include <QPageLayout>
#include <vector>

class ReportSection;
class ReportGroup;
class ReportSum;

struct ReportLayoutInput
{
    const ReportSection &body;
    const ReportBand *pageHeader;
    const ReportBand *pageFooter;
    QPageLayout pageLayout;
    QFont font;
    AmountMask mask;
};

class ReportGenerator
{
public:
    explicit ReportGenerator(const ReportLayoutInput &input);
    // Every page, held in the document.
    ReportDocument run();
    // Each page handed to `sink` as soon as it is final; none is held.
    void run(const PageSink &sink);

private:
    std::vector<ReportPage> layOut(PageSink sink);
    void runSection(const ReportSection &section, const RowContext &parent);
    void runRows(const ReportSection &section, const RowContext &parent, RowContext &last);
    void printRow(const ReportSection &section, const RowContext &row);
    void openGroup(const ReportGroup &group, const RowContext &row, bool firstOfSection);
    void closeGroup(const ReportGroup &group, const RowContext &lastRow);
    void pushBand(const ReportBand *band, const RowContext &row);
    void push(FlowItem item);
    void clearSums(const std::function<bool(const ReportSum &)> &which);
    BandBlock layout(const ReportBand &band, const RowContext &row);

    const ReportLayoutInput &m_input;
    TextMeasure m_measure;
    ItemEnvironment m_env;
    std::vector<ReportSum *> m_sums;
    std::vector<FlowSink *> m_sinks;
    std::vector<std::unique_ptr<FlowBuffer>> m_buffers;
};
