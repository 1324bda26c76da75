#pragma once
// The program's title: the caption of its boxes that have none of their own
// and the product name its about box shows. Qt's own display name is kept
// empty: Qt's desktop platform appends the display name to every window title
// it hands the window manager, so that a small dialog's title would be cut
// there; with an empty one every window reads its own title, whole.

#include <QString>

// Call once at the program's start, before its first window.
void SetApplicationTitle(const QString &title);

// The title set, or the application's name before any.
QString ApplicationTitle();
