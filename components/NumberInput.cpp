/*
 * Makes a text brought into a line edit at once go in whole or be refused. GuardNumberInput puts
 * an event filter on the edit, which catches paste keys, middle-clicks, drops and the context menu
 * and hands their text to InsertWhole. That builds the text that would result, tests it against
 * the edit's validator and length, and only then inserts. A refusal goes to the caller's function
 * or, without one, to RefusalSign. The filter stands aside while the edit's validator is not a
 * NumberValidator.
 */
#include "NumberInput.h"

#include "DecimalComma.h"
#include "RefusalSign.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace {

const NumberValidator *ruleOf(const QLineEdit *edit)
{
    return dynamic_cast<const NumberValidator *>(edit->validator());
}

bool readsAsNumber(const QString &piece)
{
    // The digit test turns down a piece that has none, such as an empty clipboard or a lone "-".
    return HoldsNumber(piece, NumberForm{}) && std::any_of(piece.begin(), piece.end(), [](QChar c) {
               return c >= u'0' && c <= u'9';
           });
}

void tell(const NumberRefusal &refuse, QLineEdit *edit, const QString &refused)
{
    if (refuse)
        refuse(refused);
    else
        RefusalSign::Give(edit);
}

// Qt's own handling would cut a paste, a middle-click or a drop at the edit's
// length before its rule sees it: each goes through InsertWhole instead.
class NumberInputGuard : public QObject
{
public:
    // The edit is the guard's parent, so the guard is deleted with it and FEdit needs no check.
    NumberInputGuard(QLineEdit *edit, NumberRefusal refuse) : QObject(edit), FEdit(edit), FRefuse(std::move(refuse))
    {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::inputRejected, this, [this] {
            if (ruleOf(FEdit))
                tell(FRefuse, FEdit, {});
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false leaves the event to the edit's own handling. The rule is looked up at
        // each event, so a validator set or replaced later counts at once.
        if (watched != FEdit || !ruleOf(FEdit))
            return false;
        // Comes before the read-only test, so that a read-only edit still gets this menu, with its
        // changing entries disabled.
        if (event->type() == QEvent::ContextMenu) {
            ShowMenu(*static_cast<QContextMenuEvent *>(event));
            return true;
        }
        if (FEdit->isReadOnly() || !FEdit->isEnabled())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                return false;
            InsertWhole(FEdit, QGuiApplication::clipboard()->text(), FRefuse);
            return true;
        case QEvent::MouseButtonRelease:
            return MiddleClick(*static_cast<QMouseEvent *>(event));
        case QEvent::Drop:
            return Drop(*static_cast<QDropEvent *>(event));
        default:
            return false;
        }
    }

private:
    // The X selection pasted where the middle button went down.
    bool MiddleClick(const QMouseEvent &event)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (event.button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        // Without this, TextWithInserted and insert would put the piece in place of the selection
        // instead of at the cursor.
        FEdit->deselect();
        InsertWhole(FEdit, clipboard->text(QClipboard::Selection), FRefuse);
        return true;
    }

    // A text dropped from elsewhere goes where it is dropped; a move inside the
    // edit is the edit's own.
    bool Drop(QDropEvent &event)
    {
        const QString text = event.mimeData()->text();
        // A null text means that the drop carries none; the edit then deals with it itself.
        if (event.source() == FEdit || text.isNull())
            return false;
        FEdit->deselect();
        FEdit->setCursorPosition(FEdit->cursorPositionAt(event.position().toPoint()));
        if (InsertWhole(FEdit, text, FRefuse)) {
            event.acceptProposedAction();
            FEdit->setFocus(Qt::MouseFocusReason);
        } else {
            // The refused drop is still reported as handled, which keeps it from reaching the
            // edit's own drop code.
            event.ignore();
        }
        return true;
    }

    // The edit's menu, its paste going through InsertWhole as the paste keys do.
    void ShowMenu(const QContextMenuEvent &event)
    {
        auto *menu = new QMenu(FEdit);
        // popup returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool editable = !FEdit->isReadOnly();
        const bool selection = FEdit->hasSelectedText();
        const auto add = [&](const QString &text, const char *name, bool enabled, auto slot) {
            QAction *action = menu->addAction(text, FEdit, slot);
            action->setObjectName(QLatin1String(name));
            action->setEnabled(enabled);
        };
        add(QStringLiteral("&Annuler"), "edit-undo", editable && FEdit->isUndoAvailable(), &QLineEdit::undo);
        menu->addSeparator();
        add(QStringLiteral("Co&uper"), "edit-cut", editable && selection, &QLineEdit::cut);
        add(QStringLiteral("&Copier"), "edit-copy", selection, &QLineEdit::copy);
        // Enabled for any text on the clipboard; whether it is a number is judged by InsertWhole
        // when the entry is chosen.
        add(QStringLiteral("C&oller"), "edit-paste", editable && !QGuiApplication::clipboard()->text().isEmpty(),
            [this] { InsertWhole(FEdit, QGuiApplication::clipboard()->text(), FRefuse); });
        add(QStringLiteral("&Supprimer"), "edit-delete", editable && selection, &QLineEdit::del);
        menu->addSeparator();
        add(QStringLiteral("&Tout sélectionner"), "select-all", !FEdit->text().isEmpty(), &QLineEdit::selectAll);
        menu->popup(event.globalPos());
    }

    QLineEdit *FEdit;
    NumberRefusal FRefuse;
};

} // namespace

// With "2.5" selected in "12.50", the piece "7" gives "170"; with no selection and the cursor
// after the "1", it gives "172.50". The edit itself is not changed.
QString TextWithInserted(const QLineEdit *edit, const QString &piece)
{
    QString text = edit->text();
    if (edit->hasSelectedText())
        return text.replace(edit->selectionStart(), edit->selectionLength(), piece);
    return text.insert(edit->cursorPosition(), piece);
}

// The text is taken by value because a validator may rewrite what it is given. An Intermediate
// result passes, as it does while typing; an edit without a validator is held to its length alone.
bool EditTakes(const QLineEdit *edit, QString text)
{
    int cursor = int(text.size());
    if (const QValidator *rule = edit->validator(); rule && rule->validate(text, cursor) == QValidator::Invalid)
        return false;
    return text.size() <= edit->maxLength();
}

bool InsertWhole(QLineEdit *edit, const QString &text, const NumberRefusal &refuse)
{
    const QString piece = NumberText(text);
    const QString whole = TextWithInserted(edit, piece);
    // The piece and the whole are both tested: "5" is a number, yet at the end of "12.50" it makes
    // "12.505", which an edit of two decimals turns down.
    if (edit->isReadOnly() || !readsAsNumber(piece) || !EditTakes(edit, whole)) {
        tell(refuse, edit, NumberText(whole));
        return false;
    }
    edit->insert(piece);
    return true;
}

void GuardNumberInput(QLineEdit *edit, NumberRefusal refuse)
{
    new NumberInputGuard(edit, std::move(refuse));
}

void GuardSpinBox(QAbstractSpinBox *box)
{
    // A box without an inner line edit is left as it is.
    if (auto *edit = box->findChild<QLineEdit *>())
        QObject::connect(edit, &QLineEdit::inputRejected, box, [box] { RefusalSign::Give(box); });
}
