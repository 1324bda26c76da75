#pragma once
// Staff diners: the meals bought deducted from their contribution.

#include "SAHDialog.h"

class TfrmSAHDialogDRC : public TfrmSAHDialog
{
    Q_OBJECT
public:
    explicit TfrmSAHDialogDRC(TStringGridMod *SourceGrid, QWidget *parent = nullptr);
};
