#pragma once
// The report "Accès à l'édition pour le CA": the header of the working
// establishment, then one row a line of the readiness verdict, so a long
// verdict simply runs over the next pages. A4 portrait, shown on the screen.

#include "Report.h"

#include <QDate>
#include <QStringList>
#include <memory>

class MemoryPipeline;

class AccesEditionCAReport : public Report
{
public:
    explicit AccesEditionCAReport(QObject *owner = nullptr);
    ~AccesEditionCAReport() override;

    // The header's texts and the lines, set before a print.
    QString Academie, Etab, Libelle, Ville;
    int Exercice = 0;
    QDate DateTravail;
    void SetLignes(const QStringList &lignes);

private:
    void BuildPageHeader();
    std::unique_ptr<MemoryPipeline> FLignes;
};
