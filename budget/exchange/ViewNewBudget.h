#pragma once
// The provisional budget editor "Budget provisoire": the provisional chapters
// and accounts as a tree, and the management-code lines of the selected
// account, among which the user distributes each account's amount. The export
// goes on only when the window closes through "&Transférer", and that happens
// only when no account's lines total more than its amount; an account left
// unbalanced is pointed out when the selection leaves it.

#include "Montant.h"

#include <QDialog>

class BudgetProvisoire;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TdmMain;

class TfrmViewNewBudget : public QDialog
{
    Q_OBJECT
public:
    // Col, Aca: the agreements the export computed the provisional budget with.
    TfrmViewNewBudget(TdmMain &dm, QChar Col, QChar Aca, QWidget *parent = nullptr);
    ~TfrmViewNewBudget() override;

    QTreeWidget *tvBudget;
    QTreeWidget *lvLignes;
    QLabel *imTitre, *pnTitre, *pnTotal;
    QToolButton *btAjouter, *btSupprimer;
    QAction *mmImprimer, *mmTransferer;
    QAction *mmAjouter, *mmModifier, *mmSupprimer;
    QTreeWidgetItem *NodeDepenses = nullptr, *NodeRecettes = nullptr;
    Montant MontantCompte;

    void RemplirArbre();
    void AfficherLignes(QTreeWidgetItem *compte);
    Montant TotalLignes() const;
    bool RepartitionComplete(QTreeWidgetItem *node) const;
    // False with the first account whose lines total more than its amount.
    bool VerifierRepartitions(QTreeWidgetItem *&echec);

    void AjouterLigne();
    void ModifierLigne();
    void SupprimerLigne();
    void Transferer();
    void Imprimer();

    void done(int result) override;

private:
    void RemplirComptes(QTreeWidgetItem *chapitre);
    void ViderListe();
    void NodeChange(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void MajBoutons();
    bool EstCompte(const QTreeWidgetItem *node) const;
    bool AjoutPossible() const;
    QPoint PositionDialogue() const;

    TdmMain &FdmMain;
    BudgetProvisoire *FData;
};

// Shows the editor modally: OK only after a successful "&Transférer".
int ShowViewNewBudget(TdmMain &dm, QChar Col, QChar Aca, QWidget *parent = nullptr);
