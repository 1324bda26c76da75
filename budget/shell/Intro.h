#pragma once
// The splash window of the budget program, shown from the start until one
// second after the main window appears, or until start-up fails. It never
// covers a dialog: while one shows (the login, a message box) the splash
// steps aside, and comes back once no dialog is left.

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

class TfrmIntro : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmIntro(QWidget *parent = nullptr);
    ~TfrmIntro() override;

    QLabel *lbVersion;

    // Whether it stands aside for a dialog now.
    bool StandsAside() const { return !FDialogs.isEmpty(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DialogShown(QWidget *dialog);
    void DialogGone(QWidget *dialog);

    bool FCursorSet = false;
    QList<QPointer<QWidget>> FDialogs;
};

// The program's splash; null before it is created and once it is freed.
extern TfrmIntro *frmIntro;

// Creates the splash, shows it and paints it at once.
void ShowIntro();
// Hides and frees the splash when it still exists.
void LibereIntro();
