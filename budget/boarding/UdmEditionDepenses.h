#pragma once
// Piece B4, "Calcul détaillé de l'hébergement": the expenses of the
// boarding-service entry, the report that lays out receipts (from
// TdmEditionRecettes) and expenses code by code, and its print. A piece that
// cannot be printed says so and answers false: a batch never counts it as
// printed.

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class DataSetPipeline;
class PieceB4Report;
class Report;
class SqlDataSet;
class TdmEditionRecettes;
class TdmMain;

// The recipient printed on the piece, set by PrintPieceB4.
extern QString DestinataireB4;

class TdmEditionDepenses : public QObject
{
    Q_OBJECT
public:
    TdmEditionDepenses(TdmMain &dm, TdmEditionRecettes &recettes, QObject *owner = nullptr);
    ~TdmEditionDepenses() override;

    // Destination 0 the printer, 1 the screen; DocType 0 before the board, 1
    // for the board, 2 for the control authorities; NomSaisie when printed
    // from the boarding-service menu (the job is then named "Sah-Saisie").
    // True once the piece went to the printer or its preview closed; false
    // when the entry is missing (its warning shown), the print dialog was
    // cancelled, or printing failed (shown and logged).
    bool PrintPieceB4(int Destination, int DocType, bool NomSaisie);

    // The piece's report: a board batch lends it its printer setup.
    Report &ppReportSAH() const;

    void OpenDataSets();
    void CloseDataSets();
    QList<SqlDataSet *> DataSets() const;

    SqlDataSet *tqGetDepensesPAIR;
    SqlDataSet *tqGetDepensesTRS;
    SqlDataSet *tqGetDepensesStd;
    SqlDataSet *tqGetDLinesStd;
    SqlDataSet *tqGetDVF;
    SqlDataSet *tqGetDepensesREPA;
    SqlDataSet *tqGetDepensesPCC;
    SqlDataSet *tqGetDepensesDCP;
    SqlDataSet *tqGetDepensesLinesDCP;
    SqlDataSet *tqGetDepensesDRX;
    SqlDataSet *tqGetDepensesLinesDRX;

private:
    void ReadContext(int DocType);

    TdmMain &FdmMain;
    TdmEditionRecettes &FRecettes;
    std::vector<std::unique_ptr<DataSetPipeline>> FPipelines;
    PieceB4Report *FReport = nullptr;
};

extern TdmEditionDepenses *dmEditionDepenses;
