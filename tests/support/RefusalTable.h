#pragma once
// Refusals met as a user meets them: the dialog shows in its own modal loop
// from the command that opens it, real clicks, and the family's real message
// box running its own loop, answered by a timer as a user answers it. A
// refusal keeps the dialog open with what was typed and the focus on the
// field to correct; once corrected, OK closes the dialog with its result and
// what it wrote is stored.

#include "BoxAnswers.h"
#include "MessageVek.h"
#include "StringGridMod1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Replaces the edit's text key by key, accented letters included.
inline void TypeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Typed into a cell of the grid as the keyboard would, then Enter: the first
// key to the grid, the next ones to the editor it opens over the cell.
inline void TypeCell(TStringGridMod *grid, int col, int row, const QString &text)
{
    ASSERT_TRUE(grid->SetCurrentCell(col, row));
    grid->setFocus();
    const auto target = [grid]() -> QWidget * {
        auto *editor = grid->findChild<QLineEdit *>();
        return editor && editor->isVisible() ? static_cast<QWidget *>(editor) : grid;
    };
    for (const QChar c : text)
        QTest::keyClick(target(), c.toLatin1());
    QTest::keyClick(target(), Qt::Key_Return);
}

inline bool Within(const QWidget *widget, const QWidget *focus)
{
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

struct RefusalCase
{
    const char *name;
    const char *dialogClass;                         // the dialog the command shows
    std::function<void()> command;                   // what the user starts; the dialog runs modally in it
    std::function<QAbstractButton *(QDialog &)> ok;
    std::function<void(QDialog &)> typeRefused;      // what the user types, then refused
    QStringList answers;                             // to the boxes of the refusal
    QStringList boxes;                               // the boxes' texts
    std::function<QStringList(QDialog &)> fields;
    std::function<bool(QDialog &)> focusRight;
    std::function<void(QDialog &)> correct;
    int result;                                      // the dialog's result once corrected
    std::function<bool()> stored = {};               // what the corrected OK wrote is there
};

// Runs one case: the command, and in the dialog's loop the refusal and the correction.
inline void RunRefusalCase(const RefusalCase &c)
{
    SCOPED_TRACE(c.name);
    BoxAnswers answers;
    QPointer<QDialog> dialog;
    int result = -2;
    bool acted = false;
    QTimer finder;
    QObject::connect(&finder, &QTimer::timeout, [&] {
        auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible() || !shown->inherits(c.dialogClass))
            return;
        finder.stop();
        dialog = shown;
        QObject::connect(shown, &QDialog::finished, shown, [&result](int r) { result = r; });
        acted = true;
        (void)QTest::qWaitForWindowActive(shown);
        c.typeRefused(*shown);
        const QStringList typed = c.fields(*shown);
        answers.expect(c.answers);
        QTest::mouseClick(c.ok(*shown), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialog && dialog->isVisible());
        EXPECT_EQ(answers.texts(), c.boxes);
        EXPECT_EQ(c.fields(*shown), typed);
        EXPECT_TRUE(c.focusRight(*shown))
            << (shown->focusWidget() ? shown->focusWidget()->metaObject()->className() : "none");
        c.correct(*shown);
        answers.expect({});
        QTest::mouseClick(c.ok(*shown), Qt::LeftButton);
        QTimer::singleShot(100, shown, [&] {
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "still open after the correction: " << answers.texts().join(u'|').toStdString();
                dialog->done(-1);
            }
        });
    });
    finder.start(10);
    c.command();
    finder.stop();
    // A dialog left open by a failed assertion goes, so that the next case runs.
    if (dialog && dialog->isVisible())
        dialog->done(-1);
    EXPECT_TRUE(acted) << "no " << c.dialogClass << " shown";
    EXPECT_EQ(result, c.result);
    if (c.stored) {
        EXPECT_TRUE(c.stored());
    }
}
