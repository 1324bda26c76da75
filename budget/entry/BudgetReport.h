#pragma once
// The layout of the budget report "Préparation du budget": the chapters of the
// budget with their accounts and, when asked, their management codes, the year
// in preparation beside the running year; totals per service, of the first
// section and per chapter type. A4 landscape, one page per chapter type and
// per service.
//
// The chapter rows come in the order type, service, chapter with the fields
// ACHAP, ALIB, ATYPECHAPITRE, ACODESERVICE, ALIBSERVICE, MONTANT2, MONTANT1;
// the account rows (ACOMPTE, ALIB, MONTANT2, MONTANT1) are asked for each
// chapter row, the code rows (AGESTION, ALIB, MONTANT2, MONTANT1) for each
// account row, by the parameters their sections link to the parent row's
// fields: whoever gives the rows links them.

#include "BudgetHeading.h"
#include "BudgetTotals.h"
#include "Report.h"

class BudgetReport : public Report
{
public:
    BudgetReport(ReportPipeline &chapitres, ReportPipeline &comptes, ReportPipeline &gestions,
                 QObject *owner = nullptr);

    // Filled before each run by whoever prints the report.
    BudgetHeading Heading;
    BudgetTotals Totals;

    // The management-code level prints, and the account amounts move to the
    // "Niveau global" columns (they are in "Niveau détail" without codes).
    void SetAvecGestions(bool on);
    // The service and type totals print (not for a one-chapter print).
    void SetAvecTotaux(bool on);

    // The sections of the account rows and of the code rows.
    ReportSection &Comptes() { return *FComptes; }
    ReportSection &Gestions() { return *FGestions; }

private:
    void BuildPageHeader();
    void BuildChapters();
    void BuildComptes();
    void BuildGestions();
    void BuildServiceFooter(ReportBand &footer);
    void BuildTypeFooter(ReportBand &footer);

    ReportSection *FComptes = nullptr;
    ReportSection *FGestions = nullptr;
    ReportBand *FServiceFooter = nullptr;
    ReportBand *FTypeFooter = nullptr;
    bool FAvecGestions = false;
};
