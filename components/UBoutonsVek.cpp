#include "UBoutonsVek.h"

#include "ButtonGlyphs.h"
#include "HelpTopic.h"

#include <QDialog>
#include <QKeyEvent>

namespace {

constexpr char kPendingModalResult[] = "vekModalResult";
// The size a button has before a layout gives it another.
constexpr QSize kDefaultSize{75, 25};

} // namespace

void SetFormModalResult(QWidget *widget, int result)
{
    QWidget *form = widget->window();
    form->setProperty(kPendingModalResult, result);
    auto *dialog = qobject_cast<QDialog *>(form);
    if (!dialog || result == mrNone)
        return;
    QMetaObject::invokeMethod(
        dialog,
        [dialog] {
            const int pending = dialog->property(kPendingModalResult).toInt();
            dialog->setProperty(kPendingModalResult, QVariant());
            if (pending != mrNone && dialog->isVisible())
                dialog->done(pending);
        },
        Qt::QueuedConnection);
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
    // Connected first, so that the form's own click handlers run after it and
    // may still cancel the result.
    connect(this, &QPushButton::clicked, this, [this] {
        if (FModalResult != mrNone)
            SetFormModalResult(this, FModalResult);
    });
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
    QPushButton::nextCheckState();
    const int context = NearestHelpContext(this);
    if (context == 0)
        return;
    ShowHelpTopic(context);
    // Every way of clicking runs through here just before the click is
    // signalled; the topic answers this click, so its handlers must not.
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
