// The budget reports printed to PDF from a real database and read back as
// text: chapters, accounts and codes, service, first-section and type totals,
// the selections, the provisional statements and the balance of the sections.
#include "EntryFixture.h"

#include "BudgetReport.h"
#include "DataSetPipeline.h"
#include "ListReport.h"
#include "PdfReadBack.h"
#include "Print.h"
#include "SqlDataSet.h"
#include "UdmPrintBudget.h"
#include "VekError.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The lines of a page with their runs of blanks reduced to one.
QStringList Lines(const QString &page)
{
    // Blank lines are dropped, so neighbours in the result are rows that follow each other on the
    // page; the code level test relies on this when it looks at index + 1.
    QStringList lines;
    for (const QString &line : page.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << squeezeSpaces(line).trimmed();
    return lines;
}

// Compares whole lines, not parts of them. "A1 Enseignement 1 000.00 900.00" is not found if the
// row carries a third amount or a different one, which a search within the text could miss.
bool HasLine(const QString &page, const QString &line)
{
    return Lines(page).contains(line);
}

// The column where `text` ends on the first line that starts with `start`
// (pdftotext -layout keeps the horizontal positions); -1 when absent.
int EndColumn(const QString &page, const QString &start, const QString &text)
{
    // The search for text begins behind start, so digits within the code itself aren't matched.
    // The first line that begins with start decides: if text isn't on it the result is -1, even if
    // a later line has it. The end is measured rather than the beginning so that amounts of
    // different lengths can be compared.
    for (const QString &line : page.split(u'\n')) {
        if (!line.trimmed().startsWith(start))
            continue;
        const qsizetype at = line.indexOf(text, line.indexOf(start) + start.size());
        return at < 0 ? -1 : int(at + text.size());
    }
    return -1;
}

// The two amounts that end a line of the balance report.
std::pair<Montant, Montant> BalanceRow(const QString &page, const QString &caption)
{
    // The caption is matched lazily so that grouped thousands stay with their amount. For "1ère
    // Section 1 800.00 0.00" it stops at "1ère Section" and leaves 1 800.00 and 0.00; a greedy
    // match would take "1ère Section 1" and leave 800.00. The pattern is static, so it is compiled
    // once.
    static const QRegularExpression amounts(QStringLiteral("^(.*?\\S)\\s+(-?\\d{1,3}(?: \\d{3})*\\.\\d{2})\\s+(-?\\d{1,3}(?: \\d{3})*\\.\\d{2})$"));
    for (const QString &line : page.split(u'\n')) {
        const QRegularExpressionMatch m = amounts.match(line.trimmed());
        // The caption must be equal, not merely contained, or "Total 1ère Section" could be taken
        // for "1ère Section".
        if (m.hasMatch() && m.captured(1).trimmed() == caption) {
            // The grouping blanks are removed before parsing, "1 800.00" becoming "1800.00". The
            // pattern has already ensured digits with two decimals, so the result is dereferenced
            // directly.
            auto read = [](QString text) { return *Montant::parse(text.remove(u' ')); };
            return {read(m.captured(2)), read(m.captured(3))};
        }
    }
    // Records the failure and hands back two default amounts, so the caller's remaining checks
    // still run.
    ADD_FAILURE() << "ligne absente : " << caption.toStdString();
    return {};
}

} // namespace

// The budget of kEtab is built once in the database and shared by the tests, while the print
// module and the temporary directory are new for each. A test that adds rows to kEtab therefore
// has to remove them at its end; those that need other data create an establishment with a code of
// its own.
class PrintBudget : public EntryFixture
{
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        print = std::make_unique<TdmPrintBudget>(*dm);
        MasqueMontant = AmountMask::forDecimals(2);
        ASSERT_TRUE(dir.isValid());
        // The flag is set only after a build without failure, so that after a failed one the next
        // test tries again instead of reading half a budget.
        if (!fixtureMade) {
            MakeBudget();
            fixtureMade = !HasFailure();
        }
        // The reports read the current establishment from these globals, and tests move them to
        // others. Setting them here for each test makes the order of the tests irrelevant.
        EtabCourant = kEtab;
        LibelleEtabCourant = QStringLiteral("LYCEE DU PARC");
    }

    void TearDown() override
    {
        // The module was made on *dm, so it goes before the base fixture takes that down.
        print.reset();
        EntryFixture::TearDown();
    }

    // General, special and capital chapters on the expense side, capital-only
    // receipts; the running year has two of them.
    void MakeBudget()
    {
        // Creating an establishment also makes it the current one; ChapMont and WriteLigne below
        // take none as an argument and rely on that.
        CreateEstablishment(kEtab, QStringLiteral("LYCEE DU PARC"), QStringLiteral("LYON"));
        CreateCode(kEtab, QStringLiteral("AB"), QStringLiteral("Atelier bois"));
        CreateCode(kEtab, QStringLiteral("CD"), QStringLiteral("Cuisine"));
        // The chapter totals agree with the lines written below: A1 has 1000 in the year in
        // preparation, from 600 on 6063 and 250 plus 150 on 6064. The running year has only A1
        // with 900 and K2 with 1000, so the other rows must print 0.00 there.
        const struct { const char *chapitre, *type, *montant; int year; } amounts[] = {
            {"A1", "D", "1000", kExercice}, {"B", "D", "500", kExercice},   {"R1", "D", "300", kExercice},
            {"K1", "D", "2000", kExercice}, {"K2", "R", "3000", kExercice}, {"A1", "D", "900", kEnCours},
            {"K2", "R", "1000", kEnCours},
        };
        for (const auto &a : amounts)
            ASSERT_EQ(ChapMont(QString::fromLatin1(a.chapitre), QString::fromLatin1(a.type), a.montant, a.year), 0)
                << a.chapitre;
        // 6064 is split over the codes AB and CD, while 6063 has no code. This gives the reports
        // both an account with code rows and one without. Lines that name no year belong to the
        // one in preparation.
        const Ligne lines[] = {
            {"A1", "D", "6063", "", "600"},   {"A1", "D", "6064", "AB", "250"}, {"A1", "D", "6064", "CD", "150"},
            {"B", "D", "6068", "", "500"},    {"R1", "D", "6011", "", "300"},   {"K1", "D", "2183", "", "2000"},
            {"K2", "R", "1311", "", "3000"},  {"A1", "D", "6063", "", "900", kEnCours},
            {"K2", "R", "1311", "", "1000", kEnCours},
        };
        for (const Ligne &l : lines)
            ASSERT_EQ(WriteLigne(l), 0) << l.chapitre.toStdString() << " " << l.compte.toStdString();
    }

    // Sets all the options before PrepareBudget, which reads them, then prints and returns the
    // text of each page. From the cases in the tests, selection 0 is the whole budget, 1 a single
    // chapter, 2 the expenses and 3 the receipts. chapitre and type count for 1; their empty
    // defaults also clear what an earlier call in the same test left in the module. The same PDF
    // is overwritten each time.
    QStringList PrintBudgetPages(int selection, bool avecGestions, bool provisoire = false,
                                 const QString &chapitre = {}, const QString &type = {})
    {
        print->Selection = selection;
        print->AvecGestions = avecGestions;
        print->Chapitre = chapitre;
        print->TypeChapitre = type;
        print->PrepareBudget(provisoire);
        const QString file = dir.filePath(QStringLiteral("budget.pdf"));
        print->ImprimeBudgetPdf(QStringLiteral("Budget-Visualisation"), file);
        // The chapters must be closed once the report is done, and not stay open until the next
        // preparation.
        EXPECT_FALSE(print->tqChapitres->isOpen());
        return pdfPagesText(file);
    }

    // Each establishment of these tests has its own number, 3200001 to 3200005, so none of them
    // sees another's chapters.
    inline static const QString kEtab = EtabCode(3200001);
    inline static bool fixtureMade = false;
    std::unique_ptr<TdmPrintBudget> print;
    QTemporaryDir dir;
};

// Prints the whole budget without codes and checks it page by page: the headings, then the rows
// that must and must not appear, and last the columns the amounts stand in.
TEST_F(PrintBudget, BudgetShowsChaptersAccountsAndTheTotalsWhereTheyBelong)
{
    const QStringList pages = PrintBudgetPages(0, false);
    // One page per type and service: expenses G, S, Z; receipts Z.
    ASSERT_EQ(pages.size(), 4);
    for (const QString &page : pages) {
        const QString text = squeezeSpaces(page);
        EXPECT_TRUE(text.contains(QStringLiteral("Académie de PARIS"))) << page.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Etablissement : ") + kEtab + QStringLiteral(" LYCEE DU PARC LYON")));
        EXPECT_TRUE(text.contains(QStringLiteral("Préparation du budget 2011")));
        EXPECT_TRUE(text.contains(QStringLiteral("Exercice en préparation")));
        EXPECT_TRUE(text.contains(QStringLiteral("Niveau global Niveau détail Niveau global Niveau détail")));
        EXPECT_FALSE(text.contains(QStringLiteral("Atelier bois")));
    }
    // The heading depends on the type of chapter: the first three pages hold expenses and speak of
    // credits, the fourth holds receipts and speaks of forecasts.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(squeezeSpaces(pages[i]).contains(QStringLiteral("Ouvertures de crédits le 15/11/2010")))
            << pages[i].toStdString();
    EXPECT_TRUE(squeezeSpaces(pages[3]).contains(QStringLiteral("Prévisions de recettes le 15/11/2010")));
    EXPECT_TRUE(squeezeSpaces(pages[0]).contains(QStringLiteral("Page n° 1")));
    EXPECT_TRUE(squeezeSpaces(pages[3]).contains(QStringLiteral("Page n° 4")));

    // The totals build up from page to page. A1 and B make 1 500 for the general services; R1 adds
    // 300 for a first section of 1 800; K1 adds 2 000 for 3 800 of expenses. The absent texts
    // check that a total is printed only after the last service it covers: the first section's on
    // page 2, the expenses' on page 3, and none of the first section among the receipts.
    struct Expected { int page; QStringList present; QStringList absent; };
    const Expected expected[] = {
        {0,
         {"A1 Enseignement 1 000.00 900.00", "6063 Fournitures d'entretien 600.00 900.00",
          "6064 Fournitures administratives 400.00 0.00", "B Vie de l'élève 500.00 0.00",
          "6068 Autres matières et fournitures 500.00 0.00", "Total Services généraux 1 500.00 1 500.00 900.00 900.00"},
         {"Total 1ère Section", "Total des dépenses"}},
        {1,
         {"R1 Restauration et hébergement 300.00 0.00", "6011 Achats de denrées alimentaires 300.00 0.00",
          "Total Services spéciaux 300.00 300.00 0.00 0.00", "Total 1ère Section 1 800.00 1 800.00 900.00 900.00"},
         {"Total des dépenses"}},
        {2,
         {"K1 Opérations en capital-emplois 2 000.00 0.00", "Total Opérations en capital 2 000.00 2 000.00 0.00 0.00",
          "Total des dépenses 3 800.00 3 800.00 900.00 900.00"},
         {"Total 1ère Section"}},
        {3,
         {"K2 Ressources en capital 3 000.00 1 000.00", "1311 Subventions d'équipement État 3 000.00 1 000.00",
          "Total Opérations en capital 3 000.00 3 000.00 1 000.00 1 000.00",
          "Total des recettes 3 000.00 3 000.00 1 000.00 1 000.00"},
         {"Total 1ère Section", "Total des dépenses"}},
    };
    for (const Expected &e : expected) {
        for (const QString &line : e.present)
            EXPECT_TRUE(HasLine(pages[e.page], line)) << "page " << e.page + 1 << " : " << line.toStdString() << "\n"
                                                      << pages[e.page].toStdString();
        for (const QString &text : e.absent)
            EXPECT_FALSE(squeezeSpaces(pages[e.page]).contains(text)) << "page " << e.page + 1 << " : " << text.toStdString();
    }
    // Without codes the account amounts stand in the detail column, right of
    // the chapter's global amount.
    const int chapterEnd = EndColumn(pages[0], QStringLiteral("A1"), QStringLiteral("1 000.00"));
    const int accountEnd = EndColumn(pages[0], QStringLiteral("6063"), QStringLiteral("600.00"));
    // Without this check a chapter that wasn't found would give -1, and the difference below would
    // be large enough to pass. A missing account gives a negative difference and fails by itself.
    ASSERT_GT(chapterEnd, 0);
    EXPECT_GT(accountEnd - chapterEnd, 10);
}

TEST_F(PrintBudget, CodeLevelPrintsOnlyWhenAskedWithTheAccountsInTheGlobalColumns)
{
    // Expenses only, with codes: the three expense pages of the fixture, without the receipts
    // page.
    const QStringList pages = PrintBudgetPages(2, true);
    ASSERT_EQ(pages.size(), 3);
    const QString &page = pages[0];
    for (const char *line : {"6064 Fournitures administratives 400.00 0.00", "AB Atelier bois 250.00 0.00",
                             "CD Cuisine 150.00 0.00", "6063 Fournitures d'entretien 600.00 900.00"})
        EXPECT_TRUE(HasLine(page, QString::fromUtf8(line))) << line << "\n" << page.toStdString();
    // The lines without code give no code row.
    const QStringList lines = Lines(page);
    const qsizetype account = lines.indexOf(QStringLiteral("6063 Fournitures d'entretien 600.00 900.00"));
    // indexOf gives -1 when the row is missing, and account + 1 would then silently look at the
    // first line of the page.
    ASSERT_GE(account, 0);
    // 6063 has no code, so the next row has to be the next account; a blank code row in between
    // would show up here.
    EXPECT_TRUE(lines.at(account + 1).startsWith(QStringLiteral("6064"))) << lines.at(account + 1).toStdString();

    const int chapterEnd = EndColumn(page, QStringLiteral("A1"), QStringLiteral("1 000.00"));
    // With codes printed, the detail column belongs to them and the account moves to the chapter's
    // column. Two characters of tolerance allow for the text extraction, which places glyphs on a
    // character grid; the code amounts have to end more than ten characters to the right.
    EXPECT_LE(std::abs(EndColumn(page, QStringLiteral("6064"), QStringLiteral("400.00")) - chapterEnd), 2);
    EXPECT_GT(EndColumn(page, QStringLiteral("AB"), QStringLiteral("250.00")) - chapterEnd, 10);
    // Expenses only.
    for (const QString &p : pages)
        EXPECT_FALSE(p.contains(QStringLiteral("Prévisions de recettes")));
}

TEST_F(PrintBudget, SelectionsPrintTheirChaptersAndOneChapterHasNoTotals)
{
    // A single chapter must come without any total, since "Total" as a bare word is among its
    // absent texts. The two cases with selection 1 take one chapter of each type; selection 3
    // leaves out the expenses.
    struct Case { int selection; const char *chapitre, *type; int pages; QStringList present, absent; };
    const Case cases[] = {
        {1, "A1", "D", 1, {"A1 Enseignement 1 000.00 900.00"}, {"Total", "B Vie", "R1", "K1", "K2"}},
        {1, "K2", "R", 1, {"K2 Ressources en capital 3 000.00 1 000.00"}, {"Total", "A1"}},
        {3, "", "", 1, {"Total des recettes 3 000.00 3 000.00 1 000.00 1 000.00"}, {"Total des dépenses", "A1"}},
    };
    for (const Case &c : cases) {
        const QStringList pages = PrintBudgetPages(c.selection, false, false, QString::fromLatin1(c.chapitre),
                                                   QString::fromLatin1(c.type));
        ASSERT_EQ(pages.size(), c.pages) << c.selection << c.chapitre;
        const QString text = pages.join(u'\n');
        for (const QString &line : c.present)
            EXPECT_TRUE(HasLine(text, line)) << c.selection << " " << line.toStdString() << "\n" << text.toStdString();
        for (const QString &word : c.absent)
            EXPECT_FALSE(squeezeSpaces(text).contains(word)) << c.selection << c.chapitre << " " << word.toStdString();
    }
    // Set directly on the module, because the preparation itself has to throw and no report may
    // follow. Four is the first value beyond the known selections.
    print->Selection = 4;
    EXPECT_THROW(print->PrepareBudget(false), ConversionError);
}

// The provisional statements read the provisional lines of the year in
// preparation (a chapter's amount is the sum of its lines) beside the voted
// running year.
TEST_F(PrintBudget, ProvisionalStatementsReadTheProvisionalLines)
{
    // These rows go straight into the table, so the codes are written at the full width of their
    // columns: three characters for the chapter, seven for the account, five for the code.
    const struct { const char *chapitre, *type, *compte, *gestion, *montant; } lines[] = {
        {"A1 ", "D", "6063   ", "     ", "700"}, {"A1 ", "D", "6064   ", "AB   ", "390"},
        {"K2 ", "R", "1311   ", "     ", "3500"}};
    for (const auto &l : lines)
        Admin(QStringLiteral("INSERT INTO LIGNES_PROVISOIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID,"
                             " MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, ?, ?, ?, ?, ?)"),
              {kEtab, QString::fromLatin1(l.chapitre), QString::fromLatin1(l.compte), QString::fromLatin1(l.gestion),
               QString::fromLatin1(l.montant), QString::fromLatin1(l.type)});

    struct Case { int selection; int pages; QStringList present; };
    const Case cases[] = {
        {0, 2, {"A1 Enseignement 1 090.00 900.00", "6063 Fournitures d'entretien 700.00 900.00",
                "6064 Fournitures administratives 390.00 0.00", "AB Atelier bois 390.00 0.00",
                "Total des dépenses 1 090.00 1 090.00 900.00 900.00", "K2 Ressources en capital 3 500.00 1 000.00"}},
        {2, 1, {"A1 Enseignement 1 090.00 900.00", "Total 1ère Section 1 090.00 1 090.00 900.00 900.00"}},
    };
    for (const Case &c : cases) {
        const QStringList pages = PrintBudgetPages(c.selection, true, true);
        EXPECT_EQ(print->Titre, QStringLiteral("Aperçu du budget à transférer"));
        // The title set by the preparation must also reach the caption of the preview.
        EXPECT_EQ(print->ppReportBudget->previewCaption(), print->Titre);
        ASSERT_EQ(pages.size(), c.pages) << c.selection;
        const QString text = pages.join(u'\n');
        for (const QString &line : c.present)
            EXPECT_TRUE(HasLine(text, line)) << c.selection << " " << line.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Vie de l'élève"))) << c.selection;   // no provisional line
    }
    // The rows belong to the shared establishment and would change what later tests print. The
    // voted budget is then prepared again to check that the title goes back with it.
    Admin(QStringLiteral("DELETE FROM LIGNES_PROVISOIRES WHERE ETABLISSEMENT_ID = ?"), {kEtab});
    print->PrepareBudget(false);
    EXPECT_EQ(print->Titre, QStringLiteral("Aperçu de la saisie des pièces de développement"));
}

// The report reads every account and code row of the budget forward, in
// batches, from one statement each; it prints exactly what it printed when
// each chapter and account asked the database for its own rows, whether a
// batch holds one row or all of them, for every selection. Beside the fixture,
// an establishment with a special-service chapter of both types, a code
// missing from the codes, an account missing from the chart and a chapter of
// the running year only.
TEST_F(PrintBudget, WholeBudgetStatementsPrintWhatOneStatementARowPrinted)
{
    // An establishment apart, so that its odd rows don't disturb the exact totals the other tests
    // expect of kEtab.
    const QString mix = EtabCode(3200004);
    CreateEstablishment(mix, QStringLiteral("LYCEE MELANGE"), QStringLiteral("LENS"));
    const struct { const char *chapitre, *type, *montant; int year; } amounts[] = {
        {"R1", "D", "100", kExercice}, {"R1", "R", "60", kExercice}, {"A1", "D", "40", kEnCours},
        {"ZZ", "D", "5", kExercice}};
    // Inserted directly, since the point is to have rows whose chapter, account or code the
    // reference tables may not know.
    for (const auto &a : amounts)
        Admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                             "TYPE_CHAPITRE) VALUES (?, ?, ?, ?, ?)"),
              {mix, QString::fromLatin1(a.chapitre), a.year, QString::fromLatin1(a.montant), QString::fromLatin1(a.type)});
    // Each line stands for one difficulty: R1 in both types, so that chapter alone isn't a
    // sufficient key; code XY and account 9999 without a label; A1 with an amount in the running
    // year alone; and "zz" written in lower case against the chapter amount's "ZZ".
    const struct { const char *chapitre, *type, *compte, *gestion, *montant; int year; } lines[] = {
        {"R1 ", "D", "6011   ", "     ", "100", kExercice}, {"R1 ", "R", "7067   ", "     ", "60", kExercice},
        {"A1 ", "D", "6063   ", "XY   ", "40", kEnCours},   {"zz ", "D", "9999   ", "     ", "5", kExercice}};
    for (const auto &l : lines)
        Admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID,"
                             " MONTANT, TYPE_CHAPITRE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {mix, l.year, QString::fromLatin1(l.chapitre), QString::fromLatin1(l.compte), QString::fromLatin1(l.gestion),
               QString::fromLatin1(l.montant), QString::fromLatin1(l.type)});
    // Gives kEtab a provisional line for the one case that prints its provisional statement. It is
    // removed at the end of the test.
    Admin(QStringLiteral("INSERT INTO LIGNES_PROVISOIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID,"
                         " MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6064   ', 'AB   ', 390, 'D')"),
          {kEtab});

    // The lines name their chapters as the database compares codes, not
    // always as the chapter amounts do: with a trailing blank, in lower case.

    // The report as it was: a statement for each chapter and each account.
    QObject owner;
    // The datasets are children of owner, and AttachDataSets connects them through it. owner is
    // declared before the pipelines and the report, so it is destroyed after them and they never
    // refer to a dead dataset.
    auto *chapitres = new SqlDataSet(&owner);
    auto *remplit = new SqlDataSet(&owner);
    auto *comptes = new SqlDataSet(&owner);
    auto *gestions = new SqlDataSet(&owner);
    dm->AttachDataSets(&owner);
    DataSetPipeline plChapitres(*chapitres), plComptes(*comptes), plGestions(*gestions);
    BudgetReport reference(plChapitres, plComptes, plGestions);
    // The links make this the row-by-row report: the account statement is run for the chapter and
    // type of the current chapter row, and the code statement for the chapter, account and type of
    // the current account row. ATYPECHAPITRE takes part in both, as R1 exists in both types.
    reference.Comptes()
        .linkParameter(QStringLiteral("ACHAP"), QStringLiteral("ACHAP"))
        .linkParameter(QStringLiteral("ATYPECHAPITRE"), QStringLiteral("ATYPECHAPITRE"));
    reference.Gestions()
        .linkParameter(QStringLiteral("ACHAP1"), QStringLiteral("ACHAP1"))
        .linkParameter(QStringLiteral("ACOMPTE"), QStringLiteral("ACOMPTE"))
        .linkParameter(QStringLiteral("ATYPECHAPITRE"), QStringLiteral("ATYPECHAPITRE"));

    // Establishment, provisional or voted, with or without codes, then the selection with its
    // chapter. The cases cover both establishments in both forms and each of the four selections.
    struct Case { QString etab; bool provisoire, gestions; int selection = 0; const char *chapitre = "", *type = ""; };
    const Case cases[] = {{kEtab, false, false}, {kEtab, false, true}, {kEtab, true, true},
                          {mix, false, false},   {mix, false, true},   {mix, true, false},
                          {kEtab, false, true, 1, "A1", "D"}, {mix, false, true, 1, "R1", "R"},
                          {mix, true, true, 2},  {kEtab, false, true, 3}};
    // A batch of one row (every report longer than a batch) and the program's batch.
    const int programBatch = print->LignesParLot;
    // Every case runs first with a batch of one row, where each row is a batch boundary, and then
    // with the program's own size. Faults in joining batches show in the first, faults in
    // splitting one batch among its parents in the second.
    std::vector<std::pair<int, Case>> runs;
    for (int lot : {1, programBatch})
        for (const Case &c : cases)
            runs.emplace_back(lot, c);
    for (const auto &[lot, c] : runs) {
        SCOPED_TRACE(c.etab.toStdString() + (c.provisoire ? " provisoire" : " voté") + (c.gestions ? " codes" : "")
                     + " sélection " + std::to_string(c.selection) + " " + c.chapitre + " lot " + std::to_string(lot));
        EtabCourant = c.etab;
        print->LignesParLot = lot;
        // The program's report must come first: the reference below takes its chapter statement,
        // parameters, heading and totals from the state this call leaves in the module.
        const QStringList pages = PrintBudgetPages(c.selection, c.gestions, c.provisoire, QString::fromLatin1(c.chapitre),
                                                   QString::fromLatin1(c.type));

        // Chooses the procedure family: spprintbudgetprovchapitre for the provisional statement,
        // spprintbudgetchapitre for the voted one, where the null string adds nothing.
        const QString suffix = c.provisoire ? QStringLiteral("prov") : QString();
        // Three values in the order of :e, :y and :c. The account and code statements have further
        // parameters after these, filled by the links for each parent row.
        const QVariantList years{c.etab, kExercice, kEnCours};
        // Run again so that the chapter table the reference reads is filled for this case by a
        // statement of its own.
        remplit->setSql(QStringLiteral("CALL spprintbudget%1chapitre(:e, :y, :c)").arg(suffix));
        remplit->setParamValues(years);
        remplit->execSql();
        // The module's own chapter statement for the selection.
        chapitres->setSql(print->tqChapitres->sql().startsWith(QLatin1String("CALL"))
                              ? QStringLiteral("SELECT * FROM __ma_BudChap ORDER BY ATYPECHAPITRE, ACODESERVICE, ACHAP")
                              : print->tqChapitres->sql());
        // The parameters are copied by name, and only after the SQL is set, since the names come
        // from it. The table query has none and the loop does nothing.
        for (const QString &name : chapitres->paramNames())
            chapitres->setParam(name, print->tqChapitres->param(name));
        comptes->setSql(QStringLiteral("CALL spprintbudget%1compte(:e, :y, :c, :ACHAP, :ATYPECHAPITRE, 'A')").arg(suffix));
        comptes->setParamValues(years);
        gestions->setSql(
            QStringLiteral("CALL spprintbudget%1gestion(:e, :y, :c, :ACHAP1, :ACOMPTE, :ATYPECHAPITRE)").arg(suffix));
        gestions->setParamValues(years);
        // Heading, totals and amount mask are shared with the program's report, so that any
        // difference between the two PDFs comes from the rows and their grouping.
        reference.Heading = print->ppReportBudget->Heading;
        reference.Totals = print->ppReportBudget->Totals;
        reference.setAmountMask(ProgramAmountMask());
        reference.SetAvecGestions(c.gestions);
        // Selection 1 prints a single chapter and has no totals, so the reference has to leave
        // them out as well.
        reference.SetAvecTotaux(c.selection != 1);
        reference.setDocumentName(QStringLiteral("Budget-Visualisation"));
        const QString file = dir.filePath(QStringLiteral("reference.pdf"));
        reference.printToPdf(file);
        // Closed before the next round gives the dataset another statement.
        chapitres->close();

        const QStringList expected = pdfPagesText(file);
        // Two empty reports would be equal too. Asking for more than 3 amounts for a single
        // chapter, and more than 6 otherwise, makes sure that there is something to compare.
        ASSERT_GT(expected.join(QString()).count(QStringLiteral(".00")), c.selection == 1 ? 3 : 6);
        EXPECT_EQ(pages, expected);
    }
    // Puts back what the test changed: the provisional line of the shared establishment, the
    // current establishment and the batch size.
    Admin(QStringLiteral("DELETE FROM LIGNES_PROVISOIRES WHERE ETABLISSEMENT_ID = ?"), {kEtab});
    EtabCourant = kEtab;
    print->LignesParLot = programBatch;
}

// The server compares codes without regard to accents: an account spelled
// 601E in the running year's chart and 601É in the next one is one account of
// the report, its lines of both years under one account row, every code row
// of the report after it still printed.
TEST_F(PrintBudget, AccountSpelledTwoWaysKeepsEveryCodeRow)
{
    // Makes the new establishment current, which is why the codes below can be created for
    // EtabCourant.
    CreateEstablishment(EtabCode(3200005), QStringLiteral("LYCEE ACCENTS"), QStringLiteral("ARLES"));
    for (const auto &[code, label] : {std::pair{"AB", "Atelier bois"}, {"CD", "Cuisine"}, {"EF", "Entretien"}})
        CreateCode(EtabCourant, QString::fromLatin1(code), QString::fromLatin1(label));
    // Each year's chart gets its own spelling and its own label. The UTF-16 literals carry the É
    // to the procedure without depending on a narrow encoding.
    for (const auto &[compte, year, label] : {std::tuple{u"601E", kEnCours, u"Achats stockés"},
                                              {u"601É", kExercice, u"Achats stockés accentués"}})
        Admin(QStringLiteral("CALL SPINSERTUPDATEPLAN(0, ?, ?, ?, 'D', 0, 'A', @COD_ERROR)"),
              {QString::fromUtf16(compte), year, QString::fromUtf16(label)});
    // A1 has 500 in the year in preparation, from 250 and 150 on 601É and 100 on 6063, and 90 in
    // the running year, from the one line on 601E.
    for (const auto &[chapitre, montant, year] : {std::tuple{"A1", "500", kExercice}, {"A1", "90", kEnCours},
                                                  {"B", "50", kExercice}})
        ASSERT_EQ(ChapMont(QString::fromLatin1(chapitre), QStringLiteral("D"), montant, year), 0) << chapitre;
    const Ligne lines[] = {
        {"A1", "D", QStringLiteral("601É"), "AB", "250"}, {"A1", "D", QStringLiteral("601É"), "CD", "150"},
        {"A1", "D", "601E", "EF", "90", kEnCours},      {"A1", "D", "6063", "AB", "100"},
        {"B", "D", "6068", "CD", "50"},
    };
    for (const Ligne &l : lines)
        ASSERT_EQ(WriteLigne(l), 0) << l.compte.toStdString() << " " << l.gestion.toStdString();

    const QString text = PrintBudgetPages(0, true).join(u'\n');
    const QStringList printed = Lines(text);
    // The code rows after the two-way account matter most here: 6063 with AB, then chapter B with
    // 6068 and CD. If the account were taken for two, the matching of code rows to accounts could
    // lose step and drop them.
    for (const char *line : {"A1 Enseignement 500.00 90.00", "AB Atelier bois 250.00 0.00", "CD Cuisine 150.00 0.00",
                             "EF Entretien 0.00 90.00", "6063 Fournitures d'entretien 100.00 0.00",
                             "AB Atelier bois 100.00 0.00", "B Vie de l'élève 50.00 0.00",
                             "6068 Autres matières et fournitures 50.00 0.00", "CD Cuisine 50.00 0.00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // One account row, whichever spelling it shows.
    static const QRegularExpression account(QStringLiteral("^601[EÉ] Achats stockés accentués 400.00 90.00$"));
    // 400.00 is 250 plus 150 of one year and 90.00 is the line of the other, so both have to stand
    // in a single row. The pattern is anchored at both ends and accepts either spelling of the
    // number, but only the label of the year in preparation.
    EXPECT_EQ(printed.filter(account).size(), 1) << text.toStdString();
}

// With neither chapters nor lines there must still be one page with its headings, and no total row
// at all, not even one of zeros.
TEST_F(PrintBudget, EmptyBudgetGivesTheHeadersAndNoRows)
{
    CreateEstablishment(EtabCode(3200002), QStringLiteral("COLLEGE VIDE"), QStringLiteral("VIENNE"));
    const QStringList pages = PrintBudgetPages(0, true);
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezeSpaces(pages[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("Préparation du budget 2011")));
    EXPECT_TRUE(text.contains(QStringLiteral("COLLEGE VIDE VIENNE")));
    EXPECT_FALSE(text.contains(QStringLiteral("Total")));
}

// Each section's columns add up, and both columns of a total agree: with a
// first section short of receipts (the fixture) and with one in surplus.
TEST_F(PrintBudget, BalanceRowsAddUp)
{
    // A first section with more receipts than expenses, the opposite of kEtab. It needs chapter
    // amounts only, no lines, as the balance works at the level of sections.
    const QString surplus = EtabCode(3200003);
    CreateEstablishment(surplus, QStringLiteral("LYCEE EXCEDENT"), QStringLiteral("BRON"));
    for (const auto &[chapitre, type, montant] : {std::tuple{"A1", "D", "1000"}, {"RG", "R", "2500"}, {"K1", "D", "2000"}})
        ASSERT_EQ(ChapMont(QString::fromLatin1(chapitre), QString::fromLatin1(type), montant), 0);

    using Pair = std::pair<Montant, Montant>;
    struct Case { QString etab; Pair section1, section2, virement1, fondsDeRoulement; };
    // Traced for kEtab: the first section totals 1 800 on both sides thanks to the transfer, the
    // second 2 000 + 1 800 = 3 000 + 800. Gross is 5 600, less the transfer of 1 800 gives 3 800
    // net. For the surplus: 1 000 + 1 500 = 2 500, then 2 000 = 1 500 + 500, gross 4 500, net 3
    // 000.
    const Case cases[] = {
        // 1 800 of first-section expenses without receipts: the second section
        // covers them and draws the rest from the working capital.
        {kEtab, {Amount("1800"), Amount("0")}, {Amount("2000"), Amount("3000")}, {Amount("0"), Amount("1800")},
         {Amount("0"), Amount("800")}},
        // The first section's surplus goes to the second, still 500 short.
        {surplus, {Amount("1000"), Amount("2500")}, {Amount("2000"), Amount("0")}, {Amount("1500"), Amount("0")},
         {Amount("0"), Amount("500")}},
    };
    for (const Case &c : cases) {
        EtabCourant = c.etab;
        const QString file = dir.filePath(QStringLiteral("equilibre.pdf"));
        print->ImprimeEquilibrePdf(file);
        // The balance's dataset must be closed when the printing returns, as for the chapters of
        // the budget.
        EXPECT_FALSE(print->tqEquilibre->isOpen());
        const QStringList pages = pdfPagesText(file);
        ASSERT_EQ(pages.size(), 1);
        const QString &page = pages[0];
        const QString text = squeezeSpaces(page);
        for (const char *heading : {"Equilibre budgétaire", "Académie de PARIS", "Le 15/11/2010", "Exercice 2011",
                                    "Ouverture de crédits", "Prévisions de recettes"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading << "\n" << page.toStdString();
        EXPECT_TRUE(text.contains(c.etab));

        // Reads a pair of amounts, expenses first and receipts second. A caption that isn't on the
        // page records a failure and gives default amounts, so the checks after it run all the
        // same.
        auto row = [&page](const char *caption) { return BalanceRow(page, QString::fromUtf8(caption)); };
        const auto s1 = row("1ère Section"), v1 = row("Virement à la 2ème Section"), t1 = row("Total 1ère Section");
        const auto s2 = row("2ème Section"), v2 = row("Virement de la 1ère Section");
        const auto fr = row("Variation fonds de roulement"), t2 = row("Total 2ème Section");
        const auto brut = row("Total brut"), virement = row("Virement entre sections"), net = row("Total net");

        // These four pairs are the independent figures, compared with fixed values. The checks
        // that follow derive the other rows from the printed ones, so they test that the page
        // agrees with itself.
        EXPECT_EQ(s1, c.section1);
        EXPECT_EQ(s2, c.section2);
        EXPECT_EQ(v1, c.virement1);
        EXPECT_EQ(fr, c.fondsDeRoulement);
        // The transfer appears in both sections with its sides exchanged: what the first section
        // pays out, the second receives, and the other way round.
        EXPECT_EQ(v2, std::make_pair(v1.second, v1.first));
        EXPECT_EQ(t1, std::make_pair(s1.first + v1.first, s1.second + v1.second));
        EXPECT_EQ(t1.first, t1.second);
        // The change in working capital belongs to the second section and closes the gap that is
        // left after the transfer, which is what makes the two columns equal.
        EXPECT_EQ(t2, std::make_pair(s2.first + v2.first + fr.first, s2.second + v2.second + fr.second));
        EXPECT_EQ(t2.first, t2.second);
        EXPECT_EQ(brut, std::make_pair(t1.first + t2.first, t1.second + t2.second));
        // The transfer has an amount on one side only, so the sum of both sides is the transfer
        // itself. It stands in both columns because one section counts it as an expense and the
        // other as a receipt.
        EXPECT_EQ(virement, std::make_pair(v1.first + v1.second, v1.first + v1.second));
        // Taking the transfer out of the gross total removes money that only moves between the
        // sections and would otherwise be counted twice.
        EXPECT_EQ(net, std::make_pair(brut.first - virement.first, brut.second - virement.second));
    }
}
