/*
 * Gives the shared deduction table the code, title and help topic for boarders.
 */
#include "SAHDialogDRI.h"

TfrmSAHDialogDRI::TfrmSAHDialogDRI(TStringGridMod *SourceGrid, QWidget *parent)
    : TfrmSAHDialog(QStringLiteral("DRI"), SourceGrid,
                    QStringLiteral("Internat : Montant à déduire au titre des repas achetés"), 726, parent)
{
}
