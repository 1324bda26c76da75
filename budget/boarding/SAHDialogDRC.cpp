/*
 * Gives the shared deduction table the code, title and help topic for staff diners.
 */
#include "SAHDialogDRC.h"

TfrmSAHDialogDRC::TfrmSAHDialogDRC(TStringGridMod *SourceGrid, QWidget *parent)
    : TfrmSAHDialog(QStringLiteral("DRC"), SourceGrid,
                    QStringLiteral("Commensaux : Montant à déduire au titre des repas achetés"), 728, parent)
{
}
