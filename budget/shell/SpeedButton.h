#pragma once
// A flat tool-bar button whose click handler can be given and taken back at
// run time, as the document windows do with the frame's list buttons.

#include <QToolButton>
#include <functional>

class TSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    // Nothing happens on a click while it is empty.
    std::function<void()> OnClick;
};

// "Short|Long": the short part becomes the tool tip, the long part the status
// tip; a hint without "|" is both.
void SetHint(QWidget *widget, const QString &hint);
