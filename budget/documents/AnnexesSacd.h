#pragma once
// The annexes of the attached establishments in the general pieces: for a
// supporting establishment, one section per attached establishment it
// received, ahead of its own pieces: B10.1 to B10.5, B2 Bis to B9 Bis and the
// four ventilations, read from what the reception stored. Each section reads
// its rows again for its own establishment when it starts, so that a print
// never shows what an earlier print, or another section, read.

#include "PiecesContext.h"

#include <QChar>
#include <memory>
#include <vector>

class DataSetPipeline;
class QObject;
class ReportSection;
class RowContext;
class SqlDataSet;

class AnnexesSacd
{
public:
    // Builds the sections into `section` (the general pieces' SACD section);
    // the data sets belong to `owner`, the pieces' data module. `pieces` is the
    // general pieces' context, whose recipient line and voted-credits rule
    // the annexes share.
    AnnexesSacd(QObject &owner, ReportSection &section, const PiecesContext &pieces);
    ~AnnexesSacd();
    AnnexesSacd(const AnnexesSacd &) = delete;
    AnnexesSacd &operator=(const AnnexesSacd &) = delete;

    // The attached establishments of EtabCourant whose TRANSFERT is neither
    // blank nor null, one section each.
    SqlDataSet *tqSACDConcernes;
    // How many of them there are: the section shows only for a support ('2') that has one.
    SqlDataSet *tqNbSacd;
    SqlDataSet *tqB10Reserves, *tqRoulementsSACD;
    SqlDataSet *tqB1DepStdSACD, *tqB1DepCapSACD, *tqB1RecStdSACD, *tqB1RecCapSACD;
    SqlDataSet *tqB2SACD, *tqB3SACD, *tqB5SACD, *tqB6SACD, *tqB8SACD, *tqB9SACD;
    SqlDataSet *tqBV_6SACD, *tqBV_7SACD, *tqBV_DSACD, *tqBV_RSACD;

    // Decides, before a print, whether the annexes print for the working
    // establishment of legal status `statut`.
    void Prepare(QChar statut);
    // Closes every data set of the annexes.
    void Close();

private:
    void SectionStart(const RowContext &row);
    QList<SqlDataSet *> SectionDataSets() const;

    ReportSection &FSection;
    const PiecesContext &FPieces;
    // B10.1 names the supporting establishment; the other pieces the attached one.
    PiecesContext FContexteReserves, FContexte;
    FondsRoulementPiece FFondsRoulement;
    std::vector<std::unique_ptr<DataSetPipeline>> FPipelines;
};
