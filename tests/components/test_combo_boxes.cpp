// The completing combo box and the picture combo box, driven offscreen.
#include "ImageComboBox.h"
#include "WidgetDriving.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with the tested box between two line edits, so that the focus has somewhere to go, and
// counters for the box's two signals. The window owns the widgets through its layout.
struct Form
{
    QWidget window;
    QLineEdit *previous = new QLineEdit;
    TValidComboBox *box = new TValidComboBox;
    QLineEdit *next = new QLineEdit;
    int changes = 0;
    int exits = 0;

    explicit Form(const QStringList &items)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(previous);
        layout->addWidget(box);
        layout->addWidget(next);
        box->addItems(items);
        // Filling an empty combo box selects its first item, so selection and text are cleared to
        // start blank. This comes before the connections, which keeps the setup out of the counts.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        QObject::connect(box, &TValidComboBox::OnChange, [this] { ++changes; });
        QObject::connect(box, &TValidComboBox::OnExit, [this] { ++exits; });
        // A widget gets the keyboard focus only in an active window, so the window is shown before
        // setFocus().
        ShowActive(&window);
        box->setFocus(Qt::TabFocusReason);
    }
    QString selected() const { return box->lineEdit()->selectedText(); }
};

TEST(ValidComboBox, CompletesWithTheFirstItemThatBeginsWithTheTypedText)
{
    Form form({"6011", "6068", "6070"});
    ASSERT_TRUE(form.box->hasFocus());
    // "6" completes to 6011 with "011" selected; "0" replaces that selection, and the text "60"
    // completes again with "11" selected. The completion itself is no change of its own: two keys,
    // two changes.
    QTest::keyClicks(form.box, "60");
    EXPECT_EQ(form.box->currentText(), "6011");
    EXPECT_EQ(form.selected(), "11");
    EXPECT_EQ(form.changes, 2);

    // The key overwrites the selected "11", giving "606", which 6011 no longer matches; 6068 is
    // the next item that does.
    QTest::keyClick(form.box, Qt::Key_6);
    EXPECT_EQ(form.box->currentText(), "6068");
    EXPECT_EQ(form.selected(), "8");
    EXPECT_EQ(form.changes, 3);

    // Erasing the completion keeps what was typed.
    QTest::keyClick(form.box, Qt::Key_Backspace);
    // Backspace removes only the selected "8". Completing again at this point would restore 6068
    // and make erasing impossible.
    EXPECT_EQ(form.box->currentText(), "606");
    QTest::keyClick(form.box, Qt::Key_Backspace);
    EXPECT_EQ(form.box->currentText(), "60");

    // No item begins with it: the text stays as typed.
    QTest::keyClick(form.box, Qt::Key_9);
    EXPECT_EQ(form.box->currentText(), "609");
    EXPECT_TRUE(form.selected().isEmpty());
}

TEST(ValidComboBox, CompletionRegardsCase)
{
    // "abc" stands first, so a comparison that ignored case would stop there instead of at "ABD".
    Form form({"abc", "ABD"});
    QTest::keyClicks(form.box, "AB");
    EXPECT_EQ(form.box->currentText(), "ABD");
}

TEST(ValidComboBox, LeavingWithATextThatIsNoItem)
{
    struct Case
    {
        const char *name;
        bool alwaysValid;
        QString text;
        bool keepsFocus;
    };
    // Membership ignores case, unlike completion: "compte" is accepted for "COMPTE". Empty text
    // may also be left, even when the box insists on valid items.
    const Case cases[] = {
        {"not an item, always valid", true, "9999", true},
        {"not an item, not always valid", false, "9999", false},
        {"empty text", true, "", false},
        {"an item", true, "6011", false},
        {"an item in another case", true, "compte", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form form({"6011", "6068", "COMPTE"});
        form.box->SetAlwaysValid(c.alwaysValid);
        form.box->setEditText(c.text);
        form.next->setFocus(Qt::MouseFocusReason);
        // No events are processed in between, so the box must have taken the focus back by the
        // time setFocus() returns.
        EXPECT_EQ(form.box->hasFocus(), c.keepsFocus);
        EXPECT_EQ(form.next->hasFocus(), !c.keepsFocus);
        EXPECT_EQ(form.exits, c.keepsFocus ? 0 : 1);
    }
}

// The box that takes the focus back must not make the control the focus was
// going to act as if the user had left it.
TEST(ValidComboBox, TakingTheFocusBackIsNoLeaveOfTheOtherBox)
{
    Form form({"6011"});
    auto *other = new TValidComboBox;
    form.window.layout()->addWidget(other);
    other->addItem("7000");
    other->setEditText("bad");
    int otherExits = 0;
    QObject::connect(other, &TValidComboBox::OnExit, [&] { ++otherExits; });
    // SetAlwaysValid is not called here, so the refusal of "9999" rests on the box's default
    // setting.
    form.box->setEditText("9999");
    // The focus goes to the other box and straight back, so that box loses it as well; its OnExit
    // must stay silent even so.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(form.box->hasFocus());
    EXPECT_EQ(otherExits, 0);
}

// Builds a list of 8 by 8 pictures: 0 red, 1 green, 2 blue. The owner deletes it; with a null
// owner the caller must.
ImageList *threePictures(QObject *owner)
{
    auto *images = new ImageList(QSize(8, 8), owner);
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QPixmap picture(8, 8);
        picture.fill(colour);
        images->Add(picture);
    }
    return images;
}

TEST(ImageComboBox, PictureOfEachItem)
{
    struct Case
    {
        int equal;
        int defaultIndex;
        QList<int> pictures;   // for items 0 to 4
    };
    // With no common picture (-1), items 0 to 2 take the picture of their own number, and items 3
    // and 4, beyond the three pictures, take the default. With 2 as common picture, items 0 to 2
    // show 2 and the others still the default, 1. A default of -1 means no picture.
    const Case cases[] = {
        {-1, 0, {0, 1, 2, 0, 0}},
        {2, 1, {2, 2, 2, 1, 1}},
        {-1, -1, {0, 1, 2, -1, -1}},
    };
    TImageComboBox box;
    box.SetImageList(threePictures(&box));
    for (const Case &c : cases) {
        box.SetImageIndexEqual(c.equal);
        box.SetImageIndexDefault(c.defaultIndex);
        for (int item = 0; item < 5; ++item)
            EXPECT_EQ(box.PictureIndex(item), c.pictures.at(item)) << "item " << item << " equal " << c.equal;
    }
}

TEST(ImageComboBox, DrawsThePictureTwoPixelsFromTheLeftThenTheText)
{
    TImageComboBox box;
    box.addItems({"zéro", "un", "deux", "trois"});
    box.SetImageList(threePictures(&box));
    box.SetImageIndexDefault(0);
    // The fourth item has no picture of its own and falls back to default 0, red.
    const QColor expected[] = {Qt::red, Qt::green, Qt::blue, Qt::red};
    for (int item = 0; item < 4; ++item) {
        QImage image(120, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        box.DrawItem(painter, QRect(0, 0, 120, 16), item);
        painter.end();
        EXPECT_EQ(image.pixelColor(1, 3), QColor(Qt::white)) << item;
        // This pixel and the next are opposite corners of the picture: it covers x 2 to 9 and y 0
        // to 7, at the top of the rectangle rather than centred in its 16 pixels.
        EXPECT_EQ(image.pixelColor(2, 0), expected[item]) << item;
        EXPECT_EQ(image.pixelColor(9, 7), expected[item]) << item;
        // The search starts at x 12, right of the picture, and accepts any pixel that is not
        // white, because the shapes depend on the font.
        bool textDrawn = false;
        for (int x = 12; x < 120 && !textDrawn; ++x)
            for (int y = 1; y < 16 && !textDrawn; ++y)
                textDrawn = image.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_TRUE(textDrawn) << item;
    }
}

TEST(ImageComboBox, AListThatGoesIsForgotten)
{
    TImageComboBox box;
    QAbstractItemDelegate *platform = box.itemDelegate();
    // Without an owner, so that the test can delete the list while the box still uses it.
    auto *images = threePictures(nullptr);
    box.SetImageList(images);
    EXPECT_NE(box.itemDelegate(), platform);
    delete images;
    // The box has to notice the deletion by itself: it drops the pointer, puts back the delegate
    // it had before the list, and reports no picture.
    EXPECT_EQ(box.Images(), nullptr);
    EXPECT_EQ(box.itemDelegate(), platform);
    EXPECT_EQ(box.PictureIndex(0), -1);
}

} // namespace
