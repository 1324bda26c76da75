#pragma once
// The data grid of the list windows: a table view over any item model (the
// data sets give it theirs), with an image list for the owner's own cell
// drawing, the mouse events passed on after the view handled them, and the
// cell-text writer the list windows' delegates use to show a code's meaning.

#include "ImageList.h"

#include <QPointer>
#include <QTableView>

class TMavoDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TMavoDBGrid(QWidget *parent = nullptr);

    // For the owner's cell drawing; the grid does not draw it itself.
    ImageList *Images() const { return FImageList; }
    void SetImageList(ImageList *value) { FImageList = value; }

    // The display text of model column `column` in the current row; empty
    // without a current row or for a column the model does not have.
    QString GetColumnText(int column) const;

    // Writes a cell's text inside `rect`, clipped to it, over the rectangle
    // filled with the painter's brush: left-aligned at dx, right-aligned 3
    // pixels before the right edge, or centred; dy below the top.
    static void WriteCellText(QPainter &painter, const QRect &rect, int dx, int dy,
                              const QString &text, Qt::Alignment alignment);

signals:
    // Positions are in the viewport's coordinates, as indexAt() takes them.
    void OnMouseDown(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void OnMouseMove(QObject *sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);
    void OnMouseUp(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<ImageList> FImageList;
};
