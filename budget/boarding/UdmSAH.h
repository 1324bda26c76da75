#pragma once
// The data module of the boarding service: the totals per code that the
// entry keeps in TOTAL_SAH, the rows of LIGNES_SAH written and read back, and
// the budget lines generated from the totals, with the purge that takes them
// out again. A generation is written whole or not at all: it runs in one
// transaction and its first failure undoes everything it wrote.

#include "Montant.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DataSetPipeline;
class ListeAffectationsReport;
class RapportGenerationReport;
class Report;
class SqlDataSet;
class SqlStoredProc;
class TdmMain;

// Set by the generation from the working establishment's restaurant chapter
// (CHAP_PREPA, without its trailing blanks) and that chapter's service code
// ('G' general, 'S' special).
extern QString ChapitreRestauration;
extern QString CodeServiceRestauration;
// The filter of tqGetLignesSAH: a code, "|", and optionally the letter of
// TAUX_MONTANT_GLOBAL ("FCSH|G", "IN0|").
extern QString FiltreLignesSAH;

// One LIGNES_SAH row as the entry writes it. A null text is written NULL.
struct TLigneSAH
{
    QString Code;
    QString Libelle;
    QString CodeEtab;
    Montant Montant1;
    Montant Montant2;
    Montant Montant3;
    int Ligne = 0;
    QString TxMontGlob;
    QString Categorie;
};

class TdmSAH : public QObject
{
    Q_OBJECT
public:
    explicit TdmSAH(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSAH() override;

    // --- Where the establishment stands (SAHStatus.h); each call logs its
    // answer, database errors propagate --------------------------------
    bool IsGenerationEffectuee(bool ShowMessage);
    bool IsSAHSaisi(bool ShowMessage);
    // MONTANT_TOTAL of EtabCourant's code; 0 without a row.
    Montant GetMontantTotalSAH(const QString &CodeSAH);

    // --- Readiness for the board (UdmSAHAccesEdition.cpp) ------------------
    // The lines of "Accès à l'édition pour le CA" for EtabCourant: an empty
    // line, each condition not met followed by an empty line, the verdict
    // "L'édition pour le CA est possible. " when nothing blocks, a last empty
    // line. It only reads; database errors reach the caller.
    QStringList LignesAccesEditionCA();
    // Those lines in their report, on the screen.
    void PrintAccesEditionCA();
    // The boarding-service part: appends its messages, each followed by an
    // empty line, to Memo; true when it appended none.
    bool CheckAffectationsSAH(QStringList &Memo);

    // --- Totals -------------------------------------------------------------
    // Sets the code's total outright (SPINSERTUPDATETOTALSAH), the amount
    // passed as FormatMontant writes it. COD_ERROR, shown and logged when not
    // 0; -1 when the call fails.
    int InsertUpdateTotalSAH(const QString &Etab, const QString &CodeSAH, Montant Montant);
    // The same without box: DatabaseError when the call fails or refuses.
    void FixeTotalSAH(const QString &Etab, const QString &CodeSAH, Montant Montant);
    // What one LIGNES_SAH row adds to its code's total, rounded by Arrondi to
    // `decimales`; nothing for a code that has no rule.
    static std::optional<Montant> DeltaTotalSAH(const QString &CodeSAH, int LignePCC, const QString &TauxMontant,
                                                Montant Montant1, Montant Montant2, int decimales);
    // Adds that delta to EtabCourant's total of the code, creating the row at
    // the first delta; a code without rule changes nothing. Errors propagate.
    void ApplyDeltaTotalSAH(const QString &CodeSAH, int LignePCC, const QString &TauxMontant, Montant Montant1,
                            Montant Montant2);
    // Adds an amount to EtabCourant's total of the code, creating the row at
    // the first one. Errors propagate.
    void AjouteTotalSAH(const QString &CodeSAH, Montant Delta);
    // NB_DECIMALES, read once.
    int NbDecimales();
    // For a run of rows (the entry's save): the row insert and the delta stay
    // prepared on the server until turned off again.
    void GardeEcrituresPreparees(bool Garde);

    // --- LIGNES_SAH -----------------------------------------------------------
    // The prepared insert of one row; errors propagate.
    void InsertLigneSAH(const TLigneSAH &Ligne);
    // EtabCourant's rows in LIGNE_PCC, LIGNE_ID order, those of FiltreLignesSAH
    // only: sets the filter, then reopens tqGetLignesSAH.
    void OuvreLignesSAH(const QString &Filtre);
    static bool PasseFiltreLignesSAH(const QString &Filtre, const QString &SahId, const QString &TauxMontant);

    // --- Generation ---------------------------------------------------------
    // True when the lines were generated and committed. False after a refusal
    // or a failure, each shown and logged, with nothing written. AvantMessage
    // runs before any box, so that the caller can take its wait window away.
    bool GenerateLignesBudgetaires(const std::function<void()> &AvantMessage = {});
    // SPPURGESAH for EtabCourant and AnneeExercice: 0 done; another code or -1
    // (the call failed) after the error box and log.
    int PurgeSAH(const QString &ChapRest);
    // The generation's writes in one call of SPGENERATIONSAH (the default),
    // or as single calls of SPINSERTUPDATECHAPMONTGEN and
    // SPINSERTUPDATELIGNESGEN: both leave the same rows.
    void EcritEnUnAppel(bool EnUnAppel) { FEnUnAppel = EnUnAppel; }

    // --- What the generation leaves to the user (UdmSAHRapports.cpp) -------
    // Destination 0 the printer, 1 the screen: the generation report, or the
    // list of assignments for an establishment under the state agreement.
    // Without a generation, outside the agreement, only says so. The data
    // sets are closed again on every way out; database errors reach the
    // caller.
    void PrintRapportGeneration(int Destination);
    Report &ppReportAutoSAH() const;
    Report &ppReportB4CV() const;

    SqlDataSet *QueryInsertLigneSAH;
    SqlDataSet *tqGetLignesSAH;
    SqlDataSet *tqListCV;
    SqlDataSet *tqListChapitres;
    SqlDataSet *tqListComptes;
    SqlDataSet *tqListChapPrepaDepenses;
    SqlDataSet *tqListChapPrepaRecettes;
    SqlDataSet *tqLinesRecettes;
    SqlDataSet *tqLinesComptesSAH;
    SqlDataSet *tqLinesComptesChSoc;

private:
    struct CompteSAH
    {
        QString Compte;
        QString Chapitre;
    };
    class Arret;
    // A call of the generation held until all go in one exchange, and what
    // its COD_ERROR means (a refusal throws).
    struct AppelDiffere
    {
        SqlStoredProc *Procedure;
        QVariantList Valeurs;
        std::function<void(int)> Verdict;
    };

    // An amount of the chapter alone, as the generation writes it.
    void AjouteChapitre(const QString &Chapitre, const QString &Type, int Flag, Montant Montant);
    // Its single call only: a line's chapter amount goes with the line's write.
    void DiffereChapitre(const QString &Chapitre, const QString &Type, int Flag, Montant Montant);
    void GenereLigne(const QString &CodeSAH, int LignePCC, Montant Montant);
    void GenereTotaux();
    void DiffereAppel(SqlStoredProc *Procedure, const QVariantList &Valeurs, std::function<void(int)> Verdict);
    void EnvoieAppels();
    void EnvoieAppelsUnitaires(const QList<AppelDiffere> &appels);
    void ChargeLignesSAH();
    std::pair<Montant, Montant> GetLigneSAH(const QString &CodeSAH, int LignePCC);
    // The column's amount of the restaurant chapter, expenses then receipts (0 without a row).
    std::pair<Montant, Montant> MontantsChapitreRestauration(const QString &Colonne);
    void MajChapitresMontant_MontantTotal(Montant DAvant, Montant RAvant);
    void ChargeComptesSAH();
    int AppelleTotalSAH(const QString &Etab, const QString &CodeSAH, Montant Montant);
    void CreeRapports();
    QList<SqlDataSet *> RapportDataSets() const;
    void ParametresRapports();
    void OuvreRapportGeneration();

    TdmMain &FdmMain;
    SqlDataSet *QueryMAJTotalSAH;
    SqlDataSet *tqTotalSAH;
    SqlDataSet *tqSAHWorks;
    SqlDataSet *tqComptesSAH;
    SqlDataSet *tqChapMont;
    SqlStoredProc *spInsertUpdateTotalSAH;
    SqlStoredProc *spInsertUpdateLignesGen;
    SqlStoredProc *spInsertUpdateChapMontGen;
    SqlStoredProc *spGenerationSAH;
    SqlStoredProc *spPurgeSAH;
    std::optional<int> FNbDecimales;
    QHash<QString, CompteSAH> FComptesSAH;   // "code|line" of the 'B4' rows
    QList<AppelDiffere> FAppels;
    QJsonArray FEcritures;   // the same writes, as SPGENERATIONSAH reads them
    bool FEnUnAppel = true;
    QHash<QString, std::pair<Montant, Montant>> FLignesSAH;   // "code|line" of PAIR and SUB
    std::vector<std::unique_ptr<DataSetPipeline>> FRapportPipelines;
    RapportGenerationReport *FRapportGeneration = nullptr;
    ListeAffectationsReport *FListeAffectations = nullptr;
};

extern TdmSAH *dmSAH;
