#include "UdmVersement.h"

#include "UdmMain.h"

TdmVersement::TdmVersement(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmVersement::~TdmVersement()
{
    FdmMain.CloseDataSets(this);
}
