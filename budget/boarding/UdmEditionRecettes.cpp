#include "UdmEditionRecettes.h"

#include "UdmMain.h"

TdmEditionRecettes::TdmEditionRecettes(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmEditionRecettes::~TdmEditionRecettes()
{
    FdmMain.CloseDataSets(this);
}
