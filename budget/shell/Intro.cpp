/*
 * Paints a fixed-size start-up window and keeps it out of the way of dialogs. ShowIntro creates it
 * and LibereIntro frees it; both work through the global frmIntro, which also tells late callbacks
 * whether the splash is still wanted. An event filter on the whole application reports dialogs
 * that show or hide: DialogShown hides the splash, and DialogGone brings it back once its list is
 * empty. The wait cursor follows the splash's own visibility, so a dialog shown over it gets the
 * normal pointer.
 */
#include "Intro.h"

#include "Globales.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmIntro *frmIntro = nullptr;

namespace {

QLabel *centredLabel(const QString &text, int pointSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

TfrmIntro::TfrmIntro(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmIntro"));
    // Closing the window must not free it, because frmIntro still points to it; LibereIntro does
    // the deleting.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);

    // The family's title on a black band across the top.
    QLabel *band = centredLabel(QStringLiteral(" Vek "), 16, true, this);
    // A child label leaves its background unpainted by default, so without this the black would
    // not appear and the white text would be lost on the white window.
    band->setAutoFillBackground(true);
    QPalette black = band->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(black);
    band->setMinimumHeight(36);
    layout->addWidget(band);

    layout->addSpacing(12);
    layout->addWidget(centredLabel(QStringLiteral("Module de"), 11, false, this));
    layout->addWidget(centredLabel(QStringLiteral("Préparation"), 20, true, this));
    layout->addWidget(centredLabel(QStringLiteral("Budgétaire"), 20, true, this));
    layout->addSpacing(8);
    layout->addWidget(centredLabel(QStringLiteral("Vornax"), 10, false, this));
    lbVersion = centredLabel(QStringLiteral("Version ") + VersionApplication, 9, false, this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    layout->addWidget(lbVersion);
    layout->addSpacing(12);
    layout->addWidget(centredLabel(QStringLiteral("Veuillez patienter..."), 9, false, this));
    layout->addWidget(centredLabel(QStringLiteral(" Chargement en cours... "), 9, true, this));

    setFixedSize(360, 300);
    // Needs the size fixed just above. An available area of 1920 x 1040 at the origin has its
    // centre at (959, 519) and the splash at (179, 149), so it moves to (780, 370).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);
}

TfrmIntro::~TfrmIntro()
{
    // Override cursors form a stack, so each one set needs exactly one restore; the flag shows
    // whether hideEvent has already done it.
    if (FCursorSet)
        QApplication::restoreOverrideCursor();
    if (frmIntro == this)
        frmIntro = nullptr;
}

void TfrmIntro::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!FCursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FCursorSet = true;
    }
}

void TfrmIntro::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (FCursorSet) {
        QApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
}

// Every window's showing and hiding passes here while the splash exists.
bool TfrmIntro::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only top-level dialogs count. The main window, menus and child widgets pass by, and the
        // event is never swallowed.
        if (widget && widget != this && widget->isWindow() && qobject_cast<QDialog *>(widget)) {
            if (type == QEvent::Show)
                DialogShown(widget);
            else
                DialogGone(widget);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmIntro::DialogShown(QWidget *dialog)
{
    if (!FDialogs.contains(dialog))
        FDialogs.append(dialog);
    // Hiding only: the splash must not take the dialog's activation.
    hide();
}

void TfrmIntro::DialogGone(QWidget *dialog)
{
    FDialogs.removeAll(dialog);
    // A dialog destroyed without a seen hide leaves a null QPointer, which would keep the list
    // from ever becoming empty.
    FDialogs.removeAll(nullptr);
    if (FDialogs.isEmpty() && frmIntro == this)
        QMetaObject::invokeMethod(this, [this] {
            // Tested again because the call is queued: another dialog may have opened, or
            // LibereIntro may have run, since it was posted.
            if (FDialogs.isEmpty() && frmIntro == this)
                show();
        }, Qt::QueuedConnection);
}

void ShowIntro()
{
    if (frmIntro)
        return;
    frmIntro = new TfrmIntro;
    frmIntro->show();
    frmIntro->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LibereIntro()
{
    if (!frmIntro)
        return;
    TfrmIntro *intro = frmIntro;
    // Cleared before hiding, so that a queued call from DialogGone cannot show the splash again.
    frmIntro = nullptr;
    intro->hide();
    delete intro;
}
