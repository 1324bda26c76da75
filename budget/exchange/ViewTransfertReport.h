#pragma once
// The report "SACD - Visualisation": the budget lines a supporting
// establishment received from one attached establishment for a year, one
// line each, its amount under "Ouvertures de crédits" for an expense chapter
// ('D') or under "Prévisions de recettes" for a receipt chapter ('R'), and
// both columns' totals. A4 portrait.

#include "Report.h"

#include <QDate>

class ViewTransfertReport : public Report
{
public:
    explicit ViewTransfertReport(ReportPipeline &lignes, QObject *owner = nullptr);

    // Filled before each run.
    QString Academie;
    int Exercice = 0;
    QString EtabSACD;
    QDate DateTravail;

private:
    void BuildPageHeader();
    void BuildLines();
};
