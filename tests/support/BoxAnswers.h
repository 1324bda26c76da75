#pragma once

#include "MessageVek.h"
#include "ModalWindows.h"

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
//
// Built on a question, it is a hurried user meeting that question: Enter is
// pressed on the box that asks it the first time it shows. Any other box, and
// that one when it shows again, gets the next answer, else "Oui", else "OK",
// as from a user who means to go on.
class BoxAnswers
{
public:
    BoxAnswers() { start(); }
    explicit BoxAnswers(QString enterOn) : FEnterOn(std::move(enterOn)) { start(); }

    void expect(QStringList answers)
    {
        FAnswers = std::move(answers);
        FTexts.clear();
    }
    QStringList texts() const { return FTexts; }
    bool enterPressed() const { return FEnterPressed; }

    // The text as the box shows it: the question mark kept on its line, one
    // line break for each "\r\n" or "\r".
    static QString Shown(const QString &text)
    {
        return QString(text)
            .replace(QStringLiteral(" ?"), QStringLiteral("\u00a0?"))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(u'\r', u'\n');
    }

private:
    void start()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { poll(); });
        FTimer.start(10);
    }

    void poll()
    {
        auto *box = qobject_cast<TAideEscForm *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || FAnswered.contains(box))
            return;
        FAnswered.append(box);
        const auto *message = box->findChild<QLabel *>(QStringLiteral("Message"));
        FTexts << (message ? message->text() : QString());
        if (!FEnterOn.isEmpty() && !FEnterPressed && FTexts.last() == FEnterOn) {
            FEnterPressed = true;
            PressEnter(box);
            return;
        }
        QStringList answers;
        if (!FAnswers.isEmpty())
            answers << FAnswers.takeFirst();
        else if (!FEnterOn.isEmpty())
            answers << QStringLiteral("Oui") << QStringLiteral("OK");
        else
            answers << QStringLiteral("OK");
        for (const QString &answer : std::as_const(answers))
            for (QPushButton *button : box->findChildren<QPushButton *>())
                if (button->text().remove(u'&') == answer) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
        ADD_FAILURE() << "no button " << answers.join(u'/').toStdString() << " in: " << FTexts.last().toStdString();
        box->done(mrCancel);
    }

    QString FEnterOn;
    bool FEnterPressed = false;
    QTimer FTimer;
    QStringList FAnswers, FTexts;
    QList<QPointer<QDialog>> FAnswered;
};
