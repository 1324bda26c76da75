/*
 * Folds the query's rows into report lines in a single pass: a change of category or code opens a
 * line, and the rows that follow add to it.
 */
#include "EtatPrevisionnel.h"

#include "DataModuleHelpers.h"

int ColonneProcedure(int CodeProcedure)
{
    // Code 30 gives column 2; 35, 0 and 80 give -1.
    if (CodeProcedure % 10 != 0 || CodeProcedure < 10 || CodeProcedure > 10 * kNbProcedures)
        return -1;
    return CodeProcedure / 10 - 1;
}

QList<TLigneEtatPrevisionnel> ConstruitLignes(const QList<TLigneNomenclature> &Rows)
{
    QList<TLigneEtatPrevisionnel> lignes;
    QString categorie, code;
    for (const TLigneNomenclature &row : Rows) {
        const QString rowCategorie = DataModuleHelpers::TrimRight(row.Categorie);
        const QString rowCode = DataModuleHelpers::TrimRight(row.CodeMarche);
        if (lignes.isEmpty() || rowCategorie != categorie || rowCode != code) {
            categorie = rowCategorie;
            code = rowCode;
            lignes.append({rowCategorie, DataModuleHelpers::TrimRight(row.LibelleRubrique), {}, Montant()});
        }
        // The line is already open here, so a heading whose codes have no column still appears,
        // with a zero total.
        const int colonne = ColonneProcedure(row.CodeProcedure);
        if (colonne < 0)
            continue;
        TLigneEtatPrevisionnel &ligne = lignes.last();
        ligne.Montants[colonne] = ligne.Montants[colonne].value_or(Montant()) + row.Seuil;
        ligne.Total += row.Seuil;
    }
    return lignes;
}
