#pragma once
// The label of a boarding-service sub-category, typed in a small dialog:
// creation (mode 0) or modification (mode 1). OK stays disabled while the
// label is empty; it writes the sub-category through the caller's write while
// the dialog is open, and a refused label stays as typed.

#include <QDialog>
#include <functional>

class QFormLayout;
class QLineEdit;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;

class TfrmSS_Cat_Libelle : public QDialog
{
    Q_OBJECT
public:
    TfrmSS_Cat_Libelle(int Mode, const QString &Libelle, QWidget *parent = nullptr);

    // The label as typed, without the blanks around it.
    QString Libelle() const;

    QLineEdit *edLib;
    TBoutonOK *btOK;
    TBoutonAnnuler *btCancel;
    TBoutonAide *btHelp;
    // Writes what was typed, from OK once accepted; false (the refusal shown)
    // keeps the dialog. None: OK only closes.
    std::function<bool()> Ecriture;

protected:
    TfrmSS_Cat_Libelle(const QString &caption, int helpContext, const QString &Libelle, QWidget *parent);
    QFormLayout *Champs() const { return FChamps; }
    virtual void MajOK();
    // The checks of OK before anything is written; false once a refusal is said.
    virtual bool Accepte() { return true; }

private:
    QFormLayout *FChamps;
};

// Writes a sub-category's label and, lodged outside, its establishment; false
// once its refusal has been shown.
using TEcritureSousCategorie = std::function<bool(const QString &Libelle, const QString &Etablissement)>;

// Shows the dialog modally: its modal result. OK runs `Ecrit` with the label
// and closes only once it answers true; Libelle then takes the label.
int ShowSS_Cat_Libelle(int Mode, QString &Libelle, QWidget *parent = nullptr, const TEcritureSousCategorie &Ecrit = {});
