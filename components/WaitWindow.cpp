/*
 * A dialog that refuses to close until Release sets FReleased, the flag that closeEvent and reject
 * both consult.
 */
#include "WaitWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

TWaitWindow::TWaitWindow(QWidget *parent, bool StaysOnTop)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                          | (StaysOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()))
{
}

void TWaitWindow::Release()
{
    // Set before close(), because closeEvent reads it during that call and would otherwise ignore
    // the event.
    FReleased = true;
    close();
}

void TWaitWindow::closeEvent(QCloseEvent *event)
{
    if (FReleased)
        event->accept();
    else
        event->ignore();
}

void TWaitWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TWaitWindow::reject()
{
    if (FReleased)
        QDialog::reject();
}
