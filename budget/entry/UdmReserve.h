#pragma once
// The data module of the reserves and the working capital of the working establishment.

#include <QObject>

class TdmMain;

class TdmReserve : public QObject
{
    Q_OBJECT
public:
    explicit TdmReserve(TdmMain &dm, QObject *owner = nullptr);
    ~TdmReserve() override;

private:
    TdmMain &FdmMain;
};
