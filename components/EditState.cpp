/*
 * Shows an edit's state through its enabled and read-only flags and its disabled background.
 */
#include "EditState.h"

#include <QLineEdit>
#include <QPalette>

void SetEditState(QLineEdit *edit, TEditState state)
{
    QPalette palette = edit->palette();
    const QBrush white = palette.brush(QPalette::Active, QPalette::Base);
    const QBrush face = palette.brush(QPalette::Active, QPalette::Button);
    // Only the Disabled group changes, so white can still be read from Active next time.
    palette.setBrush(QPalette::Disabled, QPalette::Base, state == TEditState::FixedKey ? face : white);
    edit->setPalette(palette);
    edit->setEnabled(state == TEditState::Editable);
    edit->setReadOnly(state == TEditState::FixedKey);
}
