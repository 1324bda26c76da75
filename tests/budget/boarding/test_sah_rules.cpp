// The rules of the assistant's receipt and expense grids, typed key by key on
// the offscreen platform over a real database: what each grid takes, the
// caps and decimals of its columns with and without currency decimals, the
// fixed ONILAIT line, and the establishment codes of the hosted pupils.
#include "AssistantFixture.h"

#include "FormatSettings.h"

#include <QClipboard>

namespace {

const QString kDecimales = QStringLiteral("Nombre de décimales incorrect...");
const QString kPositif = QStringLiteral("Vous devez saisir un nombre positif...");
const QString kObligatoire = QStringLiteral("La saisie du numéro d'établissement est obligatoire.");
const QString kSonPropreCode = QStringLiteral("Numéro incorrect, il correspond à votre établissement de constatation.");

QString plafond(const char *cap)
{
    return QStringLiteral("Vous devez saisir un nombre inférieur ou égal à %1.").arg(QLatin1String(cap));
}

// One typing case. The cell's expected text is what the grid keeps after refusing keys, so it
// usually differs from the text typed. The paste flag comes last with a default, which lets the
// keyboard cases leave it out.
struct Saisie
{
    const char *quoi;
    int page;
    int col;
    const char *tape;
    QStringList messages;
    const char *cellule;
    bool colle = false;  // pasted into the editor, past the key filter
};

class SAHRulesTest : public AssistantFixture
{
protected:
    // The same number carries a wrong key letter in the refused case 0750003A, so that refusal can
    // only come from the letter.
    const QString autreEtab = code(750003);

    // Every table the rules concern: boarders hosted here and elsewhere, FCSH
    // and reversal by sub-category, shared charges kept.
    void SetUp() override
    {
        AssistantFixture::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. Without
        // this test the seeding below would run on a fixture that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        optionsSAH({{"INTERNAT", "O"}, {"RECEPT", "O"}, {"COT_FCSH", "O"}, {"FCSH_TXMT_GLOB", "S"},
                    {"PCPRI", "O"}, {"PCPRI_TXMT_GLOB", "S"}, {"PCCPART", "O"}});
        sousCategorie("IN0", QStringLiteral("Internes"));
        sousCategorie("IN1", QStringLiteral("Internes hébergés"), autreEtab);
        sousCategorie("DF0", QStringLiteral("Forfait 4 jours"));
        seme();
    }

    // Opens the cell's editor and pastes the text into it.
    static void colle(TStringGridMod *grid, int col, int row, const QString &text)
    {
        // ASSERT_TRUE leaves this helper only, not the test that called it; the caller then goes
        // on to its own checks.
        ASSERT_TRUE(grid->SetCurrentCell(col, row));
        grid->setFocus();
        grid->SetEditorMode(true);
        QApplication::clipboard()->setText(text);
        // The focus widget is looked up again for each key, because the keys must reach the cell's
        // editor and not the grid. Return then commits the pasted text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Two tables read into one list, so a single comparison before and after a save shows a change
    // in either of them.
    QStringList etat() const { return rows("LIGNES_SAH", "LIGNE_ID") + rows("TOTAL_SAH", "2"); }

    // Each text typed (or pasted) into row 1 of its grid: the boxes shown and
    // what the cell keeps.
    void verifie(const QList<Saisie> &saisies)
    {
        for (const Saisie &s : saisies) {
            SCOPED_TRACE(s.quoi);
            TStringGridMod *grid = montre(s.page);
            ASSERT_NE(grid, nullptr);
            // In this grid an amount cell sends the cursor back to the code while the row has
            // none, so the code is set before the amount is typed.
            if (s.page == PageSAH::IN2)
                grid->SetCells(0, 1, autreEtab);
            // Several cases use the same cell one after the other. It is emptied first, and the
            // boxes are cleared after that, so that only this case's typing is judged.
            grid->SetCells(s.col, 1, QString());
            dialogs.clear();
            if (s.colle)
                colle(grid, s.col, 1, QString::fromUtf8(s.tape));
            else
                saisit(grid, s.col, 1, QString::fromUtf8(s.tape));
            // Joining keeps the order and the number of boxes in the comparison: a second box for
            // the same typing would fail the case.
            EXPECT_EQ(textes().join(u'|').toStdString(), s.messages.join(u'|').toStdString());
            EXPECT_EQ(grid->Cells(s.col, 1).toStdString(), s.cellule);
        }
    }
};

namespace P = PageSAH;

// --- Typed values ------------------------------------------------------------------------

TEST_F(SAHRulesTest, TypedValuesWithTwoCurrencyDecimals)
{
    ouvre();
    // A refused key leaves the text before it. Typing 12.345 loses the 5 and keeps 12.34; the
    // seventh digit of 1000000 would pass the cap, so 100000 stays; 100.5 stops at "100.", still
    // equal to the cap. A pasted text is judged whole, so the pasted -5 leaves the cell empty. The
    // second separator of 1.2,5 is dropped without a box.
    verifie({
        {"Tarif, troisième décimale", P::IN0, 2, "12.345", {kDecimales}, "12.34"},
        {"Nombre au-delà du plafond", P::IN0, 1, "1000000", {plafond("999999.00")}, "100000"},
        {"négatif collé", P::IN0, 2, "-5", {kPositif}, "", true},
        {"signe et lettre refusés au clavier", P::DF0, 2, "-5a", {kPositif}, "5"},
        {"un second séparateur refusé à la frappe", P::DF0, 2, "1.2,5", {}, "1.25"},
        {"Nombre d'un hébergé", P::IN1, 2, "1000000", {plafond("999999.00")}, "100000"},
        {"Tarif d'un hébergé", P::IN1, 3, "7.125", {kDecimales}, "7.12"},
        {"versement reçu", P::IN2, 1, "100000000", {plafond("99999999.99")}, "10000000"},
        {"montant brut reçu", P::IN2, 2, "99999999.99", {}, "99999999.99"},
        {"autre recette", P::AR, 1, "10.001", {kDecimales}, "10.00"},
        {"taux FCSH", P::FCSHTaux, 2, "100.5", {plafond("100.00")}, "100."},
        {"taux FCSH à deux décimales", P::FCSHTaux, 2, "12.5", {}, "12.5"},
        {"montant unitaire", P::RPIMontant, 2, "100000000", {plafond("99999999.99")}, "10000000"},
        {"taux de charges conservées", P::INECharges, 4, "100.01", {plafond("100.00")}, "100.0"},
        {"coût des maîtres au pair", P::PAIR, 2, "3.999", {kDecimales}, "3.99"},
    });
}

TEST_F(SAHRulesTest, TypedValuesWithoutCurrencyDecimals)
{
    // The setting comes before the assistant opens, so the grids are created under it.
    decimales(0);
    ouvre();
    // Amounts now refuse the separator itself, so "12." keeps 12, and a pasted 10.5 is dropped
    // whole. The FCSH rates still take two decimals, whereas the rate of kept charges becomes
    // whole. The cap's message keeps its ".00" even here.
    verifie({
        {"Tarif entier", P::IN0, 2, "12.", {kDecimales}, "12"},
        {"Nombre au-delà du plafond", P::IN0, 1, "1000000", {plafond("999999.00")}, "100000"},
        {"négatif collé", P::IN0, 2, "-5", {kPositif}, "", true},
        {"décimale collée dans un montant entier", P::AR, 1, "10.5", {kDecimales}, "", true},
        {"versement reçu entier", P::IN2, 1, "15.", {kDecimales}, "15"},
        {"taux FCSH à deux décimales", P::FCSHTaux, 2, "12.25", {}, "12.25"},
        {"taux FCSH, troisième décimale", P::FCSHTaux, 2, "12.345", {kDecimales}, "12.34"},
        {"taux FCSH au-delà de 100", P::RPITaux, 2, "100.5", {plafond("100.00")}, "100."},
        {"taux de charges conservées sans décimale", P::INECharges, 4, "12.", {kDecimales}, "12"},
    });
    // The column types show the same split: two of these columns turn to integers, while the one
    // in StringGridMod18 stays a float.
    EXPECT_EQ(assistant->StringGridMod21->GetColumn(4)->ColumnType(), ctInteger);
    EXPECT_EQ(assistant->StringGridMod18->GetColumn(2)->ColumnType(), ctFloat);
    EXPECT_EQ(assistant->StringGridMod51->GetColumn(5)->ColumnType(), ctInteger);
}

// --- The fixed ONILAIT line -------------------------------------------------------------

TEST_F(SAHRulesTest, OnlyTheFirstOtherReceiptIsOnilait)
{
    ouvre();
    TStringGridMod *grid = montre(P::AR);
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("ONILAIT"));
    EXPECT_FALSE(grid->SetCurrentCell(0, 1)) << "the fixed label is not typed over";
    // Only the label is fixed: the amount beside it can be typed, and the end of the test reads it
    // again after the deletions.
    saisit(grid, 1, 1, QStringLiteral("150"));

    QTest::mouseClick(assistant->AddButton(P::AR), Qt::LeftButton);
    // The leading space and the small letters show that the reserved name is recognised whatever
    // its case and outer spaces. The refused text is wiped from the cell.
    saisit(grid, 0, 2, QStringLiteral(" onilait"));
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Vous ne pouvez pas saisir ONILAIT.")});
    EXPECT_EQ(grid->Cells(0, 2), QString());
    saisit(grid, 0, 2, QStringLiteral("Dons"));

    dialogs.clear();
    // The remove button acts on the current row, so the cursor is placed first. Row 1 is refused
    // and the count stays at 3: the header and two receipts.
    ASSERT_TRUE(grid->SetCurrentCell(1, 1));
    QTest::mouseClick(assistant->RemoveButton(P::AR), Qt::LeftButton);
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Impossible de supprimer cette ligne")});
    EXPECT_EQ(grid->RowCount(), 3);
    ASSERT_TRUE(grid->SetCurrentCell(1, 2));
    QTest::mouseClick(assistant->RemoveButton(P::AR), Qt::LeftButton);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("150"));
}

// --- Establishment codes of the hosted pupils -----------------------------------------------

TEST_F(SAHRulesTest, HostedPupilsNeedAnotherEstablishmentsCode)
{
    struct Cas
    {
        const char *quoi;
        QString code;
        QString message;  // empty: accepted
    };
    // The refusals cover a valid code that is not allowed here, a wrong key letter, and a length
    // of seven instead of eight. The lower-case code is accepted and ends up in capitals.
    const QList<Cas> cas{
        {"son propre code", etab, kSonPropreCode},
        {"lettre clé fausse", QStringLiteral("0750003A"), QStringLiteral("Le numéro 0750003A est incorrect.")},
        {"trop court", QStringLiteral("075003Y"), QStringLiteral("Le numéro 075003Y est incorrect.")},
        {"en minuscules", code(750003).toLower(), QString()},
    };
    ouvre();
    for (const int page : {P::IN2, P::DP2}) {
        TStringGridMod *grid = montre(page);
        for (const Cas &c : cas) {
            SCOPED_TRACE(std::string(c.quoi) + " " + SAHCodes(page).toStdString());
            // Both grids run through all four codes in the same cell, so the previous code is
            // removed before each one.
            grid->SetCells(0, 1, QString());
            dialogs.clear();
            saisit(grid, 0, 1, c.code);
            deplace();
            EXPECT_EQ(textes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
            // Comparing the two conditions checks both directions: a refused code holds the cursor
            // in column 0, and an accepted one lets it go.
            EXPECT_EQ(grid->Col() == 0, !c.message.isEmpty()) << "a refused code keeps the cursor";
            // A refused code stays in the cell, in capitals like an accepted one, so the user can
            // correct it.
            EXPECT_EQ(grid->Cells(0, 1), c.code.toUpper());
        }
    }
}

TEST_F(SAHRulesTest, LeavingTheBoardersGridWithAnAmountAndNoCodeWarns)
{
    ouvre();
    TStringGridMod *grid = montre(P::IN2);
    saisit(grid, 0, 1, autreEtab);
    saisit(grid, 1, 1, QStringLiteral("1200"));
    saisit(grid, 2, 1, QStringLiteral("1500"));
    // The second row is complete and is the last one edited. The cursor must still come back to
    // row 1, which shows that the check looks for the faulty row and not just the current one.
    QTest::mouseClick(assistant->AddButton(P::IN2), Qt::LeftButton);
    saisit(grid, 0, 2, code(750004));
    saisit(grid, 1, 2, QStringLiteral("300"));
    // The first row's code erased.
    grid->SetCells(0, 1, QString());
    dialogs.clear();

    assistant->btHelp->setFocus(Qt::TabFocusReason);
    // Lets the events queued by the focus change run, so the box and the cursor's return are in
    // place before the checks.
    QApplication::processEvents();
    EXPECT_EQ(textes(), QStringList{kObligatoire});
    // The focus may be on the grid itself or on an editor inside it; both count as being back.
    EXPECT_TRUE(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1200")) << "nothing typed is lost";
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("300"));

    // Clicking an amount of a row without code goes back to its code.
    dialogs.clear();
    // The result is not tested, because the move is turned into a return to the code column; the
    // two checks below say where it ends.
    grid->SetCurrentCell(2, 1);
    EXPECT_EQ(textes(), QStringList{kObligatoire});
    EXPECT_EQ(grid->Col(), 0);

    // The day boarders' grid does not ask on leaving.
    TStringGridMod *dp2 = montre(P::DP2);
    saisit(dp2, 0, 1, autreEtab);
    saisit(dp2, 1, 1, QStringLiteral("300"));
    QTest::mouseClick(assistant->AddButton(P::DP2), Qt::LeftButton);
    saisit(dp2, 0, 2, code(750004));
    dp2->SetCells(0, 1, QString());
    dialogs.clear();
    assistant->btHelp->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(textes(), QStringList());
}

// A row with an amount but no valid code would count in the food credit
// without being saved: the save refuses it and writes nothing.
TEST_F(SAHRulesTest, TheSaveRefusesHostedPupilsWithoutAValidCode)
{
    struct Cas
    {
        const char *quoi;
        int page;
        QString code;
        QString message;
    };
    // Each case spoils only row 1, and the message expected at the save is the one that typing the
    // same fault would give.
    const QList<Cas> cas{
        {"internes sans code", P::IN2, QString(), kObligatoire},
        {"demi-pensionnaires sans code", P::DP2, QString(), kObligatoire},
        {"code invalide", P::DP2, QStringLiteral("0750003A"), QStringLiteral("Le numéro 0750003A est incorrect.")},
        {"son propre code", P::IN2, etab, kSonPropreCode},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        // Taken anew for each case, before the assistant opens, so the final comparison covers
        // that case's whole session.
        const QStringList avant = etat();
        ouvre();
        TStringGridMod *grid = montre(c.page);
        saisit(grid, 0, 1, autreEtab);
        saisit(grid, 1, 1, QStringLiteral("1200"));
        QTest::mouseClick(assistant->AddButton(c.page), Qt::LeftButton);
        saisit(grid, 0, 2, code(750004));
        saisit(grid, 1, 2, QStringLiteral("10"));
        // The amounts were typed under a valid code, because the grid does not let the cursor rest
        // on an amount without one. The code is then replaced directly in the cell, and the fault
        // is still there at the save.
        grid->SetCells(0, 1, c.code);
        montre(P::Introduction);
        jusquAuBout();
        // Cleared after the walk to the last page, so the single message expected below comes from
        // the save.
        dialogs.clear();
        enregistre();
        EXPECT_EQ(textes(), QStringList{c.message});
        EXPECT_FALSE(assistant->Done());
        EXPECT_TRUE(assistant->isVisible());
        EXPECT_EQ(etat(), avant);
    }
}

} // namespace

