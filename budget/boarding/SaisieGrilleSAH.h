#pragma once
// What the boarding-service grids take from the keyboard: digits and the
// decimal separator in a number column, and each typed or pasted text checked
// against the column's decimals and cap as it changes; a refusal keeps the
// earlier text and says why.

#include "Montant.h"

#include <QString>

class TStringGridMod;

namespace SaisieGrilleSAH {

// The largest amount a cell takes, and the largest count of people.
Montant PlafondMontant();
Montant PlafondNombre();
Montant PlafondTaux();

// Applies ControleValeur (ValeurSaisie) to the change of the grid's current cell that
// OnSetEditText tells; a refused value gives the cell back its earlier text.
// True when the cell kept the value.
bool ControleCellule(TStringGridMod *Grid, const QString &Value, int Decimales, const Montant &Plafond);

// In a number column only the digits and the decimal separator: a minus sign
// asks for a positive number, the separator where the column takes no
// decimals says so, and any other character is refused with the refusal's
// beep. Control keys and text columns pass.
void FiltreTouche(const TStringGridMod *Grid, QChar &Key, int Decimales);

// "%f" of the messages: two decimals.
QString DeuxDecimales(const Montant &Value);

} // namespace SaisieGrilleSAH
