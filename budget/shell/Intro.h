#pragma once
// The splash window of the budget program, shown from the start until one
// second after the main window appears, or until start-up fails.

#include <QWidget>

class QLabel;

class TfrmIntro : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmIntro(QWidget *parent = nullptr);
    ~TfrmIntro() override;

    QLabel *lbVersion;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool FCursorSet = false;
};

// The program's splash; null before it is created and once it is freed.
extern TfrmIntro *frmIntro;

// Creates the splash, shows it and paints it at once.
void ShowIntro();
// Hides and frees the splash when it still exists.
void LibereIntro();
