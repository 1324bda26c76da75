/*
 * Stands between the command and the budget entry window. The registered action runs the checks in
 * order, the first failure stops with its own message, and the window is opened only after the
 * last one passes. Nothing is remembered between calls, so the checks are made again at each use.
 */
#include "Developpement.h"

#include "CommandRegistry.h"
#include "Globales.h"
#include "Main.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UdmMain.h"

bool PeutOuvrirSaisieBudget(TdmMain &dm)
{
    QString collectivite, libelleCollectivite;
    dm.GetCollectiviteRattachement(EtabCourant, collectivite, libelleCollectivite);
    if (collectivite.isEmpty()) {
        MsgWarning(QStringLiteral("L'établissement %1 n'a pas renseigné ses paramètres.").arg(EtabCourant));
        return false;
    }
    if (dm.GereSAH(EtabCourant)) {
        QString chapitre, codeService;
        dm.GetChapPrepa(EtabCourant, chapitre, codeService, true);
        if (chapitre.isEmpty()) {
            MsgWarning(QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. Vous devez saisir le "
                                      "chapitre de restauration.")
                           .arg(EtabCourant));
            return false;
        }
    }
    // The parameters can no longer change once a line exists: ask before the first one.
    if (!dm.HasLignesBudgetaires())
        return MessageDlgVek(QStringLiteral("Avez-vous renseigné correctement les paramètres établissement "
                                            "(modification ultérieure impossible) ?"),
                             mkConfirmation, mbYes | mbNo, 0, mbNo)
               == mrYes;
    return true;
}

void RegisterDeveloppementCommand(TdmMain &dm)
{
    // The action keeps this address, not a copy, so the module must outlive the registration.
    TdmMain *module = &dm;
    CommandRegistry::RegisterCommand(TCommande::Developpement, [module] {
        // The checks come first in the test, so their messages appear even when there is no main
        // window to open.
        if (PeutOuvrirSaisieBudget(*module) && frmMain)
            frmMain->OuvreFenetre(TFenetre::SaisieBudget);
    });
}
