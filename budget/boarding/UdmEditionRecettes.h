#pragma once
// The receipts of piece B4: the working establishment's receipt codes of the
// boarding-service entry and their lines, as the piece lays them out. The
// data sets are opened by PrintPieceB4 just before the piece prints and
// closed right after; the detail sets are opened again for each code.

#include <QList>
#include <QObject>
#include <memory>
#include <vector>

class DataSetPipeline;
class SqlDataSet;
class TdmMain;

class TdmEditionRecettes : public QObject
{
    Q_OBJECT
public:
    explicit TdmEditionRecettes(TdmMain &dm, QObject *owner = nullptr);
    ~TdmEditionRecettes() override;

    // Opens every master data set for EtabCourant; the detail data sets get
    // the establishment and wait for their code.
    void OpenDataSets();
    void CloseDataSets();
    QList<SqlDataSet *> DataSets() const;

    // Receipt codes counted per pupil or meal, and their lines with a count.
    SqlDataSet *tqGetRecettesStd;
    SqlDataSet *tqGetRecettesLinesStd;
    // Flat-rate payments received (IN2, DP2) and their sums.
    SqlDataSet *tqGetRecettesVF;
    SqlDataSet *tqGetRecettesLinesVF;
    // The total of the meals sold.
    SqlDataSet *tqGetRecettesRP;
    // Other receipts (AR, ARN) and their lines.
    SqlDataSet *tqGetRecettesARX;
    SqlDataSet *tqGetRecettesLinesARX;
    // The receipts recapitulation and its lines.
    SqlDataSet *tqGetRecettesRCP;
    SqlDataSet *tqGetRecettesLinesRCP;

    DataSetPipeline &plGetRecettesStd() const { return *FPipelines[0]; }
    DataSetPipeline &plGetRecettesLinesStd() const { return *FPipelines[1]; }
    DataSetPipeline &plGetRecettesVF() const { return *FPipelines[2]; }
    DataSetPipeline &plGetRecettesLinesVF() const { return *FPipelines[3]; }
    DataSetPipeline &plGetRecettesRP() const { return *FPipelines[4]; }
    DataSetPipeline &plGetRecettesARX() const { return *FPipelines[5]; }
    DataSetPipeline &plGetRecettesLinesARX() const { return *FPipelines[6]; }
    DataSetPipeline &plGetRecettesRCP() const { return *FPipelines[7]; }
    DataSetPipeline &plGetRecettesLinesRCP() const { return *FPipelines[8]; }

private:
    TdmMain &FdmMain;
    std::vector<std::unique_ptr<DataSetPipeline>> FPipelines;
};

extern TdmEditionRecettes *dmEditionRecettes;
