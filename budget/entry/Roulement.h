#pragma once
// The working-capital dialog "Saisie du fonds de roulement": the three
// balances of the establishment's own row and the working capital they give
// (credit - debit + deposit), followed as they are typed. OK writes the row;
// a write that fails keeps the dialog open with what was typed.

#include "UdmReserve.h"

#include <QDialog>

class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TNumberEdit;

class TfrmRoulement : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 194;

    explicit TfrmRoulement(TdmReserve &dm, QWidget *parent = nullptr);

    // The row's amounts into the edits, zeros without a row.
    void Charge();
    TRoulement Saisie() const;

    TNumberEdit *EdCredit_Compte;
    TNumberEdit *EdDebit_Compte;
    TNumberEdit *EdDepot_Compte;
    TNumberEdit *edTotal;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

private:
    void MajTotal();
    void BtOKClick();

    TdmReserve &FdmReserve;
};

// Shows the dialog modally: mrOk once the row is written, else mrCancel.
int ShowRoulement(TdmReserve &dm);
