/*
 * Adapts the shared table to meals sold: receipts come read-only from the source grid, so the
 * total receipts shown as their limit is hidden.
 */
#include "SAHDialogDRF.h"

#include "StringGridMod1.h"

#include <QLabel>

TfrmSAHDialogDRF::TfrmSAHDialogDRF(TStringGridMod *SourceGrid, QWidget *parent)
    : TfrmSAHDialog(QStringLiteral("DRF"), SourceGrid, QStringLiteral("A déduire sur repas vendus"), 729, parent)
{
    // Set after the base constructor, yet in time: LoadRows first reads it from Execute.
    FRecettesDeLaSource = true;
    SGM->GetColumn(1)->SetCaption(QStringLiteral("Montant"));
    SGM->GetColumn(1)->SetReadOnly(true);
    stLibMontantRec->hide();
    stMontantRec->hide();
}
