/*
 * Provides entry fields for numbers that switch between a shown form and an edited form as the
 * focus comes and goes. Focus in and out call the virtual SetEdition, where each field converts
 * between its text and its value. Typed characters are filtered first by keyPressEvent, which asks
 * the field's ValideTouche, and the validator then checks the whole text while editing. A
 * character set to null is the sign of a refusal between these methods.
 */
#include "NombreEdit.h"

#include "FormatSettings.h"
#include "NumberInput.h"
#include "RefusalSign.h"

#include <QKeyEvent>

#include <algorithm>

namespace Ostrel {

namespace {

QChar separateurDecimal() { return FormatSettings::current().decimalSeparator; }

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Characters of the selection that lie after position `from`.
int selectedAfter(const QLineEdit &edit, qsizetype from)
{
    if (!edit.hasSelectedText())
        return 0;
    const int start = edit.selectionStart();
    const int end = start + edit.selectedText().size();
    // In "123.45" with "3.4" selected, from is 3, start 2 and end 5: 5 - max(2, 4) = 1, the "4"
    // alone.
    return std::max(0, end - std::max(start, int(from) + 1));
}

} // namespace

// --- TNombreEditNew ----------------------------------------------------------

TNombreEditNew::TNombreEditNew(QWidget *parent)
    : QLineEdit(parent), FRegle(new NumberValidator(
                             [this](const QString &text) {
                                 // Limit and form are read at each check, so later changes to them
                                 // count. A limit of zero or less means none.
                                 return (FMaxLength <= 0 || text.size() <= FMaxLength) && HoldsNumber(text, Forme());
                             },
                             this))
{
    GuardNumberInput(this);
    showAlignment();
}

void TNombreEditNew::SetAlignment(Qt::Alignment value)
{
    FAlignment = value;
    showAlignment();
}

// The shown text, grouped by thousands, is the program's: only what is edited passes the rule.
void TNombreEditNew::SetEdition(bool value)
{
    FEditing = value;
    setValidator(value ? FRegle : nullptr);
    showAlignment();
}

// While editing the text stands where the caret works, from the left.
void TNombreEditNew::showAlignment()
{
    setAlignment((FEditing ? Qt::AlignLeft : FAlignment) | Qt::AlignVCenter);
}

void TNombreEditNew::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Control characters and keys without text, such as arrows, Backspace or Ctrl+C, skip the
    // filter and go straight to the line edit.
    if (typed.size() == 1 && typed.at(0).unicode() >= 32) {
        QChar key = typed.at(0);
        if (FSigne && key == u'-') {
            const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
            const bool replacesSign = hasSelectedText() && selectionStart() == 0;
            // A minus goes only at the very start, and only if none is there or the selection
            // replaces it. In "-12" with the caret at 0 it is refused; with "-1" selected it is
            // accepted.
            if (caret != 0 || (text().startsWith(u'-') && !replacesSign))
                key = QChar();
        } else {
            ValideTouche(key);
        }
        // Selected characters are about to be replaced, so they do not count: 14 characters with 2
        // selected leave room under a limit of 14.
        const bool full = FMaxLength > 0 && text().size() - selectedText().size() >= FMaxLength;
        if (key.isNull() || full) {
            RefusalSign::Give(this);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TNombreEditNew::focusInEvent(QFocusEvent *event)
{
    // Switched first: the base handler may select the whole text, and a setText after it would
    // lose that selection.
    SetEdition(true);
    QLineEdit::focusInEvent(event);
}

void TNombreEditNew::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    SetEdition(false);
    // Emitted last, so that listeners find the value and the shown text already settled.
    emit OnExit(this);
}

// --- TNombreCurrency ---------------------------------------------------------

TNombreCurrency::TNombreCurrency(QWidget *parent)
    : TNombreEditNew(parent), FDecimales(FormatSettings::current().currencyDecimals)
{
    SetMaxLength(14);
    SetValeur(Montant());
}

Montant TNombreCurrency::Valeur() const
{
    const QString shown = text().trimmed();
    // An empty field or a lone minus is an entry not yet begun and gives the default amount, as
    // does a text that cannot be parsed.
    if (shown.isEmpty() || shown == QStringLiteral("-"))
        return {};
    QString kept;
    // Drops the thousands spaces: "1 234,50" becomes "1234,50".
    for (const QChar c : shown)
        if (isDigit(c) || c == u',' || c == u'-' || c == u'.')
            kept += c;
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    return Montant::parse(AmountText(kept), separateurDecimal()).value_or(Montant());
}

void TNombreCurrency::SetValeur(Montant value)
{
    FValeur = value;
    setText(texteAffiche());
    update();
}

void TNombreCurrency::SetDecimales(int value)
{
    FDecimales = std::clamp(value, 0, Montant::kDecimals);
    setText(texteAffiche());
}

// Editing: the bare number; otherwise grouped by thousands.
QString TNombreCurrency::texteAffiche() const
{
    return Editing() ? FValeur.toString(FDecimales, QChar(), separateurDecimal())
                     : FValeur.toString(FDecimales, u' ', separateurDecimal());
}

void TNombreCurrency::SetEdition(bool value)
{
    // The value is taken from the text before the switch, and the text rewritten after it, because
    // texteAffiche follows the new state.
    FValeur = Valeur();
    TNombreEditNew::SetEdition(value);
    setText(texteAffiche());
}

void TNombreCurrency::ValideTouche(QChar &key)
{
    key = AmountCharacter(key);
    const QChar separator = separateurDecimal();
    if (!isDigit(key) && key != separator) {
        key = QChar();
        return;
    }
    const QString current = text();
    const qsizetype at = current.indexOf(separator);
    if (at < 0)
        return;
    if (key == separator) {
        // A second separator is accepted only when the selection covers the first, which it then
        // replaces.
        const bool selectionHoldsIt = hasSelectedText() && selectionStart() <= at
                                      && at < selectionStart() + selectedText().size();
        if (!selectionHoldsIt)
            key = QChar();
        return;
    }
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // With two decimals allowed, "12.34" refuses a digit typed at its end (2 >= 2). With the "4"
    // selected, 2 - 1 = 1 and the digit passes. Up to the separator the caret adds to the whole
    // part, which this test does not limit.
    const int decimals = int(current.size() - at - 1) - selectedAfter(*this, at);
    if (caret > at && decimals >= FDecimales)
        key = QChar();
}

// --- TNombreEntier -----------------------------------------------------------

TNombreEntier::TNombreEntier(QWidget *parent) : TNombreEditNew(parent)
{
    SetMaxLength(4);
    SetValeur(0);
}

void TNombreEntier::SetValeur(qint32 value)
{
    FValeur = value;
    setText(QString::number(value));
    update();
}

void TNombreEntier::SetEdition(bool value)
{
    TNombreEditNew::SetEdition(value);
    // Going into editing changes nothing, since a whole number is shown without grouping. The text
    // is read back on leaving only; one that is empty, unreadable or too large for the type gives
    // 0.
    if (value)
        return;
    bool ok = false;
    const qint32 read = text().trimmed().toInt(&ok);
    SetValeur(ok ? read : 0);
}

void TNombreEntier::ValideTouche(QChar &key)
{
    if (!isDigit(key))
        key = QChar();
}

} // namespace Ostrel
