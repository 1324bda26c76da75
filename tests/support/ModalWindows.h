#pragma once
// Answers the real modal windows of a test as they show: `act` gets each one
// (once a showing) and acts on it; a window `act` refuses, or any window when
// there is no `act`, is cancelled so that nothing unexpected hangs the test.

#include "MessageVek.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Enter as a user presses it on a shown window: to the control that has the
// window's focus.
inline void PressEnter(QWidget *window)
{
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Return);
}

class ModalWindows
{
public:
    explicit ModalWindows(std::function<bool(QDialog *)> act = {}) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    int shown() const { return m_shown; }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == m_last)
            return;
        m_last = dialog;
        ++m_shown;
        QObject::connect(dialog, &QDialog::finished, &m_timer, [this] { m_last = nullptr; }); // it may show again
        if (!m_act || !m_act(dialog))
            dialog->done(mrCancel);
    }

    std::function<bool(QDialog *)> m_act;
    QTimer m_timer;
    QPointer<QDialog> m_last;
    int m_shown = 0;
};
