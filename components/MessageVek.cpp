#include "MessageVek.h"

#include "ApplicationTitle.h"
#include "HelpTopic.h"
#include "ServerLog.h"
#include "SqlErrors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

struct ButtonRow
{
    TMsgDlgBtn button;
    const char *caption; // UTF-8
    int result;
};

// The order in which the buttons appear, whatever order the caller wrote them in.
constexpr ButtonRow kButtonTable[] = {
    {mbYes, "&Oui", mrYes},
    {mbNo, "&Non", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Annuler", mrCancel},
    {mbAbort, "&Abandonner", mrAbort},
    {mbRetry, "&Réessayer", mrRetry},
    {mbIgnore, "&Ignorer", mrIgnore},
    {mbAll, "&Tous", mrAll},
    {mbNoToAll, "Non &pour tout", mrNoToAll},
    {mbYesToAll, "O&ui pour tout", mrYesToAll},
    {mbHelp, "&Aide", mrNone},
};

constexpr int kMargin = 8;
constexpr int kIconSize = 32;
constexpr int kTextLeftWithIcon = kMargin + kIconSize + 8;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonSpacing = 10;
constexpr int kButtonGap = 16;
constexpr int kMinClientWidth = 300;
constexpr int kMaxClientWidth = 600;

MessageDlgResponder &responder()
{
    static MessageDlgResponder instance;
    return instance;
}

bool &cleansText()
{
    static bool instance = false;
    return instance;
}

MessageDlgShownHook &shownHook()
{
    static MessageDlgShownHook instance;
    return instance;
}

// The sentence of the failure being handled when a routine is missing from the database.
QString missingRoutineBeingHandled()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    try {
        std::rethrow_exception(current);
    } catch (const DatabaseError &error) {
        if (isMissingRoutine(error))
            return error.message();
    } catch (...) {
        // Any other failure: its handler's box says what it has to say.
    }
    return {};
}

// A database without a routine of this version fails whatever the user does,
// and the remedy is the database's, not the action's: an error box shown while
// that failure is handled names the routine instead of the action's own
// words, unless they name it already.
QString failureToTell(const QString &msg, unsigned char kind, TMsgDlgButtons buttons)
{
    if ((kind != mkError && kind != mkWarning) || buttons != TMsgDlgButtons(mbOK))
        return msg;
    const QString missing = missingRoutineBeingHandled();
    return missing.isEmpty() || msg.contains(missing) ? msg : missing;
}

// A French question mark is preceded by a blank; a non-breaking one keeps it
// on the line of the word before it.
QString keepQuestionMarksAttached(QString msg)
{
    return msg.replace(QStringLiteral(" ?"), QString(QChar(0x00A0)) + QLatin1Char('?'));
}

// Messages written for Windows break their lines with CR or CR LF.
QString withUnixLineBreaks(QString msg)
{
    return msg.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString titleForKind(unsigned char kind)
{
    switch (kind) {
    case mkWarning: return QStringLiteral("Avertissement");
    case mkError: return QStringLiteral("Erreur");
    case mkInformation: return QStringLiteral("Information");
    case mkConfirmation: return QStringLiteral("Confirmation");
    default: return ApplicationTitle();
    }
}

std::optional<QStyle::StandardPixmap> iconForKind(unsigned char kind)
{
    switch (kind) {
    case mkWarning: return QStyle::SP_MessageBoxWarning;
    case mkError: return QStyle::SP_MessageBoxCritical;
    case mkInformation: return QStyle::SP_MessageBoxInformation;
    case mkConfirmation: return QStyle::SP_MessageBoxQuestion;
    default: return std::nullopt;
    }
}

int escapeResultFor(TMsgDlgButtons buttons)
{
    if (buttons.testFlag(mbCancel))
        return mrCancel;
    if (buttons.testFlag(mbNo))
        return mrNo;
    if (buttons.testFlag(mbOK))
        return mrOk;
    return mrNone;
}

// Width of the text on one line, as an auto-sized label would take.
int naturalTextWidth(const QString &msg, QWidget *box)
{
    QLabel probe(box);
    probe.setTextFormat(Qt::PlainText);
    probe.setText(withUnixLineBreaks(msg));
    return probe.sizeHint().width();
}

// Shows the box modally; the test hook sees it once the modal loop runs.
int runModal(QDialog &box)
{
    if (shownHook()) {
        QMetaObject::invokeMethod(
            &box, [&box] { if (shownHook()) shownHook()(&box); }, Qt::QueuedConnection);
    }
    return box.exec();
}

QLabel *addIcon(QDialog &box, QStyle::StandardPixmap icon)
{
    auto *image = new QLabel(&box);
    image->setObjectName(QStringLiteral("Image"));
    image->setGeometry(kMargin, kMargin, kIconSize, kIconSize);
    image->setPixmap(box.style()->standardIcon(icon, nullptr, &box).pixmap(kIconSize, kIconSize));
    return image;
}

// The buttons in the table's order; the default one is given back in `focused`.
QList<QPushButton *> addButtons(TAideEscForm &box, TMsgDlgButtons buttons, int helpCtx, TMsgDlgBtn defaultButton,
                                QPushButton *&focused)
{
    QList<QPushButton *> created;
    focused = nullptr;
    for (const ButtonRow &row : kButtonTable) {
        if (!buttons.testFlag(row.button))
            continue;
        auto *button = new QPushButton(QString::fromUtf8(row.caption), &box);
        if (row.button == defaultButton)
            focused = button;
        // As wide as its caption asks, and never narrower than the family's buttons.
        button->resize(std::max(kButtonWidth, button->sizeHint().width()), kButtonHeight);
        if (row.button == mbHelp) {
            QObject::connect(button, &QPushButton::clicked, &box, [helpCtx] { ShowHelpTopic(helpCtx); });
        } else {
            const int result = row.result;
            QObject::connect(button, &QPushButton::clicked, &box, [&box, result] { box.done(result); });
        }
        created.append(button);
    }
    return created;
}

QLabel *addText(QDialog &box, const QString &msg, int left, int clientWidth)
{
    auto *text = new QLabel(&box);
    text->setObjectName(QStringLiteral("Message"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setText(withUnixLineBreaks(msg));
    const int width = clientWidth - left - kMargin;
    text->setMinimumWidth(width);
    text->setGeometry(left, kMargin, width, text->heightForWidth(width));
    return text;
}

// The row of buttons, 10 pixels apart, with 10 pixels at either end.
int rowWidthOf(const QList<QPushButton *> &buttons)
{
    int width = 10;
    for (const QPushButton *button : buttons)
        width += button->width() + kButtonSpacing;
    return width;
}

// Centres the row of buttons under the text and the icon; returns the client height.
int placeButtons(const QList<QPushButton *> &buttons, int clientWidth, int contentBottom)
{
    const int top = contentBottom + kButtonGap;
    if (buttons.isEmpty())
        return top;
    int left = (clientWidth - rowWidthOf(buttons)) / 2 + 10;
    for (QPushButton *button : buttons) {
        button->move(left, top);
        left += button->width() + kButtonSpacing;
    }
    return top + kButtonHeight + kButtonGap;
}

void centreOnScreen(QWidget &box)
{
    if (const QScreen *screen = box.screen())
        box.move(screen->availableGeometry().center() - box.rect().center());
}

} // namespace

TAideEscForm::TAideEscForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
}

void TAideEscForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (EscapeResult != mrNone)
            done(EscapeResult);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAideEscForm::reject()
{
    // Closing from the title bar.
    done(mrCancel);
}

TActThread::TActThread(QWidget *window)
    : FWindow(window), FTimer(new QTimer(this))
{
    FTimer->setInterval(kIntervalMs);
    connect(FTimer, &QTimer::timeout, this, &TActThread::bringToFront);
    FTimer->start();
}

TActThread::~TActThread() { FTimer->stop(); }

bool TActThread::Running() const { return FTimer->isActive(); }

void TActThread::bringToFront()
{
    if (FWindow && FWindow->isVisible())
        FWindow->raise();
}

unsigned short MessageDlgVek(const QString &msg, unsigned char kind, TMsgDlgButtons buttons, int helpCtx,
                             TMsgDlgBtn defaultButton)
{
    QString text = keepQuestionMarksAttached(failureToTell(msg, kind, buttons));
    if (cleansText())
        text = FilterMessage(text);
    if (responder())
        return static_cast<unsigned short>(responder()({text, titleForKind(kind), kind, buttons}));

    TAideEscForm box;
    box.setProperty(kHelpContextProperty, helpCtx);
    box.EscapeResult = escapeResultFor(buttons);
    box.setWindowTitle(titleForKind(kind));

    const std::optional<QStyle::StandardPixmap> icon = iconForKind(kind);
    const QLabel *image = icon ? addIcon(box, *icon) : nullptr;
    QPushButton *focused = nullptr;
    const QList<QPushButton *> created = addButtons(box, buttons, helpCtx, defaultButton, focused);
    if (!focused && !created.isEmpty())
        focused = created.first();

    const int rowWidth = rowWidthOf(created);
    const int clientWidth = std::max(kMinClientWidth,
                                     std::min(kMaxClientWidth, std::max(naturalTextWidth(text, &box), rowWidth)));
    const QLabel *label = addText(box, text, image ? kTextLeftWithIcon : kMargin, clientWidth);

    int contentBottom = label->y() + label->height();
    if (image)
        contentBottom = std::max(contentBottom, image->y() + image->height());
    box.setFixedSize(clientWidth, placeButtons(created, clientWidth, contentBottom));
    centreOnScreen(box);
    if (focused) {
        focused->setDefault(true);
        focused->setFocus();
    }

    TActThread keepInFront(&box);
    return static_cast<unsigned short>(runModal(box));
}

void ShowPlainMessage(const QString &msg)
{
    if (responder()) {
        responder()({msg, ApplicationTitle(), -1, mbOK});
        return;
    }
    QMessageBox box;
    box.setWindowTitle(ApplicationTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(withUnixLineBreaks(msg));
    box.setStandardButtons(QMessageBox::Ok);
    runModal(box);
}

void SetMessageDlgCleansText(bool on) { cleansText() = on; }

bool MessageDlgCleansText() { return cleansText(); }

void SetMessageDlgResponder(MessageDlgResponder value) { responder() = std::move(value); }

void SetMessageDlgShownHook(MessageDlgShownHook value) { shownHook() = std::move(value); }
