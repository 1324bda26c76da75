#pragma once
// The dialog that creates a new establishment from its code and name: the
// code's check letter, no establishment of the same code or name, then the
// creation in one transaction. Every refusal or failure keeps the dialog open
// with what the user typed, and a failed creation leaves nothing behind.

#include <QDialog>
#include <QString>

class QLineEdit;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TdmMain;

class TfrmInitEtab : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInitEtab(TdmMain &dm, QWidget *parent = nullptr);

    // Seven digits followed by their check letter; otherwise the warning
    // "Numéro d'établissement incorrect." and the focus on the code.
    bool IsModulo(const QString &Numero);
    // Neither the code nor the name (without regard to case) is taken.
    bool IsNouvelEtab(const QString &Numero, const QString &Patronyme);
    // The creation; a failed step is shown and logged, and undone.
    bool insertEtab();

    QLineEdit *edNumero;
    QLineEdit *edPatronyme;
    TBoutonOK *BtOK;
    TBoutonAnnuler *btCancel;
    TBoutonAide *btHelp;

private:
    void BuildControls();
    void EnabledOK();
    void BtOKClick();
    void Refuse(const QString &warning);

    TdmMain &FdmMain;
};

// Shows the dialog modally; its modal result.
int ShowInitEtab(TdmMain &dm, QWidget *parent);
