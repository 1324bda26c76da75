#pragma once
// The data module of the budget export to the budget-accounting application.

#include <QObject>

class TdmMain;

class TdmExport : public QObject
{
    Q_OBJECT
public:
    explicit TdmExport(TdmMain &dm, QObject *owner = nullptr);
    ~TdmExport() override;

private:
    TdmMain &FdmMain;
};
