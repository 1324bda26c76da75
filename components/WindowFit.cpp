#include "WindowFit.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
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

void PlaceInsideScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->size().boundedTo(QSize(area.width() - kCadreHorizontal, area.height() - kCadreVertical))
                           .expandedTo(window->minimumSize());
    window->resize(size);
    const int x = area.left() + std::max(0, (area.width() - size.width() - kCadreHorizontal) / 2);
    const int y = area.top() + std::max(0, (area.height() - size.height() - kCadreVertical) / 2);
    window->move(x, y);
}
