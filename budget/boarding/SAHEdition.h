#pragma once
// The boarding service's print menu: "Impression/Aperçu du Service d'Annexe
// d'Hébergement" offers the list of assignments, the flat-rate payment
// letters and piece B4, with a description of each. The payment letters are
// refused while the establishment lodges no pupil outside or has not entered
// what it pays for them.

#include <QDialog>

class QGroupBox;
class QLabel;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TdmMain;
class TRadioGroup;

class TfrmSAHEdition : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 90;

    explicit TfrmSAHEdition(TdmMain &dm, QWidget *parent = nullptr);

    TRadioGroup *rgList;
    QGroupBox *gbDescription;
    QLabel *stDescription;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

private:
    void rgListClick();
    void BtOKClick();
    // The payment letters need an outside sub-category (IN1, DF1, DT1) and
    // INE or DPE lines; the warning says which is missing.
    bool HebergementExterieurSaisi();

    TdmMain &FdmMain;
};

// Shows the dialog modally: the chosen item x 10 after OK (0 the list of
// assignments, 10 the flat-rate payments, 20 piece B4), -1 otherwise.
int ShowSAHEdition(TdmMain &dm, QWidget *parent = nullptr);
