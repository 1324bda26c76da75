#pragma once
// The data module of the budget entry: the queries and procedure calls that
// the budget entry window, the budget line dialog and the chapter amount
// dialog drive, the two record filters of the line lists, and the small reads
// those windows need. It knows no widget.

#include "Montant.h"

#include <QObject>
#include <QString>

class SqlDataSet;
class SqlStoredProc;
class TdmMain;

// Filter of tqSelectBudgets: chapter code, "|", chapter type.
extern QString FiltreLignesChapitre;
// Filter of tqSelectCurrentBudget: account, "|", management code (may be empty).
extern QString FiltreBudgetEnCours;

class TdmSaisie : public QObject
{
    Q_OBJECT
public:
    explicit TdmSaisie(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSaisie() override;

    // --- Queries (parameters by name) -----------------------------------
    // One row per chapter amount of (AEtab, AYear): code, label, amount,
    // ADEPENSES, ARECETTES, allocated, service, type, still to allocate.
    SqlDataSet *tqGetViewChapitres;
    // The budget lines of one chapter (AEtab, AYear, AChapitre, AType: the
    // leading columns of the lines' key) with their account label (chart
    // ACFA) and code label; the filter FiltreLignesChapitre keeps the exact
    // code and type, as the server compares them without regard to case.
    SqlDataSet *tqSelectBudgets;
    // One row of four totals of (AEtab, AYear): expenses and receipts of the
    // first section, then of the second, read by position.
    SqlDataSet *tqCalculCumulate;
    // Lists of the line dialog; their text is set by the dialog.
    SqlDataSet *tqGetComptes;
    SqlDataSet *tqGetCodeGestions;
    // The management codes of an account's lines in a chapter.
    SqlDataSet *tqUseCodeGestion;
    // The chapters that may still receive a chapter amount.
    SqlDataSet *tqGetChapitreAvailable;
    // The running year's lines of one chapter; text set by OpenBudgetEnCours.
    SqlDataSet *tqSelectCurrentBudget;

    // --- Writing procedures (COD_ERROR 0 done, 1 exists, other failure) ---
    SqlStoredProc *spInsertUpdateChapMont;
    SqlStoredProc *spInsertUpdateLignes;
    SqlStoredProc *spDeleteChapitresMontants;
    SqlStoredProc *spDeleteLignesBudgetaires;

    // --- Record filters --------------------------------------------------
    static bool tqSelectBudgetsFilterRecord(const SqlDataSet &dataSet);
    static bool tqSelectCurrentBudgetFilterRecord(const SqlDataSet &dataSet);

    // How the account is already used in the chapter: 1 for a pseudo-account
    // (digit and point) without reading the database, 2 when it has no line,
    // 0 when its line has the null code, 1 when it is managed with codes.
    // `CompteTexte` may be a whole item of the account list: its first seven
    // characters are the account. Errors reach the caller.
    int GetEtatGestion(const QString &Etab, const QString &Chapitre, int Annee, const QString &CompteTexte);
    // Opens the chapter's lines of the year `Annee` (the running year) in
    // tqSelectCurrentBudget through the deferred opener.
    void OpenBudgetEnCours(const QString &Etab, const QString &Chapitre, int Annee);
    // Sum of the tqSelectCurrentBudget lines of the account and, when given,
    // the code; 0 while the query is not open. The filter stays on.
    Montant GetMontantEnCours(const QString &Compte, const QString &Gestion);

private:
    TdmMain &FdmMain;
};

// The module's instance, created at start-up after the main data module.
extern TdmSaisie *dmSaisie;
