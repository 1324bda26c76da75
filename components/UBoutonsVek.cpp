#include "UBoutonsVek.h"

#include "ButtonGlyphs.h"
#include "HelpTopic.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

constexpr char kPendingModalResult[] = "vekModalResult";
constexpr char kClicksRunning[] = "vekClicksRunning";
// How often a close that met a nested event loop looks again whether that
// loop has ended.
constexpr int kNestedLoopRetryMs = 50;
// The size a button has before a layout gives it another.
constexpr QSize kDefaultSize{75, 25};

int LoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// Closes the dialog with `result` once the event loop that ran at `loopLevel`
// has control again: never from a loop nested in it since (a message box, a
// wait window), which only delays it.
void CloseWhenBackInLoop(const QPointer<QDialog> &dialog, int result, int loopLevel)
{
    if (!dialog)
        return;
    if (LoopLevel() > loopLevel) {
        QTimer::singleShot(kNestedLoopRetryMs, dialog, [dialog, result, loopLevel] {
            CloseWhenBackInLoop(dialog, result, loopLevel);
        });
        return;
    }
    if (dialog->isVisible())
        dialog->done(result);
}

// Takes the result pending on the form and closes it with that result once
// the loop that ran at `loopLevel` has control again; mrNone leaves it open.
void ApplyPendingResult(QWidget *form, int loopLevel)
{
    const int pending = form->property(kPendingModalResult).toInt();
    form->setProperty(kPendingModalResult, QVariant());
    auto *dialog = qobject_cast<QDialog *>(form);
    if (!dialog || pending == mrNone)
        return;
    QMetaObject::invokeMethod(
        dialog, [dialog = QPointer<QDialog>(dialog), pending, loopLevel] { CloseWhenBackInLoop(dialog, pending, loopLevel); },
        Qt::QueuedConnection);
}

} // namespace

void SetFormModalResult(QWidget *widget, int result)
{
    QWidget *form = widget->window();
    form->setProperty(kPendingModalResult, result);
    // During a click, the click applies it once all its handlers have returned.
    if (result == mrNone || !qobject_cast<QDialog *>(form) || form->property(kClicksRunning).toInt() > 0)
        return;
    // Elsewhere, the result pending once the current event is handled decides.
    QMetaObject::invokeMethod(
        form,
        [form = QPointer<QWidget>(form), loopLevel = LoopLevel()] {
            if (form && form->property(kClicksRunning).toInt() == 0)
                ApplyPendingResult(form, loopLevel);
        },
        Qt::QueuedConnection);
}

bool WriteBeforeClosing(QWidget *form, const std::function<bool()> &write, QWidget *fault)
{
    if (!write || write())
        return true;
    SetFormModalResult(form, mrNone);
    if (fault)
        fault->setFocus(Qt::OtherFocusReason);
    return false;
}

TBoutonVekBase::TBoutonVekBase(const Look &look, QWidget *parent)
    : QPushButton(look.caption, parent), FModalResult(look.modalResult), FRole(look.role),
      FGlyphSide(look.glyphSide)
{
    setToolTip(QString());
    resize(kDefaultSize);
    if (!look.glyph.isNull())
        setIcon(look.glyph);
    if (look.glyphSide == GlyphSide::Right)
        setLayoutDirection(Qt::RightToLeft); // QPushButton puts its icon on the leading side
    if (look.role == Role::Default)
        setDefault(true);
}

// Every way of clicking (mouse, keys, click(), the default button's Enter)
// runs through here just before the click is signalled.
void TBoutonVekBase::nextCheckState()
{
    QPushButton::nextCheckState();
    if (signalsBlocked())
        return;
    QWidget *form = window();
    form->setProperty(kClicksRunning, form->property(kClicksRunning).toInt() + 1);
    if (FModalResult != mrNone)
        form->setProperty(kPendingModalResult, FModalResult);
    // Connected now, so after every handler of the click: it runs once they have all returned.
    connect(
        this, &QAbstractButton::clicked, this, [form = QPointer<QWidget>(form)] { EndClick(form); },
        Qt::SingleShotConnection);
}

void TBoutonVekBase::EndClick(QWidget *form)
{
    if (!form)
        return;
    const int running = form->property(kClicksRunning).toInt() - 1;
    form->setProperty(kClicksRunning, running > 0 ? QVariant(running) : QVariant());
    if (running <= 0)
        ApplyPendingResult(form, LoopLevel());
}

void TBoutonVekBase::showEvent(QShowEvent *event)
{
    if (FRole == Role::Cancel)
        window()->installEventFilter(this); // installing twice keeps one filter
    QPushButton::showEvent(event);
}

bool TBoutonVekBase::eventFilter(QObject *watched, QEvent *event)
{
    if (FRole == Role::Cancel && watched == window() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && isVisible() && isEnabled()) {
            click();
            return true;
        }
    }
    return QPushButton::eventFilter(watched, event);
}

TBoutonOK::TBoutonOK(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("OK"), mrOk, Role::Default, ButtonGlyphs::ok()}, parent)
{
}

TBoutonAnnuler::TBoutonAnnuler(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("Annuler"), mrCancel, Role::Cancel, ButtonGlyphs::cancel()}, parent)
{
}

TBoutonAide::TBoutonAide(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("&Aide"), mrNone, Role::Plain, ButtonGlyphs::help()}, parent)
{
}

void TBoutonAide::nextCheckState()
{
    const int context = NearestHelpContext(this);
    if (context == 0) {
        TBoutonVekBase::nextCheckState();
        return;
    }
    QPushButton::nextCheckState();
    ShowHelpTopic(context);
    // The topic answers this click, so its handlers must not.
    const bool wasBlocked = blockSignals(true);
    QMetaObject::invokeMethod(this, [this, wasBlocked] { blockSignals(wasBlocked); }, Qt::QueuedConnection);
}

TBoutonAppliquer::TBoutonAppliquer(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("Appliquer"), mrNone, Role::Plain, ButtonGlyphs::apply()}, parent)
{
    setIconSize(ButtonGlyphs::kApplyGlyphSize);
}

TBoutonPrecedent::TBoutonPrecedent(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("Précédent"), mrNone, Role::Plain, ButtonGlyphs::previous()}, parent)
{
}

TBoutonSuivant::TBoutonSuivant(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("Suivant"), mrNone, Role::Plain, ButtonGlyphs::next(), GlyphSide::Right},
                     parent)
{
}

TBoutonFermer::TBoutonFermer(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("Fermer"), mrCancel, Role::Cancel, ButtonGlyphs::cancel()}, parent)
{
}

TBoutonTerminer::TBoutonTerminer(QWidget *parent)
    : TBoutonVekBase({QStringLiteral("Terminer"), mrOk, Role::Plain, QIcon()}, parent)
{
}
