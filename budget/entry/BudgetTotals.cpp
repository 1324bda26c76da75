/*
 * Accumulates chapter amounts per type, service and section, then answers lookups while the report
 * prints. Add only ever sums, so Clear must come before a refill or amounts count twice. Lookups
 * for an unknown type or service return default amounts and insert nothing.
 */
#include "BudgetTotals.h"

void BudgetTotals::Clear()
{
    FTypes.clear();
}

void BudgetTotals::Add(const QString &type, const QString &service, const BudgetAmounts &amounts)
{
    TypeTotals &totals = FTypes[type];
    totals.services[service] += amounts;
    totals.total += amounts;
    if (!IsSecondSection(service)) {
        totals.firstSection += amounts;
        // Overwritten by each first-section row, so the last one added wins: services A, B, Z
        // leave B.
        totals.lastFirstSectionService = service;
        totals.hasFirstSection = true;
    }
}

BudgetAmounts BudgetTotals::Service(const QString &type, const QString &service) const
{
    return FTypes.value(type).services.value(service);
}

BudgetAmounts BudgetTotals::FirstSection(const QString &type) const
{
    return FTypes.value(type).firstSection;
}

BudgetAmounts BudgetTotals::Type(const QString &type) const
{
    return FTypes.value(type).total;
}

bool BudgetTotals::ClosesFirstSection(const QString &type, const QString &service) const
{
    const auto it = FTypes.constFind(type);
    return it != FTypes.constEnd() && it->hasFirstSection && !IsSecondSection(service)
           && it->lastFirstSectionService == service;
}
