#pragma once
// The choice of the budget printout: with or without the management codes.

#include <QDialog>

class QRadioButton;
class QGroupBox;
class TBoutonOK;
class TBoutonAnnuler;
class TBoutonAide;

class TfrmSelectVisuBudget : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectVisuBudget(QWidget *parent = nullptr);

    // 0 "Avec codes de gestion", 1 "Sans code de gestion ".
    int ItemIndex() const;
    void SetItemIndex(int index);

    QGroupBox *RgSelection;
    QRadioButton *rbAvecGestions;
    QRadioButton *rbSansGestion;
    TBoutonOK *BoutonOK1;
    TBoutonAnnuler *BoutonAnnuler1;
    TBoutonAide *BoutonAide1;
};
