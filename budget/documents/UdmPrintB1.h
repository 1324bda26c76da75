#pragma once
// The data module of the general budget pieces: the data sets that feed them,
// the one report that prints them (ppReportAutonome) and the printer setup a
// board batch shares. A print never leaves a data set open or the hourglass
// on, whatever happens, and each print reads its rows again with the working
// establishment and year of that moment.

#include "PiecesGeneralesReport.h"
#include "StagedFiles.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class AnnexesSacd;
class DataSetPipeline;
class SqlDataSet;
class TdmMain;
class QWidget;

// The recipient line printed on every piece: "Avant le C.A.", "Pour le C.A."
// or "Pour les A.C."; empty until the first print, kept by a DocType 3 print.
extern QString DestinatairePieces;
// The print phase of an attached establishment's transfer: 'C' for the board,
// 'A' for the control authorities; null until a transfer sets it, then kept.
extern QChar PhaseEditionSACD;

class TdmPrintB1 : public QObject
{
    Q_OBJECT
public:
    explicit TdmPrintB1(TdmMain &dm, QObject *owner = nullptr);
    ~TdmPrintB1() override;

    SqlDataSet *tqB1Reserves;
    SqlDataSet *tqRoulements;
    SqlDataSet *tqB1DepensesStd, *tqB1DepensesCapital, *tqB1RecettesStd, *tqB1RecettesCapital;
    SqlDataSet *tqCalculCumulStd, *tqCalculCumulCapital, *tqCalculCumulTotal;
    SqlDataSet *tqB1_6;
    SqlDataSet *tqB2, *tqB3, *tqB5, *tqB6, *tqB8, *tqB9;
    SqlDataSet *tqBV_6, *tqBV_7, *tqBV_D, *tqBV_R;

    PiecesGeneralesReport *ppReportAutonome;
    // The annexes of the attached establishments, the report's first section.
    AnnexesSacd &Annexes() { return *FAnnexes; }

    // Prints the general pieces of EtabCourant for AnneeExercice.
    // Destination 0 the printer, 1 the screen (a modal preview), any other the
    // data sets only (the procedures run, nothing is printed). DocType 0
    // "Avant le C.A.", 1 "Pour le C.A.", 2 "Pour les A.C." set the recipient
    // line and the document name; any other keeps those of the previous print.
    // IsPiecesImprimees is cleared first and set once the report starts, so a
    // cancelled print dialog leaves it clear. PrintNotice is not used.
    // Errors of the database or of the report reach the caller.
    void PrintPiecesGenerales(int Destination, QWidget *PrintNotice, int DocType);

    // The board's figures files of EtabCourant for AnneeExercice, in an
    // existing Folder: "FPB1"/"FDVP" + characters 6 to 8 of the code + ".dbf",
    // each replacing the file of that name. ExportFPB1 writes FPB1 (piece B1,
    // the figures as printed) under a temporary name; ExportFDVP writes FDVP
    // (pieces B2 to B9) likewise, then puts both in place together. Any failure
    // raises and leaves the folder's previous pair as it was and no temporary
    // file; an FPB1 never followed by its FDVP is dropped.
    void ExportFPB1(const QString &Folder);
    void ExportFDVP(const QString &Folder);

    // The working capital of the establishment and of its first four
    // attached establishments, from ROULEMENTS.
    FondsRoulementPiece SetFondsRoulement();

    // A board batch sends every piece to the printer chosen once. Restore
    // false: the report prints without its dialog on the master's printer setup,
    // keeping its own document name. Restore true: its print dialog is
    // back, the rest unchanged (the master is not used and may be null).
    static void SharePrinterSetup(Report &report, const Report *master, bool restore);

private:
    SqlDataSet *NewDataSet(const char *sql);
    QList<SqlDataSet *> PrintDataSets() const;
    void OpenDataSets();
    void CloseDataSets();
    void ReadContext();
    CumulsSacd ReadCumuls();
    void ppReportAutonomeBeforePrint();
    SqlDataSet &Reopened(SqlDataSet &dataSet);

    std::unique_ptr<AnnexesSacd> FAnnexes;
    StagedFiles FFichiersCA;

    TdmMain &FdmMain;
    std::vector<std::unique_ptr<DataSetPipeline>> FPipelines;
};

// The module's instance, created at start-up.
extern TdmPrintB1 *dmPrintB1;
