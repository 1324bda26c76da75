// The layouts and rules of the budget pieces over rows held in memory,
// printed to PDF and read back: the sign thresholds of the forecast pieces,
// the voted-credits rule, a chapter running over two pages.
#include "PieceLayouts.h"
#include "PieceReadBack.h"
#include "Report.h"
#include "ReportPipeline.h"
#include "ReportSection.h"

#include <QTemporaryDir>

using namespace PieceReadBack;

namespace {

// Captions that CellsOf hands to Cells along with the line caption: kFirst for B1.2 and B1.4,
// kSecond for B1.3 and B1.5. They must match the printed text letter for letter, accents included.
const QString kFirst = QStringLiteral("Total Budget principal (1) (Première section)");
const QString kSecond = QStringLiteral("Budget principal (2) - Deuxième section");

// Amounts enter the rows as text inside the QVariant, not as numbers, so "1000" has to be turned
// into "1 000.00" by the printing side.
QVariant Amount(const char *text)
{
    return QString::fromLatin1(text);
}

// The forecast pieces B1.2 to B1.5 over one chapter a side and the two capital rows.
class ForecastReport : public Report
{
public:
    // Each piece gets its own pipeline, while all four share the one context. In the braces, the
    // first flag is true for the two receipts pieces and the second for the two capital ones. The
    // tests fill the context after construction, so the pieces have to read it when they print,
    // not when they are added here.
    ForecastReport()
        : depenses(Fields(), {{"A1 ", "Enseignement", "G", Amount("1000"), Amount("1000")}}),
          depensesCapital(Fields(), {{"", "", "Z", Amount("400"), Amount("400")}}),
          recettes(Fields(), {{"AR ", "Recettes", "G", Amount("900"), Amount("900")}}),
          recettesCapital(Fields(), {{"", "", "Z", Amount("200"), Amount("200")}})
    {
        setOrientation(QPageLayout::Landscape);
        setMargins(6.35, 6.35, 6.35, 2.54);
        setFont(QFont(QStringLiteral("Arial"), 8));
        AddForecastPiece(body(), depenses, context, {QStringLiteral("Pièce B1.2"), false, false});
        AddForecastPiece(body(), depensesCapital, context, {QStringLiteral("Pièce B1.3"), false, true});
        AddForecastPiece(body(), recettes, context, {QStringLiteral("Pièce B1.4"), true, false});
        AddForecastPiece(body(), recettesCapital, context, {QStringLiteral("Pièce B1.5"), true, true});
    }

    // Static because the constructor's initialisers call it while the members are still being
    // built. The order sets the meaning of each row's values: MONTANT2 comes before MONTANT1,
    // which stays invisible here since both hold the same amount.
    static QStringList Fields() { return {"ACHAP", "ALIB", "ACODESERVICE", "MONTANT2", "MONTANT1"}; }

    // Prints first, then reads the same file back, one string per page. The context must be
    // complete before this call.
    QStringList Pages(const QString &file)
    {
        printToPdf(file);
        return pdfPagesText(file);
    }

    // Public and changed by the tests between construction and printing; the pieces were given
    // this very object.
    PiecesContext context;
    MemoryPipeline depenses, depensesCapital, recettes, recettesCapital;
};

// Reads the line with the given caption on the page of one piece. The section is taken from the
// last character of the piece's name, so "Pièce B1.3" and "Pièce B1.5" use kSecond and any other
// name falls back to kFirst.
QList<QStringList> CellsOf(const QStringList &pages, const QString &piece, const QString &caption)
{
    const bool capital = piece.endsWith(u'3') || piece.endsWith(u'5');
    return Cells(PageText(pages, piece), caption, capital ? kSecond : kFirst);
}

// Dereferences the parse result without a check, so pass only literals that parse as an amount.
Montant M(const char *text)
{
    return *Montant::parse(QString::fromLatin1(text));
}

} // namespace

// The thresholds differ by line: B1.2's excess prints from zero, the deficits
// and the decrease when strictly negative, the increase and B1.5's excess
// when strictly positive. Same figures in both columns, the voted column shown.
TEST(PieceLayouts, SignThresholdsOfTheForecastPieces)
{
    // One printed line: the piece it stands on, its caption and its three expected cells.
    struct Expected { const char *piece, *caption; QStringList cells; };
    // The three figures are, in order, the result of the first section, the change in working
    // capital and the gross total.
    struct Case { const char *name; SectionFigures figures; QList<Expected> lines; };
    // The line keeps its caption but its three cells stay blank. That differs from "0.00", which
    // is a printed amount.
    const QStringList none{"", "", ""};
    // Deficit case: -300 prints as 300.00 without its sign. B1.4 totals 900 + 300 = 1 200, and
    // B1.3's net is 1 700 - 300 = 1 400. Surplus case: B1.2 totals 1 000 + 250, B1.3 400 + 50,
    // B1.5 200 + 250. The gross 1 300 is the third figure as given, not the sum of the receipts
    // totals (900 + 450 = 1 350), and the net is 1 300 - 250 = 1 050.
    const Case cases[] = {
        {"excédent nul", {M("0"), M("0"), M("1400")},
         {{"Pièce B1.2", "Excédent de l'exercice (Virement à la deuxième section)", {"0.00", "0.00", "0.00"}},
          {"Pièce B1.2", "Total", {"1 000.00", "1 000.00", "1 000.00"}},
          {"Pièce B1.4", "Déficit de l'exercice (Virement à la deuxième section)", none},
          {"Pièce B1.3", "Déficit de l'exercice (Virement à la première section)", none},
          {"Pièce B1.5", "Excédent de l'exercice (Virement à la première section)", none},
          {"Pièce B1.5", "A déduire (virement entre sections)", {"0.00", "0.00", "0.00"}}}},
        {"déficit de 300 en première section", {M("-300"), M("-100"), M("1700")},
         {{"Pièce B1.2", "Excédent de l'exercice (Virement à la deuxième section)", none},
          {"Pièce B1.2", "Total", {"1 000.00", "1 000.00", "1 000.00"}},
          {"Pièce B1.4", "Déficit de l'exercice (Virement à la deuxième section)", {"300.00", "300.00", "300.00"}},
          {"Pièce B1.4", "Total", {"1 200.00", "1 200.00", "1 200.00"}},
          {"Pièce B1.3", "Déficit de l'exercice (Virement à la première section)", {"300.00", "300.00", "300.00"}},
          {"Pièce B1.3", "A déduire (virement entre sections)", {"300.00", "300.00", "300.00"}},
          {"Pièce B1.3", "Total net des dépenses", {"1 400.00", "1 400.00", "1 400.00"}},
          {"Pièce B1.5", "Excédent de l'exercice (Virement à la première section)", none},
          {"Pièce B1.5", "Diminution du fonds de roulement (Service général et Services spéciaux)",
           {"100.00", "100.00", "100.00"}},
          {"Pièce B1.5", "A déduire (virement entre sections)", {"300.00", "300.00", "300.00"}}}},
        {"excédent et fonds de roulement en hausse", {M("250"), M("50"), M("1300")},
         {{"Pièce B1.2", "Excédent de l'exercice (Virement à la deuxième section)", {"250.00", "250.00", "250.00"}},
          {"Pièce B1.2", "Total", {"1 250.00", "1 250.00", "1 250.00"}},
          {"Pièce B1.3", "Augmentation du fonds de roulement (Service général et Services spéciaux)",
           {"50.00", "50.00", "50.00"}},
          {"Pièce B1.3", "Total", {"450.00", "450.00", "450.00"}},
          {"Pièce B1.5", "Excédent de l'exercice (Virement à la première section)", {"250.00", "250.00", "250.00"}},
          {"Pièce B1.5", "Diminution du fonds de roulement (Service général et Services spéciaux)", none},
          {"Pièce B1.5", "Total", {"450.00", "450.00", "450.00"}},
          {"Pièce B1.5", "Total brut des recettes", {"1 300.00", "1 300.00", "1 300.00"}},
          {"Pièce B1.5", "Total net des recettes", {"1 050.00", "1 050.00", "1 050.00"}}}},
    };
    // Every case writes the same file name in this directory, so the pages must be read before the
    // next case prints over them.
    QTemporaryDir dir;
    // A new report for each case, so no figures carry over from the previous one.
    for (const Case &c : cases) {
        ForecastReport report;
        report.context.votesVisibles = true;
        report.context.figures = {c.figures, c.figures};
        const QStringList pages = report.Pages(dir.filePath(QStringLiteral("signes.pdf")));
        // One page per piece. The assertion ends the whole test, since the lookups by piece would
        // mean little on another page count.
        ASSERT_EQ(pages.size(), 4) << c.name;
        for (const Expected &e : c.lines)
            EXPECT_EQ(CellsOf(pages, QString::fromUtf8(e.piece), QString::fromUtf8(e.caption)), QList<QStringList>{e.cells})
                << c.name << " / " << e.piece << " / " << e.caption;
    }
}

// The voted columns follow the board's result (and, for an attached
// establishment, the transfer's phase); their captions stay whatever it is.
TEST(PieceLayouts, VotedCreditsRule)
{
    // With statut '3' and an empty result the phase decides: 'A' shows the columns, 'C' or no
    // phase hides them. A result takes precedence over the phase: "R" hides them despite 'A', "M"
    // shows them despite 'C'. With statut '1' an empty result hides them.
    const struct { char statut; const char *resultat; char phase; bool shown; } cases[] = {
        {'1', "A", 0, true},   {'1', "M", 0, true},   {'2', "R", 0, false}, {'1', "", 0, false},
        {'2', "N", 0, false},  {'3', "", 'A', true},  {'3', "", 'C', false}, {'3', "R", 'A', false},
        {'3', "", 0, false},   {'3', "M", 'C', true},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        // A phase of 0 in the table becomes a null QChar, which stands for no phase.
        const bool shown = VotesVisibles(QChar(c.statut), QString::fromLatin1(c.resultat), QChar(c.phase));
        EXPECT_EQ(shown, c.shown) << c.statut << " '" << c.resultat << "' " << c.phase;

        ForecastReport report;
        // The layout gets the computed value rather than the expected one, and the amount counts
        // below follow it too. An error in the rule therefore fails only the comparison above, and
        // the layout checks keep their own meaning.
        report.context.votesVisibles = shown;
        const QStringList pages = report.Pages(dir.filePath(QStringLiteral("votes.pdf")));
        const QString page = PageText(pages, QStringLiteral("Pièce B1.2"));
        EXPECT_TRUE(squeezeSpaces(page).contains(QStringLiteral("Crédits votés par le")));
        EXPECT_TRUE(squeezeSpaces(PageText(pages, QStringLiteral("Pièce B1.4"))).contains(QStringLiteral("Recettes votées par le")));
        // A chapter line and the totals of both sections: three amounts, or two.
        const qsizetype amounts = shown ? 3 : 2;
        // value(0) gives an empty entry when no line matches, so a missing line fails the
        // comparison instead of stopping the program. The list is "1 000.00" repeated two or three
        // times.
        EXPECT_EQ(LinesCaptioned(page, QStringLiteral("A1 Enseignement")).value(0).amounts,
                  QStringList(amounts, QStringLiteral("1 000.00")));
        // Only the number of amounts matters on the totals; their values are checked by the
        // threshold test.
        EXPECT_EQ(LinesCaptioned(page, QStringLiteral("Total")).value(0).amounts.size(), amounts);
        EXPECT_EQ(LinesCaptioned(PageText(pages, QStringLiteral("Pièce B1.3")), QStringLiteral("Total net des dépenses"))
                      .value(0).amounts.size(),
                  amounts);
    }
}

// Covers paging by chapter: 45 lines force A1 onto a second page, and the single line of B must
// start a page of its own.
TEST(PieceLayouts, AChapterOverTwoPagesRepeatsItsHeaderAndAnEmptyPiecePrintsNothing)
{
    const QStringList fields{"ACHAP", "ACHAPLIB", "ACOMPTE", "ACOMPTELIB", "AMONTANT1", "AMONTANT2"};
    std::vector<MemoryPipeline::Row> rows;
    // Account numbers are padded to two digits after the 60, from 6001 to 6045, so they have equal
    // length and stay in order as text.
    for (int i = 1; i <= 45; ++i)
        rows.push_back({"A1 ", "Enseignement", QStringLiteral("60%1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Compte %1").arg(i), Amount("10"), Amount("20")});
    rows.push_back({"B  ", "Vie de l'élève", "6068", "Autres", Amount("5"), Amount("7")});
    // The same fields but no row at all, to feed the second piece.
    MemoryPipeline lines(fields, rows), empty(fields, std::vector<MemoryPipeline::Row>{});

    Report report;
    report.setOrientation(QPageLayout::Landscape);
    report.setMargins(6.35, 6.35, 6.35, 2.54);
    report.setFont(QFont(QStringLiteral("Arial"), 8));
    PiecesContext context;
    context.destinataire = QStringLiteral("Pour le C.A.");
    // The first entry of LinePieces is expected to print as B2 and the second, which gets the
    // empty pipeline, as B3.
    AddLinePiece(report.body(), lines, context, LinePieces().at(0));
    AddLinePiece(report.body(), empty, context, LinePieces().at(1));
    QTemporaryDir dir;
    report.printToPdf(dir.filePath(QStringLiteral("lignes.pdf")));
    const QStringList pages = pdfPagesText(dir.filePath(QStringLiteral("lignes.pdf")));

    ASSERT_EQ(pages.size(), 3);   // A1 on two pages, B on the third; nothing of B3
    // Page numbers run from 1 to 3 across the chapters without restarting at B, and the piece,
    // recipient and chapter captions come back on the continuation page.
    for (int i = 0; i < 3; ++i) {
        const QString text = squeezeSpaces(pages[i]);
        EXPECT_TRUE(text.contains(QStringLiteral("Page n° %1").arg(i + 1))) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("Pièce B2"))) << i;
        EXPECT_TRUE(text.contains(QStringLiteral("Pour le C.A."))) << i;
        EXPECT_TRUE(text.contains(i < 2 ? QStringLiteral("Chapitre : A1 Enseignement")
                                        : QStringLiteral("Chapitre : B Vie de l'élève")))
            << i;
        EXPECT_FALSE(text.contains(QStringLiteral("Pièce B3")));
    }
    // The total covers the chapter's 45 lines, not just those of its last page: 45 x 10 = 450 and
    // 45 x 20 = 900.
    EXPECT_TRUE(HasLine(pages[1], QStringLiteral("Total du chapitre 450.00 900.00")));   // the voted total hidden
    // The total belongs to the end of the chapter, so the first page must carry no subtotal.
    EXPECT_FALSE(squeezeSpaces(pages[0]).contains(QStringLiteral("Total du chapitre")));
}
