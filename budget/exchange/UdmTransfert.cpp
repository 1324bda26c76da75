#include "UdmTransfert.h"

#include "UdmMain.h"

TdmTransfert::TdmTransfert(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmTransfert::~TdmTransfert()
{
    FdmMain.CloseDataSets(this);
}
