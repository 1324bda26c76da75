#pragma once
// The chapter amount dialog: which chapter, receipt or expense, and how much.
// A new chapter amount is chosen among the chapters that may still take one;
// an amount that is zero, negative or below what the boarding service
// allocated (and still has to allocate) is refused. OK writes the amount
// through the budget window's write (SPINSERTUPDATECHAPMONT) while the dialog
// is open; a refused amount keeps the dialog as typed.

#include "Montant.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class SqlDataSet;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TInfoChapitre;
class TNumberEdit;
class TRadioGroup;
class TValidComboBox;

// Shows the dialog modally and returns its modal result. ChapitreDonne: the
// caller presets the chapter (its combo is then disabled). Mode 0 create,
// 1 modify, 2 view. The three amounts are the chapter's amount still to be
// allocated, allocated automatically, and the total of its lines. OK runs
// `Ecrit` with the chapter code, the amount and the type ('R' or 'D') and
// closes only once it answers true; they are then returned. Otherwise the var
// arguments stay as they were.
using TEcritureChapitreMontant = std::function<bool(const QString &Chapitre, Montant Montant, const QString &Type)>;
int ShowChapitreProperty(bool ChapitreDonne, int Mode, QString &Chapitre, Montant MontantAAllouer,
                         Montant MontantAlloue, Montant MontantSaisi, Montant &Montant, QString &TypeChapitre,
                         const TEcritureChapitreMontant &Ecrit = {});

// Fills the combo with one item per row of the query: the named fields'
// values, each padded to its field's size, joined by " - "; each item carries
// the row's chapter (see ChapitreOfItem). The query is opened when closed and
// stays open. The number of items. Errors of the data layer reach the caller.
int QueryToChapitres(SqlDataSet &Query, const QStringList &FieldNames, QComboBox *Strings);
// The chapter an item of QueryToChapitres carries; null for any other item.
const TInfoChapitre *ChapitreOfItem(const QComboBox *Strings, int Index);

// The amount rules of the dialog, without the dialog.
namespace ChapitreMontant {

// Amounts must stay below this one.
Montant Plafond();
// The refusal of an amount entered in mode 0 or 1, empty when it is accepted:
// zero or negative, or below the minimum (the message then says whether
// something is still to be allocated).
QString Refus(Montant montant, Montant minimum, Montant aAllouer);

} // namespace ChapitreMontant

class TfrmChapitreProperty : public QDialog
{
    Q_OBJECT
public:
    enum TypeItem { Recettes = 0, Depenses = 1 };

    explicit TfrmChapitreProperty(QWidget *parent = nullptr);
    ~TfrmChapitreProperty() override;

    // 0 create, 1 modify, 2 view; any other value changes nothing.
    void SetMode(int AMode);
    // Before the dialog shows: in mode 0 without a given chapter, the list of
    // the chapters that may still take an amount; in mode 1 the focus on the
    // amount. Errors of the data layer reach the caller.
    void FormShow();
    // The chapter, the amount and a type are given, the amount below the ceiling.
    bool IsValide() const;
    // The amount as entered: the one the caller gave while its text is untouched.
    Montant MontantEntre() const;
    // Presets the amount the edit shows and returns when left as it is.
    void SetMontant(Montant value);
    void SetMinimum(Montant value);
    // The combo's text reduced to the chapter code.
    QString CodeChapitre() const;

    int Mode = 0;
    bool ChapitrePreselectionne = false;
    Montant MontantAAllouer;

    TValidComboBox *cbChapitres;
    TRadioGroup *rgTypeChapitre;
    TNumberEdit *edMontant;
    TNumberEdit *edMontantAff;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;
    // Writes the amount, from OK once its checks passed; false (the refusal
    // shown) keeps the dialog. None: OK only closes.
    std::function<bool()> Ecriture;

public slots:
    void done(int result) override;
    // Esc and the title bar's close answer as the Cancel button does.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cbChapitresChange();
    const TInfoChapitre *SuitChapitre();
    void cbChapitresEnter();
    void cbChapitresExit();
    void rgTypeChapitreEnter();
    void MajBtOK();
    void btOKClick();
    void FocusChanged(QWidget *old, QWidget *now);
    void FormClose();

    int FChapitreSuivi = -1;   // the item whose type the group shows
    Montant FMontantDonne;
    QString FTexteDonne;
};

// The dialog while it exists.
extern TfrmChapitreProperty *frmChapitreProperty;
