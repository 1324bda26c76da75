#pragma once
// The report "Transfert KELVAR": the boarding-service forecast handed to the
// catering application, one line a figure, section by section, as the file
// FTKELVAR.DBF carries it. A4 portrait. The lines are built from the figures
// before each run (Lignes), so that a figure of 0 prints as an empty place and
// the net receipts disappear under a global amount, with the notes that say why.

#include "Report.h"

#include <QDate>
#include <vector>

class MemoryPipeline;
struct TValeursKelvar;

class KelvarReport : public Report
{
public:
    KelvarReport(MemoryPipeline &lignes, QObject *owner = nullptr);

    // The fields of a line: its label, its amount (null: none), bold, indented.
    static QStringList Champs();
    // The lines of the figures; EnvoiEleves adds the marks "(1)".
    static std::vector<QVariantList> Lignes(const TValeursKelvar &valeurs, bool EnvoiEleves);

    // Filled before each run.
    QString Etab, Libelle, Adresse, CodePostal, Ville;
    QDate DateTravail;
    int Exercice = 0;
    bool Executoire = false;
    bool MontantGlobal = false;
    bool EnvoiEleves = false;

private:
    void BuildPageHeader();
    void BuildLines();
};
