#pragma once
// The reserve dialog "Réserves": creates (mode 0), modifies (1) or shows (2)
// one reserve line, the general service's or a special-service chapter's. OK
// writes the line while the dialog is open; a refused line keeps the dialog
// as typed. A new line is a special-service one once the general line
// exists; the chapters offered are the establishment's chapters with reserves
// that no line uses yet; a new general line proposes the budget imbalance as
// its withdrawal.

#include "UdmReserve.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TNumberEdit;
class TRadioGroup;
class TValidComboBox;

class TfrmReserve : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 193;
    enum TypeReserve { ServiceGeneral = 0, ServiceSpecial = 1 };

    explicit TfrmReserve(TdmReserve &dm, QWidget *parent = nullptr);

    void SetMode(int AMode);
    int Mode() const { return FMode; }
    // The controls from a line; Libelle is the chapter as the combo shows it.
    void Affiche(const QString &Libelle, const TReserve &Reserve);
    // The line as the controls give it: the chapter's number (the combo's
    // first three characters) for a special-service line, empty otherwise.
    TReserve Saisie() const;

    bool IsReserveGeneraleLibre();
    // The first item beginning with the text; -1 when none does.
    int IndexChapitre(const QString &Text) const;
    void EnableChapitre();

    TRadioGroup *rgTypeReserve;
    QGroupBox *gbLib;
    TValidComboBox *cbChapitre;
    QGroupBox *gbMontant;
    TNumberEdit *edMontantBilan;
    TNumberEdit *edMontantNA;
    TNumberEdit *edMontantAutorise;
    TNumberEdit *edMontantPropose;
    TNumberEdit *edMontantDepot;
    TNumberEdit *edMontantStock;
    TNumberEdit *edMontantReserve;
    QLabel *deseq;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreeMontants();
    TNumberEdit *CreeMontant(const char *name);
    void FormShow();
    void rgTypeReserveClick();
    void cbChapitreChange();
    void BtOKClick();
    bool IsServiceSpecial() const;
    QString TexteZero() const;

    TdmReserve &FdmReserve;
    Montant FDesequilibre;
    int FMode = 0;
    int FLigne = 0;
};

// Shows the dialog in the mode with the line given. OK creates (mode 0) or
// modifies (1) the line and closes once it is written (mrOk), giving back the
// line typed (its number kept); otherwise the line stays as it was. The modal
// result.
int ShowReserve(TdmReserve &dm, int Mode, TReserve &Reserve);
