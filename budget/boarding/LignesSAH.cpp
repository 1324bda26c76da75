/*
 * Turns a filled grid into rows ready to insert, together with what they add to their code's
 * total. LignesDeLaGrille gets the column layout from ColonnesDe, reads the cells through Texte
 * and Nombre, then settles the deltas. The recap and global rows are built without a grid.
 */
#include "LignesSAH.h"

#include "StringGridMod1.h"
#include "Tools.h"

namespace {

// Column numbers of a row's fields; -1 leaves the field out (NULL text, 0).
struct Colonnes
{
    int Libelle, CodeEtab, Montant1, Montant2, Montant3;
};

Colonnes ColonnesDe(TFormeLigneSAH forme)
{
    using F = TFormeLigneSAH;
    // The numbers are grid columns, in the order of the struct's fields. Accueilli has no label,
    // so its fields sit one column to the left of Heberge's. The kinds not named here share the
    // default layout.
    switch (forme) {
    case F::Heberge:
        return {0, 1, 2, 3, -1};
    case F::Accueilli:
        return {-1, 0, 1, 2, -1};
    case F::Libre:
        return {0, -1, 1, -1, -1};
    case F::Versement:
        return {0, -1, 2, 3, -1};
    case F::VersementChargesF:
        return {0, -1, 2, 3, 4};
    case F::Contribution:
        return {0, -1, 1, 3, -1};
    default:
        return {0, -1, 1, 2, -1};
    }
}

QString Texte(const TStringGridMod &grid, int colonne, int rang)
{
    return colonne < 0 ? QString() : grid.Cells(colonne, rang);
}

Montant Nombre(const TStringGridMod &grid, int colonne, int rang)
{
    return colonne < 0 ? Montant() : StrToMontant(grid.Cells(colonne, rang).trimmed());
}

} // namespace

QString CutLabel(const QString &Text, int N)
{
    return Text.left(N);
}

QList<TLigneAEcrire> LignesDeLaGrille(const QString &Code, TFormeLigneSAH Forme, const TStringGridMod &Grid,
                                      const QStringList &Categories, Montant NetVerse)
{
    using F = TFormeLigneSAH;
    QList<TLigneAEcrire> lignes;
    if (Forme == F::Aucune)
        return lignes;
    const Colonnes c = ColonnesDe(Forme);
    // Row 0 is skipped as the heading. Rang keeps the grid's numbering: if rows 1 and 3 are
    // filled, the ranks are 1 and 3.
    for (int r = 1; r < Grid.RowCount(); ++r) {
        if (Grid.Cells(0, r).isEmpty())
            continue;
        TLigneAEcrire l;
        l.Rang = r;
        l.Ligne.Code = Code;
        if (c.Libelle >= 0)
            l.Ligne.Libelle = CutLabel(Texte(Grid, c.Libelle, r), kLongueurLibelleSAH);
        if (c.CodeEtab >= 0)
            l.Ligne.CodeEtab = Texte(Grid, c.CodeEtab, r);
        l.Ligne.Montant1 = Nombre(Grid, c.Montant1, r);
        l.Ligne.Montant2 = Nombre(Grid, c.Montant2, r);
        l.Ligne.Montant3 = Nombre(Grid, c.Montant3, r);
        if (Forme == F::MaitresAuPair || Forme == F::Taux || Forme == F::MontantUnitaire)
            l.Ligne.Ligne = r;
        // A negative line code is stored as 0.
        if (Forme == F::Contribution)
            l.Ligne.Ligne = qMax(0, Grid.LineCode(0, r));
        if (Forme == F::Taux || Forme == F::MontantUnitaire) {
            l.Ligne.TxMontGlob = Forme == F::Taux ? QStringLiteral("T") : QStringLiteral("M");
            // Grid rows count from 1 and the list from 0; value() gives an empty string past the
            // list's end.
            l.Ligne.Categorie = Categories.value(r - 1);
        }
        // The payment kinds are reset to 0 just below. With three rows and a net amount of 830
        // their first deltas end as 0, 0 and 830; with no row, the net amount is not carried.
        l.DeltaMontant1 = l.Ligne.Montant1;
        l.DeltaMontant2 = l.Ligne.Montant2;
        if (Forme == F::Versement || Forme == F::VersementChargesF)
            l.DeltaMontant1 = l.DeltaMontant2 = Montant();
        lignes.append(l);
    }
    // A payment table adds its net amount once: the rows' own amounts are
    // what was deducted from it.
    if ((Forme == F::Versement || Forme == F::VersementChargesF) && !lignes.isEmpty())
        lignes.last().DeltaMontant1 = NetVerse;
    return lignes;
}

TLigneAEcrire LigneDeRecap(const QString &Code, const QString &Libelle, Montant Montant, int Ligne)
{
    TLigneAEcrire l;
    // There is no grid row here, so the place in the recap serves as rank in the messages.
    l.Rang = Ligne;
    l.Ligne.Code = Code;
    l.Ligne.Libelle = CutLabel(Libelle, kLargeurColonneLibelleSAH);
    l.Ligne.Montant1 = Montant;
    l.Ligne.Ligne = Ligne;
    l.DeltaMontant1 = Montant;
    return l;
}

TLigneAEcrire LigneGlobale(const QString &Code, Montant Montant)
{
    TLigneAEcrire l;
    l.Ligne.Code = Code;
    // EcritGlobal sets the total from Montant2 directly, so the deltas stay at their defaults.
    l.Ligne.Montant2 = Montant;
    l.Ligne.TxMontGlob = QStringLiteral("G");
    return l;
}
