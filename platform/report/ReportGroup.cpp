/*
 * Keys a group on one field's value and creates its header and footer bands on demand.
 */
#include "ReportGroup.h"

ReportGroup::ReportGroup(const QString &field)
    : m_key([field](const RowContext &row) { return row.value(field); })
{
}

ReportBand &ReportGroup::header(double height) { return ensureBand(m_header, height); }
ReportBand &ReportGroup::footer(double height) { return ensureBand(m_footer, height); }
