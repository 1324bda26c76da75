// The budget entry data module on the real database: its queries and record
// filters, its reads for the line dialog, and the writing procedures that keep
// chapter amounts and budget lines consistent.
#include "EntryFixture.h"

#include "SqlDataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Turns the rows into strings that can be compared as a whole. Values are trimmed, so padding does
// not show, and an empty one still keeps its place: a line without code reads "R1|6063|Fournitures
// d'entretien|||100.0000|D|". The walk leaves the data set at its end, so a caller that needs a
// current row must position it again.
QStringList Rows(SqlDataSet &dataSet, const QStringList &fields)
{
    QStringList rows;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        QStringList values;
        for (const QString &field : fields)
            values << dataSet.field(field).asString().trimmed();
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace

// The tests write through the fixture's helpers and the module's procedures, then read through the
// module's own data sets. The two filter strings are shared with the record filters, so their
// value when a data set is filtered decides which rows are seen.
class DmSaisie : public EntryFixture
{
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Both strings are emptied so that a test does not begin with the chapter chosen by an
        // earlier one.
        FiltreLignesChapitre.clear();
        FiltreBudgetEnCours.clear();
    }

    // The line list of one chapter ("code|type"), as the budget window opens it.
    SqlDataSet &OpenChapterLines(const QString &filter)
    {
        SqlDataSet &lines = *saisie->tqSelectBudgets;
        lines.close();
        lines.setParam(QStringLiteral("AEtab"), EtabCourant);
        lines.setParam(QStringLiteral("AYear"), AnneeExercice);
        lines.setParam(QStringLiteral("ACFA"), QString(TypeSACDEtabCourant));
        // The parameters take the trimmed parts: "R1 |R" gives chapter "R1" and type "R". The
        // filter string itself is kept as received, padding included, so the record filter has to
        // cope with "R1 " as well.
        lines.setParam(QStringLiteral("AChapitre"), filter.section(u'|', 0, 0).trimmed());
        lines.setParam(QStringLiteral("AType"), filter.section(u'|', 1).left(1));
        // Filtering is off while the string changes and on again before the opening, so rows are
        // never tested against the previous chapter.
        lines.setFiltered(false);
        FiltreLignesChapitre = filter;
        lines.setFiltered(true);
        lines.open();
        return lines;
    }
};

// The line list of a chapter holds its own lines only: a special-service
// chapter with both types shows the lines of the selected type, and a line
// whose account is missing from the chart or whose code is unknown is left out.
TEST_F(DmSaisie, LineListFiltersOnChapterAndTypeAndJoinsChartAndCodes)
{
    CreateEstablishment(EtabCode(3100001), QStringLiteral("LYCEE FILTRE"), QStringLiteral("TOULOUSE"));
    CreateCode(EtabCourant, QStringLiteral("AB"), QStringLiteral("Atelier bois"));
    // The chapter amounts come first, because a line whose chapter has no amount is refused with
    // 2, as the test of the writing procedures shows. R1 gets both types, so that filtering on the
    // chapter alone would mix 6011 and 6063 with 7067.
    ASSERT_EQ(ChapMont(QStringLiteral("R1"), QStringLiteral("D"), "300"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("R1"), QStringLiteral("R"), "250"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("A1"), QStringLiteral("D"), "100"), 0);
    ASSERT_EQ(WriteLigne({"R1", "D", "6011", "AB", "200"}), 0);
    ASSERT_EQ(WriteLigne({"R1", "D", "6063", "", "100"}), 0);
    ASSERT_EQ(WriteLigne({"R1", "R", "7067", "", "250"}), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6063", "", "100"}), 0);
    // Written by a reception: an account of no chart of the year.
    Admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID,"
                         " MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'R1 ', '6999   ', '     ', 5, 'D')"),
          {EtabCourant});

    const QStringList fields{"CHAPITRE_ID", "COMPTE_ID", "LIBELLE", "GESTION_ID", "LIBELLE1", "MONTANT",
                             "TYPE_CHAPITRE", "GENERATION_AUTO"};
    // The cases cover a padded chapter code, a type the chapter does not have, and a code in small
    // letters, which must find nothing. Under R1|D three lines are stored but two expected: the
    // one on account 6999 has no account to join.
    struct Case { const char *filter; QStringList rows; };
    const Case cases[] = {
        {"R1|D", {"R1|6011|Achats de denrées alimentaires|AB|Atelier bois|200.0000|D|",
                  "R1|6063|Fournitures d'entretien|||100.0000|D|"}},
        {"R1 |R", {"R1|7067|Pensions et demi-pensions|||250.0000|R|"}},
        {"A1|D", {"A1|6063|Fournitures d'entretien|||100.0000|D|"}},
        {"A1|R", {}},
        {"a1|D", {}},
    };
    for (const Case &c : cases) {
        // The same data set is closed and opened again for each case, so its rows must be read
        // before the next turn.
        SqlDataSet &lines = OpenChapterLines(QString::fromLatin1(c.filter));
        EXPECT_EQ(Rows(lines, fields), c.rows) << c.filter;
    }
}

// Each chapter's lines read by their own key are those the year's lines
// filtered on the chapter gave, row for row and in the same order.
TEST_F(DmSaisie, AChaptersOwnLinesAreTheYearsLinesOfTheChapter)
{
    CreateEstablishment(EtabCode(3100006), QStringLiteral("LYCEE CHAPITRES"), QStringLiteral("CASTRES"));
    CreateCode(EtabCourant, QStringLiteral("AB"), QStringLiteral("Atelier bois"));
    CreateCode(EtabCourant, QStringLiteral("CD"), QStringLiteral("Cuisine"));
    // The lines of A1 are written with 6063 before 6011, so a matching order has to come from the
    // queries and not from the insertion. A2 has an amount and no line, for the empty result.
    struct Chapter { const char *code, *type; QList<Ligne> lignes; };
    const QList<Chapter> chapters = {
        {"R1", "D", {{"R1", "D", "6011", "AB", "200"}, {"R1", "D", "6011", "CD", "20.5"}, {"R1", "D", "6063", "", "100"}}},
        {"R1", "R", {{"R1", "R", "7067", "", "250"}, {"R1", "R", "7067", "AB", "1.25"}}},
        {"A1", "D", {{"A1", "D", "6063", "", "100"}, {"A1", "D", "6011", "CD", "0.01"}}},
        {"A2", "D", {}},
    };
    for (const Chapter &c : chapters) {
        ASSERT_EQ(ChapMont(QString::fromLatin1(c.code), QString::fromLatin1(c.type), "1000"), 0);
        for (const Ligne &l : c.lignes)
            ASSERT_EQ(WriteLigne(l), 0);
    }
    // Another year's line of the same chapter stays out.
    ASSERT_EQ(ChapMont(QStringLiteral("R1"), QStringLiteral("D"), "10", kExercice - 1), 0);
    // Same chapter, type, account and code as a line written above, only the year differs. If the
    // year were ignored, R1|D would show a fourth row, of 7.
    ASSERT_EQ(WriteLigne({"R1", "D", "6011", "AB", "7", kExercice - 1}), 0);

    const QStringList fields{"CHAPITRE_ID", "COMPTE_ID", "LIBELLE", "GESTION_ID", "LIBELLE1", "MONTANT",
                             "TYPE_CHAPITRE", "GENERATION_AUTO"};
    // The reference query has no chapter parameter: it reads the whole year and leaves the choice
    // of the chapter to the record filter. The joins are inner ones, so a line without code is
    // kept only because the blank code has its own row in CODE_GESTIONS.
    SqlDataSet year(QStringLiteral(
        "select A.chapitre_id,  A.compte_id, B.Libelle, A.gestion_id, C.Libelle as Libelle1, A.montant, "
        "A.Type_Chapitre, A.generation_auto\n"
        "from lignes_budgetaires A, Plan_comptes B, code_gestions C\n"
        "where A.etablissement_id = :AEtab\n"
        "and A.annee = :AYear\n"
        "and (A.compte_id = B.compte_id and B.annee =  :AYear and B.type_etablissement = :ACFA)\n"
        "and (A.gestion_id = C.gestion_id and C.etablissement_id = :AEtab)\n"
        "order by A.compte_id, A.gestion_id"), nullptr);
    year.setConnectionName(saisie->tqSelectBudgets->connectionName());
    // Uses the module's own filter function, which makes this data set follow the chapter that
    // OpenChapterLines() puts in FiltreLignesChapitre.
    year.setRecordFilter(&TdmSaisie::tqSelectBudgetsFilterRecord);
    year.setParam(QStringLiteral("AEtab"), EtabCourant);
    year.setParam(QStringLiteral("AYear"), AnneeExercice);
    year.setParam(QStringLiteral("ACFA"), QString(TypeSACDEtabCourant));
    ASSERT_NO_THROW(year.open());
    for (const Chapter &c : chapters) {
        const QString filter = QStringLiteral("%1|%2").arg(QString::fromLatin1(c.code), QString::fromLatin1(c.type));
        SqlDataSet &own = OpenChapterLines(filter);
        // `year` stays open through the loop while the filter string has just changed. Switching
        // the filter off and on makes the rows be tested again with the new chapter.
        year.setFiltered(false);
        year.setFiltered(true);
        EXPECT_EQ(Rows(own, fields), Rows(year, fields)) << filter.toStdString();
        // Two empty or equally short lists would compare as equal; the counts 3, 2, 2 and 0 rule
        // that out.
        EXPECT_EQ(own.recordCount(), c.lignes.size()) << filter.toStdString();
    }
}

// The answer is 2 when the account has no line in the chapter, 0 as soon as one of its lines has
// no code, and 1 when its lines carry codes. Accounts beginning with "6." get 1 although no line
// was written for them.
TEST_F(DmSaisie, EtatGestionTellsHowTheAccountIsUsedInTheChapter)
{
    CreateEstablishment(EtabCode(3100002), QStringLiteral("LYCEE ETAT"), QStringLiteral("ALBI"));
    CreateCode(EtabCourant, QStringLiteral("AB"), QStringLiteral("Atelier bois"));
    ASSERT_EQ(ChapMont(QStringLiteral("A1"), QStringLiteral("D"), "500"), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6063", "", "100"}), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6064", "AB", "100"}), 0);
    // An account with its line without code and lines with codes, written in both orders.
    ASSERT_EQ(WriteLigne({"A1", "D", "6061", "AB", "10"}), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6061", "", "10"}), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6067", "", "10"}), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6067", "AB", "10"}), 0);
    struct Case { const char *compte; int etat; };
    const Case cases[] = {
        {"6.", 1},                                          // pseudo-account, no query
        {"6.00000 - Divers", 1},
        {"6068", 2},                                        // no line yet
        {"6063", 0},                                        // its line has no code
        {"6063       - Fournitures d'entretien", 0},        // a whole item of the account list
        {"6064", 1},                                        // managed with codes
        {"6061", 0},                                        // its line without code counts first
        {"6067", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(saisie->GetEtatGestion(EtabCourant, QStringLiteral("A1"), AnneeExercice, QString::fromUtf8(c.compte)),
                  c.etat) << c.compte;
    // The getter must leave its query closed after the series of calls.
    EXPECT_FALSE(saisie->tqUseCodeGestion->isOpen());
    // Account 6063 gave 0 in A1 and gives 2 in A2, which has no line: the answer belongs to the
    // chapter, not to the account alone.
    EXPECT_EQ(saisie->GetEtatGestion(EtabCourant, QStringLiteral("A2"), AnneeExercice, QStringLiteral("6063")), 2);
}

// The running year's lines arrive on a later turn of the event loop; until
// then the amount is 0. An empty code sums every line of the account.
TEST_F(DmSaisie, RunningYearAmountSumsTheAccountOrOneCode)
{
    CreateEstablishment(EtabCode(3100003), QStringLiteral("LYCEE EN COURS"), QStringLiteral("RODEZ"));
    CreateCode(EtabCourant, QStringLiteral("AB"), QStringLiteral("Atelier bois"));
    CreateCode(EtabCourant, QStringLiteral("CD"), QStringLiteral("Cuisine"));
    ASSERT_EQ(ChapMont(QStringLiteral("A1"), QStringLiteral("D"), "1000", kEnCours), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6064", "AB", "120.25", kEnCours}), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6064", "CD", "80.5", kEnCours}), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6063", "", "33", kEnCours}), 0);
    // The same chapter, account and code also get a line of 1 in the budget year. If the two years
    // were mixed, the total of 6064 would be 201.75 instead of 200.75.
    ASSERT_EQ(ChapMont(QStringLiteral("A1"), QStringLiteral("D"), "1", kExercice), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6064", "AB", "1", kExercice}), 0);

    saisie->OpenBudgetEnCours(EtabCourant, QStringLiteral("A1"), AnneeEnCours);
    // No event has been processed since the call above, so the lines cannot be there yet and the
    // getter must answer 0 without failing.
    EXPECT_EQ(saisie->GetMontantEnCours(QStringLiteral("6064"), QString()), Montant());
    QElapsedTimer wait;
    wait.start();
    // Turns the event loop until the data set opens, for ten seconds at most; after that the
    // assertion below reports the failure instead of leaving the test hanging.
    while (!saisie->tqSelectCurrentBudget->isOpen() && wait.elapsed() < 10000)
        QCoreApplication::processEvents();
    ASSERT_TRUE(saisie->tqSelectCurrentBudget->isOpen());

    struct Case { const char *compte, *gestion, *total; };
    // For 6064 the empty code gives 120.25 + 80.5 = 200.75. Padded accounts and codes must match
    // like plain ones, and an unknown code or an account without lines gives 0.
    const Case cases[] = {{"6064", "", "200.75"}, {"6064   ", "AB", "120.25"}, {"6064", "CD   ", "80.5"},
                          {"6064", "ZZ", "0"}, {"6063", "", "33"}, {"6068", "", "0"}};
    for (const Case &c : cases)
        EXPECT_EQ(saisie->GetMontantEnCours(QString::fromLatin1(c.compte), QString::fromLatin1(c.gestion)), Amount(c.total))
            << c.compte << "/" << c.gestion;
    // The getter's filter stays on after the reads, so code that walks this data set afterwards
    // may see only part of its rows.
    EXPECT_TRUE(saisie->tqSelectCurrentBudget->isFiltered());
}

// One set of chapter amounts is read in three ways: chapter by chapter, as four totals with the
// imbalance, and as the chapters that can still receive an amount. N is given both types and R1
// one, which is what separates them in the last list.
TEST_F(DmSaisie, ChapterViewTotalsAndAvailableChapters)
{
    CreateEstablishment(EtabCode(3100004), QStringLiteral("LYCEE VUE"), QStringLiteral("CASTRES"));
    ASSERT_EQ(ChapMont(QStringLiteral("A1"), QStringLiteral("D"), "1000"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("R1"), QStringLiteral("R"), "300"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("N"), QStringLiteral("D"), "40"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("N"), QStringLiteral("R"), "40"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("K1"), QStringLiteral("D"), "200"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("K2"), QStringLiteral("R"), "700"), 0);
    ASSERT_EQ(WriteLigne({"A1", "D", "6063", "", "999.99"}), 0);

    SqlDataSet &view = *saisie->tqGetViewChapitres;
    // The values are given by position: the establishment, then the year.
    view.setParamValues({EtabCourant, AnneeExercice});
    ASSERT_NO_THROW(view.open());
    QStringList rows;
    for (view.first(); !view.eof(); view.next())
        rows << QStringList{view.field(0).asString().trimmed(), view.field(2).asMontant().toString(2),
                            view.field(QStringLiteral("ADEPENSES")).asMontant().toString(2),
                            view.field(QStringLiteral("ARECETTES")).asMontant().toString(2), view.field(6).asString(),
                            view.field(7).asString()}.join(u'|');
    // The columns are the chapter, its amount, its expense lines, its receipt lines, the service
    // and the type. The one line written shows as 999.99 under expenses for A1, and N takes two
    // rows, one for each type.
    EXPECT_EQ(rows, (QStringList{"A1|1000.00|999.99|0.00|G|D", "K1|200.00|0.00|0.00|Z|D", "K2|700.00|0.00|0.00|Z|R",
                                 "N|40.00|0.00|0.00|S|D", "N|40.00|0.00|0.00|S|R", "R1|300.00|0.00|0.00|S|R"}));

    // Read by position, as the window and the imbalance getter read it.
    SqlDataSet &cumul = *saisie->tqCalculCumulate;
    cumul.setParam(QStringLiteral("AEtab"), EtabCourant);
    cumul.setParam(QStringLiteral("AYear"), AnneeExercice);
    ASSERT_NO_THROW(cumul.open());
    ASSERT_EQ(cumul.fieldCount(), 4);
    QStringList totals;
    for (int i = 0; i < 4; ++i)
        totals << cumul.field(i).asMontant().toString(2);
    // Expenses, then receipts, outside service Z: 1000 + 40 = 1040 and 300 + 40 = 340. The last
    // two are those of service Z, kept apart: 200 for K1 and 700 for K2.
    EXPECT_EQ(totals, (QStringList{"1040.00", "340.00", "200.00", "700.00"}));
    // The getter adds service Z back in: 1040 + 200 against 340 + 700. The result is positive when
    // expenses exceed receipts.
    EXPECT_EQ(dm->GetDesequilibre(EtabCourant), Amount("200"));   // 1240 of expenses, 1040 of receipts

    // A chapter without amount, with its own type; a special-service chapter
    // with one amount, with the type it already has (the other is free).
    SqlDataSet &available = *saisie->tqGetChapitreAvailable;
    available.setParam(QStringLiteral("AYear"), AnneeExercice);
    available.setParam(QStringLiteral("AEtab"), EtabCourant);
    ASSERT_NO_THROW(available.open());
    // A1, K1 and K2 have their amount and N has both of its own, so they are gone from the list.
    // R1 is still offered, with the type R it already has, and FC, without any amount, comes with
    // an empty type.
    EXPECT_EQ(Rows(available, {"CHAPITRE_ID", "CODE_SERVICE", "TYPE_CHAPITRE"}),
              (QStringList{"A2|G|D", "B|G|D", "C|G|D", "D|G|D", "E|G|D", "FC|S|", "R1|S|R", "RG|G|R"}));
}

// What each writing procedure answers, and what it leaves in the tables.
TEST_F(DmSaisie, WritesKeepChapterAmountsAndLinesConsistent)
{
    CreateEstablishment(EtabCode(3100005), QStringLiteral("LYCEE ECRITURES"), QStringLiteral("AUCH"));
    CreateCode(EtabCourant, QStringLiteral("AB"), QStringLiteral("Atelier bois"));
    ASSERT_EQ(ChapMont(QStringLiteral("A1"), QStringLiteral("D"), "1000"), 0);
    ASSERT_EQ(ChapMont(QStringLiteral("R1"), QStringLiteral("R"), "500"), 0);
    // A generated line is protected: changing it, deleting it or deleting its chapter's amount
    // must each be answered with 3.
    GeneratedLigne(QStringLiteral("R1 "), QStringLiteral("R"), QStringLiteral("7067   "), "400");

    // Runs the procedure and returns its answer code. A chapter amount is identified by its type
    // as well, while the deletion of a line below takes the account and the code and no type.
    auto deleteChapMont = [this](const char *chapitre, const char *type) {
        SqlStoredProc &sp = *saisie->spDeleteChapitresMontants;
        sp.setParamValues({EtabCourant, AnneeExercice, QString::fromLatin1(chapitre), QString::fromLatin1(type)});
        sp.execProc();
        return sp.codError();
    };
    auto deleteLigne = [this](const char *chapitre, const char *compte, const char *gestion) {
        SqlStoredProc &sp = *saisie->spDeleteLignesBudgetaires;
        sp.setParamValues({EtabCourant, AnneeExercice, QString::fromLatin1(chapitre), QString::fromLatin1(compte),
                           QString::fromLatin1(gestion)});
        sp.execProc();
        return sp.codError();
    };

    // The steps are stored as functions and run later, in order, because they build on each other.
    // Answers expected here: 0 done, 1 the row exists already, 2 something needed is absent, 3 a
    // generated line is in the way, 4 the type does not suit the chapter.
    struct Step { const char *what; std::function<int()> run; int expected; };
    // In a modification the last two values name the line to change, by account and code. On A1
    // the accepted steps write 700 and 500, turn the first into 650 on account 6068, then delete
    // the second.
    const Step steps[] = {
        {"montant d'un chapitre de recettes en dépenses", [&] { return ChapMont("RG", "D", "10"); }, 4},
        {"montant en double", [&] { return ChapMont("A1", "D", "10"); }, 1},
        {"chapitre inconnu", [&] { return ChapMont("QQ", "D", "10"); }, 2},
        {"modification du montant", [&] { return ChapMont("A1", "D", "1200", kExercice, 1); }, 0},
        {"ligne sans montant de chapitre", [&] { return WriteLigne({"A2", "D", "6063", "", "5"}); }, 2},
        {"compte absent du plan", [&] { return WriteLigne({"A1", "D", "6999", "", "5"}); }, 2},
        {"code de gestion inconnu", [&] { return WriteLigne({"A1", "D", "6063", "ZZ", "5"}); }, 2},
        {"ligne", [&] { return WriteLigne({"A1", "D", "6063", "AB", "700"}); }, 0},
        {"ligne suivante", [&] { return WriteLigne({"A1", "D", "6064", "", "500", kExercice, 3, "6063"}); }, 0},
        {"ligne en double", [&] { return WriteLigne({"A1", "D", "6063   ", "AB   ", "1"}); }, 1},
        {"modification vers une ligne existante",
         [&] { return WriteLigne({"A1", "D", "6064", "", "1", kExercice, 1, "6063", "AB"}); }, 1},
        {"modification", [&] { return WriteLigne({"A1", "D", "6068", "AB", "650", kExercice, 1, "6063", "AB"}); }, 0},
        {"modification d'une ligne absente",
         [&] { return WriteLigne({"A1", "D", "6068", "", "1", kExercice, 1, "6011", ""}); }, 2},
        {"modification d'une ligne générée",
         [&] { return WriteLigne({"R1", "R", "7067", "", "1", kExercice, 1, "7067", ""}); }, 3},
        {"suppression d'une ligne générée", [&] { return deleteLigne("R1", "7067", ""); }, 3},
        {"suppression d'un montant qui a des lignes générées", [&] { return deleteChapMont("R1", "R"); }, 3},
        {"suppression d'une ligne", [&] { return deleteLigne("A1", "6064", ""); }, 0},
        {"suppression d'une ligne absente", [&] { return deleteLigne("A1", "6064", ""); }, 2},
    };
    // A wrong answer does not stop the loop, so one failing step can make later ones fail too; the
    // first one reported is the one to look at.
    for (const Step &step : steps)
        EXPECT_EQ(step.run(), step.expected) << step.what;

    // Neither the year nor the type is in the condition, so this counts whatever lines the chapter
    // has for the establishment.
    auto lineCount = [this](const char *chapitre) {
        return AdminValue(QStringLiteral("SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = ?"),
                          {EtabCourant, QString::fromLatin1(chapitre)}).toInt();
    };
    // The amount is the modified one, 1200. The running total followed the lines: 700 + 500 =
    // 1200, then 650 + 500 = 1150 after the change, and 650 once the line on 6064 is deleted.
    EXPECT_EQ(AdminValue(QStringLiteral("SELECT CONCAT(MONTANT_TOTAL, '/', MONTANT_ENCOURS) FROM CHAPITRES_MONTANTS "
                                        "WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'A1'"), {EtabCourant}).toString(),
              QStringLiteral("1200.0000/650.0000"));
    // The values are read untrimmed, which shows the stored widths: seven characters for the
    // account and five for the code.
    EXPECT_EQ(AdminValue(QStringLiteral("SELECT CONCAT(COMPTE_ID, '|', GESTION_ID, '|', MONTANT) FROM LIGNES_BUDGETAIRES "
                                        "WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'A1'"), {EtabCourant}).toString(),
              QStringLiteral("6068   |AB   |650.0000"));
    // The three refused attempts on R1 must have left its generated line in place.
    EXPECT_EQ(lineCount("R1"), 1);

    // Without generated lines the chapter amount goes with its lines.
    EXPECT_EQ(deleteChapMont("A1", "D"), 0);
    EXPECT_EQ(lineCount("A1"), 0);
    // The amount is already gone, so the same call now answers 2.
    EXPECT_EQ(deleteChapMont("A1", "D"), 2);
    // With A1 removed, the 500 of receipts on R1 is all that remains: 0 - 500, a negative
    // imbalance.
    EXPECT_EQ(dm->GetDesequilibre(EtabCourant), -Amount("500"));
}
