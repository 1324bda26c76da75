#include "UdmEditionDepenses.h"

#include "UdmMain.h"

TdmEditionDepenses::TdmEditionDepenses(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmEditionDepenses::~TdmEditionDepenses()
{
    FdmMain.CloseDataSets(this);
}
