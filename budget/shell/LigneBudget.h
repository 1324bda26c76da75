#pragma once
// The data holders of the budget views: the chapter object carried by each
// chapter item of the chapter lists and of the budget tree, and the budget
// line that the budget view fills from its line list for the line dialog.

#include "Montant.h"

#include <QString>

class QTreeWidgetItem;

// Texts longer than their field are cut to its length.
class TInfoChapitre
{
public:
    TInfoChapitre(const QString &chapitre, const QString &libelle, const QString &etablissement,
                  const QString &codeService, const QString &typeChapitre);

    QString Chapitre;          // CHAPITRE_ID, 3
    QString Libelle;           // 30
    QString Etablissement;     // 8
    QString CodeService;       // G, S or Z
    QString TypeChapitre;      // R or D
    bool LignesAffichees = false;   // set by the budget view once the chapter's lines are listed
    // Carried, not computed: filled by the budget tree, read by the chapter dialog.
    ::Montant Total;
    ::Montant Saisi;           // already entered in budget lines
    ::Montant Affecte;         // allocated by the boarding-service generation
    ::Montant ResteAAffecter;
};

struct TLigneBudget
{
    QString Etablissement;     // 8
    int Annee = 0;
    QString Chapitre;          // 3
    QString Compte;            // 7
    QString LibelleCompte;     // 30
    QString Gestion;           // 5
    QString LibelleGestion;    // 30
    QString TypeChapitre;      // 1
    ::Montant Montant;
};

// Fills the line from an item of the budget view's line list (caption the
// account, then the account label, the management code, its label and the
// amount). An empty account label is taken from the first line of the run
// of lines of the same account, as the list shows it only once. Without an
// item the line has only the establishment, chapter, year and type.
void InitLigneBudget(const QString &etablissement, const QString &chapitre, const QString &typeChapitre, int annee,
                     const QTreeWidgetItem *item, TLigneBudget &ligne);
