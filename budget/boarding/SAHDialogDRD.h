#pragma once
// Day boarders: the meals bought deducted from their contribution.

#include "SAHDialog.h"

class TfrmSAHDialogDRD : public TfrmSAHDialog
{
    Q_OBJECT
public:
    explicit TfrmSAHDialogDRD(TStringGridMod *SourceGrid, QWidget *parent = nullptr);
};
