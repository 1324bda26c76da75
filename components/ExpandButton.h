#pragma once
// The collapsible, movable strips at the top of the list windows: the panel
// TExpandPanel with its fold triangle TExpandButton and its close cross
// TCloseButton. A panel folds to a strip of CollapsedHeight pixels and
// unfolds to the height it had before.

#include "AlignLayout.h"

#include <QPointer>
#include <QWidget>

enum TExpandState { esExpand, esCollapse };

// Where a strip being dragged goes: it follows the mouse inside its parent
// and, when dropped, docks to the top or the bottom half it lies in.
class PanelDrag
{
public:
    void Begin(QWidget *panel, int pressY);
    // A mouse move at `mouseY` in the coordinates of the control pressed.
    void MoveTo(int mouseY, bool followMouse);
    void Dock();
    void End() { FPanel = nullptr; }
    bool Active() const { return FPanel != nullptr; }
    bool Moved() const { return FMoved; }
    void ClearMoved() { FMoved = false; }

private:
    QPointer<QWidget> FPanel;
    int FPressY = 0;
    bool FMoved = false;
};

class TExpandButton : public QWidget
{
    Q_OBJECT
public:
    explicit TExpandButton(QWidget *parent = nullptr);

    TExpandState State() const { return FState; }
    void SetState(TExpandState value);
    bool Effect() const { return FEffect; }
    void SetEffect(bool value) { FEffect = value; }
    QWidget *Panel() const { return FPanel; }
    void SetPanel(QWidget *value);
    bool CanMove() const { return FCanMove; }
    void SetCanMove(bool value) { FCanMove = value; }
    bool ViewMoving() const { return FViewMoving; }
    void SetViewMoving(bool value) { FViewMoving = value; }

    // Toggles the state as a click does (unless the click ends a drag).
    void Click();

signals:
    void clicked();
    void OnExpand(QObject *sender);
    void OnCollapse(QObject *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TExpandState FState = esExpand;
    bool FEffect = false;
    QPointer<QWidget> FPanel;
    bool FCanMove = true;
    bool FViewMoving = true;
    int FFullHeight = 0;
    bool FPressed = false;
    PanelDrag FDrag;
};

class TCloseButton : public QWidget
{
    Q_OBJECT
public:
    explicit TCloseButton(QWidget *parent = nullptr);

    // The active look: an inactive cross is greyed and does nothing.
    bool Active() const { return FActive; }
    void SetActive(bool value);
    void Click();

signals:
    void clicked();
    // Sender: the expand panel that holds the cross (hidden by the click), else the cross.
    void OnClose(QObject *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool FActive = true;
    bool FPressed = false;
};

class TExpandPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CollapsedHeight = 11;

    explicit TExpandPanel(QWidget *parent = nullptr);
    ~TExpandPanel() override;

    bool ShowBars() const { return FShowBars; }
    void SetShowBars(bool value);
    bool Frame() const { return FFrame; }
    void SetFrame(bool value);
    TExpandState State() const { return FState; }
    void SetState(TExpandState value);
    // The docking in the parent's AlignLayout when it has one.
    TAlign Align() const;
    // Docks the panel in its parent's AlignLayout (added to it when needed).
    void SetAlign(TAlign value);
    bool CanExitAndClose() const { return FCanExitAndClose; }
    void SetCanExitAndClose(bool value) { FCanExitAndClose = value; }
    bool CanClose() const { return FClose->Active(); }
    void SetCanClose(bool value) { FClose->SetActive(value); }
    bool CanMove() const { return FCanMove; }
    void SetCanMove(bool value) { FCanMove = value; }
    // The height the panel unfolds to.
    int FullHeight() const { return FFullHeight; }

    TExpandButton *ExpandButton() const { return FButton; }
    TCloseButton *CloseButton() const { return FClose; }

signals:
    void OnClose(QObject *sender);
    void OnExpand(QObject *sender);
    void OnCollapse(QObject *sender);
    void OnMouseDown(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void OnMouseMove(QObject *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);
    void OnMouseUp(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void OnResize(QObject *sender);
    // The focus left the panel's controls; the sender is the panel's parent.
    void OnExit(QObject *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buttonCollapsed();
    void buttonExpanded();
    void focusMoved(QWidget *old, QWidget *now);
    bool startsDrag(QPoint pos) const;

    TExpandButton *FButton;
    TCloseButton *FClose;
    bool FShowBars = true;
    bool FFrame = false;
    TExpandState FState = esExpand;
    TAlign FAlign = TAlign::alNone;
    bool FCanExitAndClose = false;
    bool FCanMove = false;
    int FFullHeight;
    PanelDrag FDrag;
};
