#pragma once
// The family's modal message box, used instead of the platform's.

#include <QDialog>
#include <QFlags>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;

enum TMsgDlgBtn {
    mbNone = 0, mbYes = 0x001, mbNo = 0x002, mbOK = 0x004, mbCancel = 0x008, mbAbort = 0x010,
    mbRetry = 0x020, mbIgnore = 0x040, mbAll = 0x080, mbNoToAll = 0x100,
    mbYesToAll = 0x200, mbHelp = 0x400
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Modal results, as the family's windows compare them.
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};

// Message kinds: 0 warning, 1 error, 2 information, 3 confirmation, other: plain.
enum TMsgKind : unsigned char { mkWarning = 0, mkError = 1, mkInformation = 2, mkConfirmation = 3, mkPlain = 4 };

// The focus starts on `defaultButton`, which Enter presses: the first button
// when it is none of `buttons`. A question whose Yes destroys data makes No
// its default, so that Enter keeps the data.
//
// An error or warning box with OK alone, shown while the failure of a routine
// missing from the database is being handled, shows that failure's sentence
// (the routine's name) in place of `msg`, unless `msg` holds it already.
unsigned short MessageDlgVek(const QString &msg, unsigned char kind, TMsgDlgButtons buttons, int helpCtx = 0,
                             TMsgDlgBtn defaultButton = mbNone);

// The database management programs show the database's error texts: with this
// switch on, every message box of the program cleans its text with
// FilterMessage once the " ?" step is done. Off unless the program turns it on.
void SetMessageDlgCleansText(bool on);
bool MessageDlgCleansText();

// The platform's plain message box (OK alone, the application's title), used
// where the family's components report without the family's dialog.
void ShowPlainMessage(const QString &msg);

// Test seam. While a responder is installed, MessageDlgVek and ShowPlainMessage
// show nothing: the responder gets what would have been shown and returns the
// modal result. ShowPlainMessage reports kind -1 and the OK button.
struct MessageDlgShown {
    QString text;        // after the " ?" replacement
    QString title;
    int kind = 0;
    TMsgDlgButtons buttons;
};
using MessageDlgResponder = std::function<int(const MessageDlgShown &)>;
void SetMessageDlgResponder(MessageDlgResponder responder);

// Test seam for widget tests of the box itself: called with the built box once
// it is shown, on the GUI thread, before the modal loop waits for the user.
// ShowPlainMessage hands its own box to the hook as well.
using MessageDlgShownHook = std::function<void(QDialog *)>;
void SetMessageDlgShownHook(MessageDlgShownHook hook);

// The box itself: a fixed dialog whose Esc key gives EscapeResult (0: Esc
// does nothing) and whose title-bar close gives mrCancel.
class TAideEscForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAideEscForm(QWidget *parent = nullptr);

    int EscapeResult = mrNone;

protected:
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void reject() override;
};

// Keeps the box above other windows while it is open. The GUI objects may only
// be touched from their own thread, so this is a 200 ms timer on the GUI thread
// rather than a thread of its own; it keeps the name the family gives it.
class TActThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 200;
    explicit TActThread(QWidget *window);
    ~TActThread() override;
    bool Running() const;

private:
    void bringToFront();

    QPointer<QWidget> FWindow;
    QTimer *FTimer;
};
