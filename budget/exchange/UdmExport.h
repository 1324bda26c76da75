#pragma once
// The data module of the budget export to the budget-accounting application
// and of the catering export. It computes the provisional budget, prepares
// each table of the export set (its source query, its dBase file, its field
// map), writes the two files that are not copies (the header VANTRIX.DBF and
// the boarding-service summary FBSAH.DBF), records the outcome of an export
// and reads the boarding-service tables through a small filter language.
//
// Working establishment EtabCourant, year AnneeExercice. Amounts are exact
// from the database to the file: every rounding works on Montant. Each failing
// step shows its French box, logs it and answers false or 0; nothing is rolled
// back here (the assistant decides what a failed set means).

#include "Montant.h"
#include "VekBatchMove.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DbfWriter;
class KelvarReport;
class MemoryPipeline;
class SqlDataSet;
class SqlStoredProc;
class TdmMain;

// The tables of the export set copied from a query, by their step number.
enum TTableExport {
    teChapitres = 0, tePlan, tePlanCapital, teGestions, teCredits, teDepenses, teRecettes,
    teRubriques, tePrevisions, teLignesSAH, teEmplois,
};

// The boarding-service queries OpenSAHInfo runs.
enum class TInfoSAH { Options, Totaux, Lignes, SommesLignes, Somme6011 };

// The catering figures handed to KELVAR, each named after its field.
struct TValeursKelvar
{
    Montant InternatB, DP_ForfB, DP_HForfB, CM_B, RP_B, Vers_ForfB;
    Montant InternatN, DP_ForfN, DP_HForfN, CM_N, RP_N, Vers_ForfN;
    Montant ONILAIT, AR, MGlobFCSH, MGlobRPI, MglobPCC, PCCAJOU, PCCDED;
    Montant PAIR, TROUSSEAUX, REPAS, VERS_FORFD, CNGLOBAL, CN6011;
    QChar TypeBudgetKelvar = u'P';   // 'P' provisional, 'E' executory
    bool MontantGlobal = false;      // a global amount: no net receipts
};

// Whether a boarding-service row passes the filter: "NAME=VALUE" or
// "NAME=VALUE AND NAME=VALUE". A quoted value compares the field's text
// exactly (a doubled quote inside stands for one), another one its integer
// value. A filter without "=" passes nothing.
using ChampSAH = std::function<QVariant(const QString &name)>;
bool FiltreSAHAccepte(const QString &Filtre, const ChampSAH &Champ);

class TdmExport : public QObject
{
    Q_OBJECT
public:
    explicit TdmExport(TdmMain &dm, QObject *owner = nullptr);
    ~TdmExport() override;

    // The file of a copied table ("PC_CHAP.DBF").
    static QString NomFichier(int Table);
    // The set's files in zip order: the ten always present, then EMPLOIS.DBF,
    // then FBSAH.DBF and LIGNE_SAH.DBF.
    static QStringList FichiersExport(bool AvecSAH, bool AvecEmplois);

    // --- Provisional budget --------------------------------------------------
    // The establishment's provisional lines of the year; 0 on any error.
    int GetNbLignesProvisoires();
    // Replaces the provisional lines by those computed with the agreement
    // marks ('O'/'N'); their number, 0 on error (box and log).
    int CalculBudgetProvisoire(QChar Col, QChar Aca);

    // --- The copied tables ---------------------------------------------------
    SqlDataSet *tqSource;
    TDbfTable tbDestination;

    // Table 0. On a floppy drive ("A:", "B:") an existing file is replaced
    // only when the user says so; No sets Cancel and answers false.
    bool PrepareExportChapitres(const QString &Folder, const QString &FileName, bool &Cancel);
    bool PrepareExportPlan(const QString &Folder, const QString &FileName);
    bool PrepareExportPlanCapital(const QString &Folder, const QString &FileName);
    bool PrepareExportGestions(const QString &Folder, const QString &FileName);
    bool PrepareExportCredits(bool Provisoire, const QString &Folder, const QString &FileName);
    bool PrepareExportLignes(bool Provisoire, const QString &Folder, QChar TypeChapitre, const QString &FileName);
    bool PrepareExportRubriques(const QString &Folder, const QString &FileName);
    bool PrepareExportPrevisions(const QString &Folder, const QString &FileName);
    bool PrepareExportLignesSAH(const QString &Folder, const QString &FileName);
    bool PrepareExportEmplois(const QString &Folder, const QString &FileName);
    // The table's "DBF=COLUMN" entries in field order; none for LIGNE_SAH.
    static void GetFieldMap(bool Provisoire, int Table, QStringList &List);

    // --- The files written field by field ------------------------------------
    bool CreateFichierEntete(const QString &Folder, const QString &FileName);
    bool CreateFichierSAH(const QString &Folder, const QString &FileName);

    // ETABLISSEMENTS.TRANSFERT_BUDGET := Value.
    bool SetTransfertBudget(QChar Value);

    // --- Boarding-service reading --------------------------------------------
    SqlDataSet *tqGetSAHInfo;
    // The filter of the last filtered reading.
    QString FiltreSAH;
    // True when the query returns rows; false on error too (box and log).
    bool OpenSAHInfo(TInfoSAH Info);
    // The field of the first matching row rounded to 2 decimals; 0 without one.
    Montant GetValeurSAH(const QString &Filter, const QString &FieldName);
    // MONTANT_2 summed over the matching rows, or weighted by each row's
    // TAUX_MONTANT_GLOBAL ('T' rate, 'M' amount, else nothing).
    Montant SommeLignesSAH(const QString &Filter, bool Weighted);
    // Amount x MONTANT_1 / 100 of the first matching row, rounded to the
    // budget's decimals; 0 without a match.
    Montant GetMontantTauxSAH(const QString &Filter, const Montant &Amount);
    Montant GetMontant2SAH(const QString &Filter);
    bool IsLigneSAH(const QString &Filter);

    // --- Catering export -------------------------------------------------------
    TValeursKelvar Kelvar;
    void CalculValeursKelvar(bool Provisoire);
    bool CreateFichierKelvar(const QString &Folder, const QString &FileName);
    // The report "Transfert KELVAR" of the values computed last.
    KelvarReport *ppReportExport;
    void PrintKelvar(QWidget *parent = nullptr);
    void PrintKelvarPdf(const QString &fileName);

private:
    SqlDataSet *NewQuery(const QString &sql);
    bool Prepare(const QString &sql, const QString &Folder, const QString &FileName);
    bool AppliqueFiltre(const QString &Filter);
    void RemplitTotauxSAH(DbfWriter &w, const Montant &cn6011);
    void RemplitLignesSAH(DbfWriter &w);
    Montant Arrondi2(const QVariant &value) const;
    void PrepareKelvarReport();

    TdmMain &FdmMain;
    SqlStoredProc *spCalculBudget;
    std::unique_ptr<MemoryPipeline> plKelvar;
};

// The module's instance, created at start-up.
extern TdmExport *dmExport;
