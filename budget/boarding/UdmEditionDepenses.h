#pragma once
// The data module of the boarding service's expense printouts and piece B4.

#include <QObject>

class TdmMain;

class TdmEditionDepenses : public QObject
{
    Q_OBJECT
public:
    explicit TdmEditionDepenses(TdmMain &dm, QObject *owner = nullptr);
    ~TdmEditionDepenses() override;

private:
    TdmMain &FdmMain;
};
