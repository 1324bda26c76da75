#pragma once
// The label of a boarding-service sub-category, typed in a small dialog:
// creation (mode 0) or modification (mode 1). OK stays disabled while the
// label is empty.

#include <QDialog>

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

protected:
    TfrmSS_Cat_Libelle(const QString &caption, int helpContext, const QString &Libelle, QWidget *parent);
    QFormLayout *Champs() const { return FChamps; }
    virtual void MajOK();

private:
    QFormLayout *FChamps;
};

// Shows the dialog modally: its modal result; on mrOk Libelle takes the label.
int ShowSS_Cat_Libelle(int Mode, QString &Libelle, QWidget *parent = nullptr);
