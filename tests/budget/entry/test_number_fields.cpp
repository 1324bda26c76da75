// Every field of the budget entry where a user types a number, on the window
// its command opens over the test's database: a decimal comma typed, the
// keypad's decimal key, an amount pasted with its thousands grouped, and a
// second separator typed; each read back from the row the program wrote.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "AddChapitres.h"
#include "ChargesCommunes.h"
#include "DialogDriving.h"
#include "Emplois.h"
#include "Lines.h"
#include "NumberEdit.h"
#include "Reserve.h"
#include "Roulement.h"
#include "SelectEmplois.h"
#include "SelectReserve.h"
#include "SqlDataSet.h"
#include "StringGridMod1.h"
#include "UBoutonsVek.h"
#include "UdmPrintBudget.h"
#include "UdmReserve.h"
#include "UdmSaisie.h"
#include "ViewBudget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <optional>

namespace {

// The four ways a number reaches a field.
enum class Entree { Virgule, PaveNumerique, Colle, SecondSeparateur };
// The order of this array is a contract: the test walks it by index and reads Champ::attendu at
// the same index, so Virgule is 0, PaveNumerique 1, Colle 2 and SecondSeparateur 3. A fifth way to
// enter a number also needs a fifth text in each row of the field table.
constexpr std::array kEntrees{Entree::Virgule, Entree::PaveNumerique, Entree::Colle, Entree::SecondSeparateur};

// These texts go into the trace of a failing check and nowhere else. The switch has no default, so
// a compiler that warns about unhandled enumerators can point here when Entree grows; the empty
// string after it serves a value outside the enumeration.
const char *Nom(Entree entree)
{
    switch (entree) {
    case Entree::Virgule:
        return "2,5 tapé";
    case Entree::PaveNumerique:
        return "7,25 au pavé numérique";
    case Entree::Colle:
        return "1 234,5 collé";
    case Entree::SecondSeparateur:
        return "3,5.1 tapé, second séparateur";
    }
    return "";
}

// Where the number goes: an edit, or a cell of a grid (Enter ends it).
struct Cible
{
    // Exactly one of edit and grid is to be set. Saisit looks at edit first and returns after it,
    // otherwise it uses grid without testing it; col and row count for a grid alone.
    QLineEdit *edit = nullptr;
    TStringGridMod *grid = nullptr;
    int col = 0, row = 0;
};

// Sends one press and release per character, with the character as the event's text. A digit's
// Unicode value is also its Qt::Key value, so the last cast holds for 0 to 9. With pave set,
// "7,25" goes out as Key_7, Key_Comma, Key_2 and Key_5, each with the keypad modifier, which is
// how the field can tell the keypad's decimal key from the main keyboard's.
void Touches(QWidget *widget, const QString &text, bool pave)
{
    for (const QChar c : text) {
        const Qt::Key key = c == u',' ? Qt::Key_Comma : c == u'.' ? Qt::Key_Period : Qt::Key(c.unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), pave ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

// The grid's editor over the current cell once it shows, else the grid.
QWidget *EditeurOuGrille(TStringGridMod *grid)
{
    // The editor may exist as a hidden child of the grid, so finding it is not enough. The answer
    // can change after any key, which is why Saisit asks again for each character instead of
    // keeping the pointer. The cast gives both branches of the conditional a common type.
    auto *editor = grid->findChild<QLineEdit *>();
    return editor && editor->isVisible() ? static_cast<QWidget *>(editor) : grid;
}

// Replaces what the field holds by the entry, as the keyboard or the clipboard brings it.
void Saisit(const Cible &cible, Entree entree)
{
    // The pasted text takes another road from the typed ones: it is put on the clipboard and
    // fetched by the platform's paste shortcut, so the field meets it as one block, grouping blank
    // included, and not character by character.
    const bool colle = entree == Entree::Colle;
    if (colle)
        QGuiApplication::clipboard()->setText(QStringLiteral("1 234,5"));
    // For Colle this falls through to the last text, which is harmless since neither branch below
    // types it in that case.
    const QString tape = entree == Entree::Virgule         ? QStringLiteral("2,5")
                         : entree == Entree::PaveNumerique ? QStringLiteral("7,25")
                                                           : QStringLiteral("3,5.1");
    if (cible.edit) {
        // The old content is selected and deleted first; otherwise the keys would be added to the
        // amount already shown and the value read back would mix both.
        cible.edit->setFocus();
        cible.edit->selectAll();
        QTest::keyClick(cible.edit, Qt::Key_Delete);
        if (colle)
            QTest::keySequence(cible.edit, QKeySequence::Paste);
        else
            Touches(cible.edit, tape, entree == Entree::PaveNumerique);
        return;
    }
    TStringGridMod *grid = cible.grid;
    // A failed ASSERT ends Saisit alone, since it returns from the current function. The lambda
    // that called it goes on to its OK click.
    ASSERT_TRUE(grid->SetCurrentCell(cible.col, cible.row));
    grid->setFocus();
    if (colle) {
        // A paste needs an open editor to land in, so editing is switched on explicitly here. The
        // typed branch doesn't do that: its first key goes to the grid if no editor is visible, as
        // it would for a user who starts typing on a cell.
        grid->SetEditorMode(true);
        auto *editor = grid->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keySequence(editor, QKeySequence::Paste);
    } else {
        // One character per call, so that the receiver is looked up anew: the first may go to the
        // grid and the following ones to the editor it opened.
        for (const QChar c : tape)
            Touches(EditeurOuGrille(grid), QString(c), entree == Entree::PaveNumerique);
    }
    QTest::keyClick(EditeurOuGrille(grid), Qt::Key_Return);
}

// A disabled button ignores a click in Qt, and the dialog would simply stay open. The check turns
// that into a failure that carries the button's caption.
void Clic(QAbstractButton *button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Answers the family's message boxes as they show, each in its own modal
// loop, with their OK button; keeps their texts.
class Boites
{
public:
    // Timers go on firing inside a nested modal loop, so poll reaches a box while the call that
    // opened it is still waiting for its answer. The timer is a member, so the connection and its
    // captured this end together with the object.
    Boites()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { poll(); });
        FTimer.start(10);
    }
    // One text per box in the order they were answered; a box without a "Message" label adds an
    // empty string.
    QStringList textes;

private:
    void poll()
    {
        // The cast gives null when no modal window is active or when it is of another class, and
        // such a poll does nothing. FVues keeps a box that is still closing at the next tick from
        // being answered twice.
        auto *box = qobject_cast<TAideEscForm *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || FVues.contains(box))
            return;
        // Noted before the click, because the click may run code that lets the timer fire again.
        // The QPointer turns null when the box is deleted, so a later box at the same address
        // isn't taken for one already seen.
        FVues.append(box);
        const auto *message = box->findChild<QLabel *>(QStringLiteral("Message"));
        textes << (message ? message->text() : QString());
        // The ampersand that marks the shortcut is taken out of a copy of the caption, so "&OK"
        // and "OK" both match. A box with no such button is closed by done(mrOk) below, since
        // otherwise its modal loop would hold the test.
        for (QPushButton *button : box->findChildren<QPushButton *>())
            if (button->text().remove(u'&') == QLatin1String("OK")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        box->done(mrOk);
    }

    QTimer FTimer;
    QList<QPointer<QDialog>> FVues;
};

} // namespace

// Sets up a main window over the test database with the three data modules its entry windows work
// on. The helpers each drive one window up to its OK, and the single test combines them with a
// query for the column behind the field.
class NumberFieldsTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function only, so it has
        // to be asked for here before dm is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The real boxes, answered by Boites.
        SetMessageDlgResponder(nullptr);
        // The queries of the test look for a row by establishment, nature or chapter. Starting
        // from empty tables, a row they find is one the program wrote.
        for (const char *table : {"RECAP_EMPLOIS", "RESERVES", "ROULEMENTS", "charges_communes"})
            admin(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // Two decimals are needed by the expected values 7.25 and 3.51.
        admin(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 2"));
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '1'"));
        // Chapter A1 and its line 6064; open credits for the shared charges.
        for (const auto &[chapitre, montant] : {std::pair{"A1", "100"}, {"C", "5000"}, {"D", "5000"}})
            admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                                 "TYPE_CHAPITRE) VALUES ('%1', RPAD('%2', 3, ' '), 2011, %3, 'D')")
                      .arg(kEtab, QLatin1String(chapitre), QLatin1String(montant)));
        ligne(kEtab, QStringLiteral("A1"), QStringLiteral("6064"), QStringLiteral("D"));
        dmMain = dm.get();
        // The modules keep to *dm and the windows to the modules, so the order is dm, modules,
        // window registration, main window. TearDown goes back the other way.
        saisie = std::make_unique<TdmSaisie>(*dm);
        print = std::make_unique<TdmPrintBudget>(*dm);
        reserves = std::make_unique<TdmReserve>(*dm);
        ModeFenetres = 41;
        RegisterViewBudgetWindow(*dm);
        RegisterRecapEmploisWindow(*dm);
        RegisterReservesWindow(*reserves);
        showMain();
        main->SetEtab(kEtab);
    }

    void TearDown() override
    {
        // The main window goes first because the windows it opened work on the modules, then the
        // modules, and last the base fixture with dm. dmMain is a plain pointer to dm and is
        // cleared before dm can go.
        main.reset();
        dmMain = nullptr;
        reserves.reset();
        print.reset();
        saisie.reset();
        EntryListFixtureOn<MainWindowFixture>::TearDown();
    }

    // An amount column as exact text; none without a row.
    static std::optional<QString> stocke(const QString &sql)
    {
        // Only an invalid variant counts as "no row". This is what lets the test tell an entry
        // that was refused from one stored as some other value.
        const QVariant value = adminValue(sql);
        return value.isValid() ? std::optional(value.toString()) : std::nullopt;
    }

    // Uses EXPECT since ASSERT can't be used in a function that returns a value. A caller gets
    // null after a failure and has to check it itself.
    template <class W>
    W *fenetre(TFenetre quelle)
    {
        auto *window = qobject_cast<W *>(main->OuvreFenetre(quelle));
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Opens the budget window and makes chapter A1 (expenses) current, which the modify commands
    // then act on. If the node isn't there yet, it waits up to 30 seconds for ArbreRempli; no
    // event loop runs between the lookup and the spy, so the signal can't slip by in between. The
    // node is looked up again afterwards because the first search found none.
    TfrmViewBudget *budget()
    {
        auto *window = fenetre<TfrmViewBudget>(TFenetre::SaisieBudget);
        if (window && !window->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D"))) {
            QSignalSpy rempli(window, &TfrmViewBudget::ArbreRempli);
            EXPECT_TRUE(QTest::qWaitFor([&rempli] { return rempli.count() > 0; }, 30000));
        }
        if (window)
            window->TreeView->setCurrentItem(window->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D")));
        return window;
    }

    // A new reserve of the general service with the entry in one of its amounts.
    void reserve(TNumberEdit *TfrmReserve::*montant, Entree entree)
    {
        // reserveLue selects by establishment alone, so a row left by the previous entry would be
        // read in place of the new one. The pointer to member lets seven fields share this one
        // sequence.
        admin(QStringLiteral("DELETE FROM RESERVES"));
        auto *window = fenetre<TfrmSelectReserve>(TFenetre::Reserves);
        ASSERT_NE(window, nullptr);
        SqlDataSet *list = reserves->tqSelectReserve;
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isOpen(); }));
        // The handler is set before the command is triggered, as it has to be ready when the
        // dialog shows.
        WhenShown<TfrmReserve>([montant, entree](TfrmReserve &d) {
            Saisit(Cible{d.*montant}, entree);
            Clic(d.BtOK);
        });
        window->mmSelectionAdd->trigger();
    }

    void roulement(TNumberEdit *TfrmRoulement::*montant, Entree entree)
    {
        // Emptied for the same reason as RESERVES in reserve(): the read back knows only the
        // establishment. This dialog is opened by a direct call and needs no list window.
        admin(QStringLiteral("DELETE FROM ROULEMENTS"));
        WhenShown<TfrmRoulement>([montant, entree](TfrmRoulement &d) {
            Saisit(Cible{d.*montant}, entree);
            Clic(d.BtOK);
        });
        ShowRoulement(*reserves);
    }

    // One row of the field table: how to enter a number, how to read it back and what to find.
    // saisit and lu are kept apart so that the read happens after the window has been closed by
    // its OK.
    struct Champ
    {
        const char *nom;
        std::function<void(Entree)> saisit;           // through the field's window, up to its OK
        std::function<std::optional<QString>()> lu;   // what the program stored
        std::array<const char *, 4> attendu;          // by entry; null: nothing stored
    };

    std::unique_ptr<TdmSaisie> saisie;
    std::unique_ptr<TdmPrintBudget> print;
    std::unique_ptr<TdmReserve> reserves;
};

// Runs 14 fields with 4 entries each, one after the other in the same main window. A fatal failure
// stops the whole run, while a wrong amount is noted and the next entry follows.
TEST_F(NumberFieldsTest, EveryNumberFieldReadsTheCommaTheKeypadAPasteAndRefusesASecondSeparator)
{
    // Builds a query to be run later: the inner lambda reads the column each time it is called,
    // after the entry. It holds a pointer to a string literal, which outlives it.
    const auto reserveLue = [](const char *colonne) {
        return [colonne] {
            return stocke(QStringLiteral("SELECT %1 FROM RESERVES WHERE ETABLISSEMENT_ID = '%2'")
                              .arg(QLatin1String(colonne), kEtab));
        };
    };
    const auto roulementLu = [](const char *colonne) {
        return [colonne] {
            return stocke(QStringLiteral("SELECT %1 FROM ROULEMENTS WHERE ETABLISSEMENT_ID = '%2'")
                              .arg(QLatin1String(colonne), kEtab));
        };
    };
    // What the entries become, in the order of kEntrees. The pasted "1 234,5" loses its grouping
    // blank; in "3,5.1" the second separator is dropped and the digit after it stays, hence 3.51
    // and not 3.5.
    const std::array<const char *, 4> montant{"2.5", "7.25", "1234.5", "3.51"};
    const std::vector<Champ> champs = {
        {"Récapitulatif des emplois, Nombre (moins de 1000)",
         [this](Entree entree) {
             // This field takes numbers under 1000, so 1234,5 must leave no row and the third
             // expected value is null. Without the DELETE the row of the keypad entry before it
             // would be found instead.
             admin(QStringLiteral("DELETE FROM RECAP_EMPLOIS"));
             auto *window = fenetre<TfrmSelectEmplois>(TFenetre::RecapEmplois);
             ASSERT_NE(window, nullptr);
             WhenShown<TfrmEmplois>([entree](TfrmEmplois &d) {
                 Type(d.edNature, QStringLiteral("AGENTS DE SERVICE"));
                 Saisit(Cible{d.edNombre}, entree);
                 // Clic fails on a disabled button, and here a refused number is an expected
                 // outcome, so the button is asked first.
                 if (d.BtOK->isEnabled())
                     Clic(d.BtOK);
             });
             window->mmSelectionAdd->trigger();
         },
         [] { return stocke(QStringLiteral("SELECT NOMBRE FROM RECAP_EMPLOIS WHERE NATURE = 'AGENTS DE SERVICE'")); },
         {"2.5", "7.25", nullptr, "3.51"}},
        {"Saisie du budget, montant du chapitre",
         [this](Entree entree) {
             // The chapter's row is modified, not created, so nothing is deleted between entries.
             // The four expected amounts differ from one another, so an entry that wasn't stored
             // shows up as the amount before it.
             TfrmViewBudget *window = budget();
             ASSERT_NE(window, nullptr);
             WhenShown<TfrmChapitreProperty>([entree](TfrmChapitreProperty &d) {
                 Saisit(Cible{d.edMontant}, entree);
                 Clic(d.BtOK);
             });
             window->mmModify->trigger();
         },
         [] { return stocke(QStringLiteral("SELECT MONTANT_TOTAL FROM CHAPITRES_MONTANTS WHERE CHAPITRE_ID = 'A1 '")); },
         montant},
        {"Saisie du budget, montant d'une ligne",
         [this](Entree entree) {
             TfrmViewBudget *window = budget();
             ASSERT_NE(window, nullptr);
             WhenShown<TfrmLines>([entree](TfrmLines &d) {
                 Saisit(Cible{d.edMontant}, entree);
                 Clic(d.BtOK);
             });
             ASSERT_GT(window->ListViewLines->topLevelItemCount(), 0);
             window->ListViewLines->setCurrentItem(window->ListViewLines->topLevelItem(0));
             window->mmModifyLine->trigger();
         },
         [] { return stocke(QStringLiteral("SELECT MONTANT FROM LIGNES_BUDGETAIRES WHERE COMPTE_ID = '6064'")); },
         montant},
        {"Réserves, montant au bilan",
         [this](Entree e) { reserve(&TfrmReserve::edMontantBilan, e); }, reserveLue("MONTANT_BILAN"), montant},
        {"Réserves, résultat non affecté",
         [this](Entree e) { reserve(&TfrmReserve::edMontantNA, e); }, reserveLue("MONTANT_NA"), montant},
        {"Réserves, prélèvements déjà autorisés",
         [this](Entree e) { reserve(&TfrmReserve::edMontantAutorise, e); }, reserveLue("MONTANT_AUTORISE"),
         montant},
        {"Réserves, prélèvement proposé",
         [this](Entree e) { reserve(&TfrmReserve::edMontantPropose, e); }, reserveLue("MONTANT_PROPOSE"), montant},
        {"Réserves, dépôts et cautionnements",
         [this](Entree e) { reserve(&TfrmReserve::edMontantDepot, e); }, reserveLue("MONTANT_DEPOT"), montant},
        {"Réserves, valeur des stocks",
         [this](Entree e) { reserve(&TfrmReserve::edMontantStock, e); }, reserveLue("MONTANT_STOCK"), montant},
        {"Réserves, réserves immobilisées",
         [this](Entree e) { reserve(&TfrmReserve::edMontantReserve, e); }, reserveLue("MONTANT_RESERVE"), montant},
        {"Fonds de roulement, crédit du compte",
         [this](Entree e) { roulement(&TfrmRoulement::EdCredit_Compte, e); }, roulementLu("CREDIT_COMPTE"), montant},
        {"Fonds de roulement, débit du compte",
         [this](Entree e) { roulement(&TfrmRoulement::EdDebit_Compte, e); }, roulementLu("DEBIT_COMPTE"), montant},
        {"Fonds de roulement, dépôts",
         [this](Entree e) { roulement(&TfrmRoulement::EdDepot_Compte, e); }, roulementLu("DEPOT_COMPTE"), montant},
        {"Charges communes, participation du support",
         [](Entree entree) {
             // The only field that is a grid cell: the null edit sends Saisit to its grid branch,
             // at column 1, row 1 of SGM5. The read back takes the row of chapter C, for which
             // SetUp opened credits.
             admin(QStringLiteral("DELETE FROM charges_communes"));
             WhenShown<TfrmChargesCommunes>([entree](TfrmChargesCommunes &d) {
                 Saisit(Cible{nullptr, d.SGM5, 1, 1}, entree);
                 Clic(d.btOK);
             });
             ShowChargesCommunes(*dmMain);
         },
         [] { return stocke(QStringLiteral("SELECT PARTICIPATION_SUPPORT FROM charges_communes WHERE CHAPITRE_ID = 'C'")); },
         montant},
    };
    // Has to outlive the loop, since any message box raised during an entry would otherwise wait
    // for an answer that never comes.
    Boites boites;
    for (const Champ &champ : champs)
        for (std::size_t i = 0; i < kEntrees.size(); ++i) {
            SCOPED_TRACE(std::string(champ.nom) + " : " + Nom(kEntrees[i]));
            champ.saisit(kEntrees[i]);
            const std::optional<QString> lu = champ.lu();
            const char *attendu = champ.attendu[i];
            // Checks both ways: a missing row where an amount is due and a row where the entry had
            // to be refused. Past it, lu holds a value whenever attendu isn't null, so it can be
            // dereferenced.
            ASSERT_EQ(lu.has_value(), attendu != nullptr) << lu.value_or(QString()).toStdString();
            if (attendu) {
                // Compared as amounts and not as text, so the way the column writes its decimals
                // plays no part.
                EXPECT_EQ(Montant::parse(*lu), Montant::parse(QString::fromLatin1(attendu))) << lu->toStdString();
            }
        }
}
