#pragma once
// A field that refuses a key, a paste, a middle-click or a drop changes
// nothing and tells the user so with the desktop's beep; where a box says
// why, the box is the sign. Every beep of a refusal passes here.

#include <QObject>

class QWidget;

class RefusalSign : public QObject
{
    Q_OBJECT
public:
    static RefusalSign &Instance();
    // Beeps for the field's refusal.
    static void Give(const QWidget *field);

signals:
    void Given(const QWidget *field);

private:
    RefusalSign() = default;
};
