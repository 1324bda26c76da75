#pragma once
// The data module of the exchanges between a supporting establishment and its
// attached establishments: the queries that feed each file of a set, the dBase
// tables that receive them, the SQL-over-dBase queries that read a received
// file, the tables that take its rows, the steps both wizards share and the
// report of the lines received from an attached establishment.
//
// The steps that report their own failure (deletions, copies, the totals)
// show and log it and answer false; none lets an exception escape.

#include "UdmMain.h"
#include "VekBatchMove.h"
#include "dbf_tools.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class DataSetPipeline;
class QProgressBar;
class SqlDataSet;
class SqlStoredProc;
class SqlTable;
class ViewTransfertReport;

class TdmTransfert : public QObject
{
    Q_OBJECT
public:
    explicit TdmTransfert(TdmMain &dm, QObject *owner = nullptr);
    ~TdmTransfert() override;

    TdmMain &dmMain() const { return FdmMain; }

    // The exchange set of the working establishment (AEtab, set before opening).
    SqlDataSet *tqSACDSendLines, *tqSACDSendReserves, *tqSACDSendRoulements, *tqSACDSendCumuls,
        *tqSACDSendCSTE, *tqSACDSendCHAPITRE, *tqSACDSendCOMPTE, *tqSACDSendGESTION, *tqSACDSendNOMENCL,
        *tqSACDSendRUBRIQUE;
    // The answer's lines (AEtab, AEtabSACD, AYear).
    SqlDataSet *tqSupportSendLines;
    TDbfTable tbSACDSendLines, tbSACDSendReserves, tbSACDSendRoulements, tbSACDSendCumuls, tbSACDSendCSTE,
        tbSACDSendCHAPITRE, tbSACDSendCOMPTE, tbSACDSendGESTION, tbSACDSendNOMENCL, tbSACDSendRUBRIQUE,
        tbSupportSendLines;

    // Received files, read by the receptions.
    TQueryDBF tqSupportReceiptLines, tqSupportReceiptReserves, tqSupportReceiptRoulements,
        tqSupportReceiptCumuls, tqSupportReceiptCSTE, tqSupportReceiptCHAPITRE, tqSupportReceiptCOMPTE,
        tqSupportReceiptGESTION, tqSupportReceiptRUBRIQUE, tqSupportReceiptNOMENCL, tqTemp;
    SqlTable *tbSupportReceiptLines, *tbSupportReceiptReserves, *tbSupportReceiptRoulements,
        *tbSupportReceiptCumuls, *tbSupportReceiptCHAPITRE, *tbSupportReceiptCOMPTE, *tbSupportReceiptGESTION,
        *tbSupportReceiptRUBRIQUE, *tbSupportReceiptNOMENCL, *tbTemp, *tbSACDReceiptLines;

    // Statements the steps set and run.
    SqlDataSet *tqDelete, *tqInsertion, *tqInsertTemp, *tqTravail;
    SqlStoredProc *spCalculCumuls;

    SqlDataSet *tqViewTransfert;
    DataSetPipeline *plViewTransfert;
    ViewTransfertReport *ppReportViewTransfert;

    bool SetTableDBF(TDbfTable &Dbf, const QString &Folder, const QString &TableName);
    bool SetQueryDBF(TQueryDBF &QueryDBF, const QString &Folder, const QString &Sql);

    // Runs a deletion with those of the parameters it names: logged "Succés
    // de ..." and true, or shown, logged "Echec de ..." and false.
    bool ExecuteDelete(const QString &Statement, const QVariantMap &Params);
    // The working establishment's totals of AnneeExercice into its CUMULS
    // row (SPCALCULCUMULS): logged either way; false on failure.
    bool CalculCumuls();
    bool EtablissementExiste(const QString &Etab);

    // One copy of a set's file; a failure shows and logs Prefixe and the
    // step between double quotes, with the reason, and answers false.
    bool CopierVersDBF(SqlDataSet &Query, TDbfTable &Table, const QString &Etape);
    bool CopierVersTable(TQueryDBF &Query, SqlTable &Table, const QString &Etape, QProgressBar *Bar,
                         const QString &Prefixe = QStringLiteral("Impossible de "));

    // Previews the lines Etab received from EtabSACD for Annee, when there are
    // any; the query is closed again in every case. Errors reach the caller.
    void PrintViewTransfert(const QString &Etab, const QString &EtabSACD, int Annee);
    // Opens tqViewTransfert and fills the report's header: true when there are lines.
    bool PrepareViewTransfert(const QString &Etab, const QString &EtabSACD, int Annee);

private:
    SqlDataSet *NewQuery(const char *sql);
    SqlTable *NewTable(const char *name);

    TdmMain &FdmMain;
};

// The program's instance, made at start-up as the seventh feature module.
extern TdmTransfert *dmTransfert;
