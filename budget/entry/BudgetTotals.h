#pragma once
// The totals of the budget report, worked out from its chapter rows before the
// report is laid out, so that the service, first-section and type totals are
// right whatever mix of services an establishment has and whatever part of the
// budget is printed.
//
// The first section is made of every service but capital operations ('Z'),
// which make the second section. For each chapter type the report prints, per
// service group, the sums of its chapters; after the last first-section group
// of the type, the first-section totals; after the type, the type totals.

#include "Montant.h"

#include <QMap>
#include <QString>

// The amounts of the year in preparation and of the running year.
struct BudgetAmounts
{
    Montant preparation;
    Montant enCours;

    BudgetAmounts &operator+=(const BudgetAmounts &other)
    {
        preparation += other.preparation;
        enCours += other.enCours;
        return *this;
    }
    friend bool operator==(const BudgetAmounts &, const BudgetAmounts &) = default;
};

class BudgetTotals
{
public:
    static bool IsSecondSection(const QString &service) { return service == QLatin1String("Z"); }

    void Clear();
    // One chapter row, in the report's order (type, service, chapter).
    void Add(const QString &type, const QString &service, const BudgetAmounts &amounts);

    BudgetAmounts Service(const QString &type, const QString &service) const;
    BudgetAmounts FirstSection(const QString &type) const;
    BudgetAmounts Type(const QString &type) const;
    // True for the last first-section service group of the type: the
    // "Total 1ère Section" row follows it.
    bool ClosesFirstSection(const QString &type, const QString &service) const;

private:
    struct TypeTotals
    {
        QMap<QString, BudgetAmounts> services;
        BudgetAmounts firstSection;
        BudgetAmounts total;
        QString lastFirstSectionService;
        bool hasFirstSection = false;
    };
    QMap<QString, TypeTotals> FTypes;
};
