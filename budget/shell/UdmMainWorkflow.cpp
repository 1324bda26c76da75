// TdmMain: the controls of the document workflow, the amount checks, the
// workflow predicates and the public-procurement checks and printing.
#include "UdmMain.h"

#include "DocumentServices.h"
#include "ExportReadiness.h"
#include "DataModuleHelpers.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"

#include <QScopeGuard>
#include <optional>

using namespace DataModuleHelpers;

namespace {

// Decides which steps of the document workflow are open to an establishment, and prints its
// public-procurement statements. The controls count rows or compare rounded amounts, and several
// pass their outcome through LogControl, which logs it. The workflow predicates combine those
// controls with the results, editions and transfer steps stored for the establishment. They stop
// at the first condition that settles the answer, so the order of the tests also decides which
// controls are run and logged. Several controls share tqTravail, and others use a prepared count
// query of their own.
bool IsOneOf(const QString &code, std::initializer_list<const char16_t *> values)
{
    for (const char16_t *value : values)
        if (code == QStringView(value))
            return true;
    return false;
}

} // namespace

// --- Controls ----------------------------------------------------------------

bool TdmMain::LogControl(bool Result, const QString &WhenTrue, const QString &WhenFalse)
{
    // Result comes back unchanged, so a control can log and return in one statement. An empty text
    // means that outcome is not logged: HasChapitreImmobilier and IsSACDANiveau use this to log
    // only the negative case.
    const QString &message = Result ? WhenTrue : WhenFalse;
    if (!message.isEmpty())
        LogInfo(message, DetailControles);
    return Result;
}

bool TdmMain::IsChapitreDesequilibre(const QString &Etab)
{
    bool desequilibre = false;
    try {
        const int decimales = GetNbDecimales();
        ClosedAfter closer(tqTravail);
        tqTravail->setSql(QStringLiteral(
            "select MONTANT_TOTAL, MONTANT_ENCOURS from CHAPITRES_MONTANTS where ETABLISSEMENT_ID = :AEtab "
            "and ANNEE = :AYear and MONTANT_TOTAL <> MONTANT_ENCOURS"));
        tqTravail->setParam(QStringLiteral("AEtab"), Etab);
        tqTravail->setParam(QStringLiteral("AYear"), AnneeExercice);
        tqTravail->open();
        // The query keeps rows whose stored amounts differ at all; the rounded comparison then
        // decides. With two decimals, 100.004 and 100.001 both become 100.00 and count as
        // balanced, while 100.01 and 100.00 do not. The first real difference ends the loop.
        for (tqTravail->first(); !tqTravail->eof() && !desequilibre; tqTravail->next())
            desequilibre = Arrondi(decimales, tqTravail->field(0).asMontant())
                != Arrondi(decimales, tqTravail->field(1).asMontant());
    } catch (const VekError &) {
        MsgError(ErreursLog);
        LogError(QStringLiteral("KWEN : Impossible de lire si les chapitres de l'établissement ") + Etab
                 + QStringLiteral(" sont déséquilibrés"));
        return false;
    }
    return LogControl(desequilibre,
                      QStringLiteral("KWEN : Chapitre déséquilibré pour l'établissement %1 ").arg(EtabCourant),
                      QStringLiteral("KWEN : Aucun chapitre déséquilibré pour l'établissement %1 ").arg(EtabCourant));
}

// Binds both the establishment and the year, so lines of the current establishment from another
// year do not count.
bool TdmMain::HasLignesBudgetaires()
{
    const qint64 lignes = CountOf(tqCountLigneBudgetaire,
                                  {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AYear"), AnneeExercice}});
    return LogControl(lignes > 0,
                      QStringLiteral("Lignes budgétaires saisies par l'établissement %1 ").arg(EtabCourant),
                      QStringLiteral("Aucune ligne budgétaire saisie par l'établissement %1 ").arg(EtabCourant));
}

// Only the establishment is bound here; the year is not a parameter of this query.
bool TdmMain::HasRecapEmplois()
{
    const qint64 emplois = CountOf(tqCountRecapEmplois, {{QStringLiteral("AEtab"), EtabCourant}});
    return LogControl(emplois > 0,
                      QStringLiteral("Récapitulatif des emplois saisi par l'établissement %1 ").arg(EtabCourant),
                      QStringLiteral("Récapitulatif des emplois non saisi par l'établissement %1 ").arg(EtabCourant));
}

bool TdmMain::HasVentilationChargesCommunes()
{
    const qint64 lignes = CountOf(tqCountVentilChargesCommunes, {{QStringLiteral("AEtab"), EtabCourant}});
    return LogControl(
        lignes > 0, QStringLiteral("Ventilation des charges communes effectuée par l'établissement %1 ").arg(EtabCourant),
        QStringLiteral("Ventilation des charges communes non effectuée par l'établissement %1 ").arg(EtabCourant));
}

bool TdmMain::HasChapitreImmobilier()
{
    // The optional separates a failed read from a real "no": empty means the count could not be
    // read, false means it was zero.
    const std::optional<bool> immobilier = Logged(
        [&]() -> std::optional<bool> {
            return CountOf(tqChapImmo, {{QStringLiteral("AEtab"), EtabCourant},
                                        {QStringLiteral("AYear"), AnneeExercice}})
                > 0;
        },
        std::optional<bool>(), QStringLiteral("Impossible de lire s'il existe des chapitres immobiliers"));
    // Returning here keeps the log from stating that there is no such chapter when the read
    // failed.
    if (!immobilier)
        return false;
    return LogControl(*immobilier, {},
                      QStringLiteral("Pas de chapitre immobilier pour l'établissement %1 ").arg(EtabCourant));
}

// The query counts the SACD that are behind for the given code, so zero is the good result. It is
// also the result when there is nothing to count.
bool TdmMain::IsSACDANiveau(QChar Code)
{
    const qint64 enRetard = CountOf(tqTransfertSACD,
                                    {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AValue"), QString(Code)}});
    return LogControl(enRetard == 0, {}, QStringLiteral("SACD pas a niveau."));
}

// --- Amount checks -----------------------------------------------------------

bool TdmMain::IsDesequilibre6588_7588(const QString &Etab)
{
    const int decimales = GetNbDecimales();
    // Sums one account for the establishment and year and rounds it, so both sides are compared at
    // the same precision.
    auto somme = [&](const QString &compte) {
        return Arrondi(decimales, Montant::fromSqlValue(TravailValue(
                                      QStringLiteral("select sum(MONTANT) from LIGNES_BUDGETAIRES where "
                                                     "ETABLISSEMENT_ID = :AEtab and ANNEE = :AYear and COMPTE_ID = :ACompte"),
                                      {{QStringLiteral("AEtab"), Etab},
                                       {QStringLiteral("AYear"), AnneeExercice},
                                       {QStringLiteral("ACompte"), compte}})));
    };
    // The account numbers are passed with trailing blanks, seven characters in all. Removing the
    // blanks would change the value compared with COMPTE_ID.
    return somme(QStringLiteral("6588   ")) != somme(QStringLiteral("7588   "));
}

// Runs the procedure, then takes (FSD + SSD) - (FSR + SSR) from its outputs. Zero means balanced:
// 100 + 50 against 120 + 20 gives 10, and a larger second side gives a negative amount. The result
// is not rounded here.
Montant TdmMain::GetDesequilibre(const QString &Etab)
{
    spCalculCumulate->setParam(QStringLiteral("AEtab"), Etab);
    spCalculCumulate->setParam(QStringLiteral("AYear"), AnneeExercice);
    // The outputs read below belong to this execution, so the parameters must be set before it and
    // the totals taken after it.
    spCalculCumulate->execProc();
    auto total = [this](const char *name) {
        return Montant::fromSqlValue(spCalculCumulate->output(QString::fromLatin1(name)));
    };
    return (total("FSD") + total("SSD")) - (total("FSR") + total("SSR"));
}

// Besides its answer, this leaves tqDesequiChapSpe open on its first row when it returns normally,
// so the caller can go on reading the rows and has to close it.
bool TdmMain::OuvreDesequilibreChapSpe()
{
    const int decimales = GetNbDecimales();
    // Closed before the parameters are bound, since the dataset may still be open from an earlier
    // call.
    tqDesequiChapSpe->close();
    tqDesequiChapSpe->setParam(QStringLiteral("AEtab"), EtabCourant);
    tqDesequiChapSpe->setParam(QStringLiteral("AYear"), AnneeExercice);
    // If opening or reading throws, the guard closes the dataset, so it stays open only after a
    // normal return.
    auto fermeSurErreur = qScopeGuard([this] { tqDesequiChapSpe->close(); });
    tqDesequiChapSpe->open();
    bool desequilibre = false;
    for (tqDesequiChapSpe->first(); !tqDesequiChapSpe->eof() && !desequilibre; tqDesequiChapSpe->next())
        desequilibre = Arrondi(decimales, tqDesequiChapSpe->field(QStringLiteral("ADEPENSES")).asMontant())
            != Arrondi(decimales, tqDesequiChapSpe->field(QStringLiteral("ARECETTES")).asMontant());
    // The loop has moved the cursor, perhaps to the end, so it goes back to the first row. The
    // guard is dismissed only afterwards because this move can fail as well.
    tqDesequiChapSpe->first();
    fermeSurErreur.dismiss();
    return desequilibre;
}

// --- Workflow predicates -----------------------------------------------------

bool TdmMain::IsSaisieAutorisee(const QString &Etab)
{
    const QString rca = GetResultat(Etab, 0);
    const QString rac = GetResultat(Etab, 1);
    // For status 3 the transfer step alone sets the window: blank or 1 is open, 3 and 4 only when
    // the first result is M, 6 and 7 only when the second is M. Step 4 with a first result of M
    // allows entry; steps 2, 5 and 8 never do.
    if (GetStatutJuridique(Etab) == u'3') {
        const QString t = GetTransfertSACD(Etab);
        return IsBlank(t) || t == u"1" || (rca == u"M" && IsOneOf(t, {u"3", u"4"}))
            || (rac == u"M" && IsOneOf(t, {u"6", u"7"}));
    }
    // For the other statuses entry is open in three periods: before the first edition, after a
    // first result of M until the second edition, and after a second result of M until the budget
    // transfer is marked O.
    if (IsBlank(GetEdition(Etab, 0)))
        return true;
    if (rca == u"M" && IsBlank(GetEdition(Etab, 1)))
        return true;
    return rac == u"M" && GetTransfertBudget(Etab) != u"O";
}

// An establishment whose status is not 3 gives true without its transfer step being read.
bool TdmMain::IsSACDNonTransfere(const QString &Etab)
{
    return GetStatutJuridique(Etab) != u'3' || IsBlank(GetTransfertSACD(Etab));
}

// The cheap refusals come first: HasChapitreImmobilier, which runs a count and may write to the
// log, is called only when entry is open and the property support is O.
bool TdmMain::IsVentilationPossible(const QString &Etab)
{
    return IsSaisieAutorisee(Etab) && GetSupportImmobilier(Etab) == u"O" && HasChapitreImmobilier();
}

bool TdmMain::IsEditionCAPossible(const QString &Etab)
{
    // The controls run from left to right and stop at the first refusal, so the log shows only the
    // controls that were reached.
    if (IsChapitreDesequilibre(Etab) || !HasLignesBudgetaires() || !CheckSAH(*this, false))
        return false;
    // The spreading of common charges is required only when the property support is O; otherwise
    // this condition is passed over.
    if (GetSupportImmobilier(Etab) == u"O" && !(HasVentilationChargesCommunes() && IsChargesCommunesCouvertes(*this)))
        return false;
    // A first result that is already filled closes this edition, whatever its value.
    if (!IsBlank(GetResultat(Etab, 0)) || !HasRecapEmplois())
        return false;
    // Only status 2 has to wait for its SACD, checked here with code 2; IsEditionACPossible checks
    // them with code 5.
    return GetStatutJuridique(Etab) != u'2' || IsSACDANiveau(u'2');
}

bool TdmMain::IsEditionACPossible(const QString &Etab)
{
    // The first result must be filled and the second still blank. As IsEditionCAPossible wants the
    // first one blank, the two editions are not open for the same stored results.
    if (IsChapitreDesequilibre(Etab) || IsBlank(GetResultat(Etab, 0)) || !IsBlank(GetResultat(Etab, 1)))
        return false;
    if (!CheckSAH(*this, false) || !IsChargesCommunesCouvertes(*this) || !HasRecapEmplois())
        return false;
    return GetStatutJuridique(Etab) != u'2' || IsSACDANiveau(u'5');
}

bool TdmMain::IsExportPossible(const QString &Etab)
{
    if (GetStatutJuridique(Etab) != u'3')
        return GetEdition(Etab, 1) == u"O";
    // The step expected for status 3 follows the latest result, so the second is tested before the
    // first: M wants 8, A wants 6. With neither, a first result of M wants 5, and anything else
    // wants 2. In each of these cases IsSaisieAutorisee refuses entry, so export and entry exclude
    // each other.
    const QString t = GetTransfertSACD(Etab);
    const QString rac = GetResultat(Etab, 1);
    if (rac == u"M")
        return t == u"8";
    if (rac == u"A")
        return t == u"6";
    if (GetResultat(Etab, 0) == u"M")
        return t == u"5";
    return t == u"2";
}

// --- Public procurement ------------------------------------------------------

bool TdmMain::IsEPCP(const QString &Etab)
{
    // Only the first letter is tested, so a padded value still counts, while an empty one means
    // no.
    return EtabText(Etab, QStringLiteral("EPCP")).startsWith(u'O');
}

bool TdmMain::IsNomenclaturesMarchesVides(const QString &Etab)
{
    return TravailValue(QStringLiteral("select count(*) from NOMENCLATURES_MARCHES where ETABLISSEMENT_ID = :AEtab"),
                        {{QStringLiteral("AEtab"), Etab}})
               .toLongLong()
        == 0;
}

// A null threshold and a zero one both count as missing. An establishment with no rows gives false
// here; IsNomenclaturesMarchesVides tells that case apart.
bool TdmMain::HasNomenclatureSansSeuil(const QString &Etab)
{
    return TravailValue(QStringLiteral("select count(*) from NOMENCLATURES_MARCHES where ETABLISSEMENT_ID = :AEtab "
                                       "and (SEUIL_EPCP is null or SEUIL_EPCP = 0)"),
                        {{QStringLiteral("AEtab"), Etab}})
               .toLongLong()
        > 0;
}

void TdmMain::PrintEPCPSACD(int DocType)
{
    // The attached establishments are read first: the prints run queries of
    // their own in between.
    QList<QPair<QString, QString>> rattaches;
    {
        // Closed first, in case it is still open for another establishment, so that the new AEtab
        // is the one used.
        qrSeleSacd->close();
        ClosedAfter closer(qrSeleSacd);
        qrSeleSacd->setParam(QStringLiteral("AEtab"), EtabCourant);
        qrSeleSacd->open();
        for (qrSeleSacd->first(); !qrSeleSacd->eof(); qrSeleSacd->next())
            rattaches.append({TrimRight(qrSeleSacd->field(QStringLiteral("ETAB_ID")).asString()),
                              TrimRight(qrSeleSacd->field(QStringLiteral("PATRONYME")).asString())});
    }
    // The list keeps the order of the query, so the statements are printed in that order.
    for (const auto &[etab, patronyme] : rattaches)
        PrintEPCPEtab(etab, patronyme, DocType);
}

// An establishment for which the count is zero is passed over without a message, so PrintEPCPSACD
// goes on to the next one.
void TdmMain::PrintEPCPEtab(const QString &Etab, const QString &Patronyme, int DocType)
{
    if (CountOf(qrEtabSacdEPCP, {{QStringLiteral("AEtab"), Etab}}) == 0)
        return;
    CallRegistered(BudgetDocumentsRegistry().PrintEtatPrevisionnel,
                   QStringLiteral("L'impression de l'état prévisionnel de la commande publique"), Etab, Patronyme,
                   DocType);
}
