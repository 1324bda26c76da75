#pragma once
// The lines of the public procurement forecast report ("état prévisionnel de
// la commande publique"), made from the rows of its query in their order: one
// line per run of consecutive rows of one heading, one amount per purchase
// procedure and the line's total. Each line keeps the category of its own
// rows, whatever letter it holds.

#include "Montant.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// A purchase procedure per report column: codes 10, 20, ... 70.
inline constexpr int kNbProcedures = 7;

// A row of the report's query.
struct TLigneNomenclature
{
    QString Categorie;          // the heading's CATEGORIE
    QString CodeMarche;         // the heading's code
    QString LibelleRubrique;    // the heading's code, "- " and its label
    int CodeProcedure = 0;      // PROCEDURE_ACHAT_ID
    Montant Seuil;              // SEUIL_EPCP, 0 when NULL
};

struct TLigneEtatPrevisionnel
{
    QString Categorie;          // the letter, trailing blanks aside
    QString LibelleRubrique;
    // The procedures' amounts in column order; nothing where the heading has no row.
    std::array<std::optional<Montant>, kNbProcedures> Montants;
    Montant Total;
};

// The column of a procedure code; -1 for a code that has none (it then counts nowhere).
int ColonneProcedure(int CodeProcedure);

QList<TLigneEtatPrevisionnel> ConstruitLignes(const QList<TLigneNomenclature> &Rows);
