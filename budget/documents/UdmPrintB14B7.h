#pragma once
// Pieces B14 (the staff summary) and B7 (the charges shared in a real-estate
// group): the board batches print them after the general pieces, the staff
// summary list prints B14 on its own. Each print reads its rows again for the
// working establishment, removes its print notice and closes its data set
// whatever happens, and lets any failure reach its caller.

#include <QObject>
#include <memory>

class ChargesCommunesReport;
class DataSetPipeline;
class RecapEmploisReport;
class Report;
class SqlDataSet;
class TdmMain;
struct PiecesContext;

class TdmPrintB14B7 : public QObject
{
    Q_OBJECT
public:
    explicit TdmPrintB14B7(TdmMain &dm, QObject *owner = nullptr);
    ~TdmPrintB14B7() override;

    SqlDataSet *tqSelectRecapEmplois;
    // By chapter, the general row ('G') last.
    SqlDataSet *tqChargesCommunes;
    RecapEmploisReport *ppReportRecapEmplois;
    ChargesCommunesReport *ppReportChargesCommunes;

    // Destination 0 the printer (with the print notice), 1 the screen, any
    // other nothing. DocType 0, 1, 2 set DestinataireCommandePublique to
    // "Avant le C.A.", "Pour le C.A.", "Pour les A.C."; any other keeps it.
    // B14's document is "Recapitulatif des emplois" when NomSaisie, else
    // "Piece B14" and the DocType's suffix ("-avant CA", "-pour CA", "-pour
    // AC", none); B7's "Piece B7" and that suffix, kept by any other DocType.
    void PrintPieceB14(int Destination, int DocType, bool NomSaisie);
    void PrintPieceB7(int Destination, int DocType);

private:
    void Reopen(SqlDataSet &dataSet);
    void FillHeader(PiecesContext &context);

    TdmMain &FdmMain;
    std::unique_ptr<DataSetPipeline> FRecapRows, FChargesRows;
};
