#pragma once
// The copy of one establishment's budget of the running year from the
// budget-accounting application's database into the budget database, kind of
// data after kind of data, with the budget database's procedures around the
// copies; the procedures that roll the chart of accounts and the chapters
// forward then give the year in preparation its rows.
//
// The whole copy runs inside the transaction the caller opened and commits
// nothing: a refused row or a failed procedure ends the run as failed (logged
// with the server's message), and the caller's rollback leaves the budget
// database as it was, the establishment's earlier data and mark included.
// The running year's chapter amounts are the sums of its copied lines by
// chapter and type, balanced, so that every reader of that year (the pieces'
// reminder column, the totals sent to a supporting establishment) sees the
// budget the lines hold.
//
// Nothing is merged, dropped or rounded without a word. Rows of one source
// key that meet one key of LIGNES_BUDGETAIRES are merged: their amounts
// added, the budgeted amount counted once per imputation, the earliest entry
// date kept. Keys are compared as the database compares them (its collation:
// case, the accents it folds and trailing blanks ignored). Two different
// source keys that would become one key (codes that differ only in case, in
// such an accent or beyond the column's width; one account and code of a
// chapter under both types, which the lines' key does not hold), a key met
// twice in a table that merges nothing, an imputation without account, an
// operation line without amount and an amount with more than four decimals
// refuse the run before the row is written, the row named in the log. An
// imputation without budgeted amount budgets 0: logged and counted. A line
// with an amount and no entry date is not of the initial budget: it is set
// aside, logged and counted. A text longer than its column is cut to the
// column's width and logged; codes are written padded to their widths.
//
// What the run writes, the budget database's procedures take: the
// establishment's number, the chapter, account and management codes, the
// attached establishments' numbers, the sub-category codes and the chapter
// types and services are written in the server's capitals. A number that
// cannot be written so (longer than its column, or a capital latin1 lacks)
// refuses the run before anything is removed.

#include "Montant.h"

#include <QChar>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

class SqlStoredProc;
class TdmMain;
class TdmMigrateVek;
class TdmMigrateVuloMy;

class TMigrationRun
{
public:
    enum class TKind {
        Works, Plan, Planc, Pc_Chap, Constante, AllConstante, NbMembreCA, Sacd, CodeGestion, AllCodeGestion,
        AllSousCat, LignesBud, RubMarche, NomMarche, Emplois
    };

    TMigrationRun(TdmMain &dm, TdmMigrateVuloMy &source, TdmMigrateVek &vek);

    // Told each step's text as the run reaches it.
    std::function<void(const QString &)> OnStatus;

    // Removes the establishment from the budget database, copies it from the
    // source and marks it migrated. False once the failure is logged.
    bool Execute(const QString &Etab);

    // Why the run was refused, the offending row named; empty otherwise.
    QString Refus() const { return FRefus; }
    // The source lines set aside (an amount without entry date).
    int LignesEcartees() const { return FLignesEcartees; }
    // What the success box tells: the establishment and what was counted.
    QString MessageReussite() const;

    // Values of the run, known once the source establishment is read.
    QChar TypePlan() const { return FTypePlan; }
    int TypeEtab() const { return FTypeEtab; }

    // The kinds and procedures in their order.
    void MigrationWindows();
    // Copies one kind; nothing is committed.
    void MigreTable(const QString &Libelle, TKind Kind, const QString &Table);
    QString RequeteSource(TKind Kind) const;
    QString RequeteInsertion(TKind Kind) const;
    // Fills the target's parameters from the source's current row; true
    // when the row is not to be copied.
    bool RenseigneParametres(TKind Kind);
    // Gives the target statement the row (Reste: runs the rows that wait);
    // a refusal is logged with the server's message and fails the run.
    void ExecuteQuery(const QString &Failure, bool Reste = false);
    bool CodeGestionInutilise(const QString &Code, const QString &Etab);
    void SupprimeCodeGestion(const QString &Code, const QString &Etab);

private:
    void Status(const QString &Text) const;
    void LitEtablissementSource();
    void ExecuteProcedure(SqlStoredProc *Proc, const QString &Failure);
    bool TableEtablissementsVide();
    QString LectureOption(const QString &Name) const;
    // The widths of the text columns of a target table.
    void LitLargeurs(const QString &Table);
    // A text for a column: cut to its width (logged); a code also padded to it.
    QVariant Texte(const QString &Param, const QVariant &Value, bool Code = false);
    QVariant Source(const QString &Field) const;
    void Param(const QString &Name, const QVariant &Value);
    void RenseigneLigneBudgetaire(bool &Skip);
    // The running year's chapter amounts from its lines.
    void MontantsChapitres();
    // Logs the refusal and ends the run.
    [[noreturn]] void Refuse(const QString &Raison);
    // Refuses a key of the target table already written: from another source
    // key, or at all where the table's insert does not merge rows (Fusion).
    void CleUnique(const QString &Cible, const QString &Source, const QString &Ligne, bool Fusion = false);
    // A text in the server's capitals, as Texte gives it.
    QVariant Majuscules(const QString &Param, const QVariant &Value, bool Code = false);
    // An amount of the source as it is: NULL or more than four decimals refuse the run.
    Montant MontantExact(const QVariant &Value, const QString &Colonne, const QString &Ligne);
    // The imputation's budgeted amount; a NULL one is 0, logged and counted.
    Montant MontantBudgete(const QString &Ligne);
    QString TableCible(TKind Kind) const;

    TdmMain &FdmMain;
    TdmMigrateVuloMy &FSource;
    TdmMigrateVek &FVek;
    QString FEtab;         // in the budget database
    QString FEtabSource;   // as the source spells it
    QChar FTypePlan = u'A';
    int FTypeEtab = 1;
    QString FTableCible;
    QHash<QString, int> FLargeurs;   // upper-case column -> width
    QSet<QString> FImputationsVues;
    QHash<QString, QString> FCles;   // table and target key -> source key
    QString FRefus;
    int FLignesEcartees = 0;
    int FBudgetesAbsents = 0;
};
