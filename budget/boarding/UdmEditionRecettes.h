#pragma once
// The data module of the boarding service's receipt printouts.

#include <QObject>

class TdmMain;

class TdmEditionRecettes : public QObject
{
    Q_OBJECT
public:
    explicit TdmEditionRecettes(TdmMain &dm, QObject *owner = nullptr);
    ~TdmEditionRecettes() override;

private:
    TdmMain &FdmMain;
};
