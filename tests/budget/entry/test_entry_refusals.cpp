// The budget entry's dialogs whose write the database may refuse, opened by
// the program's own commands and driven by real clicks while the family's
// real message box runs its own loop: the refused write keeps the dialog with
// what was typed and the focus on the field at fault; once corrected, OK
// writes and closes. Each refusal comes from a row the program itself wrote
// first, as another user would have.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "AddChapitres.h"
#include "Chapitre.h"
#include "CodeGestion.h"
#include "CodesGestionData.h"
#include "CommandePublique.h"
#include "DialogDriving.h"
#include "EntryDataModules.h"
#include "Emplois.h"
#include "ImageComboBox.h"
#include "Lines.h"
#include "NumberEdit.h"
#include "Plan.h"
#include "RadioGroup.h"
#include "RecapEmploisData.h"
#include "Refus.h"
#include "RefusalTable.h"
#include "Reserve.h"
#include "Roulement.h"
#include "RubriqueMarche.h"
#include "SelectChapitre.h"
#include "SelectCodeGestion.h"
#include "SelectCommandePublique.h"
#include "SelectEmplois.h"
#include "SelectPlan.h"
#include "SelectReserve.h"
#include "SelectRubriqueMarche.h"
#include "UBoutonsVek.h"
#include "ViewBudget.h"

#include <QComboBox>
#include <optional>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

// Reads the number the edit holds and formats it with TextOf, so a snapshot compares amounts and
// not whatever text the field happens to display at that moment.
QString Amount(const TNumberEdit *edit)
{
    return TNumberEdit::TextOf(edit->Value(), 2);
}

// The texts come back in the order of the list. Cases append their other values, such as a type or
// a category, to the returned list, so the order has to stay stable between two snapshots.
QStringList Texts(std::initializer_list<const QLineEdit *> edits)
{
    QStringList texts;
    for (const QLineEdit *edit : edits)
        texts << edit->text();
    return texts;
}

// Types into a combo box's edit as the keyboard would, over its whole text.
void TypeCombo(QComboBox *combo, const QString &text)
{
    // The combo box has to be editable: lineEdit() is null on one that is not.
    combo->setFocus();
    combo->lineEdit()->selectAll();
    // Delete removes the selected text first, so the keys that follow build the new text from
    // nothing instead of adding to the old one.
    QTest::keyClick(combo, Qt::Key_Delete);
    QTest::keyClicks(combo, text);
}

// Selects the first item whose text starts with the given beginning, since an item shows more than
// its code. The match is a plain prefix: "A2 " with its trailing space cannot stop at a longer
// code such as "A20". With no match the selection stays as it was and the test is marked failed,
// without leaving the caller.
void ChooseItem(QComboBox *combo, const QString &beginning)
{
    combo->setFocus();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(beginning)) {
            // Setting the index from code emits currentIndexChanged but not activated, which Qt
            // keeps for a choice made by the user.
            combo->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no item " << beginning.toStdString();
}

} // namespace

// Prepares the main window for the refusal cases: it empties the tables they write to, registers
// the list windows their commands open, and offers helpers to open those windows (ouvre, budget)
// and to reach the database beside the program (appel, compte). A case can therefore write a
// competing row while its dialog is open, then check what OK stored.
class EntryRefusals : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal assertion or a skip in the base SetUp only leaves that function, so it has to be
        // tested here before anything relies on what the base should have prepared.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The real boxes, answered by the table's runner.
        SetMessageDlgResponder(nullptr);
        // The final checks expect exactly one matching row, so rows left in these tables could
        // satisfy a check too early or cause a refusal the case did not arrange.
        for (const char *table : {"RESERVES", "ROULEMENTS", "RECAP_EMPLOIS", "NOMENCLATURES_MARCHES", "RUBRIQUES_MARCHES"})
            admin(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        // There is no WHERE clause: every establishment gets the flag, the current one included.
        // The global set next gives the program the same answer without a reload.
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET EPCP = 'O'"));
        IsEPCPEtabCourant = true;
        NbFenetresEPCP = 0;
        ModeFenetres = 41;
        // A plain pointer to the object dm owns. TearDown clears it before the base fixture does
        // its own cleaning.
        dmMain = dm.get();
        // Has to be filled before the registrations below, because the one for the reserves takes
        // modules->reserves.
        modules.emplace(*dm);
        RegisterStructureWindows(*dm);
        RegisterCodeGestionWindow(*dm);
        RegisterViewBudgetWindow(*dm);
        RegisterRecapEmploisWindow(*dm);
        RegisterReservesWindow(modules->reserves);
        RegisterRubriquesMarchesWindow(*dm);
        RegisterCommandePubliqueWindow(*dm);
        showMain();
        main->SetEtab(kEtab);
    }

    void TearDown() override
    {
        // The windows go with the main window, without their closing checks.
        main.reset();
        // Cleared only once the main window is gone, since its windows work on these modules until
        // they are destroyed. The order is the reverse of SetUp: windows, global pointer, modules,
        // then the base fixture.
        dmMain = nullptr;
        modules.reset();
        EntryListFixtureOn<MainWindowFixture>::TearDown();
    }

    // The list window of the command, its list read.
    template <class W>
    W *ouvre(TFenetre fenetre)
    {
        // The cast gives null when the command opened nothing or a window of another class, and
        // the expectation below reports it.
        auto *window = qobject_cast<W *>(main->OuvreFenetre(fenetre));
        EXPECT_NE(window, nullptr);
        if (window) {
            // qWaitFor runs the event loop while it waits, five seconds at most by default, so a
            // list that opens its data set later still gets its turn. Running out of time marks
            // the test failed but still returns the window.
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->DataSet() && window->DataSet()->isOpen(); }));
        }
        return window;
    }

    // The budget window with its tree built, the node of the chapter selected.
    TfrmViewBudget *budget(const QString &chapitre = {}, const QString &type = {})
    {
        auto *window = qobject_cast<TfrmViewBudget *>(main->OuvreFenetre(TFenetre::SaisieBudget));
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        // The spy is attached after the window has opened, so a signal sent during the opening
        // would be missed. The wait therefore also accepts an expense node that already exists.
        QSignalSpy filled(window, &TfrmViewBudget::ArbreRempli);
        EXPECT_TRUE(QTest::qWaitFor([&filled, window] { return filled.count() > 0 || window->NoeudDepenses; }, 30000));
        // Lets events still queued after the filling run before a node is selected.
        QTest::qWait(200);
        // With no chapter given, the selection is left alone: the chapter amount case picks its
        // chapter in the dialog instead. The budget line case passes A1 and D, which selects the
        // node its command starts from.
        if (!chapitre.isEmpty())
            window->TreeView->setCurrentItem(window->FindChapitreNode(chapitre, type));
        return window;
    }

    // COD_ERROR of one of the program's procedures, called as the program does.
    static int appel(const QString &call)
    {
        // The procedure leaves its code in the session variable @c and a second statement reads it
        // back. Such variables belong to one connection, so both statements have to go through the
        // same one. The callers take 0 as success.
        admin(call);
        return adminValue(QStringLiteral("SELECT @c")).toInt();
    }

    // Static, like appel, so that the lambdas of the table can call it without capturing the
    // fixture. The checks compare the count with 1, which catches a row written twice as well as
    // one never written.
    static int compte(const QString &sql)
    {
        return adminValue(sql).toInt();
    }

    // Optional because its constructor needs dm, which is ready only after the base SetUp.
    // TearDown empties it while dm is still there.
    std::optional<EntryDataModules> modules;
};

// The cases share one database and one main window and run in the order of the table. A new case
// must therefore choose codes that neither the rows written here nor the corrections of earlier
// cases already use.
TEST_F(EntryRefusals, ARefusedWriteKeepsTheDialogAsTypedAndTheCorrectionIsStored)
{
    // What the program wrote before, as another user would have: management
    // codes, a post, a heading and its forecast row, and chapter A1 waiting
    // for a line of 75 beside the lines of its account managed with codes.
    CodesGestionData codes(*dm);
    // The first pair fixes the element type and the bare braces after it convert to that type. ATB
    // and CDI receive budget lines below; SOR receives none, which leaves it free for the
    // correction of the budget line case.
    for (const auto &[code, libelle] : {std::pair{"ATB", "Atelier bois"}, {"CDI", "Documentation"}, {"SOR", "Sorties"}})
        ASSERT_TRUE(codes.Ajouter(QLatin1String(code), QLatin1String(libelle)));
    // Written in capitals, while the staff case types "Agents de service": the refusal has to come
    // despite the difference in case.
    ASSERT_TRUE(RecapEmploisData(*dm).Ajouter(QStringLiteral("AGENTS DE SERVICE"), QString(), Montant::fromUnits(2)));
    ASSERT_TRUE(modules->rubriques.Inserer({QStringLiteral("PAPIER"), QStringLiteral("Papeterie"), u'F'}));
    // The forecast case enters this same heading and procedure with 2500 instead of 900, so the
    // pair alone causes the refusal, not the amount.
    ASSERT_TRUE(modules->commPub.Inserer({QStringLiteral("PAPIER"), QStringLiteral("Papeterie"),
                                  QStringLiteral("Procédure adaptée"), u'F', Montant::fromUnits(900), Montant()}));
    // The total of 175 covers the two lines written next and the one the budget line case adds:
    // 175 - 60 - 40 leaves 75.
    ASSERT_EQ(appel(QStringLiteral("CALL SPINSERTUPDATECHAPMONT(0, '%1', 'A1', 2011, 175, 'D', @c)").arg(kEtab)), 0);
    // Both lines sit on account 6067 of chapter A1 and differ by management code. Typing 6067 with
    // CDI thus meets an existing line, while 6067 with SOR does not.
    for (const auto &[gestion, montant] : {std::pair{"ATB", "60"}, {"CDI", "40"}})
        ASSERT_EQ(appel(QStringLiteral("CALL SPINSERTUPDATELIGNES(0, '%1', 2011, 'A1', '6067', '', '%2', '', "
                                       "'2010-11-15', %3, '', 'D', @c)")
                            .arg(kEtab, QLatin1String(gestion), QLatin1String(montant))),
                  0);
    // Declared outside the table because two lambdas of the working capital case share it: the
    // opening creates the refusal and the correction destroys it. If the test ends early, the
    // pointer still releases it.
    std::unique_ptr<Refus> panne;

    // Each row gives, in order: a title, the dialog's class, how to open it, its OK button, how to
    // fill it, the message expected, the snapshot of its fields, the test of the focus, the
    // correction, the result expected and the check in the database. The lambdas receive a plain
    // QDialog and cast it statically, so the class named must be the one they cast to.
    const RefusalCase cases[] = {
        {"chapter: a number already taken",
         "TfrmChapitre",
         [this] { ouvre<TfrmSelectChapitre>(TFenetre::Chapitres)->mmSelectionAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmChapitre &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmChapitre &>(d);
             TypeText(w.edCode, QStringLiteral("A2"));
             TypeText(w.edLib, QStringLiteral("Sorties pédagogiques"));
         },
         {},
         {QStringLiteral("Ce chapitre existe déjà.")},
         [](QDialog &d) {
             // The service and the type are never touched by the filling. They are in the snapshot
             // so that a dialog resetting its choices on a refusal is noticed too.
             auto &w = static_cast<TfrmChapitre &>(d);
             return Texts({w.edCode, w.edLib}) << w.CodeService() << w.TypeChapitre();
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmChapitre &>(d).edCode; },
         [](QDialog &d) { TypeText(static_cast<TfrmChapitre &>(d).edCode, QStringLiteral("A3")); },
         mrOk,
         [] {
             // The correction retypes only the number, so finding the label beside A3 shows that
             // what was typed before the refusal is what reached the table. The other checks
             // follow the same idea. TRIM ignores any padding around the code.
             return compte(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES WHERE TRIM(CHAPITRE_ID) = 'A3' "
                                          "AND LIBELLE = 'Sorties pédagogiques'")) == 1;
         }},
        {"account: a number already in the chart",
         "TfrmPlan",
         [this] { ouvre<TfrmSelectPlan>(TFenetre::PlanComptable)->mmSelectionAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmPlan &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmPlan &>(d);
             TypeText(w.edCode, QStringLiteral("6063"));
             TypeText(w.edLib, QStringLiteral("Fournitures d'atelier"));
         },
         {},
         {QStringLiteral("Ce compte existe déjà.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmPlan &>(d);
             return Texts({w.edCode, w.edLib}) << w.TypeUtilisation();
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmPlan &>(d).edCode; },
         [](QDialog &d) { TypeText(static_cast<TfrmPlan &>(d).edCode, QStringLiteral("6069")); },
         mrOk,
         [] {
             // The apostrophe is doubled only for this SQL literal; the label was typed with a
             // single one and has to be stored that way.
             return compte(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE TRIM(COMPTE_ID) = '6069' "
                                          "AND LIBELLE = 'Fournitures d''atelier'")) == 1;
         }},
        {"management code: a code already there, with a new label",
         "TfrmCodeGestion",
         [this] { ouvre<TfrmSelectCodeGestion>(TFenetre::CodesGestion)->mmSelectionAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmCodeGestion &>(d).BtOK; },
         [](QDialog &d) {
             // ATB was stored with the label "Atelier bois". A different label here shows that the
             // code alone decides the refusal.
             auto &w = static_cast<TfrmCodeGestion &>(d);
             TypeText(w.edCode, QStringLiteral("ATB"));
             TypeText(w.edLib, QStringLiteral("Atelier métal"));
         },
         {},
         {QStringLiteral("Ce code de gestion existe déjà.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmCodeGestion &>(d);
             return Texts({w.edCode, w.edLib});
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmCodeGestion &>(d).edCode; },
         [](QDialog &d) { TypeText(static_cast<TfrmCodeGestion &>(d).edCode, QStringLiteral("ATM")); },
         mrOk,
         [] {
             return compte(QStringLiteral("SELECT COUNT(*) FROM CODE_GESTIONS WHERE TRIM(GESTION_ID) = 'ATM' "
                                          "AND LIBELLE = 'Atelier métal'")) == 1;
         }},
        {"budget line: the account's line with that code already entered",
         "TfrmLines",
         [this] { budget(QStringLiteral("A1"), QStringLiteral("D"))->mmAddLine->trigger(); },
         [](QDialog &d) { return static_cast<TfrmLines &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmLines &>(d);
             // The line already there for CDI is 40, not the 75 typed below, so the amount plays
             // no part in the duplicate.
             TypeCombo(w.cbCompte, QStringLiteral("6067"));
             TypeCombo(w.cbGestion, QStringLiteral("CDI"));
             TypeText(w.edMontant, QStringLiteral("75"));
         },
         {},
         {QStringLiteral("Ligne budgétaire déjà saisie pour ce chapitre.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmLines &>(d);
             // Only the code at the head of each combo box is kept, four characters for 6067 and
             // three for CDI, so a label shown after it does not enter the comparison.
             return QStringList{w.cbCompte->currentText().left(4), w.cbGestion->currentText().left(3),
                                Amount(w.edMontant)};
         },
         [](QDialog &d) { return Within(static_cast<TfrmLines &>(d).cbGestion, d.focusWidget()); },
         [](QDialog &d) { TypeCombo(static_cast<TfrmLines &>(d).cbGestion, QStringLiteral("SOR")); },
         mrOk,
         [] {
             return compte(QStringLiteral("SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE TRIM(COMPTE_ID) = '6067' "
                                          "AND TRIM(GESTION_ID) = 'SOR' AND MONTANT = 75")) == 1;
         }},
        {"chapter amount: the chapter's amount entered meanwhile",
         "TfrmChapitreProperty",
         [this] { budget()->mmAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmChapitreProperty &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmChapitreProperty &>(d);
             ChooseItem(w.cbChapitres, QStringLiteral("A2 "));
             TypeText(w.edMontant, QStringLiteral("1500.25"));
             // Runs with the dialog already open and A2 already chosen, so the competing amount
             // appears between the opening and the click on OK. ASSERT_EQ is possible here because
             // the lambda returns nothing; a failure leaves only the lambda.
             ASSERT_EQ(appel(QStringLiteral("CALL SPINSERTUPDATECHAPMONT(0, '%1', 'A2', 2011, 10, 'D', @c)").arg(kEtab)),
                       0);
         },
         {},
         {QStringLiteral("Erreur de création du nouveau chapitre")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmChapitreProperty &>(d);
             return QStringList{w.cbChapitres->currentText(), Amount(w.edMontant),
                                QString::number(w.rgTypeChapitre->ItemIndex())};
         },
         [](QDialog &d) { return Within(static_cast<TfrmChapitreProperty &>(d).cbChapitres, d.focusWidget()); },
         [](QDialog &d) { ChooseItem(static_cast<TfrmChapitreProperty &>(d).cbChapitres, QStringLiteral("B ")); },
         mrOk,
         [] {
             // 1500.25 has to be found under B, the corrected chapter; the 10 written for A2 by
             // the competing call does not count.
             return compte(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES_MONTANTS WHERE TRIM(CHAPITRE_ID) = 'B' "
                                          "AND MONTANT_TOTAL = 1500.25")) == 1;
         }},
        {"working capital: the server refuses the row for a moment",
         "TfrmRoulement",
         [this, &panne] {
             // Makes the server reject any insert into ROULEMENTS while the object lives. The
             // trigger fires on inserts only, which is why SetUp has to empty the table: an
             // existing row could lead to an update that passes. Nothing typed is at fault here,
             // so the correction merely drops the trigger and the second OK sends the same
             // amounts.
             panne = std::make_unique<Refus>(QStringLiteral("REFUS_ROULEMENT"), QStringLiteral("BEFORE INSERT ON ROULEMENTS"),
                                             QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'verrou';"));
             ShowRoulement(modules->reserves);
         },
         [](QDialog &d) { return static_cast<TfrmRoulement &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmRoulement &>(d);
             TypeText(w.EdCredit_Compte, QStringLiteral("1000"));
             TypeText(w.EdDebit_Compte, QStringLiteral("300.5"));
             TypeText(w.EdDepot_Compte, QStringLiteral("50"));
         },
         {},
         {QStringLiteral("Erreur de création du fonds de roulement. Impossible de lancer la requête.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmRoulement &>(d);
             return QStringList{Amount(w.EdCredit_Compte), Amount(w.EdDebit_Compte), Amount(w.EdDepot_Compte)};
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmRoulement &>(d).EdCredit_Compte; },
         [&panne](QDialog &) { panne.reset(); },
         mrOk,
         [] {
             return compte(QStringLiteral("SELECT COUNT(*) FROM ROULEMENTS WHERE CREDIT_COMPTE = 1000 "
                                          "AND DEBIT_COMPTE = 300.5 AND DEPOT_COMPTE = 50")) == 1;
         }},
        {"reserve: the chapter's line written meanwhile",
         "TfrmReserve",
         [this] { ouvre<TfrmSelectReserve>(TFenetre::Reserves)->mmSelectionAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmReserve &>(d).BtOK; },
         [this](QDialog &d) {
             auto &w = static_cast<TfrmReserve &>(d);
             w.rgTypeReserve->Item(TfrmReserve::ServiceSpecial)->click();
             w.cbChapitre->setFocus();
             // One key is enough only if the combo box completes it: "r" has to arrive at R1, the
             // label inserted below, and the "f" of the correction at FC, which the final query
             // looks for.
             QTest::keyClicks(w.cbChapitre, QStringLiteral("r"));
             const std::pair<TNumberEdit *, const char *> montants[] = {
                 {w.edMontantBilan, "1200"}, {w.edMontantNA, "30"},  {w.edMontantAutorise, "40"},
                 {w.edMontantPropose, "50"}, {w.edMontantStock, "60"}};
             for (const auto &[edit, texte] : montants)
                 TypeText(edit, QLatin1String(texte));
             // The competing reserve is written after R1 has been chosen in the open dialog. Its
             // balance of 5 differs from the 1200 typed, so the label is what collides.
             TReserve autre;
             autre.Libelle = QStringLiteral("R1");
             autre.Bilan = Montant::fromUnits(5);
             ASSERT_TRUE(modules->reserves.Ajouter(autre));
         },
         {},
         {QStringLiteral("Erreur de création de la nouvelle réserve")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmReserve &>(d);
             QStringList fields{w.cbChapitre->currentText()};
             // Seven amounts are recorded although five were typed: the deposit and the reserve
             // must also come through the refusal unchanged.
             for (const TNumberEdit *edit : {w.edMontantBilan, w.edMontantNA, w.edMontantAutorise, w.edMontantPropose,
                                             w.edMontantDepot, w.edMontantStock, w.edMontantReserve})
                 fields << Amount(edit);
             return fields;
         },
         [](QDialog &d) { return Within(static_cast<TfrmReserve &>(d).cbChapitre, d.focusWidget()); },
         [](QDialog &d) {
             auto &w = static_cast<TfrmReserve &>(d);
             // Without this the key would be added to the text left from the first choice instead
             // of starting a new completion.
             w.cbChapitre->lineEdit()->clear();
             QTest::keyClicks(w.cbChapitre, QStringLiteral("f"));
         },
         mrOk,
         [] {
             return compte(QStringLiteral("SELECT COUNT(*) FROM RESERVES WHERE LIBELLE = 'FC' AND MONTANT_BILAN = 1200 "
                                          "AND MONTANT_NA = 30 AND MONTANT_AUTORISE = 40 AND MONTANT_PROPOSE = 50 "
                                          "AND MONTANT_STOCK = 60")) == 1;
         }},
        {"staff: a nature already in the summary",
         "TfrmEmplois",
         [this] { ouvre<TfrmSelectEmplois>(TFenetre::RecapEmplois)->mmSelectionAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmEmplois &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmEmplois &>(d);
             TypeText(w.edNature, QStringLiteral("Agents de service"));
             TypeText(w.mmComment, QStringLiteral("Renfort d'été"));
             // Typed over the number shown: an emptied number has its own warning.
             w.edNombre->setFocus();
             w.edNombre->selectAll();
             QTest::keyClicks(w.edNombre, QStringLiteral("3"));
         },
         {},
         {QStringLiteral("Cet emplois existe déjà.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmEmplois &>(d);
             // The number is compared as displayed text here, not through Amount, so a change in
             // its presentation would show as well.
             return Texts({w.edNature, w.mmComment, w.edNombre});
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmEmplois &>(d).edNature; },
         [](QDialog &d) { TypeText(static_cast<TfrmEmplois &>(d).edNature, QStringLiteral("Agents d'accueil")); },
         mrOk,
         [] {
             // The nature is looked up in capitals though it was typed in mixed case, whereas the
             // comment is expected exactly as typed.
             return compte(QStringLiteral("SELECT COUNT(*) FROM RECAP_EMPLOIS WHERE NATURE = 'AGENTS D''ACCUEIL' "
                                          "AND COMMENTAIRE = 'Renfort d''été' AND NOMBRE = 3")) == 1;
         }},
        {"procurement heading: a code already there",
         "TfrmRubriqueMarche",
         [this] { ouvre<TfrmselectRubriqueMarche>(TFenetre::RubriquesMarches)->mmSelectionAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmRubriqueMarche &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmRubriqueMarche &>(d);
             // The second category, which the final query expects to be stored as S. The existing
             // PAPIER heading has category F, so the same code is refused even under another
             // category.
             w.cbcategorie->setCurrentIndex(1);
             TypeText(w.edCode, QStringLiteral("PAPIER"));
             TypeText(w.edLib, QStringLiteral("Papier recyclé"));
         },
         {},
         {QStringLiteral("La rubrique existe déjà pour l'établissement.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmRubriqueMarche &>(d);
             return Texts({w.edCode, w.edLib}) << w.cbcategorie->currentText();
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmRubriqueMarche &>(d).edCode; },
         [](QDialog &d) { TypeText(static_cast<TfrmRubriqueMarche &>(d).edCode, QStringLiteral("PAPREC")); },
         mrOk,
         [] {
             return compte(QStringLiteral("SELECT COUNT(*) FROM RUBRIQUES_MARCHES WHERE CODE = 'PAPREC' "
                                          "AND LIBELLE = 'Papier recyclé' AND CATEGORIE = 'S'")) == 1;
         }},
        {"procurement forecast: the heading and procedure already forecast",
         "TfrmCommandePublique",
         [this] { ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique)->mmSelectionAdd->trigger(); },
         [](QDialog &d) { return static_cast<TfrmCommandePublique &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmCommandePublique &>(d);
             ChooseItem(w.cbListRubrique, QStringLiteral("PAPIER"));
             // Heading and procedure together repeat the forecast written at the start. The
             // correction changes the procedure alone, although the focus is expected on the
             // heading.
             ChooseItem(w.cbProcedure, QStringLiteral("Procédure adaptée"));
             TypeText(w.edMontant, QStringLiteral("2500"));
         },
         {},
         {QStringLiteral("Cette prévision de marché existe déjà.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmCommandePublique &>(d);
             return QStringList{w.cbListRubrique->currentText(), w.cbProcedure->currentText(), Amount(w.edMontant)};
         },
         [](QDialog &d) { return Within(static_cast<TfrmCommandePublique &>(d).cbListRubrique, d.focusWidget()); },
         [](QDialog &d) { ChooseItem(static_cast<TfrmCommandePublique &>(d).cbProcedure, QStringLiteral("Appel d'offres")); },
         mrOk,
         [] {
             // 40 is the identifier expected for the corrected procedure, "Appel d'offres". The
             // row with 900 keeps the first procedure and cannot match.
             return compte(QStringLiteral("SELECT COUNT(*) FROM NOMENCLATURES_MARCHES WHERE PROCEDURE_ACHAT_ID = 40 "
                                          "AND SEUIL_EPCP = 2500")) == 1;
         }},
    };
    // The lambdas hold this fixture and panne by reference, so they have to run before the test
    // body ends. No result is tested between two cases, so an ordinary failure in one does not
    // keep the next from running.
    for (const RefusalCase &c : cases)
        RunRefusalCase(c);
}
