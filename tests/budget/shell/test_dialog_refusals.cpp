// Every dialog whose OK runs a check that may refuse, driven by real clicks
// while the family's real message box runs its own event loop, answered by a
// timer as a user answers it: a refusal keeps the dialog open with what was
// typed and the focus on the field to correct; once corrected, OK closes the
// dialog with its result.
#include "BoardingFixture.h"

#include "BoxAnswers.h"
#include "ChargesCommunes.h"
#include "InfoEtab.h"
#include "InitEtab.h"
#include "NumberEdit.h"
#include "PropertyApp.h"
#include "PropertySAH.h"
#include "ProprietesSAHService.h"
#include "RadioGroup.h"
#include "SACD.h"
#include "SS_Cat_Lib_Etab.h"
#include "SelectEtab.h"
#include "StringGridMod1.h"
#include "UBoutonsVek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Replaces the content instead of adding to it: what the field held is selected and deleted first,
// so a field that opened with a value ends with the typed keys alone. A character travels as the
// text of a key event without a key code, which is what lets a letter such as é through.
void Type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key, accented letters included.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Typed into a cell of the grid as the keyboard would, then Enter: the first
// key to the grid, the next ones to the editor it opens over the cell.
void TypeCell(TStringGridMod *grid, int col, int row, const QString &text)
{
    // A failed assertion leaves this helper, not the test that called it: the refused cell is
    // reported and nothing is typed.
    ASSERT_TRUE(grid->SetCurrentCell(col, row));
    grid->setFocus();
    // Looked up again before each key because the receiver changes on the way: with "125.5" no
    // editor is visible at the "1", so the grid takes it, and the editor opened over the cell
    // takes the rest. An editor that exists but is hidden is passed over.
    const auto target = [grid]() -> QWidget * {
        auto *editor = grid->findChild<QLineEdit *>();
        return editor && editor->isVisible() ? static_cast<QWidget *>(editor) : grid;
    };
    for (const QChar c : text)
        QTest::keyClick(target(), c.toLatin1());
    QTest::keyClick(target(), Qt::Key_Return);
}

// isAncestorOf does not count the widget itself, hence the separate equality. A null focus gives
// false. Suits a radio group, where the focus rests on a button inside it.
bool Within(const QWidget *widget, const QWidget *focus)
{
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

class DialogRefusals : public BoardingFixture
{
protected:
    void SetUp() override
    {
        BoardingFixture::SetUp();
        // A failed assertion or a skip in the base SetUp only returns from that function, so it
        // has to be tested here before dm is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        ProprietesSAHService::Enregistre({});
        // The real boxes, answered by BoxAnswers.
        SetMessageDlgResponder(nullptr);
        // WriteValue names a value but no key, so the key has to be chosen before the loop writes
        // the five values.
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Migrate"));
        for (const auto &[key, val] : {std::pair{"CloseAfterMigrate", "O"}, {"Constante", "N"}, {"CodeGestion", "O"},
                                       {"CCompta", "c:\\compta.dbf"}, {"AliasVEK", "VEK2011"}})
            dm->KeyIniFile->WriteValue(QString::fromLatin1(key), QString::fromLatin1(val));
    }

    void TearDown() override
    {
        ProprietesSAHService::Enregistre({});
        BoardingFixture::TearDown();
    }

    // One row of the table. run() calls open, typeRefused, fields, ok, then fields and focusRight
    // after the refusal, then correct and ok again. The callbacks receive a plain QDialog and cast
    // it statically, so within a row they must name the class that open builds.
    struct Case
    {
        const char *name;
        std::function<QDialog *()> open;             // the dialog as its command builds it
        std::function<QAbstractButton *(QDialog &)> ok;
        std::function<void(QDialog &)> typeRefused;  // what the user types, then refused
        // Left empty where the refusal shows a single box; the row with two boxes names the button
        // of both, in the order they appear.
        QStringList answers;                         // to the boxes of the refusal
        QStringList boxes;                           // the boxes' texts
        std::function<QStringList(QDialog &)> fields;
        std::function<bool(QDialog &)> focusRight;
        std::function<void(QDialog &)> correct;
        int result;
    };

    // Runs one case through the dialog's own modal loop.
    void run(const Case &c)
    {
        SCOPED_TRACE(c.name);
        // open() returns a dialog made with new; the pointer deletes it at the end of the case.
        std::unique_ptr<QDialog> dialog(c.open());
        ASSERT_NE(dialog, nullptr);
        BoxAnswers answers;
        bool acted = false;
        // exec() below blocks until the dialog closes, so the user's part is queued beforehand and
        // runs inside its loop. The locals captured by reference outlive it because exec() returns
        // before they go.
        QTimer::singleShot(0, dialog.get(), [&] {
            acted = true;
            (void)QTest::qWaitForWindowActive(dialog.get());
            c.typeRefused(*dialog);
            // Read back from the widgets instead of taken from the typed strings, so a field that
            // reformats its text is still compared with its own state before the refusal.
            const QStringList typed = c.fields(*dialog);
            answers.expect(c.answers);
            // The click returns once the boxes of the refusal have been answered, since they run
            // their own loop inside it. The events still queued are then handled before the state
            // is checked.
            QTest::mouseClick(c.ok(*dialog), Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(answers.texts(), c.boxes);
            EXPECT_EQ(c.fields(*dialog), typed);
            EXPECT_TRUE(c.focusRight(*dialog)) << (dialog->focusWidget() ? dialog->focusWidget()->metaObject()->className() : "none");
            c.correct(*dialog);
            answers.expect({});
            QTest::mouseClick(c.ok(*dialog), Qt::LeftButton);
            // Looks once more after the click. A dialog that is still open would keep exec()
            // waiting for ever, so it is closed with -1, which also fails the comparison with the
            // row's result.
            QTimer::singleShot(0, dialog.get(), [&] {
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "still open after the correction: " << answers.texts().join(u'|').toStdString();
                    dialog->done(-1);
                }
            });
        });
        const int result = dialog->exec();
        // Without this, a dialog that returned from exec() before the timer fired could pass
        // unexercised.
        EXPECT_TRUE(acted);
        EXPECT_EQ(result, c.result);
    }
};

TEST_F(DialogRefusals, ARefusalKeepsTheDialogAsTypedAndTheCorrectionCloses)
{
    const QString nouveau = code(7390001);
    // Keeps the seven leading characters and changes the letter: a number ending in A gets B,
    // another one gets A, so the letter is wrong whatever code() computed.
    const QString mauvaiseCle = nouveau.left(7) + (nouveau.endsWith(u'A') ? u'B' : u'A');
    const auto lineTexts = [](std::initializer_list<QLineEdit *> edits) {
        QStringList texts;
        for (QLineEdit *edit : edits)
            texts << edit->text();
        return texts;
    };
    // The rows run in this order on one database, so what a row saves or deletes is still there
    // for the next ones.
    const Case cases[] = {
        {"new establishment, wrong check letter",
         [this] { return new TfrmInitEtab(*dm); },
         [](QDialog &d) { return static_cast<TfrmInitEtab &>(d).BtOK; },
         [mauvaiseCle](QDialog &d) {
             auto &w = static_cast<TfrmInitEtab &>(d);
             Type(w.edNumero, mauvaiseCle);
             Type(w.edPatronyme, QStringLiteral("LYCEE DU REFUS"));
         },
         {},
         {QStringLiteral("Numéro d'établissement incorrect.")},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmInitEtab &>(d);
             return lineTexts({w.edNumero, w.edPatronyme});
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmInitEtab &>(d).edNumero; },
         [nouveau](QDialog &d) { Type(static_cast<TfrmInitEtab &>(d).edNumero, nouveau); },
         mrOk},
        {"establishment parameters, boarding service without sub-category",
         [this] {
             // Removing the sub-categories before the dialog opens creates the refusal: answering
             // Oui to the boarding service then has nothing to rest on.
             admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
             return new TfrmInfoEtab(*dm);
         },
         [](QDialog &d) { return static_cast<TfrmInfoEtab &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmInfoEtab &>(d);
             w.DBRGCollectivite->Item(0)->click();
             w.cbCollectivite->setEditText(QStringLiteral("AIN"));
             // A field on a hidden page cannot take the focus, so the page that holds it is
             // brought up before typing. It is found by ancestry, not by a fixed index.
             for (int page = 0; page < w.PageControl->count(); ++page)
                 if (w.PageControl->widget(page)->isAncestorOf(w.DBEdit3))
                     w.PageControl->setCurrentIndex(page);
             Type(w.DBEdit3, QStringLiteral("12 RUE DES ECOLES"));
             w.DBLookupComboBox2->setCurrentIndex(w.DBLookupComboBox2->count() - 1);
             w.DBRGSAH->Item(TfrmInfoEtab::Oui)->click();
         },
         {},
         {QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. Vous devez saisir les "
                         "sous-catégories d'hébergement.")
              .arg(etab)},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmInfoEtab &>(d);
             return lineTexts({w.DBEdit2, w.DBEdit3}) << w.cbCollectivite->currentText()
                                                    << w.DBLookupComboBox2->currentText()
                                                    << QString::number(w.DBRGSAH->ItemIndex());
         },
         [](QDialog &d) {
             auto &w = static_cast<TfrmInfoEtab &>(d);
             // The refusal has to bring back the page of the faulty choice as well, since the
             // typing left another one in front.
             return w.PageControl->currentWidget() == w.tsOthers && Within(w.DBRGSAH, d.focusWidget());
         },
         [](QDialog &d) { static_cast<TfrmInfoEtab &>(d).DBRGSAH->Item(TfrmInfoEtab::Non)->click(); },
         mrOk},
        {"shared charges above the open credits, leaving refused",
         [this] {
             auto *w = new TfrmChargesCommunes(*dm);
             w->Charge();
             return w;
         },
         [](QDialog &d) { return static_cast<TfrmChargesCommunes &>(d).btOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmChargesCommunes &>(d);
             // 125.5 exceeds the open credits, so OK shows a warning and then asks whether to
             // leave. Answering Non keeps the dialog open, and the 0 typed as correction brings
             // the total back under the credits.
             TypeCell(w.SGM5, 1, w.LigneG(), QStringLiteral("125.5"));
         },
         {QStringLiteral("OK"), QStringLiteral("Non")},
         {QStringLiteral("Le total des participations n'est pas couvert par les crédits ouverts"),
          QStringLiteral("Quitter \"Ventilation des charges communes\" sans achever l'opération en cours\u00A0?")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmChargesCommunes &>(d);
             return QStringList{w.SGM5->Cells(1, w.LigneG())};
         },
         [](QDialog &) { return true; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmChargesCommunes &>(d);
             TypeCell(w.SGM5, 1, w.LigneG(), QStringLiteral("0"));
         },
         mrOk},
        {"application properties, wrong former password",
         [this] { return new TfrmProperty(*dm); },
         [](QDialog &d) { return static_cast<TfrmProperty &>(d).btOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             w.pcProperty->setCurrentWidget(w.tsUtilisateur);
             Type(w.edOldMotPasse, QStringLiteral("FAUX"));
             Type(w.edNewMotPasse, QStringLiteral("NOUVEAU1"));
             Type(w.edConfMotPasse, QStringLiteral("NOUVEAU1"));
         },
         {},
         {QStringLiteral("Ancien mot de passe incorrect.")},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             return lineTexts({w.edOldMotPasse, w.edNewMotPasse, w.edConfMotPasse});
         },
         [](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             return w.pcProperty->currentWidget() == w.tsUtilisateur && d.focusWidget() == w.edOldMotPasse;
         },
         [](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             // The correction empties the three fields instead of giving the right former
             // password: with nothing typed there, OK closes without a password change being
             // checked.
             for (QLineEdit *edit : {w.edOldMotPasse, w.edNewMotPasse, w.edConfMotPasse})
                 edit->clear();
         },
         mrOk},
        {"boarding options, au pair staff out of bounds",
         [this] {
             // Puts a sub-category back, as the establishment parameters row deleted those of this
             // establishment.
             sousCategorie("IN0", QStringLiteral("Internes"));
             return new TfrmPropertySAH(*dm);
         },
         [](QDialog &d) { return static_cast<TfrmPropertySAH &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmPropertySAH &>(d);
             w.rbYesINTERNAT->click();
             Type(w.edNBMAITRE, QStringLiteral("150"));
         },
         {},
         {QStringLiteral("Le nombre de maîtres au pair doit être compris entre 0 et 99.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmPropertySAH &>(d);
             return QStringList{w.edNBMAITRE->text(), QString::number(w.rbYesINTERNAT->isChecked())};
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmPropertySAH &>(d).edNBMAITRE; },
         [](QDialog &d) { Type(static_cast<TfrmPropertySAH &>(d).edNBMAITRE, QStringLiteral("2")); },
         mrOk},
        {"sub-category of another establishment, the working one's number",
         [] { return new TfrmSS_Cat_Lib_Etab(0, QString(), QString()); },
         [](QDialog &d) { return static_cast<TfrmSS_Cat_Lib_Etab &>(d).btOK; },
         [this](QDialog &d) {
             auto &w = static_cast<TfrmSS_Cat_Lib_Etab &>(d);
             Type(w.edLib, QStringLiteral("Hébergés au lycée voisin"));
             Type(w.edEtab, etab);
         },
         {},
         {QStringLiteral("Numéro incorrect, il correspond à votre établissement de constatation.")},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmSS_Cat_Lib_Etab &>(d);
             return lineTexts({w.edLib, w.edEtab});
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmSS_Cat_Lib_Etab &>(d).edEtab; },
         [](QDialog &d) { Type(static_cast<TfrmSS_Cat_Lib_Etab &>(d).edEtab, code(7390002)); },
         mrOk},
        {"attached establishment, invalid number",
         [this] { return new TfrmSACD(etab); },
         [](QDialog &d) { return static_cast<TfrmSACD &>(d).BtOK; },
         [](QDialog &d) { Type(static_cast<TfrmSACD &>(d).edSACD, QStringLiteral("1234567Z")); },
         {},
         {QStringLiteral("Le numéro 1234567Z est incorrect.")},
         [lineTexts](QDialog &d) { return lineTexts({static_cast<TfrmSACD &>(d).edSACD}); },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmSACD &>(d).edSACD; },
         [](QDialog &d) { Type(static_cast<TfrmSACD &>(d).edSACD, code(7390003)); },
         mrOk},
    };
    for (const Case &c : cases)
        run(c);
    // Exactly one row: the refused number created nothing, and the corrected one was saved once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {nouveau}), 1);
    // The address was typed before the refusal and not touched by the correction, so finding it in
    // the table shows that the second OK saved the earlier entries too.
    EXPECT_EQ(value(QStringLiteral("SELECT ADRESSE1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {etab}).toString().trimmed(),
              QStringLiteral("12 RUE DES ECOLES"));
}

} // namespace
