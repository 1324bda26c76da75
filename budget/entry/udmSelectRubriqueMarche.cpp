#include "udmSelectRubriqueMarche.h"

#include "UdmMain.h"

TdmSelectRubriqueMarche::TdmSelectRubriqueMarche(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmSelectRubriqueMarche::~TdmSelectRubriqueMarche()
{
    FdmMain.CloseDataSets(this);
}
