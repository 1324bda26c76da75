#pragma once
// Amounts and rates take the program's decimal separator: the comma of a
// French keyboard, and the keypad's decimal key (a comma or a point by the
// keyboard's layout), type it under the same rules, and a pasted text is
// read with its decimal commas as the program's separator.

#include <QChar>
#include <QString>

// What an amount takes for a typed character: a comma or a point becomes the
// program's separator; any other character stays as it is.
QChar AmountCharacter(QChar typed);
// The text with each comma and point as the program's separator.
QString AmountText(QString text);
