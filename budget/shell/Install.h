#pragma once
// The installation properties dialog: fills CONSTANTES on the first start of
// a new database (territory, nomenclatures, currency decimals, fiscal year,
// date format), in one transaction.

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class SqlDataSet;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TdmMain;

// One national currency of the dialog's list.
struct TMonnaie
{
    QString Id;          // EXPRESSION_EURO_ID, 3 characters
    int Decimales = 0;   // NB_DECIMALES of EXPRESSIONS_EURO
};

// Converts a date mask between the program's letters (d, M, y) and the French
// letters the dialogs show (j, m, a); the letter m is left as it is.
QString TraduitFormatDate(const QString &Mask);

// The nine date masks offered, in their order.
const QStringList &MasquesDates();

class TfrmInstall : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInstall(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmInstall() override;

    // The currency of the list's current item; none when nothing is selected.
    const TMonnaie *MonnaieCourante() const;
    // The territory letter the radio buttons give: 'E', 'T', 'D' or 'M'.
    QChar CodeTerritoire() const;

    QGroupBox *gbInstallation;
    QGroupBox *rgEtablissement;
    QRadioButton *rbMetropole;
    QRadioButton *rbDOM;
    QRadioButton *rbTOM;
    QRadioButton *rbEtranger;
    QCheckBox *cbUseNomenclature;
    QGroupBox *gbMonnaie;
    QLineEdit *edDecimal;
    QSpinBox *UpDownDecimal;
    QCheckBox *cbZoneEuro;
    QLabel *lbMonnaie;
    QComboBox *cbMonnaie;
    QSpinBox *seExercice;
    QComboBox *cmbFormatDates;
    TBoutonOK *btOK;
    TBoutonAnnuler *btCancel;
    TBoutonAide *btHelp;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void RemplitMonnaies();
    void SelectMonnaieFRF();
    void ApplyTerritoire(QChar code);
    void SetDecimales(const QString &text, bool editable);
    void SetFormatDateEditable(bool editable);
    void btOKClick();

    TdmMain &FdmMain;
    SqlDataSet *tqMonnaies;
    QList<TMonnaie> FMonnaies;   // the list's items, by index
};

// Creates the dialog owned by the application, shows it modally, releases it.
int ShowInstall(TdmMain &dm);
