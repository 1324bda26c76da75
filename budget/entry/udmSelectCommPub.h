#pragma once
// The data module of the public procurement forecast of the working establishment.

#include <QObject>

class TdmMain;

class TdmSelectCommPuB : public QObject
{
    Q_OBJECT
public:
    explicit TdmSelectCommPuB(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSelectCommPuB() override;

private:
    TdmMain &FdmMain;
};
