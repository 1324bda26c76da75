// A report over the program's data sets on the test server: a query for the
// rows, a read procedure re-run for each of them, one statement read once for
// all of them or read forward a batch at a time, exact amounts throughout.
#include "BatchedKeyedPipeline.h"
#include "DataSetPipeline.h"
#include "PdfReadBack.h"
#include "Report.h"
#include "ReportError.h"
#include "SqlDataSet.h"
#include "TestDatabase.h"

#include <algorithm>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool adminExec(const QString &sql)
{
    QSqlQuery query(TestDatabase::shared().admin());
    return query.exec(sql);
}

class ChapterAccountsReport : public Report
{
public:
    // The accounts are asked for by the parameter `link`, the chapter row's `chapterField`.
    ChapterAccountsReport(ReportPipeline &chapters, ReportPipeline &accounts, const QString &link = QStringLiteral("ACHAP"),
                          const QString &chapterField = QStringLiteral("ACHAP"))
    {
        setDocumentName(QStringLiteral("Chapitres et comptes"));
        setAmountMask(AmountMask::forDecimals(4));
        setPipeline(&chapters);
        ReportBand &chapter = body().detail(7);
        chapter.field({0, 0, 20, 7}, QStringLiteral("ACHAP")).bold();
        chapter.field({22, 0, 80, 7}, QStringLiteral("ALIB")).bold();
        chapter.amount({120, 0, 60, 7}, QStringLiteral("MONTANT"));
        ReportSection &accountPart = body().subReport(&accounts).linkParameter(link, chapterField);
        ReportSum &accountTotal = accountPart.sum(QStringLiteral("MONTANT"));
        ReportBand &account = accountPart.detail(6);
        account.field({8, 0, 20, 6}, QStringLiteral("ACOMPTE"));
        account.amount({120, 0, 60, 6}, QStringLiteral("MONTANT"));
        ReportBand &total = accountPart.summary(6);
        total.text({8, 0, 60, 6}, QStringLiteral("Total des comptes"));
        total.amount({120, 0, 60, 6}, accountTotal);
    }
};

class ReportOverDataSets : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TestDatabase &db = TestDatabase::shared();
        if (!TestDatabase::serverAvailable() || !db.isValid())
            return;
        for (const char *sql : {
                 "CREATE TABLE RPT_CHAP (ACHAP VARCHAR(5) PRIMARY KEY, ALIB VARCHAR(40), MONTANT DECIMAL(18,4))",
                 "CREATE TABLE RPT_COMPTE (ACHAP VARCHAR(5), ACOMPTE VARCHAR(10), MONTANT DECIMAL(18,4))",
                 "CREATE PROCEDURE RPT_COMPTES(ACHAP VARCHAR(5)) "
                 "SELECT C.ACOMPTE, C.MONTANT FROM RPT_COMPTE C WHERE C.ACHAP = ACHAP ORDER BY C.ACOMPTE",
                 // The chapters numbered in their order; the accounts numbered
                 // in theirs, each with its chapter's number.
                 "CREATE VIEW RPT_CHAP_RANG AS SELECT ROW_NUMBER() OVER (ORDER BY ACHAP) AS ARANG, ACHAP, ALIB, MONTANT "
                 "FROM RPT_CHAP",
                 "CREATE VIEW RPT_COMPTE_RANG AS SELECT ROW_NUMBER() OVER (ORDER BY K.ARANG, C.ACOMPTE) AS ARANG, "
                 "K.ARANG AS ARANGCHAP, C.ACOMPTE, C.MONTANT FROM RPT_COMPTE C JOIN RPT_CHAP_RANG K ON K.ACHAP = C.ACHAP",
                 "CREATE TABLE RPT_ORPHELIN (ARANG INT, ARANGCHAP INT, ACOMPTE VARCHAR(10), MONTANT DECIMAL(18,4) DEFAULT 1)",
                 "INSERT INTO RPT_CHAP VALUES ('011', 'Activités pédagogiques', 99999999999999.9999), "
                 "('X''1', 'Chapitre à l''apostrophe', NULL)",
                 "INSERT INTO RPT_COMPTE VALUES ('011', '6011', 0.1000), ('011', '6012', 0.2000), "
                 "('011', '6013', 0.0001), ('X''1', '6068', 12.5)"})
            ASSERT_TRUE(adminExec(QString::fromUtf8(sql))) << sql;
    }

    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        const QString connection = TestDatabase::shared().admin().connectionName();
        chapters.setConnectionName(connection);
        accounts.setConnectionName(connection);
    }

    SqlDataSet chapters{QStringLiteral("select ARANG, ACHAP, ALIB, MONTANT from RPT_CHAP_RANG order by ARANG"), nullptr};
    SqlDataSet accounts{QStringLiteral("CALL RPT_COMPTES(:ACHAP)"), nullptr};
};

TEST_F(ReportOverDataSets, PrintsEachChapterWithItsAccountsReadByTheProcedure)
{
    DataSetPipeline chapterRows(chapters), accountRows(accounts);
    ChapterAccountsReport report(chapterRows, accountRows);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chapitres.pdf"));
    report.printToPdf(file);
    const QString text = squeezeSpaces(pdfPagesText(file).join(u'\n'));

    // Exact amounts: a double would not keep the last decimal of this one.
    EXPECT_TRUE(text.contains(QStringLiteral("011 Activités pédagogiques 99 999 999 999 999.9999"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6013 0.0001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total des comptes 0.3001")));
    // A quote in the parent's value is a value for the procedure, nothing more.
    EXPECT_TRUE(text.contains(QStringLiteral("X'1 Chapitre à l'apostrophe 0.0000")));
    EXPECT_TRUE(text.contains(QStringLiteral("6068 12.5000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total des comptes 12.5000")));
    EXPECT_EQ(accounts.param(QStringLiteral("ACHAP")), QVariant(QStringLiteral("X'1")));
}

// The accounts read forward in the chapters' order, a batch at a time: the
// same pages whether a batch holds one row or all of them.
TEST_F(ReportOverDataSets, AccountsReadForwardByBatchesPrintWhatOneStatementAChapterPrinted)
{
    QTemporaryDir dir;
    auto print = [&](ReportPipeline &accountRows, const QString &link, const QString &chapterField) {
        DataSetPipeline chapterRows(chapters);
        ChapterAccountsReport report(chapterRows, accountRows, link, chapterField);
        const QString file = dir.filePath(QStringLiteral("chapitres.pdf"));
        report.printToPdf(file);
        return pdfPagesText(file);
    };
    DataSetPipeline perChapter(accounts);
    const QStringList expected = print(perChapter, QStringLiteral("ACHAP"), QStringLiteral("ACHAP"));
    ASSERT_TRUE(expected.join(QString()).contains(QStringLiteral("6068")));

    const QString numbered = QStringLiteral("SELECT * FROM RPT_COMPTE_RANG WHERE ARANG > :ARANG ORDER BY ARANG LIMIT %1");
    // Four account rows: the batches read, the empty one that ends them included.
    const struct { int rows, runs; } batches[] = {{1, 5}, {2, 3}, {1000, 2}};
    for (const auto [batchRows, batchRuns] : batches) {
        SCOPED_TRACE(batchRows);
        SqlDataSet batch(numbered.arg(batchRows), nullptr);
        batch.setConnectionName(TestDatabase::shared().admin().connectionName());
        int runs = 0, mostRows = 0;
        QObject::connect(&batch, &SqlDataSet::opened, [&] {
            ++runs;
            mostRows = std::max(mostRows, batch.recordCount());
        });
        BatchedKeyedPipeline forward(batch, QStringLiteral("ARANG"), QStringLiteral("ARANGCHAP"));
        EXPECT_EQ(print(forward, QStringLiteral("ARANGCHAP"), QStringLiteral("ARANG")), expected);
        EXPECT_EQ(runs, batchRuns);
        EXPECT_EQ(mostRows, std::min(batchRows, 4));

        // Read again from the start: a parent without rows leaves the next
        // one's rows, rows left unread by an open are passed by the next one.
        forward.rewind();
        forward.open({{QStringLiteral("arangchap"), 0}});
        EXPECT_TRUE(forward.eof());
        forward.open({{QStringLiteral("ARANGCHAP"), 1}});
        ASSERT_FALSE(forward.eof());
        EXPECT_EQ(forward.value(QStringLiteral("ACOMPTE")), QVariant(QStringLiteral("6011")));
        forward.next();
        EXPECT_EQ(forward.value(QStringLiteral("acompte")), QVariant(QStringLiteral("6012")));
        forward.open({{QStringLiteral("ARANGCHAP"), 2}});
        ASSERT_FALSE(forward.eof());
        EXPECT_EQ(forward.value(QStringLiteral("ACOMPTE")), QVariant(QStringLiteral("6068")));
        forward.next();
        EXPECT_TRUE(forward.eof());
        EXPECT_TRUE(forward.value(QStringLiteral("ACOMPTE")).isNull());
        // Another parameter, no parent number, a parent before the last one.
        for (const QVariantMap &wrong : {QVariantMap{{QStringLiteral("ACHAP"), QStringLiteral("011")}}, QVariantMap{},
                                         QVariantMap{{QStringLiteral("ARANGCHAP"), 1}}})
            EXPECT_THROW(forward.open(wrong), ReportError);
    }
}

// An account row that no chapter row asks for stops the report with an error
// that says so, and no file is written: no account is left out unseen.
TEST_F(ReportOverDataSets, AccountOfNoChapterIsAnError)
{
    // The chapters are 1 (011) and 2 (X'1).
    const struct { const char *name, *rows, *orphan; } cases[] = {
        {"without chapter number, first", "(1, NULL, '6011'), (2, 1, '6012'), (3, 2, '6068')", "1"},
        {"of a chapter passed already", "(1, 1, '6011'), (2, 2, '6068'), (3, 1, '6012')", "3"},
        {"of a chapter after the last one", "(1, 1, '6011'), (2, 2, '6068'), (3, 3, '6099')", "3"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chapitres.pdf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(adminExec(QStringLiteral("DELETE FROM RPT_ORPHELIN")));
        ASSERT_TRUE(adminExec(QStringLiteral("INSERT INTO RPT_ORPHELIN (ARANG, ARANGCHAP, ACOMPTE) VALUES ")
                              + QString::fromLatin1(c.rows)));
        SqlDataSet batch(QStringLiteral("SELECT * FROM RPT_ORPHELIN WHERE ARANG > :ARANG ORDER BY ARANG LIMIT 2"), nullptr);
        batch.setConnectionName(TestDatabase::shared().admin().connectionName());
        BatchedKeyedPipeline forward(batch, QStringLiteral("ARANG"), QStringLiteral("ARANGCHAP"));
        DataSetPipeline chapterRows(chapters);
        ChapterAccountsReport report(chapterRows, forward, QStringLiteral("ARANGCHAP"), QStringLiteral("ARANG"));
        try {
            report.printToPdf(file);
            ADD_FAILURE() << "imprimé sans erreur :\n" << pdfPagesText(file).join(u'\n').toStdString();
        } catch (const ReportError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("L'état ne peut pas être imprimé : la ligne %1 de « %2 » ne correspond "
                                                  "à aucune ligne du niveau supérieur.")
                                       .arg(QString::fromLatin1(c.orphan), batch.sql()));
        }
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

} // namespace
