#pragma once
// The data module of the official budget pieces and of the board's DBF extraction.

#include <QObject>

class TdmMain;

class TdmPrintB1 : public QObject
{
    Q_OBJECT
public:
    explicit TdmPrintB1(TdmMain &dm, QObject *owner = nullptr);
    ~TdmPrintB1() override;

private:
    TdmMain &FdmMain;
};
