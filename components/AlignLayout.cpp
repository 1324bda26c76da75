/*
 * Places child widgets against the edges of the parent and gives what remains to the client
 * children. The list FItems holds the items with their docking side, and setGeometry carves the
 * free rectangle down side by side. The current size and position of the widgets are themselves
 * input: size decides how thick a strip is, position decides the order among strips on one side.
 * Code that resizes a docked child must therefore call Relayout afterwards, as SetHeight does.
 */
#include "AlignLayout.h"

#include <QWidget>
#include <algorithm>

AlignLayout::AlignLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

AlignLayout::~AlignLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. Deleting a QWidgetItem
    // leaves its widget alive, as that belongs to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AlignLayout::addWidget(QWidget *widget, TAlign align)
{
    addChildWidget(widget);
    FItems.append({new QWidgetItem(widget), align});
    invalidate();
}

void AlignLayout::SetAlign(QWidget *widget, TAlign align)
{
    const int index = indexOf(widget);
    if (index < 0) {
        addWidget(widget, align);
        return;
    }
    // An unchanged side returns early and costs no new layout pass.
    if (FItems[index].align == align)
        return;
    FItems[index].align = align;
    Relayout();
}

TAlign AlignLayout::Align(const QWidget *widget) const
{
    const int index = indexOf(widget);
    return index < 0 ? TAlign::alNone : FItems.at(index).align;
}

AlignLayout *AlignLayout::OfParent(const QWidget *widget)
{
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    return parent ? qobject_cast<AlignLayout *>(parent->layout()) : nullptr;
}

void AlignLayout::Relayout()
{
    invalidate();
    activate();
}

void AlignLayout::SetHeight(QWidget *widget, int height)
{
    if (AlignLayout *docking = OfParent(widget)) {
        // The new size must be set before Relayout, which reads the height back from the widget.
        widget->resize(widget->width(), height);
        docking->Relayout();
    } else if (widget->parentWidget() && widget->parentWidget()->layout()) {
        // Another kind of layout would override a plain resize at its next pass, so the height is
        // fixed.
        widget->setFixedHeight(height);
    } else {
        widget->resize(widget->width(), height);
    }
}

void AlignLayout::addItem(QLayoutItem *item)
{
    // Items that arrive through Qt's generic interface get no side: setGeometry does not move them
    // and dockedSize does not count them.
    FItems.append({item, TAlign::alNone});
}

QLayoutItem *AlignLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? FItems.at(index).item : nullptr;
}

QLayoutItem *AlignLayout::takeAt(int index)
{
    return index >= 0 && index < count() ? FItems.takeAt(index).item : nullptr;
}

int AlignLayout::indexOf(const QWidget *widget) const
{
    for (int i = 0; i < count(); ++i)
        if (FItems.at(i).item->widget() == widget)
            return i;
    return -1;
}

// Docked siblings stack in the order of their position, as the family's forms
// expect after a strip was dragged and docked again.
QList<AlignLayout::Docked> AlignLayout::itemsDockedTo(TAlign align) const
{
    QList<Docked> docked;
    for (const Docked &d : FItems)
        if (d.align == align && !d.item->isEmpty())
            docked.append(d);
    // Smaller keys are placed first, nearest their edge. Bottom and right are negated for this:
    // strips with bottom edges at 299 and 279 give -299 and -279, so the lower one comes first.
    auto position = [align](const Docked &d) {
        const QRect g = d.item->widget() ? d.item->widget()->geometry() : d.item->geometry();
        switch (align) {
        case TAlign::alBottom: return -g.bottom();
        case TAlign::alLeft: return g.left();
        case TAlign::alRight: return -g.right();
        default: return g.top();
        }
    };
    // A stable sort keeps the order of insertion for equal positions, such as widgets not placed
    // yet.
    std::stable_sort(docked.begin(), docked.end(),
                     [&](const Docked &a, const Docked &b) { return position(a) < position(b); });
    return docked;
}

static QSize ownSize(const QLayoutItem *item)
{
    return item->widget() ? item->widget()->size() : item->sizeHint();
}

// Adds heights of top and bottom strips and widths of left and right ones; the client adds both. A
// top strip 30 high, a left one 100 wide and a client of 200 by 150 give 300 by 180 before
// margins. Only the client's share depends on minimum.
QSize AlignLayout::dockedSize(bool minimum) const
{
    int height = 0, width = 0;
    for (const Docked &d : FItems) {
        if (d.item->isEmpty())
            continue;
        const QSize own = ownSize(d.item);
        if (d.align == TAlign::alTop || d.align == TAlign::alBottom)
            height += own.height();
        else if (d.align == TAlign::alLeft || d.align == TAlign::alRight)
            width += own.width();
        else if (d.align == TAlign::alClient) {
            const QSize client = minimum ? d.item->minimumSize() : d.item->sizeHint();
            height += client.height();
            width += client.width();
        }
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize AlignLayout::sizeHint() const { return dockedSize(false); }
QSize AlignLayout::minimumSize() const { return dockedSize(true); }

// A docked widget gets its rectangle as it is, also when the free area is
// smaller than the widget (a form not yet shown): QWidgetItem would shrink it
// to a default size, and the docked widget's own height would be lost.
static void place(QLayoutItem *item, const QRect &rect)
{
    if (QWidget *widget = item->widget())
        widget->setGeometry(rect);
    else
        item->setGeometry(rect);
}

void AlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // contentsRect is derived from the rectangle stored by the base call above, so that call must
    // come first.
    QRect free = contentsRect();
    for (const Docked &d : itemsDockedTo(TAlign::alTop)) {
        const int h = ownSize(d.item).height();
        place(d.item, QRect(free.left(), free.top(), free.width(), h));
        free.setTop(free.top() + h);
    }
    for (const Docked &d : itemsDockedTo(TAlign::alBottom)) {
        const int h = ownSize(d.item).height();
        // QRect's bottom is inclusive: with free.bottom() at 299 and h at 20, the strip starts at
        // 280 and the free area then ends at 279.
        place(d.item, QRect(free.left(), free.bottom() - h + 1, free.width(), h));
        free.setBottom(free.bottom() - h);
    }
    for (const Docked &d : itemsDockedTo(TAlign::alLeft)) {
        const int w = ownSize(d.item).width();
        place(d.item, QRect(free.left(), free.top(), w, free.height()));
        free.setLeft(free.left() + w);
    }
    for (const Docked &d : itemsDockedTo(TAlign::alRight)) {
        const int w = ownSize(d.item).width();
        place(d.item, QRect(free.right() - w + 1, free.top(), w, free.height()));
        free.setRight(free.right() - w);
    }
    // Several client children would all receive this same rectangle.
    for (const Docked &d : itemsDockedTo(TAlign::alClient))
        place(d.item, free);
}
