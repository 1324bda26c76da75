#pragma once
// The flat-rate boarding payments: per host establishment named on the
// working establishment's INE and DPE lines, the address and agreement date
// of the letter that gives it the financial elements of the agreement. Rows
// are written through SPINSERTUPDATEVERSEMENT and SPDELETEVERSEMENT alone;
// a host no longer named on those lines loses its row at the next purge.

#include "Montant.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

class DataSetPipeline;
class LettreVersementReport;
class Report;
class SqlDataSet;
class SqlStoredProc;
class TdmMain;

// The shares of the shared charges kept, in percent, for boarders and day
// boarders: set by each letter from its own lines, 0 at its start.
extern Montant TauxChargesInternat;
extern Montant TauxChargesDemiPension;

// One row of VersementForfaitaires as the dialog edits it.
struct TVersement
{
    QString Etablissement;   // the host
    QString Patronyme;
    QString Adresse1;
    QString Adresse2;
    QString Ville;
    QString CodePostal;
    QDate DateConvention;
};

class TdmVersement : public QObject
{
    Q_OBJECT
public:
    explicit TdmVersement(TdmMain &dm, QObject *owner = nullptr);
    ~TdmVersement() override;

    // The purge of the main window: EtabCourant's rows whose host is no
    // longer the label of one of its INE or DPE lines. Errors propagate.
    void PurgeVersements();

    // SPINSERTUPDATEVERSEMENT for EtabCourant; Modification chooses the
    // texts of the log and the box. True when written; a refusal or a
    // failure is shown and logged, nothing changed.
    bool Enregistre(const TVersement &Versement, bool Modification);
    // SPDELETEVERSEMENT for EtabCourant. True when deleted; a refusal is
    // shown and logged; a failure of the call propagates.
    bool Supprime(const QString &Etablissement);

    // The letter of one host: OuvreVersement opens its four queries and reads
    // what the letter computes, FermeVersement closes them.
    void OuvreVersement(const QString &Etablissement);
    void FermeVersement();
    // The letter to the printer (0, through the print notice) or the screen
    // (1); its queries are closed again on every way out.
    void PrintLettre(const QString &Etablissement, int Destination);
    Report &ppReportVersement() const;

    SqlDataSet *tqSelectVersement;
    SqlDataSet *tqDeleteVersementNotINEDPE;
    SqlDataSet *tqSAH_INE_DPE;
    SqlDataSet *tqVersement;
    SqlDataSet *tqVersementInt;
    SqlDataSet *tqVersementDP;

private:
    TdmMain &FdmMain;
    SqlStoredProc *spInsertUpdateVersement;
    SqlStoredProc *spDeleteVersement;
    std::unique_ptr<DataSetPipeline> FPlVersement, FPlSAH_INE_DPE;
    LettreVersementReport *FLettre = nullptr;
};

extern TdmVersement *dmVersement;
