// The boarding-service entry assistant on the offscreen platform over a real
// database: the tables it lists from the options, the walk page by page and
// its buttons, the rows each kind of grid writes, the save in one transaction
// with its totals, its failures and its question, and closing it.
#include "AssistantFixture.h"

#include "BoardingCommands.h"
#include "ProprietesSAHService.h"
#include "ErrorSAH.h"
#include "LignesSAH.h"
#include "Main.h"
#include "SaveSAH.h"
#include "VekError.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace {

// The text expected when a save stops on an error that has no message of its own. A refused row or
// total is reported by name instead, as the failed-write test expects.
const QString kErreurImprevue = QStringLiteral("Une erreur imprévue est survenue. Consultez le journal de l'application "
                                               "et relevez le message d'erreur correspondant pour le transmettre au Brelm.");

// One row for SOUS_CATEGORIES, in the order sousCategorie() takes it. The label is read as UTF-8
// because it may hold accents, while the establishment code is read as Latin-1.
struct SousCategorie
{
    const char *genre;
    const char *libelle;
    // Left null for a sub-category without another establishment, and then passed on as an empty
    // string. The kinds IN1, DF1 and DT1 are given a code here.
    const char *etablissement = nullptr;
};

// Adds the boarding set-ups, the simulated write failure and the closing question to the assistant
// fixture. The command tests further down derive from it to reuse the same helpers.
class SAHAssistTest : public AssistantFixture
{
protected:
    void ajoute(const QList<SousCategorie> &sousCategories)
    {
        for (const SousCategorie &sc : sousCategories)
            sousCategorie(sc.genre, QString::fromUtf8(sc.libelle),
                          sc.etablissement ? QString::fromLatin1(sc.etablissement) : QString());
    }

    // Half-board of 100 pupils at 100.00: receipts of 10 000.
    void demiPension(const QVariantMap &options = {})
    {
        // The options and the sub-category come before seme(), because the seeded DF0 row carries
        // the label of the sub-category. The number of pupils and the price start empty: each test
        // types its own, so the receipts depend on the test.
        optionsSAH(options);
        ajoute({{"DF0", "Forfait 4 jours"}});
        seme();
    }

    // The whole entry and its totals as stored.
    QStringList etat() const { return rows("LIGNES_SAH", "LIGNE_ID") + rows("TOTAL_SAH", "2"); }

    // A write of the save refused by the server while @vek_panne is 1.
    void panneEcriture(const char *table, const char *code)
    {
        // The old trigger goes first so that a loop can aim a new one at another table or code.
        // Only an INSERT of the given SAH_ID is refused, so the other writes of the same save go
        // through and the rollback has something to undo. While @vek_panne is not 1 the trigger
        // lets every row pass, so it can stay in place for the retry.
        admin(QStringLiteral("DROP TRIGGER IF EXISTS panne_assistant"));
        admin(QStringLiteral("CREATE TRIGGER panne_assistant BEFORE INSERT ON %1 FOR EACH ROW "
                             "IF @vek_panne = 1 AND NEW.SAH_ID = '%2' THEN "
                             "SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Panne simulée.$*$'; END IF")
                  .arg(QLatin1String(table), QLatin1String(code)));
    }

    // Shared by the closing tests and the command tests, where the assistant is cancelled and must
    // ask the same thing.
    static QString question()
    {
        return QStringLiteral("Quitter \"Assistant Service Annexe d'Hébergement\" sans achever l'opération en cours ?");
    }
};

// --- The tables listed ----------------------------------------------------------------

TEST_F(SAHAssistTest, TheTablesListedFollowTheOptionsAndTheSubCategories)
{
    // One set-up and the pages it must list. `pages` serves twice: as the content of the list, and
    // as the order in which the next button must visit them.
    struct Cas
    {
        const char *nom;
        QVariantMap options;
        QList<SousCategorie> sousCategories;
        const char *chapitre;
        QList<int> pages;
    };
    const QList<SousCategorie> tousLesGenres{{"IN0", "Internes"},          {"IN1", "Internes dehors", "0750002X"},
                                             {"DF0", "Forfait"},           {"DF1", "Forfait dehors", "0750002X"},
                                             {"DT0", "Ticket"},            {"DT1", "Ticket dehors", "0750002X"},
                                             {"CM", "Commensaux"},         {"RP", "Repas vendus"}};
    // Half-board alone lists 0, 4, 14, 27 and 28, and the short cases each change one thing from a
    // small base. FCSH adds 17 and 18 with 'S' but 19 with 'G', and a global PCPRI gives 19 even
    // without FCSH. Hosting elsewhere gives 23 when PCCPART is 'O' and 22 when it is 'N'. The full
    // case therefore has neither 19 nor 23.
    const QList<Cas> cas{
        {"demi-pension seule", {}, {{"DF0", "Forfait"}}, "R1 ", {0, 4, 14, 27, 28}},
        {"FCSH par sous-catégorie", {{"COT_FCSH", "O"}, {"FCSH_TXMT_GLOB", "S"}}, {{"DF0", "Forfait"}}, "R1 ",
         {0, 4, 14, 17, 18, 27, 28}},
        {"FCSH global", {{"COT_FCSH", "O"}, {"FCSH_TXMT_GLOB", "G"}}, {{"DF0", "Forfait"}}, "R1 ",
         {0, 4, 14, 19, 27, 28}},
        {"reversement global sans FCSH", {{"PCPRI", "O"}, {"PCPRI_TXMT_GLOB", "G"}}, {{"DF0", "Forfait"}}, "R1 ",
         {0, 4, 14, 19, 27, 28}},
        {"hébergés dehors, charges communes conservées", {{"PCCPART", "O"}},
         {{"IN1", "Internes dehors", "0750002X"}}, "R1 ", {0, 2, 14, 23, 27, 28}},
        {"hébergés dehors sans charges communes", {{"PCCPART", "N"}}, {{"IN1", "Internes dehors", "0750002X"}},
         "R1 ", {0, 2, 14, 22, 27, 28}},
        {"chapitre \"R2 \"", {}, {{"DF0", "Forfait"}}, "R2 ", {0, 4, 13, 14, 27, 28}},
        {"toutes les options",
         {{"INTERNAT", "O"}, {"RECEPT", "O"}, {"ENVTOUS", "N"}, {"NBMAITRE", 2}, {"COT_FCSH", "O"},
          {"FCSH_TXMT_GLOB", "S"}, {"PCPRI", "O"}, {"PCPRI_TXMT_GLOB", "S"}, {"REPACH", "O"}},
         tousLesGenres, "L2",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 24, 26, 27, 28}},
    };
    // Linen kits are for establishments of type other than 1.
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_ETAB = '2' WHERE ETABLISSEMENT_ID = ?"), {etab});
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Sub-categories would add up from one case to the next and list pages the case does not
        // expect, so each case starts from none.
        admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
        optionsSAH(c.options);
        ajoute(c.sousCategories);
        chapitre(c.chapitre);
        ouvre();
        EXPECT_EQ(pagesListees(), c.pages);

        // "Suivant" walks them in order; nothing to save without receipts.
        QList<int> vues{page()};
        EXPECT_FALSE(assistant->btPrevious->isEnabled());
        // The walk ends where the next button goes grey. Since `vues` is compared with the whole
        // expected list, a page skipped, repeated or out of order fails the case, and so does a
        // walk that stops early.
        while (assistant->btNext->isEnabled()) {
            EXPECT_FALSE(assistant->btClose->isEnabled()) << page();
            suivant();
            vues << page();
        }
        EXPECT_EQ(vues, c.pages);
        EXPECT_TRUE(assistant->btPrevious->isEnabled());
        // Even on the last page the save stays closed here: nothing has been typed, so the
        // receipts are zero.
        EXPECT_FALSE(assistant->btClose->isEnabled());
        // The window is destroyed before the next case changes the options and sub-categories it
        // was built from.
        assistant.reset();
    }
}

// The save button needs two things at once, the last page and receipts above zero. The first walk
// reaches the last page with nothing typed. The second has receipts from the DF0 page on but must
// wait for the last page, so each condition is seen failing alone.
TEST_F(SAHAssistTest, SavingIsOfferedOnTheLastPageOnceThereAreReceipts)
{
    demiPension();
    ouvre();
    EXPECT_EQ(assistant->stRubrique->text(), QString());
    EXPECT_FALSE(assistant->stLib->isVisible());
    allerA(PageSAH::DF0);
    EXPECT_EQ(assistant->stLib->text(), QStringLiteral("Recettes"));
    EXPECT_EQ(assistant->stRubrique->text(), QStringLiteral("Demi-pension forfait"));
    EXPECT_EQ(assistant->property("helpContext").toInt(), 75);
    // The seeded row: its label, nothing typed yet.
    EXPECT_EQ(assistant->StringGridMod12->Cells(0, 1), QStringLiteral("Forfait 4 jours"));
    jusquAuBout();
    EXPECT_EQ(page(), PageSAH::Depenses);
    EXPECT_EQ(assistant->stLib->text(), QStringLiteral("Dépenses"));
    EXPECT_FALSE(assistant->btClose->isEnabled());

    // With the pages 0, 4, 14, 27 and 28, three steps back from 28 pass 27 and 14 and land on 4,
    // the DF0 page.
    QTest::mouseClick(assistant->btPrevious, Qt::LeftButton);
    QTest::mouseClick(assistant->btPrevious, Qt::LeftButton);
    QTest::mouseClick(assistant->btPrevious, Qt::LeftButton);
    ASSERT_EQ(page(), PageSAH::DF0);
    saisit(assistant->StringGridMod12, 1, 1, QStringLiteral("100"));
    saisit(assistant->StringGridMod12, 2, 1, QStringLiteral("100.00"));
    // 100 pupils at 100.00 give 10000.00, worked out as soon as the cells are typed, before
    // leaving the page.
    EXPECT_EQ(assistant->stTotalDF0->text(), QStringLiteral("10000.00"));
    suivant();
    EXPECT_EQ(page(), PageSAH::Recettes);
    EXPECT_FALSE(assistant->btClose->isEnabled());
    suivant();
    EXPECT_FALSE(assistant->btClose->isEnabled());
    suivant();
    EXPECT_EQ(page(), PageSAH::Depenses);
    EXPECT_FALSE(assistant->btNext->isEnabled());
    EXPECT_TRUE(assistant->btClose->isEnabled());
}

// --- The rows of each kind of grid ----------------------------------------------------

TEST_F(SAHAssistTest, EachKindOfGridWritesItsColumnsAsRows)
{
    // What is typed in a grid and the rows it must become. Each expected row is one string joined
    // with '|', so that a mismatch shows all its fields at once.
    struct Cas
    {
        int page;
        QList<QStringList> cellules;       // data rows, column by column
        QStringList lignes;                // code|libellé|établissement|m1|m2|m3|ligne|marque|catégorie|Δ1|Δ2
        QList<int> codesLigne = {};        // the users' contribution's line codes
    };
    // Longer than the 45 characters kept of a label. The length is asserted because a shorter text
    // would let the REPA case pass without cutting anything.
    const QString soixante = QStringLiteral("Cuisine centrale de la communauté urbaine du bassin versants");
    ASSERT_EQ(soixante.size(), 60);
    // Some cases hold a rule. The second IN2 row has no establishment and is dropped, whatever its
    // amounts. INE stores its third and fourth columns (30 and 40) and leaves out the 3000, and
    // the net amount of 1200 is added to the total by the last row alone, so two hosts do not
    // count it twice. FCSH and RPI rows take their category from the list by position: row 1 is
    // IN0, row 2 is DF0.
    const QList<Cas> cas{
        {PageSAH::IN0, {{"Internes", "12", "3.50"}}, {"IN0|Internes||12|3.5|0|0|||12|3.5"}},
        {PageSAH::IN1, {{"Internes B", "0750002X", "5", "100"}}, {"IN1|Internes B|0750002X|5|100|0|0|||5|100"}},
        {PageSAH::IN2, {{"0750003Y", "1200.00", "1500.00"}, {"", "7", "8"}},
         {"IN2|<null>|0750003Y|1200|1500|0|0|||1200|1500"}},
        {PageSAH::AR, {{"ONILAIT", "150"}, {"Dons", "20.5"}},
         {"AR|ONILAIT||150|0|0|0|||150|0", "AR|Dons||20.5|0|0|0|||20.5|0"}},
        {PageSAH::PAIR, {{"Rémunérations", "2", "1000"}, {"Impôts et taxes", "2", "100"}},
         {"PAIR|Rémunérations||2|1000|0|1|||2|1000", "PAIR|Impôts et taxes||2|100|0|2|||2|100"}},
        {PageSAH::FCSHTaux, {{"Internes", "1500", "2.5"}, {"Forfait", "800", "1"}},
         {"FCSH|Internes||1500|2.5|0|1|T|IN0|1500|2.5", "FCSH|Forfait||800|1|0|2|T|DF0|800|1"}},
        {PageSAH::RPIMontant, {{"Internes", "10", "3"}}, {"RPI|Internes||10|3|0|1|M|IN0|10|3"}},
        {PageSAH::INE, {{"0750002X", "3000", "30", "40"}, {"0750004Z", "1000", "10", "20"}},
         {"INE|0750002X||30|40|0|0|||0|0", "INE|0750004Z||10|20|0|0|||1200|0"}},
        {PageSAH::DPECharges, {{"0750002X", "1000", "10", "20", "5"}},
         {"DPE|0750002X||10|20|5|0|||1200|0"}},
        {PageSAH::REPA, {{soixante, "1000", "3.50"}},
         {"REPA|" + soixante.left(45) + "||1000|3.5|0|0|||1000|3.5"}},
        {PageSAH::PCC, {{"Internat", "12.5", "", "1250"}, {"A déduire", "", "", "750"}},
         {"PCC|Internat||12.5|1250|0|1|||12.5|1250", "PCC|A déduire||0|750|0|7|||0|750"}, {1, 7}},
    };
    // One window serves all the cases. The cells are set straight into each grid and the
    // conversion is called directly, so no page has to be visited and nothing is saved.
    ouvre();
    for (const Cas &c : cas) {
        SCOPED_TRACE(SAHCodes(c.page).toStdString() + " " + std::to_string(c.page));
        TStringGridMod *grid = assistant->GridOfPage(c.page);
        ASSERT_NE(grid, nullptr);
        // Row 0 is the heading, so two data rows need a row count of 3 and are written at rows 1
        // and 2.
        grid->SetRowCount(int(c.cellules.size()) + 1);
        for (int r = 0; r < c.cellules.size(); ++r)
            for (int col = 0; col < c.cellules[r].size(); ++col) {
                grid->SetCells(col, r + 1, c.cellules[r][col]);
                // The line code is set on every column of the row, and it must be there before the
                // grid is converted because the PCC rows take their line from it.
                if (!c.codesLigne.isEmpty())
                    grid->SetLignePCC(col, r + 1, c.codesLigne[r]);
            }
        QStringList ecrites;
        // Besides the grid, the conversion gets the categories of the rows in order and the net
        // amount of the payment due. The amount is passed to every case, but it shows up only in
        // the differences of INE and DPE.
        for (const TLigneAEcrire &l : LignesDeLaGrille(SAHCodes(c.page), TableSAH(c.page).Forme, *grid,
                                                       {QStringLiteral("IN0"), QStringLiteral("DF0")},
                                                       Montant::fromUnits(1200))) {
            // The stored amounts and the differences are both compared because they are not the
            // same thing: the differences are what the row adds to the total of its code. The
            // first INE row stores 30 and 40 but adds 0.
            const TLigneSAH &s = l.Ligne;
            ecrites << QStringList{s.Code,
                                   s.Libelle.isNull() ? QStringLiteral("<null>") : s.Libelle,
                                   s.CodeEtab,
                                   s.Montant1.toShortString(),
                                   s.Montant2.toShortString(),
                                   s.Montant3.toShortString(),
                                   QString::number(s.Ligne),
                                   s.TxMontGlob,
                                   s.Categorie,
                                   l.DeltaMontant1.toShortString(),
                                   l.DeltaMontant2.toShortString()}
                           .join(u'|');
        }
        EXPECT_EQ(ecrites, c.lignes);
    }
}

// --- The save ----------------------------------------------------------------------------

TEST_F(SAHAssistTest, TheSaveWritesTheEntryTheFoodCreditAndTheTotalsOfEveryCode)
{
    // REPACH brings the page of meals bought, and PCCPART 'N' with pupils hosted elsewhere brings
    // the payment due to the hosts, so the save has expenses of both kinds.
    optionsSAH({{"REPACH", "O"}, {"PCCPART", "N"}});
    ajoute({{"DF0", "Forfait 4 jours"}, {"IN1", "Internes lycée A", "0750002X"}, {"IN1", "Internes lycée B", "0750004Z"}});
    seme();
    ouvre();
    allerA(PageSAH::IN1);
    // 10 at 150.00 and 5 at 100.00 make 2 000 for the two hosts. With the half-board of 100 at
    // 80.00, worth 8 000, the receipts reach 10 000.
    saisit(assistant->StringGridMod21, 2, 1, QStringLiteral("10"));
    saisit(assistant->StringGridMod21, 3, 1, QStringLiteral("150.00"));
    saisit(assistant->StringGridMod21, 2, 2, QStringLiteral("5"));
    saisit(assistant->StringGridMod21, 3, 2, QStringLiteral("100.00"));
    remplit(PageSAH::DF0, {QStringLiteral("100"), QStringLiteral("80.00")});
    allerA(PageSAH::REPA);
    const QString origine = QStringLiteral("Cuisine centrale de la communaute urbaine du bassin versants");
    saisit(assistant->StringGridMod112, 0, 1, origine);
    saisit(assistant->StringGridMod112, 1, 1, QStringLiteral("1000"));
    saisit(assistant->StringGridMod112, 2, 1, QStringLiteral("7.00"));
    jusquAuBout();
    // The payment due for the two hosts, as its page shows it once built.
    TStringGridMod *versements = assistant->StringGridMod110;
    // The grid is filled by hand after the walk, with one heading row and two hosts. Its net
    // amount is set in the label just below and does not come from these cells.
    versements->SetRowCount(3);
    for (const auto &[r, cellules] : std::initializer_list<std::pair<int, QStringList>>{
             {1, {"0750002X", "1500.00", "60.00", "40.00"}}, {2, {"0750004Z", "500.00", "20.00", "20.00"}}})
        for (int col = 0; col < 4; ++col)
            versements->SetCells(col, r, cellules[col]);
    assistant->stTotalINE_1->setText(QStringLiteral("500.00"));
    // The last page was reached before the payment was set. Leaving it and coming back works out
    // its figures again, now with the 500.00.
    QTest::mouseClick(assistant->btPrevious, Qt::LeftButton);
    suivant();

    ASSERT_EQ(page(), PageSAH::Depenses);
    // Receipts are 2 000 + 8 000. Expenses are 1000 meals at 7.00 plus the net 500, hence 7 500.
    // The food credit is the remaining 2 500, and it is counted in the total of the expenses,
    // which therefore equals the receipts.
    EXPECT_EQ(assistant->stTotalRecettes->text(), QStringLiteral("10000.00"));
    EXPECT_EQ(assistant->lvDepenses->topLevelItem(8)->text(1), QStringLiteral("7500.00"));
    EXPECT_EQ(assistant->stCreditNourriture->text(), QStringLiteral("2500.00"));
    EXPECT_EQ(assistant->stTotalDepenses->text(), QStringLiteral("10000.00"));
    enregistre();

    EXPECT_TRUE(assistant->Done());
    EXPECT_FALSE(assistant->isVisible());
    ASSERT_EQ(textes(), QStringList{kPensez});
    EXPECT_EQ(dialogs[0].kind, int(mkInformation));
    EXPECT_EQ(total("CN"), QStringLiteral("2500.0000"));
    EXPECT_EQ(total("RCP"), QStringLiteral("10000.0000"));
    EXPECT_EQ(total("DCP"), QStringLiteral("7500.0000"));
    EXPECT_EQ(total("INE"), QStringLiteral("500.0000"));
    EXPECT_EQ(value(QStringLiteral("SELECT LIBELLE FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'REPA'"),
                    {etab}),
              origine.left(45));
    // Both hosts keep their own row although the INE total is the single net amount of 500.
    EXPECT_EQ(rows("LIGNES_SAH", "LIGNE_ID").filter(QStringLiteral("|INE|")).size(), 2);

    // Each code's total is what its rows add up to; INE its net amount once.
    QSqlQuery query(TestDatabase::shared().admin());
    // With high precision the driver hands decimals over as text, so they are parsed exactly
    // instead of passing through a floating-point number.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(query.prepare(QStringLiteral("SELECT SAH_ID, LIGNE_PCC, TAUX_MONTANT_GLOBAL, MONTANT_1, MONTANT_2 "
                                             "FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?")));
    query.addBindValue(etab);
    ASSERT_TRUE(query.exec());
    // The totals are worked out again from the stored rows, with the same function that says what
    // one row adds. A row that adds nothing still creates the entry of its code, so its zero total
    // is checked too.
    QMap<QString, Montant> sommes;
    while (query.next()) {
        const QString code = query.value(0).toString();
        sommes[code] += TdmSAH::DeltaTotalSAH(code, query.value(1).toInt(), query.value(2).toString(),
                                              *Montant::parse(query.value(3).toString()),
                                              *Montant::parse(query.value(4).toString()), 2)
                            .value_or(Montant());
    }
    // The INE rows do not hold the net amount, so their sum cannot give it and the expected value
    // is put in its place.
    sommes[QStringLiteral("INE")] = Montant::fromUnits(500);
    for (auto it = sommes.cbegin(); it != sommes.cend(); ++it)
        EXPECT_EQ(total(it.key().toLatin1().constData()), it.value().formatPrintf(u"%.4f")) << it.key().toStdString();
    // One total more than the codes that have rows: the food credit CN, checked above by its
    // amount.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ?"), {etab}),
              sommes.size() + 1);
}

// A second opening with nothing typed must show the same food credit and save the same rows and
// totals. That covers the reading of each page used here, and a save that added rows instead of
// replacing them would fail the comparison.
TEST_F(SAHAssistTest, ASavedEntryComesBackAndSavesAgainTheSame)
{
    optionsSAH({{"INTERNAT", "O"}, {"RECEPT", "O"}, {"REPACH", "O"}});
    ajoute({{"IN0", "Internes"}, {"DF0", "Forfait 4 jours"}});
    chapitre("R2 ");
    seme();
    ouvre();
    allerA(PageSAH::IN0);
    saisit(assistant->StringGridMod11, 1, 1, QStringLiteral("40"));
    saisit(assistant->StringGridMod11, 2, 1, QStringLiteral("1250.50"));
    allerA(PageSAH::IN2);
    saisit(assistant->StringGridMod31, 0, 1, code(750003));
    saisit(assistant->StringGridMod31, 1, 1, QStringLiteral("1200.00"));
    saisit(assistant->StringGridMod31, 2, 1, QStringLiteral("1500.00"));
    EXPECT_EQ(assistant->stTotalIN2_1->text(), QStringLiteral("1200.00"));
    EXPECT_EQ(assistant->stTotalIN2_2->text(), QStringLiteral("1500.00"));
    remplit(PageSAH::DF0, {QStringLiteral("100"), QStringLiteral("80.00")});
    allerA(PageSAH::AR);
    // The first AR row is left as it was seeded, so the new receipt needs a row of its own and
    // goes in row 2.
    QTest::mouseClick(assistant->AddButton(PageSAH::AR), Qt::LeftButton);
    saisit(assistant->StringGridMod42, 0, 2, QStringLiteral("Dons"));
    saisit(assistant->StringGridMod42, 1, 2, QStringLiteral("300"));
    allerA(PageSAH::ARN);
    saisit(assistant->StringGridMod43, 0, 1, QStringLiteral("Locations"));
    saisit(assistant->StringGridMod43, 1, 1, QStringLiteral("450.25"));
    remplit(PageSAH::REPA, {QStringLiteral("Cuisine centrale"), QStringLiteral("500"), QStringLiteral("3.25")}, 0);
    jusquAuBout();
    // 50 020 + 8 000 + 1 200 + 300 + 450.25 received, 1 625 + 450.25 spent.
    EXPECT_EQ(assistant->stTotalRecettes->text(), QStringLiteral("59970.25"));
    // ARN receipts stand on both sides: 450.25 received and 450.25 spent, so they leave the food
    // credit unchanged. Without them, 59 520 less the 1 625 of meals gives the same 57 895. Of the
    // two IN2 totals, only the 1 200 counts as a receipt.
    EXPECT_EQ(assistant->stCreditNourriture->text(), QStringLiteral("57895.00"));
    enregistre();
    ASSERT_TRUE(assistant->Done());
    const QStringList premieres = lignes();
    const QStringList totaux = rows("TOTAL_SAH", "2");
    EXPECT_TRUE(premieres.contains(QStringLiteral("%1|ARN|Locations||450.2500|0.0000|0.0000|0||").arg(etab)))
        << premieres.join(u'\n').toStdString();

    dialogs.clear();
    ouvre();
    // The walk to the end is needed even with nothing to type, since saving is offered on the last
    // page only.
    jusquAuBout();
    EXPECT_EQ(assistant->stCreditNourriture->text(), QStringLiteral("57895.00"));
    enregistre();
    ASSERT_TRUE(assistant->Done());
    EXPECT_EQ(lignes(), premieres);
    EXPECT_EQ(rows("TOTAL_SAH", "2"), totaux);
}

// A save is one transaction: whichever write fails, the rows and the totals must be as before and
// the user must be able to try again without typing anything twice. The cases refuse a row of a
// grid, the food credit total and the RCP row.
TEST_F(SAHAssistTest, AFailedWriteUndoesTheWholeSaveAndKeepsTheAssistantOpen)
{
    struct Cas
    {
        const char *table;
        const char *code;
        QString message;
    };
    const QList<Cas> cas{
        {"LIGNES_SAH", "REPA", QStringLiteral("Impossible d'insérer une ligne SAH REPA, ligne 1")},
        {"TOTAL_SAH", "CN", QStringLiteral("Une erreur est intervenue dans la mise à jour de TOTAL_SAH.")},
        {"LIGNES_SAH", "RCP", QStringLiteral("Impossible d'insérer une ligne SAH RCP, ligne 0")},
    };
    demiPension({{"REPACH", "O"}});
    ouvre();
    remplit(PageSAH::DF0, {QStringLiteral("100"), QStringLiteral("100.00")});
    remplit(PageSAH::REPA, {QStringLiteral("Cuisine"), QStringLiteral("10"), QStringLiteral("3")}, 0);
    jusquAuBout();
    // A first complete save gives the rollback something to restore. Over an empty entry, old rows
    // lost by a failed save would go unnoticed.
    enregistre();
    ASSERT_TRUE(assistant->Done());

    for (const Cas &c : cas) {
        SCOPED_TRACE(c.code);
        ouvre();
        allerA(PageSAH::DF0);
        saisit(assistant->StringGridMod12, 2, 1, QStringLiteral("90.00"));
        jusquAuBout();
        // Taken after the price is typed, because typing changes the window and not the database:
        // the stored price is still 100 here.
        const QStringList avant = etat();
        panneEcriture(c.table, c.code);
        // The failure is on for the save alone. It is turned off before the checks, and the
        // trigger itself stays but no longer refuses anything.
        panne(true);
        dialogs.clear();
        logged.clear();
        enregistre();
        panne(false);

        EXPECT_EQ(etat(), avant);
        ASSERT_EQ(textes(), QStringList{c.message});
        EXPECT_EQ(dialogs[0].kind, int(mkError));
        EXPECT_TRUE(hasLog(QStringLiteral("Erreur"), c.message));
        // A transaction left open would hold the undone work and get in the way of the retry
        // below.
        EXPECT_FALSE(dm->InTransaction());
        EXPECT_TRUE(assistant->isVisible());
        EXPECT_FALSE(assistant->Done());
        EXPECT_EQ(page(), PageSAH::Depenses);
        // The typed price is still in the grid although the stored one is back to 100, so the
        // retry saves 100 at 90.00, or 9 000.
        EXPECT_EQ(assistant->StringGridMod12->Cells(2, 1), QStringLiteral("90.00"));
        EXPECT_TRUE(assistant->btClose->isEnabled());
        EXPECT_TRUE(assistant->btPrevious->isEnabled());

        // Once the server takes the rows again, the same entry saves.
        dialogs.clear();
        enregistre();
        EXPECT_TRUE(assistant->Done());
        EXPECT_EQ(textes(), QStringList{kPensez});
        EXPECT_EQ(total("DF0"), QStringLiteral("9000.0000"));
        // Puts the stored price back to 100 so that typing 90.00 is a real change in the next case
        // too. The total is left at 9 000, which does no harm since the next case takes its own
        // picture of the database afterwards.
        bound(QStringLiteral("UPDATE LIGNES_SAH SET MONTANT_2 = 100 WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'DF0'"),
              {etab});
    }
    // The trigger belongs to the table and not to this test, so it would outlast it.
    admin(QStringLiteral("DROP TRIGGER panne_assistant"));
}

TEST_F(SAHAssistTest, TheAssistantTakesNoInputWhileItSaves)
{
    demiPension();
    ouvre();
    remplit(PageSAH::DF0, {QStringLiteral("100"), QStringLiteral("100.00")});
    jusquAuBout();
    bool pendant = false;
    QString titreProgression;
    // The zero timer fires when events are handled during the save, while the progress window is
    // up. Had the save handled none, the callback would run after it, find no progress window and
    // leave `pendant` false.
    QTimer::singleShot(0, assistant.get(), [&] {
        auto *gauge = assistant->findChild<TfrmGauge *>();
        ASSERT_NE(gauge, nullptr);
        pendant = true;
        titreProgression = gauge->windowTitle();
        // Every way to disturb the save is tried: cancelling, saving again, Escape, closing the
        // assistant, and closing the progress window by both means. The checks after the save show
        // that none had an effect.
        QTest::mouseClick(assistant->btCancel, Qt::LeftButton);
        QTest::mouseClick(assistant->btClose, Qt::LeftButton);
        QTest::keyClick(assistant.get(), Qt::Key_Escape);
        assistant->close();
        gauge->close();
        EXPECT_TRUE(gauge->isVisible());
        QTest::keyClick(gauge, Qt::Key_Escape);
        EXPECT_TRUE(gauge->isVisible());
    });
    enregistre();
    QApplication::processEvents();

    EXPECT_TRUE(pendant);
    EXPECT_EQ(titreProgression, QStringLiteral("Sauvegarde du Service Annexe d'Hébergement"));
    // The reminder alone means that neither the cancel, the Escape nor the close brought up the
    // question about leaving.
    EXPECT_EQ(textes(), QStringList{kPensez});
    // A second save started from within the first would have met an open transaction and logged
    // this warning. The single RCP row checked below rules out a second writing as well.
    EXPECT_FALSE(hasLog(QStringLiteral("Avertissement"), QStringLiteral("KWEN : Transaction déjà ouverte.")));
    EXPECT_TRUE(assistant->Done());
    EXPECT_EQ(assistant->findChild<TfrmGauge *>(), nullptr);
    EXPECT_EQ(total("DF0"), QStringLiteral("10000.0000"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'RCP'"),
                    {etab}),
              1);
}

// Half-board brings 10 at 100.00, or 1 000, and the meals cost 500 at 3.00, or 1 500, so the food
// credit is -500. Yes means going back to correct it, and no means saving it as it is.
TEST_F(SAHAssistTest, ANegativeFoodCreditIsCorrectedOrSavedAsTheUserAnswers)
{
    for (const int reponse : {int(mrYes), int(mrNo)}) {
        SCOPED_TRACE(reponse == mrYes ? "Oui" : "Non");
        admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
        // The first round leaves its seeded rows behind, as answering yes saves nothing. They are
        // cleared so that the second round seeds its entry afresh.
        admin(QStringLiteral("DELETE FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
        demiPension({{"REPACH", "O"}});
        ouvre();
        remplit(PageSAH::DF0, {QStringLiteral("10"), QStringLiteral("100.00")});
        remplit(PageSAH::REPA, {QStringLiteral("Cuisine"), QStringLiteral("500"), QStringLiteral("3.00")}, 0);
        jusquAuBout();
        EXPECT_EQ(assistant->stCreditNourriture->text(), QStringLiteral("-500.00"));
        const QStringList avant = etat();
        dialogs.clear();
        answers = {reponse};
        enregistre();

        ASSERT_FALSE(dialogs.isEmpty());
        EXPECT_EQ(dialogs[0].text, QStringLiteral("Crédit nourriture négatif. Voulez-vous le corriger ?"));
        EXPECT_EQ(dialogs[0].kind, int(mkConfirmation));
        EXPECT_FALSE(dm->InTransaction());
        if (reponse == mrYes) {
            EXPECT_EQ(textes().size(), 1);
            // Choosing to correct must write nothing at all, not even the rows that are right, and
            // leaves the user on the expenses page.
            EXPECT_EQ(etat(), avant);
            EXPECT_TRUE(assistant->isVisible());
            EXPECT_EQ(page(), PageSAH::Depenses);
        } else {
            // Read with value() so that a missing second dialog gives an empty text and a plain
            // failed comparison instead of an index out of range.
            EXPECT_EQ(textes().value(1), kPensez);
            EXPECT_TRUE(assistant->Done());
            EXPECT_EQ(total("CN"), QStringLiteral("-500.0000"));
        }
        assistant.reset();
    }
}

// --- Reading errors ---------------------------------------------------------------------

TEST_F(SAHAssistTest, SubCategoriesThatCannotBeCountedNeitherOpenNorSaveAnything)
{
    demiPension({{"REPACH", "O"}, {"PCREPACH", "O"}});
    // Renaming makes every query on the table fail and yet keeps its rows, so the same entry can
    // be used once the name is back.
    const auto sansTable = [] { admin(QStringLiteral("RENAME TABLE SOUS_CATEGORIES TO SOUS_CATEGORIES_CACHEES")); };
    const auto avecTable = [] { admin(QStringLiteral("RENAME TABLE SOUS_CATEGORIES_CACHEES TO SOUS_CATEGORIES")); };

    // The list cannot be built: the assistant does not open.
    sansTable();
    // Built by hand and shown through FormShow() directly, so that the exception reaches the test.
    assistant = std::make_unique<TfrmSAHAssist>(*dm, *sah);
    EXPECT_THROW(assistant->FormShow(), DatabaseError);
    avecTable();

    // At the save: the annexes of the meals bought cannot be told, so nothing is written.
    ouvre();
    remplit(PageSAH::DF0, {QStringLiteral("100"), QStringLiteral("100.00")});
    jusquAuBout();
    const QStringList avant = etat();
    dialogs.clear();
    // The table disappears after the pages have been walked, so the save is the first to need it.
    // It is back before the checks, and the last save below shows that the same entry then goes
    // through.
    sansTable();
    enregistre();
    avecTable();
    EXPECT_EQ(etat(), avant);
    EXPECT_EQ(textes(), QStringList{kErreurImprevue});
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_TRUE(assistant->btClose->isEnabled());
    dialogs.clear();
    enregistre();
    EXPECT_EQ(textes(), QStringList{kPensez});
}

// --- Closing --------------------------------------------------------------------------------

TEST_F(SAHAssistTest, LeavingWithoutSavingAsksFirst)
{
    demiPension();
    ouvre();
    allerA(PageSAH::DF0);
    // Runs one way of leaving, answers no and checks that the assistant stays. The answer and the
    // dialogs are set again for each gesture, so each must ask exactly once.
    const auto essaie = [this](const std::function<void()> &geste) {
        dialogs.clear();
        answers = {int(mrNo)};
        geste();
        QApplication::processEvents();
        ASSERT_EQ(textes(), QStringList{question()});
        EXPECT_EQ(dialogs[0].kind, int(mkConfirmation));
        EXPECT_TRUE(assistant->isVisible());
    };
    essaie([this] { QTest::mouseClick(assistant->btCancel, Qt::LeftButton); });
    essaie([this] { QTest::keyClick(assistant.get(), Qt::Key_Escape); });
    essaie([this] { assistant->close(); });
    dialogs.clear();
    // The same gesture with the other answer: yes closes the window, and without a second
    // question.
    answers = {int(mrYes)};
    QTest::mouseClick(assistant->btCancel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(textes(), QStringList{question()});
    EXPECT_FALSE(assistant->isVisible());
}

// --- The main window's command -----------------------------------------------------------

class SAHSaisieCommand : public SAHAssistTest
{
protected:
    void SetUp() override
    {
        SAHAssistTest::SetUp();
        // A fatal failure or a skip in the base set-up returns here as usual, with nothing
        // guaranteed about `dm` and `sah`, so they must not be dereferenced.
        if (HasFatalFailure() || IsSkipped())
            return;
        RegisterBoardingCommands(*dm, *sah);
    }

    void TearDown() override
    {
        // Empties the registration while the objects of the fixture still exist, so it comes
        // before the base class clears up.
        ProprietesSAHService::Enregistre({});
        SAHAssistTest::TearDown();
    }

    // Runs the command as the menu does; `dansAssistant` acts on the
    // assistant once it shows (it is then cancelled unless it closed).
    QStringList commande(const std::function<void(TfrmSAHAssist &)> &dansAssistant = {})
    {
        QStringList ouverts;
        QTimer veille;
        // The command does not return while its window is open, so the test acts from a timer that
        // runs inside the window's own event loop. It looks every 10 ms until a visible modal
        // dialog appears.
        QObject::connect(&veille, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before acting, because the action may run events itself and the timer would
            // then fire again on the same window.
            veille.stop();
            ouverts << QString::fromLatin1(dialog->metaObject()->className());
            if (auto *fenetre = qobject_cast<TfrmSAHAssist *>(dialog); fenetre && dansAssistant)
                dansAssistant(*fenetre);
            // Closes what the callback left open, since the command would otherwise never return.
            // For the assistant this brings up the question about leaving, so the caller must have
            // an answer ready.
            if (dialog->isVisible())
                dialog->reject();
        });
        veille.start(10);
        // A disabled action ignores trigger(), so the entry is enabled first, whatever state the
        // menu is in.
        main->mmSAHSaisie->setEnabled(true);
        main->mmSAHSaisie->trigger();
        QApplication::processEvents();
        return ouverts;
    }
};

TEST_F(SAHSaisieCommand, ItsChecksComeBeforeTheAssistant)
{
    // Each case breaks one condition and gives the messages expected. An establishment without the
    // service is turned away without a word, hence the empty list.
    struct Cas
    {
        const char *nom;
        std::function<void()> prepare;
        QStringList messages;
    };
    const QString etablissement = QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. ").arg(etab);
    const QList<Cas> cas{
        {"pas de service", [this] { bound(QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'N' WHERE ETABLISSEMENT_ID = ?"), {etab}); }, {}},
        {"pas de chapitre", [this] { chapitre(""); },
         {etablissement + QStringLiteral("Vous devez saisir le chapitre de restauration.")}},
        {"pas de sous-catégorie",
         [this] { admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '%1'").arg(etab)); },
         {etablissement + QStringLiteral("Vous devez saisir les sous-catégories d'hébergement.")}},
        {"lignes générées, non", [] {},
         {QStringLiteral("La génération automatique des lignes budgétaires du SAH a été effectuée, voulez-vous "
                         "supprimer ces lignes budgétaires ?")}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        optionsSAH();
        // Every condition is met again before `prepare` breaks one, otherwise the fault of an
        // earlier case would stop the command first.
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O', CHAP_PREPA = 'R1 ' WHERE ETABLISSEMENT_ID = ?"), {etab});
        admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
        ajoute({{"DF0", "Forfait"}});
        admin(QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
        // A generated line is there in all the cases, yet only the last one asks about it: the
        // missing service, chapter or sub-categories stop the command before that question.
        bound(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, GENERATION_AUTO, TYPE_CHAPITRE) "
                             "VALUES (?, 2011, 'R1 ', '6042   ', '     ', 10, 'B4', 'D')"),
              {etab});
        c.prepare();
        dialogs.clear();
        answers = {int(mrNo)};
        // No window opened. The counts below add that nothing was seeded and, as the answer was
        // no, that the generated line is still there.
        EXPECT_EQ(commande(), QStringList());
        EXPECT_EQ(textes(), c.messages);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?"), {etab}), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ?"), {etab}), 1);
    }
}

TEST_F(SAHSaisieCommand, AFirstEntryIsSeededAndGoesAgainUnlessSaved)
{
    optionsSAH();
    ajoute({{"DF0", "Forfait 4 jours"}, {"DF0", "Forfait 5 jours"}});
    int semees = 0;
    answers = {int(mrYes)};
    // The rows are counted from inside the assistant, the one moment when they exist: one for each
    // of the two sub-categories. Cancelling afterwards removes them, so a first entry given up
    // leaves no trace.
    EXPECT_EQ(commande([this, &semees](TfrmSAHAssist &) {
                  semees = count(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? "
                                                "AND SAH_ID = 'DF0' AND LIGNE_PCC = 1"),
                                 {etab});
              }),
              QStringList{QStringLiteral("TfrmSAHAssist")});
    EXPECT_EQ(semees, 2);
    EXPECT_EQ(textes(), QStringList{question()});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?"), {etab}), 0);

    // Saved once, the entry stays whatever the next opening does.
    commande([this](TfrmSAHAssist &fenetre) {
        // The helpers of the fixture work on `assistant`, so the command's window is lent to it
        // for the time of the entry. It is released at the end, before the command destroys it;
        // otherwise it would be deleted twice.
        assistant.reset(&fenetre);
        allerA(PageSAH::DF0);
        saisit(fenetre.StringGridMod12, 1, 1, QStringLiteral("100"));
        saisit(fenetre.StringGridMod12, 2, 1, QStringLiteral("100.00"));
        jusquAuBout();
        enregistre();
        (void)assistant.release();
    });
    const QStringList enregistree = etat();
    ASSERT_TRUE(enregistree.join(u'\n').contains(QStringLiteral("|RCP|")));
    dialogs.clear();
    answers = {int(mrYes)};
    // Opened and cancelled once more. This time nothing is removed, because the rows come from a
    // save and not from the seeding.
    commande();
    EXPECT_EQ(textes(), QStringList{question()});
    EXPECT_EQ(etat(), enregistree);
}

TEST_F(SAHSaisieCommand, GeneratedLinesArePurgedBeforeTheAssistantWhenTheUserAgrees)
{
    optionsSAH();
    ajoute({{"DF0", "Forfait"}});
    // A total and a receipts row put in directly are enough for the generation to produce lines,
    // without going through the assistant. The two assertions make sure there is something to
    // purge.
    totalSAH("DF0", "8000");
    ligneSAH("RCP", 0, "8000", "0");
    ASSERT_TRUE(sah->GenerateLignesBudgetaires());
    ASSERT_TRUE(sah->IsGenerationEffectuee(false));
    // The first yes agrees to the purge, the second leaves the assistant. The lines are gone even
    // though the entry was given up.
    answers = {int(mrYes), int(mrYes)};
    EXPECT_EQ(commande(), QStringList{QStringLiteral("TfrmSAHAssist")});
    EXPECT_FALSE(sah->IsGenerationEffectuee(false));
}

// --- The inconsistency window --------------------------------------------------------------

TEST(ErrorSAH, TellsAnErrorOrAsksWhetherToGoOn)
{
    struct Cas
    {
        bool question;
        const char *bouton;
        bool reponse;
    };
    for (const Cas &c : {Cas{false, "OK", true}, Cas{true, "&Oui", true}, Cas{true, "&Non", false}}) {
        SCOPED_TRACE(c.bouton);
        QString titre, commentaire, resume;
        bool confirmeVisible = false, nonVisible = false;
        auto *timer = new QTimer;
        // The window is modal and blocks the call that opens it, so it is read and clicked from a
        // timer. The callback writes to local variables by reference, which holds because the
        // timer stops before the click that lets the call return.
        QObject::connect(timer, &QTimer::timeout, [&, timer, c] {
            auto *form = qobject_cast<TfrmErrorSAH *>(QApplication::activeModalWidget());
            if (!form)
                return;
            timer->stop();
            // Deleted later and not at once, because this code runs inside the timer's own signal.
            timer->deleteLater();
            // Texts and visibility are copied while the window is up: once it closes, its parts
            // are no longer visible and may no longer exist.
            titre = form->windowTitle();
            commentaire = form->stComment->text();
            resume = form->mmSummary->toPlainText();
            confirmeVisible = form->stConfirm->isVisible();
            nonVisible = form->BtNo->isVisible();
            EXPECT_EQ(form->stTitle->text(), QStringLiteral("Incohérence entre les tableaux :"));
            // OK and Oui are the same button, BtYes. The casts give both branches one type, which
            // the conditional operator needs.
            QTest::mouseClick(QLatin1String(c.bouton) == u"&Non" ? static_cast<QPushButton *>(form->BtNo)
                                                                   : static_cast<QPushButton *>(form->BtYes),
                              Qt::LeftButton);
        });
        timer->start(10);
        const QString comment = QStringLiteral("Trousseaux et Internes");
        const QString summary = QStringLiteral("Le coût unitaire du Trousseaux internat doit être inférieur à tous "
                                               "les tarifs d'internat.");
        const bool reponse = c.question ? ConfirmErrorSAH(comment, summary) : ShowErrorSAH(comment, summary);
        EXPECT_EQ(reponse, c.reponse);
        EXPECT_EQ(titre, c.question ? QStringLiteral("Contrôle de la saisie")
                                    : QStringLiteral("Erreur de saisie du Service Annexe d'Hébergement"));
        EXPECT_EQ(commentaire, comment);
        EXPECT_EQ(resume, summary);
        // The line asking to confirm and the No button belong to the question only. With an error
        // there is nothing to choose.
        EXPECT_EQ(confirmeVisible, c.question);
        EXPECT_EQ(nonVisible, c.question);
    }
}

} // namespace
