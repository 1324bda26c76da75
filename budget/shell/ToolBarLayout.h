#pragma once
// Layout of the main window's tool bars: each bar lines its separators and
// buttons up from the left, and the bars share the tool-bar panel row after
// row, a bar that no longer fits on a row starting the next one.

#include <QList>

class QWidget;

namespace ToolBarLayout {

inline constexpr int kPanelHeight = 30;
inline constexpr int kBarHeight = 28;
inline constexpr int kButtonSize = 25;
inline constexpr int kBevelHeight = 23;

// Separators (QFrame) and buttons (QToolButton) of the bar, in creation order,
// side by side from x 1; the bar's width becomes what they take.
void LayoutBar(QWidget *bar, bool bigButtons);
// Places the visible bars, in order, on rows across the panel, whose height
// grows by one bar for each row added.
void LayoutRows(QWidget *panel, const QList<QWidget *> &bars, bool bigButtons);

int ButtonSize(bool bigButtons);
int BarHeight(bool bigButtons);
int PanelHeight(bool bigButtons);

} // namespace ToolBarLayout
