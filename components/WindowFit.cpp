/*
 * Measures in pixels what headers, cells and layouts need, and sizes sections, views and windows
 * to it. For lists, SectionsLength adds up the columns, SectionsRoom adds the frame and scroll
 * bar, and WidenToSections makes the sum a minimum width. For windows, AvailableArea gives the
 * usable part of the screen, from which the frame allowances are taken off.
 */
#include "WindowFit.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace {

// What the window manager adds around a window, at most; the frame is unknown
// before the window first shows.
constexpr int kCadreHorizontal = 16;
constexpr int kCadreVertical = 40;

} // namespace

void FitSectionsToTitles(QHeaderView *header)
{
    for (int section = 0; section < header->count(); ++section) {
        // A hidden section reports a size of 0 and would always look too narrow.
        if (header->isSectionHidden(section))
            continue;
        const int needed = header->sectionSizeHint(section);
        if (header->sectionSize(section) < needed)
            header->resizeSection(section, needed);
    }
}

int SectionsLength(const QHeaderView *header)
{
    int length = 0;
    for (int section = 0; section < header->count(); ++section)
        if (!header->isSectionHidden(section))
            length += header->sectionSize(section);
    return length;
}

int SectionsRoom(const QAbstractScrollArea *view, const QHeaderView *header)
{
    // The scroll bar is counted whether it shows or not. Columns of 100 and 60, a frame of 1 and a
    // bar of 16 make 160 + 2 + 16 = 178.
    return SectionsLength(header) + 2 * view->frameWidth()
           + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

void WidenToSections(QAbstractScrollArea *view, const QHeaderView *header)
{
    // The minimum is a snapshot: sections widened later need another call.
    view->setMinimumWidth(SectionsRoom(view, header));
}

int CellWidth(const QAbstractItemView *view, const QString &text, const QIcon &icon)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (!icon.isNull()) {
        const int side = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.icon = icon;
        option.features |= QStyleOptionViewItem::HasDecoration;
        // A view whose icon size was never set reports an invalid one; the style's small icon size
        // then stands in.
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(side, side);
    }
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view).width();
}

void WidenSection(QHeaderView *header, int section, int width)
{
    if (header->sectionSize(section) < width)
        header->resizeSection(section, width);
}

void FitColumnsToContents(QTableView *view)
{
    view->resizeColumnsToContents();
    WidenToSections(view, view->horizontalHeader());
}

namespace {

QRect AvailableArea(const QWidget *window)
{
    // Without any screen the rectangle is empty, and both callers then leave the window as it is.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void SizeToContents(QWidget *window)
{
    QLayout *layout = window->layout();
    const QRect area = AvailableArea(window);
    if (!layout || area.isEmpty())
        return;
    // The width is settled first, since the height of wrapped texts depends on it: on an area 1920
    // wide it stops at 1904.
    const int width = std::min(window->sizeHint().width(), area.width() - kCadreHorizontal);
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : window->sizeHint().height();
    window->resize(width, std::min(height, area.height() - kCadreVertical));
}

void PlaceInsideScreen(QWidget *window)
{
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return;
    // The minimum size is applied last and so wins over the screen's room.
    const QSize size = window->size().boundedTo(QSize(area.width() - kCadreHorizontal, area.height() - kCadreVertical))
                           .expandedTo(window->minimumSize());
    window->resize(size);
    // An area 1920 wide and a window of 800 give (1920 - 800 - 16) / 2 = 552 from the left edge. A
    // window larger than the room would give a negative offset; 0 keeps its top left corner on the
    // screen.
    const int x = area.left() + std::max(0, (area.width() - size.width() - kCadreHorizontal) / 2);
    const int y = area.top() + std::max(0, (area.height() - size.height() - kCadreVertical) / 2);
    window->move(x, y);
}
