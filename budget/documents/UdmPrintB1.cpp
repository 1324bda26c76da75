#include "UdmPrintB1.h"

#include "Report.h"
#include "UdmMain.h"

TdmPrintB1::TdmPrintB1(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    FdmMain.AttachDataSets(this);
}

TdmPrintB1::~TdmPrintB1()
{
    FdmMain.CloseDataSets(this);
}

void TdmPrintB1::SharePrinterSetup(Report &report, const Report *master, bool restore)
{
    if (restore)
        report.endBorrowedPrinterSetup();
    else if (master)
        report.borrowPrinterSetup(*master);
}
