#pragma once
// Meals sold: their amounts, read from the meals-sold table, and the rate
// deducted from the contribution on them.

#include "SAHDialog.h"

class TfrmSAHDialogDRF : public TfrmSAHDialog
{
    Q_OBJECT
public:
    explicit TfrmSAHDialogDRF(TStringGridMod *SourceGrid, QWidget *parent = nullptr);
};
