// The expense tables the assistant builds from the receipt tables, on the
// offscreen platform over a real database: FCSH by rate or by unit amount,
// the payments for pupils hosted elsewhere grouped by host, the au-pair and
// linen-kit tables, the global amounts and the shared charges kept.
#include "AssistantFixture.h"

#include "NumberEdit.h"

namespace {

namespace P = PageSAH;

class SAHExpensesTest : public AssistantFixture
{
protected:
    void precedent()
    {
        ASSERT_TRUE(assistant->btPrevious->isEnabled());
        QTest::mouseClick(assistant->btPrevious, Qt::LeftButton);
    }

    // Boarders, two assistant supervisors, and linen kits: a school that is
    // not of the first type, whose pupils are not all sent elsewhere.
    void internatEtTrousseaux()
    {
        optionsSAH({{"INTERNAT", "O"}, {"NBMAITRE", 2}, {"ENVTOUS", "N"}});
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_ETAB = '2' WHERE ETABLISSEMENT_ID = ?"), {etab});
        sousCategorie("IN0", QStringLiteral("Internes"));
    }
};

TEST_F(SAHExpensesTest, ARowIsChargedByARateOrByAUnitAmount)
{
    optionsSAH({{"COT_FCSH", "O"}, {"FCSH_TXMT_GLOB", "S"}});
    sousCategorie("IN0", QStringLiteral("Internes"));
    sousCategorie("DF0", QStringLiteral("Forfait"));
    seme();
    ouvre();
    remplit(P::IN0, {QStringLiteral("10"), QStringLiteral("100")});
    remplit(P::DF0, {QStringLiteral("20"), QStringLiteral("50")});
    allerA(P::FCSHTaux);
    TStringGridMod *taux = assistant->StringGridMod18;
    TStringGridMod *unitaire = assistant->StringGridMod19;
    ASSERT_EQ(taux->RowCount(), 3);
    EXPECT_EQ(QStringList({taux->Cells(0, 1), taux->Cells(1, 1), taux->Cells(0, 2), taux->Cells(1, 2)}),
              QStringList({"Internes", "1000", "Forfait", "1000"}));

    suivant();
    ASSERT_EQ(page(), P::FCSHMontant);
    EXPECT_EQ(QStringList({unitaire->Cells(1, 1), unitaire->Cells(1, 2)}), QStringList({"10", "20"}));
    // 10 people at 200 would be charged more than their receipt of 1 000.
    saisit(unitaire, 2, 1, QStringLiteral("200"));
    dialogs.clear();
    deplace();
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Vous devez saisir un nombre inférieur à la recette...")});
    EXPECT_EQ(unitaire->Row(), 1);
    tape(QStringLiteral("3"));
    EXPECT_EQ(unitaire->Cells(3, 1), QStringLiteral("30"));

    precedent();
    EXPECT_TRUE(taux->isEnabled());
    EXPECT_EQ(taux->Row(), 2) << "the first row without a unit amount";
    EXPECT_FALSE(taux->SetCurrentCell(2, 1)) << "a unit amount of 3 blocks the rate of its row";

    suivant();
    saisit(unitaire, 2, 2, QStringLiteral("3"));
    EXPECT_EQ(assistant->stTotalFCSHMontant->text(), QStringLiteral("90.00"));
    precedent();
    EXPECT_FALSE(taux->isEnabled()) << "every row has a unit amount";
    EXPECT_EQ(assistant->lvDepenses->topLevelItem(2)->text(1), QStringLiteral("90.00"));
}

// The FCSH rows of IN1 are found by their place among the rows the rate grid
// lists: an IN0 table the options do not list counts for none.
TEST_F(SAHExpensesTest, PupilsHostedByOneEstablishmentMakeOnePaymentRow)
{
    optionsSAH({{"COT_FCSH", "O"}, {"FCSH_TXMT_GLOB", "S"}});
    const QString lyceeA = code(750003), lyceeB = code(750004);
    sousCategorie("IN1", QStringLiteral("A internes"), lyceeA);
    sousCategorie("IN1", QStringLiteral("B internes"), lyceeA);
    sousCategorie("IN1", QStringLiteral("C internes"), lyceeB);
    sousCategorie("DF0", QStringLiteral("Forfait"));
    seme();
    ouvre();
    allerA(P::IN1);
    TStringGridMod *in1 = assistant->StringGridMod21;
    ASSERT_EQ(QStringList({in1->Cells(0, 1), in1->Cells(0, 2), in1->Cells(0, 3)}),
              QStringList({"A internes", "B internes", "C internes"}));
    const QStringList nombres{"5", "3", "2"};
    for (int r = 1; r <= 3; ++r) {
        saisit(in1, 2, r, nombres[r - 1]);
        saisit(in1, 3, r, QStringLiteral("100"));
    }
    remplit(P::DF0, {QStringLiteral("20"), QStringLiteral("50")});
    allerA(P::FCSHTaux);
    TStringGridMod *taux = assistant->StringGridMod18;
    ASSERT_EQ(taux->RowCount(), 5);
    for (int r = 1; r <= 4; ++r)
        saisit(taux, 2, r, QStringLiteral("10"));

    allerA(P::INE);
    TStringGridMod *ine = assistant->StringGridMod110;
    ASSERT_EQ(ine->RowCount(), 3);
    EXPECT_EQ(QStringList({ine->Cells(0, 1), ine->Cells(1, 1), ine->Cells(2, 1)}),
              QStringList({lyceeA, "800", "80"}));
    EXPECT_EQ(QStringList({ine->Cells(0, 2), ine->Cells(1, 2), ine->Cells(2, 2)}),
              QStringList({lyceeB, "200", "20"}));
    EXPECT_EQ(assistant->stTotalINE_1->text(), QStringLiteral("900.00"));
    EXPECT_EQ(assistant->lvDepenses->topLevelItem(4)->text(1), QStringLiteral("900.00"));
}

TEST_F(SAHExpensesTest, AuPairAndLinenKitRowsComeFromTheOptionsAndReceipts)
{
    internatEtTrousseaux();
    sousCategorie("DT0", QStringLiteral("Tickets"));
    seme();
    ouvre();
    ASSERT_TRUE(pagesListees().contains(P::TRS));
    remplit(P::IN0, {QStringLiteral("40"), QStringLiteral("100")});
    remplit(P::DT0, {QStringLiteral("500"), QStringLiteral("3")});
    allerA(P::PAIR);
    TStringGridMod *pair = assistant->StringGridMod16;
    EXPECT_EQ(QStringList({pair->Cells(0, 1), pair->Cells(1, 1), pair->Cells(0, 2), pair->Cells(0, 3),
                           pair->Cells(1, 3)}),
              QStringList({"Rémunérations", "2", "Impôts et taxes", "Charges sociales", "2"}));
    allerA(P::TRS);
    TStringGridMod *trs = assistant->StringGridMod17;
    ASSERT_EQ(trs->RowCount(), 3);
    // Day boarders by ticket only: their count is not filled in.
    EXPECT_EQ(QStringList({trs->Cells(0, 1), trs->Cells(1, 1), trs->Cells(0, 2), trs->Cells(1, 2)}),
              QStringList({"Internat", "40", "Demi-pension", ""}));
}

// Second layout: the establishment hosting the pupils keeps a share of the
// gross amount for its shared charges, taken off the net amount and off the
// contribution's external deduction.
TEST_F(SAHExpensesTest, SharedChargesKeptLowerTheNetAmountAndTheExternalDeduction)
{
    optionsSAH({{"PCCPART", "O"}});
    sousCategorie("IN1", QStringLiteral("Internes dehors"), code(750003));
    seme();
    ouvre();
    remplit(P::IN1, {QStringLiteral("10"), QStringLiteral("100")}, 2);
    remplit(P::INECharges, {QStringLiteral("10")}, 4);
    EXPECT_EQ(assistant->StringGridMod51->Cells(5, 1), QStringLiteral("100"));
    EXPECT_EQ(assistant->stTotalINE_2->text(), QStringLiteral("900.00"));
    allerA(P::PCC);
    saisit(assistant->StringGridMod61, 1, 1, QStringLiteral("20"));
    deplace();
    // 1 000 at 20 % less the 100 kept.
    EXPECT_EQ(assistant->StringGridMod61->Cells(3, 2), QStringLiteral("100"));
}

// The key that would take the amount above the cap is refused: the edit keeps the text before it.
TEST_F(SAHExpensesTest, AGlobalAmountAboveTheCapIsRefusedAndTheEditKeepsItsEarlierText)
{
    optionsSAH({{"COT_FCSH", "O"}, {"FCSH_TXMT_GLOB", "G"}});
    sousCategorie("DF0", QStringLiteral("Forfait"));
    seme();
    ouvre();
    allerA(P::MONT);
    EXPECT_TRUE(assistant->PanelFCSH->isVisible());
    EXPECT_FALSE(assistant->PanelRPI->isVisible());
    EXPECT_EQ(assistant->stRubrique->text(), QStringLiteral("Cotisation FCSH"));
    assistant->edMontFCSH->setFocus();
    assistant->edMontFCSH->selectAll();
    QTest::keyClicks(assistant->edMontFCSH, QStringLiteral("100000000"));
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Vous devez saisir un nombre inférieur ou égal à 99999999.99.")});
    EXPECT_EQ(assistant->edMontFCSH->text(), QStringLiteral("10000000"));
}

} // namespace
