#pragma once
// The creation of a new establishment from the reference data: its row, the
// chart of accounts and its chapters for the running year and the year in
// preparation, its null management code and its migration mark, all in one
// transaction. Creating an establishment leaves the working one as it is.

#include <QChar>
#include <QString>

#include <optional>

class TdmMain;

class CreationEtablissement
{
public:
    explicit CreationEtablissement(TdmMain &dm) : FdmMain(dm) {}

    // The chart type of a new establishment: 'E' abroad, 'A' otherwise.
    static QChar TypePlan(QChar codeMetropole);

    // True when ETABLISSEMENTS has the code. Errors propagate.
    bool CodeExiste(const QString &numero);
    // The code of the establishment named so, without regard to case; empty
    // when none is. Errors propagate.
    QString EtablissementDuPatronyme(const QString &patronyme);

    // The steps of the creation, in their order.
    enum class Etape { Etablissement, PlanComptes, Chapitres, CodeGestionNul, Migration, Validation };
    struct Echec
    {
        Etape etape;
        QString message;   // the server's or the data layer's
    };
    // Runs every step in one transaction for the territory CodeMetropole and
    // the years AnneeEnCours and AnneeExercice. Nothing on success; on a
    // failure everything done so far is rolled back and the failed step told.
    std::optional<Echec> Cree(const QString &numero, const QString &patronyme);

private:
    void InsereEtablissement(const QString &numero, const QString &patronyme);
    void InserePlanComptes(int annee);
    void InsereChapitres(const QString &numero, int annee);
    void CreeCodeGestionNul(const QString &numero);

    TdmMain &FdmMain;
};
