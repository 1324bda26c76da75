#pragma once
// What a document window of the main frame may do while it is the frame's
// current window: give menus that join the main menu bar, and take over the
// frame's tool buttons. The frame calls these as the current window changes.

#include <QList>

class QMenu;

// A menu that joins the main menu bar: it goes after the main menus of a
// lower group and before those of a higher one, and stands in place of a
// main menu of the same group.
struct MergedMenu {
    QMenu *Menu = nullptr;
    int GroupIndex = 0;
};

class DocumentWindow
{
public:
    virtual ~DocumentWindow() = default;
    virtual QList<MergedMenu> MergedMenus() const { return {}; }
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
};
