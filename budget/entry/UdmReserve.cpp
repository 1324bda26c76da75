#include "UdmReserve.h"

#include "UdmMain.h"

TdmReserve::TdmReserve(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmReserve::~TdmReserve()
{
    FdmMain.CloseDataSets(this);
}
