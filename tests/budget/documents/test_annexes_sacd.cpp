// The annexes of the attached establishments in the general pieces of a
// supporting establishment (fixtures/annexes_sacd.sql over
// fixtures/pieces_generales.sql, figures computed by hand at its top),
// printed from the database to PDF and read back: which establishments get
// a section, the order of the pieces, every figure of one section, the
// voted-credits rule, fresh rows at each print, failures and the procedures'
// own checks.
#include "PiecesGeneralesFixture.h"

#include "VekError.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSqlError>

using namespace PieceReadBack;

namespace {

// The titles of a section that has lines for all its pieces, in print order. The order counts: the
// first test looks for each title from the page of the one before, so a title moved here fails
// even when the piece is printed. Titles are sought as parts of the squeezed page text, so they
// carry single spaces.
const QStringList kSectionPieces{"Pièce B10.1",  "Pièce B10.2",  "Pièce B10.3",  "Pièce B10.4",
                                 "Pièce B10.5",  "Pièce B2 Bis", "Pièce B3 Bis", "Pièce B5 Bis",
                                 "Pièce B6 Bis", "Pièce B8 Bis", "Pièce B9 Bis"};

// Built with single spaces, so it has to be sought in squeezed text. Both arguments are read as
// Latin-1: an accented name given as a UTF-8 literal would come out wrong.
QString SectionHeading(const char *code, const char *nom)
{
    return QStringLiteral("Service A Comptabilité Distincte : %1 %2").arg(QLatin1String(code), QLatin1String(nom));
}

} // namespace

class Annexes : public PiecesGenerales
{
protected:
    void SetUp() override
    {
        PiecesGenerales::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so this one has
        // to stop by itself before it loads rows over a database that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        loadFixtureFile(QStringLiteral(DOCUMENTS_FIXTURES "/annexes_sacd.sql"));
    }

    // The first page of each section, in the order printed.
    static QList<int> SectionStarts(const QStringList &pages)
    {
        // A page counts as a start as soon as it holds the heading's fixed words, whatever
        // establishment follows. A heading repeated further on in a section would add a start, and
        // the size checks of the tests would fail.
        QList<int> starts;
        for (int i = 0; i < pages.size(); ++i)
            if (squeezeSpaces(pages[i]).contains(QStringLiteral("Service A Comptabilité Distincte : ")))
                starts << i;
        return starts;
    }

    // The page of a piece within the section starting at `start`.
    static QString SectionPage(const QStringList &pages, int start, const QString &piece)
    {
        // The search runs from `start` to the end of the document, not to the next section. Ask
        // for a piece this section prints: a title missing here would be matched in a later
        // section that has it.
        return PageText(pages, piece, start);
    }
};

TEST_F(Annexes, EachReceivedEstablishmentHasItsSectionBeforeTheSupportsOwnPieces)
{
    const QStringList pages = PrintPages(2);
    const QList<int> starts = SectionStarts(pages);
    ASSERT_EQ(starts.size(), 2);
    // A line piece without lines prints nothing.
    QStringList sansServicesSpeciaux = kSectionPieces;
    for (const char *piece : {"Pièce B5 Bis", "Pièce B6 Bis", "Pièce B8 Bis"})
        sansServicesSpeciaux.removeOne(QString::fromUtf8(piece));
    const struct { const char *code, *nom; QStringList pieces; } sections[] = {
        {"0000011M", "Agence Un", kSectionPieces}, {"0000012N", "Agence Deux", sansServicesSpeciaux}};
    for (int s = 0; s < 2; ++s) {
        // Kept unsqueezed: the regular expression below needs the raw layout, with at least two
        // spaces between the code and the name.
        const QString first = pages[starts[s]];
        EXPECT_TRUE(squeezeSpaces(first).contains(SectionHeading(sections[s].code, sections[s].nom)))
            << first.toStdString();
        // The code and the name stand four spaces apart, which the read-back shows as a gap.
        EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("Distincte : %1 {2,}%2")
                                                          .arg(QLatin1String(sections[s].code), sections[s].nom))));
        EXPECT_TRUE(squeezeSpaces(first).contains(QStringLiteral("Annexe au budget de l'établissement support")));
        EXPECT_TRUE(squeezeSpaces(first).contains(QStringLiteral("Etablissement : 0000010L Lycee Jean Moulin")));
        EXPECT_TRUE(squeezeSpaces(first).contains(QStringLiteral("Pièce B10.1")));
        // Every piece of the section, in order, names the attached establishment.
        int previous = starts[s];
        // Section 0 ends where section 1 starts. The last section has no next start, so its bound
        // is the page count, which also takes in the support's own pages; there the establishment
        // line checked below tells the two apart.
        const int end = s + 1 < starts.size() ? starts[s + 1] : int(pages.size());
        for (const QString &piece : sections[s].pieces) {
            // The search begins on the previous piece's page, not after it, since two pieces may
            // share a page. A piece printed on an earlier page is not found again: the result is
            // -1 or a page past the section, and one of the two checks fails.
            const int page = PageOf(pages, piece, previous);
            EXPECT_GE(page, previous) << sections[s].code << " " << piece.toStdString();
            EXPECT_LT(page, end) << sections[s].code << " " << piece.toStdString();
            // The section's opening page names the support as its establishment, so it is left out
            // here. The test also keeps a piece not found, at -1, from being used as an index.
            if (page > starts[s]) {
                EXPECT_TRUE(squeezeSpaces(pages[page]).contains(QStringLiteral("Etablissement : ")
                                                               + QLatin1String(sections[s].code)))
                    << piece.toStdString();
            }
            // A piece not found gives -1; max keeps the last good page, so that the next search
            // does not start from a negative index.
            previous = std::max(previous, page);
        }
    }
    EXPECT_TRUE(squeezeSpaces(pages[starts[1]]).contains(QStringLiteral("Agence Deux")));
    EXPECT_FALSE(squeezeSpaces(pages[starts[1]]).contains(QStringLiteral("Agence Un")));

    // The support's own pieces follow on pages of their own.
    const int own = PageOf(pages, QStringLiteral("Pièce B1.1"));
    EXPECT_GT(own, PageOf(pages, QStringLiteral("Pièce B9 Bis"), starts[1]));
    EXPECT_FALSE(squeezeSpaces(pages[own]).contains(QStringLiteral("Bis")));
    EXPECT_EQ(PageOf(pages, QStringLiteral("Pièce B1.1"), own + 1), -1);

    // Neither the one not received yet (its working capital stays in B1.1's
    // table) nor another support's.
    const QString all = squeezeSpaces(pages.join(u'\f'));
    EXPECT_FALSE(all.contains(QStringLiteral("Etablissement : 0000013P")));
    EXPECT_FALSE(all.contains(QStringLiteral("0000021Y")));
    EXPECT_FALSE(AnyDataSetOpen());
}

TEST_F(Annexes, FiguresOfEachSectionAreTheHandComputedOnes)
{
    const QStringList pages = PrintPages(2);
    const QList<int> starts = SectionStarts(pages);
    ASSERT_EQ(starts.size(), 2);
    // Two lines whose three cells are filled, one for each section of the budget, serve as column
    // rulers. Cells() takes from them where the columns end and puts each amount in the nearest
    // one, which is how a blank first cell is told from a blank last cell.
    const QString first = QStringLiteral("Total Budget principal (1) (Première section)");
    const QString second = QStringLiteral("Budget principal (2) - Deuxième section");
    // `section` is an index into `starts`. `rows` has one list for each printed line with that
    // caption, so a line missing or printed twice fails like a wrong amount.
    struct Line { int section; const char *piece, *caption; QList<QStringList> rows; };
    // Agence Un's figures tie together, so one changed fixture amount moves several lines. In the
    // first column, expenses of 100 + 20 = 120 plus the excess of 40 make 160, also the total of
    // B10.4. In B10.3, 60 + 10 = 70; the gross total is 160 + 70 = 230, and less the 40 moved
    // between sections it leaves 190, the net total of B10.5.
    const Line lines[] = {
        {0, "Pièce B10.2", "B1 Vie scolaire", {{"100.00", "150.00", "150.00"}}},
        {0, "Pièce B10.2", "Total Service Général", {{"100.00", "150.00", "150.00"}}},
        {0, "Pièce B10.2", "S1 Hebergement", {{"20.00", "25.00", "25.00"}}},
        {0, "Pièce B10.2", "Total Services Spéciaux", {{"20.00", "25.00", "25.00"}}},
        {0, "Pièce B10.2", "Total Budget principal (1) (Première section)", {{"120.00", "175.00", "175.00"}}},
        {0, "Pièce B10.2", "Excédent de l'exercice (Virement à la deuxième section)", {{"40.00", "40.00", "40.00"}}},
        {0, "Pièce B10.2", "Total", {{"160.00", "215.00", "215.00"}}},
        {0, "Pièce B10.3", "Budget principal (2) - Deuxième section", {{"60.00", "70.00", "70.00"}}},
        {0, "Pièce B10.3", "Déficit de l'exercice (Virement à la première section)", {{"", "", ""}}},
        {0, "Pièce B10.3", "Augmentation du fonds de roulement (Service général et Services spéciaux)", {{"10.00", "", ""}}},
        {0, "Pièce B10.3", "Total", {{"70.00", "70.00", "70.00"}}},
        {0, "Pièce B10.3", "Total brut des dépenses", {{"230.00", "285.00", "285.00"}}},
        {0, "Pièce B10.3", "A déduire (virement entre sections)", {{"40.00", "40.00", "40.00"}}},
        {0, "Pièce B10.3", "Total net des dépenses", {{"190.00", "245.00", "245.00"}}},
        {0, "Pièce B10.4", "BR Produits", {{"150.00", "200.00", "200.00"}}},
        {0, "Pièce B10.4", "Déficit de l'exercice (Virement à la deuxième section)", {{"", "", ""}}},
        {0, "Pièce B10.4", "Total", {{"160.00", "215.00", "215.00"}}},
        {0, "Pièce B10.5", "Budget principal (2) - Deuxième section", {{"30.00", "10.00", "10.00"}}},
        {0, "Pièce B10.5", "Excédent de l'exercice (Virement à la première section)", {{"40.00", "40.00", "40.00"}}},
        {0, "Pièce B10.5", "Diminution du fonds de roulement (Service général et Services spéciaux)", {{"", "20.00", "20.00"}}},
        {0, "Pièce B10.5", "Total", {{"70.00", "70.00", "70.00"}}},
        {0, "Pièce B10.5", "Total net des recettes", {{"190.00", "245.00", "245.00"}}},
        // A balanced first section: an excess of 0 prints, no deficit.
        {1, "Pièce B10.2", "Excédent de l'exercice (Virement à la deuxième section)", {{"0.00", "0.00", "0.00"}}},
        {1, "Pièce B10.4", "Déficit de l'exercice (Virement à la deuxième section)", {{"", "", ""}}},
        {1, "Pièce B10.3", "Augmentation du fonds de roulement (Service général et Services spéciaux)", {{"", "100.00", "100.00"}}},
    };
    for (const Line &line : lines) {
        const QString piece = QString::fromUtf8(line.piece);
        // B10.3 and B10.5 are measured against the second section's line, B10.2 and B10.4 against
        // the first's. The reference has to be on the same page as the line, or Cells() reports it
        // as absent.
        const bool capital = piece.endsWith(u'3') || piece.endsWith(u'5');
        const QString page = SectionPage(pages, starts[line.section], piece);
        EXPECT_EQ(Cells(page, QString::fromUtf8(line.caption), capital ? second : first), line.rows)
            << line.section << " " << line.piece << " : " << line.caption;
    }

    // The lines by chapter and account, and the ventilations, with the received labels.
    const struct { const char *piece; QStringList lines; } lignes[] = {
        {"Pièce B2 Bis", {"Chapitre : B1 Vie scolaire", "6. Ventilation SACD 0.00 30.00", "6061 Fournitures SACD 100.00 120.00",
                         "Total du chapitre 100.00 150.00 150.00"}},
        {"Pièce B5 Bis", {"Chapitre : S1 Hebergement", "6011 Denrees SACD 20.00 25.00"}},
        {"Pièce B6 Bis", {"7067 Pensions SACD 10.00 15.00"}},
        {"Pièce B9 Bis", {"Chapitre : K2 Financement", "1311 Subventions SACD 30.00 10.00"}},
        {": Compte 6.", {"Chapitre : B1 Vie scolaire", "AT1 Atelier SACD 30.00", "Total du chapitre 30.00"}},
    };
    // HasLine compares a whole squeezed line, so a wrong label or an extra amount fails, but blank
    // cells vanish and the column is not checked. In B2 Bis the accounts add up to the chapter: 0
    // + 100 = 100 and 30 + 120 = 150.
    for (const auto &piece : lignes) {
        const QString page = SectionPage(pages, starts[0], QString::fromUtf8(piece.piece));
        for (const QString &line : piece.lines)
            EXPECT_TRUE(HasLine(page, line)) << piece.piece << " : " << line.toStdString() << "\n" << page.toStdString();
    }
}

TEST_F(Annexes, ReservesAndWorkingCapitalOfEachSection)
{
    const QStringList pages = PrintPages(2);
    const QList<int> starts = SectionStarts(pages);
    ASSERT_EQ(starts.size(), 2);
    const QString un = pages[starts[0]];
    EXPECT_TRUE(HasLine(un, QStringLiteral("Agence SACD 400.00 0.00 0.00 0.00 0.00 400.00 0.00 400.00 0.00 400.00")))
        << un.toStdString();
    // The fixture sets the exercise to 2011, and the working capital shown is the one at the close
    // of the year two before it.
    EXPECT_TRUE(squeezeSpaces(un).contains(QStringLiteral("Montant du fonds de roulement au 31/12/2009")));
    EXPECT_TRUE(HasLine(un, QStringLiteral("Somme des soldes créditeurs des comptes des classes 1 et 2 2 000.00")));
    EXPECT_TRUE(HasLine(un, QStringLiteral("Montant du fonds de roulement 1 500.00")));

    // No reserve and no working-capital row: no line, blank cells.
    const QString deux = pages[starts[1]];
    EXPECT_FALSE(squeezeSpaces(deux).contains(QStringLiteral("Agence SACD")));
    // The line must equal its caption with nothing after it, so even a printed 0.00 would fail: an
    // absent row gives blanks, not zeros.
    EXPECT_TRUE(HasLine(deux, QStringLiteral("Somme des soldes créditeurs des comptes des classes 1 et 2")))
        << deux.toStdString();
    EXPECT_TRUE(HasLine(deux, QStringLiteral("Montant du fonds de roulement")));
}

TEST_F(Annexes, ABoardRefusalHidesTheVotedAmountsInEverySection)
{
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_CA = 'R' WHERE ETABLISSEMENT_ID = '0000010L'"));
    const QStringList pages = PrintPages(2);
    const QList<int> starts = SectionStarts(pages);
    ASSERT_EQ(starts.size(), 2);
    for (int start : starts) {
        for (const char *piece : {"Pièce B10.2", "Pièce B10.4"}) {
            const QString page = SectionPage(pages, start, QString::fromUtf8(piece));
            const QList<PrintedLine> totals = LinesCaptioned(page, QStringLiteral("Total"));
            ASSERT_EQ(totals.size(), 1) << piece;
            // Two amounts instead of three: the voted column, the last, is blank, while the words
            // "par le Conseil" stay on the page.
            EXPECT_EQ(totals.first().amounts.size(), 2) << piece << "\n" << page.toStdString();
            EXPECT_TRUE(squeezeSpaces(page).contains(QStringLiteral("par le Conseil"))) << piece;
        }
    }
    EXPECT_TRUE(HasLine(SectionPage(pages, starts[0], QStringLiteral("Pièce B2 Bis")),
                        QStringLiteral("Total du chapitre 100.00 150.00")));
    EXPECT_TRUE(HasLine(SectionPage(pages, starts[1], QStringLiteral("Pièce B2 Bis")),
                        QStringLiteral("Total du chapitre 0.00 500.00")));
}

TEST_F(Annexes, EachPrintReadsWhatWasReceivedMeanwhile)
{
    // The same print module runs twice in this test. Rows it kept from this first run would show
    // up in the second as the old figures.
    PrintPages(2);
    // Account 6061 goes from 120 to 220, so chapter B1 becomes 30 + 220 = 250 in the B10.2 check
    // below.
    admin(QStringLiteral("UPDATE LIGNES_TRANSFERTS SET MONTANT = 220 WHERE ETABLISSEMENT = '0000011M' AND ANNEE = 2011 "
                         "AND COMPTE_ID = '6061'"));
    admin(QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = ' ' WHERE ETAB_ID = '0000012N'"));
    const QStringList pages = PrintPages(2);
    const QList<int> starts = SectionStarts(pages);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(HasLine(SectionPage(pages, starts[0], QStringLiteral("Pièce B2 Bis")),
                        QStringLiteral("6061 Fournitures SACD 100.00 220.00")));
    const QString b102 = SectionPage(pages, starts[0], QStringLiteral("Pièce B10.2"));
    EXPECT_EQ(Cells(b102, QStringLiteral("B1 Vie scolaire"), QStringLiteral("Total Budget principal (1) (Première section)")),
              QList<QStringList>({{"100.00", "250.00", "250.00"}}));
}

// Only a support's own received establishments count, whatever the others
// hold: a support whose list is empty prints no section and no blank page.
TEST_F(Annexes, SectionsFollowTheWorkingEstablishmentOnly)
{
    // Statuses 1 and 3 print no section although two establishments are received, so the status
    // decides as well as the list. The third case empties the list of 0000020X by blanking the one
    // establishment it had received. The cases share one database, so each sets both values again.
    const struct { const char *etab, *statut, *transfertAutre; QStringList codes; } cases[] = {
        {"0000010L", "2", "2", {"0000011M", "0000012N"}},
        {"0000020X", "2", "2", {"0000021Y"}},
        {"0000020X", "2", " ", {}},
        {"0000010L", "1", "2", {}},
        {"0000010L", "3", "2", {}},
    };
    for (const auto &c : cases) {
        adminBound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = ? WHERE ETABLISSEMENT_ID = ?"),
                   {QString::fromLatin1(c.statut), QString::fromLatin1(c.etab)});
        adminBound(QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = ? WHERE ETAB_ID = '0000021Y'"),
                   {QString::fromLatin1(c.transfertAutre)});
        EtabCourant = QString::fromLatin1(c.etab);
        const QStringList pages = PrintPages(2);
        QStringList printed;
        // What follows the heading's words begins with the establishment code, which is eight
        // characters long.
        for (int start : SectionStarts(pages))
            printed << squeezeSpaces(pages[start]).section(QStringLiteral("Distincte : "), 1).left(8);
        EXPECT_EQ(printed, c.codes) << c.etab << " " << c.statut << " '" << c.transfertAutre << "'";
        EXPECT_TRUE(squeezeSpaces(pages.first()).contains(c.codes.isEmpty() ? QStringLiteral("Pièce B1.1")
                                                                             : QStringLiteral("Pièce B10.1")))
            << c.etab << " " << c.statut;
    }
}

TEST_F(Annexes, AFailingProcedureReachesTheCallerWithEverythingClosed)
{
    // A received establishment the procedures refuse.
    admin(QStringLiteral("INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID, TRANSFERT) VALUES ('0000010L', '', '1')"));
    print->ppReportAutonome->printerSetup().outputFileName = dir.filePath(QStringLiteral("echec.pdf"));
    print->ppReportAutonome->setPrintDialogShown(false);
    try {
        print->PrintPiecesGenerales(0, nullptr, 2);
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Numéro d'établissement incorrect."))) << e.message().toStdString();
    }
    // The error leaves through the print call, so whatever was taken has to be given back on the
    // way out: data sets closed, no override cursor left on the application's stack, and no output
    // file.
    EXPECT_FALSE(AnyDataSetOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("echec.pdf"))));
}

// Like the establishment's own procedures, whatever the session's sql_mode.
TEST_F(Annexes, ProceduresRefuseWhatDoesNotFitWhateverTheSqlMode)
{
    // One argument is wrong in each call, the one its sentence names. Several are close to a good
    // value: '0000011MX' cut to eight characters, or 'DR' cut to one, would pass for a valid code.
    // The session given back is not used, since no call here is meant to pass.
    ExpectRefusedWithoutStrictMode({
        {"CALL spprintB1SACD('0000011MX', 2011, 'D', 0)", "Numéro d'établissement incorrect."},
        {"CALL spprintB1SACD('0000011M', 2011.5, 'D', 0)", "Exercice incorrect."},
        {"CALL spprintB1SACD('0000011M', 2011, 'r', 0)", "Type de chapitre incorrect."},
        {"CALL spprintB1SACD('0000011M', 2011, 'D', 1.5)", "Section incorrecte."},
        {"CALL spPrintBXSACD('0000011M', 2011, 'X', 'D', 'A')", "Service incorrect."},
        {"CALL spPrintBXSACD('0000011M', 2011, 'G', 'DR', 'A')", "Type de chapitre incorrect."},
        {"CALL spPrintBXSACD('0000011M', NULL, 'G', 'D', 'A')", "Exercice incorrect."},
        {"CALL spPrintBXSACD('0000011M', 2011, 'G', 'D', 'AC')", "Type de plan comptable incorrect."},
        {"CALL spPrintBVSACD('0000011M', 2011, '6,')", "Compte de ventilation incorrect."},
        {"CALL spPrintBVSACD(NULL, 2011, '6.')", "Numéro d'établissement incorrect."},
    });
}
