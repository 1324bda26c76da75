#pragma once
// "Gestion des Versements Forfaitaires": the host, its name and address and
// the agreement date of one flat-rate payment, to create (the hosts without a
// row yet), modify or view. OK needs a host and a name; it is looked at again
// only when the name changes. OK writes the row through the caller's write
// while the dialog is open; a refused row keeps the dialog as typed.

#include "UdmVersement.h"

#include <QDialog>
#include <functional>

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
    // Writes the row typed, from OK; false (the refusal shown) keeps the
    // dialog. None: OK only closes.
    std::function<bool(const TVersement &)> Ecriture;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edPatronymeChange();
    void BtOKClick();
    QWidget *ChampFautif() const;

    TdmMain &FdmMain;
    int FMode = 0;
};

// Creates the dialog in `Mode`, fills it with `Versement` and shows it
// modally. OK runs `Ecrit` with the values typed and closes only once it
// answers true; they are then written back to `Versement`. The modal result.
int ShowVersement(TdmMain &dm, int Mode, TVersement &Versement, QWidget *parent = nullptr,
                  const std::function<bool(const TVersement &)> &Ecrit = {});
