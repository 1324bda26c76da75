#pragma once
// The choice between an application's own uninstaller and its full removal.

#include <QDialog>

class QLabel;
class QRadioButton;
class TBoutonAnnuler;
class TBoutonOK;

class TFormSelectUnst : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelectUnst(QWidget *parent = nullptr);

    QLabel *LabelQuestion;
    QRadioButton *RadioButtonCustom;
    QRadioButton *RadioButtonFull;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
};

enum TChoixDesinstallation : int { cdAnnule = 0, cdComplete = 1, cdProgramme = 2 };

// `description` is the own uninstaller's file description; blank, a default caption.
TChoixDesinstallation ChoixDesinstallation(const QString &description);
