/*
 * Runs the main window's four operation buttons as free functions on the database currently chosen
 * there. A handler returns at once when no database is chosen, and restore and deletion also ask
 * for the password first. Deletion does its work here, while the other three hand over to a dialog
 * or an assistant. Once a restore was launched or a deletion went through, the chosen entry's
 * existence flag is read again and the buttons are updated.
 */
#include "OperationsBase.h"

#include "AssistInitialisation.h"
#include "FormPassword.h"
#include "MainForm.h"
#include "MessageVek.h"
#include "Restauration.h"
#include "Sauvegarde.h"
#include "UdmSauvRest.h"
#include "VekError.h"
#include "WaitCursor.h"

namespace Ostrel {

namespace {

constexpr int kAideSuppression = 60;

// After an operation that may have made or removed the database.
void Recalcule(TMainForm &form, TListBase &base)
{
    base.Existe = form.Donnees().BaseExiste(base.Base);
    form.MajBoutons(true);
}

} // namespace

void EnregistreOperationsBase()
{
    TMainForm::EnregistreOperation(TMainForm::Operation::Sauvegarde, sbSauvegardeClick);
    TMainForm::EnregistreOperation(TMainForm::Operation::Restauration, sbRestaureClick);
    TMainForm::EnregistreOperation(TMainForm::Operation::Initialisation, sbInitClick);
    TMainForm::EnregistreOperation(TMainForm::Operation::Suppression, sbSuppClick);
}

void sbSauvegardeClick(TMainForm &form)
{
    if (!form.BaseCourante())
        return;
    TfrmSauvegarde dialogue(form.Donnees(), &form);
    dialogue.exec();
}

void sbRestaureClick(TMainForm &form)
{
    TListBase *base = form.BaseCourante();
    if (!base || SaisieMotDePasse(&form) != mrOk)
        return;
    // True as soon as a restore was launched, even one that failed, since that one too may have
    // changed whether the database exists.
    if (AfficheRestauration(form.Donnees(), &form))
        Recalcule(form, *base);
}

void sbInitClick(TMainForm &form)
{
    if (!form.BaseCourante())
        return;
    AfficheAssistant<TfrmAssistInitialisation>(TfrmAssistInitialisation::kCaption, form.Donnees(), form, &form);
}

void sbSuppClick(TMainForm &form)
{
    TListBase *base = form.BaseCourante();
    if (!base || SaisieMotDePasse(&form) != mrOk)
        return;
    if (MessageDlgVek(QStringLiteral("Attention, \r\n\r\ncette opération va détruire\r\nla base de données %1.\r\n\r\n"
                                     "Confirmez-vous cette opération ?").arg(form.LibelleBaseCourante()),
                      mkConfirmation, mbYes | mbNo | mbHelp, kAideSuppression, mbNo)
        != mrYes)
        return;
    TdmMain &dm = form.Donnees();
    try {
        TdmSauvRest dmSauvRest(TdmSauvRest::ContexteBaseCourante(dm), false);
        // A VekError thrown here goes straight to the catch, while the connection is still open
        // and nothing has been dropped.
        dmSauvRest.VerifieSuppression(base->Base, base->User);
        for (;;) {
            // Whether other users are connected is asked again on each retry. The inner block ends
            // the wait cursor before a message box opens.
            bool seul = false;
            {
                WaitCursor sablier;
                seul = dm.JeSuisSeul();
                if (seul) {
                    // Nothing of the program stays on the database while it goes.
                    dm.FermeConnexion();
                    dmSauvRest.SupprimeBase(base->Base, base->User);
                }
            }
            if (seul) {
                MessageDlgVek(QStringLiteral("La base %1 a été supprimée.").arg(form.LibelleBaseCourante()), mkInformation, mbOK);
                Recalcule(form, *base);
                return;
            }
            if (MessageDlgVek(QStringLiteral("D'autres utilisateurs travaillent sur la même base.\r\n"), mkWarning,
                              mbRetry | mbCancel)
                != mrRetry)
                return;
        }
    } catch (const VekError &e) {
        MessageDlgVek(e.message(), mkError, mbOK);
    }
}

} // namespace Ostrel
