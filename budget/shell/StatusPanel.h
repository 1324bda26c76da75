#pragma once
// One panel of the main window's status bar: a fixed width, and for most
// panels a picture 2 pixels from the left edge before the text at 20 pixels.

#include <QIcon>
#include <QWidget>

class StatusPanel : public QWidget
{
    Q_OBJECT
public:
    // Width 0: the panel takes the rest of the bar.
    StatusPanel(const QIcon &picture, int width, QWidget *parent = nullptr);

    QString Text() const { return FText; }
    void SetText(const QString &text);

    // The panel's own width; it yields when the window is narrower than the bar.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon FPicture;
    int FWidth;
    QString FText;
};
