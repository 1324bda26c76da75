#include "UdmSAH.h"

#include "UdmMain.h"

TdmSAH::TdmSAH(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmSAH::~TdmSAH()
{
    FdmMain.CloseDataSets(this);
}
