#include "UdmPrintB1.h"

#include "UdmMain.h"

TdmPrintB1::TdmPrintB1(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmPrintB1::~TdmPrintB1()
{
    FdmMain.CloseDataSets(this);
}
