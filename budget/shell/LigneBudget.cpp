/*
 * Cuts texts to their field lengths and turns a row of the budget view into a budget line. The
 * columns are read by position: 0 account, 1 account label, 2 management code, 3 its label, 4
 * amount. A blank account label is looked up in the rows above.
 */
#include "LigneBudget.h"

#include <QTreeWidget>

namespace {

QString cut(const QString &text, int length) { return text.left(length); }

// The account label of the first line of the item's run of lines of the same account.
QString libelleDuCompte(const QTreeWidgetItem *item)
{
    const QTreeWidget *list = item->treeWidget();
    const QTreeWidgetItem *parent = item->parent();
    if (!list)
        return item->text(1);
    const auto at = [&](int i) { return parent ? parent->child(i) : list->topLevelItem(i); };
    auto *self = const_cast<QTreeWidgetItem *>(item);   // the index lookups take no const item
    int index = parent ? parent->indexOfChild(self) : list->indexOfTopLevelItem(self);
    // Compares the full account text of neighbouring rows, not the cut one. For rows 0 to 2 with
    // the same account and a label on row 0 only, an item at index 2 steps back to 0 and gets that
    // label.
    while (index > 0 && at(index - 1)->text(0) == item->text(0))
        --index;
    return index >= 0 ? at(index)->text(1) : QString();
}

} // namespace

TInfoChapitre::TInfoChapitre(const QString &chapitre, const QString &libelle, const QString &etablissement,
                             const QString &codeService, const QString &typeChapitre)
    : Chapitre(cut(chapitre, 3)), Libelle(cut(libelle, 30)), Etablissement(cut(etablissement, 8)),
      CodeService(cut(codeService, 1)), TypeChapitre(cut(typeChapitre, 1))
{
}

// Assigns all the fields on both paths, so a line that is reused keeps nothing from its former
// content.
void InitLigneBudget(const QString &etablissement, const QString &chapitre, const QString &typeChapitre, int annee,
                     const QTreeWidgetItem *item, TLigneBudget &ligne)
{
    ligne.Etablissement = cut(etablissement, 8);
    ligne.Chapitre = cut(chapitre, 3);
    ligne.Annee = annee;
    if (!item) {
        ligne.Compte.clear();
        ligne.LibelleCompte.clear();
        ligne.Gestion.clear();
        ligne.LibelleGestion.clear();
        ligne.Montant = {};
    } else {
        ligne.Compte = cut(item->text(0), 7);
        const QString libelle = item->text(1);
        ligne.LibelleCompte = cut(libelle.isEmpty() ? libelleDuCompte(item) : libelle, 30);
        ligne.Gestion = cut(item->text(2), 5);
        ligne.LibelleGestion = cut(item->text(3), 30);
        // Text that does not parse as an amount gives a default Montant instead of an error.
        ligne.Montant = Montant::parse(item->text(4).trimmed()).value_or(Montant());
    }
    ligne.TypeChapitre = cut(typeChapitre, 1);
}
