/*
 * Keeps an icon, a tip and two menus whether or not anything is displayed, and creates the real
 * QSystemTrayIcon only while visible. The setters for the icon, the tip and the right menu update
 * the stored value and then the live icon if there is one; SetVisible hands over whatever was
 * stored meanwhile. Clicks arrive in activated, which calls virtual handlers that open a menu or
 * emit a signal.
 */
#include "TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

TCustomTrayIcon::TCustomTrayIcon(QObject *owner)
    : QObject(owner), FIcon(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon))
{
}

TCustomTrayIcon::~TCustomTrayIcon()
{
    // FShown is also a child of this object; deleting it here detaches it, so QObject does not
    // delete it again.
    delete FShown;
}

bool TCustomTrayIcon::IsAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TCustomTrayIcon::SetIcon(const QIcon &icon)
{
    FIcon = icon;
    if (FShown)
        FShown->setIcon(icon);
}

QMenu *TCustomTrayIcon::RightMenu() const
{
    return FRightMenu;
}

QMenu *TCustomTrayIcon::LeftMenu() const
{
    return FLeftMenu;
}

void TCustomTrayIcon::SetLeftMenu(QMenu *menu)
{
    // Not passed to FShown, which takes a single context menu; LeftButtonUp reads it at each
    // click.
    FLeftMenu = menu;
}

void TCustomTrayIcon::SetRightMenu(QMenu *menu)
{
    FRightMenu = menu;
    if (FShown)
        FShown->setContextMenu(menu);
}

void TCustomTrayIcon::SetTip(const QString &tip)
{
    const QString cut = tip.left(kMaxTipLength);
    // Compared after the cut: tips that differ only past character 63 count as equal.
    if (cut == FTip)
        return;
    FTip = cut;
    if (!FShown)
        return;
    FShown->setToolTip(FTip);
    Change();
}

void TCustomTrayIcon::SetVisible(bool visible)
{
    if (visible == Visible())
        return;
    if (visible) {
        // Thrown before anything is created, so the component stays hidden.
        if (!IsAvailable())
            throw ETrayIconError(QStringLiteral("TRAY002: Could not allocate tray icon"));
        FShown = new QSystemTrayIcon(FIcon, this);
        FShown->setToolTip(FTip);
        // The desktop shows the right-button menu itself.
        FShown->setContextMenu(FRightMenu);
        connect(FShown, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            activated(reason);
        });
        FShown->show();
    } else {
        delete FShown;
        FShown = nullptr;
    }
    // Runs once FShown is settled, so handlers of OnChange read the new Visible().
    Change();
}

void TCustomTrayIcon::LeftButtonUp()
{
    if (FLeftMenu)
        FLeftMenu->popup(QCursor::pos());
    else
        emit OnMouseLBtnUp();
}

void TCustomTrayIcon::RightButtonUp()
{
    if (FRightMenu)
        FRightMenu->popup(QCursor::pos());
    else
        emit OnMouseRBtnUp();
}

void TCustomTrayIcon::activated(int reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger: LeftButtonUp(); break;
    case QSystemTrayIcon::DoubleClick: LeftDoubleClick(); break;
    case QSystemTrayIcon::Context:
        // With a menu set, the desktop has already shown it.
        if (!FRightMenu)
            RightButtonUp();
        break;
    default: break;
    }
}
