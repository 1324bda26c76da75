/*
 * Draws and runs the fold triangle, the close cross and the strip that holds them. A click on the
 * triangle toggles its state and signals it; TExpandPanel listens and changes its own height,
 * while a button given a panel through SetPanel sets that panel's height itself. Dragging goes
 * through PanelDrag in both classes: Begin on the press, MoveTo on each move, then End on release,
 * with Dock before it when the strip is to dock. Heights and docking go through the parent's
 * AlignLayout, and FState must be set before a height changes because resizeEvent reads it.
 */
#include "ExpandButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kSilver(192, 192, 192);

// The family's two system colours of its etched drawings: the shadow-like
// "background" colour and the light "window" colour.
QColor backgroundColour(const QWidget *w) { return w->palette().color(QPalette::Dark); }
QColor windowColour(const QWidget *w) { return w->palette().color(QPalette::Light); }

// A TExpandPanel goes through its own SetAlign so that its FAlign follows too. Another widget is
// docked only if its parent has an AlignLayout; otherwise nothing happens.
void setPanelAlign(QWidget *panel, TAlign align)
{
    if (auto *expandPanel = qobject_cast<TExpandPanel *>(panel))
        expandPanel->SetAlign(align);
    else if (AlignLayout *docking = AlignLayout::OfParent(panel))
        docking->SetAlign(panel, align);
}

// A light line with a dark one just below it gives the engraved look.
void etchedLine(QPainter &p, const QWidget *w, int x1, int x2, int y)
{
    p.setPen(windowColour(w));
    p.drawLine(x1, y, x2, y);
    p.setPen(backgroundColour(w));
    p.drawLine(x1, y + 1, x2, y + 1);
}

} // namespace

// ---------------------------------------------------------------- PanelDrag

void PanelDrag::Begin(QWidget *panel, int pressY)
{
    // The docking is left alone until the first move, so Begin by itself does not displace the
    // panel.
    FPanel = panel;
    FPressY = pressY;
    FMoved = false;
}

void PanelDrag::MoveTo(int mouseY, bool followMouse)
{
    if (!FPanel)
        return;
    // Only the first move undocks the panel, so that the layout no longer holds it in place, and
    // raises it above its siblings.
    if (!FMoved) {
        setPanelAlign(FPanel, TAlign::alNone);
        FPanel->raise();
    }
    FMoved = true;
    if (!followMouse || !FPanel->parentWidget())
        return;
    // Measured from where the press was, so the strip does not jump to the mouse.
    const int lowest = FPanel->parentWidget()->height() - FPanel->height();
    // A panel at y = 50 pressed at 4 with the mouse now at 10 goes to 50 + 10 - 4 = 56, or to
    // lowest if that is less. The outer max keeps a panel taller than its parent at 0.
    const int top = std::max(0, std::min(FPanel->y() + mouseY - FPressY, lowest));
    FPanel->move(FPanel->x(), top);
}

void PanelDrag::Dock()
{
    if (!FPanel || !FPanel->parentWidget())
        return;
    // The panel's top edge decides, not its middle: in a parent 200 high, y = 99 docks to the top
    // and y = 100 to the bottom.
    const bool upperHalf = FPanel->y() < FPanel->parentWidget()->height() / 2;
    setPanelAlign(FPanel, upperHalf ? TAlign::alTop : TAlign::alBottom);
}

// ------------------------------------------------------------ TExpandButton

TExpandButton::TExpandButton(QWidget *parent) : QWidget(parent)
{
    setFixedSize(9, 9);
    setAttribute(Qt::WA_Hover);   // repainted as the mouse comes and goes
}

void TExpandButton::SetState(TExpandState value)
{
    FState = value;
    update();
    // Without a panel only the triangle changes. No signal is emitted here; OnExpand and
    // OnCollapse come from Click.
    if (FPanel)
        AlignLayout::SetHeight(FPanel, FState == esCollapse ? TExpandPanel::CollapsedHeight : FFullHeight);
}

void TExpandButton::SetPanel(QWidget *value)
{
    FPanel = value;
    if (!FPanel)
        return;
    move(1, 1);
    // The height to unfold to is read once, here, so the panel must already have its full height
    // when it is given.
    FFullHeight = FPanel->height();
}

void TExpandButton::Click()
{
    emit clicked();
    // A drag that ends over the button still emits clicked, but its flag is used up here instead
    // of toggling the state.
    if (FViewMoving && FDrag.Moved()) {
        FDrag.ClearMoved();
        return;
    }
    if (FState == esCollapse) {
        SetState(esExpand);
        emit OnExpand(this);
    } else {
        SetState(esCollapse);
        emit OnCollapse(this);
    }
}

void TExpandButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Points down when expanded, to the right when collapsed.
    const QPolygon outline = FState == esExpand ? QPolygon({QPoint(0, 2), QPoint(8, 2), QPoint(4, 6)})
                                                : QPolygon({QPoint(2, 0), QPoint(2, 8), QPoint(6, 4)});
    p.setPen(backgroundColour(this));
    p.setBrush(underMouse() && FEffect ? kSilver : windowColour(this));
    p.drawPolygon(outline);
}

void TExpandButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FPressed = true;
    // A drag ended outside the button leaves no stale flag to swallow the next click.
    FDrag.ClearMoved();
    if (FCanMove && FPanel)
        FDrag.Begin(FPanel, event->position().toPoint().y());
}

void TExpandButton::mouseMoveEvent(QMouseEvent *event)
{
    if (FDrag.Active())
        FDrag.MoveTo(event->position().toPoint().y(), FViewMoving);
}

void TExpandButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Counts as a click only if the press began on this button and the mouse is still over it.
    const bool click = FPressed && rect().contains(event->position().toPoint());
    FPressed = false;
    // Click comes before the drag ends because it reads the Moved flag the drag has left.
    if (click)
        Click();
    if (FDrag.Active()) {
        FDrag.Dock();
        FDrag.End();
    }
}

// ------------------------------------------------------------- TCloseButton

TCloseButton::TCloseButton(QWidget *parent) : QWidget(parent)
{
    setFixedSize(10, 10);
    setAttribute(Qt::WA_Hover);
}

void TCloseButton::SetActive(bool value)
{
    FActive = value;
    update();
}

void TCloseButton::Click()
{
    if (!FActive)
        return;
    QObject *sender = this;
    // The panel is hidden before the signals go out, so their receivers find it already closed.
    if (auto *panel = qobject_cast<TExpandPanel *>(parentWidget())) {
        panel->hide();
        sender = panel;
    }
    emit clicked();
    emit OnClose(sender);
}

void TCloseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int last = width() - 1;
    // The border shows only under the mouse: light at top left when raised, with the two colours
    // swapped while pressed.
    if (underMouse()) {
        const bool sunken = FPressed;
        p.setPen(sunken ? backgroundColour(this) : windowColour(this));
        p.drawLine(0, 0, last, 0);
        p.drawLine(0, 0, 0, last);
        p.setPen(sunken ? windowColour(this) : backgroundColour(this));
        p.drawLine(last, 0, last, last);
        p.drawLine(0, last, last, last);
    }
    p.setPen(QPen(FActive ? QColor(Qt::black) : backgroundColour(this), 2));
    p.drawLine(2, 2, last - 2, last - 2);
    p.drawLine(2, last - 2, last - 2, 2);
}

void TCloseButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FActive) {
        FPressed = true;
        update();
    }
}

void TCloseButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The pressed state is cleared and repainted before Click, whose receivers may do anything,
    // and a release outside the cross cancels the press.
    const bool wasPressed = FPressed;
    FPressed = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

// ------------------------------------------------------------- TExpandPanel

TExpandPanel::TExpandPanel(QWidget *parent)
    : QWidget(parent), FButton(new TExpandButton(this)), FClose(new TCloseButton(this)), FFullHeight(40)
{
    resize(180, 40);
    FButton->move(1, 1);
    FButton->SetEffect(true);
    FClose->move(width() - 12, 1);
    // The button is not given this panel through SetPanel, so these two connections are what folds
    // and unfolds it.
    connect(FButton, &TExpandButton::OnCollapse, this, &TExpandPanel::buttonCollapsed);
    connect(FButton, &TExpandButton::OnExpand, this, &TExpandPanel::buttonExpanded);
    connect(FClose, &TCloseButton::OnClose, this, &TExpandPanel::OnClose);
    // The signal is application-wide, since a focus change between children does not reach the
    // panel itself; focusMoved sorts out its own.
    connect(qApp, &QApplication::focusChanged, this, &TExpandPanel::focusMoved);
}

// Deleting a focused child moves the focus after this destructor has run.
TExpandPanel::~TExpandPanel()
{
    disconnect(qApp, nullptr, this, nullptr);
}

void TExpandPanel::SetShowBars(bool value)
{
    FShowBars = value;
    update();
}

void TExpandPanel::SetFrame(bool value)
{
    FFrame = value;
    update();
}

void TExpandPanel::SetState(TExpandState value)
{
    if (value == FState)
        return;
    // The button has no panel and emits nothing here, so the height changes and the signal goes
    // out only once, below.
    FButton->SetState(value);
    if (value == esExpand) {
        FState = esExpand;
        AlignLayout::SetHeight(this, FFullHeight);
        emit OnExpand(this);
    } else {
        // Saved before the fold; FState is then set before the height, or resizeEvent would store
        // the folded height as the full one.
        FFullHeight = height();
        FState = esCollapse;
        AlignLayout::SetHeight(this, CollapsedHeight);
        emit OnCollapse(this);
    }
}

TAlign TExpandPanel::Align() const
{
    const AlignLayout *docking = AlignLayout::OfParent(this);
    // The layout's answer comes first, FAlign being only what was last asked for through SetAlign.
    return docking ? docking->Align(this) : FAlign;
}

void TExpandPanel::SetAlign(TAlign value)
{
    FAlign = value;
    if (AlignLayout *docking = AlignLayout::OfParent(this))
        docking->SetAlign(this, value);
}

// The state is recorded before the height changes, so that the fold does not
// pass for a resize of the unfolded panel and lose the height to unfold to.
void TExpandPanel::buttonCollapsed()
{
    FState = esCollapse;
    AlignLayout::SetHeight(this, CollapsedHeight);
    emit OnCollapse(FButton);
}

void TExpandPanel::buttonExpanded()
{
    FState = esExpand;
    AlignLayout::SetHeight(this, FFullHeight);
    emit OnExpand(FButton);
}

void TExpandPanel::focusMoved(QWidget *old, QWidget *now)
{
    // Moves between two controls of the panel are not reported; a focus going nowhere (now is
    // null) counts as leaving.
    if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
        emit OnExit(parentWidget());
}

void TExpandPanel::resizeEvent(QResizeEvent *)
{
    update();
    // Only an unfolded panel's height is remembered, whoever resized it.
    if (FState == esExpand)
        FFullHeight = height();
    // The cross is 10 wide, so 2 pixels stay free on its right: at width 180 it starts at 168.
    FClose->move(width() - 12, FClose->y());
    emit OnResize(this);
}

bool TExpandPanel::startsDrag(QPoint pos) const
{
    if (!FCanMove)
        return false;
    // With the bars shown, a press anywhere on the panel itself will do. Without them only the top
    // strip between triangle and cross counts: at width 180, x from 12 to 165 and y up to 6.
    return FShowBars || (pos.y() <= 6 && pos.x() >= 12 && pos.x() <= width() - 15);
}

void TExpandPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && startsDrag(pos))
        FDrag.Begin(this, pos.y());
    emit OnMouseDown(this, event->button(), event->modifiers(), pos);
}

void TExpandPanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FDrag.Active())
        FDrag.MoveTo(pos.y(), true);
    emit OnMouseMove(this, event->buttons(), event->modifiers(), pos);
}

void TExpandPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (FDrag.Active()) {
        // Without the bars, a dragged panel stays where it was dropped, undocked.
        if (FShowBars)
            FDrag.Dock();
        FDrag.End();
    }
    emit OnMouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

void TExpandPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int right = width() - 1, bottom = height() - 1;
    if (FFrame && FState == esExpand) {
        // With the button at y = 1 and 9 high this gives 11, the CollapsedHeight, so the frame
        // begins right below the folded strip.
        const int top = FButton->y() + FButton->height() + 1;
        p.setPen(backgroundColour(this));
        p.drawRect(QRect(QPoint(0, top), QPoint(right - 1, bottom - 1)));
        p.setPen(windowColour(this));
        p.drawRect(QRect(QPoint(1, top + 1), QPoint(right, bottom)));
        // Marks the zone where startsDrag accepts a press when there are no bars.
        if (!FShowBars)
            etchedLine(p, this, 12, width() - 15, 4);
    }
    if (FShowBars) {
        etchedLine(p, this, 12, width() - 15, 2);
        etchedLine(p, this, 12, width() - 15, 5);
    }
}
