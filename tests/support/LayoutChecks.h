#pragma once
// What a user sees of a window at its default size on the smallest screen the
// family is used on (1280×800, given to the offscreen platform by the test's
// SCREEN option): each check names what is cut, so a failure says where.

#include <QString>
#include <gtest/gtest.h>

class QHeaderView;
class QTabBar;
class QWidget;

namespace LayoutChecks {

// The screen the tests run on is the 1280×800 one.
testing::AssertionResult EcranDeTest();

// Every line of every visible section's title fits its section (the header's
// font and the style's margins) and the header is high enough for its lines.
testing::AssertionResult TitresEntiers(const QHeaderView *header);

// Every visible section lies within the header's width: nothing past its edge.
testing::AssertionResult SectionsVisibles(const QHeaderView *header);

// The window, frame included, lies inside the screen.
testing::AssertionResult DansEcran(const QWidget *window);

// Every visible control of the window (buttons, labels, edits, lists, tab
// bars, group boxes) lies whole inside its parent and is not smaller than its
// minimum size hint.
testing::AssertionResult ControlesEntiers(const QWidget *window);

// Every visible tab shows whole, without scroll buttons.
testing::AssertionResult OngletsEntiers(const QTabBar *bar);

// A picture of the window for a human to look at, under the test's output
// folder when VEK_LAYOUT_PICTURES names one; nothing otherwise.
void Photo(QWidget *window, const QString &name);

} // namespace LayoutChecks
