#pragma once
// The dialog "Sélection d'un établissement SACD": one of the working
// establishment's attached establishments, whose received lines are then
// printed. OK stays disabled while none is chosen.

#include <QDialog>

class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TImageComboBox;
class TdmMain;

class TfrmSelectEtabSACD : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectEtabSACD(TdmMain &dm, QWidget *parent = nullptr);

    // The attached establishment chosen; empty when none is.
    QString EtabSACD() const;

    TImageComboBox *cbEtabSACD;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MajOK();

    TdmMain &FdmMain;
    bool FMontre = false;
};

// True and the number chosen on OK; false and an empty number otherwise.
bool ShowSelectEtabSACD(TdmMain &dm, QString &EtabSACD);
