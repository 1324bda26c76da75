#pragma once
// What the walk through a report's rows hands to the pages: laid-out bands
// and the breaks, groups and sections around them. A group kept together is
// held back whole until the pages know whether it fits.

#include "ReportBand.h"

#include <vector>

class ReportSection;

struct FlowItem
{
    enum class Kind {
        Band,          // a band to place
        GroupHeader,   // a group's header band; the group is open until GroupEnd
        GroupEnd,
        PageBreak,     // the next band starts a page, unless the page is still empty
        NeedSpace,     // a page break when less than `space` mm remain
        SectionStart,  // a section with its own page header and footer
        SectionEnd,
        KeepTogether,  // `children`, moved whole to the next page when they fit there
    };

    Kind kind = Kind::Band;
    BandBlock band;
    bool reprint = false;                     // GroupHeader: again on every page of the group
    double space = 0;                         // NeedSpace
    const ReportSection *section = nullptr;   // SectionStart
    std::vector<FlowItem> children;           // KeepTogether
};

class FlowSink
{
public:
    virtual ~FlowSink() = default;
    virtual void take(FlowItem item) = 0;
};

// Holds a kept-together group's flow until the group ends.
class FlowBuffer : public FlowSink
{
public:
    void take(FlowItem item) override { m_items.push_back(std::move(item)); }
    std::vector<FlowItem> release() { return std::move(m_items); }

private:
    std::vector<FlowItem> m_items;
};
