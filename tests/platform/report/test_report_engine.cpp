// The report engine's layout: groups, sub-reports, totals, page numbers,
// hidden rows and fields, kept-together groups and chains of sections,
// checked on the text of the PDF it writes.
#include "PdfReadBack.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportPipeline.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

QString money(qint64 units) { return AmountMask(AmountMask::forDecimals(2)).format(Montant::fromUnits(units)); }

// Prints a report to a PDF in a private folder and reads its pages back.
struct PrintedReport
{
    // Prints, then reads the file back, so a test sees what reached the PDF rather than the layout
    // in memory. The object must outlive any use of the file, because the temporary folder is
    // removed with it.
    explicit PrintedReport(Report &report)
    {
        file = dir.filePath(QStringLiteral("report.pdf"));
        report.printToPdf(file);
        pages = pdfPagesText(file);
        // Cells of one row come back with varying gaps between them. Squeezing the blanks lets a
        // test search for a whole row such as "CH05-2 Compte 2 12.00"; line ends must survive,
        // since the row patterns below rely on them.
        for (QString &page : pages)
            page = squeezeSpaces(page);
        info = pdfInfo(file);
    }
    // Gives the 1-based number of the first page holding the text, or 0 when no page has it.
    // Callers subtract 1 before indexing pages.
    int pageOf(const QString &text) const
    {
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i].contains(text))
                return i + 1;
        return 0;
    }
    QTemporaryDir dir;
    QString file;
    QStringList pages;
    PdfInfo info;
};

// Budget-like data: chapters of two types and two services, each chapter
// with three accounts of two management codes.
struct BudgetData
{
    struct Chapter { QString type, service, serviceLabel, code; qint64 prepared; };
    std::vector<Chapter> chapters;

    BudgetData()
    {
        // n runs on across the three type and service pairs, giving CH00 to CH11 with amounts 100
        // to 1200: four chapters each for D/G, D/Z and R/G. Rows of one type or service must stay
        // next to each other, since the report's groups follow changes of value from row to row.
        int n = 0;
        for (const auto &[type, service, label] : {std::tuple{"D", "G", "Service général"},
                                                    std::tuple{"D", "Z", "Opérations en capital"},
                                                    std::tuple{"R", "G", "Service général"}})
            for (int i = 0; i < 4; ++i, ++n)
                chapters.push_back({type, service, label, QStringLiteral("CH%1").arg(n, 2, 10, QChar(u'0')),
                                    (n + 1) * 100});
    }

    // Amounts go in as text with four decimals, as in "200.0000" for CH01. CH01 alone gets a null
    // MONTANT1, which NullAmountsPrintAsZero looks for.
    MemoryPipeline chapterPipeline() const
    {
        std::vector<MemoryPipeline::Row> rows;
        for (const Chapter &c : chapters)
            rows.push_back({c.type, c.service, c.serviceLabel, c.code, QStringLiteral("Chapitre ") + c.code,
                            QString::number(c.prepared) + QStringLiteral(".0000"),
                            c.code == QLatin1String("CH01") ? QVariant() : QVariant(QStringLiteral("7.5"))});
        return MemoryPipeline({"ATYPECHAPITRE", "ACODESERVICE", "ALIBSERVICE", "ACHAP", "ALIB", "MONTANT2", "MONTANT1"},
                              rows);
    }

    static MemoryPipeline accountPipeline()
    {
        // The rows are computed from the parameters of the query, so their text proves which
        // parent row asked for them: with ACHAP at CH05 the accounts are CH05-1 to CH05-3. The
        // second account has a null MONTANT1.
        return MemoryPipeline({"ACOMPTE", "ALIB", "MONTANT2", "MONTANT1"}, [](const QVariantMap &p) {
            const QString chapter = p.value(QStringLiteral("ACHAP")).toString();
            std::vector<MemoryPipeline::Row> rows;
            for (int i = 1; i <= 3; ++i)
                rows.push_back({chapter + u'-' + QString::number(i), QStringLiteral("Compte %1").arg(i),
                                QStringLiteral("12"), i == 2 ? QVariant() : QVariant(qlonglong(3))});
            return rows;
        });
    }

    static MemoryPipeline codePipeline()
    {
        // Of the two parameters the report links, the rows depend on ACOMPTE alone; ACHAP1 is
        // checked through lastParameters. The row 99999 has a null label so that the report's
        // visibility rule has something to hide.
        return MemoryPipeline({"AGESTION", "ALIB", "MONTANT2", "MONTANT1"}, [](const QVariantMap &p) {
            const QString account = p.value(QStringLiteral("ACOMPTE")).toString();
            return std::vector<MemoryPipeline::Row>{
                {QStringLiteral("00000"), QStringLiteral("Sans code ") + account, QStringLiteral("5"), QStringLiteral("4")},
                {QStringLiteral("99999"), QVariant(), QStringLiteral("1"), QStringLiteral("1")},
                {QStringLiteral("10000"), QStringLiteral("Code ") + account, QStringLiteral("7"), QStringLiteral("2")}};
        });
    }
};

class BudgetLikeReport : public Report
{
public:
    // The pipelines are passed on by address, so they must outlive the report. Without the page
    // count, the report can be sent to the PDF while it is still being laid out, which the
    // streaming test relies on.
    BudgetLikeReport(ReportPipeline &chapters, ReportPipeline &accounts, ReportPipeline &codes,
                     bool withPageCount = true)
    {
        setDocumentName(QStringLiteral("Budget-Visualisation"));
        setOrientation(QPageLayout::Landscape);
        // An A4 landscape page is 297 mm wide, so these margins leave 284.3 mm. The rightmost
        // cells, which start at 244 and are 40 wide, end at 284, just inside.
        setMargins(6.35, 6.35, 6.35, 6.35);
        setAmountMask(AmountMask::forDecimals(2));
        setPipeline(&chapters);

        ReportBand &header = pageHeader(32);
        header.text({0, 0, 120, 6}, QStringLiteral("Académie de Testville"));
        header.pageNumber({180, 0, 40, 6});
        if (withPageCount)
            header.pageOfPages({244, 0, 40, 6}).alignRight();
        header.text({0, 7, 284, 7}, QStringLiteral("Préparation du budget 2025")).bold().underline().pointSize(12).alignCenter();
        // A page header has no row of its own, so its text is worked out from the row current when
        // the page is printed. Since the type group starts a new page, one page never mixes
        // spending and receipts and the wording holds for the whole page.
        header.text({50, 15, 150, 6}, [](const RowContext &row) {
            return row.text(QStringLiteral("ATYPECHAPITRE")) == QLatin1String("R") ? QStringLiteral("Prévisions de recettes")
                                                                                 : QStringLiteral("Ouvertures de crédits");
        });
        header.diagonalCell({0, 14, 45, 16}, QStringLiteral("Procédures"), QStringLiteral("Nomenclature(*)"));

        ReportSection &chaptersPart = body();
        // The groups go from the widest to the narrowest: type, service, chapter. Service G occurs
        // under both D and R, but the rows of Z lie between them, so its second run is a new group
        // with a new total.
        ReportGroup &type = chaptersPart.group(QStringLiteral("ATYPECHAPITRE")).newPage();
        ReportGroup &service = chaptersPart.group(QStringLiteral("ACODESERVICE"));
        // The printed bands of one chapter add up to 7 + 3 × (6 + 2 × 6) = 61 mm. The body has
        // about 157 mm between page header and footer, so two chapters fit on a page and a third
        // would be cut without this rule.
        chaptersPart.group(QStringLiteral("ACHAP")).keepTogether();
        // The four sums add the same field and differ in when they restart. They belong to the
        // chapter section, so the MONTANT2 of accounts and codes does not enter them. By service
        // they give 1000, 2600 and 4200, by type 3600 and 4200, and overall 7800.
        ReportSum &serviceTotal = chaptersPart.sum(QStringLiteral("MONTANT2")).resetAtGroup(service);
        ReportSum &typeTotal = chaptersPart.sum(QStringLiteral("MONTANT2")).resetAtGroup(type);
        ReportSum &pageTotal = chaptersPart.sum(QStringLiteral("MONTANT2")).resetPerPage();
        ReportSum &grandTotal = chaptersPart.sum(QStringLiteral("MONTANT2")).neverReset();

        ReportBand &chapter = chaptersPart.detail(7);
        chapter.field({0, 0, 20, 7}, QStringLiteral("ACHAP")).bold();
        chapter.field({22, 0, 100, 7}, QStringLiteral("ALIB")).bold();
        chapter.amount({200, 0, 40, 7}, QStringLiteral("MONTANT2"));
        chapter.amount({244, 0, 40, 7}, QStringLiteral("MONTANT1"));
        chapter.vrule(198);
        chapter.vrule(242);

        ReportBand &serviceFooter = service.footer(7);
        // A footer prints after the last row of its group and must still read that row, not the
        // one that opens the next group; otherwise the label of the first service would name the
        // second.
        serviceFooter.text({22, 0, 100, 7}, [](const RowContext &row) {
            return QStringLiteral("Total ") + row.text(QStringLiteral("ALIBSERVICE"));
        }).bold();
        serviceFooter.amount({200, 0, 40, 7}, serviceTotal).framed();

        ReportBand &typeFooter = type.footer(8);
        typeFooter.text({22, 0, 100, 8}, [](const RowContext &row) {
            return row.text(QStringLiteral("ATYPECHAPITRE")) == QLatin1String("D") ? QStringLiteral("Total des dépenses")
                                                                                 : QStringLiteral("Total des recettes");
        }).bold();
        typeFooter.amount({200, 0, 40, 8}, typeTotal).bold();

        // The first name is the parameter of the sub-report's query, the second the field that
        // supplies its value. The accounts are queried again with each chapter row.
        ReportSection &accountsPart = chaptersPart.subReport(&accounts).linkParameter(QStringLiteral("ACHAP"), QStringLiteral("ACHAP"));
        ReportBand &account = accountsPart.detail(6);
        account.field({8, 0, 20, 6}, QStringLiteral("ACOMPTE"));
        account.field({30, 0, 90, 6}, QStringLiteral("ALIB"));
        account.amount({200, 0, 40, 6}, QStringLiteral("MONTANT2"));
        account.amount({244, 0, 40, 6}, QStringLiteral("MONTANT1"));

        // ACHAP is not a column of the accounts, so its value has to come from the chapter row one
        // level further up. Naming the parameter ACHAP1 also shows that parameter and field names
        // may differ.
        ReportSection &codesPart = accountsPart.subReport(&codes)
                                       .linkParameter(QStringLiteral("ACHAP1"), QStringLiteral("ACHAP"))
                                       .linkParameter(QStringLiteral("ACOMPTE"), QStringLiteral("ACOMPTE"));
        // The rule hides the whole band for a row with no label, whereas the rule on the amount
        // below hides one cell and leaves the rest of the line in place.
        ReportBand &code = codesPart.detail(6).visibleWhen([](const RowContext &row) { return !row.isNull(QStringLiteral("ALIB")); });
        code.field({16, 0, 20, 6}, QStringLiteral("AGESTION"));
        code.field({38, 0, 90, 6}, QStringLiteral("ALIB"));
        code.amount({200, 0, 40, 6}, QStringLiteral("MONTANT2"));
        code.amount({244, 0, 40, 6}, QStringLiteral("MONTANT1")).visibleWhen([](const RowContext &row) {
            return row.text(QStringLiteral("AGESTION")) != QLatin1String("00000");
        });

        ReportBand &footer = pageFooter(8);
        footer.text({100, 1, 60, 6}, QStringLiteral("Total de la page :")).alignRight();
        footer.amount({162, 1, 40, 6}, pageTotal);

        // Calling summary with a height sets up the band; the call without one on the next
        // statement reaches the same band, so the label and the amount print on one line.
        body().summary(10).text({22, 2, 100, 7}, QStringLiteral("Total général"));
        body().summary().amount({200, 2, 40, 7}, grandTotal);
    }
};

class BudgetLikeReportTest : public testing::Test
{
protected:
    // Members are built in the order they are declared, and that order matters here: the data
    // feeds the pipelines, the report points to them, and printing runs while the fixture is being
    // built. Each test therefore starts from a report already printed once.
    BudgetData data;
    MemoryPipeline chapters = data.chapterPipeline();
    MemoryPipeline accounts = BudgetData::accountPipeline();
    MemoryPipeline codes = BudgetData::codePipeline();
    BudgetLikeReport report{chapters, accounts, codes};
    PrintedReport printed{report};

    qint64 sumOf(const std::function<bool(const BudgetData::Chapter &)> &which) const
    {
        qint64 total = 0;
        for (const auto &c : data.chapters)
            if (which(c))
                total += c.prepared;
        return total;
    }
};

TEST_F(BudgetLikeReportTest, PagesAreLandscapeA4NamedAfterTheDocument)
{
    EXPECT_GE(printed.info.pages, 4);
    EXPECT_EQ(printed.pages.size(), printed.info.pages);
    // A4 landscape in points of 1/72 inch: 297 / 25.4 × 72 = 841.89 wide and 210 / 25.4 × 72 =
    // 595.28 high. The tolerance covers rounding in the PDF.
    EXPECT_NEAR(printed.info.pageSizePt.width(), 841.89, 0.5);
    EXPECT_NEAR(printed.info.pageSizePt.height(), 595.28, 0.5);
    EXPECT_EQ(printed.info.title, QStringLiteral("Budget-Visualisation"));
}

TEST_F(BudgetLikeReportTest, EveryPageCarriesItsHeaderWithPageNumberAndCount)
{
    const int count = printed.pages.size();
    for (int i = 0; i < count; ++i) {
        const QString &page = printed.pages[i];
        EXPECT_TRUE(page.contains(QStringLiteral("Page n° %1").arg(i + 1))) << page.toStdString();
        // pdftotext may close up the blanks around the slash.
        const QRegularExpression pageOfPages(QStringLiteral("\\b%1 ?/ ?%2\\b").arg(i + 1).arg(count));
        EXPECT_TRUE(pageOfPages.match(page).hasMatch()) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Préparation du budget 2025")));
        EXPECT_TRUE(page.contains(QStringLiteral("Procédures")));
        EXPECT_TRUE(page.contains(QStringLiteral("Nomenclature(*)")));
    }
}

// CH08 is the first receipts chapter, so its page must come after those of CH00 to CH07 and of the
// spending total. The header on that page must already speak of receipts, which fails if it is
// printed from the last spending row.
TEST_F(BudgetLikeReportTest, EachChapterTypeStartsAPageAndTheHeaderFollowsTheRow)
{
    const int receipts = printed.pageOf(QStringLiteral("CH08 Chapitre CH08"));
    ASSERT_GT(receipts, 0);
    EXPECT_LT(printed.pageOf(QStringLiteral("Total des dépenses")), receipts);
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(printed.pageOf(QStringLiteral("CH%1 Chapitre").arg(i, 2, 10, QChar(u'0'))), receipts);
    EXPECT_TRUE(printed.pages[receipts - 1].contains(QStringLiteral("Prévisions de recettes")));
    EXPECT_FALSE(printed.pages[receipts - 1].contains(QStringLiteral("Ouvertures de crédits")));
    EXPECT_TRUE(printed.pages[0].contains(QStringLiteral("Ouvertures de crédits")));
}

// The pages are joined because a total may fall on any page. The second "Total Service général" is
// the telling one: it must be 4200, for the receipts alone, and would be larger if the sum ran on
// from the spending chapters.
TEST_F(BudgetLikeReportTest, GroupTotalsStartAgainWithEachGroup)
{
    const QString text = printed.pages.join(u'\n');
    auto chapter = [](const char *type, const char *service) {
        return [=](const BudgetData::Chapter &c) {
            return c.type == QLatin1String(type) && (!*service || c.service == QLatin1String(service));
        };
    };
    EXPECT_TRUE(text.contains(QStringLiteral("Total Service général ") + money(sumOf(chapter("D", "G")))));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Opérations en capital ") + money(sumOf(chapter("D", "Z")))));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Service général ") + money(sumOf(chapter("R", "G")))));
    EXPECT_TRUE(text.contains(QStringLiteral("Total des dépenses ") + money(sumOf(chapter("D", "")))));
    EXPECT_TRUE(text.contains(QStringLiteral("Total des recettes ") + money(sumOf(chapter("R", "")))));
    EXPECT_TRUE(printed.pages.last().contains(QStringLiteral("Total général ") + money(sumOf([](auto &) { return true; }))));
}

// Rebuilds the expected total from the chapter rows read on the page itself, so it holds wherever
// the page breaks fall. A page with CH00 and CH01 must show 300.00, and one without a chapter row
// 0.00. A chapter moved to the next page must be counted there.
TEST_F(BudgetLikeReportTest, PageFooterTotalsTheChaptersOfItsPage)
{
    // The code must open a line and be followed by "Chapitre", which leaves out account rows such
    // as "CH05-2 Compte 2". The pattern is not in multiline mode, where ^ would match at each
    // line, so the line end is spelled out as an alternative.
    static const QRegularExpression chapterRow(QStringLiteral("(?:^|\\n) ?(CH\\d\\d) Chapitre"));
    for (const QString &page : printed.pages) {
        qint64 expected = 0;
        for (auto m = chapterRow.globalMatch(page); m.hasNext();) {
            const QString code = m.next().captured(1);
            for (const auto &c : data.chapters)
                if (c.code == code)
                    expected += c.prepared;
        }
        EXPECT_TRUE(page.contains(QStringLiteral("Total de la page : ") + money(expected))) << page.toStdString();
    }
}

// The counts are exact: 12 chapters open the accounts 12 times, and their 36 accounts open the
// codes 36 times. Moving a kept-together chapter to another page must therefore not run its
// queries again. The last parameters seen are those of the third account of CH11.
TEST_F(BudgetLikeReportTest, SubReportsAreQueriedForEachParentRow)
{
    EXPECT_EQ(accounts.openCount(), int(data.chapters.size()));
    EXPECT_EQ(codes.openCount(), int(data.chapters.size()) * 3);
    EXPECT_EQ(codes.lastParameters().value(QStringLiteral("ACHAP1")), QVariant(QStringLiteral("CH11")));
    EXPECT_EQ(codes.lastParameters().value(QStringLiteral("ACOMPTE")), QVariant(QStringLiteral("CH11-3")));
    const QString text = printed.pages.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("CH05-2 Compte 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("10000 Code CH05-2 7.00 2.00")));
}

TEST_F(BudgetLikeReportTest, RowsAndFieldsAreHiddenByTheirRules)
{
    const QString text = printed.pages.join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("99999")));   // a code without label does not print
    // The amount hidden for the null code leaves its line with one amount.
    static const QRegularExpression nullCodeLine(QStringLiteral("00000 Sans code CH03-1 5.00 *(\\n|$)"));
    // The pattern wants the line to end right after 5.00. If the hidden amount still printed, 4.00
    // would stand there and the match would fail.
    EXPECT_TRUE(nullCodeLine.match(text).hasMatch()) << text.toStdString();
}

// An amount prints a null as zero unless told otherwise. The two lines cover both levels: the
// second account of a chapter, and CH01, whose prepared amount is (1 + 1) × 100 = 200.
TEST_F(BudgetLikeReportTest, NullAmountsPrintAsZero)
{
    const QString text = printed.pages.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("CH04-2 Compte 2 12.00 0.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("CH01 Chapitre CH01 200.00 0.00")));
}

TEST_F(BudgetLikeReportTest, AChapterKeptTogetherIsNeverCutAcrossPages)
{
    for (const auto &c : data.chapters) {
        const int page = printed.pageOf(c.code + QStringLiteral(" Chapitre"));
        ASSERT_GT(page, 0) << c.code.toStdString();
        // "Code CH05-2" is the label of the last code printed under an account. Finding the one of
        // each account on the page of the chapter's first line shows that nothing in between was
        // cut. The search is case-sensitive, so "Sans code" does not match.
        for (int a = 1; a <= 3; ++a)
            EXPECT_EQ(printed.pageOf(QStringLiteral("Code %1-%2").arg(c.code).arg(a)), page) << c.code.toStdString();
    }
}

// Two groups whose second does not fit under the first on one page.
class TwoGroupsReport : public Report
{
public:
    TwoGroupsReport(ReportPipeline &rows, bool keepTogether)
    {
        setPipeline(&rows);
        pageHeader(10).text({0, 0, 100, 8}, QStringLiteral("En-tête"));
        ReportGroup &group = body().group(QStringLiteral("GRP")).keepTogether(keepTogether);
        group.header(10).field({0, 0, 100, 10}, QStringLiteral("GRP")).bold();
        body().detail(10).field({10, 0, 100, 10}, QStringLiteral("LIB"));
    }
};

// With the 10 mm bands of TwoGroupsReport, the page header and group A take 10 + 10 + 200 = 220
// mm. Group B needs 10 + 80 = 90 mm: too much for what is left of a 297 mm page, yet well within a
// page of its own.
MemoryPipeline twoGroups()
{
    std::vector<MemoryPipeline::Row> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({QStringLiteral("Groupe A"), QStringLiteral("Ligne A%1").arg(i)});
    for (int i = 0; i < 8; ++i)
        rows.push_back({QStringLiteral("Groupe B"), QStringLiteral("Ligne B%1").arg(i)});
    return MemoryPipeline({"GRP", "LIB"}, rows);
}

TEST(ReportKeepTogether, AGroupThatFitsOnAPageMovesToTheNextOneWhole)
{
    // Both settings give two pages and put the last row of group B on the second, so what tells
    // them apart is where the group's header and first row land.
    for (const bool keep : {true, false}) {
        MemoryPipeline rows = twoGroups();
        TwoGroupsReport report(rows, keep);
        const PrintedReport printed(report);
        ASSERT_EQ(printed.pages.size(), 2);
        const int groupB = printed.pageOf(QStringLiteral("Groupe B"));
        EXPECT_EQ(printed.pageOf(QStringLiteral("Ligne B7")), 2);
        if (keep) {
            EXPECT_EQ(groupB, 2);
            EXPECT_EQ(printed.pageOf(QStringLiteral("Ligne B0")), 2);
        } else {
            EXPECT_EQ(groupB, 1);   // cut: header and first rows under group A
            EXPECT_EQ(printed.pageOf(QStringLiteral("Ligne B0")), 1);
        }
    }
}

// A report made of a chain of sections, as the official pieces are.
class ChainedPiecesReport : public Report
{
public:
    ChainedPiecesReport(ReportPipeline &reserves, ReportPipeline &lines, ReportPipeline &empty, bool thirdShown)
    {
        setDocumentName(QStringLiteral("Pièces générales"));
        setOrientation(QPageLayout::Landscape);
        pageHeader(8).text({0, 0, 200, 8}, QStringLiteral("En-tête du rapport"));
        pageFooter(8).text({0, 0, 200, 8}, QStringLiteral("Pied du rapport")).alignCenter();
        pageFooter().printOnLastPage(false);
        // The body has no rows of its own and its detail takes no height; it serves to carry the
        // sections below, which print in the order they are added.
        body().detail(0);

        // A section with a page header and footer of its own gets pages of its own: they replace
        // the report's header and footer there, and the next section starts on a new page.
        ReportSection &b11 = body().subReport(&reserves);
        b11.pageHeader(10).text({0, 0, 200, 10}, QStringLiteral("Pièce B1.1 - Situation estimée des réserves"));
        b11.pageFooter(8).text({0, 0, 200, 8}, QStringLiteral("Fonds de roulement"));
        b11.detail(8).field({0, 0, 200, 8}, QStringLiteral("PRINT"));

        ReportSection &b2 = body().subReport(&lines).pageBreakAfter();
        b2.title(8).text({0, 0, 200, 8}, QStringLiteral("Pièce B2"));
        b2.detail(8).field({0, 0, 200, 8}, QStringLiteral("LIB"));

        // The flag is captured by value because the rule is called during layout, long after the
        // constructor and its parameter are gone. The section reads the same pipeline as B2, which
        // must therefore be able to start again from its first row.
        ReportSection &hidden = body().subReport(&lines).visibleWhen([thirdShown](const RowContext &) { return thirdShown; });
        hidden.title(8).text({0, 0, 200, 8}, QStringLiteral("Pièce B3"));

        // A section whose query returns no row prints nothing, not even its title.
        body().subReport(&empty).title(8).text({0, 0, 200, 8}, QStringLiteral("Pièce B5"));

        // A section without a pipeline is not the same as one with an empty pipeline: its detail
        // prints once, with fixed text.
        ReportSection &b6 = body().subReport(nullptr);
        b6.detail(8).text({0, 0, 200, 8}, QStringLiteral("Pièce B6"));
    }
};

TEST(ReportSections, ChainedSectionsPrintInOrderWithTheirOwnPages)
{
    MemoryPipeline reserves({"PRINT"}, {{QStringLiteral("Réserve 1")}, {QStringLiteral("Réserve 2")}});
    MemoryPipeline lines({"LIB"}, {{QStringLiteral("Ligne 1")}, {QStringLiteral("Ligne 2")}});
    MemoryPipeline empty({"LIB"});
    ChainedPiecesReport report(reserves, lines, empty, false);
    const PrintedReport printed(report);

    // One page for B1.1, one for B2 and one for B6. The hidden B3 and the empty B5 lie between the
    // last two and must not add a blank page.
    ASSERT_EQ(printed.pages.size(), 3);
    // B1.1 on a page of its own, with its own header and footer.
    EXPECT_TRUE(printed.pages[0].contains(QStringLiteral("Pièce B1.1")));
    EXPECT_TRUE(printed.pages[0].contains(QStringLiteral("Réserve 2")));
    EXPECT_TRUE(printed.pages[0].contains(QStringLiteral("Fonds de roulement")));
    EXPECT_FALSE(printed.pages[0].contains(QStringLiteral("En-tête du rapport")));
    // Then the report's own pages: B2 and a page break after it; B3 hidden, B5 empty.
    EXPECT_TRUE(printed.pages[1].contains(QStringLiteral("En-tête du rapport")));
    EXPECT_TRUE(printed.pages[1].contains(QStringLiteral("Ligne 2")));
    EXPECT_TRUE(printed.pages[1].contains(QStringLiteral("Pied du rapport")));
    EXPECT_EQ(printed.pageOf(QStringLiteral("Pièce B3")), 0);
    EXPECT_EQ(printed.pageOf(QStringLiteral("Pièce B5")), 0);
    EXPECT_TRUE(printed.pages[2].contains(QStringLiteral("Pièce B6")));
    // The report's footer is left off the last page.
    EXPECT_FALSE(printed.pages[2].contains(QStringLiteral("Pied du rapport")));
    EXPECT_EQ(printed.info.title, QStringLiteral("Pièces générales"));
}

// The pages of the report laid out whole, then printed to a PDF: how every
// report printed before pages went out as they were laid out.
QStringList HeldPagesText(Report &report, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    report.printerSetup().applyTo(printer);
    // Format and file name are set after the report's setup has been applied, so that they have
    // the last word over whatever it put in the printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    report.generate().print(printer);
    return pdfPagesText(file);
}

// A report that prints no page count goes to the PDF page by page as it is
// laid out, with the very text the pages held to the end gave; one that does
// is still laid out whole first.
TEST(ReportStreaming, PagesPrintedAsTheyAreLaidOutGiveTheSameText)
{
    BudgetData data;
    MemoryPipeline chapters = data.chapterPipeline(), accounts = BudgetData::accountPipeline(),
                   codes = BudgetData::codePipeline();
    MemoryPipeline reserves({"PRINT"}, {{QStringLiteral("Réserve 1")}, {QStringLiteral("Réserve 2")}});
    MemoryPipeline lines({"LIB"}, {{QStringLiteral("Ligne 1")}, {QStringLiteral("Ligne 2")}});
    MemoryPipeline empty({"LIB"});
    // The two budget reports share their pipelines, and each report is laid out twice below, once
    // by printToPdf and once by generate. The pipelines must give the same rows at each pass for
    // the texts to compare.
    BudgetLikeReport withCount(chapters, accounts, codes), withoutCount(chapters, accounts, codes, false);
    ChainedPiecesReport pieces(reserves, lines, empty, true);
    struct Case { const char *what; Report &report; bool streamed; };
    const Case cases[] = {
        {"budget with page count", withCount, false},
        {"budget without page count", withoutCount, true},
        {"sections with their own pages, footer off the last page", pieces, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Whether a report uses the page count decides how it is printed: the total must be known
        // before the first page can be written, so such a report cannot go out page by page.
        EXPECT_EQ(c.report.usesPageCount(), !c.streamed);
        const PrintedReport printed(c.report);
        const QStringList held = HeldPagesText(c.report, printed.dir.filePath(QStringLiteral("held.pdf")));
        // Guards the comparison below, which would also succeed on two empty lists.
        EXPECT_GE(held.size(), 3);
        // Reads the file again instead of using printed.pages, whose blanks have been squeezed:
        // the two ways of printing must agree on the raw text, spacing included.
        QStringList streamed = pdfPagesText(printed.file);
        EXPECT_EQ(streamed, held);
    }
}

// B3 consists of a title alone, and the single row of its pipeline is enough to print it once its
// rule allows. The empty reserves show the reverse case, a section with no rule against it but
// nothing to print.
TEST(ReportSections, AHiddenSectionShowsWhenItsRuleAllows)
{
    MemoryPipeline reserves({"PRINT"});
    MemoryPipeline lines({"LIB"}, {{QStringLiteral("Ligne 1")}});
    MemoryPipeline empty({"LIB"});
    ChainedPiecesReport report(reserves, lines, empty, true);
    const PrintedReport printed(report);
    EXPECT_GT(printed.pageOf(QStringLiteral("Pièce B3")), 0);
    EXPECT_EQ(printed.pageOf(QStringLiteral("Pièce B1.1")), 0);   // no reserve row: the section is left out
}

// The texts laid out on one page of a generated document.
QStringList textsOn(const ReportDocument &document, int page)
{
    QStringList texts;
    // Keeps the text runs in drawing order and skips frames and other operations. A wrapped text
    // counts as one entry, its lines joined by a blank. Pages are numbered from 0 here, unlike in
    // pageOf.
    for (const DrawOp &op : document.page(page).ops)
        if (const auto *run = std::get_if<TextRun>(&op))
            texts << run->lines.join(u' ');
    return texts;
}

// Builds one or two runs of rows, each sharing a group value. Labels are numbered from 0 and start
// with the group's name, so they can never equal the group header's own text.
MemoryPipeline numberedRows(const QString &group, int count, const QString &secondGroup = {}, int secondCount = 0)
{
    std::vector<MemoryPipeline::Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({group, QStringLiteral("%1 ligne %2").arg(group).arg(i)});
    for (int i = 0; i < secondCount; ++i)
        rows.push_back({secondGroup, QStringLiteral("%1 ligne %2").arg(secondGroup).arg(i)});
    return MemoryPipeline({"GRP", "LIB"}, rows);
}

TEST(ReportGroups, HeaderIsPrintedAgainOnEachPageOfItsGroup)
{
    // Forty rows of 10 mm and a header need more than one A4 page but fit on two, even with the
    // header repeated.
    MemoryPipeline rows = numberedRows(QStringLiteral("Chapitre 60"), 40);
    Report report;
    report.setPipeline(&rows);
    ReportGroup &group = report.body().group(QStringLiteral("GRP")).reprintHeaderOnNewPage();
    group.header(10).field({0, 0, 100, 10}, QStringLiteral("GRP")).bold();
    report.body().detail(10).field({10, 0, 100, 10}, QStringLiteral("LIB"));
    const ReportDocument document = report.generate();
    ASSERT_EQ(document.pageCount(), 2);
    EXPECT_EQ(textsOn(document, 0).first(), QStringLiteral("Chapitre 60"));
    EXPECT_EQ(textsOn(document, 1).first(), QStringLiteral("Chapitre 60"));
    // The count compares whole entries, so "Chapitre 60 ligne 3" does not count as a header. A sum
    // of 2, with a header first on both pages, means exactly one on each.
    EXPECT_EQ(textsOn(document, 0).count(QStringLiteral("Chapitre 60")) + textsOn(document, 1).count(QStringLiteral("Chapitre 60")), 2);
}

TEST(ReportGroups, AGroupStartsAPageWhenTooLittleRoomRemains)
{
    struct Case { double minimumSpace; int pageOfSecondGroup; };
    // The second group needs 20 mm for its header and row, which fits in the 24 mm or so left
    // under the first, so with no minimum the report stays on one page. Asking for 25.4 mm sends
    // the group to page 2, although it would have fitted.
    for (const Case c : {Case{0, 1}, Case{25.4, 2}}) {
        // 26 rows of 10 mm leave about 24 mm on a portrait page.
        MemoryPipeline rows = numberedRows(QStringLiteral("Fournitures"), 25, QStringLiteral("Services"), 1);
        Report report;
        report.setPipeline(&rows);
        ReportGroup &group = report.body().group(QStringLiteral("GRP")).newPageIfLessThan(c.minimumSpace);
        group.header(10).field({0, 0, 100, 10}, QStringLiteral("GRP"));
        report.body().detail(10).field({10, 0, 100, 10}, QStringLiteral("LIB"));
        const ReportDocument document = report.generate();
        ASSERT_EQ(document.pageCount(), c.pageOfSecondGroup);
        EXPECT_TRUE(textsOn(document, c.pageOfSecondGroup - 1).contains(QStringLiteral("Services"))) << c.minimumSpace;
    }
}

TEST(ReportBands, BeforePrintShowsARowThatAfterPrintHidesAgain)
{
    MemoryPipeline rows({"SERVICE", "MONTANT"}, {{QStringLiteral("G"), 10}, {QStringLiteral("S"), 20}, {QStringLiteral("Z"), 40}});
    Report report;
    report.setPipeline(&rows);
    ReportGroup &service = report.body().group(QStringLiteral("SERVICE"));
    // The condition leaves Z out of the sum, which runs 10, 30, 30 over the three services. It is
    // never reset, so the footer of S shows 10 + 20 = 30.
    ReportSum &firstSection = report.body().sum(QStringLiteral("MONTANT")).when([](const RowContext &row) {
        return row.text(QStringLiteral("SERVICE")) != QLatin1String("Z");
    }).neverReset();
    ReportBand &footer = service.footer(8);
    footer.field({0, 0, 20, 8}, QStringLiteral("SERVICE"));
    ReportText &sectionTotal = footer.text({20, 0, 60, 8}, QStringLiteral("Total 1ère Section"));
    // The amount asks for the label's state while the footer prints, so beforePrint has to run
    // before the rules of the band's items are read. Both then show for S alone. The label is
    // captured by reference and must live as long as the report's rules.
    footer.amount({80, 0, 40, 8}, firstSection).visibleWhen([&sectionTotal](const RowContext &) { return sectionTotal.isVisible(); });
    sectionTotal.setVisible(false);
    footer.beforePrint([&sectionTotal](const RowContext &row) {
        sectionTotal.setVisible(row.text(QStringLiteral("SERVICE")) == QLatin1String("S"));
    });
    footer.afterPrint([&sectionTotal](const RowContext &) { sectionTotal.setVisible(false); });

    const QStringList texts = textsOn(report.generate(), 0);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("Total 1ère Section"),
                                  QStringLiteral("30.00"), QStringLiteral("Z")}));
    EXPECT_FALSE(sectionTotal.isVisible());
}

TEST(ReportAmounts, NullAndZeroAmountsPrintAsTheItemAsks)
{
    struct Case { bool blankWhenZero, blankWhenNull; QStringList expected; };
    // The three rows hold a null, a zero and 1234.5. Blanking zeros also blanks the null, which
    // counts as zero, so one amount is left. Blanking nulls leaves the true zero printed as 0.00.
    for (const Case &c : {Case{false, false, {"0.00", "0.00", "1 234.50"}}, Case{true, false, {"1 234.50"}},
                          Case{false, true, {"0.00", "1 234.50"}}}) {
        MemoryPipeline rows({"M"}, {{QVariant()}, {QStringLiteral("0.0000")}, {QStringLiteral("1234.5")}});
        Report report;
        report.setPipeline(&rows);
        report.body().detail(6).amount({0, 0, 40, 6}, QStringLiteral("M")).blankWhenZero(c.blankWhenZero).blankWhenNull(c.blankWhenNull);
        EXPECT_EQ(textsOn(report.generate(), 0), c.expected);
    }
}

TEST(ReportLayoutFaults, AFieldNoRowHasIsReported)
{
    MemoryPipeline rows({"A"}, {{1}});
    Report report;
    report.setPipeline(&rows);
    // Naming an unknown column is accepted here, outside the try block. The error is expected from
    // generate, once a row is there to be read, and its message must name the field.
    report.body().detail(5).field({0, 0, 50, 5}, QStringLiteral("B"));
    try {
        report.generate();
        FAIL() << "a missing field must not print blank";
    } catch (const ReportError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("« B »")));
    }
}

TEST(ReportLayout, WrappedTextGrowsItsBandAndFramedCellsFollow)
{
    // The first label has 240 characters, far more than a 60 mm cell holds on one line, and the
    // second fits easily. The pair checks that a band grows for its own row and is back at 6 mm
    // for the next.
    MemoryPipeline rows({"LIB"}, {{QString(QStringLiteral("mot ")).repeated(60)}, {QStringLiteral("court")}});
    Report report;
    report.setPipeline(&rows);
    ReportBand &row = report.body().detail(6);
    row.field({0, 0, 60, 6}, QStringLiteral("LIB")).wordWrap().frameToBandHeight();
    row.text({60, 0, 30, 6}, QStringLiteral("voisin")).frameToBandHeight();
    const ReportDocument document = report.generate();
    ASSERT_EQ(document.pageCount(), 1);
    std::vector<double> frameHeights;
    for (const DrawOp &op : document.page(0).ops)
        if (const auto *frame = std::get_if<FrameRun>(&op))
            frameHeights.push_back(frame->box.height());
    // Two framed cells on each of two rows give four frames, in drawing order: indexes 0 and 1 for
    // the tall row, 2 and 3 for the short one. The test stops here on another count, before the
    // indexing below.
    ASSERT_EQ(frameHeights.size(), 4u);
    EXPECT_GT(frameHeights[0], 20.0);                 // many lines
    EXPECT_DOUBLE_EQ(frameHeights[1], frameHeights[0]);   // the neighbour cell follows the row
    EXPECT_DOUBLE_EQ(frameHeights[2], 6.0);
    EXPECT_DOUBLE_EQ(frameHeights[3], 6.0);
}

} // namespace
