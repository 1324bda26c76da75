#pragma once

#include "MessageVek.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Answers the family's message boxes as they show while it lives, each in
// its own modal loop: the button of the next answer ("OK" once the answers
// run out) is pressed, and the box's text kept. Other dialogs are left alone.
class BoxAnswers
{
public:
    BoxAnswers()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { poll(); });
        FTimer.start(10);
    }
    void expect(QStringList answers)
    {
        FAnswers = std::move(answers);
        FTexts.clear();
    }
    QStringList texts() const { return FTexts; }

private:
    void poll()
    {
        auto *box = qobject_cast<TAideEscForm *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || FAnswered.contains(box))
            return;
        FAnswered.append(box);
        const auto *message = box->findChild<QLabel *>(QStringLiteral("Message"));
        FTexts << (message ? message->text() : QString());
        const QString answer = FAnswers.isEmpty() ? QStringLiteral("OK") : FAnswers.takeFirst();
        for (QPushButton *button : box->findChildren<QPushButton *>())
            if (button->text().remove(u'&') == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << answer.toStdString() << " in: " << FTexts.last().toStdString();
        box->done(mrCancel);
    }

    QTimer FTimer;
    QStringList FAnswers, FTexts;
    QList<QPointer<QDialog>> FAnswered;
};
