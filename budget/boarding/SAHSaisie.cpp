/*
 * Opens the boarding service's entry assistant once the establishment is ready for it. SaisieSAH
 * closes the other windows, Prepare checks the chapter and the sub-categories, purges generated
 * lines if the user agrees and seeds a first entry, and Assistant runs the dialog. An entry left
 * without a saved recap is deleted afterwards. Errors travel up as VekError, and the main window's
 * menus are refreshed on each path past the closing of the windows.
 */
#include "SAHSaisie.h"

#include "DonneesAssistantSAH.h"
#include "DataModuleHelpers.h"
#include "Main.h"
#include "MessageVek.h"
#include "UdmMain.h"
#include "UdmSAH.h"
#include "sah_assist.h"

using namespace DataModuleHelpers;

namespace {

const QString kSuppressionImpossible = QStringLiteral("KWEN : Impossible de supprimer les lignes SAH.");

// An entry that was seeded but never saved holds no receipts recap: it goes.
void SupprimeSaisieNonEnregistree(TdmMain &dm)
{
    if (!dm.IsLignesSAHVides(QStringLiteral("RCP")))
        return;
    try {
        // A failed deletion is shown and logged but not thrown on, so it cannot replace the error
        // that Assistant may be about to rethrow.
        dm.SupprimeSAH();
    } catch (const VekError &e) {
        MsgError(kSuppressionImpossible);
        LogError(kSuppressionImpossible, e.message());
    }
}

int Somme(const QHash<QString, int> &comptes)
{
    int somme = 0;
    for (const int nombre : comptes)
        somme += nombre;
    return somme;
}

void Assistant(TdmMain &dm, TdmSAH &sah)
{
    try {
        TfrmSAHAssist assistant(dm, sah, frmMain);
        assistant.FormShow();
        assistant.exec();
    } catch (const VekError &) {
        SupprimeSaisieNonEnregistree(dm);
        throw;
    }
    SupprimeSaisieNonEnregistree(dm);
}

// The checks and the preparation; -1 when the assistant must not open.
int Prepare(TdmMain &dm, TdmSAH &sah)
{
    QString chapitre, service;
    dm.GetChapPrepa(EtabCourant, chapitre, service, true);
    if (chapitre.isEmpty()) {
        MsgWarning(QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. Vous devez saisir le "
                                  "chapitre de restauration.")
                       .arg(EtabCourant));
        return -1;
    }
    // Counted with the error passed on: a read error is not "no sub-category".
    if (Somme(DonneesAssistantSAH(dm, sah).CompteSousCategories(EtabCourant)) == 0) {
        MsgWarning(QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. Vous devez saisir les "
                                  "sous-catégories d'hébergement.")
                       .arg(EtabCourant));
        return -1;
    }
    int resultat = 0;
    // Generated lines and a new entry exclude each other: refusing the deletion, the default
    // button, gives -1 and leaves everything as it was.
    if (sah.IsGenerationEffectuee(false)) {
        if (MessageDlgVek(QStringLiteral("La génération automatique des lignes budgétaires du SAH a été effectuée, "
                                         "voulez-vous supprimer ces lignes budgétaires ?"),
                          mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo)
            != mrYes)
            return -1;
        // A non-zero result skips the seeding and, returned to SaisieSAH, keeps the assistant
        // closed.
        resultat = sah.PurgeSAH(chapitre);
    }
    if (resultat == 0 && !sah.IsSAHSaisi(false))
        dm.CreeLignesSAH(resultat);
    return resultat;
}

} // namespace

void SaisieSAH(TdmMain &dm, TdmSAH &sah)
{
    if (frmMain && !frmMain->FermeToutesFenetres())
        return;
    try {
        // Prepare runs only for an establishment that manages a boarding service; otherwise
        // nothing is said and only the menus are refreshed.
        if (dm.GereSAH(EtabCourant) && Prepare(dm, sah) == 0)
            Assistant(dm, sah);
    } catch (const VekError &) {
        if (frmMain)
            frmMain->MajMenus();
        throw;
    }
    if (frmMain)
        frmMain->MajMenus();
}
