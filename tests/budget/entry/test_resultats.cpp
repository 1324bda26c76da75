// The board's and the authorities' result wizards on real widgets and the
// test's database: the vote's checks, the codes written for the establishment
// and its attached establishments, the pages each result goes through, saves
// that are all or nothing, and the main window's commands.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "DialogDriving.h"
#include "Refus.h"
#include "HelpTopic.h"
#include "NumberEdit.h"
#include "QtPrinters.h"
#include "ResultAC.h"
#include "ResultCA.h"
#include "SelectEmplois.h"
#include "UBoutonsVek.h"
#include "WidgetDriving.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// SetUp attaches both to kEtab. The first stands at row 0 of the wizards' SACD list and the second
// at row 1, the order decocheSACD and the expected codes count on.
const QString kSACD1 = QStringLiteral("0751001A");
const QString kSACD2 = QStringLiteral("0751002B");
// The message box puts a no-break space before a question mark.
const QString kQuestionEchec = QStringLiteral(
    "Une erreur est survenue lors de l'enregistrement. Voulez-vous toujours fermer cet assistant\u00A0?");

// A vote as the user would key it in. The counts are text because they are typed into the fields,
// which lets a case enter "-1".
struct Vote
{
    // Initialised by position, so the order here is the order of the numbers in every case below.
    const char *membres, *presents, *abstentions, *blancs, *nuls, *pour, *contre;
    // The default lets a case give a date only when the date is what it tests.
    QDate date = QDate(2010, 10, 12);
};

// Consistent on purpose: 1 + 1 + 1 + 10 + 2 makes the 15 present, out of 20 members.
const Vote kVoteValide{"20", "15", "1", "1", "1", "10", "2"};

} // namespace

// Drives the two result wizards as a user would, through clicks and typing, and reads what they
// saved straight from the tables. Every message box is answered by the responder set in SetUp and
// kept in dialogs, so a test never blocks on one and can compare the texts afterwards.
class ResultatsTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is tested here before
        // anything touches the database.
        if (HasFatalFailure() || IsSkipped())
            return;
        // A box that offers Yes is a question and gets reponse, which a test changes to mrNo to
        // refuse; any other box gets OK.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return shown.buttons.testFlag(mbYes) ? reponse : int(mrOk);
        });
        // No vote at the start, so an empty voteEnregistre() means that nothing was saved.
        admin(QStringLiteral("DELETE FROM CONSEIL_ADMINISTRATION"));
        // A filled mark at the start shows which wizard empties it and which leaves it alone.
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET TRANSFERT_BUDGET = 'O'"));
        // Both start without a result code and with TRANSFERT at '1', which sacd() reads as "--1".
        for (const QString &sacd : {kSACD1, kSACD2})
            admin(QStringLiteral("INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID, TRANSFERT) VALUES ('%1', '%2', '1')")
                      .arg(kEtab, sacd));
    }

    static void montre(QDialog &wizard)
    {
        // The wizard has to be the active window, or focus checks and the Alt+E shortcut would not
        // work on it.
        ShowActive(&wizard);
        ASSERT_TRUE(wizard.isActiveWindow());
    }

    static void clic(QAbstractButton *button)
    {
        // Qt drops a click on a disabled button without a word, so a button out of reach fails
        // here rather than later as a puzzling result. The assertion leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        // On the button's left: a radio button or a check box takes only the
        // clicks on its mark and its text.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    static void saisitVote(TfrmResultCA &wizard, const Vote &vote)
    {
        // Pairs each field with its text by name, so the order of Vote's members and that of the
        // wizard's fields need not agree.
        const std::pair<TNumberEdit *, const char *> counts[] = {
            {wizard.edMembres, vote.membres}, {wizard.edPresents, vote.presents},
            {wizard.edAbstentions, vote.abstentions}, {wizard.edBlancs, vote.blancs},
            {wizard.edNuls, vote.nuls}, {wizard.edPour, vote.pour}, {wizard.edContre, vote.contre}};
        for (const auto &[edit, text] : counts)
            Type(edit, QString::fromLatin1(text));
        // Taking the focus first makes the last count field lose it, as when a user moves on. The
        // focus is still in the picker on return, and the tests of a wrong date depend on that.
        wizard.dtVoteCA->setFocus();
        wizard.dtVoteCA->setDate(vote.date);
    }

    // Alt+E, the mnemonic of "&Enregistrer et fermer": the focus stays where it is.
    void enregistreParMnemonique(QDialog &wizard)
    {
        // Callers need dialogs empty beforehand, since the wait below ends at the first box or
        // when the wizard closes. Its outcome is dropped because a disabled button causes neither,
        // and the 300 ms then simply run out.
        QTest::keyClick(&wizard, Qt::Key_E, Qt::AltModifier);
        // The button shows itself pressed a moment before it clicks.
        (void)QTest::qWaitFor([&] { return !dialogs.isEmpty() || !wizard.isVisible(); }, 300);
    }

    // Leaves S2 unchecked (or the whole list cleared) on the SACD page.
    static void decocheSACD(ResultatsSACDPage &page, bool toute)
    {
        // Clearing the list goes through its check box, as a user would do it; the other way
        // unchecks the second SACD alone, so the first stays concerned by the modification.
        if (toute)
            clic(page.cbCheckList);
        else
            page.clbSACD->item(1)->setCheckState(Qt::Unchecked);
    }

    static QString etab(const char *column)
    {
        // The column name goes into the statement as it is, so pass a literal. An empty code
        // compares equal to QString().
        return texte(QStringLiteral("SELECT %1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '%2'")
                         .arg(QLatin1String(column), kEtab));
    }

    // RESULTAT_CA, RESULTAT_AUT and TRANSFERT of an SACD, '-' for NULL.
    static QString sacd(const QString &id)
    {
        // CONCAT gives NULL as soon as one part is NULL, hence the '-' marks. "M-1" reads as board
        // code M, no authorities' code, transfer state 1.
        return texte(QStringLiteral("SELECT CONCAT(IFNULL(RESULTAT_CA, '-'), IFNULL(RESULTAT_AUT, '-'), TRANSFERT) "
                                    "FROM ETAB_SACD WHERE ETABLISSEMENT_ID = '%1' AND ETAB_ID = '%2'")
                         .arg(kEtab, id));
    }

    static QString voteEnregistre()
    {
        // The whole row in one string, such as "2010-10-12 20 15 1 1 1 10 2", so a single
        // comparison covers every column.
        return texte(QStringLiteral("SELECT CONCAT_WS(' ', DATE_CA, MEMBRES, PRESENTS, ABSTENTIONS, BLANCS, NULS, POUR, "
                                    "CONTRE) FROM CONSEIL_ADMINISTRATION WHERE ETABLISSEMENT_ID = '%1'")
                         .arg(kEtab));
    }

    QStringList textes() const
    {
        // In the order shown since dialogs was last cleared. Comparing the whole list also catches
        // a box too many.
        QStringList list;
        for (const MessageDlgShown &shown : dialogs)
            list << shown.text;
        return list;
    }

    // GoogleTest builds a new fixture for each test, so a change to mrNo does not reach the next
    // one.
    int reponse = mrYes;
};

// Each wrong vote stops at its own warning with the focus on its field, the
// date first even when the picker never lost the focus; nothing is written.
TEST_F(ResultatsTest, EachWrongVoteWarnsOnItsFieldAndWritesNothing)
{
    // The field is given by its object name, which findChild looks up in the wizard made for the
    // case.
    struct Case
    {
        const char *title;
        Vote vote;
        const char *message;
        const char *champ;
    };
    const char *membres = "Le nombre de membres ne peut être nul.";
    // Shared by two cases: nobody present, and 21 present for 20 members.
    const char *presents = "Le nombre de membres présents ne peut être nul ou supérieur au nombre des membres.";
    // The cases also pin the order of the checks. With 0 members, the 15 present are too many as
    // well, yet the members' warning comes first; 16 blank ballots also spoil the total, yet their
    // own warning wins. The negative abstentions add up, -1 + 1 + 1 + 12 + 2 = 15, so only the
    // sign is wrong. In the last case each count is in range but the sum is 14 for 15 present.
    const Case cases[] = {
        {"date hors des deux années", {"20", "15", "1", "1", "1", "10", "2", QDate(2009, 6, 30)},
         "La date de délibération sélectionnée est incorrecte.", "dtVoteCA"},
        {"aucun membre", {"0", "15", "1", "1", "1", "10", "2"}, membres, "edMembres"},
        {"aucun présent", {"20", "0", "0", "0", "0", "0", "0"}, presents, "edPresents"},
        {"plus de présents que de membres", {"20", "21", "1", "1", "1", "16", "2"}, presents, "edPresents"},
        {"abstentions négatives", {"20", "15", "-1", "1", "1", "12", "2"},
         "Le nombre d'abstentions ne peut être inférieur à 0 ou supérieur au nombre de membres présents.", "edAbstentions"},
        {"blancs au-delà des présents", {"20", "15", "0", "16", "0", "0", "0"},
         "Le nombre de bulletins blancs ne peut être inférieur à 0 ou supérieur au nombre de membres présents.",
         "edBlancs"},
        {"nuls au-delà des présents", {"20", "15", "0", "0", "16", "0", "0"},
         "Le nombre de bulletins nuls ne peut être inférieur à 0 ou supérieur au nombre de membres présents.", "edNuls"},
        {"pour au-delà des présents", {"20", "15", "0", "0", "0", "16", "0"},
         "Le nombre de suffrages \"Pour\" ne peut être inférieur à 0 ou supérieur au nombre de membres présents.",
         "edPour"},
        {"contre au-delà des présents", {"20", "15", "0", "0", "0", "0", "16"},
         "Le nombre de suffrages \"Contre\" ne peut être inférieur à 0 ou supérieur au nombre de membres présents.",
         "edContre"},
        {"suffrages qui ne font pas les présents", {"20", "15", "1", "1", "1", "9", "2"},
         "Le nombre de suffrages doit être égal au nombre de membres présents.", "edContre"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // A new wizard for each case, so no count or focus is left over from the one before.
        TfrmResultCA wizard(*dm);
        montre(wizard);
        // With the result left as the wizard proposes it, Next skips the SACD page and lands on
        // the vote.
        clic(wizard.BtNext);
        ASSERT_EQ(wizard.nbPages->currentIndex(), TfrmResultCA::kPageVote);
        saisitVote(wizard, c.vote);
        dialogs.clear();
        // Saving from the keyboard leaves the focus in the date picker, so the date has to be
        // checked by the save itself and not by the picker being left.
        enregistreParMnemonique(wizard);
        EXPECT_EQ(textes(), QStringList{QString::fromUtf8(c.message)});
        auto *champ = wizard.findChild<QWidget *>(QLatin1String(c.champ));
        ASSERT_NE(champ, nullptr);
        // On failure, names the widget that did have the focus.
        EXPECT_TRUE(champ->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_EQ(etab("RESULT_CA"), QString());
        EXPECT_EQ(voteEnregistre(), QString());
        // Both codes still NULL and the transfer state as SetUp left it.
        EXPECT_EQ(sacd(kSACD1), QStringLiteral("--1"));
    }

    // Leaving the picker on a wrong date warns and brings the focus back.
    TfrmResultCA wizard(*dm);
    montre(wizard);
    clic(wizard.BtNext);
    // QDateEdit brings a later date back to its maximum, so the wrong date used below is one that
    // is too early.
    EXPECT_EQ(wizard.dtVoteCA->maximumDate(), QDate(2010, 11, 15));
    saisitVote(wizard, {"20", "15", "1", "1", "1", "10", "2", QDate(2009, 6, 30)});
    dialogs.clear();
    // Clicking another field takes the focus from the picker. The warning must come once only, and
    // the focus must return instead of staying where the click went.
    QTest::mouseClick(wizard.edPresents, Qt::LeftButton);
    EXPECT_EQ(textes(), QStringList{QStringLiteral("La date de délibération sélectionnée est incorrecte.")});
    EXPECT_TRUE(wizard.dtVoteCA->hasFocus());
}

// The board's code goes to the establishment and, through each SACD's own
// code, to ETAB_SACD; only an SACD under an accepted modification keeps its
// transfer state. The authorities' code empties the budget transfer mark.
TEST_F(ResultatsTest, TheCodesWrittenFollowTheResultAndTheCheckedSACDs)
{
    // One row is one complete run of a wizard; sacd1 and sacd2 are written as sacd() returns them.
    struct Case
    {
        const char *title;
        bool autorites;
        const char *radio;
        // False clears cbAcceptModif, which turns the board's code from M into N.
        bool acceptModif;
        bool listeVidee;    // cbCheckList cleared rather than S2 unchecked
        QString etab;       // RESULT_CA or RESULT_AC
        QString sacd1, sacd2;
    };
    // The second SACD is unchecked in all cases but the one that clears the list. After a
    // modification it therefore gets A while the first gets M or N; after an acceptance or a
    // refusal the check marks do not count and both get the same code. The board's codes move
    // TRANSFERT from 1 to 5, except for an SACD marked M; the authorities' codes leave it at 1.
    const Case cases[] = {
        {"CA acceptation", false, "rbAccept", true, false, "A", "A-5", "A-5"},
        {"CA modification acceptée", false, "rbModif", true, false, "M", "M-1", "A-5"},
        {"CA modification non acceptée", false, "rbModif", false, false, "N", "N-5", "A-5"},
        {"CA modification, aucun SACD concerné", false, "rbModif", true, true, "M", "A-5", "A-5"},
        {"CA refus", false, "rbRefus", true, false, "R", "R-5", "R-5"},
        {"AC acceptation", true, "rbAccept", true, false, "A", "-A1", "-A1"},
        {"AC accord partiel", true, "rbModif", true, false, "M", "-M1", "-A1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // The cases share one database, so each starts again from empty codes, a filled transfer
        // mark and SACDs at "--1".
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_CA = '', RESULT_AC = '', TRANSFERT_BUDGET = 'O'"));
        admin(QStringLiteral("UPDATE ETAB_SACD SET RESULTAT_CA = NULL, RESULTAT_AUT = NULL, TRANSFERT = '1'"));
        // Held by the base class and searched by object name, so the same steps drive both
        // wizards.
        std::unique_ptr<ResultWizard> wizard;
        if (c.autorites)
            wizard = std::make_unique<TfrmResultAC>(*dm);
        else
            wizard = std::make_unique<TfrmResultCA>(*dm);
        montre(*wizard);
        // The SACD page is seen first, then the case's own result chosen.
        clic(wizard->findChild<QRadioButton *>(QStringLiteral("rbModif")));
        clic(wizard->BtNext);
        ASSERT_EQ(wizard->nbPages->currentIndex(), 1);
        auto *page = wizard->findChild<ResultatsSACDPage *>();
        ASSERT_EQ(page->clbSACD->count(), 2);
        // Done before the case's result is chosen, to show that marks left on the page are ignored
        // when the result is not a modification, and kept when it is.
        decocheSACD(*page, c.listeVidee);
        clic(wizard->BtPrevious);
        clic(wizard->findChild<QRadioButton *>(QLatin1String(c.radio)));
        // The box starts checked, so one click clears it. Only a case that ends on rbModif asks
        // for this.
        if (!c.acceptModif)
            clic(wizard->findChild<QCheckBox *>(QStringLiteral("cbAcceptModif")));
        if (auto *ca = dynamic_cast<TfrmResultCA *>(wizard.get())) {
            // The number of pages depends on the result: a modification passes the SACD page
            // first, the other results go straight to the vote.
            while (ca->nbPages->currentIndex() != TfrmResultCA::kPageVote)
                clic(ca->BtNext);
            saisitVote(*ca, kVoteValide);
        } else if (wizard->BtNext->isEnabled()) {
            // A partial agreement can be saved only from the SACD page; when Next is off, the
            // result page saves directly.
            clic(wizard->BtNext);
        }
        dialogs.clear();
        clic(wizard->btSaveAndClose);
        EXPECT_EQ(textes(), QStringList());
        EXPECT_EQ(wizard->result(), int(mrOk));
        EXPECT_EQ(etab(c.autorites ? "RESULT_AC" : "RESULT_CA"), c.etab);
        // Neither wizard may touch the other one's code.
        EXPECT_EQ(etab(c.autorites ? "RESULT_CA" : "RESULT_AC"), QString());
        EXPECT_EQ(etab("TRANSFERT_BUDGET"), c.autorites ? QString() : QStringLiteral("O"));
        EXPECT_EQ(sacd(kSACD1), c.sacd1);
        EXPECT_EQ(sacd(kSACD2), c.sacd2);
    }
    // All five board cases typed the same vote, so the row holds it whatever the result was.
    EXPECT_EQ(voteEnregistre(), QStringLiteral("2010-10-12 20 15 1 1 1 10 2"));
}

// A modification goes through the SACD page only when there are SACDs; a
// partial agreement with SACDs can be saved from that page alone; a second
// board result replaces the vote.
TEST_F(ResultatsTest, TheWizardsGoThroughThePagesTheirResultNeeds)
{
    {
        TfrmResultAC wizard(*dm);
        montre(wizard);
        clic(wizard.rbModif);
        // With SACDs attached, the save waits until their page has been seen.
        EXPECT_FALSE(wizard.btSaveAndClose->isEnabled());
        EXPECT_TRUE(wizard.BtNext->isEnabled());
        // The shortcut must not get round the disabled button; nothing happens and the wait runs
        // out.
        enregistreParMnemonique(wizard);
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_EQ(etab("RESULT_AC"), QString());
        clic(wizard.BtNext);
        EXPECT_EQ(wizard.nbPages->currentIndex(), TfrmResultAC::kPageSACD);
        EXPECT_EQ(wizard.property(kHelpContextProperty).toInt(), 132);
        EXPECT_FALSE(wizard.BtNext->isEnabled());
        clic(wizard.btSaveAndClose);
        EXPECT_EQ(wizard.result(), int(mrOk));
        EXPECT_EQ(etab("RESULT_AC"), QStringLiteral("M"));
    }

    // The first turn creates the vote and the second finds it there. The second one also adds up,
    // 12 in favour for 12 present, so it is accepted.
    for (int tour = 0; tour < 2; ++tour) {
        TfrmResultCA wizard(*dm);
        montre(wizard);
        // The second vote starts from the members of the first.
        EXPECT_EQ(wizard.edMembres->text(), tour == 0 ? QStringLiteral("0") : QStringLiteral("20"));
        clic(wizard.BtNext);
        saisitVote(wizard, tour == 0 ? kVoteValide : Vote{"18", "12", "0", "0", "0", "12", "0", QDate(2010, 11, 2)});
        clic(wizard.btSaveAndClose);
        EXPECT_EQ(wizard.result(), int(mrOk));
    }
    // Replaced, not added: the establishment still has a single row.
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM CONSEIL_ADMINISTRATION")), QStringLiteral("1"));
    EXPECT_EQ(voteEnregistre(), QStringLiteral("2010-11-02 18 12 0 0 0 12 0"));

    // Without SACDs, a modification has no page to show for them, and both wizards must skip it.
    admin(QStringLiteral("DELETE FROM ETAB_SACD"));
    TfrmResultCA board(*dm);
    montre(board);
    clic(board.rbModif);
    clic(board.BtNext);
    EXPECT_EQ(board.nbPages->currentIndex(), TfrmResultCA::kPageVote);
    EXPECT_EQ(board.property(kHelpContextProperty).toInt(), 123);
    // Going back skips the SACD page too, straight to the first page.
    clic(board.BtPrevious);
    EXPECT_EQ(board.nbPages->currentIndex(), 0);
    // Leaving before the last page asks first; No stays.
    reponse = mrNo;
    dialogs.clear();
    clic(board.BtCancel);
    // Lets the event loop run, so that a closing still under way would show before the wizard is
    // checked.
    QTest::qWait(20);
    EXPECT_TRUE(board.isVisible());
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Quitter \"Assistant de saisie du résultat du Conseil "
                                                   "d'Administration\" sans achever l'opération en cours\u00A0?")});

    TfrmResultAC autorites(*dm);
    montre(autorites);
    clic(autorites.rbModif);
    // The opposite of the start of this test: with no SACD page to visit, the same result can be
    // saved at once.
    EXPECT_TRUE(autorites.btSaveAndClose->isEnabled());
    EXPECT_FALSE(autorites.BtNext->isEnabled());
}

// A statement that fails, or finds nothing to change, rolls back the whole
// save: its own box, then the question; No keeps the wizard, Yes answers 2.
TEST_F(ResultatsTest, AFailedSaveChangesNothingAndAsksBeforeClosing)
{
    // Differs from kVoteValide in every figure that could hide a mix-up, so a vote replaced and
    // not restored would show.
    admin(QStringLiteral("INSERT INTO CONSEIL_ADMINISTRATION VALUES ('%1', '2009-12-01', 24, 20, 0, 0, 0, 20, 0)")
              .arg(kEtab));
    const QString ancienVote = voteEnregistre();
    // A case fails in one of two ways: panne makes the database refuse a statement, pendant
    // removes a row so that an update finds nothing, which SQL does not report as an error.
    struct Case
    {
        const char *title;
        bool autorites;
        std::function<std::unique_ptr<Refus>()> panne;   // before the wizard opens
        std::function<void()> pendant;                    // while it is open
        QString box;
    };
    // The order matters, since the removals last: the third case detaches the second SACD for good
    // and the fourth deletes the establishment, which is inserted again after the loop.
    const Case cases[] = {
        {"un SACD refusé", false,
         [] {
             return std::make_unique<Refus>(QStringLiteral("REFUS_SACD"), QStringLiteral("BEFORE UPDATE ON ETAB_SACD"),
                                            QStringLiteral("IF NEW.ETAB_ID = '%1' THEN SIGNAL SQLSTATE '45000' "
                                                           "SET MESSAGE_TEXT = 'refus'; END IF;")
                                                .arg(kSACD1));
         },
         {}, QStringLiteral("Impossible de mettre à jour l'établissement SACD %1 de %2.").arg(kSACD1, kEtab)},
        {"le vote refusé", false,
         [] {
             return std::make_unique<Refus>(QStringLiteral("REFUS_VOTE"),
                                            QStringLiteral("BEFORE INSERT ON CONSEIL_ADMINISTRATION"),
                                            QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus';"));
         },
         {}, QStringLiteral("Impossible d'insérer l'enregistrement %1 dans CONSEIL_ADMINISTRATION.").arg(kEtab)},
        {"un SACD détaché entre-temps", false, {},
         [] { admin(QStringLiteral("DELETE FROM ETAB_SACD WHERE ETAB_ID = '%1'").arg(kSACD2)); },
         QStringLiteral("Impossible de mettre à jour l'établissement SACD %1 de %2.").arg(kSACD2, kEtab)},
        {"l'établissement supprimé entre-temps", true, {},
         [] { admin(QStringLiteral("DELETE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab)); },
         QStringLiteral("Impossible de mettre à jour l'établissement %1.").arg(kEtab)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // An empty function counts as false, so a case without panne gets a null pointer.
        // Otherwise the object lives to the end of the turn, past the checks on the tables.
        const std::unique_ptr<Refus> refus = c.panne ? c.panne() : nullptr;
        // A value no wizard answers here, so the check on mrCancel also shows that the call
        // returned one.
        int answer = -1;
        // Runs while the wizard is open, because ShowResultCA and ShowResultAC return only once it
        // is closed. That is why WhenShown is set up before either is called.
        const auto act = [&](ResultWizard &wizard) {
            if (auto *ca = qobject_cast<TfrmResultCA *>(&wizard)) {
                clic(ca->rbModif);
                // Two steps: a modification with SACDs goes to their page, then to the vote.
                clic(ca->BtNext);
                clic(ca->BtNext);
                saisitVote(*ca, kVoteValide);
            }
            // Only after the pages are filled, so the wizard still lists the row that disappears.
            if (c.pendant)
                c.pendant();
            // The save is tried twice. Answering No must leave a wizard that can save again, and
            // the second try must fail in the same way before Yes closes it.
            reponse = mrNo;
            clic(wizard.btSaveAndClose);
            EXPECT_TRUE(wizard.isVisible());
            reponse = mrYes;
            dialogs.clear();
            clic(wizard.btSaveAndClose);
            // The box of the statement that failed comes first, then the question.
            EXPECT_EQ(textes(), (QStringList{c.box, kQuestionEchec}));
        };
        if (c.autorites) {
            WhenShown<TfrmResultAC>([&](TfrmResultAC &w) { act(w); });
            answer = ShowResultAC(*dm);
        } else {
            WhenShown<TfrmResultCA>([&](TfrmResultCA &w) { act(w); });
            answer = ShowResultCA(*dm);
        }
        EXPECT_EQ(answer, int(mrCancel));
        EXPECT_FALSE(dm->InTransaction());
        // Counted over the whole table and not read through etab(), so that the check still works
        // once the establishment has been deleted.
        EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS WHERE RESULT_CA <> '' "
                                       "OR RESULT_AC <> '' OR TRANSFERT_BUDGET <> 'O'")),
                  QStringLiteral("0"));
        EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM ETAB_SACD WHERE RESULTAT_CA IS NOT NULL "
                                       "OR RESULTAT_AUT IS NOT NULL OR TRANSFERT <> '1'")),
                  QStringLiteral("0"));
        // The old vote must be back even if the save had already replaced it when it failed.
        EXPECT_EQ(voteEnregistre(), ancienVote);
    }

    // The export assistant's way in: a good save answers 1.
    admin(QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME, STATUT_JURIDIQUE) "
                         "VALUES ('%1', 'Lycée Condorcet', '1')")
              .arg(kEtab));
    RegisterResultAC(*dm);
    const CommandRegistry::Wizard autorites = CommandRegistry::Assistant(TAssistant::ResultatAC);
    // The registry hands out a callable; an empty one would mean that the registration did not
    // take.
    ASSERT_TRUE(autorites);
    // The proposed result is an acceptance, which needs no other page, so a single click saves it.
    WhenShown<TfrmResultAC>([](TfrmResultAC &w) { clic(w.btSaveAndClose); });
    EXPECT_EQ(autorites(), int(mrOk));
    EXPECT_EQ(etab("RESULT_AC"), QStringLiteral("A"));
}

// The three commands of the "Saisie" menu open their wizard or window, and
// the menus follow a saved board result.
TEST_F(ResultatsTest, TheMainWindowCommandsOpenTheWizardsAndTheStaffSummary)
{
    // The commands reach their wizards and windows through these registrations, so they come
    // before any command is triggered.
    RegisterResultCA(*dm);
    RegisterResultAC(*dm);
    RegisterRecapEmploisWindow(*dm);
    showMain();
    main->SetEtab(kEtab);

    ASSERT_TRUE(action("mmRecap")->isEnabled());
    action("mmRecap")->trigger();
    EXPECT_NE(qobject_cast<TfrmSelectEmplois *>(main->Instance(TFenetre::RecapEmplois)), nullptr);

    // Written directly to the table, so the menus know nothing of it until MajMenus reads the
    // state again.
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET EDITION_CA = 'O' WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
    main->MajMenus();
    ASSERT_TRUE(action("mmResCA")->isEnabled());
    // The steps and checks inside WhenShown run only if the wizard appears; without this flag a
    // command that opened nothing could go unnoticed.
    bool ouvert = false;
    WhenShown<TfrmResultCA>([&](TfrmResultCA &w) {
        ouvert = true;
        clic(w.BtNext);
        saisitVote(w, kVoteValide);
        clic(w.btSaveAndClose);
    });
    action("mmResCA")->trigger();
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(etab("RESULT_CA"), QStringLiteral("A"));
    // The test does not call MajMenus after the save, so the command itself has refreshed the
    // menus.
    EXPECT_FALSE(action("mmResCA")->isEnabled());

    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET EDITION_AC = 'O' WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
    main->MajMenus();
    ASSERT_TRUE(action("mmResAUT")->isEnabled());
    ouvert = false;
    WhenShown<TfrmResultAC>([&](TfrmResultAC &w) {
        ouvert = true;
        // Leaving saves nothing; reponse is still mrYes, so a question on the way out would be
        // accepted.
        clic(w.BtCancel);
    });
    action("mmResAUT")->trigger();
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(etab("RESULT_AC"), QString());
    // Unlike the saved board result above, a cancelled wizard leaves its command available.
    EXPECT_TRUE(action("mmResAUT")->isEnabled());
}
