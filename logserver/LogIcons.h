#pragma once
// The pictures of the logging server: one per message type, and the tray
// icon's three states. Drawn here so that no image file has to ship.

#include <QIcon>

QIcon LogTypeIcon(int type);
QIcon LogApplicationIcon();   // the window's icon; in the tray while messages are all fine
QIcon LogNoMessageIcon();     // the tray icon while the store is empty
QIcon LogErrorIcon();         // the tray icon while the store holds an error
