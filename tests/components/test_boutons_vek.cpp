// The family's standard buttons on real dialogs, offscreen.
#include "HelpTopic.h"
#include "UBoutonsVek.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Role = TBoutonVekBase::Role;
using Side = TBoutonVekBase::GlyphSide;

// Runs the dialog modally; `act` runs once it is shown. A dialog still open
// afterwards is closed so that no test waits forever.
int runDialog(QDialog &dialog, const std::function<void()> &act)
{
    // A zero timer fires only once an event loop runs, here the one exec() starts, so `act` finds
    // the dialog shown. Capturing by reference is possible because exec() keeps this frame alive
    // meanwhile.
    QTimer::singleShot(0, &dialog, [&] {
        act();
        // Queued after `act` has returned, so a zero timer that `act` itself starts gets its turn
        // before the dialog is closed.
        QTimer::singleShot(0, &dialog, [&] {
            if (dialog.isVisible())
                dialog.done(-1);
        });
    });
    // Returns the value given to done(): a button's modal result, or -1 when nothing but the
    // fallback above closed the dialog.
    return dialog.exec();
}

TEST(BoutonsVek, EachButtonHasItsCaptionResultRoleAndGlyph)
{
    struct Case
    {
        // A factory, because a QWidget cannot be copied into the table; each row builds its button
        // afresh.
        std::function<TBoutonVekBase *()> make;
        QString caption;
        int result;
        Role role;
        bool glyph;
        Side side;
    };
    // Result and role are independent: TBoutonTerminer gives mrOk without being the default
    // button, and TBoutonFermer shares both values with TBoutonAnnuler.
    const Case cases[] = {
        {[] { return new TBoutonOK; }, "OK", mrOk, Role::Default, true, Side::Left},
        {[] { return new TBoutonAnnuler; }, "Annuler", mrCancel, Role::Cancel, true, Side::Left},
        {[] { return new TBoutonAide; }, "&Aide", mrNone, Role::Plain, true, Side::Left},
        {[] { return new TBoutonAppliquer; }, "Appliquer", mrNone, Role::Plain, true, Side::Left},
        {[] { return new TBoutonPrecedent; }, "Précédent", mrNone, Role::Plain, true, Side::Left},
        {[] { return new TBoutonSuivant; }, "Suivant", mrNone, Role::Plain, true, Side::Right},
        {[] { return new TBoutonFermer; }, "Fermer", mrCancel, Role::Cancel, true, Side::Left},
        {[] { return new TBoutonTerminer; }, "Terminer", mrOk, Role::Plain, false, Side::Left},
    };
    for (const Case &c : cases) {
        // The button has no parent, so the unique_ptr is its sole owner and deletes it at the end
        // of the pass.
        std::unique_ptr<TBoutonVekBase> button(c.make());
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_EQ(button->ModalResult(), c.result);
        EXPECT_EQ(button->property("modalResult").toInt(), c.result);
        EXPECT_EQ(button->ButtonRole(), c.role);
        EXPECT_EQ(button->isDefault(), c.role == Role::Default);
        EXPECT_EQ(button->icon().isNull(), !c.glyph);
        EXPECT_EQ(button->GlyphPosition(), c.side);
        // A glyph on the right is obtained by reversing the layout direction, since a push button
        // draws its icon on the leading side of the text.
        EXPECT_EQ(button->layoutDirection() == Qt::RightToLeft, c.side == Side::Right);
        EXPECT_TRUE(button->toolTip().isEmpty());
        EXPECT_EQ(button->size(), QSize(75, 25));
    }
}

TEST(BoutonsVek, ApplyGlyphHasItsOwnDisabledPicture)
{
    TBoutonAppliquer button;
    EXPECT_EQ(button.iconSize(), QSize(21, 18));
    // Converted to QImage because QPixmap offers no comparison of contents, while QImage compares
    // pixel by pixel.
    const QImage enabled = button.icon().pixmap(QSize(21, 18), QIcon::Normal).toImage();
    const QImage disabled = button.icon().pixmap(QSize(21, 18), QIcon::Disabled).toImage();
    // QIcon may hand back a smaller pixmap than the one asked for, so the size is checked too.
    EXPECT_EQ(enabled.size(), QSize(21, 18));
    EXPECT_NE(enabled, disabled);
}

TEST(BoutonsVek, StoredCaptionWins)
{
    TBoutonAnnuler cancel;
    cancel.setText(QStringLiteral("A&nnuler"));
    TBoutonSuivant next;
    next.setText(QStringLiteral("&Suivant"));
    EXPECT_EQ(cancel.text(), QStringLiteral("A&nnuler"));
    EXPECT_EQ(next.text(), QStringLiteral("&Suivant"));
}

class ButtonDialog : public testing::Test
{
protected:
    ButtonDialog()
    {
        // The layout belongs to the dialog and gives it the widgets added below as children, so
        // the dialog deletes them; the raw pointers own nothing.
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        layout->addWidget(help);
    }
    // The opener outlives a test, and the one set by the help test captures locals of that test,
    // so it must be dropped here.
    void TearDown() override { SetHelpTopicOpener({}); }

    QDialog dialog;
    QLineEdit *edit = new QLineEdit;
    TBoutonOK *ok = new TBoutonOK;
    TBoutonAnnuler *cancel = new TBoutonAnnuler;
    TBoutonAide *help = new TBoutonAide;
};

TEST_F(ButtonDialog, ClickGivesTheDialogItsModalResult)
{
    int handled = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++handled; });
    EXPECT_EQ(runDialog(dialog, [&] { ok->click(); }), mrOk);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(runDialog(dialog, [&] { cancel->click(); }), mrCancel);
}

TEST_F(ButtonDialog, ClickHandlerMayTakeTheResultBack)
{
    // A handler that refuses the input keeps the dialog open.
    QObject::connect(ok, &QPushButton::clicked, [&] { SetFormModalResult(ok, mrNone); });
    bool openAfterClick = false;
    const int result = runDialog(dialog, [&] {
        ok->click();
        // Looked at from the event loop, after the click has taken full effect, but ahead of the
        // closing timer of runDialog, which is queued later.
        QTimer::singleShot(0, &dialog, [&] { openAfterClick = dialog.isVisible(); });
    });
    EXPECT_TRUE(openAfterClick);
    // -1 is runDialog's fallback: no button ended the dialog.
    EXPECT_EQ(result, -1);
}

TEST_F(ButtonDialog, EnterPressesOkAndEscapePressesCancel)
{
    int cancelled = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelled; });
    // The keys are sent to the line edit, not to a button, so they have to reach the buttons by
    // way of the dialog.
    EXPECT_EQ(runDialog(dialog, [&] { QTest::keyClick(edit, Qt::Key_Return); }), mrOk);
    EXPECT_EQ(runDialog(dialog, [&] { QTest::keyClick(edit, Qt::Key_Escape); }), mrCancel);
    // Closing alone would not prove much, as QDialog rejects on Esc by itself; the count shows
    // that the Cancel button was really clicked.
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ButtonDialog, EscapeLeavesAHiddenCancelButtonAlone)
{
    // A second button of the Cancel role, so that two candidates for Esc are hidden.
    auto *close = new TBoutonFermer;
    dialog.layout()->addWidget(close);
    int closed = 0;
    QObject::connect(close, &QPushButton::clicked, [&] { ++closed; });
    bool openAfterEscape = false;
    runDialog(dialog, [&] {
        // Shown first, so that both watch the dialog's keys, then hidden.
        close->hide();
        cancel->hide();
        QTest::keyClick(edit, Qt::Key_Escape);
        openAfterEscape = dialog.isVisible();
    });
    EXPECT_EQ(closed, 0);
    // The dialog's own Esc handling stays in place.
    EXPECT_FALSE(openAfterEscape);
}

TEST_F(ButtonDialog, HelpOpensTheNearestTopicOrElseFiresItsClick)
{
    QList<int> topics;
    SetHelpTopicOpener([&](int context) { topics << context; });
    int clicks = 0;
    QObject::connect(help, &QPushButton::clicked, [&] { ++clicks; });

    help->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(topics.isEmpty());

    // The button has no topic of its own here, so the one of the enclosing dialog, 62, is used.
    dialog.setProperty(kHelpContextProperty, 62);
    help->click();
    QCoreApplication::processEvents();
    // The button's own topic, 63, is nearer and wins over the dialog's 62, which is still set.
    help->setProperty(kHelpContextProperty, 63);
    QTest::mouseClick(help, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(topics, (QList<int>{62, 63}));
    // Still 1 from the first click: opening a topic takes the place of the clicked signal.
    EXPECT_EQ(clicks, 1);

    // Setting an invalid QVariant removes a dynamic property, which brings back the state without
    // a topic; the Space key then fires the click.
    dialog.setProperty(kHelpContextProperty, QVariant());
    help->setProperty(kHelpContextProperty, QVariant());
    QTest::keyClick(help, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
}

} // namespace
