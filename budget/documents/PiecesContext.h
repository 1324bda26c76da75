#pragma once
// What the layouts of the budget pieces read while they print, beside their
// rows: the establishment their headers name, the recipient line, the rules
// that show or hide parts of them and the figures read once for the print.
// Whoever prints fills it before the report runs; the annexes of attached
// establishments fill one of their own at each section.

#include "PiecesB1.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

class SqlDataSet;
class TdmMain;

// The establishment a piece header names.
struct PieceIdentity
{
    QString ministere;
    QString academie;
    QString collectiviteCode, collectiviteLibelle;
    QString etablissement;          // its code
    QString libelle;                // its name
    QString adresse, codePostal, ville, telephone;
    int exercice = 0;               // the fiscal year in preparation
    // A line under the reserves' header naming an attached establishment; empty for the establishment's own.
    QString ligneSacd;
};

// The identity of an establishment of this database, read through the main
// data module's getters; its name as the caller knows it.
PieceIdentity ReadPieceIdentity(TdmMain &dm, const QString &etab, const QString &libelle, int exercice);

// One column of B1.1's working-capital footer.
struct ColonneFondsRoulement
{
    QString titre;                  // "SACD: 0750002V" for an attached establishment
    Montant credit, debit, depot;
};

// The working-capital footer: the establishment's own column (none when it
// has no row) and up to four attached establishments'.
struct FondsRoulementPiece
{
    std::optional<ColonneFondsRoulement> etablissement;
    QList<ColonneFondsRoulement> rattaches;
};

// Sums of CUMULS over the attached establishments, running year and year in preparation.
struct CumulsSacd
{
    Montant sec1Cours, sec1Prepa;
    Montant sec2Cours, sec2Prepa;
    Montant excCours, excPrepa;
};

struct PiecesContext
{
    PieceIdentity identite;
    QString destinataire;           // the recipient line of every piece
    bool votesVisibles = false;     // the voted-credits rule
    bool lignesSacd = false;        // the attached establishments' totals (a supporting establishment)
    CumulsSacd cumuls;
    // [0] the running year (N-1 column), [1] the year in preparation.
    std::array<SectionFigures, 2> figures{};
    // Read when the reserves' footer prints.
    std::function<FondsRoulementPiece()> fondsRoulement;
};

// The section figures of both years, [0] the running year, from the current
// row of a forecast procedure (AEXCEDENTn, DELTAFRn, TOTALn); zeros without a row.
std::array<SectionFigures, 2> ReadSectionFigures(const SqlDataSet &forecast);
