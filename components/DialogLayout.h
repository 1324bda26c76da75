#pragma once
// Small layout helpers the family's dialogs share.

#include <initializer_list>

class QHBoxLayout;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The dialog's buttons in a row at its right edge, in the order given.
QHBoxLayout *RightAlignedButtons(std::initializer_list<QWidget *> buttons);

// A wizard's frame on `dialog`: its picture beside its pages, a sunken line
// under them, then its buttons at the right edge.
void WizardFrame(QWidget *dialog, QWidget *picture, QWidget *pages, std::initializer_list<QWidget *> buttons);

// A wizard's stack "nbPages" of `count` empty pages, each with a vertical layout.
QStackedWidget *WizardPages(QWidget *parent, int count);
// The layout of a page of such a stack.
QVBoxLayout *WizardPageLayout(const QStackedWidget *pages, int index);

// Enables or disables every control of the list.
void SetEnabled(std::initializer_list<QWidget *> controls, bool enabled);
