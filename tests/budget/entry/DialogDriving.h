#pragma once
// Driving the modal dialogs of the structure lists as a user would.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <functional>
#include <memory>

// Runs `act` on the next modal dialog of type D once its loop shows it and it
// has the focus; a dialog still open afterwards is closed as Cancel would.
template <class D>
void WhenShown(std::function<void(D &)> act)
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        // Focus changes, and the checks that run on leaving a field, only
        // happen once the window system has made the dialog the focus window;
        // on a loaded machine an older activation may still be on its way.
        (void)QTest::qWaitFor([dialog] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }, 2000);
        act(*dialog);
        QTimer::singleShot(50, dialog, [dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
    });
    timer->start(10);
}

// Replaces the edit's text by typing, as the keyboard would.
inline void Type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Runs each act, in turn, on the next modal dialog of type D that shows.
template <class D>
void OnEachDialog(QList<std::function<void(D &)>> acts)
{
    auto *timer = new QTimer(qApp);
    auto seen = std::make_shared<QList<QPointer<D>>>();
    auto pending = std::make_shared<QList<std::function<void(D &)>>>(std::move(acts));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, pending] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog || seen->contains(dialog))
            return;
        seen->append(dialog);
        const auto act = pending->takeFirst();
        if (pending->isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
        act(*dialog);
    });
    timer->start(10);
}

// Picks the combo's item as the mouse does: a click on the arrow opens the
// list, a click on the item chooses it and closes the list.
inline void PickWithTheMouse(QComboBox *combo, int index)
{
    const QPoint arrow(combo->width() - combo->height() / 2, combo->height() / 2);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow);
    QAbstractItemView *list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 2000))
        return;
    // A release that follows the opening too closely is not taken for a choice.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex item = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    (void)QTest::qWaitFor([list] { return !list->isVisible(); }, 2000);
}
