#pragma once
// The letter of a flat-rate boarding payment to one host establishment, A4
// portrait: the sender and the addressee, the agreement's date, one table
// line for its boarders (INE) above one for its day boarders (DPE), what the
// payment holds of the users' contribution and the establishment's rates.

#include "Montant.h"
#include "Report.h"

#include <QString>
#include <optional>

class ReportPipeline;

// What the letter reads besides its rows, set before it prints.
struct LettreContext
{
    QString etablissement;       // the sender
    QString libelle;
    QString codePostal;
    QString ville;
    QString chefEtablissement;
    QString date;                // the working date, short format
    int decimales = 2;
    // G and R of the boarders (IN1 lines naming the host, PCC line 1) and of
    // the day boarders (DF1 lines, PCC line 4); nothing when not found.
    std::optional<Montant> brutInternat, tauxInternat, brutDemiPension, tauxDemiPension;
    // The kept shares of the shared charges the letter's lines give.
    Montant chargesInternat, chargesDemiPension;
};

// The figures of one table line and of the lines below the table.
namespace LettreVersement {

// The line's gross amount G, rounded.
Montant Brut(int decimales, Montant g);
// The shared charges kept: only when PCCPART is 'O', G x rate / 100 rounded.
std::optional<Montant> ChargesConservees(int decimales, bool pccPart, Montant g, Montant taux);
// G less the common fund, the reversal and the charges kept, rounded.
Montant Net(int decimales, bool pccPart, Montant g, Montant fcsh, Montant reversement, Montant taux);
// "Internat : " + G x (R - kept rate) / 100, empty when G is nothing or 0.
QString Contribution(const QString &caption, int decimales, std::optional<Montant> g, std::optional<Montant> taux,
                     Montant tauxConserve, const AmountMask &mask);
// "Interne : " + R + " % ", empty when G is nothing or 0.
QString Taux(const QString &caption, std::optional<Montant> g, std::optional<Montant> taux);

} // namespace LettreVersement

class LettreVersementReport : public Report
{
public:
    // `versement`: the host's row; `lignes`: its INE and DPE lines with PCCPART.
    LettreVersementReport(ReportPipeline &versement, ReportPipeline &lignes, QObject *owner = nullptr);
    LettreContext Context;

private:
    void AddEnTete();
    void AddTableau(ReportPipeline &lignes);
    void AddContribution();
};
