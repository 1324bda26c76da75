// TdmMain: the routines over the one-row table CONSTANTES.
#include "UdmMain.h"

#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "SqlDataSet.h"
#include "VekError.h"

namespace {

// The program's notation of a date format: every lower-case m means months.
QString MonthsUpper(const QString &format)
{
    QString out = format;
    // Works on a copy: "dd/mm/yyyy" becomes "dd/MM/yyyy", and a format already in capitals comes
    // out unchanged.
    out.replace(QLatin1Char('m'), QLatin1Char('M'));
    return out;
}

} // namespace

using DataModuleHelpers::ClosedAfter;
using DataModuleHelpers::TrimRight;

QVariant TdmMain::ReadConstante(const QString &column)
{
    ClosedAfter closer(tqTravail);
    // A column name cannot be a bound parameter, so it is spliced into the text, hence the
    // identifier check.
    tqTravail->setSql(QStringLiteral("SELECT %1 FROM CONSTANTES").arg(checkedSqlIdentifier(column)));
    tqTravail->open();
    // The value is taken before closer goes out of scope, while the row is still open.
    return tqTravail->value(0);
}

// NULL or text that is no number gives 0, which IsConstantesRenseignees counts as a year not
// entered.
int TdmMain::GetAnneeExercice()
{
    return ReadConstante(QStringLiteral("ANNEE_EXERCICE")).toInt();
}

int TdmMain::GetNbDecimales()
{
    return ReadConstante(QStringLiteral("NB_DECIMALES")).toInt();
}

QString TdmMain::GetNbDecimalesStr()
{
    const QString text = TrimRight(ReadConstante(QStringLiteral("NB_DECIMALES")).toString());
    // A NULL or blank column falls back to "2", whereas GetNbDecimales turns NULL into 0.
    return text.trimmed().isEmpty() ? QStringLiteral("2") : text;
}

QChar TdmMain::GetCodeMetropole()
{
    const QString text = ReadConstante(QStringLiteral("CODE_METROPOLE")).toString();
    // Only the first character counts, and at(0) needs a non-empty text, so an empty or NULL
    // column gives a blank instead.
    return text.isEmpty() ? QLatin1Char(' ') : text.at(0);
}

bool TdmMain::IsNomenclatureReference()
{
    // Anything but a leading capital O is false, so a column not yet filled looks the same as 'N';
    // IsConstantesRenseignees tells the two apart.
    return ReadConstante(QStringLiteral("NOMENCLATURE_REFERENCE")).toString().startsWith(QLatin1Char('O'));
}

QDateTime TdmMain::GetEuroDate()
{
    // A NULL column gives an invalid QDateTime, which the caller has to test for.
    return ReadConstante(QStringLiteral("EURO_DATE")).toDateTime();
}

bool TdmMain::IsConstantesRenseignees()
{
    ClosedAfter closer(tqTravail);
    tqTravail->setSql(QStringLiteral(
        "SELECT NOMENCLATURE_REFERENCE, CODE_METROPOLE, ANNEE_EXERCICE FROM CONSTANTES"));
    tqTravail->open();
    const QString nomenclature = tqTravail->field(QStringLiteral("NOMENCLATURE_REFERENCE")).asString();
    const QString territoire = TrimRight(tqTravail->field(QStringLiteral("CODE_METROPOLE")).asString());
    const qint64 annee = tqTravail->field(QStringLiteral("ANNEE_EXERCICE")).asInteger();
    // All three settings must be present: "N", "M" and 2024 give true, while "N", "M" and 0 give
    // false because the year is missing.
    return (nomenclature.startsWith(QLatin1Char('N')) || nomenclature.startsWith(QLatin1Char('O')))
        && !territoire.isEmpty() && annee != 0;
}

// The statement needs no where clause, since the table holds one row. It runs through TravailExec,
// whose row count decides whether the change took place.
void TdmMain::UpdateConstantes(const QString &sql, const QVariantMap &values)
{
    // The connection counts matched rows: none means the row is missing, and
    // the change did not happen.
    if (TravailExec(sql, values) == 0)
        throw DatabaseError(QStringLiteral("La table CONSTANTES n'a aucune ligne : rien n'a été enregistré."));
}

void TdmMain::SetConstantes(bool Nomenclature, const QString &ExpressionEuroId, QChar CodeMetropole,
                            int NbDecimales, int Annee, const QString &FormatDate)
{
    // An expression made of blanks is stored as NULL, not as an empty text.
    const QString euro = ExpressionEuroId.trimmed();
    // One statement writes the six columns, so they change together or not at all.
    UpdateConstantes(QStringLiteral("UPDATE CONSTANTES SET NOMENCLATURE_REFERENCE = :NOMENCLATURE, "
                                    "EXPRESSION_EURO_ID = :EXPRESSION, CODE_METROPOLE = :METROPOLE, "
                                    "ANNEE_EXERCICE = :ANNEE, NB_DECIMALES = :DECIMALES, "
                                    "FORMAT_DATE = :FORMAT"),
                     {{QStringLiteral("NOMENCLATURE"), Nomenclature ? QStringLiteral("O") : QStringLiteral("N")},
                      {QStringLiteral("EXPRESSION"), euro.isEmpty() ? QVariant() : QVariant(euro)},
                      {QStringLiteral("METROPOLE"), QString(CodeMetropole)},
                      {QStringLiteral("ANNEE"), Annee},
                      {QStringLiteral("DECIMALES"), NbDecimales},
                      {QStringLiteral("FORMAT"), MonthsUpper(FormatDate)}});
}

void TdmMain::SetFormatDate(const QString &FormatDate)
{
    UpdateConstantes(QStringLiteral("Update CONSTANTES Set FORMAT_DATE = :FormatDate"),
                     {{QStringLiteral("FormatDate"), MonthsUpper(FormatDate)}});
}

void TdmMain::InitFormatDate()
{
    try {
        // Declared inside the try, so tqTravail is already released when the handler logs the
        // error.
        ClosedAfter closer(tqTravail);
        tqTravail->setSql(QStringLiteral("SELECT FORMAT_DATE FROM CONSTANTES;"));
        tqTravail->open();
        const QString format = TrimRight(tqTravail->field(QStringLiteral("FORMAT_DATE")).asString());
        // The third character is the separator: a shorter value has none, and
        // a letter there would make the dates unreadable.
        if (format.size() < 3 || format.at(2).isLetterOrNumber())
            throw ConversionError(QStringLiteral("Format de date invalide dans CONSTANTES : \"%1\"").arg(format));
        // Reached only with a valid separator: "dd/MM/yyyy" has '/' in third place, while
        // "ddMMyyyy" has 'M' there and leaves the current settings untouched.
        FormatSettings::current().setShortDateFormatFrom(format);
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("Kwen : Erreur à la lecture du format des dates"),
                               e.message() + QStringLiteral(" TdmMain.InitFormatDate"));
        throw;
    }
}
