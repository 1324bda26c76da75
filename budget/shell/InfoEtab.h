#pragma once
// The establishment parameters: the working establishment's row of
// ETABLISSEMENTS (address, local authority, academy, legal status, attached
// establishments, real-estate support, boarding service, restaurant chapters,
// public procurement), edited inside one transaction that lives as long as
// the dialog. OK writes the row and commits; Cancel or closing rolls back the
// row, the attached establishments and the boarding-service options alike.
// Opened while another transaction is open, the dialog only shows: no OK,
// Cancel reads "Fermer", nothing can change and nothing is rolled back.
// (Building and rules: InfoEtab.cpp; commands: InfoEtabActions.cpp.)

#include <QDialog>
#include <QString>

class DataSetModel;
class ParametresEtablissement;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TMavoDBGrid;
class TRadioGroup;
class TdmMain;
struct TOptionsSAH;

class TfrmInfoEtab : public QDialog
{
    Q_OBJECT
public:
    // Items of the radio groups, in their order.
    enum Statut { EPLEAutonome = 0, SupportSACD = 1, SACD = 2 };
    enum OuiNon { Oui = 0, Non = 1 };

    // Reads the row of EtabCourant; errors propagate, with the dialog's
    // transaction rolled back.
    explicit TfrmInfoEtab(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmInfoEtab() override;

    bool LectureSeule() const { return FLectureSeule; }
    // The name to give back to the main window's caption.
    QString Libelle() const { return FLibelle; }
    ParametresEtablissement *Donnees() const { return FDonnees; }

    // The validity rule: enables OK.
    void MajOK();
    // The status rules, after the user changed the status or the type.
    void ReglesStatut();

    QLineEdit *DBEdit1, *DBEdit2;
    QTabWidget *PageControl;
    QWidget *tsGeneral, *tsComplement, *tsStatut, *tsOthers;
    QLineEdit *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit9;
    QLineEdit *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit13;
    TRadioGroup *rgEtablissement, *DBRGCollectivite;
    QLineEdit *DBEdCollectivite;
    QLabel *Label13;
    QComboBox *cbCollectivite, *DBLookupComboBox2;
    TRadioGroup *DBRGStatutJuridique, *DBRGTypeEtab;
    TMavoDBGrid *DBGridSACD;
    QPushButton *btAdd, *btDelete, *btDeleteAll;
    TRadioGroup *DBRGSupport, *DBRGSAH;
    QComboBox *DBLCBChapCours, *DBLCBChapPrepa;
    QCheckBox *DBCB_EPCP;
    QPushButton *btSAHProperty;
    TBoutonOK *BtOK;
    TBoutonAnnuler *btCancel;
    TBoutonAide *btHelp;

public slots:
    void done(int result) override;

private:
    // InfoEtab.cpp
    void BuildControls();
    QWidget *BuildGeneral();
    QWidget *BuildComplement();
    QWidget *BuildStatut();
    QWidget *BuildOthers();
    void AppliqueTerritoire();
    void AppliqueSaisieAutorisee();
    bool CompteLignes(bool sah);
    void ChargeLigne();
    void ChargeCollectivite();
    void ChargeListes();
    void RemplitCollectivites(const QString &genre);
    void PageControlChange(int index);
    void DBRGCollectiviteClick();
    void DBEdCollectiviteEdited();
    void cbCollectiviteChange();
    void DBRGSAHChange();
    void DBRGSupportChange();
    void AppliqueRegleSAH();
    void AppliqueChapitres(bool viderDesactives);
    void MajBoutonsSACD();
    // What the status allows, without changing any choice.
    void MajEtatsStatut();
    void VerifieSupportImmo();
    bool CollectiviteLiee() const;
    // InfoEtabActions.cpp
    void btAddClick();
    void btDeleteClick();
    void btDeleteAllClick(bool demander);
    void ApresSACD();
    void btSAHPropertyClick();
    bool MetAJourOptionsSAH(const TOptionsSAH &options);
    bool PeutEnregistrer();
    void VersLigne();
    void BtOKClick();

    TdmMain &FdmMain;
    ParametresEtablissement *FDonnees;
    DataSetModel *dsEtabSACD;
    QString FEtab;
    QString FLibelle;
    bool FLectureSeule = false;
    bool FSaisieAutorisee = false;
    bool FVerrouLignes = false;       // lines exist, or read-only: the ties stay as they are
    bool FLignesCours = false;        // budget lines of the running year
    bool FPremiereVisiteAutres = true;
    bool FSupportImmoPossible = true;
    bool FStatutEnCours = false;      // the status rules are running
};

// Creates the dialog over parent, shows it modally and frees it: True and the
// label to show on OK. A failure to build it propagates.
bool ShowInfoEtab(TdmMain &dm, QString &Libelle, QWidget *parent = nullptr);
