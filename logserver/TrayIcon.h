#pragma once
// An icon in the notification area of the desktop, with a tip, a menu for
// each mouse button and events for the clicks. Where the desktop has no
// notification area (the offscreen platform, some sessions) the component
// keeps its state and shows nothing.

#include "VekError.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;

class ETrayIconError : public VekError
{
public:
    using VekError::VekError;
};

class TCustomTrayIcon : public QObject
{
    Q_OBJECT
public:
    // The notification area holds tips of at most this many characters.
    static constexpr int kMaxTipLength = 63;

    explicit TCustomTrayIcon(QObject *owner = nullptr);
    ~TCustomTrayIcon() override;

    // Whether the desktop has a notification area at all.
    static bool IsAvailable();

    QIcon Icon() const { return FIcon; }
    void SetIcon(const QIcon &icon);
    QMenu *RightMenu() const;
    void SetRightMenu(QMenu *menu);
    QMenu *LeftMenu() const;
    void SetLeftMenu(QMenu *menu);
    QString Tip() const { return FTip; }
    void SetTip(const QString &tip);
    bool Visible() const { return FShown != nullptr; }
    // Throws ETrayIconError when the desktop has no notification area.
    void SetVisible(bool visible);

    // The desktop reports clicks, double-clicks and the menu request; it says
    // nothing of mouse moves or of buttons going down.
signals:
    void OnChange();
    void OnMouseLBtnUp();
    void OnMouseRBtnUp();
    void OnMouseLBtnDblClk();

protected:
    virtual void LeftButtonUp();
    virtual void RightButtonUp();
    virtual void LeftDoubleClick() { emit OnMouseLBtnDblClk(); }
    virtual void Change() { emit OnChange(); }

private:
    void activated(int reason);

    QIcon FIcon;
    QString FTip;
    QPointer<QMenu> FLeftMenu;
    QPointer<QMenu> FRightMenu;
    QSystemTrayIcon *FShown = nullptr; // exists only while the icon is shown
};

class TTrayIcon : public TCustomTrayIcon
{
    Q_OBJECT
public:
    using TCustomTrayIcon::TCustomTrayIcon;
};
