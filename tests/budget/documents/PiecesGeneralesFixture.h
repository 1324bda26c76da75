#pragma once
// The general budget pieces' data module on a small supporting establishment
// (fixtures/pieces_generales.sql), printed to PDF and read back.

#include "../shell/GettersFixture.h"

#include "FormatSettings.h"
#include "PieceReadBack.h"
#include "SqlDataSet.h"
#include "UdmPrintB1.h"

#include <QTemporaryDir>

inline const QString kLycee = QStringLiteral("0000010L");

class PiecesGenerales : public GettersFixture
{
protected:
    void SetUp() override
    {
        GettersFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        loadFixtureFile(QStringLiteral(DOCUMENTS_FIXTURES "/pieces_generales.sql"));
        EtabCourant = kLycee;
        LibelleEtabCourant = QStringLiteral("Lycee Jean Moulin");
        AnneeExercice = 2011;
        TypeSACDEtabCourant = u'A';
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        DestinatairePieces.clear();
        PhaseEditionSACD = QChar();
        IsPiecesImprimees = false;
        print = std::make_unique<TdmPrintB1>(*dm);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        print.reset();
        GettersFixture::TearDown();
    }

    // The general pieces to a PDF file through the printer destination, no dialog.
    QStringList PrintPages(int docType, const QString &name = QStringLiteral("pieces.pdf"))
    {
        Report &report = *print->ppReportAutonome;
        report.printerSetup().outputFileName = dir.filePath(name);
        report.setPrintDialogShown(false);
        print->PrintPiecesGenerales(0, nullptr, docType);
        return pdfPagesText(dir.filePath(name));
    }

    bool AnyDataSetOpen() const
    {
        for (const SqlDataSet *dataSet : print->findChildren<SqlDataSet *>())
            if (dataSet->isOpen())
                return true;
        return false;
    }

    std::unique_ptr<TdmPrintB1> print;
    QTemporaryDir dir;
};
