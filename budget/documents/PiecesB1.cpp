/*
 * Computes the figures of the B1 pieces and decides which of their parts are shown, without
 * drawing anything. A signed excedent or deltaFR is split by Pos and Neg, so that one side of the
 * budget receives it as a positive amount. An empty optional means that a line does not apply, and
 * it counts as zero in totals.
 */
#include "PiecesB1.h"

Montant Pos(Montant x)
{
    return x > Montant() ? x : Montant();
}

// With Pos, splits a signed amount in two: -30 gives 0 from Pos and 30 from Neg, and zero gives
// zero from both.
Montant Neg(Montant x)
{
    return x.isNegative() ? -x : Montant();
}

namespace {

// For display: a zero becomes an empty value and so a blank cell.
std::optional<Montant> NonZero(Montant x)
{
    return x.isZero() ? std::nullopt : std::optional<Montant>(x);
}

// The lines that follow a second section's own amount: the gross total of
// both sections, less the transfer between them.
DeuxiemeSection SecondSection(Montant capital, std::optional<Montant> virement, std::optional<Montant> fondsRoulement,
                              const SectionFigures &figures)
{
    DeuxiemeSection s;
    s.budget = capital;
    s.virement = virement;
    s.fondsRoulement = fondsRoulement;
    // With 50 of capital, a transfer of 10 and no working capital movement, the total is 60.
    s.total = capital + virement.value_or(Montant()) + fondsRoulement.value_or(Montant());
    s.brut = figures.total;
    // The absolute value, because the transfer inflates the gross total whichever section it comes
    // from.
    s.aDeduire = figures.excedent.abs();
    s.net = s.brut - s.aDeduire;
    return s;
}

} // namespace

// Each net starts from the one before, so a change to the first carries through to the last.
ReserveNets ReserveNetValues(const ReserveAmounts &r)
{
    ReserveNets nets;
    nets.netDisponible = r.bilan + r.nonAffecte - r.depots - r.stocks - r.reservesImmobilisees;
    nets.apresAutorises = nets.netDisponible - r.autorises;
    nets.apresPropose = nets.apresAutorises - r.propose;
    return nets;
}

Montant FondsDeRoulement(Montant credit, Montant debit, Montant depot)
{
    return credit - debit + depot;
}

DepensesPremiereSection CalculeDepensesPremiereSection(Montant chapitres, const SectionFigures &figures)
{
    // A zero excess still prints: the first section is balanced.
    DepensesPremiereSection s;
    s.totalBudget = chapitres;
    // An excedent of -10 leaves the line empty and the total equal to the chapters; the receipts
    // side then shows the 10 as a deficit.
    if (!figures.excedent.isNegative())
        s.excedent = figures.excedent;
    s.total = chapitres + s.excedent.value_or(Montant());
    return s;
}

RecettesPremiereSection CalculeRecettesPremiereSection(Montant chapitres, const SectionFigures &figures)
{
    RecettesPremiereSection s;
    s.totalBudget = chapitres;
    s.deficit = NonZero(Neg(figures.excedent));
    // Uses the plain amount, as the blank is for display only: chapters of 90 and an excedent of
    // -10 total 100.
    s.total = chapitres + Neg(figures.excedent);
    return s;
}

DeuxiemeSection CalculeDepensesDeuxiemeSection(Montant capital, const SectionFigures &figures)
{
    return SecondSection(capital, NonZero(Neg(figures.excedent)), NonZero(Pos(figures.deltaFR)), figures);
}

DeuxiemeSection CalculeRecettesDeuxiemeSection(Montant capital, const SectionFigures &figures)
{
    return SecondSection(capital, NonZero(Pos(figures.excedent)), NonZero(Neg(figures.deltaFR)), figures);
}

TotalGeneral TotalGeneralAvecSacd(const DeuxiemeSection &horsSacd, Montant cumulBrut, Montant cumulVirements)
{
    TotalGeneral t;
    t.brut = cumulBrut + horsSacd.brut;
    t.aDeduire = cumulVirements + horsSacd.aDeduire;
    t.net = t.brut - t.aDeduire;
    return t;
}

// A result of A or M is enough for any status. Otherwise, only status 3 in phase A with a blank
// result shows the votes; another result, such as R, hides them.
bool VotesVisibles(QChar statutJuridique, const QString &resultatCA, QChar phaseEditionSACD)
{
    const QString resultat = resultatCA.trimmed();
    if (resultat == u"A" || resultat == u"M")
        return true;
    return statutJuridique == u'3' && phaseEditionSACD == u'A' && resultat.isEmpty();
}

bool DeliberationVisible(QChar statutJuridique, const QString &resultatCA)
{
    return statutJuridique != u'3' && !resultatCA.trimmed().isEmpty();
}

bool LignesSacdVisibles(QChar statutJuridique)
{
    return statutJuridique == u'2';
}
