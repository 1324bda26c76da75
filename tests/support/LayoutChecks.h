#pragma once
// What a user sees of a window at its default size on the smallest screen the
// family is used on (1280×800, given to the offscreen platform by the test's
// SCREEN option): each check names what is cut, so a failure says where.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

class QAbstractItemView;
class QDialog;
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

// Every visible column of the view shows the text of its cells on view whole:
// it is not narrower than they ask (the view's own measure, the one it sizes
// a column to its contents by).
testing::AssertionResult ContenusEntiers(const QAbstractItemView *view);

// The window, frame included, lies inside the screen; a document window lies
// inside the area that shows it as well.
testing::AssertionResult DansEcran(const QWidget *window);

// Every visible control of the window (buttons, labels, edits, lists, tab
// bars, group boxes) lies whole inside its parent and is not smaller than its
// minimum size hint.
testing::AssertionResult ControlesEntiers(const QWidget *window);

// Every visible tab shows whole, without scroll buttons.
testing::AssertionResult OngletsEntiers(const QTabBar *bar);

// No two visible controls of one parent overlap, nor touch (the buttons of a
// tool bar and a framed caption strip over what it heads excepted, side by
// side by design).
testing::AssertionResult ControlesSepares(const QWidget *window);

// Every check above over a shown window: the title the window manager
// receives its own (Qt's desktop platform appends " — " and the application's
// display name to every title not ending with it, whenever the program set a
// display name), inside the screen, its controls whole and apart, every
// visible header's titles whole and its columns within it, their cells whole,
// every tab bar whole; then again on each page of its tab widgets and stacks
// (wizards) in turn, each put back on its page after. Every fault is listed,
// with the page it is on; `name` names the window's pictures.
testing::AssertionResult FenetreEntiere(QWidget *window, const QString &name = QString());

// Does what a user does to open a window (`open`): every dialog that shows
// modally meanwhile is checked whole in its own event loop and then closed,
// unless `answer` takes it (a question or a password on the way, answered
// and let run); a window `open` returns is checked once it shows. Fails when
// no window was checked.
testing::AssertionResult OuverteEntiere(const std::function<QWidget *()> &open, const QString &name,
                                        const std::function<bool(QDialog *)> &answer = {});

// Measures every dialog of the program that shows while it lives, as a user
// meets it inside a flow the test runs and answers: as it closes, what the
// user answered. Qt's own dialogs (print, preview, files) are Qt's business.
// Each fault is listed once, with the window it is on.
class FenetresEnChemin
{
public:
    FenetresEnChemin();
    ~FenetresEnChemin();
    FenetresEnChemin(const FenetresEnChemin &) = delete;
    FenetresEnChemin &operator=(const FenetresEnChemin &) = delete;

    // A window the program repaints while it works without waiting (a run
    // telling its steps) is measured too at each frame it paints.
    void AChaqueImage(QWidget *window);
    // The classes of the windows measured, in the order they were first.
    QStringList Mesurees() const;
    // Every fault found so far.
    testing::AssertionResult Resultat() const;

private:
    class Guet;
    std::unique_ptr<Guet> FGuet;
};

// A picture of the window for a human to look at, under the test's output
// folder when VEK_LAYOUT_PICTURES names one; nothing otherwise.
void Photo(QWidget *window, const QString &name);

} // namespace LayoutChecks
