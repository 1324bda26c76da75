// The editing operations of the budget entry window: the balance rule, the
// chapter amounts, the budget lines and their deletions. Each runs a dialog,
// one procedure of the entry data module, then reloads what the window shows.
// A write that fails, whether the procedure refuses it or the call itself
// raises, is shown and logged, and nothing is reloaded.

#include "ViewBudget.h"

#include "AddChapitres.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "Lines.h"
#include "MessageVek.h"
#include "SqlStoredProc.h"
#include "Tools.h"
#include "UdmMain.h"
#include "UdmSaisie.h"
#include "VekError.h"

#include <QLabel>
#include <QTreeWidget>
#include <optional>

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;

namespace {

const QString kDesequilibre =
    QStringLiteral("Le montant du chapitre est différent du total des lignes budgétaires saisies.");
const QString kRequeteImpossible = QStringLiteral("Impossible de lancer la requête.");
// This and the next three texts are details for the log, not for the boxes. WriteChapitre logs
// creations and changes alike under this one.
const QString kDetailChapitre = QStringLiteral("Insertion d'un chapitre");
const QString kDetailLigne = QStringLiteral("Insertion d'une ligne");
const QString kDetailSuppressionChapitre = QStringLiteral("Suppression d'un chapitre montant");
const QString kDetailSuppressionLigne = QStringLiteral("Suppression d'une ligne budgétaire");

// An amount as a list or a label shows it; 0 when the text is not one.
Montant montantAffiche(const QString &text)
{
    return Montant::parse(text.trimmed()).value_or(Montant());
}

// Runs the procedure. When the call itself raises, the error is logged as
// `logMessage` followed by the call's failure, and shown as `boxMessage`
// followed by it; the caller then stops. Otherwise COD_ERROR.
std::optional<int> Execute(SqlStoredProc &procedure, const QString &logMessage, const QString &boxMessage,
                           const QString &detail)
{
    // Only VekError is reported here; other exceptions pass through. An empty result means the
    // user has already been told, so callers return without a second box.
    try {
        procedure.execProc();
        return procedure.codError();
    } catch (const VekError &error) {
        // For a line, the detail reads "Insertion d'une ligne : " plus the error's own text. The
        // box leaves that text out.
        LogError(logMessage + QStringLiteral(". ") + kRequeteImpossible + QStringLiteral(" "),
                 detail + QStringLiteral(" : ") + error.message());
        MsgError(boxMessage + QStringLiteral(". ") + kRequeteImpossible);
        return std::nullopt;
    }
}

} // namespace

// The root and type nodes carry no chapter and count as balanced. For a chapter, Total and Saisi
// are compared as displayed text.
bool TfrmViewBudget::IsChapitreEquilibre(QTreeWidgetItem *Noeud) const
{
    const TInfoChapitre *chapitre = Chapitre(Noeud);
    // Differences below the shown decimals do not count.
    return !chapitre || TexteMontant(chapitre->Total) == TexteMontant(chapitre->Saisi);
}

// Warns, then reopens the selected chapter with the sum of its lines as the amount. With a Total
// of 1000 and lines adding up to 950, the dialog is given 950, which would restore the balance.
void TfrmViewBudget::BalanceRefused()
{
    MsgWarning(kDesequilibre);
    ModifyChapitre(Selected(), false);
}

// Opens the chapter dialog in mode 1. AvecTotal picks the amount handed over: the chapter's Total,
// or the sum of its lines.
void TfrmViewBudget::ModifyChapitre(QTreeWidgetItem *Noeud, bool AvecTotal)
{
    const TInfoChapitre *chapitre = Chapitre(Noeud);
    if (!chapitre)
        return;
    EditChapitre(1, chapitre->Chapitre, chapitre->ResteAAffecter, chapitre->Affecte, chapitre->Saisi,
                 AvecTotal ? chapitre->Total : chapitre->Saisi, chapitre->TypeChapitre);
}

// Runs the chapter dialog with the write as a callback, then reloads. The parameter Montant hides
// the type of that name, hence ::Montant in the body.
void TfrmViewBudget::EditChapitre(int Mode, const QString &Chapitre, Montant MontantAAllouer, Montant MontantAlloue,
                                  Montant MontantSaisi, Montant Montant, const QString &TypeChapitre)
{
    QString chapitre = Chapitre;
    QString type = TypeChapitre;
    ::Montant montant = Montant;
    const auto ecrit = [this, Mode](const QString &c, ::Montant m, const QString &t) {
        return WriteChapitre(Mode, c, m, t);
    };
    // Mode 2 gets an empty callback, so this method gives the dialog nothing to write with, and
    // the test below returns without reloading.
    const int result = ShowChapitreProperty(!Chapitre.isEmpty(), Mode, chapitre, MontantAAllouer, MontantAlloue,
                                            MontantSaisi, montant, type, Mode == 2 ? TEcritureChapitreMontant() : ecrit);
    if (result != mrOk || Mode == 2)
        return;
    // The chapter is remembered by code and type, not by pointer, because rebuilding the tree may
    // destroy its node and object. Any type other than D opens the receipts node.
    DonneesPerimees = true;
    ChapitreAReselectionner = chapitre;
    TypeAReselectionner = type;
    OpenNode(type == QStringLiteral("D") ? NoeudDepenses : NoeudRecettes);
    OpenCumuls();
}

bool TfrmViewBudget::WriteChapitre(int Mode, const QString &chapitre, ::Montant montant, const QString &type)
{
    SqlStoredProc &procedure = *dmSaisie->spInsertUpdateChapMont;
    procedure.setParam(QStringLiteral("ACREATE"), Mode);
    procedure.setParam(QStringLiteral("AETAB"), EtabCourant);
    procedure.setParam(QStringLiteral("ACHAPITRE"), chapitre);
    procedure.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    procedure.setParam(QStringLiteral("AMONTANT"), QVariant::fromValue(montant));
    procedure.setParam(QStringLiteral("ATYPE"), type);
    const std::optional<int> code =
        Execute(procedure, QStringLiteral("Impossible d'insérer %1 dans CHAPITRES_MONTANTS").arg(chapitre),
                QStringLiteral("Erreur de création du nouveau chapitre"), kDetailChapitre);
    if (!code)
        return false;
    if (*code != 0) {
        LogError(QStringLiteral("Impossible d'insérer %1 dans CHAPITRES_MONTANTS (Code:%2)").arg(chapitre).arg(*code),
                 kDetailChapitre);
        MsgError(QStringLiteral("Erreur de création du nouveau chapitre"));
        return false;
    }
    LogInfo(QStringLiteral("Insertion de %1 réussie dans CHAPITRES_MONTANTS (Code:%2)").arg(chapitre).arg(0),
            kDetailChapitre);
    return true;
}

// DeleteLigne also comes here when a chapter's lines fall to zero, so the refusal for generated
// lines and the confirmation apply to that path too.
void TfrmViewBudget::mmDeleteClick()
{
    QTreeWidgetItem *noeud = Selected();
    if (CountLignesGenerees(noeud) > 0) {
        MsgInfo(QStringLiteral("Vous ne pouvez supprimer ce chapitre car il possède des lignes budgétaires générées "
                               "automatiquement par le Service d'Annexe d'Hébergement."));
        return;
    }
    // Cleared before the question, so also when the answer is no: no later reselection should aim
    // at a chapter about to be deleted.
    ChapitreAReselectionner.clear();
    TypeAReselectionner.clear();
    if (!Chapitre(noeud))
        return;
    if (MessageDlgVek(QStringLiteral("Voulez-vous supprimer le chapitre %1 ?").arg(noeud->text(0)), mkConfirmation,
                      mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    DeleteChapitre(noeud);
}

// The node must carry a chapter, since its object is read without a test; mmDeleteClick checks
// this first. The selection ends on the type node.
void TfrmViewBudget::DeleteChapitre(QTreeWidgetItem *Noeud)
{
    const QString code = Noeud->text(0);
    const QString type = Chapitre(Noeud)->TypeChapitre;
    SqlStoredProc &procedure = *dmSaisie->spDeleteChapitresMontants;
    procedure.setParam(QStringLiteral("AETAB"), EtabCourant);
    procedure.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    procedure.setParam(QStringLiteral("ACHAP"), code);
    procedure.setParam(QStringLiteral("ATYPE"), type);
    // The procedure deletes the lines, then the chapter amount: one
    // transaction, so that a failure between the two leaves both.
    FdmMain.StartTrans();
    const std::optional<int> result =
        Execute(procedure, QStringLiteral("Impossible de supprimer %1 dans CHAPITRES_MONTANTS").arg(code),
                QStringLiteral("Impossible de supprimer ce chapitre"), kDetailSuppressionChapitre);
    // Only code 0 commits. A refusal and a call that raised both roll back, so the transaction is
    // ended before the returns below.
    if (result && *result == 0)
        FdmMain.Commit();
    else
        FdmMain.Rollback();
    if (!result)
        return;
    if (*result != 0) {
        MsgError(QStringLiteral("Impossible de supprimer ce chapitre."));
        LogError(QStringLiteral("Impossible de supprimer %1 dans CHAPITRES_MONTANTS (Code: %2)").arg(code).arg(*result),
                 kDetailSuppressionChapitre);
        return;
    }
    LogInfo(QStringLiteral("Suppression de %1 réussie dans CHAPITRES_MONTANTS (Code: %2)").arg(code).arg(0),
            kDetailSuppressionChapitre);
    DonneesPerimees = true;
    {
        // MajEnCours stays raised while the program moves the selection, and drops at the closing
        // brace, even on an exception, before the totals are read.
        const Raised updating(MajEnCours);
        QTreeWidgetItem *typeNode = type == QStringLiteral("D") ? NoeudDepenses : NoeudRecettes;
        OpenNode(typeNode);
        TreeView->setCurrentItem(typeNode);
        FiltreLignes(nullptr, true);
    }
    DonneesPerimees = true;
    OpenCumuls();
}

QTreeWidgetItem *TfrmViewBudget::SelectedLine() const
{
    const QList<QTreeWidgetItem *> items = ListViewLines->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// Column 5 reads Oui for a generated line; a null line counts as not generated.
bool TfrmViewBudget::IsGenerated(const QTreeWidgetItem *ligne)
{
    return ligne && ligne->text(5) == QStringLiteral("Oui");
}

QPoint TfrmViewBudget::GetLinesDialogPos() const
{
    // The dialog (372 wide outside, 157 high inside) sits centred over the
    // list, its bottom on the list's bottom.
    const QPoint topLeft = ListViewLines->mapToGlobal(QPoint(0, 0));
    // For a list 800 wide and 400 high, the offsets are (800 - 372) / 2 = 214 across and 400 - 157
    // = 243 down. A list narrower than 372 gives a negative offset across.
    return {topLeft.x() + (ListViewLines->width() - 372) / 2, topLeft.y() + ListViewLines->height() - 157};
}

// Takes the old amount of one line out of Saisi and puts the new one in: 100, with a line going
// from 40 to 55, becomes 115. A new line passes zero as Ancien, a deleted one zero as Nouveau.
void TfrmViewBudget::MajSommeLignes(QTreeWidgetItem *Noeud, Montant Nouveau, Montant Ancien)
{
    if (TInfoChapitre *chapitre = Chapitre(Noeud))
        chapitre->Saisi = chapitre->Saisi - Ancien + Nouveau;
}

// Mode 1 changes the selected line; mode 3 is the follow-on entry started at the end of this
// method. Outside mode 1 the old amount stays zero, so the line counts as an addition.
void TfrmViewBudget::EditLigne(int Mode)
{
    QTreeWidgetItem *noeud = Selected();
    TInfoChapitre *chapitre = Chapitre(noeud);
    if (!chapitre)
        return;
    const QPoint position = GetLinesDialogPos();
    QTreeWidgetItem *selectionnee = SelectedLine();
    // This fallback is also what allows selectionnee to be read below: past this point, modes 1
    // and 3 imply that it is not null.
    if (!selectionnee)
        Mode = 0;
    TLigneBudget ligne;
    QString oldCompte, oldGestion;
    Montant oldMontant;
    // In mode 3 the selected line serves as a model only if its column 2 is filled.
    const bool depuisLigne = Mode == 1 || (Mode == 3 && !selectionnee->text(2).trimmed().isEmpty());
    InitLigneBudget(EtabCourant, chapitre->Chapitre, chapitre->TypeChapitre, AnneeExercice,
                    depuisLigne ? selectionnee : nullptr, ligne);
    if (depuisLigne)
        oldCompte = selectionnee->text(0);
    // These describe the line being replaced: WriteLigne sends the old management code, and
    // MajSommeLignes subtracts the old amount.
    if (Mode == 1) {
        oldGestion = selectionnee->text(2);
        oldMontant = montantAffiche(selectionnee->text(4));
    } else if (MontantRestant) {
        // With MontantRestant set, an added line starts from the remaining amount on display, or
        // from zero if the label holds none.
        ligne.Montant = montantAffiche(stMontantReste->text());
    }

    const auto ecrit = [&](const TLigneBudget &typee) { return WriteLigne(Mode, typee, oldCompte, oldGestion); };
    const int result = ShowLines(Mode, position.x(), position.y(), ligne, ChapitreCourant, ecrit);
    if (result != mrOk && result != mrYes)
        return;
    DonneesPerimees = true;
    // The node is taken anew because a rebuild may have destroyed nodes, list items and chapter
    // objects; chapitre and selectionnee must not be used from here on.
    noeud = OpenNode(Selected());
    OpenCumuls();
    MajSommeLignes(noeud, ligne.Montant, oldMontant);
    AfficheInfoChapitre(noeud);
    // The line just written is found by its account, without padding; the first match ends the
    // search.
    for (int i = 0; i < ListViewLines->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListViewLines->topLevelItem(i);
        if (item->text(0).trimmed() == ligne.Compte.trimmed()) {
            ListViewLines->setCurrentItem(item);
            ListViewLines->scrollToItem(item);
            break;
        }
    }
    // mrYes asks for another line: a nested call, for which the line made current above can serve
    // as model.
    if (result == mrYes && noeud)
        EditLigne(3);
}

// The old account and management code travel beside the new ones, so a change to either still
// tells the procedure which row was meant.
bool TfrmViewBudget::WriteLigne(int Mode, const TLigneBudget &ligne, const QString &oldCompte,
                                const QString &oldGestion)
{
    SqlStoredProc &procedure = *dmSaisie->spInsertUpdateLignes;
    procedure.setParam(QStringLiteral("ACREATE"), Mode);
    procedure.setParam(QStringLiteral("AETAB"), EtabCourant);
    procedure.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    procedure.setParam(QStringLiteral("ACHAP"), ligne.Chapitre);
    procedure.setParam(QStringLiteral("ACOMPTE"), ligne.Compte);
    procedure.setParam(QStringLiteral("AOLDCOMPTE"), oldCompte);
    procedure.setParam(QStringLiteral("AGESTION"), ligne.Gestion);
    procedure.setParam(QStringLiteral("AOLDGESTION"), oldGestion);
    procedure.setParam(QStringLiteral("AINPUTDATE"), DateTravail.date().startOfDay());
    procedure.setParam(QStringLiteral("AMONTANT"), QVariant::fromValue(ligne.Montant));
    procedure.setParam(QStringLiteral("AGENERATION"), QString());
    procedure.setParam(QStringLiteral("ATYPE"), ligne.TypeChapitre);
    const std::optional<int> code =
        Execute(procedure, QStringLiteral("Impossible d'insérer ou de mettre à jour dans LIGNES_BUDGETAIRES"),
                QStringLiteral("Erreur de création ou de mise à jour de LIGNES_BUDGETAIRES"), kDetailLigne);
    if (!code)
        return false;
    // Code 1, a line already entered for this chapter, gets a warning of its own; any other
    // non-zero code is a general failure.
    switch (*code) {
    case 0:
        LogInfo(QStringLiteral("Insertion/ Mise à jour réussie dans LIGNES_BUDGETAIRES (Code:%1)").arg(0), kDetailLigne);
        return true;
    case 1:
        MsgWarning(QStringLiteral("Ligne budgétaire déjà saisie pour ce chapitre."));
        LogError(QStringLiteral("Erreur PRIMARY KEY dans LIGNES_BUDGETAIRES (Code:%1)").arg(1), kDetailLigne);
        return false;
    default:
        MsgError(QStringLiteral("Erreur de création ou de mise à jour de LIGNES_BUDGETAIRES"));
        LogError(QStringLiteral("Impossible d'insérer ou de mettre à jour dans LIGNES_BUDGETAIRES (Code:%1)").arg(*code),
                 kDetailLigne);
        return false;
    }
}

void TfrmViewBudget::mmDeleteLineClick()
{
    QTreeWidgetItem *ligne = SelectedLine();
    QTreeWidgetItem *noeud = Selected();
    if (!ligne || !Chapitre(noeud))
        return;
    if (IsGenerated(ligne)) {
        MsgInfo(QStringLiteral("Vous ne pouvez supprimer cette ligne budgétaire car elle a été générée "
                               "automatiquement par le Service d'Annexe d'Hébergement."));
        return;
    }
    if (MessageDlgVek(QStringLiteral("Voulez-vous supprimer cette ligne budgétaire ?"), mkConfirmation, mbYes | mbNo, 0,
                      mbNo)
        != mrYes)
        return;
    DeleteLigne(noeud, ligne);
}

void TfrmViewBudget::DeleteLigne(QTreeWidgetItem *Noeud, QTreeWidgetItem *ligne)
{
    // Read before the reload, after which the list item may be gone; MajSommeLignes needs the
    // amount then.
    const Montant montant = montantAffiche(ligne->text(4));
    SqlStoredProc &procedure = *dmSaisie->spDeleteLignesBudgetaires;
    procedure.setParam(QStringLiteral("AETAB"), EtabCourant);
    procedure.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    procedure.setParam(QStringLiteral("ACHAP"), Noeud->text(0));
    procedure.setParam(QStringLiteral("ACOMPTE"), ligne->text(0));
    procedure.setParam(QStringLiteral("AGESTION"), ligne->text(2));
    const std::optional<int> code =
        Execute(procedure, QStringLiteral("Impossible de supprimer dans LIGNES_BUDGETAIRES"),
                QStringLiteral("Impossible de supprimer cette ligne budgétaire"), kDetailSuppressionLigne);
    if (!code)
        return;
    if (*code != 0) {
        LogError(QStringLiteral("Impossible de supprimer dans LIGNES_BUDGETAIRES (Code: %1)").arg(*code),
                 kDetailSuppressionLigne);
        MsgError(QStringLiteral("Impossible de supprimer cette ligne budgétaire."));
        return;
    }
    LogInfo(QStringLiteral("Suppression réussie dans LIGNES_BUDGETAIRES (Code: %1)").arg(0), kDetailSuppressionLigne);
    DonneesPerimees = true;
    QTreeWidgetItem *noeud = OpenNode(Selected());
    OpenCumuls();
    MajSommeLignes(noeud, Montant(), montant);
    AfficheInfoChapitre(noeud);
    // Once the lines add up to zero, the user is offered the deletion of the chapter itself.
    if (const TInfoChapitre *chapitre = Chapitre(noeud); chapitre && chapitre->Saisi.isZero())
        mmDeleteClick();
}
