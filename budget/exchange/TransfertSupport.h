#pragma once
// The supporting establishment's wizard "Assistant de transfert -
// Etablissement Support de SACD" / "Assistant de réception - ...": one of its
// attached establishments with its last exchange, the kinds that status
// allows, the folder, then the operation of TransfertSupportData. Its modal
// result is mrOk after a completed operation, mrCancel otherwise.

#include "TransfertSupportData.h"
#include "TransfertWizard.h"

class QTreeWidget;
class TdmMain;
class TdmTransfert;

class TfrmTransfertSupport : public TransfertWizard
{
    Q_OBJECT
public:
    TfrmTransfertSupport(TdmMain &dm, TdmTransfert &transfert, QWidget *parent = nullptr);

    TransfertSupportData &Data() { return FData; }
    // The attached establishment selected in the list; empty when none is.
    QString EtabSACD;
    // Enables the kinds of both groups from EtabSACD's exchange row.
    void ActiverTypes();

    QTreeWidget *lvTransfert;
    QTreeWidget *lvReception;
    QPushButton *btVisualiser;

protected:
    void showEvent(QShowEvent *event) override;
    bool PremierePageValide() const override;
    QString EtabDossier() const override { return EtabSACD; }
    bool Execute() override;

private:
    QTreeWidget *NouvelleListe(const QString &nom);
    void RemplitListes();
    void SelectionChange(QTreeWidget *liste);

    TdmMain &FdmMain;
    TransfertSupportData FData;
    bool FMontre = false;
};

// Shows the wizard modally in Mode (1 transfer, 0 reception): mrOk after a
// completed operation, else mrCancel; EtabSACD the attached establishment
// selected when it closed.
int ShowTransfertSupport(TdmMain &dm, TdmTransfert &transfert, int Mode, QString &EtabSACD);
