#pragma once
// The data module of the two budget reports: the budget by chapter, account
// and management code, and the balance of the two budget sections.

#include <QObject>

class TdmMain;

class TdmPrintBudget : public QObject
{
    Q_OBJECT
public:
    explicit TdmPrintBudget(TdmMain &dm, QObject *owner = nullptr);
    ~TdmPrintBudget() override;

private:
    TdmMain &FdmMain;
};
