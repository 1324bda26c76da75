#pragma once
// The two reports of what the boarding-service generation leaves to the
// user, A4 portrait:
// - the generation report: the budget lines generated, chapter by chapter
//   under its type, then what remains to assign by hand in the restaurant
//   chapter (users' contribution, food credit, assistant supervisors' social
//   charges) and the other receipts; a part with nothing to say is left out;
// - the list of assignments of an establishment under the state catering
//   agreement, never generated: 60 % of its agreement total on each
//   agreement account.
// The caller opens the data sets and fills the context before printing.

#include "Montant.h"
#include "Report.h"

#include <QString>

class ReportPipeline;

struct RapportSAHContext
{
    QString etablissement;
    QString libelle;
    QString academie;
    QString ville;
    QString date;                 // the working date, short format
    int exercice = 0;
    // The generation report's parts by hand, decided before it prints.
    bool sectionManuelle = false;
    Montant chargesSociales;
    bool chargesSocialesVisibles = false;
    bool sectionRecettes = false;
};

struct RapportGenerationRows
{
    ReportPipeline &chapitres;          // chapters holding generated lines
    ReportPipeline &comptes;            // the generated lines of one chapter and type
    ReportPipeline &chapPrepaDepenses;  // the restaurant chapter with the CN, PCC and ARN totals
    ReportPipeline &chapPrepaRecettes;  // the restaurant chapter with the RPE total
    ReportPipeline &lignesRecettes;     // AR and ARN lines but ONILAIT
    ReportPipeline &comptesCredit;      // accounts of the food credit
    ReportPipeline &comptesChSoc;       // accounts of the social charges
};

class RapportGenerationReport : public Report
{
public:
    explicit RapportGenerationReport(const RapportGenerationRows &rows, QObject *owner = nullptr);
    RapportSAHContext Context;

private:
    void AddLignesGenerees(const RapportGenerationRows &rows);
    void AddAffectationsManuelles(const RapportGenerationRows &rows);
    void AddAutresRecettes(const RapportGenerationRows &rows);
};

class ListeAffectationsReport : public Report
{
public:
    // `comptes`: the agreement accounts with the restaurant chapter and 60 %
    // of the CV total, ordered by usage type.
    explicit ListeAffectationsReport(ReportPipeline &comptes, QObject *owner = nullptr);
    RapportSAHContext Context;
};
