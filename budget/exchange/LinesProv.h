#pragma once
// The small dialog of one provisional line: a management code (an unknown one
// is created on the spot) and an amount above zero. It writes no line: the
// editor writes what it returns.

#include "Montant.h"

#include <QDialog>
#include <functional>

class BudgetProvisoire;
class QComboBox;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TNumberEdit;
class TdmMain;

class TfrmLinesProv : public QDialog
{
    Q_OBJECT
public:
    TfrmLinesProv(TdmMain &dm, BudgetProvisoire &data, QWidget *parent = nullptr);

    int Mode = 0;                 // 0 add, 1 modify
    QString Chapitre, Compte;
    bool CodeNulAdmis = true;     // the line may keep the null code

    QComboBox *cbGestion;
    TNumberEdit *edMontant;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BoutonAide1;
    // Writes the line, from OK once its code is checked; false (the refusal
    // shown) keeps the dialog. None: OK only closes.
    std::function<bool()> Ecriture;

    void ChargerCodes();
    // Creates a typed unknown code; Resultat is that creation's outcome (0
    // created or nothing to create, -1 refused or cancelled).
    bool VerifierCode(int &Resultat);
    // The code of the box: its first five characters without blanks.
    QString Code() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool CodeObligatoire() const;
    bool ValideCode();
    void OKClick();
    void MajOK();
    int CreerCode(const QString &Code);

    TdmMain &FdmMain;
    BudgetProvisoire &FData;
    QPoint FDepart;
};

// Shows the dialog at (X, Y) kept on the screen. OK runs `Ecrit` with the code
// and the amount entered and closes only once it answers true; Montant and
// Code are then what was entered.
int ShowLinesProv(TdmMain &dm, BudgetProvisoire &data, int X, int Y, int Mode, Montant &Montant_, QString &Code,
                  bool CodeNulAdmis, const QString &Compte, const QString &Chapitre, QWidget *parent = nullptr,
                  const std::function<bool(const QString &Code, Montant Montant)> &Ecrit = {});
