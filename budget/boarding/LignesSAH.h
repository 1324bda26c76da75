#pragma once
// How the assistant's tables become LIGNES_SAH rows: one row per grid row
// whose first cell is filled, the columns by the kind of grid, a typed label
// cut to 45 characters; a recap's line keeps its caption whole, as piece B4
// prints it. Each row carries what it adds to its code's total in TOTAL_SAH.

#include "SAHTables.h"
#include "UdmSAH.h"

#include <QList>
#include <QStringList>

class TStringGridMod;

inline constexpr int kLongueurLibelleSAH = 45;
// The width of LIGNES_SAH.LIBELLE (db/schema/50_boarding.sql): the longest
// recap caption, "Contribution des usagers aux charges de fonctionnement", fits.
inline constexpr int kLargeurColonneLibelleSAH = 60;

// One row to write, its grid row (for the messages) and the two amounts
// that TdmSAH::ApplyDeltaTotalSAH receives for it.
struct TLigneAEcrire
{
    TLigneSAH Ligne;
    int Rang = 0;
    Montant DeltaMontant1;
    Montant DeltaMontant2;
};

// The first N characters of the text.
QString CutLabel(const QString &Text, int N);

// The rows of a table's grid. Categories: the receipt table of each row of
// the FCSH and reversal grids. NetVerse: the net amount of a payment table,
// which its code's total receives once, on the last row written.
QList<TLigneAEcrire> LignesDeLaGrille(const QString &Code, TFormeLigneSAH Forme, const TStringGridMod &Grid,
                                      const QStringList &Categories = {}, Montant NetVerse = {});

// One line of a recap (RCP, DCP): its caption, its amount and its place.
TLigneAEcrire LigneDeRecap(const QString &Code, const QString &Libelle, Montant Montant, int Ligne);

// The global FCSH or reversal amount of the establishment ('G').
TLigneAEcrire LigneGlobale(const QString &Code, Montant Montant);
