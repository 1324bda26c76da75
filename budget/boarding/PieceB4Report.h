#pragma once
// The layout of piece B4, A4 landscape: the page header with the
// establishment's identity, then the receipts and the expenses of the
// boarding-service entry block by block, each block printed only when it has
// rows, and the annex of the deductions. A block that prints nothing leaves
// no page break and no empty page behind, on screen, printer and PDF alike.
// The caller opens the master data sets and fills Context before printing.

#include "Montant.h"
#include "Report.h"

#include <QString>

class ReportPipeline;
class ReportSum;

// What the header and the texts read while the piece prints.
struct PieceB4Context
{
    QString academie;
    QString ministere;
    QString etablissement;       // the code of the working establishment
    QString libelle;
    QString adresse;
    QString codePostal;
    QString ville;
    QString telephone;
    QString collectiviteCode;
    QString collectiviteLibelle;
    QString destinataire;
    int exercice = 0;
    int decimales = 2;           // the currency's: products and texts are rounded to them
    bool outreMer = false;       // CodeMetropole 'T': the contribution's rates always print
};

struct PieceB4Rows
{
    // Receipts
    ReportPipeline &recettesStd, &recettesLinesStd;
    ReportPipeline &recettesVF, &recettesLinesVF;
    ReportPipeline &recettesRP;
    ReportPipeline &recettesARX, &recettesLinesARX;
    ReportPipeline &recettesRCP, &recettesLinesRCP;
    // Expenses
    ReportPipeline &pair, &trs;
    ReportPipeline &depensesStd, &linesStd;
    ReportPipeline &dvf, &repa, &pcc;
    ReportPipeline &dcp, &linesDCP;
    ReportPipeline &drx, &linesDRX;
};

class PieceB4Report : public Report
{
public:
    explicit PieceB4Report(const PieceB4Rows &rows, QObject *owner = nullptr);

    PieceB4Context Context;

    // The width of the page's printable area, in mm.
    static constexpr double kWidth = 284.0;
    static constexpr double kRow = 5.0;

private:
    void AddPageHeader();
    // PieceB4Recettes.cpp
    void AddRecettes(const PieceB4Rows &rows);
    void AddRecettesParEleve(const PieceB4Rows &rows);
    void AddAutresRecettes(const PieceB4Rows &rows);
    void AddRecapRecettes(const PieceB4Rows &rows);
    // PieceB4Depenses.cpp
    void AddDepenses(const PieceB4Rows &rows);
    void AddPersonnelEtTrousseaux(ReportSection &page, const PieceB4Rows &rows);
    void AddFondsCommun(ReportSection &page, const PieceB4Rows &rows);
    void AddVersementsEtRepas(ReportSection &page, const PieceB4Rows &rows);
    void AddContribution(const PieceB4Rows &rows);
    void AddRecapDepenses(const PieceB4Rows &rows);
    void AddAnnexe(const PieceB4Rows &rows);

    // Amounts written inside texts: the report's mask, thousands grouped.
    QString Texte(Montant value) const;
    // A computed product A x B / Diviseur, rounded to the currency's decimals.
    Montant Produit(Montant a, Montant b, qint64 diviseur = 1) const;
    // A bold title over the whole width.
    ReportText &Titre(ReportBand &band, double top, const QString &text);
    // The "Total" row closing a table of lines: its sum, ruled above, in the
    // column from `left` to `right`.
    static void TotalEnPied(ReportSection &lines, const ReportSum &total, double left, double right);
    // Notes under a table, one a line, none when the list is empty.
    ReportText &Notes(ReportBand &band, double top, std::function<QStringList(const RowContext &)> notes);
};

// A total that "exists" in the piece's notes: a row that holds an amount.
bool TotalPresent(const RowContext &row, const QString &field);
