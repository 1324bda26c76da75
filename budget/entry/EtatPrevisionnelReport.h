#pragma once
// "ETAT PREVISIONNEL DE LA COMMANDE PUBLIQUE": one landscape table of an
// establishment's forecast, a line per heading run with its seven procedure
// amounts and its total, grouped by category runs with their totals. The
// totals are summed from the lines' amounts, once per line, however the lines
// fall on the pages; a total of zero is left blank.

#include "BudgetHeading.h"
#include "EtatPrevisionnel.h"
#include "Report.h"
#include "ReportPipeline.h"
#include "udmSelectCommPub.h"

class TdmMain;

class TEtatPrevisionnelReport : public Report
{
    Q_OBJECT
public:
    TEtatPrevisionnelReport(TdmSelectCommPuB &data, TdmMain &dm, QObject *owner = nullptr);

    // The establishment whose forecast prints (empty: the working one) and
    // the name printed (empty: the working establishment's).
    QString EtabEtat;
    QString LibelleEtabEtat;

    // Reads the lines of the establishment under the selection and the sort.
    void Initialise(const QString &Etab, const TFiltreEPCP &Filtre = {}, TTriEPCP Tri = TTriEPCP::Categorie);
    void Libere();
    const QList<TLigneEtatPrevisionnel> &Lignes() const { return FLignes; }

    // The list window's command: the working establishment's forecast as the
    // list selects and sorts it, without destination, on the screen preview.
    void Apercu(const TFiltreEPCP &Filtre, TTriEPCP Tri);
    // DocType 0 no destination, 1 "Pour le C.A." and the document
    // "EPCP<Suffixe>-pour CA", 2 "Pour les A.C." and "EPCP<Suffixe>-pour AC";
    // another type changes neither.
    void SetDestination(int DocType, const QString &Suffixe);
    // The forecast of Etab on the printer, Titre the name printed, inside the
    // print notice "EPCP", which goes away whatever happens.
    void PrintEtatPrevisionnel(const QString &Etab, const QString &Titre, int DocType, const QString &Suffixe);

private:
    void BuildPageHeader();
    void BuildBody();
    void ReadHeading();

    TdmSelectCommPuB &FData;
    TdmMain &FdmMain;
    MemoryPipeline FPipeline;
    QList<TLigneEtatPrevisionnel> FLignes;
    BudgetHeading FHeading;
};
