// The family's message box, built for real on the offscreen platform and read
// back through the shown-hook.
#include "ApplicationTitle.h"
#include "HelpTopic.h"
#include "LayoutChecks.h"
#include "MessageVek.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kAppTitle = QStringLiteral("Préparation Budgétaire");

// Holds copies of what the box displayed, since the tests look at it after the box has been
// answered and MessageDlgVek has returned.
struct SeenBox
{
    QString title;
    QString text;
    QStringList captions;
    QList<QRect> buttons;
    QRect label;
    bool hasImage = false;
    QRect image;
    QSize client;
    bool firstButtonHasFocus = false;
    bool plainText = false; // a database's text is never read as markup
};

// Works on the open box from inside the shown-hook. The image and the text are found by object
// name, and a missing one leaves the defaults, which is how a box without an icon is recognised.
SeenBox read(QDialog *box)
{
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.client = box->size();
    // The search is limited to direct children. The order in which it lists them is the order the
    // tests use for captions, positions and indexes.
    const auto buttons = box->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    for (const QPushButton *button : buttons) {
        seen.captions << button->text();
        seen.buttons << button->geometry();
    }
    seen.firstButtonHasFocus = !buttons.isEmpty() && box->focusWidget() == buttons.first();
    if (const QLabel *image = box->findChild<QLabel *>(QStringLiteral("Image"))) {
        seen.hasImage = true;
        seen.image = image->geometry();
    }
    if (const QLabel *label = box->findChild<QLabel *>(QStringLiteral("Message"))) {
        seen.text = label->text();
        seen.label = label->geometry();
        seen.plainText = label->textFormat() == Qt::PlainText;
    }
    return seen;
}

// value() returns a null pointer for an index past the last button, where at() would assert.
QPushButton *button(QDialog *box, int index)
{
    return box->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly).value(index);
}

// The key goes to the first button, which does not use Escape, so Qt passes it up to the dialog.
void pressEscape(QDialog *box) { QTest::keyClick(button(box, 0), Qt::Key_Escape); }

// The title, hook, responder and help opener are process-wide. TearDown clears the last three
// because the tests install lambdas that refer to their own local variables, which are gone by the
// next test.
class MessageVekTest : public testing::Test
{
protected:
    void SetUp() override { SetApplicationTitle(kAppTitle); }
    void TearDown() override
    {
        SetMessageDlgShownHook({});
        SetMessageDlgResponder({});
        SetHelpTopicOpener({});
    }

    // Shows the box, lets `act` read and answer it, returns the modal result.
    int show(const QString &msg, unsigned char kind, TMsgDlgButtons buttons,
             const std::function<void(QDialog *)> &act, SeenBox *seen = nullptr, int helpCtx = 0,
             TMsgDlgBtn defaultButton = mbNone)
    {
        // Catches a run in which no box appeared: the hook would not fire, and the checks inside
        // it would be skipped without a failure.
        bool shown = false;
        SetMessageDlgShownHook([&](QDialog *box) {
            shown = true;
            // The box is read before act runs, because act normally answers and closes it.
            if (seen)
                *seen = read(box);
            act(box);
            if (box->isVisible())
                box->close(); // never leave a test waiting on a box
        });
        // This call returns once the box is closed, so the hook has done its work before the
        // result is available.
        const int result = MessageDlgVek(msg, kind, buttons, helpCtx, defaultButton);
        EXPECT_TRUE(shown);
        return result;
    }
};

// Besides the known kinds, an unknown one (9) is tried. It behaves like mkPlain, with the
// application's title and no icon.
TEST_F(MessageVekTest, TitleAndIconFollowTheKind)
{
    struct Case { unsigned char kind; QString title; bool icon; };
    const Case cases[] = {
        {mkWarning, QStringLiteral("Avertissement"), true},
        {mkError, QStringLiteral("Erreur"), true},
        {mkInformation, QStringLiteral("Information"), true},
        {mkConfirmation, QStringLiteral("Confirmation"), true},
        {mkPlain, kAppTitle, false},
        {9, kAppTitle, false},
    };
    for (const Case &c : cases) {
        SeenBox seen;
        EXPECT_EQ(show(QStringLiteral("Texte"), c.kind, mbOK, pressEscape, &seen), mrOk);
        EXPECT_EQ(seen.title, c.title) << int(c.kind);
        EXPECT_EQ(seen.hasImage, c.icon) << int(c.kind);
        EXPECT_TRUE(seen.plainText);
        if (c.icon) {
            // The icon takes 8 to 40 with a margin of 8, so the text starts at 8 + 32 + 8 = 48.
            // Without an icon it starts at 8 and spans the box less both margins.
            EXPECT_EQ(seen.image, QRect(8, 8, 32, 32));
            EXPECT_EQ(seen.label.left(), 48);
        } else {
            EXPECT_EQ(seen.label.left(), 8);
            EXPECT_EQ(seen.label.width(), seen.client.width() - 16);
        }
    }
}

TEST_F(MessageVekTest, ButtonsComeInTheTableOrderWithTheirResults)
{
    // The flags are combined in a different order from the captions below, so the order seen on
    // screen comes from the box and not from the caller.
    const TMsgDlgButtons every = TMsgDlgButtons(mbHelp) | mbYesToAll | mbNoToAll | mbAll | mbIgnore | mbRetry
        | mbAbort | mbCancel | mbOK | mbNo | mbYes;
    const QStringList captions{"&Oui", "&Non", "OK", "Annuler", "&Abandonner", "&Réessayer", "&Ignorer",
                               "&Tous", "Non &pour tout", "O&ui pour tout", "&Aide"};
    const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll};

    SeenBox seen;
    // The loop stops before index 10, the help button, which leaves the box open and has no result
    // of its own.
    for (int i = 0; i < 10; ++i) {
        const int result = show(QStringLiteral("Choix"), mkConfirmation, every,
                                [i](QDialog *box) { button(box, i)->click(); }, &seen);
        EXPECT_EQ(result, results[i]) << captions.at(i).toStdString();
    }
    EXPECT_EQ(seen.captions, captions);
    // 11 buttons, 10 pixels apart, make a row wider than the 600 of the box:
    // the row is centred all the same and runs off both sides. A button is
    // 80 pixels wide, or as wide as its caption asks.
    ASSERT_EQ(seen.buttons.size(), 11);
    EXPECT_EQ(seen.client.width(), 600);
    // The row is counted with a gap of 10 on both sides and between the buttons.
    int row = 10;
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(seen.buttons.at(i).height(), 25);
        EXPECT_GE(seen.buttons.at(i).width(), 80);
        if (i > 0)
            EXPECT_EQ(seen.buttons.at(i).left(), seen.buttons.at(i - 1).right() + 1 + 10);
        row += seen.buttons.at(i).width() + 10;
    }
    // Eleven buttons of the minimum width would give 10 + 11 * 90 = 1000, so a larger sum shows
    // that at least one grew to fit its caption.
    EXPECT_GT(row, 1000);
    // The start is negative here: a row of 1000 would begin at (600 - 1000) / 2 + 10 = -190.
    EXPECT_EQ(seen.buttons.first().left(), (600 - row) / 2 + 10);
}

// Cancel wins when it is there, otherwise No answers, and a lone OK answers for itself. With
// Abort, Retry and Ignore there is nothing Escape could stand for, so the box stays open.
TEST_F(MessageVekTest, EscapeAnswersByTheButtonsShown)
{
    struct Case { TMsgDlgButtons buttons; int escape; };
    const Case cases[] = {
        {TMsgDlgButtons(mbYes) | mbNo, mrNo},
        {mbOK, mrOk},
        {TMsgDlgButtons(mbYes) | mbNo | mbCancel, mrCancel},
        {TMsgDlgButtons(mbAbort) | mbRetry | mbIgnore, mrNone},
    };
    for (const Case &c : cases) {
        bool openAfterEscape = false;
        const int result = show(QStringLiteral("Question ?"), mkConfirmation, c.buttons, [&](QDialog *box) {
            pressEscape(box);
            openAfterEscape = box->isVisible();
        });
        if (c.escape == mrNone) {
            EXPECT_TRUE(openAfterEscape);
            EXPECT_EQ(result, mrCancel); // closed from its title bar
        } else {
            EXPECT_FALSE(openAfterEscape);
            EXPECT_EQ(result, c.escape);
        }
    }
}

// The focus starts on the default button, the first one unless the caller
// names another; Enter presses it. A question that destroys data names No.
TEST_F(MessageVekTest, EnterPressesTheDefaultButtonWhichHasTheFocus)
{
    struct Case { TMsgDlgButtons buttons; TMsgDlgBtn defaultButton; QString focused; int enter; };
    // In the last row the named default, No, is not among the buttons. Focus goes to the first one
    // shown, which is Cancel, because the box places Cancel before Retry whatever order the flags
    // are given in.
    const Case cases[] = {
        {TMsgDlgButtons(mbYes) | mbNo, mbNone, QStringLiteral("&Oui"), mrYes},
        {TMsgDlgButtons(mbYes) | mbNo, mbNo, QStringLiteral("&Non"), mrNo},
        {TMsgDlgButtons(mbYes) | mbNo | mbHelp, mbNo, QStringLiteral("&Non"), mrNo},
        {TMsgDlgButtons(mbOK) | mbCancel, mbCancel, QStringLiteral("Annuler"), mrCancel},
        {TMsgDlgButtons(mbRetry) | mbCancel, mbNo, QStringLiteral("Annuler"), mrCancel},   // not shown: the first
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focused.toStdString());
        QString focused;
        const int result = show(QStringLiteral("Supprimer ?"), mkConfirmation, c.buttons, [&](QDialog *box) {
            auto *button = qobject_cast<QPushButton *>(box->focusWidget());
            focused = button ? button->text() : QString();
            // Enter is sent to the widget that has the focus, so the test depends on the box
            // having set one by the time the hook runs.
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        }, nullptr, 0, c.defaultButton);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(result, c.enter);
    }
}

// The boxes the programs show, measured whole on a 1280×800 screen: the
// usual sets of buttons, with a short and a long text.
TEST_F(MessageVekTest, TheUsualBoxesShowWholeOnTheSmallestScreen)
{
    // The measurements below depend on the test screen, so the test stops here if it cannot be
    // had.
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    const QString longue = QStringLiteral("Attention, \r\n\r\ncette opération va détruire\r\nla base de données "
                                          "Préparation budgétaire 2011.\r\n\r\nConfirmez-vous cette opération ?");
    struct Case { const char *nom; QString text; unsigned char kind; TMsgDlgButtons buttons; };
    const Case cases[] = {
        {"question", QStringLiteral("Voulez-vous supprimer cette ligne budgétaire ?"), mkConfirmation,
         TMsgDlgButtons(mbYes) | mbNo},
        {"destruction avec aide", longue, mkConfirmation, TMsgDlgButtons(mbYes) | mbNo | mbHelp},
        {"information", QStringLiteral("La base a été supprimée."), mkInformation, mbOK},
        {"réessayer", QStringLiteral("D'autres utilisateurs travaillent sur la même base."), mkWarning,
         TMsgDlgButtons(mbRetry) | mbCancel},
        {"oui, non, annuler", QStringLiteral("Enregistrer les modifications ?"), mkConfirmation,
         TMsgDlgButtons(mbYes) | mbNo | mbCancel},
        {"pour tout", QStringLiteral("Le fichier existe déjà. Voulez-vous le remplacer ?"), mkConfirmation,
         TMsgDlgButtons(mbYes) | mbNo | mbYesToAll | mbNoToAll},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nom);
        // The callback just measures and gives no answer. show() then closes the box, and the
        // result is of no interest here.
        show(c.text, c.kind, c.buttons, [&c](QDialog *box) {
            EXPECT_TRUE(LayoutChecks::FenetreEntiere(box, QStringLiteral("boite-") + QString::fromUtf8(c.nom)));
        });
    }
}

// The space before a question mark becomes a non-breaking one (U+00A0), so a line can never wrap
// between the last word and its mark.
TEST_F(MessageVekTest, QuestionMarkStaysWithTheWordBeforeIt)
{
    const QString question = QStringLiteral("Voulez-vous quitter la Préparation budgétaire ?");
    const QString expected = QStringLiteral("Voulez-vous quitter la Préparation budgétaire\u00A0?");
    SeenBox seen;
    show(question, mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, pressEscape, &seen);
    EXPECT_EQ(seen.text, expected);


    QString shown;
    // The responder receives the text after the replacement, which lets this part check it without
    // opening a box. Two marks in one text show that the replacement is not limited to the first.
    SetMessageDlgResponder([&](const MessageDlgShown &box) { shown = box.text; return int(mrYes); });
    EXPECT_EQ(MessageDlgVek(QStringLiteral("Oui ? Non ?"), mkConfirmation, mbYes), mrYes);
    EXPECT_EQ(shown, QStringLiteral("Oui\u00A0? Non\u00A0?"));
}

TEST_F(MessageVekTest, CleaningSwitchShowsTheDatabasesSentenceAlone)
{
    // With cleaning on, the sentence between the $*$ markers is kept and the database's wrapping
    // around it goes. Text in front of the wrapping, such as "Erreur 1644 ", stays. A message
    // without markers is untouched, and so is one with a closing marker but no opening one.
    struct Case { QString msg; bool cleans; QString shown; };
    const QString wrapped = QStringLiteral("#HY000Incorrect integer value: '$*$La base est utilisée ?$*$' for column 'F' at row 1");
    const Case cases[] = {
        // The " ?" step comes first, then the cleaning.
        {wrapped, true, QStringLiteral("La base est utilisée\u00A0?")},
        {wrapped, false, QString(wrapped).replace(QStringLiteral(" ?"), QStringLiteral("\u00A0?"))},
        {QStringLiteral("Erreur 1644 #HY000Incorrect integer value: '$*$Refus.$*$' for column 'F' at row 12"), true,
         QStringLiteral("Erreur 1644 Refus.")},
        {QStringLiteral("$*$Phrase.$*$ QMYSQL: Unable to execute query"), true, QStringLiteral("Phrase.")},
        {QStringLiteral("Supprimer la base ?"), true, QStringLiteral("Supprimer la base\u00A0?")},
        {QStringLiteral("Phrase.$*$' for column 'F' at row 3"), true, QStringLiteral("Phrase.$*$' for column 'F' at row 3")},
    };
    for (const Case &c : cases) {
        // The switch is process-wide and must be set before the box is built.
        SetMessageDlgCleansText(c.cleans);
        SeenBox seen;
        show(c.msg, mkError, mbOK, pressEscape, &seen);
        EXPECT_EQ(seen.text, c.shown) << c.msg.toStdString();
    }
    // TearDown does not reset this switch, so it is turned off here; otherwise later tests would
    // see cleaned texts.
    SetMessageDlgCleansText(false);
}

// A lone carriage return and a CR LF pair each become one line feed. Replacing the two characters
// of the pair separately would give an empty line.
TEST_F(MessageVekTest, WindowsLineBreaksShowAsLineBreaks)
{
    SeenBox seen;
    show(QStringLiteral("Impossible d'enregistrer :\rPanne.\r\nFin"), mkError, mbOK, pressEscape, &seen);
    EXPECT_EQ(seen.text, QStringLiteral("Impossible d'enregistrer :\nPanne.\nFin"));
}

TEST_F(MessageVekTest, LayoutKeepsTheWidthBetween300And600)
{
    SeenBox small;
    // A text this short would fit in a much narrower box, so the width comes from the lower limit
    // of 300.
    show(QStringLiteral("Ok."), mkInformation, mbOK, pressEscape, &small);
    EXPECT_EQ(small.client.width(), 300);
    EXPECT_EQ(small.label, QRect(48, 8, 300 - 48 - 8, small.label.height()));
    // The buttons go 16 below whichever reaches lower, the text or the icon, whose bottom is at 8
    // + 32 = 40. A one-line text thus does not pull the button up against the icon.
    const int top = std::max(small.label.bottom() + 1, 40) + 16;
    // One button with its gaps makes a row of 10 + 80 + 10 = 100, so it starts at (300 - 100) / 2
    // + 10 = 110.
    EXPECT_EQ(small.buttons.value(0), QRect((300 - 100) / 2 + 10, top, 80, 25));
    EXPECT_EQ(small.client.height(), top + 25 + 16);

    SeenBox longText;
    const QString words = QStringLiteral("Le montant saisi dépasse le crédit disponible du chapitre. ").repeated(12);
    show(words, mkError, TMsgDlgButtons(mbYes) | mbNo, pressEscape, &longText);
    EXPECT_EQ(longText.client.width(), 600);
    EXPECT_EQ(longText.label.width(), 600 - 48 - 8);
    // A one-line label made with the same default font gives the line height, so the check does
    // not depend on the fonts installed.
    const int lineHeight = QLabel(QStringLiteral("x")).sizeHint().height();
    EXPECT_GE(longText.label.height(), 4 * lineHeight); // wrapped over several lines
    EXPECT_EQ(longText.buttons.value(0).top(), longText.label.bottom() + 1 + 16);
    // Two buttons make a row of 10 + 2 * 90 = 190, so the first starts at (600 - 190) / 2 + 10 =
    // 215.
    EXPECT_EQ(longText.buttons.value(0).left(), (600 - 190) / 2 + 10);

    SeenBox middle;
    // This sentence needs a width between the two limits, so the box follows the text instead of
    // stopping at either one.
    const QString sentence = QStringLiteral("Une phrase de longueur moyenne qui tient sur une ligne.");
    show(sentence, mkPlain, mbOK, pressEscape, &middle);
    EXPECT_GT(middle.client.width(), 300);
    EXPECT_LT(middle.client.width(), 600);
    EXPECT_EQ(middle.label.width(), middle.client.width() - 16);
}

TEST_F(MessageVekTest, HelpButtonShowsTheBoxTopicAndKeepsItOpen)
{
    QList<int> topics;
    SetHelpTopicOpener([&](int context) { topics << context; });
    bool openAfterHelp = false;
    const int result = show(QStringLiteral("Aide ?"), mkWarning, TMsgDlgButtons(mbOK) | mbHelp, [&](QDialog *box) {
        // Index 1 is Help, which comes after the other buttons. Clicking it passes the box's own
        // context, 42, to the opener and is no answer, so Escape is still needed to finish and
        // gives OK.
        button(box, 1)->click();
        openAfterHelp = box->isVisible();
        pressEscape(box);
    }, nullptr, 42);
    EXPECT_EQ(topics, QList<int>{42});
    EXPECT_TRUE(openAfterHelp);
    EXPECT_EQ(result, mrOk);
}

TEST_F(MessageVekTest, PlainMessageIsTheApplicationTitledOkBox)
{
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    QList<QAbstractButton *> buttons;
    SetMessageDlgShownHook([&](QDialog *box) {
        // The plain message is a standard QMessageBox, unlike the boxes read above by their named
        // labels. It goes through the same shown-hook, so it is read and answered in there.
        auto *plain = qobject_cast<QMessageBox *>(box);
        ASSERT_NE(plain, nullptr);
        title = plain->windowTitle();
        text = plain->text();
        format = plain->textFormat();
        buttons = plain->buttons();
        plain->button(QMessageBox::Ok)->click();
    });
    // The tags must come back unchanged, and the plain format makes Qt show them as characters
    // instead of bold text.
    ShowPlainMessage(QStringLiteral("<b>Impossible</b> de modifier FileName"));
    EXPECT_EQ(title, kAppTitle);
    EXPECT_EQ(text, QStringLiteral("<b>Impossible</b> de modifier FileName"));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons.size(), 1);

    QList<MessageDlgShown> seen;
    SetMessageDlgResponder([&](const MessageDlgShown &box) { seen << box; return int(mrOk); });
    ShowPlainMessage(QStringLiteral("Texte ?"));
    ASSERT_EQ(seen.size(), 1);
    // A kind of -1 lets a responder tell a plain message from the kinds passed to MessageDlgVek.
    EXPECT_EQ(seen.first().kind, -1);
    EXPECT_EQ(seen.first().buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(seen.first().title, kAppTitle);
}

// Once a responder is set, its return value is the answer and no dialog is built; the shown-hook
// is there to fail the test if one appears. The responder still gets the title worked out from the
// kind.
TEST_F(MessageVekTest, ResponderAnswersInsteadOfTheBox)
{
    QList<MessageDlgShown> seen;
    SetMessageDlgShownHook([](QDialog *) { ADD_FAILURE() << "no box expected"; });
    SetMessageDlgResponder([&](const MessageDlgShown &box) { seen << box; return int(mrNo); });
    EXPECT_EQ(MessageDlgVek(QStringLiteral("Supprimer ?"), mkConfirmation, TMsgDlgButtons(mbYes) | mbNo), mrNo);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().title, QStringLiteral("Confirmation"));
    EXPECT_EQ(seen.first().kind, mkConfirmation);
    EXPECT_EQ(seen.first().buttons, TMsgDlgButtons(mbYes) | mbNo);
}

} // namespace
