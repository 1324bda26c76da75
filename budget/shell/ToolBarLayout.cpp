/*
 * Computes tool-bar geometry directly, without Qt layouts. LayoutBar() sets each bar's width and
 * height from its children, and LayoutRows() relies on those sizes to wrap the bars, so the bars
 * must be laid out first.
 */
#include "ToolBarLayout.h"

#include <QFrame>
#include <QToolButton>
#include <QWidget>

namespace ToolBarLayout {

// Big buttons are not chosen by any command of the program; they keep the
// proportions of the small ones.
int ButtonSize(bool bigButtons) { return bigButtons ? 38 : kButtonSize; }
int BarHeight(bool bigButtons) { return bigButtons ? 41 : kBarHeight; }
int PanelHeight(bool bigButtons) { return bigButtons ? 43 : kPanelHeight; }

void LayoutBar(QWidget *bar, bool bigButtons)
{
    const int size = ButtonSize(bigButtons);
    int x = 1;
    QWidget *previous = nullptr;
    for (QObject *child : bar->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // isHidden() rather than isVisible(): children of a window not yet shown still count.
        if (!widget || widget->isHidden())
            continue;
        if (auto *button = qobject_cast<QToolButton *>(widget)) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setGeometry(x, 1, size, size);
            x += size;
        } else if (qobject_cast<QFrame *>(widget)) {
            // A separator already leaves 3 pixels after itself, so the gap before one is added
            // only when a button precedes it.
            if (previous && !qobject_cast<QFrame *>(previous))
                x += 3;
            // Centred on the buttons: y is 1 + (25 - 23) / 2 = 2 for small ones, 8 for big ones.
            widget->setGeometry(x, 1 + (size - kBevelHeight) / 2, widget->width(), kBevelHeight);
            x += widget->width() + 3;
        } else {
            continue;
        }
        previous = widget;
    }
    bar->resize(x, BarHeight(bigButtons));
}

void LayoutRows(QWidget *panel, const QList<QWidget *> &bars, bool bigButtons)
{
    int height = PanelHeight(bigButtons);
    int left = 0;
    int top = 2;
    bool firstOfRow = true;
    for (QWidget *bar : bars) {
        if (bar->isHidden())
            continue;
        // The very first bar stays on the first row even when wider than the panel.
        if (!firstOfRow && left + bar->width() > panel->width()) {
            left = 0;
            // With small bars, the second row starts at 30 and the panel grows to 58.
            top = height;
            height += bar->height();
        }
        bar->move(left, top);
        left += bar->width();
        firstOfRow = false;
    }
    panel->setFixedHeight(height);
}

} // namespace ToolBarLayout
