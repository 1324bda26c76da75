#pragma once
// The arithmetic and the rules of the B1 pieces as plain functions over
// amounts: the printed pieces, their attached-establishment twins and the
// board's figures file all compute their values here, so that what is printed
// and what is filed cannot differ.
//
// A value that a piece prints only under a condition is an optional: nothing
// means a blank cell. Each function works on one column (the running year or
// the year in preparation).

#include "Montant.h"

#include <QChar>
#include <QString>
#include <optional>

// The figures of both sections for one year, repeated on every row of the
// forecast procedure (AEXCEDENTn, DELTAFRn, TOTALn).
struct SectionFigures
{
    Montant excedent;   // first section's receipts less its expenses; negative for a deficit
    Montant deltaFR;    // change of working capital
    Montant total;      // gross total of both sections, the same on either side
};

// Pos(x): x when positive, else 0. Neg(x): -x when negative, else 0.
Montant Pos(Montant x);
Montant Neg(Montant x);

// One reserve line: the three net values, each from the one before it.
struct ReserveAmounts
{
    Montant bilan, nonAffecte, depots, stocks, reservesImmobilisees, autorises, propose;
};
struct ReserveNets
{
    Montant netDisponible;          // bilan + non affecté - dépôts - stocks - réserves immobilisées
    Montant apresAutorises;         // ... - prélèvements autorisés
    Montant apresPropose;           // ... - prélèvement proposé
};
ReserveNets ReserveNetValues(const ReserveAmounts &reserve);

// The working capital of one column of B1.1's footer.
Montant FondsDeRoulement(Montant credit, Montant debit, Montant depot);

// B1.2: the expenses of the first section below its chapters.
struct DepensesPremiereSection
{
    Montant totalBudget;                 // "Total Budget principal (1) (Première section)"
    std::optional<Montant> excedent;     // "Excédent de l'exercice": when zero or more
    Montant total;                       // "Total"
};
DepensesPremiereSection CalculeDepensesPremiereSection(Montant chapitres, const SectionFigures &figures);

// B1.4: the receipts of the first section below its chapters.
struct RecettesPremiereSection
{
    Montant totalBudget;
    std::optional<Montant> deficit;      // "Déficit de l'exercice": when strictly negative, as a positive amount
    Montant total;
};
RecettesPremiereSection CalculeRecettesPremiereSection(Montant chapitres, const SectionFigures &figures);

// B1.3 and B1.5: the second section and the totals of both.
struct DeuxiemeSection
{
    Montant budget;                       // "Budget principal (2) - Deuxième section"
    std::optional<Montant> virement;      // B1.3 the deficit (< 0), B1.5 the excess (> 0)
    std::optional<Montant> fondsRoulement;// B1.3 the increase (> 0), B1.5 the decrease (< 0)
    Montant total;                        // budget + virement + fonds de roulement
    Montant brut;                         // "Total brut des dépenses / recettes"
    Montant aDeduire;                     // "A déduire (virement entre sections)"
    Montant net;                          // "Total net des dépenses / recettes"
};
DeuxiemeSection CalculeDepensesDeuxiemeSection(Montant capital, const SectionFigures &figures);
DeuxiemeSection CalculeRecettesDeuxiemeSection(Montant capital, const SectionFigures &figures);

// "Total général (1+2) (y compris S.A.C.D.)": the attached establishments'
// totals from CUMULS added to the establishment's own.
struct TotalGeneral
{
    Montant brut, aDeduire, net;
};
TotalGeneral TotalGeneralAvecSacd(const DeuxiemeSection &horsSacd, Montant cumulBrut, Montant cumulVirements);

// The voted columns of the forecast and line pieces show when the board's
// result is 'A' or 'M', or for an attached establishment ('3') printed by its
// transfer for the control authorities (phase 'A') before any board result.
bool VotesVisibles(QChar statutJuridique, const QString &resultatCA, QChar phaseEditionSACD);
// B1.6, the board's deliberation, prints once the board has a result, never
// for an attached establishment.
bool DeliberationVisible(QChar statutJuridique, const QString &resultatCA);
// The attached establishments' totals print for a supporting establishment only.
bool LignesSacdVisibles(QChar statutJuridique);
