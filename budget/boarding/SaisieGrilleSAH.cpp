/*
 * Guards the number cells of the boarding grids in two stages. FiltreTouche drops unsuitable
 * characters as they are typed, and ControleCellule checks the whole text afterwards, which also
 * covers pasted text and values over the cap.
 */
#include "SaisieGrilleSAH.h"

#include "FormatSettings.h"
#include "RefusalSign.h"
#include "StringGridMod1.h"
#include "ValeurSaisie.h"

namespace SaisieGrilleSAH {

namespace {

QChar separateur()
{
    return FormatSettings::current().decimalSeparator;
}

} // namespace

Montant PlafondMontant()
{
    return Montant::fromRaw(999999999900);
}

Montant PlafondNombre()
{
    return Montant::fromUnits(999999);
}

Montant PlafondTaux()
{
    return Montant::fromUnits(100);
}

QString DeuxDecimales(const Montant &Value)
{
    return Value.toString(2);
}

bool ControleCellule(TStringGridMod *Grid, const QString &Value, int Decimales, const Montant &Plafond)
{
    if (ControleValeur(Value, Decimales, Plafond))
        return true;
    Grid->RefuseEdit();
    Grid->Recalc();
    return false;
}

void FiltreTouche(const TStringGridMod *Grid, QChar &Key, int Decimales)
{
    const TGridColumn *column = Grid->GetColumn(Grid->Col());
    // Codes below 32 pass, so Backspace (8) and Enter (13) keep working.
    if (!column || !column->IsNumeric() || column->ReadOnly() || Key.unicode() < 32)
        return;
    if (Key.isDigit() || (Key == separateur() && Decimales > 0))
        return;
    if (Key == u'-')
        AvertitNombreNegatif();
    else if (Key == separateur())
        AvertitDecimalesIncorrectes();
    else
        RefusalSign::Give(Grid);
    // The refusal reaches the caller through Key, emptied here; an accepted key is left untouched.
    Key = QChar();
}

} // namespace SaisieGrilleSAH
