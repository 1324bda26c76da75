#pragma once
// The account dialog: creates, modifies or shows one account of the chart of
// accounts. The account's class fixes what it is: class 6 accounts are
// expenses and class 7 receipts, both outside capital operations; any other
// account is a capital-operations account whose use the user chooses. OK
// writes it through its caller's write.

#include "CodeLabelDialog.h"

#include <QString>

class QCheckBox;
class TRadioGroup;

class TfrmPlan : public CodeLabelDialog
{
    Q_OBJECT
public:
    enum Utilisation { Recettes = 0, Depenses = 1, RecettesEtDepenses = 2 };

    explicit TfrmPlan(QWidget *parent = nullptr);

    // 0 create, 1 modify, 2 view.
    void SetMode(int AMode);

    // TYPE_UTILISATION to the dialog's choice and back ('R', 'D', "" for both).
    void SetTypeUtilisation(const QString &TypeUtilisation);
    QString TypeUtilisation() const;

    TRadioGroup *rgTypeUtilisation;
    QCheckBox *cbOperationCapital;

private:
    void edCodeChange();
    void edLibChange();
};

// Writes an account; false once its refusal has been shown.
using TEcritureCompte = std::function<bool(const QString &Code, const QString &Libelle,
                                           const QString &TypeUtilisation, int OpCapital)>;

// Shows the dialog modally and returns its modal result. OK runs `Ecrit` with
// the number and label as typed, the capital box as OpCapital and the use as
// a code, and closes only once it answers true; they are then returned.
// Otherwise the var arguments stay as they were.
int ShowPlan(int Mode, QString &Code, QString &Libelle, QString &TypeUtilisation, int &OpCapital,
             const TEcritureCompte &Ecrit = {});
