// The strips, tool-bar button and grid of the list windows, driven offscreen.
#include "ExpandButton.h"
#include "MavoDBGrid.h"
#include "MavoSpeedButton.h"
#include "WidgetDriving.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A list window in small: a strip docked at the top over a client control.
struct ListForm
{
    // The window is 300 by 400 and the strip 96 high, which leaves the client 400 - 96 = 304. The
    // expected rectangles of the tests below derive from these sizes.
    QWidget window;
    AlignLayout *layout = new AlignLayout(&window);
    TExpandPanel *panel = new TExpandPanel;
    QWidget *client = new QWidget;
    // The senders are stored, not just counted, so a test can check how often an event fired and
    // which object it named.
    QList<QObject *> collapses, expands, closes;

    ListForm()
    {
        window.resize(300, 400);
        panel->resize(300, 96);
        layout->addWidget(panel, TAlign::alTop);
        layout->addWidget(client, TAlign::alClient);
        QObject::connect(panel, &TExpandPanel::OnCollapse, [this](QObject *s) { collapses.append(s); });
        QObject::connect(panel, &TExpandPanel::OnExpand, [this](QObject *s) { expands.append(s); });
        QObject::connect(panel, &TExpandPanel::OnClose, [this](QObject *s) { closes.append(s); });
        // The window must be shown and active before a test clicks in it, moves the focus or reads
        // a laid-out geometry.
        ShowActive(&window);
    }
    void clickTriangle() { QTest::mouseClick(panel->ExpandButton(), Qt::LeftButton, {}, QPoint(4, 4)); }
    void clickCross() { QTest::mouseClick(panel->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5)); }
};

TEST(ExpandPanel, TriangleFoldsAndUnfoldsToTheHeightItHad)
{
    ListForm form;
    EXPECT_EQ(form.client->geometry(), QRect(0, 96, 300, 304));
    form.clickTriangle();
    EXPECT_EQ(form.panel->height(), TExpandPanel::CollapsedHeight);
    EXPECT_EQ(form.panel->State(), esCollapse);
    // The folded strip is 11 pixels high, so the client grows to 400 - 11 = 389.
    EXPECT_EQ(form.client->geometry(), QRect(0, 11, 300, 389));

    // A resize while folded must not replace the remembered height: the next click still unfolds
    // to 96, not 50.
    form.panel->resize(300, 50);
    form.clickTriangle();
    EXPECT_EQ(form.panel->height(), 96);
    EXPECT_EQ(form.panel->State(), esExpand);
    EXPECT_EQ(form.client->geometry(), QRect(0, 96, 300, 304));

    // Resized while unfolded: that is the height it unfolds to next time.
    form.panel->resize(300, 120);
    form.clickTriangle();
    form.clickTriangle();
    EXPECT_EQ(form.panel->height(), 120);
}

// A part of a form builds its strips while it is still small, before the
// form shows: the strips keep their own heights once it has its real size.
TEST(ExpandPanel, StripsDockedInATooSmallPartKeepTheirHeights)
{
    QWidget window;
    auto *part = new QWidget(&window);
    // The strips ask for 60 + 80 = 140 pixels in a part just 30 high. If the layout squeezed them
    // now and took the result as their height, they would stay too small after the part grows.
    part->resize(100, 30);
    auto *layout = new AlignLayout(part);
    auto *top = new TExpandPanel(part);
    top->SetAlign(TAlign::alTop);
    AlignLayout::SetHeight(top, 60);
    auto *bottom = new TExpandPanel(part);
    bottom->SetAlign(TAlign::alBottom);
    AlignLayout::SetHeight(bottom, 80);
    auto *client = new QWidget(part);
    layout->addWidget(client, TAlign::alClient);
    window.resize(400, 300);
    part->setGeometry(0, 0, 400, 300);
    ShowActive(&window);
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 60));
    EXPECT_EQ(bottom->geometry(), QRect(0, 220, 400, 80));
    // What remains between the strips is 300 - 60 - 80 = 160.
    EXPECT_EQ(client->geometry(), QRect(0, 60, 400, 160));
}

// A listener can tell a user's click from a change made in code by the sender. Both routes lead to
// the same height and state, and the triangle follows a state set through the panel.
TEST(ExpandPanel, SenderOfTheFoldEventsIsThePanelInCodeAndTheTriangleOnClick)
{
    ListForm form;
    form.panel->SetState(esCollapse);
    // Setting the state it already has fires no second event, hence the count of one below.
    form.panel->SetState(esCollapse);
    ASSERT_EQ(form.collapses.size(), 1);
    EXPECT_EQ(form.collapses.at(0), form.panel);
    EXPECT_EQ(form.panel->height(), TExpandPanel::CollapsedHeight);
    EXPECT_EQ(form.panel->ExpandButton()->State(), esCollapse);

    form.clickTriangle();
    ASSERT_EQ(form.expands.size(), 1);
    EXPECT_EQ(form.expands.at(0), form.panel->ExpandButton());
    EXPECT_EQ(form.panel->height(), 96);

    form.clickTriangle();
    ASSERT_EQ(form.collapses.size(), 2);
    EXPECT_EQ(form.collapses.at(1), form.panel->ExpandButton());
    form.panel->SetState(esExpand);
    ASSERT_EQ(form.expands.size(), 2);
    EXPECT_EQ(form.expands.at(1), form.panel);
    EXPECT_EQ(form.panel->height(), 96);
}

// When closing is not allowed, the click neither hides the panel nor fires OnClose.
TEST(ExpandPanel, CrossClosesThePanelOnlyWhenItMay)
{
    ListForm form;
    form.panel->SetCanClose(false);
    form.clickCross();
    EXPECT_TRUE(form.panel->isVisible());
    EXPECT_TRUE(form.closes.isEmpty());

    form.panel->SetCanClose(true);
    form.clickCross();
    EXPECT_FALSE(form.panel->isVisible());
    ASSERT_EQ(form.closes.size(), 1);
    EXPECT_EQ(form.closes.at(0), form.panel);
    // Hiding a child merely posts a layout request in Qt, so the layout is activated by hand
    // before the client's new geometry is read.
    form.layout->activate();
    EXPECT_EQ(form.client->geometry(), QRect(0, 0, 300, 400));
}

// The sampled pixel lies on the cross in both images, so the comparison is about its colour: black
// when active, the palette's dark shade when not.
TEST(ExpandPanel, CrossLooksActiveOrGreyed)
{
    TCloseButton cross;
    QImage active = cross.grab().toImage();
    cross.SetActive(false);
    QImage inactive = cross.grab().toImage();
    EXPECT_EQ(active.pixel(5, 5), QColor(Qt::black).rgb());
    EXPECT_EQ(inactive.pixel(5, 5), cross.palette().color(QPalette::Dark).rgb());
}

// Each sampled point lies on the outline of one triangle and off the other, so the pair of checks
// tells the two directions apart.
TEST(ExpandPanel, TrianglePointsDownUnfoldedAndRightFolded)
{
    TExpandButton button;
    const QRgb outline = button.palette().color(QPalette::Dark).rgb();
    QImage down = button.grab().toImage();
    button.SetState(esCollapse);
    QImage right = button.grab().toImage();
    EXPECT_EQ(down.pixel(8, 2), outline);   // the top edge of the downward triangle
    EXPECT_NE(right.pixel(8, 2), outline);
    EXPECT_EQ(right.pixel(2, 8), outline);  // the left edge of the rightward one
    EXPECT_NE(down.pixel(2, 8), outline);
}

TEST(ExpandPanel, DraggedBelowTheMiddleItDocksAtTheBottom)
{
    ListForm form;
    form.panel->SetCanMove(true);
    // The drop point, 260, lies below the middle of the 400-pixel window at 200. The strip then
    // docks at 400 - 96 = 304 and the client moves up to 0.
    Drag(form.panel, QPoint(100, 3), QPoint(100, 260));
    EXPECT_EQ(form.panel->Align(), TAlign::alBottom);
    EXPECT_EQ(form.panel->geometry(), QRect(0, 304, 300, 96));
    EXPECT_EQ(form.client->geometry(), QRect(0, 0, 300, 304));

    // The points are relative to the strip, which now starts at 304. The drop is thus at 304 - 250
    // = 54 in the window, in the upper half, and the strip goes back to the top.
    Drag(form.panel, QPoint(100, 3), QPoint(100, -250));
    EXPECT_EQ(form.panel->Align(), TAlign::alTop);
    EXPECT_EQ(form.panel->geometry(), QRect(0, 0, 300, 96));
}

TEST(ExpandPanel, WhereAPressStartsADrag)
{
    // One row gives the two switches, the point pressed and whether the strip should move. Without
    // bars the press has to fall in a limited zone near the top: (100, 5) starts a drag, while
    // (100, 20) is too low and (5, 3) too far left.
    struct Case
    {
        const char *name;
        bool canMove;
        bool bars;
        QPoint press;
        bool moves;
    };
    const Case cases[] = {
        {"fixed panel", false, true, QPoint(100, 3), false},
        {"bars: anywhere", true, true, QPoint(100, 60), true},
        {"no bars: top strip", true, false, QPoint(100, 5), true},
        {"no bars: below the strip", true, false, QPoint(100, 20), false},
        {"no bars: left of the strip", true, false, QPoint(5, 3), false},
    };
    // Dropped 250 pixels down: below the middle of the 400-pixel form.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListForm form;
        form.panel->SetCanMove(c.canMove);
        form.panel->SetShowBars(c.bars);
        // The strip starts at y 0, so a drag of 250 leaves it at 250 when it floats, with no
        // alignment. A docked one is moved on to 400 - 96 = 304, and one that may not be dragged
        // stays at 0, aligned to the top.
        Drag(form.panel, c.press, c.press + QPoint(0, 250));
        // With the bars it docks at the bottom; without them it stays where it was dropped.
        EXPECT_EQ(form.panel->y(), !c.moves ? 0 : c.bars ? 304 : 250);
        EXPECT_EQ(form.panel->Align(), !c.moves ? TAlign::alTop : c.bars ? TAlign::alBottom : TAlign::alNone);
    }
}

// The triangle also works on a plain widget given through SetPanel, without a TExpandPanel around
// it: it both moves and folds that widget.
TEST(ExpandPanel, TriangleDragsTheStripItIsLinkedTo)
{
    QWidget window;
    window.resize(300, 400);
    auto *layout = new AlignLayout(&window);
    auto *strip = new QWidget;
    strip->resize(300, 60);
    layout->addWidget(strip, TAlign::alTop);
    auto *triangle = new TExpandButton(strip);
    triangle->SetPanel(strip);
    ShowActive(&window);
    // Nothing in the test positions the button; linking and showing it is enough to put it at this
    // corner.
    EXPECT_EQ(triangle->pos(), QPoint(1, 1));

    Drag(triangle, QPoint(4, 4), QPoint(4, 300));
    EXPECT_EQ(layout->Align(strip), TAlign::alBottom);
    // The strip is 60 high, so docked at the bottom it starts at 400 - 60 = 340.
    EXPECT_EQ(strip->geometry(), QRect(0, 340, 300, 60));
    // The click that ends the drag does not fold the strip.
    EXPECT_EQ(triangle->State(), esExpand);
    // A press and release without movement still folds the strip, so the finished drag has not
    // left the button ignoring clicks.
    QTest::mouseClick(triangle, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(triangle->State(), esCollapse);
    EXPECT_EQ(strip->height(), TExpandPanel::CollapsedHeight);
}

// Focus coming into the panel fires nothing. OnExit fires once, when focus goes to a control
// outside, and its sender is the panel's parent window, not the panel.
TEST(ExpandPanel, LeavingThePanelsControlsFiresExitWithTheParent)
{
    ListForm form;
    auto *inside = new QLineEdit(form.panel);
    inside->setGeometry(20, 20, 100, 20);
    auto *outside = new QLineEdit(form.client);
    inside->show();
    outside->show();
    QList<QObject *> exits;
    QObject::connect(form.panel, &TExpandPanel::OnExit, [&](QObject *s) { exits.append(s); });
    inside->setFocus();
    EXPECT_TRUE(exits.isEmpty());
    outside->setFocus();
    ASSERT_EQ(exits.size(), 1);
    EXPECT_EQ(exits.at(0), &form.window);
}

// With a menu attached, the press opens it and the button stays down while it is open. Press and
// release then count as no click.
TEST(MavoSpeedButton, PressShowsTheMenuUnderTheButton)
{
    QWidget window;
    auto *button = new TMavoSpeedButton(&window);
    button->setGeometry(40, 30, 24, 22);
    QMenu menu;
    menu.addAction("Un");
    button->SetPopupMenu(&menu);
    int clicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
    ShowActive(&window);

    QPoint shownAt(-1, -1);
    // The checks after the mouse calls already need shownAt, so the menu has to be read and closed
    // while the press is still being handled. The timer does this from the menu's event loop,
    // polling until the menu is the active popup; nothing else here would close it.
    auto *timer = new QTimer(&menu);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() != &menu)
            return;
        shownAt = menu.pos();
        EXPECT_TRUE(button->isDown());
        menu.close();
        timer->stop();
    });
    timer->start(5);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    // The menu's top left corner sits at the button's bottom left corner, in screen coordinates.
    EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(clicks, 0);
}

TEST(MavoSpeedButton, WithoutAMenuItIsAPlainButton)
{
    QWidget window;
    auto *button = new TMavoSpeedButton(&window);
    int clicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
    ShowActive(&window);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    // The menu is deleted while the button still has it set. The button must then go back to plain
    // clicks rather than use the dead pointer.
    auto *menu = new QMenu;
    button->SetPopupMenu(menu);
    delete menu;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
}

// The model is declared before the grid because members are destroyed in reverse order: the grid
// goes first, while the model it shows still exists.
struct GridForm
{
    QStandardItemModel model{3, 2};
    TMavoDBGrid grid;

    GridForm()
    {
        const char *rows[][2] = {{"6011", "Achats"}, {"6068", "Autres matières"}, {"6070", "Marchandises"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                model.setItem(r, c, new QStandardItem(QString::fromUtf8(rows[r][c])));
        grid.setModel(&model);
        grid.resize(300, 200);
        ShowActive(&grid);
    }
};

TEST(MavoDBGrid, ColumnTextOfTheCurrentRow)
{
    GridForm form;
    // Without a current row there is no text to give, so the result is an empty string.
    form.grid.setCurrentIndex(QModelIndex());
    EXPECT_EQ(form.grid.GetColumnText(1), QString());
    form.grid.setCurrentIndex(form.model.index(1, 0));
    EXPECT_EQ(form.grid.GetColumnText(0), "6068");
    EXPECT_EQ(form.grid.GetColumnText(1), "Autres matières");
    // Both ends of the column range are tried on a two-column model: 2 is one past the last and -1
    // is below the first, and both give an empty string.
    EXPECT_EQ(form.grid.GetColumnText(2), QString());
    EXPECT_EQ(form.grid.GetColumnText(-1), QString());
}

TEST(MavoDBGrid, MouseEventsComeAfterTheGridHandledThem)
{
    GridForm form;
    const QRect cell = form.grid.visualRect(form.model.index(2, 1));
    // Starting at -1 makes the test fail if a signal never arrives, since no row has that number.
    int rowAtPress = -1, rowAtRelease = -1;
    QObject::connect(&form.grid, &TMavoDBGrid::OnMouseDown,
                     [&](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
                         EXPECT_EQ(sender, &form.grid);
                         EXPECT_EQ(button, Qt::LeftButton);
                         // The position is in viewport coordinates, the ones indexAt expects, and
                         // so leads back to the clicked row.
                         EXPECT_EQ(form.grid.indexAt(pos).row(), 2);
                         // The grid has already moved its current row to 2 by now, so a handler
                         // can read the clicked row from currentIndex().
                         rowAtPress = form.grid.currentIndex().row();
                     });
    QObject::connect(&form.grid, &TMavoDBGrid::OnMouseUp,
                     [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                         rowAtRelease = form.grid.currentIndex().row();
                     });
    QTest::mouseClick(form.grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(rowAtPress, 2);
    EXPECT_EQ(rowAtRelease, 2);
}

// The text is drawn on a white image with a yellow brush and a black pen. Colour alone then tells
// the outside of the cell, its background and the ink apart.
TEST(MavoDBGrid, WriteCellTextPlacesAndClipsTheText)
{
    struct Case
    {
        const char *name;
        Qt::Alignment alignment;
        QString text;
    };
    const Case cases[] = {
        {"left", Qt::AlignLeft, "8888"},
        {"right", Qt::AlignRight, "8888"},
        {"centre", Qt::AlignHCenter, "8888"},
        {"too long for the cell", Qt::AlignLeft, "88888888888888888888888888888888"},
    };
    // The cell covers x from 10 to 109 and y from 5 to 24, with 20 to 40 pixels of image around it
    // on its right and lower sides to catch ink that spills over.
    const QRect cell(10, 5, 100, 20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(140, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::yellow);
        painter.setPen(Qt::black);
        TMavoDBGrid::WriteCellText(painter, cell, 2, 2, c.text, c.alignment);
        // The width is taken before end(), while the painter still has its font.
        const int textWidth = painter.fontMetrics().horizontalAdvance(c.text);
        painter.end();

        int firstInk = -1, lastInk = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor colour = image.pixelColor(x, y);
                const bool inCell = cell.contains(x, y);
                // Both halves are checked at once: a pixel outside must stay white, so nothing is
                // painted beyond the cell, and one inside must not be white, so the background is
                // filled to the edges.
                EXPECT_EQ(colour == QColor(Qt::white), !inCell) << x << "," << y;
                if (inCell && colour != QColor(Qt::yellow)) {
                    if (firstInk < 0)
                        firstInk = x;
                    lastInk = x;
                }
            }
        ASSERT_GE(firstInk, 0);
        // Glyphs stand a pixel or two inside their advance.
        if (c.alignment == Qt::AlignRight) {
            // The last ink column must lie between 104 and 106, a little inside the cell's right
            // edge.
            EXPECT_LT(lastInk, 110 - 3);
            EXPECT_GE(lastInk, 110 - 3 - 3);
        } else if (c.alignment == Qt::AlignHCenter) {
            // The middle of the ink should be near the middle of the cell, 10 + 100 / 2 = 60.
            EXPECT_NEAR((firstInk + lastInk) / 2.0, 60, 3);
        } else {
            // The cell starts at 10 and the margin passed in is 2, so the ink begins at 12 or up
            // to three pixels later.
            EXPECT_GE(firstInk, 12);
            EXPECT_LE(firstInk, 12 + 3);
        }
        if (textWidth > cell.width()) {
            // Text that is too wide runs on to the right edge and is cut there: ink is expected up
            // to at least 109 - 3 = 106.
            EXPECT_GE(lastInk, cell.right() - 3);
        }
    }
}

} // namespace
