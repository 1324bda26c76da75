#pragma once
// The deduction tables of the users' contribution: for each origin of the
// meals bought (or each kind of meal sold), the receipts concerned and the
// rate to deduct; the table's total is the deduction of its contribution
// line. The assistant keeps one dialog per table while it is open; a table
// follows the rows of its source grid by origin, and a cancelled opening
// leaves it as it was.

#include "Montant.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TStringGridMod;
class TStringGridMod1;

class TfrmSAHDialog : public QDialog
{
    Q_OBJECT
public:
    TfrmSAHDialog(const QString &Code, TStringGridMod *SourceGrid, const QString &Title, int HelpContext,
                  QWidget *parent = nullptr);

    // Shows the table for a contribution line of that base and rate; true
    // when it closes with OK, its total then accepted.
    bool Execute(const Montant &Base, const Montant &Rate);
    // The rows of the source grid, each keeping the values typed for its origin.
    virtual void LoadRows();
    virtual bool Validate() { return true; }

    const QString &Code() const { return FCode; }
    // The table's total: the deduction its contribution line shows and is
    // saved with, whatever its rows became since the last opening.
    Montant Total() const;

    TStringGridMod1 *SGM;
    QLabel *stTotalSGM;
    QLabel *pnLibTableau;
    QLabel *stLibMontantRec, *stMontantRec;
    QLabel *stLibTauxPCC, *stTauxPcc;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

protected:
    void showEvent(QShowEvent *event) override;
    // The meals sold take their receipts from the source's amounts.
    bool FRecettesDeLaSource = false;

private:
    struct Ligne
    {
        QString Origine, Recettes, Taux;
    };
    QList<Ligne> Lignes() const;
    void Remplit(const QList<Ligne> &lignes);
    void SGMCellChange(int ACol, int ARow, bool &CanChange);
    void SGMSetEditText(int ACol, int ARow, const QString &Value);
    void btOKClick();

    QString FCode;
    TStringGridMod *FSourceGrid;
    QString FTableLabel;
    Montant FRate, FBase;
};
