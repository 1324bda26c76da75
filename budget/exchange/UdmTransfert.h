#pragma once
// The data module of the exchanges between a supporting establishment and its attached establishments.

#include <QObject>

class TdmMain;

class TdmTransfert : public QObject
{
    Q_OBJECT
public:
    explicit TdmTransfert(TdmMain &dm, QObject *owner = nullptr);
    ~TdmTransfert() override;

private:
    TdmMain &FdmMain;
};
