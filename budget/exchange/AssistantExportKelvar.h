#pragma once
// The catering export assistant "Assistant d'exportation du SAH vers KELVAR":
// the boarding-service forecast of the establishment, provisional or
// executory by the control authorities' result, written as FTKELVAR.DBF into
// the chosen folder, after an optional print of the same figures.

#include "ExportWizard.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TdmExport;
class TdmMain;

class TfrmAssistExportKelvar : public ExportWizard
{
    Q_OBJECT
public:
    TfrmAssistExportKelvar(TdmMain &dm, TdmExport &exportation, QWidget *parent = nullptr);

    QLabel *lbEntete, *lbTransfertProvExec;
    QLineEdit *edsEtabExtract, *edFolder;
    QPushButton *btParcourir, *btImprimer;
    bool Provisoire = true;

protected:
    void showEvent(QShowEvent *event) override;
    void Suivant() override;
    void Precedent() override;

private:
    void AllerPage(int page);
    void LitProvisoire();
    bool Calcule();
    void Imprimer();

    TdmMain &FdmMain;
    TdmExport &FExport;
};

int ShowAssistExportKelvar(TdmMain &dm, TdmExport &exportation, QWidget *parent = nullptr);
