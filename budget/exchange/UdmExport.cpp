#include "UdmExport.h"

#include "UdmMain.h"

TdmExport::TdmExport(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmExport::~TdmExport()
{
    FdmMain.CloseDataSets(this);
}
