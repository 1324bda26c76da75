#pragma once
// Small layout helpers the family's dialogs share.

#include <initializer_list>

class QHBoxLayout;
class QWidget;

// The dialog's buttons in a row at its right edge, in the order given.
QHBoxLayout *RightAlignedButtons(std::initializer_list<QWidget *> buttons);

// Enables or disables every control of the list.
void SetEnabled(std::initializer_list<QWidget *> controls, bool enabled);
