#pragma once
// The window of the about box: picture, name, version, notice, comment (or
// the hidden text), the system it runs on and its memory.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QStackedLayout;
class TCustomAboutBox;

class TfrmAboutBox : public QDialog
{
    Q_OBJECT
public:
    TfrmAboutBox(const TCustomAboutBox &box, QWidget *parent = nullptr);

    QPlainTextEdit *Comment() const { return FComment; }
    QPlainTextEdit *SecretText() const { return FSecret; }
    // Swaps the comment and the hidden text.
    void SwapTexts();

private:
    QPlainTextEdit *FComment;
    QPlainTextEdit *FSecret;
    QStackedLayout *FTexts;
};
