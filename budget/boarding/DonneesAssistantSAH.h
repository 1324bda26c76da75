#pragma once
// The data of the boarding-service entry assistant: what decides its tables
// (options, restaurant chapter, sub-categories) and the save of the whole
// entry. A read error is never taken for "nothing there": it reaches the
// caller, so a table is never dropped from the list nor, at the save, from
// the database. The save is one transaction: its first failure undoes every
// row it wrote and is reported once, with the row that failed.

#include "LignesSAH.h"
#include "SAHTables.h"
#include "VekError.h"

#include <QObject>
#include <functional>

class SqlDataSet;
class TdmMain;
class TdmSAH;

// A write of the save that failed: the sentence for the user, what the
// server said for the log.
class EchecSauvegardeSAH : public VekError
{
public:
    EchecSauvegardeSAH(const QString &message, const QString &cause) : VekError(message), Cause(cause) {}
    QString Cause;
};

class DonneesAssistantSAH : public QObject
{
    Q_OBJECT
public:
    // Told before a table's rows are written (its code and row count), then
    // after each row.
    struct Suivi
    {
        std::function<void(const QString &code, int lignes)> Debut;
        std::function<void()> Pas;
    };

    DonneesAssistantSAH(TdmMain &dm, TdmSAH &sah, QObject *owner = nullptr);
    ~DonneesAssistantSAH() override;

    // The SAH row and ETABLISSEMENTS columns of Etab with its sub-category
    // counts; an establishment without SAH row has every option off.
    TOptionsAssistantSAH LitOptions(const QString &Etab);
    // SOUS_CATEGORIES of Etab counted by SAH_ID.
    QHash<QString, int> CompteSousCategories(const QString &Etab);

    // --- The save, in the order it runs ---------------------------------
    // Opens the transaction and deletes the entry's rows and totals.
    void Debute();
    // Each row inserted, then its delta added to its code's total; the AR
    // table also sets ONIL to its first row's amount. A recap's rows are
    // logged as the recaps log them.
    void EcritLignes(const QString &Code, const QList<TLigneAEcrire> &Lignes, bool Recap = false);
    // The row of a global amount, then its code's total set to it.
    void EcritGlobal(const TLigneAEcrire &Ligne);
    // A code's total set outright (CN).
    void FixeTotal(const QString &Code, Montant Montant);
    void Valide();
    // Rolls the transaction back; a failure there is logged only.
    void Annule();

    Suivi Progression;

private:
    void Insere(const QString &Code, const TLigneAEcrire &Ligne, bool Recap);

    TdmMain &FdmMain;
    TdmSAH &FdmSAH;
    SqlDataSet *tqSAH;
    SqlDataSet *tqEtab;
    SqlDataSet *tqSousCategories;
};
