#pragma once
// The budget documents as the rest of the budget program calls them: the
// general budget pieces and the board's extraction files (data module
// TdmPrintB1), pieces B14 and B7 (reports of the main data module), piece B4
// of the boarding service and the public-procurement forecast of the board
// batches.
//
// The reports are built by the documents' own units, which fill this registry
// when the program starts. A service not registered yet throws
// ServiceUnavailable naming the document: nothing pretends to have printed.
//
// Destination: 0 the printer, 1 the screen. DocType: 0 before the board
// ("Avant le C.A."), 1 for the board ("Pour le C.A."), 2 for the control
// authorities ("Pour les A.C.").

#include <QString>
#include <functional>

class Report;
class QWidget;

struct BudgetDocuments
{
    // dmPrintB1.ppReportAutonome: the general pieces' report, whose printer
    // setup the other pieces of a board batch borrow.
    std::function<Report &()> ReportAutonome;
    // Opens the general pieces' data sets for EtabCourant and AnneeExercice,
    // prints, closes them; sets IsPiecesImprimees once printing has begun.
    // PrintNotice (may be null) is only passed through.
    std::function<void(int Destination, QWidget *PrintNotice, int DocType)> PrintPiecesGenerales;
    // (Re)create in Folder "FPB1"/"FDVP" + characters 6 to 8 of EtabCourant + ".dbf".
    // Called in this order with one folder: FPB1 is written aside, and both
    // files take their place together once FDVP is written too. A failure of
    // either leaves the folder's previous pair.
    std::function<void(const QString &Folder)> ExportFPB1;
    std::function<void(const QString &Folder)> ExportFDVP;
    // dmMain.ppReportRecapEmplois and dmMain.ppReportChargesCommunes.
    std::function<Report &()> ReportRecapEmplois;
    std::function<Report &()> ReportChargesCommunes;
    std::function<void(int Destination, int DocType, bool NomSaisie)> PrintPieceB14;
    std::function<void(int Destination, int DocType)> PrintPieceB7;
    // The procurement forecast of one establishment for a board batch (DocType
    // 1 or 2), printed without dialog on the printer setup of ReportAutonome
    // (ServiceUnavailable while that is empty). Patronyme is the name printed,
    // empty for the working establishment's; the document is "EPCP-pour CA"
    // for the working establishment, "EPCP<Etab>-pour CA" for another.
    std::function<void(const QString &Etab, const QString &Patronyme, int DocType)> PrintEtatPrevisionnel;
    // Piece B4 of the boarding service (dmEditionDepenses): its report, whose
    // printer setup a batch lends, and its print, true once printed or
    // previewed; a failure is shown by the piece and answers false.
    std::function<Report &()> ReportSAH;
    std::function<bool(int Destination, int DocType, bool NomSaisie)> PrintPieceB4;
};

// The program's one registry; its services are empty until registered.
BudgetDocuments &BudgetDocumentsRegistry();

// The documents module's routine as its callers name it, through the registry.
void PrintPiecesGenerales(int Destination, QWidget *PrintNotice, int DocType);
