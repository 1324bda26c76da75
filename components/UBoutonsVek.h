#pragma once
// The family's standard buttons, placed on forms instead of plain buttons.

#include "MessageVek.h"

#include <QPushButton>

#include <functional>

// Sets the modal result of the form that holds the widget. Set during a click
// of a standard button, it is decided once every handler of that click has
// returned, so a handler may take it back by setting mrNone, even after a
// message box of its own; set elsewhere, once the current event is handled.
// A non-zero result then closes a modal dialog with that result, from the
// event loop that ran the click: no nested event loop (message box, wait
// window) ever closes the form.
void SetFormModalResult(QWidget *widget, int result);

// Writes what a form's OK accepted while the form is still open, from the
// click of that OK. A write that answers false has shown and logged its
// refusal: the click's result is then taken back, so the form stays with what
// was typed, and `fault`, the field the refusal is about, takes the focus.
// True once written, or when there is nothing to write.
bool WriteBeforeClosing(QWidget *form, const std::function<bool()> &write, QWidget *fault);

// What the standard buttons share: a modal result given to the form when
// clicked, the default role (Enter) or the cancel role (Esc), and a glyph on
// the left or the right of the caption.
class TBoutonVekBase : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int modalResult READ ModalResult WRITE SetModalResult)
public:
    enum class Role { Plain, Default, Cancel };
    enum class GlyphSide { Left, Right };

    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    Role ButtonRole() const { return FRole; }
    GlyphSide GlyphPosition() const { return FGlyphSide; }

protected:
    struct Look
    {
        QString caption;
        int modalResult = mrNone;
        Role role = Role::Plain;
        QIcon glyph;
        GlyphSide glyphSide = GlyphSide::Left;
    };
    TBoutonVekBase(const Look &look, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Starts the click: the button's result becomes the form's pending one.
    void nextCheckState() override;

private:
    // The click's handlers have all returned: the pending result is applied.
    static void EndClick(QWidget *form);

    int FModalResult;
    Role FRole;
    GlyphSide FGlyphSide;
};

class TBoutonOK : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonOK(QWidget *parent = nullptr);
};

class TBoutonAnnuler : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonAnnuler(QWidget *parent = nullptr);
};

// Opens the help topic of the nearest enclosing widget that has a help
// context; only when none has one does the click reach its handlers.
class TBoutonAide : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonAide(QWidget *parent = nullptr);

protected:
    void nextCheckState() override;
};

class TBoutonAppliquer : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonAppliquer(QWidget *parent = nullptr);
};

class TBoutonPrecedent : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonPrecedent(QWidget *parent = nullptr);
};

class TBoutonSuivant : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonSuivant(QWidget *parent = nullptr);
};

// The database management program's two extra buttons.
class TBoutonFermer : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonFermer(QWidget *parent = nullptr);
};

class TBoutonTerminer : public TBoutonVekBase
{
    Q_OBJECT
public:
    explicit TBoutonTerminer(QWidget *parent = nullptr);
};
