#pragma once
// What a number cell or field may hold as it is typed key by key or pasted,
// read by the shared comma rule (DecimalComma). Each refusal is told in the
// program's own box; the caller keeps the earlier text, so that a refused
// value changes nothing stored.

#include "Montant.h"

#include <QString>

// Whether `Value` may stand: the start of a number ("," or "-" where
// negatives are allowed) passes as typed; a negative, a text that is no
// number, more decimals than `Decimales` or a value above `Plafond` is
// refused, each told in one box.
bool ControleValeur(const QString &Value, int Decimales, const Montant &Plafond, bool RefusNegatif = true);

// The boxes of those refusals: more decimals than the field takes, a negative.
void AvertitDecimalesIncorrectes();
void AvertitNombreNegatif();
