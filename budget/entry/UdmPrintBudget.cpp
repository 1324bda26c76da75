#include "UdmPrintBudget.h"

#include "UdmMain.h"

TdmPrintBudget::TdmPrintBudget(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmPrintBudget::~TdmPrintBudget()
{
    FdmMain.CloseDataSets(this);
}
