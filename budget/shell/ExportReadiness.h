#pragma once
// The export readiness checks: is the working establishment's budget complete
// enough to be exported as executory, or printed for the board and the control
// authorities? CheckSAH asks whether the boarding service was carried into the
// budget lines, CheckChargesCommunes whether the shared charges are covered by
// the open credits. Plain queries on the main connection, using no window: the
// export assistant, the main data module's document rules and the boarding
// service's readiness report call them. Establishment EtabCourant, year
// AnneeExercice; amounts exact. Database errors reach the caller.
// The boarding-service totals they compare come from SAHStatus.h
// (GetMontantTotalSAH).

#include "Montant.h"

#include <QString>

class TdmMain;

// True when the establishment runs no boarding service or when every check of
// its boarding service holds. Every failed check is logged; with ShowMessages
// it is also shown in a box.
bool CheckSAH(TdmMain &dm, bool ShowMessages);
// False, with a warning in the log, when the participations of the shared
// charges' general row exceed the open credits of the real-estate chapters.
bool CheckChargesCommunes(TdmMain &dm);
// The name the main data module's document rules give the same check.
inline bool IsChargesCommunesCouvertes(TdmMain &dm)
{
    return CheckChargesCommunes(dm);
}

// The year's budget lines of the chapter on the account (trailing blanks of
// the account do not count).
Montant GetMontantChapCompte(TdmMain &dm, const QString &Chapitre, const QString &Compte);
// The chapter's lines on the accounts COMPTES_SAH lists with SAH_ID 'XXXX' and
// CODE_UTILISATION 'B4', summed over that join.
Montant GetVentilationCN(TdmMain &dm, const QString &Chapitre);
// The chapter's expense lines whose account is absent from COMPTES_SAH or
// listed there with SAH_ID 'XXXX'.
Montant GetVentilationDepenses(TdmMain &dm, const QString &Chapitre);
// The chapter's receipt lines not generated from the boarding service.
Montant GetVentilationRecettes(TdmMain &dm, const QString &Chapitre);
