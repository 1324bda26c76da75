#pragma once
// The data module of the two budget reports: the budget by chapter, account
// and management code with the year in preparation beside the running year
// ("Préparation du budget"), and the balance of the two budget sections
// ("Equilibre budgétaire"). It knows no window: the reports preview, print or
// write a PDF file.

#include "Report.h"

#include <QObject>
#include <QString>
#include <memory>

class BalanceReport;
class BudgetReport;
class DataSetPipeline;
class BatchedKeyedPipeline;
class SqlDataSet;
class TdmMain;

class TdmPrintBudget : public QObject
{
    Q_OBJECT
public:
    explicit TdmPrintBudget(TdmMain &dm, QObject *owner = nullptr);
    ~TdmPrintBudget() override;

    // --- Set by the callers before PrepareBudget -------------------------
    // 0 all chapters, 1 one chapter (Chapitre, TypeChapitre), 2 the expense
    // chapters, 3 the receipt chapters.
    int Selection = 0;
    bool AvecGestions = false;     // print the management-code level
    QString Chapitre;
    QString TypeChapitre;          // 'D' or 'R'
    // Account and code rows the report reads from the database at a time.
    int LignesParLot = 2000;

    // Caption of the budget preview, set by PrepareBudget.
    QString Titre;

    // --- Queries ---------------------------------------------------------
    // The chapter rows; for the voted budget the chapter procedure fills the
    // session's work table first (see OpenChapitres).
    SqlDataSet *tqChapitres;
    // A batch of the account (code) rows of the printed chapters, read
    // forward in the report's order from the work tables filled for the run.
    SqlDataSet *tqComptes;
    SqlDataSet *tqGestions;
    SqlDataSet *tqEquilibre;

    // --- Reports ---------------------------------------------------------
    BudgetReport *ppReportBudget;
    BalanceReport *ppReportEquilibre;

    // Sets the statements of the three budget queries for the selection, the
    // voted or the provisional budget, the code level and the caption.
    // Throws ConversionError for a selection other than 0 to 3.
    void PrepareBudget(bool Provisoire);
    // Opens the chapter rows for the working establishment and years: the
    // chapter procedure first when the statement reads its work table. The
    // budget report does it itself when it runs.
    void OpenChapitres();
    // Closes the three budget queries, the account and code rows read again
    // from the first one next time (the callers do so after each run).
    void CloseBudget();

    // The budget report prepared by PrepareBudget under the document name, to
    // the screen preview or the printer; its queries are closed afterwards.
    // False when the user cancelled the print dialog.
    bool ImprimeBudget(const QString &documentName, Report::Destination destination, QWidget *parent = nullptr);
    void ImprimeBudgetPdf(const QString &documentName, const QString &fileName);
    // The balance report "Equilibre budgetaire".
    bool ImprimeEquilibre(Report::Destination destination, QWidget *parent = nullptr);
    void ImprimeEquilibrePdf(const QString &fileName);

private:
    void ppReportBudgetBeforePrint();
    void ppReportEquilibreBeforePrint();
    void OpenChapitresForReport();
    void CalculeTotaux();

    TdmMain &FdmMain;
    // The call that fills the work table __ma_BudChap before tqChapitres reads
    // it; idle for the provisional budget, whose procedure returns its rows.
    SqlDataSet *spRemplitChapitres;
    // The calls that fill the work tables of the account and code rows.
    SqlDataSet *spRemplitComptes;
    SqlDataSet *spRemplitGestions;
    bool FRemplitGestions = false;   // the code level prints
    bool FRemplitChapitres = true;
    std::unique_ptr<DataSetPipeline> plChapitres, plEquilibre;
    std::unique_ptr<BatchedKeyedPipeline> plComptes, plGestions;
};

// The module's instance, created at start-up.
extern TdmPrintBudget *dmPrintBudget;
