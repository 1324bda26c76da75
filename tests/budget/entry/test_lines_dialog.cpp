// The budget line dialog on the test's database: the accounts each kind of
// chapter offers, the checks of the account and the code with their warnings,
// the reserved codes, a code created on the spot and listed at once in the
// open code window, and what the dialog hands back (exact amounts, the
// line's own values in modification, its place on the screen).
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "CodeGestion.h"
#include "DialogDriving.h"
#include "FormatSettings.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "Lines.h"
#include "NumberEdit.h"
#include "SelectCodeGestion.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"
#include "UdmSaisie.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace {

// Compared as a whole text by the check test and the reserved code test, so a change of wording in
// the dialog has to be made here too.
const QString kObligatoire = QStringLiteral("Un code de gestion est obligatoire.");

QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Cuts the fixed-width key off the front of an item and drops its padding. Accounts take 7
// characters and codes 5, so "NV1   - Sorties" cut at 5 gives "NV1".
QStringList Codes(const QComboBox *combo, int largeur)
{
    QStringList codes;
    for (const QString &item : Items(combo))
        codes << item.left(largeur).trimmed();
    return codes;
}

} // namespace

// The tests drive the dialog in two ways. montre() shows it without blocking, so the test can type
// and look at it step by step. ShowLines() blocks until the dialog closes, so what has to happen
// inside is handed to WhenShown beforehand and the results are checked after the return.
class LinesDialogTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal failure or a skip in the base SetUp only leaves that function. Without this test
        // the lines below would go on and use a dm that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        dmMain = dm.get();
        saisie = std::make_unique<TdmSaisie>(*dm);
        admin(QStringLiteral("CALL SPINSERTFROMCHAPITRESREF('%1', 2010, 'A')").arg(kEtab));
        // The reserved code test expects exactly these two codes in the list, and the code window
        // test counts two rows before it adds a third. Another code here would break both.
        for (const auto &[code, libelle] : {std::pair{"AAAAA", "Entretien"}, {"BBBBB", "Viabilisation"}})
            admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('%1', '%2', '%3')")
                      .arg(QLatin1String(code), kEtab, QLatin1String(libelle)));
        // The pseudo-accounts of the numeric chapters.
        for (const char *pseudo : {"6.", "7."})
            admin(QStringLiteral("INSERT INTO PLAN_COMPTES VALUES (2011, 'A', '%1', 'Compte global', NULL, 0)")
                      .arg(QLatin1String(pseudo)));
        // The amounts typed in the tests use a comma, such as "0,01" and "9876543210987,65".
        FormatSettings::current().decimalSeparator = u',';
    }

    void TearDown() override
    {
        // saisie was built on *dm, so it goes first, and dmMain stops pointing at dm before the
        // base class takes its own objects down.
        saisie.reset();
        dmMain = nullptr;
        EntryListFixtureOn<MainWindowFixture>::TearDown();
    }

    // A budget line of the year in chapter A1, with a code or the null code.
    static void ligneA1(const QString &compte, const QString &gestion)
    {
        // The keys are padded to their column widths, 7 for the account and 5 for the code. An
        // empty gestion becomes five blanks, the form the running year test writes out by hand for
        // 6063. The amount is fixed at 10, as the tests that use these lines only need them to
        // exist.
        admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%1', 2011, 'A1 ', RPAD('%2', 7, ' '), "
                             "RPAD('%3', 5, ' '), 10, 'D')")
                  .arg(kEtab, compte, gestion));
    }

    // Account, code, labels and amount stay at their defaults, as for a line still to be entered.
    // Tests in modification fill them in afterwards.
    static TLigneBudget nouvelleLigne(const TInfoChapitre &chapitre)
    {
        TLigneBudget ligne;
        ligne.Etablissement = kEtab;
        ligne.Annee = kAnnee;
        ligne.Chapitre = chapitre.Chapitre;
        ligne.TypeChapitre = chapitre.TypeChapitre;
        return ligne;
    }

    // The dialog shown without its modal loop, as ShowLines fills it.
    std::unique_ptr<TfrmLines> montre(int mode, TInfoChapitre &chapitre, const TLigneBudget &ligne)
    {
        // Mode, chapter and line are set before FormShow, which fills the dialog from them. The
        // dialog keeps the address of the chapter, not a copy, so the caller's chapitre must
        // outlive the dialog returned.
        auto dialog = std::make_unique<TfrmLines>();
        dialog->Mode = mode;
        dialog->InfoChapitre = &chapitre;
        dialog->Ligne = ligne;
        dialog->FormShow();
        dialog->show();
        dialog->activateWindow();
        // The checks depend on focus changes, which need an active window. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Typed into the box itself, where the dialog turns letters into capitals.
    static void tape(QComboBox *combo, const QString &texte)
    {
        // Taking the focus makes the field left behind run its check, so typing the code after the
        // account also checks the account. The old text is selected and deleted first, so an empty
        // texte leaves the box empty.
        combo->setFocus(Qt::TabFocusReason);
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_Delete);
        QTest::keyClicks(combo, texte);
    }

    // Reads the table itself, so a test can tell a code really created (1) from one that was
    // refused or given up (0).
    static int compteCodes(const QString &code)
    {
        return adminValue(QStringLiteral("SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '%1' "
                                         "AND GESTION_ID = '%2'")
                              .arg(kEtab, code))
            .toInt();
    }

    // The texts come in the order the messages were shown. Tests compare the whole list, so one
    // warning too many fails as surely as a missing one.
    QStringList textes() const
    {
        QStringList found;
        for (const MessageDlgShown &shown : dialogs)
            found << shown.text;
        return found;
    }

    // The chapter number is bare here, while the rows written by SQL hold it padded as 'A1 '. The
    // member is not const because the dialog takes a pointer to it.
    TInfoChapitre A1{QStringLiteral("A1"), QStringLiteral("Enseignement"), kEtab, QStringLiteral("G"),
                     QStringLiteral("D")};
    std::unique_ptr<TdmSaisie> saisie;
};

// Each kind of chapter offers its own accounts.
TEST_F(LinesDialogTest, TheAccountListSuitsTheChapter)
{
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET CHAP_PREPA = 'R1 ' WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
    // Both accounts get a row, with different SAH_ID and CODE_UTILISATION. The R1 case below
    // expects 6011 to be absent and 6063 still offered, so having a row is not enough to take an
    // account off the list.
    admin(QStringLiteral("INSERT INTO COMPTES_SAH (COMPTE_ID, SAH_ID, CODE_UTILISATION) VALUES "
                         "('6011', 'DP', 'A'), ('6063', 'XXXX', 'B')"));
    // offerts and absents are samples, not the full list: an account named in neither can come or
    // go without failing the test.
    struct Case
    {
        const char *chapitre, *service, *type;
        QStringList offerts, absents;
    };
    // K1 and K2 share the service Z and differ by type, and their lists are expected to swap: 2135
    // only for D, 1021 only for R. Chapter 60 offers "6." but not "7.", while A1 and RG offer
    // both.
    const Case cases[] = {
        {"60", "G", "D", {"6.", "6011", "6061", "6063", "6068"}, {"6135", "616", "2135", "7.", "7061"}},
        {"K1", "Z", "D", {"2135", "2184"}, {"6011", "1021", "6."}},
        {"K2", "Z", "R", {"1021", "1311"}, {"2135", "7061"}},
        {"A1", "G", "D", {"6011", "6135", "6.", "7."}, {"2135", "7061"}},
        {"RG", "G", "R", {"7061", "6.", "7."}, {"6011", "1021"}},
        {"R1", "S", "D", {"6061", "6063", "6135"}, {"6011", "2135", "7061"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chapitre);
        TInfoChapitre chapitre(QLatin1String(c.chapitre), QString(), kEtab, QLatin1String(c.service),
                               QLatin1String(c.type));
        auto dialog = montre(0, chapitre, nouvelleLigne(chapitre));
        const QStringList comptes = Codes(dialog->cbCompte, 7);
        for (const QString &compte : c.offerts)
            EXPECT_TRUE(comptes.contains(compte)) << compte.toStdString();
        for (const QString &compte : c.absents)
            EXPECT_FALSE(comptes.contains(compte)) << compte.toStdString();
        // The items are "account - label", padded as the dialog writes them.
        ASSERT_FALSE(comptes.isEmpty());
        // first() needs the list to hold something, which the ASSERT above makes sure of. With a
        // 7-character account the separator fills positions 7 to 9.
        EXPECT_EQ(Items(dialog->cbCompte).first().mid(7, 3), QStringLiteral(" - "));
    }
}

// The checks of the account and the code, on leaving their field or on OK,
// with the one warning each gives and where the focus goes afterwards; a
// check that refused keeps the dialog open.
TEST_F(LinesDialogTest, TheChecksWarnAndKeepTheFocus)
{
    ligneA1(QStringLiteral("6063"), QString());                 // its line without code
    ligneA1(QStringLiteral("6064"), QStringLiteral("AAAAA"));   // managed with codes
    TInfoChapitre chap60(QStringLiteral("60"), QString(), kEtab, QStringLiteral("G"), QStringLiteral("D"));
    // Only ParOK changes what the loop does. The two others both move the focus to the amount;
    // what sets them apart is whether the code box was visited on the way.
    enum Sortie { QuitteCompte, QuitteGestion, ParOK };
    struct Case
    {
        const char *nom;
        TInfoChapitre *chapitre;
        // A null gestion means the code box is never entered, so the account is the field being
        // left. An empty string does enter it and leaves it blank, which sets off the check of the
        // code.
        const char *compte, *gestion;
        Sortie sortie;
        bool annuleCreation;
        QString message;
        const char *focus;
    };
    const QString dejaSaisie = QStringLiteral("Cette ligne budgétaire est déjà saisie pour ce chapitre.");
    const QString incorrect = QStringLiteral("Ce compte est incorrect.");
    // 6064 already has a line with AAAAA. Left without a code it is refused, but with BBBBB it is
    // a different line and passes, the focus staying on the amount. 6011 has no line in A1 and may
    // go without a code.
    const Case cases[] = {
        {"line without code exists", &A1, "6063", nullptr, QuitteCompte, false, dejaSaisie, "cbCompte"},
        {"line without code exists, OK", &A1, "6063", nullptr, ParOK, false, dejaSaisie, "cbCompte"},
        {"not in the list", &A1, "2135", nullptr, QuitteCompte, false, incorrect, "cbCompte"},
        {"not in the list, OK", &A1, "2135", nullptr, ParOK, false, incorrect, "cbCompte"},
        {"managed with codes, code empty", &A1, "6064", "", QuitteGestion, false, kObligatoire, "cbGestion"},
        {"pseudo-account without code", &chap60, "6.", "", QuitteGestion, false, kObligatoire, "cbGestion"},
        {"unknown code not created", &A1, "6011", "ZZ9", QuitteGestion, true, kObligatoire, "cbGestion"},
        {"unknown code not created, OK", &A1, "6011", "ZZ9", ParOK, true, kObligatoire, "cbGestion"},
        {"managed with codes, code given", &A1, "6064", "BBBBB", QuitteGestion, false, QString(), "edMontant"},
        {"free account without code", &A1, "6011", "", QuitteGestion, false, QString(), "edMontant"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nom);
        dialogs.clear();
        auto dialog = montre(0, *c.chapitre, nouvelleLigne(*c.chapitre));
        // OK is enabled only for an amount above zero, and the cases that leave by OK need to
        // click it.
        dialog->edMontant->SetValue(Montant::fromUnits(10));
        tape(dialog->cbCompte, QLatin1String(c.compte));
        if (c.gestion)
            tape(dialog->cbGestion, QLatin1String(c.gestion));
        // Set up before the code box is left, because the check itself opens the code dialog and
        // waits for its answer.
        if (c.annuleCreation)
            WhenShown<TfrmCodeGestion>([](TfrmCodeGestion &code) { code.reject(); });
        if (c.sortie == ParOK) {
            ASSERT_TRUE(dialog->BtOK->isEnabled());
            QTest::mouseClick(dialog->BtOK, Qt::LeftButton);
            // Lets the events queued by the click run, so that a dialog about to close would have
            // done so before the visibility check.
            QTest::qWait(20);
            EXPECT_TRUE(dialog->isVisible());
        } else {
            // Moving the focus is what triggers the check. When it refuses, the focus has to come
            // back to the field named in the case.
            dialog->edMontant->setFocus(Qt::TabFocusReason);
        }
        // Exactly one message or none: in the OK cases, leaving the field and pressing OK must not
        // both warn.
        EXPECT_EQ(textes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!dialogs.isEmpty()) {
            EXPECT_EQ(dialogs[0].kind, int(mkWarning));
        }
        ASSERT_NE(dialog->focusWidget(), nullptr);
        EXPECT_EQ(dialog->focusWidget()->objectName(), QLatin1String(c.focus));
        // After a refusal the code box is blank: "ZZ9" has been wiped, and in the account cases
        // nothing was typed there.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialog->cbGestion->currentText(), QString());
        }
    }
    EXPECT_EQ(compteCodes(QStringLiteral("ZZ9")), 0);
}

// The running year's amount follows the account and code typed.
TEST_F(LinesDialogTest, TheRunningYearAmountFollowsTheAccountAndCode)
{
    for (const auto &[compte, gestion, montant] :
         {std::tuple{"6011", "AAAAA", "1500.25"}, {"6011", "BBBBB", "99.75"}, {"6063", "     ", "12"}})
        admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%1', 2010, 'A1 ', '%2', '%3', %4, 'D')")
                  .arg(kEtab, QLatin1String(compte), QLatin1String(gestion), QLatin1String(montant)));
    saisie->OpenBudgetEnCours(kEtab, QStringLiteral("A1 "), 2010);
    // The query opens in the background, so the test waits for it before showing a dialog that
    // reads amounts from it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return saisie->tqSelectCurrentBudget->isOpen(); }));
    auto dialog = montre(0, A1, nouvelleLigne(A1));
    // Without a code the amounts of the account are added up: 1500.25 + 99.75 = 1600.00 for 6011.
    // With a code only its own row counts. 6064 has no row in 2010 and gives 0.00.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"6011", "", "1600.00"}, {"6011", "AAAAA", "1500.25"}, {"6011", "BBBBB", "99.75"},
        {"6063", "", "12.00"}, {"6064", "", "0.00"}};
    // One dialog serves all the cases, so the amount has to be worked out again at each typing and
    // not only when the dialog is filled.
    for (const auto &[compte, gestion, attendu] : cases) {
        SCOPED_TRACE(compte);
        tape(dialog->cbCompte, QLatin1String(compte));
        tape(dialog->cbGestion, QLatin1String(gestion));
        EXPECT_EQ(dialog->stCurrentMontant->text(), QLatin1String(attendu));
        // Going from box to box can raise warnings, which this test does not look at; they are
        // dropped so they do not pile up.
        dialogs.clear();
    }
}

// The reserved codes are not in the list, even present in the table, and
// typing one opens the code dialog that refuses it.
TEST_F(LinesDialogTest, ReservedCodesAreNeverOfferedAndRefusedWhenTyped)
{
    const QStringList reserves{QStringLiteral("/CAP/"), QStringLiteral("!CAP!"), QStringLiteral("$CAP$"),
                               QStringLiteral("/PAR/"), QStringLiteral("!PAR!"), QStringLiteral("$PAR$")};
    // The codes are put in the table on purpose: their absence from the list then proves that they
    // are filtered out.
    for (const QString &code : reserves)
        admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('%1', '%2', 'Réservé')").arg(code, kEtab));
    for (const QString &code : reserves) {
        SCOPED_TRACE(code.toStdString());
        dialogs.clear();
        auto dialog = montre(0, A1, nouvelleLigne(A1));
        EXPECT_EQ(Codes(dialog->cbGestion, 5), (QStringList{QStringLiteral("AAAAA"), QStringLiteral("BBBBB")}));
        tape(dialog->cbCompte, QStringLiteral("6011"));
        tape(dialog->cbGestion, code);
        // A marker that the code dialog cannot give by itself: if it never opens, "?" remains and
        // the comparison with an empty text fails.
        QString codeDuDialogue = QStringLiteral("?");
        WhenShown<TfrmCodeGestion>([&](TfrmCodeGestion &dlg) {
            codeDuDialogue = dlg.edCode->text();
            EXPECT_FALSE(dlg.BtOK->isEnabled());
            dlg.reject();
        });
        // Returns only once the code dialog has been rejected, so its results can be read on the
        // next lines.
        dialog->edMontant->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(codeDuDialogue, QString());
        // The order matters: the refusal of the reserved code comes first, then, as no code was
        // created, the reminder that one is needed.
        EXPECT_EQ(textes(), (QStringList{QStringLiteral("Vous ne pouvez pas créer ce code de gestion."), kObligatoire}));
        EXPECT_EQ(dialog->cbGestion->currentText(), QString());
    }
}

// An unknown code typed then OK: the code is created and listed at once by
// the open code window, the dialog waits for a last look at the amount, and
// a second OK returns the line with the new code.
TEST_F(LinesDialogTest, ACodeCreatedOnTheSpotIsListedAtOnce)
{
    // Makes the code window known to the main window, which is then asked to open it.
    RegisterCodeGestionWindow(*dm);
    showMain();
    auto *fenetre = qobject_cast<TfrmSelectCodeGestion *>(main->OuvreFenetre(TFenetre::CodesGestion));
    ASSERT_NE(fenetre, nullptr);
    // The list is filled in the background; counting its rows before it is open would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([fenetre] { return fenetre->List().isOpen(); }));
    ASSERT_EQ(fenetre->List().recordCount(), 2);

    TLigneBudget ligne = nouvelleLigne(A1);
    // The values are noted inside the dialog's loop and checked after ShowLines returns. -1 shows
    // that the handler never got that far.
    int listesApresCreation = -1;
    QString focusApresCreation;
    QString texteGestion;
    WhenShown<TfrmLines>([&](TfrmLines &dialog) {
        tape(dialog.cbCompte, QStringLiteral("6011"));
        tape(dialog.cbGestion, QStringLiteral("nv1"));
        dialog.edMontant->SetValue(Montant::fromUnits(250));
        // Nested because the code dialog opens during the click on OK below, and that click does
        // not return until it is closed.
        WhenShown<TfrmCodeGestion>([](TfrmCodeGestion &code) {
            // Typed keys are ASCII only in QTest: the accented label is pasted.
            code.edLib->setText(QStringLiteral("Sorties pédagogiques"));
            QTest::mouseClick(code.BtOK, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        QTest::qWait(20);
        listesApresCreation = fenetre->List().recordCount();
        focusApresCreation = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        texteGestion = dialog.cbGestion->currentText();
        // If the first OK had wrongly closed the dialog, this click is skipped and the focus check
        // below reports the failure.
        if (dialog.isVisible())
            QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
    });
    EXPECT_EQ(ShowLines(0, 10, 10, ligne, &A1), int(mrOk));
    EXPECT_EQ(listesApresCreation, 3);
    EXPECT_EQ(focusApresCreation, QStringLiteral("edMontant"));
    // The new item has the same layout as the others: the code on 5 characters, " - ", then the
    // label padded to 30, here 20 letters and 10 blanks. The line itself gets the bare "NV1".
    EXPECT_EQ(texteGestion, QStringLiteral("NV1   - Sorties pédagogiques          "));
    EXPECT_EQ(ligne.Compte, QStringLiteral("6011"));
    EXPECT_EQ(ligne.Gestion, QStringLiteral("NV1"));
    EXPECT_EQ(ligne.Montant, Montant::fromUnits(250));
    EXPECT_EQ(compteCodes(QStringLiteral("NV1")), 1);
    const auto infos = journal(QStringLiteral("Information"));
    ASSERT_FALSE(infos.isEmpty());
    EXPECT_EQ(infos.last().msg,
              QStringLiteral("Insertion de NV1, Sorties pédagogiques, 0750001U réussie dans CODE_GESTIONS (Code:0)"));
    EXPECT_EQ(infos.last().detail, QStringLiteral("Insertion d'un code de gestion"));
    fenetre->close();
}

// In modification the dialog shows the line's own account and code as items
// of its lists and returns them unchanged, whatever labels the line carried.
TEST_F(LinesDialogTest, ModifyModeReturnsTheLineUnchanged)
{
    // The lines being modified are already in the table. The "déjà saisie" warning of a new line
    // must therefore not appear, which the empty message list checks below.
    ligneA1(QStringLiteral("6064"), QStringLiteral("AAAAA"));
    ligneA1(QStringLiteral("6063"), QString());
    struct Case
    {
        const char *compte, *libelleCompte, *gestion, *libelleGestion, *montant;
    };
    // The second case carries a label the chart of accounts does not have and no label for the
    // code. The third has four decimals and the last a very large amount, to show that nothing is
    // rounded on the way through the number field.
    const Case cases[] = {
        {"6064", "Fournitures administratives", "AAAAA", "Entretien", "1234.56"},
        {"6064", "Fourn. admin. (autre plan)", "AAAAA", "", "0.01"},
        {"6064", "Fournitures administratives", "AAAAA", "Entretien", "1234.5678"},
        {"6063", "Fournitures d'entretien", "", "", "98765432109.87"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.compte);
        TLigneBudget ligne = nouvelleLigne(A1);
        ligne.Compte = QLatin1String(c.compte);
        ligne.LibelleCompte = QString::fromUtf8(c.libelleCompte);
        ligne.Gestion = QLatin1String(c.gestion);
        ligne.LibelleGestion = QString::fromUtf8(c.libelleGestion);
        ligne.Montant = *Montant::parse(QString::fromLatin1(c.montant));
        // ShowLines writes its answer into ligne, so the comparison needs a copy taken before.
        const TLigneBudget avant = ligne;
        bool items = false;
        WhenShown<TfrmLines>([&](TfrmLines &dialog) {
            // A line without a code has no item to match, so the code box is expected to be empty
            // instead.
            items = dialog.cbCompte->TextIsAnItem()
                    && (ligne.Gestion.isEmpty() ? dialog.cbGestion->currentText().isEmpty()
                                                : dialog.cbGestion->TextIsAnItem());
            EXPECT_FALSE(dialog.cbCompte->isEnabled());
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modification d'une ligne budgétaire"));
            EXPECT_FALSE(dialog.btAppliquer->isVisible());
            EXPECT_TRUE(dialog.BtOK->isDefault());
            QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        });
        EXPECT_EQ(ShowLines(1, 10, 10, ligne, &A1), int(mrOk));
        EXPECT_TRUE(items);
        EXPECT_TRUE(dialogs.isEmpty()) << textes().join(u'|').toStdString();
        EXPECT_EQ(ligne.Compte, avant.Compte);
        EXPECT_EQ(ligne.Gestion, avant.Gestion);
        EXPECT_EQ(ligne.Montant, avant.Montant);
        EXPECT_EQ(ligne.LibelleCompte, avant.LibelleCompte);
    }
}

// OK and "Appliquer" follow the amount typed; "Appliquer" returns the exact
// amount, and the next line keeps the account but never the code.
TEST_F(LinesDialogTest, TheAmountDecidesAndIsReturnedExactly)
{
    auto dialog = montre(0, A1, nouvelleLigne(A1));
    tape(dialog->cbCompte, QStringLiteral("6011"));
    // A code is typed in capitals, five characters at most.
    tape(dialog->cbGestion, QStringLiteral("abcdefg"));
    // Seven letters are typed: the last two are dropped and the rest turned into capitals.
    EXPECT_EQ(dialog->cbGestion->currentText(), QStringLiteral("ABCDE"));
    tape(dialog->cbGestion, QStringLiteral("AAAAA"));
    // Zero, a negative amount and an empty field disable both buttons; one cent is enough to
    // enable them.
    const std::pair<const char *, bool> montants[] = {{"0", false}, {"-5", false}, {"", false},
                                                      {"0,01", true}, {"12", true}};
    for (const auto &[texte, valide] : montants) {
        SCOPED_TRACE(texte);
        Type(dialog->edMontant, QLatin1String(texte));
        EXPECT_EQ(dialog->BtOK->isEnabled(), valide);
        EXPECT_EQ(dialog->btAppliquer->isEnabled(), valide);
    }
    // The first dialog is closed before ShowLines creates its own.
    dialog.reset();

    // Beyond what a double holds to the ten-thousandth.
    const Montant exact = *Montant::parse(QStringLiteral("9876543210987.65"));
    TLigneBudget ligne = nouvelleLigne(A1);
    WhenShown<TfrmLines>([](TfrmLines &dlg) {
        EXPECT_TRUE(dlg.btAppliquer->isDefault());
        tape(dlg.cbCompte, QStringLiteral("6011"));
        tape(dlg.cbGestion, QStringLiteral("BBBBB"));
        Type(dlg.edMontant, QStringLiteral("9876543210987,65"));
        QTest::mouseClick(dlg.btAppliquer, Qt::LeftButton);
    });
    ASSERT_EQ(ShowLines(0, 10, 10, ligne, &A1), int(mrYes));
    // Near 9.9 million million, neighbouring doubles are 1/512 apart, about 0.002, so a passage
    // through a double could shift the ten-thousandths. Comparing the raw values shows such a
    // shift, which a text with two decimals would hide.
    EXPECT_EQ(ligne.Montant.raw(), exact.raw());
    EXPECT_EQ(ligne.Gestion, QStringLiteral("BBBBB"));

    // ligne still holds 6011 and BBBBB from the previous entry. In mode 3 the dialog locks the
    // account and leaves the code box blank all the same.
    WhenShown<TfrmLines>([](TfrmLines &dlg) {
        EXPECT_FALSE(dlg.cbCompte->isEnabled());
        EXPECT_TRUE(dlg.cbCompte->currentText().startsWith(QStringLiteral("6011")));
        EXPECT_EQ(dlg.cbGestion->currentText(), QString());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Saisie d'une ligne budgétaire"));
        dlg.BtCancel->click();
    });
    EXPECT_EQ(ShowLines(3, 10, 10, ligne, &A1), int(mrCancel));
}

// The dialog is kept on the screen whatever position it is asked for.
TEST_F(LinesDialogTest, ThePositionIsKeptOnTheScreen)
{
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    struct Case
    {
        int x, y;
        bool aDroite, enBas;
    };
    // From (-50, -20) the dialog goes to (0, 0). Asked beyond the far corner, its right and bottom
    // edges touch those of the screen. (120, 80) is kept as it is.
    const Case cases[] = {{-50, -20, false, false}, {ecran.width() + 100, ecran.height() + 100, true, true},
                          {120, 80, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        TLigneBudget ligne = nouvelleLigne(A1);
        QRect place;
        WhenShown<TfrmLines>([&](TfrmLines &dlg) {
            // Noted while the dialog is shown, frame included, since it is out of reach once
            // ShowLines has returned.
            place = dlg.frameGeometry();
            dlg.BtCancel->click();
        });
        EXPECT_EQ(ShowLines(0, c.x, c.y, ligne, &A1), int(mrCancel));
        EXPECT_EQ(place.x(), c.aDroite ? ecran.width() - place.width() : qMax(0, c.x));
        EXPECT_EQ(place.y(), c.enBas ? ecran.height() - place.height() : qMax(0, c.y));
    }
}

// The dialog has no caption of its own to move it by: its whole area moves
// it, a black frame marks its edge, and "Aide" opens its help topic.
TEST_F(LinesDialogTest, TheWholeAreaMovesTheFramedDialog)
{
    int aide = 0;
    // The opener refers to the local aide, so it has to be removed at the end of the test, before
    // that variable disappears.
    SetHelpTopicOpener([&aide](int contexte) { aide = contexte; });
    auto dialog = montre(0, A1, nouvelleLigne(A1));
    const QImage image = dialog->grab().toImage();
    // The image's own size is used, as its pixels can be finer than the dialog's units on a scaled
    // screen. The last pixel is at size minus one.
    for (const QPoint coin : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)})
        EXPECT_EQ(image.pixelColor(coin), QColor(Qt::black));
    dialog->move(100, 100);
    const QPoint avant = dialog->pos();
    const QPoint prise(4, 4);
    QMouseEvent appui(QEvent::MouseButtonPress, prise, dialog->mapToGlobal(prise), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &appui);
    // A move event carries no button of its own; the left button appears only among those held
    // down. The global position is worked out before the dialog moves, so the drag is exactly 30
    // by 20 from the press.
    QMouseEvent glisse(QEvent::MouseMove, prise + QPoint(30, 20), dialog->mapToGlobal(prise + QPoint(30, 20)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &glisse);
    EXPECT_EQ(dialog->pos(), avant + QPoint(30, 20));
    QTest::mouseClick(dialog->BoutonAide1, Qt::LeftButton);
    EXPECT_EQ(aide, 62);
    SetHelpTopicOpener(nullptr);
}
