/*
 * Lets the rule reject a row before its amount is read.
 */
#include "ReportSum.h"

std::optional<Montant> ReportSum::amountFor(const RowContext &row) const
{
    if (m_rule && !m_rule(row))
        return std::nullopt;
    return m_source(row);
}
