#pragma once
// The application properties: the installation constants shown, the working
// date and the date format, the user's password, the removal of an
// establishment (with the common data once none is left), and the migration
// settings on a page that is not shown. Nothing is saved unless the whole
// dialog is accepted: a wrong old password keeps the dialog open with the
// date format, the working date and the settings unchanged.

#include <QDialog>
#include <QString>

class DataSetModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class SqlDataSet;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TMavoDBGrid;
class TRadioGroup;
class TdmMain;

class TfrmProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProperty(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmProperty() override;

    // The date picker's range: the whole running year and year in preparation.
    void InitBornesDate();

    QTabWidget *pcProperty;
    QWidget *tsGeneral, *tsMigrate, *tsEtabs, *tsDate, *tsUtilisateur;
    // Général
    QCheckBox *cbUseNomenclature;
    TRadioGroup *rgEtablissement;
    QLineEdit *edDecimal;
    QCheckBox *cbZoneEuro;
    // Migration
    QCheckBox *cbCloseWindow, *cbConstantes, *cbCodeGestion;
    QLineEdit *edCCompta, *edECompta, *edRequest, *edAliasVEK, *edAliasVULO;
    // Etablissements disponibles
    TMavoDBGrid *DBGridEtab;
    QPushButton *btRemove;
    // Date
    QLineEdit *edActualDate;
    QDateEdit *DateTimePicker1;
    QComboBox *cmbFormatDates;
    // Utilisateur
    QLineEdit *edName, *edOldMotPasse, *edNewMotPasse, *edConfMotPasse;
    QLabel *lbNewMotPasse, *lbConfMotPasse;
    TBoutonOK *btOK;
    TBoutonAnnuler *btCancel;
    TBoutonAide *btHelp;

    // The establishments of the page "Etablissements disponibles".
    SqlDataSet *tbEtabs;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildGeneral();
    QWidget *BuildMigrate();
    QWidget *BuildEtabs();
    QWidget *BuildDate();
    QWidget *BuildUtilisateur();
    void LitConstantes();
    void LitMigration();
    void EcritMigration();
    void RouvreEtablissements();
    void MajRemove();
    bool SaisieBudgetOuverte() const;
    void pcPropertyChange(int index);
    void cmbFormatDatesChange(int index);
    void edMotPasseChange(const QString &text);
    // The password check of OK: True when nothing is to change or the change is valid.
    bool MotDePasseValide();
    bool Enregistre();
    void btOKClick();
    void btRemoveClick();

    TdmMain &FdmMain;
    DataSetModel *dsEtabs;
    int FIndexFormatDate = -1;
    bool FEtabsCharges = false;
};

// Creates the dialog, shows it modally and frees it; its modal result.
int ShowProperty(TdmMain &dm, QWidget *parent);
