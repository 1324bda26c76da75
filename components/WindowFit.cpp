#include "WindowFit.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStyle>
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
    return SectionsLength(header) + 2 * view->frameWidth()
           + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

void WidenToSections(QAbstractScrollArea *view, const QHeaderView *header)
{
    view->setMinimumWidth(SectionsRoom(view, header));
}

namespace {

QRect AvailableArea(const QWidget *window)
{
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
    const int width = std::min(window->sizeHint().width(), area.width() - kCadreHorizontal);
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : window->sizeHint().height();
    window->resize(width, std::min(height, area.height() - kCadreVertical));
}

void PlaceInsideScreen(QWidget *window)
{
    const QRect area = AvailableArea(window);
    if (area.isEmpty())
        return;
    const QSize size = window->size().boundedTo(QSize(area.width() - kCadreHorizontal, area.height() - kCadreVertical))
                           .expandedTo(window->minimumSize());
    window->resize(size);
    const int x = area.left() + std::max(0, (area.width() - size.width() - kCadreHorizontal) / 2);
    const int y = area.top() + std::max(0, (area.height() - size.height() - kCadreVertical) / 2);
    window->move(x, y);
}
