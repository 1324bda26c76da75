// The staff summary on real widgets and the test's database: the number a
// post dialog takes, its buttons following the nature, the list window's
// chained creations with a duplicate refused, its writes, and piece B14
// printed through the documents' slot or said to be missing.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "DialogDriving.h"
#include "DocumentServices.h"
#include "Emplois.h"
#include "QtPrinters.h"
#include "RecapEmploisData.h"
#include "SelectEmplois.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"
#include "WidgetDriving.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Both warnings are compared as whole strings, so a change of wording, accent or final stop in the
// dialog fails the table below.
const QString kPlusDeMille = QStringLiteral("Le nombre saisi doit être inférieur à 1000.");
const QString kObligatoire = QStringLiteral("La saisie du nombre est obligatoire.");

// The number typed over the whole text, as a user selecting it first would.
void TypeNombre(TfrmEmplois &dialog, const QString &text)
{
    dialog.edNombre->setFocus();
    dialog.edNombre->selectAll();
    // keyClicks sends nothing for an empty string and would leave the old number in place, so an
    // empty text is typed as one Backspace over the selection.
    if (text.isEmpty())
        QTest::keyClick(dialog.edNombre, Qt::Key_Backspace);
    else
        QTest::keyClicks(dialog.edNombre, text);
}

} // namespace

class RecapEmploisTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function; without
        // this check the lines below would go on to use a database or window that may not be
        // ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Each message box is recorded, then answered at once: Yes to a confirmation, so a
        // deletion goes through, and OK to the others.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return shown.kind == mkConfirmation ? int(mrYes) : int(mrOk);
        });
        // postes() and the record counts read the whole table, so rows left from elsewhere would
        // falsify them.
        admin(QStringLiteral("DELETE FROM RECAP_EMPLOIS"));
        RegisterRecapEmploisWindow(*dm);
        showMain();
    }

    void TearDown() override
    {
        // The slot may still hold a lambda that captures a test's local variables by reference,
        // for instance after a failed ASSERT left the test early. Clearing it here keeps it from
        // being called once those variables are gone.
        BudgetDocumentsRegistry().PrintPieceB14 = nullptr;
        EntryListFixtureOn<MainWindowFixture>::TearDown();
    }

    // Returns null, with a failure recorded, when no window of that type opens. ASSERT macros
    // cannot be used in a function that returns a value, so each caller asserts on the pointer
    // itself. The wait runs the event loop until the list is open; a timeout records a failure but
    // still returns the window.
    TfrmSelectEmplois *ouvre()
    {
        auto *window = qobject_cast<TfrmSelectEmplois *>(main->OuvreFenetre(TFenetre::RecapEmplois));
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->Data().Liste().isOpen(); }));
        }
        return window;
    }

    // The nature goes between quotes unescaped, so it must hold no apostrophe; the number goes in
    // bare, as SQL.
    static void poste(const QString &nature, const char *nombre)
    {
        admin(QStringLiteral("INSERT INTO RECAP_EMPLOIS (EMPLOI_ID, ETABLISSEMENT_ID, NATURE, NOMBRE) "
                             "VALUES (0, '%1', '%2', %3)")
                  .arg(kEtab, nature, QLatin1String(nombre)));
    }

    // Gives the whole table as one string, rows in EMPLOI_ID order. CONCAT_WS leaves out a null
    // comment, so such a post reads "SURVEILLANTS|4.50" with two parts instead of three. An empty
    // table gives a null, expected as an empty string.
    static QString postes()
    {
        return texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', NATURE, COMMENTAIRE, NOMBRE) ORDER BY EMPLOI_ID "
                                    "SEPARATOR ';') FROM RECAP_EMPLOIS"));
    }

    // Comparing this list checks the number and order of the boxes as well as their wording: one
    // box too many fails.
    QStringList textes() const
    {
        QStringList list;
        for (const MessageDlgShown &shown : dialogs)
            list << shown.text;
        return list;
    }
};

// The number takes digits and one separator with two decimals, typed or
// pasted; an empty one and one above 999 are told; 0 and a lone separator
// only keep the buttons disabled.
TEST_F(RecapEmploisTest, TheNumberTakesUpTo999WithTwoDecimals)
{
    struct Case
    {
        const char *title;
        const char *typed;    // null: pasted instead
        const char *pasted;
        QString text;
        QString warning;
        bool buttons;
    };
    // Typing is judged key by key, pasting as a whole: "1.234" typed loses only its last digit and
    // leaves "1.23", while the same text pasted is refused entirely and leaves the starting
    // "0.00", whose zero keeps the buttons disabled.
    const Case cases[] = {
        {"999 accepté", "999", nullptr, "999", {}, true},
        {"999.5 refusé", "999.5", nullptr, "999.5", kPlusDeMille, false},
        {"1000 refusé", "1000", nullptr, "1000", kPlusDeMille, false},
        {"nombre vidé", "", nullptr, "", kObligatoire, false},
        {"zéro", "0.00", nullptr, "0.00", {}, false},
        {"séparateur seul", ".", nullptr, ".", {}, false},
        {"lettre tapée", "12a", nullptr, "12", {}, true},
        {"troisième décimale tapée", "1.234", nullptr, "1.23", {}, true},
        {"lettre collée", nullptr, "7a", "0.00", {}, false},
        {"troisième décimale collée", nullptr, "1.234", "0.00", {}, false},
        {"nombre collé", nullptr, "12.5", "12.5", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TfrmEmplois dialog;
        dialog.SetMode(0);
        // With the nature already filled in, the number alone decides whether the buttons are
        // enabled.
        dialog.edNature->setText(QStringLiteral("AGENTS"));
        dialog.edNombre->setText(QStringLiteral("0.00"));
        ShowActive(&dialog);
        dialogs.clear();
        if (c.typed) {
            TypeNombre(dialog, QString::fromLatin1(c.typed));
        } else {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            dialog.edNombre->setFocus();
            dialog.edNombre->selectAll();
            // The paste goes through the keyboard because setText would bypass any validator on
            // the field.
            QTest::keyClick(dialog.edNombre, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(dialog.edNombre->text(), c.text);
        // The box must come once, at the key that breaks the rule: "1000" passes through 1, 10 and
        // 100 without a word, then warns on the last zero.
        EXPECT_EQ(textes(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        EXPECT_EQ(dialog.BtOK->isEnabled(), c.buttons);
        EXPECT_EQ(dialog.btAppliquer->isEnabled(), c.buttons);
        EXPECT_TRUE(dialog.edNombre->hasFocus());
    }
}

// The nature counts in every mode that edits it: typed last it enables the
// buttons, emptied it disables them. Viewing edits nothing.
TEST_F(RecapEmploisTest, TheButtonsFollowTheNatureInEveryModeThatEditsIt)
{
    {
        TfrmEmplois dialog;
        dialog.SetMode(3);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Création d'un emploi"));
        dialog.edNombre->setText(QStringLiteral("0.00"));
        ShowActive(&dialog);
        EXPECT_TRUE(dialog.btAppliquer->isDefault());
        // A valid number with no nature must leave the buttons disabled, so what enables them next
        // can only be the typing in the nature field.
        TypeNombre(dialog, QStringLiteral("2"));
        EXPECT_FALSE(dialog.BtOK->isEnabled());
        QTest::keyClicks(dialog.edNature, QStringLiteral("agents"));
        EXPECT_EQ(dialog.edNature->text(), QStringLiteral("AGENTS"));
        EXPECT_TRUE(dialog.BtOK->isEnabled());
        EXPECT_TRUE(dialog.btAppliquer->isEnabled());
    }
    {
        TfrmEmplois dialog;
        dialog.SetMode(1);
        dialog.edNature->setText(QStringLiteral("AGENTS"));
        dialog.edNombre->setText(QStringLiteral("3.00"));
        // The fields are filled before the dialog is shown, as for an existing post, and the
        // buttons must already be enabled without a key being typed.
        ShowActive(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modification d'un emploi"));
        EXPECT_FALSE(dialog.btAppliquer->isVisible());
        EXPECT_TRUE(dialog.BtOK->isEnabled());
        dialog.edNature->selectAll();
        QTest::keyClick(dialog.edNature, Qt::Key_Delete);
        EXPECT_FALSE(dialog.BtOK->isEnabled());
    }
    TfrmEmplois dialog;
    dialog.SetMode(2);
    dialog.edNature->setText(QStringLiteral("AGENTS"));
    dialog.edNombre->setText(QStringLiteral("3.00"));
    // Showing comes before the visibility checks: in a dialog not yet shown isVisible is false for
    // every child, and they would pass for nothing.
    ShowActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Visualisation d'un emploi"));
    EXPECT_FALSE(dialog.edNature->isEnabled() || dialog.edNombre->isEnabled() || dialog.mmComment->isEnabled());
    EXPECT_FALSE(dialog.BtOK->isVisible() || dialog.btAppliquer->isVisible());
    EXPECT_EQ(dialog.BtCancel->text(), QStringLiteral("Fermer"));
    EXPECT_TRUE(dialog.BtCancel->hasFocus());
}

// Appliquer chains the creations; a duplicate nature is refused with the
// list unchanged and keeps its dialog; natures go in capitals. A post removed
// meanwhile cannot be modified; a deletion asks first.
TEST_F(RecapEmploisTest, TheWindowChainsCreationsAndRefusesADuplicateNature)
{
    TfrmSelectEmplois *window = ouvre();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Saisie de l'état récapitulatif des emplois"));
    EXPECT_FALSE(window->mmSelectionModify->isEnabled());
    QList<int> modes;
    // The handlers are set before the action is triggered, since the dialogs open and close within
    // it: the first handler serves the first dialog, the second the one that Appliquer chains.
    OnEachDialog<TfrmEmplois>({
        [&](TfrmEmplois &d) {
            modes << d.Mode();
            QTest::keyClicks(d.edNature, QStringLiteral("agents d'entretien"));
            QTest::keyClicks(d.mmComment, QStringLiteral("Titulaires"));
            TypeNombre(d, QStringLiteral("3"));
            QTest::mouseClick(d.btAppliquer, Qt::LeftButton);
        },
        [&](TfrmEmplois &d) {
            modes << d.Mode();
            QTest::keyClicks(d.edNature, QStringLiteral("AGENTS D'ENTRETIEN"));
            TypeNombre(d, QStringLiteral("2"));
            QTest::mouseClick(d.btAppliquer, Qt::LeftButton);
            // The refused post keeps its dialog as typed; leaving it ends the chain.
            QCoreApplication::processEvents();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.edNature->text(), QStringLiteral("AGENTS D'ENTRETIEN"));
            QTest::mouseClick(d.BtCancel, Qt::LeftButton);
        },
    });
    window->mmSelectionAdd->trigger();
    // The first dialog opens in mode 0 and the one chained after a successful Appliquer in mode 3;
    // a third would mean the refusal had not stopped the chain.
    EXPECT_EQ(modes, (QList<int>{0, 3}));
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Cet emplois existe déjà.")});
    EXPECT_EQ(dialogs.value(0).kind, int(mkWarning));
    EXPECT_EQ(postes(), QStringLiteral("AGENTS D'ENTRETIEN|Titulaires|3.00"));
    EXPECT_FALSE(window->AjoutEnChaine);
    SqlDataSet &list = window->Data().Liste();
    // The list may be read again after the action returns, so its count is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.recordCount() == 1; }));
    EXPECT_EQ(list.field(QStringLiteral("NATURE")).asString(), QStringLiteral("AGENTS D'ENTRETIEN"));
    EXPECT_TRUE(window->mmSelectionModify->isEnabled());

    // The row goes behind the window's back: its list still holds the post, so the modification
    // opens, but the update finds no row to change.
    admin(QStringLiteral("DELETE FROM RECAP_EMPLOIS"));
    dialogs.clear();
    OnEachDialog<TfrmEmplois>({[](TfrmEmplois &d) {
        QTest::keyClicks(d.mmComment, QStringLiteral(" et contractuels"));
        QTest::mouseClick(d.BtOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.BtCancel, Qt::LeftButton);
    }});
    window->mmSelectionModify->trigger();
    const QString echec =
        QStringLiteral("Impossible de mettre à jour AGENTS D'ENTRETIEN dans la table récapitulatif des emplois");
    EXPECT_EQ(textes(), QStringList{echec});
    EXPECT_EQ(postes(), QString());
    // last() on an empty list is invalid, hence the ASSERT before it.
    ASSERT_FALSE(journal(QStringLiteral("Erreur")).isEmpty());
    // The box shows the short sentence alone, while the log goes on with the statement that
    // failed; only its beginning is compared.
    EXPECT_TRUE(journal(QStringLiteral("Erreur")).last().msg.startsWith(echec + QStringLiteral(" - Impossible d'exécuter \"update")));

    poste(QStringLiteral("CUISINIERS"), "2");
    poste(QStringLiteral("SURVEILLANTS"), "4.5");
    window->RefreshData();
    EXPECT_EQ(list.recordCount(), 2);
    dialogs.clear();
    // The deletion takes the list's current post, here CUISINIERS, the first one after the
    // refresh.
    window->mmselectionDelete->trigger();
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Confirmer la suppression de l'emploi CUISINIERS\u00A0?")});
    EXPECT_EQ(postes(), QStringLiteral("SURVEILLANTS|4.50"));
    // isOpen is tested first because the list can be closed for a moment while it is read again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.isOpen() && list.recordCount() == 1; }));
    window->close();
}

// Print goes to the printer and the menu's "Imprimer..." to the screen, both
// under the post list's own name, with the document kind the results call
// for; the list is read again after. Without piece B14 in this build, the
// error box and the log say so.
TEST_F(RecapEmploisTest, PrintingAsksForPieceB14OfTheEstablishmentsStage)
{
    struct Appel
    {
        int destination, docType;
        bool nomSaisie;
        bool operator==(const Appel &) const = default;
    };
    QList<Appel> appels;
    BudgetDocumentsRegistry().PrintPieceB14 = [&](int destination, int docType, bool nomSaisie) {
        appels.append({destination, docType, nomSaisie});
    };
    poste(QStringLiteral("AGENTS"), "3");
    TfrmSelectEmplois *window = ouvre();
    ASSERT_NE(window, nullptr);
    SqlDataSet &list = window->Data().Liste();
    struct Case
    {
        const char *resultCA, *resultAC;
        int docType;
    };
    // No result gives kind 0 and an "A" alone gives 1; an "M" gives 2 in either column, even
    // beside an "A".
    const Case cases[] = {{"", "", 0}, {"A", "", 1}, {"M", "A", 2}, {"", "M", 2}};
    // Starts at 1 for the AGENTS post inserted above.
    int rows = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.docType);
        // Without a WHERE every establishment takes these results, whichever one the window works
        // on. The window stays open between passes, so the new results must be picked up at each
        // print.
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_CA = '%1', RESULT_AC = '%2'")
                  .arg(QLatin1String(c.resultCA), QLatin1String(c.resultAC)));
        appels.clear();
        // The first pass adds "POSTE 1" and brings rows to 2. The window has not been told of the
        // insertion, so finding 2 records after Print proves that the list was read again.
        poste(QStringLiteral("POSTE %1").arg(rows++), "1");
        window->Print();
        EXPECT_EQ(list.recordCount(), rows);
        window->mmSelectionPrint->trigger();
        EXPECT_EQ(appels, (QList<Appel>{{0, c.docType, true}, {1, c.docType, true}}));
    }

    // An empty slot is how a build without this piece looks to the window.
    BudgetDocumentsRegistry().PrintPieceB14 = nullptr;
    const QString absente =
        QStringLiteral("L'impression de la pièce B14 n'est pas disponible dans cette version du programme.");
    dialogs.clear();
    // Both records are emptied so that the counts below cover this one print.
    logged.clear();
    window->mmSelectionPrint->trigger();
    EXPECT_EQ(textes(), QStringList{absente});
    EXPECT_EQ(dialogs.value(0).kind, int(mkError));
    ASSERT_EQ(journal(QStringLiteral("Erreur")).size(), 1);
    EXPECT_EQ(journal(QStringLiteral("Erreur"))[0].msg, absente);
    window->close();
}
