#pragma once
// What the chart-of-accounts list does with the database, apart from any
// window: the account of the current row, the enabling of the list's
// commands, the writes through SPINSERTUPDATEPLAN and SPDELETEPLAN with their
// log entries and messages, and the report. The list is the main data
// module's tqSelectPlans: the chart of the fiscal year for the working
// establishment's chart type, shared by every establishment of that type.

#include "StructureListData.h"

#include <QVariantList>

class SqlStoredProc;

struct TCompteLigne
{
    QString Code;
    QString Libelle;
    QString TypeUtilisation;   // 'R', 'D', or empty for both
    int OpCapital = 0;
};

class PlanComptesData : public StructureListData
{
    Q_OBJECT
public:
    // Items of the selection combo, in order; the index is the query's Tag.
    static const QStringList &Selections();

    // What the report shows for a row's use (the grid shows TexteRecettesDepenses).
    static QString TexteTypeEtat(const QString &TypeUtilisation);
    static QString TexteCapital(const QString &OpCapital);
    // The report's selection line: nothing for "Tout".
    static QString TexteSelection(int index);

    explicit PlanComptesData(TdmMain &dm, QObject *owner = nullptr);

    QVariantList Parametres() const override;
    TListCommands Commandes() override;

    static QString ChampsCle() { return QStringLiteral("COMPTE_ID;ANNEE"); }
    static QVariantList ValeursCle(const QString &Code);

    TCompteLigne LigneCourante() const;

    // Each write logs and shows its outcome; true when the account was written.
    bool Ajouter(const QString &Code, const QString &Libelle, const QString &TypeUtilisation, int OpCapital);
    bool Modifier(const QString &Code, const QString &Libelle, const QString &TypeUtilisation, int OpCapital);
    bool Supprimer(const QString &Code);

    SqlStoredProc *spInsertUpdatePlan;
    SqlStoredProc *spDeletePlan;
    // "Nomenclature des comptes": the rows of the list as filtered, with the
    // selection line of the current selection.
    ListReport *ppPlan;

private:
    void SetCompte(int Create, const QString &Code, const QString &Libelle, const QString &TypeUtilisation,
                   int OpCapital);
};
