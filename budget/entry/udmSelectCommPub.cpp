#include "udmSelectCommPub.h"

#include "UdmMain.h"

TdmSelectCommPuB::TdmSelectCommPuB(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmSelectCommPuB::~TdmSelectCommPuB()
{
    FdmMain.CloseDataSets(this);
}
