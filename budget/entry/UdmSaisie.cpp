#include "UdmSaisie.h"

#include "UdmMain.h"

TdmSaisie::TdmSaisie(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmSaisie::~TdmSaisie()
{
    FdmMain.CloseDataSets(this);
}
