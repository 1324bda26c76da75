/*
 * Loads the national currency's euro settings and accepts them only if the rates table matches its
 * stored control key. Load reads the constants joined to their euro expression, then
 * VerifCleControle recomputes the key over the whole rates table and compares it with the one kept
 * in the constants. The key depends on the exact text built for each rate, so a change in format,
 * order or encoding makes stored keys fail.
 */
#include "GlobalEuro.h"

#include "Cp1252.h"
#include "DataModuleHelpers.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UdmMain.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {

// Hex digits kept of the 64 that SHA-256 gives.
constexpr int kKeyLength = 16;

// An exact number as the key writes it: "6.559570" -> "6.55957", "1.000" -> "1".
QString KeyNumber(const DataField &field)
{
    // A null becomes an empty part; its separator remains, so the other parts keep their places in
    // the line.
    if (field.isNull())
        return {};
    QString text = field.asString().trimmed();
    // Zeros are cut only behind a decimal point; without this test "100" would shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

// The inner join gives no row when the constants refer to no known expression, which Load then
// takes as having no national currency. The object keeps a reference to dm, which must outlive it.
TGlobalEuro::TGlobalEuro(TdmMain &dm)
    : FdmMain(dm),
      FQuery(std::make_unique<SqlDataSet>(QStringLiteral(
          "SELECT C.annee_exercice, C.euro_cle, E.lettre, E.nb_decimales, E.Taux, E.Ecart_Liberatoire, "
          "E.Libelle, E.Libelle_2, E.Expression_euro_id from Constantes C join Expressions_Euro E "
          "on E.Expression_euro_id = C.Expression_euro_id"), nullptr))
{
    FdmMain.AttachDataSet(FQuery.get());
}

TGlobalEuro::~TGlobalEuro() = default;

// False means a wrong key and nothing else: without a national currency there is nothing to check
// and the answer is True. After a False, FMonnaieNationale is already set but FExpressionEuroId
// keeps its former value.
bool TGlobalEuro::Load()
{
    FQuery->close();
    FQuery->open();
    if (FQuery->isEmpty()) {
        FMonnaieNationale = false;
        return true;
    }
    FMonnaieNationale = true;
    if (!VerifCleControle())
        return false;
    FExpressionEuroId = FQuery->field(QStringLiteral("expression_euro_id")).asString().trimmed();
    return true;
}

QString TGlobalEuro::CleControle(SqlDataSet &rates)
{
    QList<QPair<QByteArray, QString>> lines;
    for (rates.first(); !rates.eof(); rates.next()) {
        const QString id = rates.field(QStringLiteral("EXPRESSION_EURO_ID")).asString().trimmed();
        const QStringList parts{id, rates.field(QStringLiteral("LETTRE")).asString().trimmed(),
                                KeyNumber(rates.field(QStringLiteral("NB_DECIMALES"))),
                                KeyNumber(rates.field(QStringLiteral("TAUX"))),
                                KeyNumber(rates.field(QStringLiteral("ECART_LIBERATOIRE")))};
        // For example, id 1, letter F, 2 decimals, rate 6.559570 and tolerance 0.50 give
        // "1|F|2|6.55957|0.5" and a line feed.
        lines.append({id.toLatin1(), parts.join(QLatin1Char('|')) + QLatin1Char('\n')});
    }
    // Sorting by the bytes of the id makes the key independent of the order in which the database
    // returns the rows; "10" comes before "2".
    std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &line : lines)
        hash.addData(Cp1252::encode(line.second));
    return QString::fromLatin1(hash.result().toHex().toUpper().left(kKeyLength));
}

// Needs FQuery open on its row, as Load leaves it. The rates are read through a separate data set
// because the key covers all of them, not just the one in use.
bool TGlobalEuro::VerifCleControle()
{
    SqlDataSet rates(QStringLiteral("select * from expressions_euro"), nullptr);
    FdmMain.AttachDataSet(&rates);
    rates.open();
    const QString stored = FQuery->field(QStringLiteral("euro_cle")).asString().trimmed();
    if (stored.compare(CleControle(rates), Qt::CaseInsensitive) == 0)
        return true;
    MsgError(QStringLiteral("La clé de contrôle des taux de l'Euro est incorrecte. \nVeuillez corriger votre Base."));
    // The start ends here: the log is where the cause is looked for afterwards.
    DataModuleHelpers::LogError(QStringLiteral("KWEN : La clé de contrôle des taux de l'Euro est incorrecte."),
                           QStringLiteral("Monnaie nationale : %1")
                               .arg(FQuery->field(QStringLiteral("expression_euro_id")).asString().trimmed()));
    return false;
}
