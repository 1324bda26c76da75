#pragma once
// The drive of an application group that has none yet.

#include <QDialog>

class QLabel;
class QPushButton;
class TFrameParamGroupe;
class TGroupeAppli;

class TFormParamGroupe : public QDialog
{
    Q_OBJECT
public:
    explicit TFormParamGroupe(TGroupeAppli &groupe, QWidget *parent = nullptr);

    QLabel *LabelQuestion;
    TFrameParamGroupe *FrameParamGroupe;
    QPushButton *BoutonOK;

protected:
    // No way out but OK.
    void reject() override {}
};

// Asks the group's drive when there is a choice (the only drive is taken
// without asking) and gives it to the group.
void DemandeUniteGroupe(TGroupeAppli &groupe);
