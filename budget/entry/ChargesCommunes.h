#pragma once
// The dialog "Ventilation des charges communes": the agreement date and, for
// each real-estate heading, the participation of the supporting
// establishment and of up to three others, with the general row 'G' last,
// which carries each column's total. A column's 'G' cell can be typed only
// while the column has no detail.
//
// What it guarantees: an allocation whose participations exceed the open
// credits of the fiscal year, or whose date is later than the working date,
// is never written; the rows are written all together or not at all, and
// the dialog answers OK only once they are.

#include "ChargesCommunesData.h"

#include <QDialog>
#include <QVector>

class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TDatePicker;
class TdmMain;
class TStringGridMod5;

class TfrmChargesCommunes : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 100;
    // The columns of the four participations.
    static constexpr int kPremiereColonne = 1;
    static constexpr int kDerniereColonne = 4;

    explicit TfrmChargesCommunes(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmChargesCommunes() override;

    ChargesCommunesData &Data() const { return *FData; }

    // Reads the establishment's rows, or its headings when it has none, and
    // the agreement date: the first row's, else the working date.
    void Charge();
    // The sum of column ACol over the heading rows.
    Montant TotalColonne(int ACol) const;
    // The participations of the 'G' row above the open credits of the
    // headings: warned when Avertir, logged in every case.
    bool IsDepassementCredits(bool Avertir);
    bool Enregistre() const { return FEnregistre; }
    // The grid row of 'G', always the last.
    int LigneG() const;

    // Every way out passes here: without a save the user confirms leaving,
    // and the result is then Cancel.
    void done(int result) override;
    void reject() override;

    TDatePicker *dtConvention;
    TStringGridMod5 *SGM5;
    TBoutonOK *btOK;
    TBoutonAnnuler *btCancel;
    TBoutonAide *btHelp;

private:
    void CreeGrille();
    void dtConventionChange();
    bool IsDateValide();
    void SGM5CellChange(int ACol, int ARow, bool &CanChange);
    void SGM5SelectCell(int ACol, int ARow, bool &CanSelect);
    void SGM5SetEditText(int ACol, int ARow, const QString &Value);
    void SGM5KeyPress(QChar &Key);
    void SGM5Exit();
    void btOKClick();
    // Writes the column's total into the 'G' row, unless the column has no
    // detail and the user typed the 'G' cell himself.
    void EcritTotal(int ACol);
    bool IsColonneMontant(int ACol) const;
    // Decimals a participation may have: none without currency decimals.
    int DecimalesPermises() const;
    // Each cell read as an amount; false, after the conversion message, at
    // the first one that does not read.
    bool LitLignes(QList<TLigneCharges> &Lignes);

    TdmMain &FdmMain;
    ChargesCommunesData *FData;
    int FNbDecimales = 2;
    bool FEnregistre = false;
    // By column: the 'G' cell holds what the user typed, not a total.
    QVector<bool> FTotalSaisi;
};

// Shows the dialog modally: mrOk once the allocation is saved, else mrCancel.
int ShowChargesCommunes(TdmMain &dm);
// Registers the shared-charges command: after a save the main data module's
// tqChargesCommunes is closed and the menus follow.
void RegisterChargesCommunes(TdmMain &dm);
