#pragma once
// The data module of the boarding service: its totals and the budget lines generated from them.

#include <QObject>

class TdmMain;

class TdmSAH : public QObject
{
    Q_OBJECT
public:
    explicit TdmSAH(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSAH() override;

private:
    TdmMain &FdmMain;
};
