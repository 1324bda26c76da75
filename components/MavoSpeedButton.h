#pragma once
// Tool-bar button that drops its menu down under itself when pressed. Without
// a menu it is a plain tool-bar button.

#include <QMenu>
#include <QPointer>
#include <QToolButton>

class TMavoSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TMavoSpeedButton(QWidget *parent = nullptr);

    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *value) { FPopupMenu = value; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QMenu> FPopupMenu;
    bool FInPopup = false;
};
