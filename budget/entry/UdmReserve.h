#pragma once
// The reserves and the working capital of the working establishment: its own
// reserve lines (one general-service line and one line a special-service
// chapter at most, which the procedures enforce), their writes, and its own
// working-capital row. Lines and rows received from attached establishments
// are never listed, counted or written here.
// A write that answers false has been shown and logged.

#include "Montant.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SqlDataSet;
class SqlStoredProc;
class TdmMain;

struct TReserve
{
    int Ligne = 0;            // 0 for a line to create
    QString Libelle;          // empty for the general service, else the chapter's number
    Montant Bilan, NA, Depot, Stock, Reserve, Autorise, Propose;
};

struct TRoulement
{
    Montant Credit, Debit, Depot;
    // The working capital itself, which is not stored.
    Montant FondsDeRoulement() const { return Credit - Debit + Depot; }
};

class TdmReserve : public QObject
{
    Q_OBJECT
public:
    explicit TdmReserve(TdmMain &dm, QObject *owner = nullptr);
    ~TdmReserve() override;

    TdmMain &Main() const { return FdmMain; }

    // --- The list --------------------------------------------------------
    QVariantList Parametres() const;
    bool HasRow() const;
    // The current line of tqSelectReserve, its label without trailing blanks.
    TReserve Courant() const;

    // --- Writes (the list window's operations) ---------------------------
    // Each in a transaction of its own; a refusal or a failure of the call is
    // shown and logged and leaves the lines as they were.
    bool Ajouter(const TReserve &Reserve);
    bool Modifier(const TReserve &Reserve);
    // A refusal is shown and logged; a failure of the call itself propagates.
    bool Supprimer(int Ligne);

    // --- What the reserve dialog offers ----------------------------------
    // "code - label" of the fiscal year's chapters whose RESERVE mark carries
    // reserves for an establishment of that status (IsChapitreAvecReserve:
    // 'A' or 'D' for an autonomous one, 'D' or 'S' for an attached one), less
    // the chapters a line already uses.
    QStringList ChapitresDisponibles(QChar Statut);
    // No general-service line yet.
    bool IsReserveGeneraleLibre();
    // The chapter's label of the fiscal year; empty when none.
    QString LibelleChapitre(const QString &Code);
    // The total of the proposed withdrawals.
    Montant TotalPropose();

    // --- The working capital ----------------------------------------------
    bool IsRoulementSaisi();
    // Zeros when the establishment has no row yet.
    TRoulement Roulement();
    bool EnregistrerRoulement(const TRoulement &Roulement);

    SqlDataSet *tqSelectReserve;
    SqlStoredProc *spInsertUpdateReserve;
    SqlStoredProc *spDeleteReserve;
    SqlStoredProc *spInsertUpdateRoulement;
    SqlDataSet *tqChapReserve;
    SqlDataSet *tqGetEnabledChapitre;
    SqlDataSet *qrSelectLibel;
    SqlDataSet *qrTravail;
    SqlDataSet *tqRoulementExist;
    SqlDataSet *tqRoulement;

private:
    // One line through SPINSERTUPDATERESERVE: the outcome, or the failure raised.
    int EcritReserve(const TReserve &Reserve);

    TdmMain &FdmMain;
};

extern TdmReserve *dmReserve;
