/*
 * Gives the shared deduction table the code, title and help topic for day boarders.
 */
#include "SAHDialogDRD.h"

TfrmSAHDialogDRD::TfrmSAHDialogDRD(TStringGridMod *SourceGrid, QWidget *parent)
    : TfrmSAHDialog(QStringLiteral("DRD"), SourceGrid,
                    QStringLiteral("Demi-pension : Montant à déduire au titre des repas achetés"), 727, parent)
{
}
