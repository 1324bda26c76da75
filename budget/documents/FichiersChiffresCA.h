#pragma once
// The board's figures files. FPB1 holds piece B1 as printed: one row per
// chapter and per total of the two sections, expenses then receipts. FDVP
// holds pieces B2 to B9: one row per account line and per chapter total.
// Rows are built here from the read procedures' rows with the B1 functions
// the printed pieces use, so that file and print cannot differ. Each amount
// pair is [0] the reminder of the running year (RAPPEL), [1] the proposals
// of the year in preparation (PROPOS).

#include "DbfField.h"
#include "PiecesContext.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

using Montants = std::array<Montant, 2>;

// One row of FPB1.
struct ChiffreB1
{
    QString code, libelle;
    QChar chadr;              // 'D' expenses, 'R' receipts
    Montants montants;

    friend bool operator==(const ChiffreB1 &, const ChiffreB1 &) = default;
};

// One chapter of a first-section forecast (spprintB1, ACapital 0), a null amount as 0.
struct ChapitreB1
{
    QString code, libelle, service;
    Montants montants;        // MONTANT2, MONTANT1
};

// The first section of one side: the general service's chapters and "TSG",
// the special services' and "TSS" (each total only after a chapter), "T1S",
// "RE1" (the expenses' excess whatever its sign, the receipts' deficit),
// "T1" (T1S + RE1) and, for a supporting establishment (cumuls given),
// "SCD". A chapter of neither service ends the chapters.
QList<ChiffreB1> LignesPremiereSection(bool recettes, const QList<ChapitreB1> &chapitres,
                                       const std::array<SectionFigures, 2> &figures,
                                       const std::optional<CumulsSacd> &cumuls);
// The second section of one side from its one row (the capital chapters'
// amounts, MONTANT2 and MONTANT1): "ZD"/"ZR", "RE2", "FDR", "T2", "SCD"
// (support only), "TBR", "DED", "TNT"; none without a row. Then, for a
// support, "TBR", "DED", "TNT" with the attached establishments.
QList<ChiffreB1> LignesDeuxiemeSection(bool recettes, const std::optional<Montants> &capital,
                                       const std::array<SectionFigures, 2> &figures,
                                       const std::optional<CumulsSacd> &cumuls);

// One budget line of a line piece (spPrintBX), a null amount as 0.
struct LigneBX
{
    QString chapitre, chapitreLibelle, compte, compteLibelle;
    Montants montants;        // AMONTANT1, AMONTANT2
};

// One row of FDVP.
struct ChiffreBX
{
    QString chap, lchap, ncmpte, lcmpte, piece, lpiece;
    Montants montants;

    friend bool operator==(const ChiffreBX &, const ChiffreBX &) = default;
};

// The lines of one piece in their order, each run of one chapter followed by
// its "TOTAL DU CHAPITRE" row.
QList<ChiffreBX> LignesFDVP(const QString &piece, const QString &pieceLibelle, const QList<LigneBX> &lignes);

// The six line pieces of FDVP in their order: B2, B3, B5, B6, B8, B9.
struct PieceFDVP
{
    QString code, libelle;
};
const QList<PieceFDVP> &PiecesFDVP();

// "FPB1" or "FDVP" + characters 6 to 8 of the establishment's code + ".dbf".
QString NomFichierCA(const QString &prefixe, const QString &etab);

QList<DbfField> ChampsFPB1();
QList<DbfField> ChampsFDVP();
// Writes the rows as a new table at `path`.
void EcritFPB1(const QString &path, const QList<ChiffreB1> &lignes);
void EcritFDVP(const QString &path, const QList<ChiffreBX> &lignes);
