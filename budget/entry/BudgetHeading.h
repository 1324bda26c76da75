#pragma once
// What the headers of the budget reports say about the establishment, read
// once before each print.

#include <QDate>
#include <QString>

struct BudgetHeading
{
    QString academie;        // the academy's label
    QString etablissement;   // the establishment's code
    QString libelle;         // its name
    QString ville;
    int exercice = 0;        // the fiscal year in preparation
    QDate dateTravail;

    // "0750001U LYCEE TEST PARIS"
    QString EtablissementText() const;
    // The working date in the program's short date format.
    QString DateText() const;
};
