/*
 * Keeps the document registry, made on first use, and forwards PrintPiecesGenerales to the service
 * registered at the time of the call.
 */
#include "DocumentServices.h"

#include "ServiceUnavailable.h"

BudgetDocuments &BudgetDocumentsRegistry()
{
    static BudgetDocuments registry;
    return registry;
}

void PrintPiecesGenerales(int Destination, QWidget *PrintNotice, int DocType)
{
    CallRegistered(BudgetDocumentsRegistry().PrintPiecesGenerales,
                   QStringLiteral("L'impression des pièces générales du budget"), Destination, PrintNotice, DocType);
}
