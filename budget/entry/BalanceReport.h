#pragma once
// The layout of the balance report "Equilibre budgétaire": the two budget
// sections, their transfer and the change of the working capital, expenses
// beside receipts. A4 portrait, one row of the balance procedure
// (ADEPENSES_1S, ARECETTES_1S, AEXCEDENTPOS, AEXCEDENTNEG, ADEPENSES_2S,
// ARECETTES_2S, DELTAFRPOS, DELTAFRNEG).

#include "BudgetBalance.h"
#include "BudgetHeading.h"
#include "Report.h"

class BalanceReport : public Report
{
public:
    explicit BalanceReport(ReportPipeline &equilibre, QObject *owner = nullptr);

    // Filled before each run by whoever prints the report.
    BudgetHeading Heading;

    static BudgetBalanceValues ValuesOf(const RowContext &row);

private:
    void BuildHeader();
    void BuildBody();
};
