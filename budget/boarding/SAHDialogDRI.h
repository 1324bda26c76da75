#pragma once
// Boarders: the meals bought deducted from their contribution.

#include "SAHDialog.h"

class TfrmSAHDialogDRI : public TfrmSAHDialog
{
    Q_OBJECT
public:
    explicit TfrmSAHDialogDRI(TStringGridMod *SourceGrid, QWidget *parent = nullptr);
};
