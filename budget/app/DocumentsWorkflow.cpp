/*
 * Drives the budget documents of the current establishment through four commands: preview, edition
 * for the Conseil d'Administration, edition for the Autorités de Contrôle, and transfer. Each one
 * sets ModeDocument and closes the open windows, then goes through checks and questions that can
 * stop it. What follows is either a print or transfer made from here, or a step supplied by the
 * caller in Etapes, such as the reserves. The two editions print through ImprimeLot, which marks
 * the edition done only once the whole batch has gone through. The establishment, the year and the
 * printed flag are globals shared with the rest of the program.
 */
#include "DocumentsWorkflow.h"

#include "CommandRegistry.h"
#include "DeseqContribService.h"
#include "DocumentServices.h"
#include "ExchangeServices.h"
#include "ExportCaDBF.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "Main.h"
#include "MessageVek.h"
#include "PreviewDocuments.h"
#include "Print.h"
#include "ServiceUnavailable.h"
#include "UdmMain.h"
#include "UdmPrintB1.h"

#include <QApplication>
#include <QList>
#include <QScopeGuard>

using namespace DataModuleHelpers;

namespace DocumentsWorkflow {

namespace {

bool Oui(const QString &question)
{
    // Any result but mrYes counts as a refusal, including a dialog closed without an answer.
    return MessageDlgVek(question, mkConfirmation, mbYes | mbNo) == mrYes;
}

// A question whose "Oui" locks the entry: Enter answers "Non".
bool OuiVerrouille(const QString &question)
{
    return MessageDlgVek(question, mkConfirmation, mbYes | mbNo, 0, mbNo) == mrYes;
}

// Asked only when the budget balances: the callers test GetDesequilibre first, and a non-zero
// value leads to the reserves step without a question.
const QString kQuestionReserves = QStringLiteral("Voulez-vous renseigner la situation des réserves ?");

void FermeFenetres()
{
    if (frmMain)
        frmMain->FermeToutesFenetres();
}

void MajMenus()
{
    if (frmMain)
        frmMain->MajMenus();
}

// 1 when every special-service chapter balances or the user went on.
bool ChapitresSpeciauxAcceptes()
{
    // Without a main window the check is skipped and the answer is yes; with one, any result but
    // mrOk stops the caller.
    return !frmMain || frmMain->VerifDesequilibreChapSpe(true) == mrOk;
}

// A piece of the batch that could not print: said and logged by its name,
// given with its preposition ("de la pièce B14", "des pièces générales").
void EchecPiece(const QString &dePiece, const VekError &e)
{
    // The user reads the filtered message while the log keeps the raw one. "de la pièce B14" gives
    // "L'impression de la pièce B14 a échoué".
    MsgError(QStringLiteral("L'impression %1 a échoué :\r").arg(dePiece) + FilterMessage(e.message()));
    LogError(QStringLiteral("KWEN : Impression %1 impossible").arg(dePiece), e.message());
}

// Runs one piece of the batch: false after EchecPiece when it fails.
bool Piece(const QString &dePiece, const std::function<void()> &imprime)
{
    // True means only that nothing was thrown, not that paper came out; ImprimeLot tests that
    // separately where it matters. Exceptions other than VekError pass through to the caller.
    try {
        imprime();
        return true;
    } catch (const VekError &e) {
        EchecPiece(dePiece, e);
        return false;
    }
}

} // namespace

// Lets an establishment outside IsEPCP through at once. For the others, an empty list is tested
// before one with zero amounts, so the user gets one message at a time, and either case refuses
// the edition.
bool ControleEPCP(TdmMain &dm)
{
    if (!dm.IsEPCP(EtabCourant))
        return true;
    if (dm.IsNomenclaturesMarchesVides(EtabCourant)) {
        MessageDlgVek(QStringLiteral("Vous n'avez pas saisi la commande publique.\rVous devez\r         - soit effectuer "
                                     "cette saisie,\r         - soit modifier les paramètres Etablissement (Suivi de la "
                                     "Commande Publique)"),
                      mkInformation, mbOK);
        return false;
    }
    if (dm.HasNomenclatureSansSeuil(EtabCourant)) {
        MessageDlgVek(QStringLiteral("La commande publique comporte des nomenclatures de marché avec des montants "
                                     "prévisionnels nuls.\r\rVous devez, par nomenclature de marché\r         - soit "
                                     "supprimer la ligne correspondante,\r         - soit la modifier avec un montant "
                                     "prévisionnel non nul.\r\rL'édition est impossible"),
                      mkInformation, mbOK);
        return false;
    }
    return true;
}

bool ControleContributions(TdmMain &dm)
{
    if (!IsNomenclatureRef || CodeMetropole != u'M' || !dm.IsDesequilibre6588_7588(EtabCourant))
        return true;
    // Set before the try so that the query is closed on each way out, after the notice using it
    // has been destroyed.
    const auto fermeture = qScopeGuard([&dm] { dm.tqDeseqContribServices->close(); });
    try {
        // Closed first, so that open() runs the query with the establishment and year set here
        // rather than keeping rows from an earlier opening.
        dm.tqDeseqContribServices->close();
        dm.tqDeseqContribServices->setParam(QStringLiteral("AEtab"), EtabCourant);
        dm.tqDeseqContribServices->setParam(QStringLiteral("AYear"), AnneeExercice);
        dm.tqDeseqContribServices->open();
        TfrmDeseqContribService notice(dm, QApplication::activeWindow());
        return notice.exec() == mrOk;
    } catch (const VekError &e) {
        // A failure to open counts as a refusal, and it is only logged: the caller stops without a
        // message from here.
        LogError(QStringLiteral("Impossible d'ouvrir la fenêtre déséquilibre des contributions internes"), e.message());
        return false;
    }
}

// Prints the pieces in a fixed order and stops at the first failure. Pieces already printed stay
// printed, but the edition is then not marked, so the next attempt is again treated as a first
// one.
bool ImprimeLot(TdmMain &dm, int DocType)
{
    BudgetDocuments &documents = BudgetDocumentsRegistry();
    // A flag left by an earlier print must not count for this one.
    IsPiecesImprimees = false;
    QList<Report *> partages;
    // Runs on each return and on exceptions. The list is captured by reference, so reports added
    // further down are included, and none keeps a link to the master's printer setup after the
    // batch.
    const auto rendus = qScopeGuard([&partages] {
        for (Report *report : partages)
            TdmPrintB1::SharePrinterSetup(*report, nullptr, true);
        IsPiecesImprimees = false;
    });

    Report *maitre = nullptr;
    const bool generales = Piece(QStringLiteral("des pièces générales"), [&] {
        // The general pieces come first because their report shows the print dialog and keeps the
        // chosen printer, which the later reports then share.
        maitre = &CallRegistered(documents.ReportAutonome, QStringLiteral("Les pièces générales"));
        maitre->setPrintDialogShown(true);
        maitre->setKeepChosenPrinter(true);
        PrintPiecesGenerales(0, frmPrint, DocType);
    });
    // The flag was cleared above, so it is true here only if the general pieces were really
    // printed. Past this test maitre is set.
    if (!generales || !IsPiecesImprimees)
        return false;

    for (const auto &source : {documents.ReportRecapEmplois, documents.ReportSAH, documents.ReportChargesCommunes})
        if (source) {
            // A report that is not registered is skipped, unlike the general pieces, which the
            // batch cannot do without.
            Report &report = source();
            TdmPrintB1::SharePrinterSetup(report, maitre, false);
            partages.append(&report);
        }

    if (dm.GereSAH(EtabCourant)) {
        // A boarding service not entered has been told by the piece and is
        // left out; a piece that did not print stops the batch.
        bool imprimee = false, saisi = true;
        // Lines are looked for only when B4 did not print. Not printed with no lines gives saisi =
        // false and the batch goes on; not printed with lines present stops it.
        if (!Piece(QStringLiteral("de la pièce B4"), [&] {
                imprimee = CallRegistered(documents.PrintPieceB4, QStringLiteral("La pièce B4"), 0, DocType, false);
                saisi = imprimee || !dm.IsLignesSAHVides(QString());
            })
            || (!imprimee && saisi))
            return false;
    }
    // An unmet condition only leaves the piece out; the batch stops only if printing it throws.
    if (dm.IsSupportImmobilier(EtabCourant) && dm.IsChapitresImmoComplets()
        && !Piece(QStringLiteral("de la pièce B7"), [&] { dm.PrintPieceB7(0, DocType); }))
        return false;
    if (!Piece(QStringLiteral("de la pièce B14"), [&] { dm.PrintPieceB14(0, DocType, false); }))
        return false;
    if (dm.GetStatutJuridique(EtabCourant) == u'2'
        && !Piece(QStringLiteral("de la commande publique des SACD"), [&] { dm.PrintEPCPSACD(DocType); }))
        return false;
    if (dm.IsEPCP(EtabCourant)
        && !Piece(QStringLiteral("de la commande publique"), [&] { dm.PrintEPCPEtab(EtabCourant, {}, DocType); }))
        return false;

    // Comes last so that a partial batch never counts as an edition. Index 0 goes with DocType 1
    // and index 1 with DocType 2; a reprint finds "O" already there and sets nothing.
    // DocumentsPourCA and DocumentsPourAC read the same value to tell a first edition from a
    // reprint.
    if (DocType == 1 && dm.GetEdition(EtabCourant, 0) != QStringLiteral("O"))
        dm.SetEditionCA(QStringLiteral("O"));
    else if (DocType == 2 && dm.GetEdition(EtabCourant, 1) != QStringLiteral("O"))
        dm.SetEditionAC(QStringLiteral("O"));
    MajMenus();
    return true;
}

void DocumentsAvantCA(TdmMain &dm, const Etapes &etapes)
{
    ModeDocument = 0;
    FermeFenetres();
    // The result selects the case below; a value not listed there does nothing.
    const int choix = ShowPreviewDocuments(dm.GereSAH(EtabCourant), dm.IsSupportImmobilier(EtabCourant));
    BudgetDocuments &documents = BudgetDocumentsRegistry();
    switch (choix) {
    case 0:
        // The extraction question comes last, once the checks have passed, and an answer of 0
        // cancels the preview.
        if (ControleContributions(dm) && ChapitresSpeciauxAcceptes() && QuestionExtraction(frmMain) != 0)
            PrintPiecesGenerales(1, nullptr, 0);
        break;
    case 10:
        if (dm.GereSAH(EtabCourant))
            CallRegistered(documents.PrintPieceB4, QStringLiteral("La pièce B4"), 1, 0, false);
        break;
    case 20:
        if (dm.IsSupportImmobilier(EtabCourant) && dm.IsChapitresImmoComplets())
            dm.PrintPieceB7(1, 0);
        break;
    case 30:
        if (dm.HasRecapEmplois())
            dm.PrintPieceB14(1, 0, false);
        break;
    case 99:
        CallRegistered(etapes.AccesEditionCA, QStringLiteral("L'accès à l'édition pour le CA"));
        break;
    case 100:
        // The number given to EtapeReserves equals ModeDocument in each command: 0 here, 1 and 3
        // for the two editions, 2 for the transfer. Keep the two in step.
        if (ControleContributions(dm) && ChapitresSpeciauxAcceptes())
            CallRegistered(etapes.EtapeReserves, QStringLiteral("La situation des réserves"), 0);
        break;
    default:
        break;
    }
}

void DocumentsPourCA(TdmMain &dm, const Etapes &etapes)
{
    ModeDocument = 1;
    FermeFenetres();
    const bool premiere = dm.GetEdition(EtabCourant, 0) != QStringLiteral("O");
    // Only a first edition goes through these; a reprint skips them. The locking question is last,
    // so it is asked only when the rest is settled.
    if (premiere
        && (!ControleEPCP(dm)
            || !Oui(QStringLiteral("Avez-vous pensé à vérifier et modifier éventuellement votre Etat des emplois ?"))
            || !OuiVerrouille(QStringLiteral("Attention, l'édition pour le Conseil d'Administration rendra toute "
                                             "modification de la saisie impossible.\rVoulez-vous effectuer cette "
                                             "édition ? "))))
        return;
    if (!ControleContributions(dm))
        return;
    if (ChapitresSpeciauxAcceptes()) {
        // A first edition with an imbalance goes to the reserves, and so does a balanced one
        // answered "Oui"; the batch is then not printed from here. Balanced and "Non", or a
        // reprint, leads to the extraction question and then the batch.
        if (premiere && (!dm.GetDesequilibre(EtabCourant).isZero() || Oui(kQuestionReserves)))
            CallRegistered(etapes.EtapeReserves, QStringLiteral("La situation des réserves"), 1);
        else if (QuestionExtraction(frmMain) != 0)
            ImprimeLot(dm, 1);
    }
    MajMenus();
}

void DocumentsPourAC(TdmMain &dm, const Etapes &etapes)
{
    ModeDocument = 3;
    FermeFenetres();
    const bool premiere = dm.GetEdition(EtabCourant, 1) != QStringLiteral("O");
    if ((premiere && !ControleEPCP(dm)) || !ControleContributions(dm))
        return;
    if (ChapitresSpeciauxAcceptes()) {
        // The two questions concern a first edition whose recorded result is "M"; with another
        // result the edition goes on without the locking question.
        if (premiere && dm.GetResultat(EtabCourant, 0) == QStringLiteral("M")) {
            if (!Oui(QStringLiteral("Les modifications de saisie, suite au résultat du CA, ont-elles été effectuées ?"))) {
                MajMenus();
                return;
            }
            if (!OuiVerrouille(QStringLiteral("Attention, l'édition pour les Autorités de Contrôle rendra toute "
                                              "modification de la saisie impossible.\rVoulez-vous effectuer cette "
                                              "édition ? ")))
                return;
        }
        if (premiere && (!dm.GetDesequilibre(EtabCourant).isZero() || Oui(kQuestionReserves))) {
            // When the reserves step returns false, the command ends without refreshing the menus.
            if (!CallRegistered(etapes.EtapeReserves, QStringLiteral("La situation des réserves"), 3))
                return;
        } else {
            ImprimeLot(dm, 2);
        }
    }
    MajMenus();
}

void TransfertSACD(TdmMain &dm, const Etapes &etapes)
{
    ModeDocument = 2;
    // This status has its own transfer window and skips the budget, contribution and balance
    // checks below.
    if (dm.GetStatutJuridique(EtabCourant) == u'2') {
        QString rattache;
        ShowTransfertSupport(1, rattache);
        MajMenus();
        return;
    }
    if (!dm.HasLignesBudgetaires()) {
        MessageDlgVek(QStringLiteral("Vous n'avez pas saisi le budget."), mkInformation, mbOK);
        return;
    }
    if (!ControleEPCP(dm) || !ControleContributions(dm))
        return;
    if (ChapitresSpeciauxAcceptes()) {
        // No first-time test here: the reserves question comes back at each balanced transfer.
        if (!dm.GetDesequilibre(EtabCourant).isZero() || Oui(kQuestionReserves))
            CallRegistered(etapes.EtapeReserves, QStringLiteral("La situation des réserves"), 2);
        else
            ShowTransfertSACD(1);
    }
    MajMenus();
}

} // namespace DocumentsWorkflow

void RegisterDocumentsWorkflow(TdmMain &dm, DocumentsWorkflow::Etapes etapes)
{
    TdmMain *module = &dm;
    // Turns a workflow function into a command without arguments. Each command holds its own copy
    // of etapes but only a pointer to the data module, so dm must outlive the registered commands.
    const auto commande = [module, etapes](void (*run)(TdmMain &, const DocumentsWorkflow::Etapes &)) {
        return [module, etapes, run] { run(*module, etapes); };
    };
    CommandRegistry::RegisterCommand(TCommande::DocumentsAvantCA, commande(&DocumentsWorkflow::DocumentsAvantCA));
    CommandRegistry::RegisterCommand(TCommande::DocumentsCA, commande(&DocumentsWorkflow::DocumentsPourCA));
    CommandRegistry::RegisterCommand(TCommande::DocumentsAC, commande(&DocumentsWorkflow::DocumentsPourAC));
    CommandRegistry::RegisterCommand(TCommande::TransfertSACD, commande(&DocumentsWorkflow::TransfertSACD));
}
