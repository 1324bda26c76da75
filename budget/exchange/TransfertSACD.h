#pragma once
// The attached establishment's wizard "Assistant de transfert - Etablissement
// SACD" / "Assistant de réception - ...": the kinds its status allows, the
// folder, then the operation of TransfertSACDData. Its modal result is mrOk
// after a completed operation, mrCancel otherwise.

#include "TransfertSACDData.h"
#include "TransfertWizard.h"

class TdmMain;
class TdmTransfert;

class TfrmTransfertSACD : public TransfertWizard
{
    Q_OBJECT
public:
    TfrmTransfertSACD(TdmMain &dm, TdmTransfert &transfert, QWidget *parent = nullptr);

    TransfertSACDData &Data() { return FData; }
    // Enables the kinds of both groups from the working establishment's
    // status and authorities' result, the first enabled one checked.
    void ActiverTypes();

protected:
    void showEvent(QShowEvent *event) override;
    QString EtabDossier() const override;
    bool Execute() override;

private:
    TdmMain &FdmMain;
    TransfertSACDData FData;
    bool FMontre = false;
};

// Shows the wizard modally in Mode (1 transfer, 0 reception): mrOk after a
// completed operation, else mrCancel.
int ShowTransfertSACD(TdmMain &dm, TdmTransfert &transfert, int Mode);
