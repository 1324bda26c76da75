// The users' contribution table and its deduction dialogs on the offscreen
// platform over a real database: the lines the receipts call for, the
// amounts of the rate lines and the external deduction, the rate range that
// blocks the navigation, and the dialogs with their caps, their rows kept
// by origin and their cancel.
#include "AssistantFixture.h"

#include "ErrorSAH.h"
#include "ModalWindows.h"
#include "NumberEdit.h"
#include "RefusalTable.h"
#include "SAHDialog.h"

#include <QPlainTextEdit>
#include <functional>

namespace {

namespace P = PageSAH;

// Shared driving of the contribution table, StringGridMod61: column 0 identifies the line, column
// 1 takes the rate and column 3 holds the amount. Tests name a line by its code, because its row
// depends on the options and receipts of the case; code 10, for instance, stands on row 1 when
// there are just meals sold.
class SAHPCCTest : public AssistantFixture
{
protected:
    // A receipt grid's first row as if typed: its cells from `premiere`, then
    // its computation.
    static void ligne(TStringGridMod *grid, int premiere, const QStringList &cellules)
    {
        // The cells are written straight into the grid, without keystrokes, starting at column
        // `premiere` of row 1; the grids of pupils hosted elsewhere start at 2, the plain ones at
        // 1.
        for (int c = 0; c < cellules.size(); ++c)
            grid->SetCells(premiere + c, 1, cellules[c]);
        // Has to follow the last cell, so that the computation sees the complete row.
        grid->Recalc();
    }

    // Finds a line's row by its code. Row 0 is the header, so 0 doubles as "no such line"; a
    // caller about to type in the result checks for it first.
    int ligneDuCode(int code) const
    {
        // Looked up afresh at each call, because the rows can move when the receipts change.
        const TStringGridMod *pcc = assistant->StringGridMod61;
        for (int r = 1; r < pcc->RowCount(); ++r)
            if (pcc->LineCode(0, r) == code)
                return r;
        return 0;
    }

    // The amount as the table displays it, "750" and not "750.00", unlike the label of the total,
    // which carries two decimals.
    QString montant(int code) const { return assistant->StringGridMod61->Cells(3, ligneDuCode(code)); }

    // A key on the amount of a deduction line, which asks for its dialog.
    void cliqueDeduction(int code)
    {
        // The dialog runs modally inside the key press, so whatever is to drive it (a ModalWindows
        // handler or a timer) must be in place before this call. When the call returns the dialog
        // is closed and the line's amount can be read.
        TStringGridMod *pcc = assistant->StringGridMod61;
        ASSERT_TRUE(pcc->SetCurrentCell(3, ligneDuCode(code)));
        pcc->setFocus();
        QTest::keyClick(pcc, Qt::Key_1);
        // A closed dialog may leave no active window on the offscreen platform; the assistant
        // takes the activation back so that later keys and focus changes reach it.
        QApplication::setActiveWindow(assistant.get());
    }

    // Types the rate of a rate line and leaves it.
    void taux(int code, const char *valeur)
    {
        const int r = ligneDuCode(code);
        // A failed ASSERT returns from this helper alone and the calling test goes on; the code in
        // the message tells which line was not called for.
        ASSERT_NE(r, 0) << "line " << code;
        saisit(assistant->StringGridMod61, 1, r, QString::fromLatin1(valeur));
        // Leaving the cell is part of the entry: the callers read amounts computed from the rate
        // straight afterwards.
        deplace();
    }
};

TEST_F(SAHPCCTest, ContributionAmountsFollowTheRatesAndReceipts)
{
    // One set of receipts, the rates typed on it, and the amount and total they must give.
    struct Cas
    {
        const char *quoi;
        std::function<void(TfrmSAHAssist &)> recettes;
        // Line code and rate, typed in this order once the contribution page shows.
        QList<std::pair<int, const char *>> taux;
        // The line whose amount is checked, which need not be one of the rate lines: the third
        // case types on 1 and 4 and reads 7.
        int code;
        const char *montant;
        const char *total;
    };
    // 100 x 100 gives 10 000, and 12.5 % of it 1 250. 100.20 at 12.5 % is 12.525 and is expected
    // as 12.52: the half cent is not rounded up.
    const QList<Cas> cas{
        {"10 000 à 12.5 %", [](TfrmSAHAssist &a) { ligne(a.StringGridMod11, 1, {"100", "100"}); }, {{1, "12.5"}}, 1,
         "1250", "1250.00"},
        {"100.20 à 12.5 %", [](TfrmSAHAssist &a) { ligne(a.StringGridMod11, 1, {"1", "100.20"}); }, {{1, "12.5"}}, 1,
         "12.52", "12.52"},
        {"déduction des hébergés dehors",
         [](TfrmSAHAssist &a) {
             ligne(a.StringGridMod21, 2, {"30", "100"});
             ligne(a.StringGridMod22, 2, {"10", "100"});
             ligne(a.StringGridMod23, 2, {"5", "100"});
             ligne(a.StringGridMod110, 1, {"", "3000"});
         },
         {{1, "20"}, {4, "10"}}, 7, "750", "0.00"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        // Opened anew for each case, so that no receipts or rates carry over from the one before.
        ouvre();
        c.recettes(*assistant);
        // Shown after the receipts are in: the page's lines are those the receipts call for, and
        // taux() needs its line to exist.
        montre(P::PCC);
        for (const auto &[code, valeur] : c.taux)
            taux(code, valeur);
        EXPECT_EQ(montant(c.code), QString::fromLatin1(c.montant));
        EXPECT_EQ(assistant->stTotalPCC->text(), QString::fromLatin1(c.total));
    }
}

TEST_F(SAHPCCTest, ADeductionOnMealsSoldNeedsTheirRate)
{
    // With this option the receipts of meals sold bring a deduction line, 11, under their rate
    // line, 10.
    optionsSAH({{"PCREPFOU", "O"}});
    ouvre();
    ligne(assistant->StringGridMod15, 1, {"100", "3"});
    montre(P::PCC);
    ASSERT_EQ(ligneDuCode(10), 1);
    ASSERT_EQ(ligneDuCode(11), 2);
    // Emptied so that the comparison below sees nothing but what the key on the deduction brings
    // up.
    dialogs.clear();
    cliqueDeduction(11);
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Vous devez d'abord saisir le taux pour les repas vendus.")});
}

// A rate stored above 100 cannot be typed, but it can come back from an
// earlier entry: the navigation waits until it is corrected.
TEST_F(SAHPCCTest, AStoredRateOutOfRangeBlocksTheNavigation)
{
    optionsSAH();
    sousCategorie("IN0", QStringLiteral("Internes"));
    seme();
    // 10 boarders at 100 make receipts of 1 000, the base of the 500 expected at the end. An
    // UPDATE touches existing rows only, so it comes after the sub-category and the seeding.
    bound(QStringLiteral("UPDATE LIGNES_SAH SET MONTANT_1 = 10, MONTANT_2 = 100 WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'IN0'"),
          {etab});
    // The rate of 150 goes straight into the stored contribution line, past the entry's own
    // control.
    ligneSAH("PCC", 1, "150", "0");
    ouvre();
    allerA(P::PCC);
    // Arriving on the page is enough to raise the message and to disable both directions, before
    // any key is typed.
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Le taux doit être compris entre 0.00 et 100.00.")});
    EXPECT_FALSE(assistant->btNext->isEnabled());
    EXPECT_FALSE(assistant->btPrevious->isEnabled());
    // Cleared so that the second message can be told from the first: trying to leave the cell must
    // raise it again.
    dialogs.clear();
    deplace();
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Le taux doit être compris entre 0.00 et 100.00.")});
    EXPECT_FALSE(assistant->btNext->isEnabled());

    // Emptied without the keyboard, so that 50 is typed into an empty cell and not over the stored
    // 150.
    assistant->StringGridMod61->SetCells(1, 1, QString());
    taux(1, "50");
    EXPECT_TRUE(assistant->btNext->isEnabled());
    EXPECT_TRUE(assistant->btPrevious->isEnabled());
    EXPECT_EQ(montant(1), QStringLiteral("500"));
}

// Boarders' receipts of 5 000 at a rate of 20, meals bought from two kitchens.
class SAHDialogTest : public SAHPCCTest
{
protected:
    void SetUp() override
    {
        SAHPCCTest::SetUp();
        // An ASSERT or a skip in the base class does not stop this method by itself, and the lines
        // below need what the base has prepared.
        if (HasFatalFailure() || IsSkipped())
            return;
        optionsSAH({{"REPACH", "O"}, {"PCREPACH", "O"}});
        ouvre();
        ligne(assistant->StringGridMod11, 1, {"50", "100"});
        repas({{"Cuisine A", "100", "3"}, {"Cuisine B", "200", "2"}});
        montre(P::PCC);
        taux(1, "20");
    }

    // Replaces the whole table of meals bought: origin, number and price from column 0. The tests
    // call it again to reorder the origins or add one.
    void repas(const QList<QStringList> &lignes)
    {
        TStringGridMod *grid = assistant->StringGridMod112;
        // One row more than the meals, for the header; setting the count also drops rows left from
        // a longer list.
        grid->SetRowCount(int(lignes.size()) + 1);
        for (int r = 1; r <= lignes.size(); ++r)
            for (int c = 0; c < 3; ++c)
                grid->SetCells(c, r, lignes[r - 1][c]);
        // Needed here as in ligne(), the cells being written without keystrokes.
        grid->Recalc();
    }

    // Opens the boarders' deduction dialog from its line and lets `pilote` act in it.
    bool ouvreDeduction(const std::function<void(TfrmSAHDialog &)> &pilote)
    {
        // Tells the caller whether the dialog came up at all. Without it, checks placed inside
        // `pilote` would pass unseen when the dialog never opens.
        bool ouvert = false;
        // Must exist before the key is pressed and stay alive until the dialog has closed. It
        // answers false for any other kind of dialog, which it leaves alone.
        ModalWindows fenetres([&](QDialog *dialog) {
            auto *dialogue = qobject_cast<TfrmSAHDialog *>(dialog);
            if (!dialogue)
                return false;
            ouvert = true;
            pilote(*dialogue);
            return true;
        });
        // Shown again even if it is already the current page, so that the dialog starts from the
        // kitchens as repas() last left them.
        montre(P::PCC);
        cliqueDeduction(3);
        return ouvert;
    }

    // The dialog's rows as "origin|receipts|rate", header left out; a cell never filled gives an
    // empty field, as in "Cuisine C||".
    static QStringList table(const TfrmSAHDialog &d)
    {
        QStringList lignes;
        for (int r = 1; r < d.SGM->RowCount(); ++r)
            lignes << QStringList({d.SGM->Cells(0, r), d.SGM->Cells(1, r), d.SGM->Cells(2, r)}).join(u'|');
        return lignes;
    }
};

// The caps met as the user meets them: a value above its cap is told in the
// real box, answered in its own loop, and the dialog stays with the other
// cells as typed, the refused cell keeping its text before the refused key
// and still the current one, to be typed again; OK then writes the table's
// total in its line.
TEST_F(SAHDialogTest, TheDeductionIsCappedByTheLineAndWrittenInIt)
{
    // Takes away the responder that answers messages for the other tests, so that real boxes open
    // and `boxes` reads and answers them.
    SetMessageDlgResponder(nullptr);
    BoxAnswers boxes;
    QStringList vus;
    // The key that opens the dialog does not return before it closes, so the test acts from this
    // timer, which fires inside the dialog's own event loop.
    QTimer attente;
    QObject::connect(&attente, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfrmSAHDialog *>(QApplication::activeModalWidget());
        // The timer may fire before the dialog is up, or while another window is active; it then
        // simply tries again at the next tick.
        if (!d || !d->isVisible())
            return;
        // Stopped before anything is typed: a refused value opens a box with a nested event loop,
        // where a running timer would enter this function a second time.
        attente.stop();
        (void)QTest::qWaitForWindowActive(d);
        vus << d->stMontantRec->text() << d->stTauxPcc->text() << d->windowTitle();
        // Types one cell and returns the texts of the boxes it brought up; an empty list means the
        // value was accepted.
        const auto saisie = [&](int col, int row, const char *texte) {
            boxes.expect({});
            TypeCell(d->SGM, col, row, QString::fromLatin1(texte));
            return boxes.texts();
        };
        // `avant` is the text expected to remain in the cell. The focus and the current cell are
        // checked as well, because the user must be able to type again without clicking.
        const auto refuse = [&](int col, const char *texte, const QString &boite, const char *avant) {
            EXPECT_EQ(saisie(col, 1, texte), QStringList{boite});
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->SGM->Cells(col, 1), QString::fromLatin1(avant));
            EXPECT_TRUE(Within(d->SGM, d->focusWidget()) && d->SGM->Col() == col && d->SGM->Row() == 1)
                << d->SGM->Col() << "," << d->SGM->Row();
        };
        // The cap is tested key by key: 600 is accepted, the last 0 would make 6000, and the cell
        // stays at 600. In the same way 25 stops at 2 in the rate column.
        refuse(1, "6000", QStringLiteral("Vous devez saisir un nombre inférieur ou égal à 5000.00."), "600");
        // The new entry replaces the 600 that remained, it is not appended to it.
        EXPECT_TRUE(saisie(1, 1, "3000").isEmpty());
        refuse(2, "25", QStringLiteral("Vous devez saisir un nombre inférieur ou égal à 20.00."), "2");
        EXPECT_EQ(d->SGM->Cells(1, 1), QStringLiteral("3000"));
        // 10 % of 3 000 is 300 and 20 % of 2 000 is 400, hence the 700.00 read below. A rate of 20
        // equals its cap and passes.
        for (const auto &[col, row, texte] : {std::tuple{2, 1, "10"}, {1, 2, "2000"}, {2, 2, "20"}})
            EXPECT_TRUE(saisie(col, row, texte).isEmpty());
        vus << d->stTotalSGM->text();
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
    });
    attente.start(10);
    montre(P::PCC);
    cliqueDeduction(3);
    // Ends the polling when no dialog ever came up; `vus` is then empty and the comparison below
    // fails instead of the test hanging.
    attente.stop();
    EXPECT_EQ(vus, QStringList({"5000.00", "20.00", "Saisie d'un tableau annexe du Service", "700.00"}));
    EXPECT_EQ(montant(3), QStringLiteral("700"));
    EXPECT_EQ(assistant->stTotalPCC->text(), QStringLiteral("300.00"));
}

TEST_F(SAHDialogTest, RowsFollowTheirOriginAndCancelLeavesThemAsTheyWere)
{
    // 10 % of 300 is 30 and 5 % of 400 is 20, so the line takes 50.
    ASSERT_TRUE(ouvreDeduction([](TfrmSAHDialog &d) {
        saisit(d.SGM, 1, 1, QStringLiteral("300"));
        saisit(d.SGM, 2, 1, QStringLiteral("10"));
        saisit(d.SGM, 1, 2, QStringLiteral("400"));
        saisit(d.SGM, 2, 2, QStringLiteral("5"));
        QTest::mouseClick(d.BtOK, Qt::LeftButton);
    }));
    EXPECT_EQ(montant(3), QStringLiteral("50"));

    // The kitchens in the other order, and a third one.
    repas({{"Cuisine B", "200", "2"}, {"Cuisine C", "10", "4"}, {"Cuisine A", "100", "3"}});
    // Read on opening, before the entry that the cancel has to undo.
    QStringList rouvert;
    ASSERT_TRUE(ouvreDeduction([&](TfrmSAHDialog &d) {
        rouvert = table(d);
        saisit(d.SGM, 2, 1, QStringLiteral("1"));
        QTest::mouseClick(d.BtCancel, Qt::LeftButton);
    }));
    // The amounts have moved with the kitchens' names and not with their row numbers; the newcomer
    // in the middle starts blank.
    EXPECT_EQ(rouvert, QStringList({"Cuisine B|400|5", "Cuisine C||", "Cuisine A|300|10"}));
    // The dialog stays a child of the assistant once closed, so its table can be read again
    // without opening it.
    EXPECT_EQ(table(*assistant->findChild<TfrmSAHDialog *>(QStringLiteral("frmSAHDialogDRI"))), rouvert)
        << "a cancelled opening keeps nothing of what was typed";
    EXPECT_EQ(montant(3), QStringLiteral("50"));
}


// --- Checks that stop the save, and the save of every table -----------------------------

struct SousCategorie
{
    // The table the sub-category belongs to, such as "IN0" or "RP"; two entries may share it and
    // then make two rows of that table.
    const char *genre;
    const char *libelle;
    bool dehors = false;  // hosted by another establishment
};

// Cases that go as far as the save. Each sets up its own establishment, so what one case stores
// cannot weigh on the next.
class SAHSaveChecksTest : public SAHPCCTest
{
protected:
    // A fresh boarding establishment with these options and sub-categories.
    void etablissement(const QVariantMap &options, const QList<SousCategorie> &sousCategories)
    {
        // The counter gives each call its own code and name, so several cases can run in a single
        // test.
        etab = code(7100000 + ++numero);
        creeEtab(etab, QStringLiteral("LYCEE HEBERGEMENT ") + QString::number(numero));
        // The global current establishment has to follow the fixture's, or the assistant and the
        // queries would work on different ones.
        EtabCourant = etab;
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O', CHAP_PREPA = 'R2 ', TYPE_ETAB = '2' "
                             "WHERE ETABLISSEMENT_ID = ?"),
              {etab});
        optionsSAH(options);
        for (const SousCategorie &sc : sousCategories)
            sousCategorie(sc.genre, QString::fromUtf8(sc.libelle), sc.dehors ? code(750003) : QString());
        // Comes last, once the options and sub-categories it builds on are stored.
        seme();
    }

    // Lines and totals in one list, so that a single comparison before and after a save notices a
    // change in either table.
    QStringList etat() const { return rows("LIGNES_SAH", "LIGNE_ID") + rows("TOTAL_SAH", "2"); }

    // Types the amount itself, in column 3, where taux() types a rate in column 1; used for lines
    // whose amount the user may overwrite.
    void typeLigne(int code, const char *valeur)
    {
        const int r = ligneDuCode(code);
        ASSERT_NE(r, 0) << "line " << code;
        saisit(assistant->StringGridMod61, 3, r, QString::fromLatin1(valeur));
        deplace();
    }
};

TEST_F(SAHSaveChecksTest, AFailingCheckRollsTheSaveBack)
{
    // An entry that goes through every page but must be refused when saved, with the one message
    // it gives.
    struct Cas
    {
        const char *quoi;
        QVariantMap options;
        QList<SousCategorie> sousCategories;
        std::function<void()> saisie;
        QString message;  // the warning, or the summary of the error form
    };
    const QVariantMap internat{{"INTERNAT", "O"}, {"NBMAITRE", 2}, {"ENVTOUS", "N"}};
    const QVariantMap accueil{{"INTERNAT", "O"}, {"RECEPT", "O"}};
    // Returns the entry as a function to be run later, once the case's establishment exists and
    // the assistant is open; hence the captures by value.
    const auto trousseaux = [this](int col, const char *valeur) {
        return [this, col, valeur] {
            remplit(P::IN0, {QStringLiteral("40"), QStringLiteral("100")});
            allerA(P::PAIR);
            // The cost of the first case's check is filled in here, so that its warning does not
            // come before the one under test.
            saisit(assistant->StringGridMod16, 2, 1, QStringLiteral("1000"));
            allerA(P::TRS);
            // Column 1 is the number, 41 against 40 boarders; column 2 the unit cost, 100.01
            // against a tariff of 100. Both are just past the limit.
            saisit(assistant->StringGridMod17, col, 1, QString::fromLatin1(valeur));
        };
    };
    const auto internesAccueillis = [this](bool avecInternat, const char *ligne2) {
        return [this, avecInternat, ligne2] {
            if (avecInternat)
                remplit(P::IN0, {QStringLiteral("40"), QStringLiteral("100")});
            allerA(P::IN2);
            saisit(assistant->StringGridMod31, 0, 1, code(750004));
            saisit(assistant->StringGridMod31, 1, 1, QStringLiteral("500"));
            saisit(assistant->StringGridMod31, 2, 1, QStringLiteral("1000"));
            allerA(P::PCC);
            // Without receipts of its own boarders the establishment has no rate to type, and the
            // ceiling then rests on the 35 %.
            if (avecInternat)
                taux(1, "40");
            typeLigne(2, ligne2);
        };
    };
    const QList<Cas> cas{
        {"maîtres au pair sans coût", internat, {{"IN0", "Internes"}},
         [this] { remplit(P::IN0, {QStringLiteral("40"), QStringLiteral("100")}); },
         QStringLiteral("Le coût des maîtres au pair n'a pas été saisi.")},
        {"plus d'internes en trousseaux", internat, {{"IN0", "Internes"}}, trousseaux(1, "41"),
         QStringLiteral("Le nombre d'internes en Trousseaux est supérieur au total du nombre d'éleves du tableau "
                        "Internes.")},
        {"trousseau plus cher qu'un tarif", internat, {{"IN0", "Internes"}}, trousseaux(2, "100.01"),
         QStringLiteral("Le coût unitaire du Trousseaux internat doit être inférieur à tous les tarifs d'internat.")},
        {"ligne 2 au-delà de 40 %", accueil, {{"IN0", "Internes"}}, internesAccueillis(true, "401"),
         QStringLiteral("Le montant Internat à ajouter de la contribution des usagers est supérieur au total "
                        "autorisé : 400")},
        {"ligne 2 sans internat, au-delà de 35 %", accueil, {{"IN0", "Internes"}}, internesAccueillis(false, "351"),
         QStringLiteral("Le montant Internat à ajouter de la contribution des usagers est supérieur au total "
                        "autorisé : 350")},
        {"ligne 7 différente, Non", {}, {{"IN1", "Internes dehors", true}},
         [this] {
             allerA(P::IN1);
             saisit(assistant->StringGridMod21, 2, 1, QStringLiteral("10"));
             saisit(assistant->StringGridMod21, 3, 1, QStringLiteral("100"));
             allerA(P::PCC);
             taux(1, "20");
             // 10 x 100 at 20 %: the computed amount is checked first, so that the 150 typed over
             // it is known to differ.
             EXPECT_EQ(montant(7), QStringLiteral("200"));
             typeLigne(7, "150");
         },
         QStringLiteral("Le montant à déduire de contribution des usagers est différent du total des charges "
                        "communes reversées pour les élèves hébergés à l'extérieur.")},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        etablissement(c.options, c.sousCategories);
        // Taken after the seeding and before the assistant opens: this is the state a refused save
        // must leave behind.
        const QStringList avant = etat();
        ouvre();
        c.saisie();
        jusquAuBout();
        // Messages met on the way to the last page are not those of the save.
        dialogs.clear();
        QStringList formes;
        ModalWindows fenetres([&formes](QDialog *dialog) {
            auto *form = qobject_cast<TfrmErrorSAH *>(dialog);
            if (!form)
                return false;
            formes << form->mmSummary->toPlainText();
            // The form shows No when it asks whether to save all the same, and No is then the
            // answer; otherwise its other button just closes it.
            QTest::mouseClick(form->BtNo->isVisible() ? static_cast<QPushButton *>(form->BtNo)
                                                      : static_cast<QPushButton *>(form->BtYes),
                              Qt::LeftButton);
            return true;
        });
        enregistre();
        // The message may come from a box or from the form. Joining both lists also proves that it
        // came once and that nothing else was said.
        EXPECT_EQ(textes() + formes, QStringList{c.message});
        EXPECT_FALSE(assistant->Done());
        EXPECT_EQ(etat(), avant);
    }
}

TEST_F(SAHSaveChecksTest, OtherReceiptsNotForTheFoodCreditLeaveItUnchanged)
{
    etablissement({}, {{"DF0", "Forfait"}});
    ouvre();
    remplit(P::DF0, {QStringLiteral("100"), QStringLiteral("100")});
    jusquAuBout();
    const QString credit = assistant->stCreditNourriture->text();
    // The button's state ends the loop on the first page, or on a blocked one; the ASSERT below
    // then reports that the page was not reached.
    while (page() != P::ARN && assistant->btPrevious->isEnabled())
        QTest::mouseClick(assistant->btPrevious, Qt::LeftButton);
    ASSERT_EQ(page(), P::ARN);
    saisit(assistant->StringGridMod43, 0, 1, QStringLiteral("Locations"));
    saisit(assistant->StringGridMod43, 1, 1, QStringLiteral("300"));
    jusquAuBout();
    EXPECT_EQ(assistant->stTotalRecettes->text(), QStringLiteral("10300.00"));
    // The 300 of receipts come back as an expense of the same amount, so 10 000 becomes 10 300 in
    // total while the food credit does not move.
    EXPECT_EQ(assistant->lvDepenses->topLevelItem(6)->text(1), QStringLiteral("300.00"));
    EXPECT_EQ(assistant->stCreditNourriture->text(), credit);
}

// A deduction accepted at 80 (30 for the first origin, 50 for the second),
// then the rows under its dialog change on their own page: the contribution
// line follows the dialog's table as soon as the contribution page shows
// again, and the line and the annex are saved alike.
TEST_F(SAHSaveChecksTest, ADeductionLineFollowsTheRowsUnderItsDialogAndIsSavedWithItsAnnex)
{
    const QVariantMap achetes{{"REPACH", "O"}, {"PCREPACH", "O"}};
    // The meals bought from two kitchens; the receipts page, the rows of the
    // meals bought and a change of their second row.
    const auto deuxCuisines = [this] {
        remplit(P::REPA, {"Cuisine A", "100", "2"}, 0);
        QTest::mouseClick(assistant->findChild<QPushButton *>(QStringLiteral("btAddREPA")), Qt::LeftButton);
        TStringGridMod *grid = assistant->StringGridMod112;
        saisit(grid, 0, 2, QStringLiteral("Cuisine B"));
        saisit(grid, 1, 2, QStringLiteral("50"));
        saisit(grid, 2, 2, QStringLiteral("2"));
    };
    // The dialog knows its rows by origin: under a new name the second row loses the 500 and 10 %
    // typed for Cuisine B and starts from zero.
    const auto renomme = [this] { saisit(assistant->StringGridMod112, 0, 2, QStringLiteral("Cuisine C")); };
    const auto supprime = [this] {
        // The remove button acts on the current row, so the second kitchen is made current first.
        ASSERT_TRUE(assistant->StringGridMod112->SetCurrentCell(0, 2));
        QTest::mouseClick(assistant->findChild<QPushButton *>(QStringLiteral("btRemoveREPA")), Qt::LeftButton);
    };
    // Two meals at 100 x 5, 500 each: these rows are at once the receipts under the rate line and
    // the rows of the dialog.
    const auto deuxRepasVendus = [this] {
        remplit(P::RP, {"100", "5"});
        saisit(assistant->StringGridMod15, 1, 2, QStringLiteral("100"));
        saisit(assistant->StringGridMod15, 2, 2, QStringLiteral("5"));
    };
    const auto nombreVendu = [this](const char *nombre) {
        return [this, nombre] { saisit(assistant->StringGridMod15, 1, 2, QString::fromLatin1(nombre)); };
    };
    const auto recettes = [this](int page, const QStringList &ligne) {
        return [this, page, ligne] { remplit(page, ligne); };
    };
    // One deduction line with the rate line it depends on, the page its dialog's rows come from,
    // and a change made there after the dialog was accepted.
    struct Cas
    {
        const char *quoi;
        QVariantMap options;
        QList<SousCategorie> sousCategories;
        std::function<void()> recettes;  // 1 000 of receipts under the rate line
        int ligneDeTaux;
        int deduction;
        // The code under which the dialog's rows and their total are stored.
        const char *annexe;
        int source;                      // the page whose rows change
        std::function<void()> lignes, change;
        const char *apres;               // the deduction once they changed
        const char *totalApres;          // and the contribution's total
        QStringList tableApres;          // the annex saved: origin|receipts|rate
    };
    // With the second kitchen renamed its row is still saved, at zero; with the kitchen removed
    // there is no row for it.
    const QStringList cuisineA{"Cuisine A|300|10"};
    const QStringList cuisineAetC{"Cuisine A|300|10", "Cuisine C|0|0"};
    // The receipts are 1 000 throughout, so a rate of 20 gives 200. For meals bought, 10 % of 300
    // leaves 30 and 200 - 30 = 170. For meals sold at 50, 6 % of 500 and 10 % of 250 make 55, and
    // 20 % of 750 less 55 is 95; at zero, 100 - 30 = 70.
    const QList<Cas> cas{
        {"internat, origine renommée", achetes, {{"IN0", "Internes"}}, recettes(P::IN0, {"10", "100"}), 1, 3, "DRI",
         P::REPA, deuxCuisines, renomme, "30", "170", cuisineAetC},
        {"internat, origine supprimée", achetes, {{"IN0", "Internes"}}, recettes(P::IN0, {"10", "100"}), 1, 3, "DRI",
         P::REPA, deuxCuisines, supprime, "30", "170", cuisineA},
        {"demi-pension, origine renommée", achetes, {{"DF0", "Forfait"}}, recettes(P::DF0, {"20", "50"}), 4, 6, "DRD",
         P::REPA, deuxCuisines, renomme, "30", "170", cuisineAetC},
        {"demi-pension, origine supprimée", achetes, {{"DF0", "Forfait"}}, recettes(P::DF0, {"20", "50"}), 4, 6, "DRD",
         P::REPA, deuxCuisines, supprime, "30", "170", cuisineA},
        {"commensaux, origine renommée", achetes, {{"CM", "Commensaux"}}, recettes(P::CM, {"100", "10"}), 8, 9, "DRC",
         P::REPA, deuxCuisines, renomme, "30", "170", cuisineAetC},
        {"commensaux, origine supprimée", achetes, {{"CM", "Commensaux"}}, recettes(P::CM, {"100", "10"}), 8, 9, "DRC",
         P::REPA, deuxCuisines, supprime, "30", "170", cuisineA},
        {"repas vendus, second repas à moitié", {{"PCREPFOU", "O"}}, {{"RP", "Repas A"}, {"RP", "Repas B"}}, [] {}, 10,
         11, "DRF", P::RP, deuxRepasVendus, nombreVendu("50"), "55", "95", {"Repas A|500|6", "Repas B|250|10"}},
        {"repas vendus, second repas à zéro", {{"PCREPFOU", "O"}}, {{"RP", "Repas A"}, {"RP", "Repas B"}}, [] {}, 10,
         11, "DRF", P::RP, deuxRepasVendus, nombreVendu("0"), "30", "70", {"Repas A|500|6", "Repas B|0|10"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        etablissement(c.options, c.sousCategories);
        ouvre();
        c.recettes();
        c.lignes();
        allerA(P::PCC);
        taux(c.ligneDeTaux, "20");
        const bool vendus = c.deduction == 11;
        ModalWindows deduction([vendus](QDialog *dialog) {
            auto *d = qobject_cast<TfrmSAHDialog *>(dialog);
            if (!d)
                return false;
            // Receipts are typed for meals bought only; for meals sold the rows already carry
            // them, 500 each from the number and price.
            if (!vendus) {
                saisit(d->SGM, 1, 1, QStringLiteral("300"));
                saisit(d->SGM, 2, 1, QStringLiteral("10"));
                saisit(d->SGM, 1, 2, QStringLiteral("500"));
            }
            // Both kinds reach 80: 10 % of 300 plus 10 % of 500, or 6 % of 500 plus 10 % of 500.
            saisit(d->SGM, 2, 1, QString::fromLatin1(vendus ? "6" : "10"));
            saisit(d->SGM, 2, 2, QStringLiteral("10"));
            QTest::mouseClick(d->BtOK, Qt::LeftButton);
            return true;
        });
        cliqueDeduction(c.deduction);
        // The starting point must be right, otherwise the amounts after the change would prove
        // nothing; hence an ASSERT.
        ASSERT_EQ(montant(c.deduction), QStringLiteral("80"));
        EXPECT_EQ(assistant->stTotalPCC->text(), QStringLiteral("120.00"));

        while (page() != c.source && assistant->btPrevious->isEnabled())
            QTest::mouseClick(assistant->btPrevious, Qt::LeftButton);
        ASSERT_EQ(page(), c.source);
        c.change();
        // Going back to the contribution page is what brings the line up to date; the dialog is
        // not opened again.
        allerA(P::PCC);
        const Montant apres = *Montant::parse(QString::fromLatin1(c.apres));
        EXPECT_EQ(montant(c.deduction), QString::fromLatin1(c.apres));
        const Montant totalApres = *Montant::parse(QString::fromLatin1(c.totalApres));
        EXPECT_EQ(assistant->stTotalPCC->text(), totalApres.formatPrintf(u"%.2f"));

        jusquAuBout();
        dialogs.clear();
        enregistre();
        ASSERT_TRUE(assistant->Done()) << textes().join(u'\n').toStdString();
        // Stored amounts have four decimals where the label shows two, so the same value is
        // formatted differently for each comparison.
        EXPECT_EQ(total(c.annexe), apres.formatPrintf(u"%.4f"));
        EXPECT_EQ(total("PCC"), totalApres.formatPrintf(u"%.4f"));
        // The annex total and the contribution line are stored separately, so the line is read on
        // its own to prove that they agree.
        EXPECT_EQ(texte(QStringLiteral("SELECT MONTANT_2 FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'PCC' "
                                       "AND LIGNE_PCC = ?"),
                        {etab, c.deduction}),
                  apres.formatPrintf(u"%.4f"));
        QStringList annexe;
        for (const QString &ligne : lignes()) {
            const QStringList champs = ligne.split(u'|');
            // Field 1 of a stored line is its table's code, 2 the origin, 4 and 5 the receipts and
            // the rate, shortened here from "300.0000" to "300".
            if (champs.value(1) == QLatin1String(c.annexe))
                annexe << QStringList{champs.value(2), Montant::parse(champs.value(4))->toShortString(),
                                      Montant::parse(champs.value(5))->toShortString()}
                              .join(u'|');
        }
        EXPECT_EQ(annexe, c.tableApres);
    }
}

// Every table the options allow, typed page by page, then saved once: each
// code's total as the rows give it.
TEST_F(SAHSaveChecksTest, OneSaveOfEveryTableGivesEachCodesTotal)
{
    etablissement({{"INTERNAT", "O"}, {"RECEPT", "O"}, {"NBMAITRE", 1}, {"ENVTOUS", "N"}, {"COT_FCSH", "O"},
                   {"FCSH_TXMT_GLOB", "S"}, {"PCPRI", "O"}, {"PCPRI_TXMT_GLOB", "G"}, {"REPACH", "O"},
                   {"PCREPACH", "O"}, {"PCREPFOU", "O"}},
                  {{"IN0", "Internes"}, {"IN1", "Internes dehors", true}, {"DF0", "Forfait"},
                   {"DF1", "Forfait dehors", true}, {"DT0", "Tickets"}, {"DT1", "Tickets dehors", true},
                   {"CM", "Commensaux"}, {"RP", "Repas vendus"}});
    ouvre();
    remplit(P::IN0, {"10", "100"});
    // The last argument is the first column typed: 2 for the tables of pupils hosted elsewhere, 0
    // where the user also types the origin or a name.
    remplit(P::IN1, {"5", "100"}, 2);
    remplit(P::IN2, {code(750004), "200", "400"}, 0);
    remplit(P::DF0, {"20", "50"});
    remplit(P::DF1, {"4", "50"}, 2);
    remplit(P::DT0, {"100", "3"});
    remplit(P::DT1, {"50", "2"}, 2);
    remplit(P::DP2, {code(750004), "100", "150"}, 0);
    remplit(P::CM, {"30", "4"});
    remplit(P::RP, {"50", "4"});
    remplit(P::AR, {"60"});
    remplit(P::ARN, {"Locations", "300"}, 0);
    remplit(P::PAIR, {"1000"}, 2);
    allerA(P::TRS);
    // The number of the first row is not typed: the total of 90 counts the ten boarders, 10 x 5,
    // plus 20 x 2 from the second row.
    saisit(assistant->StringGridMod17, 2, 1, QStringLiteral("5"));
    saisit(assistant->StringGridMod17, 1, 2, QStringLiteral("20"));
    saisit(assistant->StringGridMod17, 2, 2, QStringLiteral("2"));
    allerA(P::FCSHTaux);
    for (const auto &[row, rate] : QList<std::pair<int, const char *>>{{1, "2"}, {2, "2"}, {3, "1"}, {4, "1"}})
        saisit(assistant->StringGridMod18, 2, row, QString::fromLatin1(rate));
    allerA(P::FCSHMontant);
    saisit(assistant->StringGridMod19, 2, 7, QStringLiteral("1"));
    allerA(P::MONT);
    assistant->edMontRPI->setFocus();
    // This is a plain edit and not a grid cell: the selection makes the typed 25 replace its
    // content.
    assistant->edMontRPI->selectAll();
    QTest::keyClicks(assistant->edMontRPI, QStringLiteral("25"));
    remplit(P::INE, {"5"}, 3);
    remplit(P::DPE, {"3"}, 3);
    remplit(P::REPA, {"Cuisine", "100", "2"}, 0);
    allerA(P::PCC);
    for (const auto &[line, rate] : QList<std::pair<int, const char *>>{{1, "10"}, {4, "5"}, {8, "10"}, {10, "10"}})
        taux(line, rate);
    ModalWindows deduction([](QDialog *dialog) {
        auto *d = qobject_cast<TfrmSAHDialog *>(dialog);
        if (!d)
            return false;
        saisit(d->SGM, 1, 1, QStringLiteral("200"));
        saisit(d->SGM, 2, 1, QStringLiteral("5"));
        QTest::mouseClick(d->BtOK, Qt::LeftButton);
        return true;
    });
    cliqueDeduction(3);
    // Own rates give 150 + 80 + 12 + 20 = 262, and pupils received add 10 % of 400 and 5 % of 150,
    // that is 47.50. Taken off are 10 from the dialog (5 % of 200) and 65 for pupils hosted
    // outside (50 + 10 + 5), which leaves 234.50.
    EXPECT_EQ(assistant->stTotalPCC->text(), QStringLiteral("234.50"));
    jusquAuBout();
    EXPECT_EQ(assistant->stTotalRecettes->text(), QStringLiteral("4080.00"));
    // The receipts of 4 080 less the expenses of 2 601.50: PAIR 1 000, TRS 90, FCSH 72, RPI 25,
    // INE 485, DPE 195, REPA 200, PCC 234.50 and the 300 of ARN.
    EXPECT_EQ(assistant->stCreditNourriture->text(), QStringLiteral("1478.50"));
    dialogs.clear();
    enregistre();
    ASSERT_TRUE(assistant->Done()) << textes().join(u'\n').toStdString();

    // code, total: products, first amounts, rate tables, the net payments once,
    // the contribution's additions less its deductions, the recaps and the food credit.
    const QList<std::pair<const char *, const char *>> totaux{
        {"IN0", "1000"}, {"IN1", "500"},  {"IN2", "200"},   {"DF0", "1000"},   {"DF1", "200"},  {"DT0", "300"},
        {"DT1", "100"},  {"DP2", "100"},  {"CM", "120"},    {"RP", "200"},     {"AR", "60"},    {"ONIL", "60"},
        {"ARN", "300"},  {"PAIR", "1000"}, {"TRS", "90"},   {"FCSH", "72"},    {"RPI", "25"},   {"INE", "485"},
        {"DPE", "195"},  {"REPA", "200"}, {"PCC", "234.5"}, {"DRI", "10"},     {"DRD", "0"},    {"DRC", "0"},
        {"DRF", "0"},    {"RCP", "4080"}, {"DCP", "2601.5"}, {"CN", "1478.5"},
    };
    // Compared at the four decimals stored, 234.5 becoming 234.5000; the code in the message names
    // the table that differs.
    for (const auto &[code, attendu] : totaux)
        EXPECT_EQ(total(code), Montant::parse(QString::fromLatin1(attendu))->formatPrintf(u"%.4f")) << code;
}

} // namespace
