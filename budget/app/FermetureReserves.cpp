/*
 * Carries the documents workflow through the reserves window. OuvreEtapeReserves stores the phase
 * in the global ModeDocument and hangs FermetureReserves on the opened window; that closing later
 * asks its questions in turn, and SuiteDuPhase reads the phase back to choose the transfer or the
 * print. ModeDocument must therefore keep its value for as long as the window is open.
 */
#include "FermetureReserves.h"

#include "DocumentServices.h"
#include "DocumentsWorkflow.h"
#include "ExchangeServices.h"
#include "ExportCaDBF.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "Main.h"
#include "MessageVek.h"
#include "Roulement.h"
#include "Tools.h"
#include "UdmMain.h"
#include "UdmReserve.h"

#include <QMdiSubWindow>

using namespace DataModuleHelpers;

namespace {

bool Oui(const QString &question)
{
    return MessageDlgVek(question, mkConfirmation, mbYes | mbNo) == mrYes;
}

// A reading that fails counts as a gap: the user is asked, and may close.
bool EcartOuEchec(TdmReserve &dm)
{
    try {
        return IsEcartDesequilibre(dm);
    } catch (const VekError &e) {
        MsgError(QStringLiteral("Le déséquilibre du budget n'a pas pu être lu :\r") + FilterMessage(e.message()));
        LogError(QStringLiteral("KWEN : Lecture du déséquilibre du budget impossible"), e.message());
        return true;
    }
}

void Reduit(TfrmSelectReserve &fenetre)
{
    // Inside the MDI area the frame is the parent sub-window, so that is what must shrink; a
    // free-standing window is minimized itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(fenetre.parentWidget()))
        sub->showMinimized();
    else
        fenetre.showMinimized();
}

// What the phase does once the user said Yes to the last question.
void SuiteDuPhase(TfrmSelectReserve &fenetre, TdmMain &dm)
{
    switch (ModeDocument) {
    case 2:
        ShowTransfertSACD(1);
        break;
    case 0:
        // Tags 1 and 2 both go on to the print, so writing the files does not replace it; 0 stops
        // here.
        if (QuestionExtraction(&fenetre) != 0)
            PrintPiecesGenerales(1, nullptr, 0);
        break;
    case 1:
        if (QuestionExtraction(&fenetre) != 0)
            DocumentsWorkflow::ImprimeLot(dm, 1);
        break;
    case 3:
        DocumentsWorkflow::ImprimeLot(dm, 2);
        break;
    default:
        break;
    }
}

} // namespace

bool IsEcartDesequilibre(TdmReserve &dm)
{
    TdmMain &main = dm.Main();
    const int decimales = main.GetNbDecimales();
    // Rounding both sides keeps tiny differences from counting: with 2 decimals, 1500.004 and
    // 1500.001 both give 1500.00 and no gap, while 1500.01 against 1500.00 is one.
    return Arrondi(decimales, dm.TotalPropose()) != Arrondi(decimales, main.GetDesequilibre(EtabCourant));
}

bool FermetureReserves(TfrmSelectReserve &fenetre, TFermetureReserves qui)
{
    if (qui == TFermetureReserves::Programme)
        return true;
    TdmReserve &dm = fenetre.Data();
    if (EcartOuEchec(dm)
        && !Oui(QStringLiteral("Le montant saisi ne correspond pas au déséquilibre entre vos dépenses et vos "
                               "recettes. Voulez-vous continuer?")))
        return false;
    Reduit(fenetre);
    if (Oui(QStringLiteral("Voulez-vous saisir le fonds de roulement ?")))
        ShowRoulement(dm);
    fenetre.RendChangementEtablissement();
    // The status changes the wording of the question; what follows a Yes depends on ModeDocument.
    // A No still closes the window.
    const bool sacd = dm.Main().GetStatutJuridique(EtabCourant) == u'3';
    if (Oui(sacd ? QStringLiteral("Voulez-vous préparer le transfert ?")
                 : QStringLiteral("Voulez-vous préparer l'édition ?")))
        SuiteDuPhase(fenetre, dm.Main());
    return true;
}

bool OuvreEtapeReserves(int Phase)
{
    ModeDocument = Phase;
    if (!frmMain)
        return false;
    auto *fenetre = qobject_cast<TfrmSelectReserve *>(frmMain->OuvreFenetre(TFenetre::Reserves));
    if (!fenetre)
        return false;
    fenetre->SetFermeture(&FermetureReserves);
    return true;
}
