#pragma once
// The budget export assistant "Assistant d'exportation du budget": from the
// establishment's workflow state it decides whether the budget goes out
// provisional or executory, asks what that state calls for, writes the export
// set into the work folder and zips it into the chosen folder.
//
// Guarantees: the zip is made only when every step of the set succeeded, so
// a failed export never replaces the previous good zip; ETABLISSEMENTS.
// TRANSFERT_BUDGET says 'O' exactly when the new zip is in place.

#include "ExportWizard.h"

#include <QStringList>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TdmExport;
class TdmMain;

class TfrmAssistExport : public ExportWizard
{
    Q_OBJECT
public:
    TfrmAssistExport(TdmMain &dm, TdmExport &exportation, QWidget *parent = nullptr);

    QLabel *lbTransfertProvExec, *lbTransfertProvExec1, *lbTransfertProvExec2;
    QLineEdit *edsEtab, *edFolder, *edsEtabExtract;
    QPushButton *btParcourir, *btImprimer;
    QDateEdit *dtCOL, *dtACA;
    QLabel *lbCliquez, *lbOperation;
    QProgressBar *pbOperation;

    bool Provisoire = true;
    bool AccordCollectivite = false, AccordAcademie = false;
    bool ExportOK = true;
    int NbErreurs = 0;

    // The pre-export questions; sets Provisoire and whether the dates page shows.
    bool CheckTransfert();
    // Writes, zips and records the set; true once the zip is in place.
    bool ExportBudget();

protected:
    void showEvent(QShowEvent *event) override;
    void Suivant() override;
    void Precedent() override;

private:
    void AllerPage(int page);
    bool CheckTransfertSignale();
    bool CheckProvisoire(bool sacd);
    bool CheckExecutoire(bool sacd);
    bool PrepareProvisoire();
    void EcritEnsemble(bool avecSAH, bool avecEmplois);
    void SetExportOK(bool value);
    void AfficheType();
    bool ExportTable(int table);
    bool Etape(const QString &texte, const std::function<bool()> &etape);
    void Imprimer();

    TdmMain &FdmMain;
    TdmExport &FExport;
    bool FAccordDemande = false;
    bool FAnnule = false;
    QString FDossierTravail;
    int FAnneeExport = 0;
};

// Shows the assistant modally; its modal result.
int ShowAssistExport(TdmMain &dm, TdmExport &exportation, QWidget *parent = nullptr);

// Fills the exchange registry's two export windows and registers the main
// window's commands "Vers la &Comptabilité Budgétaire..." and "Vers KELVAR...".
void RegisterExportCommands(TdmMain &dm, TdmExport &exportation);
