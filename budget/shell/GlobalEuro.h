#pragma once
// The euro settings of the budget database, loaded once per run: whether
// CONSTANTES names a national currency, which one, and the proof that the
// rate table was not altered (the control key EURO_CLE).

#include <QString>
#include <memory>

class SqlDataSet;
class TdmMain;

class TGlobalEuro
{
public:
    explicit TGlobalEuro(TdmMain &dm);
    ~TGlobalEuro();

    // False only when a national currency is set and its control key fails.
    bool Load();
    // Shows the error box and gives False when EURO_CLE does not match the rates.
    bool VerifCleControle();

    bool MonnaieNationale() const { return FMonnaieNationale; }
    const QString &ExpressionEuroId() const { return FExpressionEuroId; }

    // The control key of the rate table's rows ("select * from
    // expressions_euro"): every row ordered by its id, the line
    // "id|lettre|decimales|taux|ecart" with exact numbers written without
    // trailing zeros, SHA-256 of the lines in Windows-1252 (the server's
    // latin1: "€" is one byte), its first 16 hexadecimal digits in capitals.
    // The database image computes the same in SQL.
    static QString CleControle(SqlDataSet &rates);

private:
    TdmMain &FdmMain;
    std::unique_ptr<SqlDataSet> FQuery;
    bool FMonnaieNationale = false;
    QString FExpressionEuroId;
};
