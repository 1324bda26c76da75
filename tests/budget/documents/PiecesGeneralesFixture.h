#pragma once
// The general budget pieces' data module on a small supporting establishment
// (fixtures/pieces_generales.sql), printed to PDF and read back.

#include "../shell/GettersFixture.h"

#include "FormatSettings.h"
#include "PieceReadBack.h"
#include "SqlDataSet.h"
#include "UdmPrintB1.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

inline const QString kLycee = QStringLiteral("0000010L");

// A procedure call and the sentence it must refuse with.
struct RefusedCall
{
    const char *call, *sentence;
};

// The read procedures hold their own rules whatever the session: even
// without strict mode, a value that does not fit is refused with its
// sentence (error 1644), never cut or rounded into another value. Gives the
// session, for the calls that must pass.
inline QSqlDatabase ExpectRefusedWithoutStrictMode(std::initializer_list<RefusedCall> calls)
{
    TestDatabase &db = TestDatabase::shared();
    QSqlDatabase lenient = db.connect(db.appUser(), db.appPassword(), db.name());
    QSqlQuery mode(lenient);
    EXPECT_TRUE(mode.exec(QStringLiteral("SET SESSION sql_mode = ''")));
    for (const RefusedCall &c : calls) {
        QSqlQuery query(lenient);
        EXPECT_FALSE(query.exec(QString::fromLatin1(c.call))) << c.call;
        EXPECT_EQ(query.lastError().nativeErrorCode(), QStringLiteral("1644")) << c.call;
        EXPECT_TRUE(query.lastError().databaseText().contains(QString::fromUtf8(c.sentence)))
            << c.call << " : " << query.lastError().databaseText().toStdString();
    }
    return lenient;
}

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
