#pragma once
// The data module of the flat-rate boarding payments.

#include <QObject>

class TdmMain;

class TdmVersement : public QObject
{
    Q_OBJECT
public:
    explicit TdmVersement(TdmMain &dm, QObject *owner = nullptr);
    ~TdmVersement() override;

private:
    TdmMain &FdmMain;
};
