#pragma once
// "Gestion des Versements Forfaitaires": the host, its name and address and
// the agreement date of one flat-rate payment, to create (the hosts without a
// row yet), modify or view. OK needs a host and a name; it is looked at again
// only when the name changes.

#include "UdmVersement.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class SqlDataSet;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TdmMain;
class TImageComboBox;

class TfrmVersement : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 92;

    explicit TfrmVersement(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmVersement() override;

    // 0 create, 1 modify, 2 view.
    int Mode() const { return FMode; }
    void SetMode(int mode);
    // Shows the row's values; in modes 1 and 2 its host joins the list.
    void Remplit(const TVersement &versement);
    TVersement Saisie() const;

    TImageComboBox *edEtablissement;
    QLineEdit *edPatronyme;
    QLineEdit *edAdresse1;
    QLineEdit *edAdresse2;
    QLineEdit *edCode_postal;
    QLineEdit *edVille;
    QDateEdit *dtpConvention;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;
    SqlDataSet *tqSAHLibelle;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edPatronymeChange();

    TdmMain &FdmMain;
    int FMode = 0;
};

// Creates the dialog in `Mode`, fills it with `Versement`, shows it modally
// and on OK (its result) writes the entered values back.
int ShowVersement(TdmMain &dm, int Mode, TVersement &Versement, QWidget *parent = nullptr);
