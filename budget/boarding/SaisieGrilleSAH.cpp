#include "SaisieGrilleSAH.h"

#include "FormatSettings.h"
#include "StringGridMod1.h"
#include "Tools.h"

#include <algorithm>

namespace SaisieGrilleSAH {

namespace {

QChar separateur()
{
    return FormatSettings::current().decimalSeparator;
}

// Digits with at most one separator: a number, however large.
bool EstNombreSansSigne(const QString &text)
{
    const QChar sep = separateur();
    return text.count(sep) <= 1 && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })
        && std::all_of(text.begin(), text.end(), [sep](QChar c) { return c.isDigit() || c == sep; });
}

QString RefusePlafond(const Montant &Plafond)
{
    MsgWarning(QStringLiteral("Vous devez saisir un nombre inférieur ou égal à %1.").arg(DeuxDecimales(Plafond)));
    return QStringLiteral("0");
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

QString ControleValeur(const QString &Value, int Decimales, const Montant &Plafond, bool RefusNegatif)
{
    const QString text = Value.trimmed();
    if (text.isEmpty())
        return Value;
    const std::optional<Montant> value = Montant::parse(text, separateur());
    if (!value) {
        // Beyond the amount range: a cap refusal; anything else cannot be read (one box).
        if (EstNombreSansSigne(text))
            return RefusePlafond(Plafond);
        StrToMontant(text);
        return QStringLiteral("0");
    }
    if (RefusNegatif && (value->isNegative() || text.startsWith(u'-'))) {
        MsgWarning(QStringLiteral("Vous devez saisir un nombre positif..."));
        return QStringLiteral("0");
    }
    const qsizetype point = text.indexOf(separateur());
    if (point >= 0 && text.size() - point - 1 > Decimales) {
        MsgWarning(QStringLiteral("Nombre de décimales incorrect..."));
        return Value.chopped(1);
    }
    if (*value > Plafond)
        return RefusePlafond(Plafond);
    return Value;
}

bool ControleCellule(TStringGridMod *Grid, int ACol, int ARow, const QString &Value, int Decimales,
                     const Montant &Plafond)
{
    const QString accepte = ControleValeur(Value, Decimales, Plafond);
    if (accepte == Value)
        return true;
    Grid->SetCells(ACol, ARow, accepte);
    Grid->Recalc();
    return false;
}

void FiltreTouche(const TStringGridMod *Grid, QChar &Key, int Decimales)
{
    const TGridColumn *column = Grid->GetColumn(Grid->Col());
    if (!column || !column->IsNumeric() || column->ReadOnly() || Key.unicode() < 32)
        return;
    if (Key == separateur() && Decimales == 0)
        MsgWarning(QStringLiteral("Nombre de décimales incorrect..."));
    if (!Key.isDigit() && (Key != separateur() || Decimales == 0))
        Key = QChar();
}

} // namespace SaisieGrilleSAH
