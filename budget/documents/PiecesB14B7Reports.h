#pragma once
// The layouts of pieces B14, the staff summary ("Etat annexe récapitulatif
// des emplois"), and B7, the spread of the charges shared in a real-estate
// group. A4 landscape, each with the full piece header; they read their
// context when they print.

#include "PiecesContext.h"
#include "Report.h"

// B14 over the rows of RECAP_EMPLOIS: NATURE, NOMBRE, COMMENTAIRE, grouped by ETABLISSEMENT_ID.
class RecapEmploisReport : public Report
{
public:
    explicit RecapEmploisReport(ReportPipeline &rows, QObject *owner = nullptr);

    PiecesContext Context;
    QString NomChefEtab;
    // The date of the closing line, in the short date format.
    QString DateSignature;
};

// B7 over the rows of CHARGES_COMMUNES, the general row ('G') last.
class ChargesCommunesReport : public Report
{
public:
    explicit ChargesCommunesReport(ReportPipeline &rows, QObject *owner = nullptr);

    PiecesContext Context;
    // DATE_CONVENTION in the short date format; empty when unknown.
    QString DateConvention;
};
