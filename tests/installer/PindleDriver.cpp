// A user at the real Pindle program, loaded into it by LD_PRELOAD (the
// program itself is the one the README's command runs). It does the steps of
// PINDLE_DRIVER_STEPS, one a line, as the windows let it:
//   clic <caption>    press the visible, enabled button of that caption (the
//                     open dialog's when there is one);
//   coche <text>      check the list item of that text, as its box does;
//   boite <caption>   answer the message box now open with that button.
// Each message box met is written to PINDLE_DRIVER_TRANSCRIPT, one JSON
// object a line. A box no step answers ends the program with code 70; a step
// that cannot be done within a minute, with code 71; both say so there.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr int kStepTimeoutMs = 60000;
constexpr int kUnexpectedBox = 70;
constexpr int kStepNotDone = 71;

bool IsMessageBox(const QWidget *widget)
{
    return widget && widget->inherits("TAideEscForm");
}

QString TextOf(const QWidget *box)
{
    QStringList texts;
    for (const QLabel *label : box->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(u'\n');
}

class Driver : public QObject
{
public:
    Driver(const QStringList &steps, const QString &transcript)
        : QObject(qApp), FSteps(steps), FTranscript(transcript), FDeadline(kStepTimeoutMs)
    {
        connect(&FTimer, &QTimer::timeout, this, &Driver::Poll);
        FTimer.start(20);
    }

private:
    void Write(const QJsonObject &entry)
    {
        QFile file(FTranscript);
        if (file.open(QIODevice::Append))
            file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    }

    // What a user sees: the windows shown and their buttons.
    QString Screen() const
    {
        QStringList windows;
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            QStringList buttons;
            for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
                if (button->isVisible())
                    buttons << button->text();
            windows << window->metaObject()->className() + QStringLiteral(" [") + buttons.join(u',') + u']';
        }
        return windows.join(QStringLiteral("; "));
    }

    void Stop(int code, const QJsonObject &entry)
    {
        FTimer.stop();
        QJsonObject written = entry;
        written[QStringLiteral("ecran")] = Screen();
        Write(written);
        QCoreApplication::exit(code);
    }

    QAbstractButton *Button(const QString &caption) const
    {
        QWidget *modal = QApplication::activeModalWidget();
        QList<QWidget *> windows = modal ? QList<QWidget *>{modal} : QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible())
                continue;
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
                if (button->text() == caption && button->isVisible() && button->isEnabled())
                    return button;
        }
        return nullptr;
    }

    QListWidgetItem *Item(const QString &text) const
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            for (QListWidget *list : window->findChildren<QListWidget *>())
                if (list->isVisible())
                    for (QListWidgetItem *item : list->findItems(text, Qt::MatchExactly))
                        if (item->flags() & Qt::ItemIsEnabled)
                            return item;
        return nullptr;
    }

    // Runs inside the event loops of the dialogs the steps open as well.
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        const bool box = IsMessageBox(modal) && modal->isVisible() && modal != FAnswered;
        if (FNext >= FSteps.size()) {
            if (box)
                Stop(kUnexpectedBox, {{QStringLiteral("inattendue"), TextOf(modal)}});
            return;
        }
        const QString step = FSteps[FNext];
        const QString verb = step.section(u' ', 0, 0);
        const QString argument = step.section(u' ', 1);
        if (box && verb != QLatin1String("boite")) {
            Stop(kUnexpectedBox, {{QStringLiteral("inattendue"), TextOf(modal)}, {QStringLiteral("etape"), step}});
            return;
        }
        if (FDeadline.hasExpired()) {
            Stop(kStepNotDone, {{QStringLiteral("echec"), step}});
            return;
        }
        if (verb == QLatin1String("boite")) {
            QAbstractButton *button = box ? Button(argument) : nullptr;
            if (!button)
                return;
            FAnswered = modal;
            Write({{QStringLiteral("boite"), TextOf(modal)}, {QStringLiteral("bouton"), argument}});
            Advance();
            Press(button);
        } else if (verb == QLatin1String("clic")) {
            if (QAbstractButton *button = Button(argument)) {
                Advance();
                Press(button);
            }
        } else if (verb == QLatin1String("coche")) {
            if (QListWidgetItem *item = Item(argument)) {
                Advance();
                item->listWidget()->setCurrentItem(item);
                item->setCheckState(Qt::Checked);
            }
        } else {
            Stop(kStepNotDone, {{QStringLiteral("inconnue"), step}});
        }
    }

    // Pressed once this call has returned: a timer does not fire again while
    // its own call runs, and the press may open a dialog with its own loop.
    static void Press(QAbstractButton *button)
    {
        QTimer::singleShot(0, button, &QAbstractButton::click);
    }

    void Advance()
    {
        ++FNext;
        FDeadline.setRemainingTime(kStepTimeoutMs);
    }

    QStringList FSteps;
    QString FTranscript;
    QTimer FTimer;
    QDeadlineTimer FDeadline;
    qsizetype FNext = 0;
    QPointer<QWidget> FAnswered; // a box answered may still show for an instant
};

void StartDriver()
{
    // The programs Pindle starts are not to be driven.
    unsetenv("LD_PRELOAD");
    const QStringList steps = qEnvironmentVariable("PINDLE_DRIVER_STEPS").split(u'\n', Qt::SkipEmptyParts);
    const QString transcript = qEnvironmentVariable("PINDLE_DRIVER_TRANSCRIPT");
    // Once the program's event loop runs: the application is only being made now.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [steps, transcript] { new Driver(steps, transcript); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)
