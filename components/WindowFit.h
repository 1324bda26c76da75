#pragma once
// Windows and lists laid out so that what they hold shows whole: column titles
// never narrower than their text, windows opened inside the screen.

class QAbstractItemView;
class QAbstractScrollArea;
class QHeaderView;
class QIcon;
class QTableView;
class QString;
class QWidget;

// Widens every visible section whose title needs more room than it has (the
// header's font and the style's margins, every line of a title on two lines).
void FitSectionsToTitles(QHeaderView *header);

// The width the visible sections take together.
int SectionsLength(const QHeaderView *header);

// The width of the view's visible columns, its frame and a vertical scroll bar.
int SectionsRoom(const QAbstractScrollArea *view, const QHeaderView *header);

// Makes the view ask a layout for that room: never narrower than what its
// columns show.
void WidenToSections(QAbstractScrollArea *view, const QHeaderView *header);

// The width a cell of the view needs to show that text, after that icon,
// whole: what the view's own delegate measures for such a cell.
int CellWidth(const QAbstractItemView *view, const QString &text, const QIcon &icon);

// Widens the section to `width` when it is narrower; never narrows it.
void WidenSection(QHeaderView *header, int section, int width);

// Sizes every visible column to its title and to the cells it holds, then
// makes the view ask a layout for their room (WidenToSections).
void FitColumnsToContents(QTableView *view);

// Brings a top-level window, before it shows, inside the available area of
// its screen: no larger than that area (its frame allowed for), centred in it.
void PlaceInsideScreen(QWidget *window);

// Sizes a top-level window, before it shows, to what its layout asks at its
// natural width, wrapped texts included, within the available area of its
// screen: Qt's own first sizing stops at two thirds of the screen's height.
void SizeToContents(QWidget *window);
