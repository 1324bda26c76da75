#pragma once
// What the boarding-service grids take from the keyboard: digits and the
// decimal separator in a number column, and each typed text checked against
// the column's decimals and cap as it changes.

#include "Montant.h"

#include <QString>

class TStringGridMod;

namespace SaisieGrilleSAH {

// The largest amount a cell takes, and the largest count of people.
Montant PlafondMontant();
Montant PlafondNombre();
Montant PlafondTaux();

// The text the cell must hold after `Value` was typed: `Value` itself when it
// passes, "0" for a negative, unreadable or too large value, the text without
// its last character when it has too many decimals. Each refusal is told in
// one box.
QString ControleValeur(const QString &Value, int Decimales, const Montant &Plafond, bool RefusNegatif = true);

// Applies ControleValeur to the cell; true when the cell kept its text.
bool ControleCellule(TStringGridMod *Grid, int ACol, int ARow, const QString &Value, int Decimales,
                     const Montant &Plafond);

// In a number column only the digits and the decimal separator (no sign);
// control keys and text columns pass. Where the column takes no decimals the
// separator is refused, and said so.
void FiltreTouche(const TStringGridMod *Grid, QChar &Key, int Decimales);

// "%f" of the messages: two decimals.
QString DeuxDecimales(const Montant &Value);

} // namespace SaisieGrilleSAH
