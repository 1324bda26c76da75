/*
 * Matches each override cursor set with one restore, which Qt's stack of override cursors needs.
 */
#include "WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_set = true;
    }
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    // After an early restore(), the destructor must not pop an outer routine's cursor.
    if (!m_set)
        return;
    m_set = false;
    QGuiApplication::restoreOverrideCursor();
}
