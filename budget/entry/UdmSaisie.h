#pragma once
// The data module of the budget entry: the queries and procedure calls of the
// budget entry window, the line dialog and the chapter amount dialog.

#include <QObject>

class TdmMain;

class TdmSaisie : public QObject
{
    Q_OBJECT
public:
    explicit TdmSaisie(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSaisie() override;

private:
    TdmMain &FdmMain;
};
