/*
 * Checks an entry in a fixed order, sign, form, decimals, then cap, and stops at the first refusal
 * so that one reason is told.
 */
#include "ValeurSaisie.h"

#include "DecimalComma.h"
#include "FormatSettings.h"
#include "Tools.h"

#include <algorithm>

bool ControleValeur(const QString &Value, int Decimales, const Montant &Plafond, bool RefusNegatif)
{
    const QChar separateur = FormatSettings::current().decimalSeparator;
    const QString text = NumberText(Value);
    if (RefusNegatif && text.startsWith(u'-')) {
        AvertitNombreNegatif();
        return false;
    }
    if (!HoldsNumber(text, {true, NumberForm::kUnlimited, !RefusNegatif})) {
        StrToMontant(text);
        return false;
    }
    const qsizetype point = text.indexOf(separateur);
    // With 2 decimals allowed, "12,345" has its comma at 2 and 6 - 2 - 1 = 3 digits after it, so
    // it is refused; "12," has none and passes.
    if (point >= 0 && text.size() - point - 1 > Decimales) {
        AvertitDecimalesIncorrectes();
        return false;
    }
    // Digits beyond the amount range read as nothing: above the cap too.
    const bool chiffres = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    const std::optional<Montant> value = Montant::parse(text, separateur);
    // Without a digit, a lone "," or "-" has no value to compare and must pass as the start of a
    // number.
    if (chiffres && (!value || *value > Plafond)) {
        MsgWarning(QStringLiteral("Vous devez saisir un nombre inférieur ou égal à %1.").arg(Plafond.toString(2)));
        return false;
    }
    return true;
}

void AvertitDecimalesIncorrectes()
{
    MsgWarning(QStringLiteral("Nombre de décimales incorrect..."));
}

void AvertitNombreNegatif()
{
    MsgWarning(QStringLiteral("Vous devez saisir un nombre positif..."));
}
