#pragma once
// A number field takes what is brought into it at once (pasted by key or
// menu, middle-clicked from the X selection, dropped) whole or not at all:
// read by the shared comma rule (DecimalComma), never cut at the field's
// length, and a text its rule would not take changes nothing and gives the
// refusal's sign. A key its rule or its length refuses gives the sign too.

#include <QString>
#include <functional>

class QAbstractSpinBox;
class QLineEdit;

// How a field tells the user of a refusal; `refused` is the whole text the
// field would have held, empty for a key the field's rule turned down.
// By default: RefusalSign's beep.
using NumberRefusal = std::function<void(const QString &refused)>;

// The edit's text with `piece` in place of its selection, or at its cursor.
QString TextWithInserted(const QLineEdit *edit, const QString &piece);
// Whether the edit may hold `text`: within its length, and taken by its rule.
bool EditTakes(const QLineEdit *edit, QString text);

// Inserts `text` (read by NumberText) in place of the selection when it reads
// as a number on its own and the edit takes the whole result; otherwise the
// edit keeps its text and `refuse` is told. False when refused.
bool InsertWhole(QLineEdit *edit, const QString &text, const NumberRefusal &refuse = {});

// Sends the edit's paste keys, the paste of its menu (the edit's menu is this
// one's), its middle-click and a drop from elsewhere through InsertWhole, and
// tells `refuse` of each key its rule or length turns down. A text the program
// itself sets is its own to keep valid. Acts while the edit's rule is a
// NumberValidator, so that a grid's editor in a text column pastes as any edit.
void GuardNumberInput(QLineEdit *edit, NumberRefusal refuse = {});

// A spin box holds a value of its range by Qt's own rule, which refuses a key
// or a paste whole: each refusal gives the refusal's sign.
void GuardSpinBox(QAbstractSpinBox *box);
