#pragma once
// A running total of an amount over the rows of a section, started again
// when its section or group starts, or on each page (page totals).

#include "ReportItem.h"

class ReportGroup;

class ReportSum
{
public:
    enum class Reset { Never, Section, Group, Page };

    explicit ReportSum(AmountSource source) : m_source(std::move(source)) {}

    // Only the rows for which the rule holds are counted.
    ReportSum &when(RowPredicate rule) { m_rule = std::move(rule); return *this; }
    ReportSum &resetAtGroup(const ReportGroup &group) { m_reset = Reset::Group; m_group = &group; return *this; }
    ReportSum &resetPerPage() { m_reset = Reset::Page; return *this; }
    ReportSum &neverReset() { m_reset = Reset::Never; return *this; }

    Montant value() const { return m_value; }

    // Used by the engine as it walks the rows and places them on pages.
    Reset reset() const { return m_reset; }
    const ReportGroup *group() const { return m_group; }
    std::optional<Montant> amountFor(const RowContext &row) const;
    void add(Montant amount) { m_value += amount; }
    void clear() { m_value = Montant(); }

private:
    AmountSource m_source;
    RowPredicate m_rule;
    Reset m_reset = Reset::Section;
    const ReportGroup *m_group = nullptr;
    Montant m_value;
};
