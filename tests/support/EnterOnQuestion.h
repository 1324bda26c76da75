#pragma once
// A hurried user meeting a question in the family's real box, which runs its
// own modal loop: Enter is pressed on the box that asks `question` the first
// time it shows. Any other box, and that one when it shows again, gets "Oui"
// (else "OK"), as from a user who means to go on. Every text is noted.

#include "ModalWindows.h"

#include <QLabel>
#include <QPushButton>

class EnterOnQuestion
{
public:
    explicit EnterOnQuestion(QString question) : m_question(std::move(question))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    QStringList texts() const { return m_texts; }
    bool pressed() const { return m_pressed; }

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
    void poll()
    {
        auto *box = qobject_cast<TAideEscForm *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_answered.contains(box))
            return;
        m_answered.append(box);
        const auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
        m_texts << (label ? label->text() : QString());
        if (!m_pressed && m_texts.last() == m_question) {
            m_pressed = true;
            PressEnter(box);
            return;
        }
        for (const QString &answer : {QStringLiteral("&Oui"), QStringLiteral("OK")})
            for (QPushButton *button : box->findChildren<QPushButton *>())
                if (button->text() == answer) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
        box->done(mrCancel);
    }

    QString m_question;
    QTimer m_timer;
    QStringList m_texts;
    QList<QPointer<QDialog>> m_answered;
    bool m_pressed = false;
};
