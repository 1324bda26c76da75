#pragma once
// The choice dialog of the budget entry window's print command: the balance
// or the details, which chapters, which level.

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QRadioButton;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TRadioGroup;

class TfrmPreviewBudget : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPreviewBudget(QWidget *parent = nullptr);

    // 0 all chapters, 1 the chapter shown, 2 expenses, 3 receipts, 4 the balance.
    int Selection = 0;
    // Checks the choice of a selection (0 and 1 check "&Tous").
    void SetSelection(int value);

    QGroupBox *RgPrevBud;
    QRadioButton *rbEquilibre;
    QRadioButton *rbDetails;
    QGroupBox *gbPrint;
    QRadioButton *rbAll;
    QRadioButton *rbChapDep;
    QRadioButton *rbChapRec;
    QRadioButton *rbSelect;
    QLabel *stChap;
    QLabel *stChapLib;
    TRadioGroup *rgLevel;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void rbEquilibreClick();
    void rbDetailsClick();
    // The chapter choices and the level, "&Sélection" only with a chapter.
    void EnableDetailChoices(bool on);
    bool HasChapitre() const;
};

// The dialog while it is shown.
extern QPointer<TfrmPreviewBudget> frmPreviewBudget;

// Shows the dialog with the preset selection and the chapter (code and label,
// empty at the root and on a type node). On OK: True, `Selection` the choice
// (0 all, 1 the chapter, 2 expenses, 3 receipts, 4 the balance) and `Niveau`
// the level (0 account, 1 account and management code).
bool ShowPreviewBudget(const QString &TypeChapitre, const QString &Chapitre, const QString &Libelle, int &Niveau,
                       int &Selection);
