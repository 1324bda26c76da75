#pragma once
// How the family's dialogs show the state of an edit between create, modify
// and view modes: typed in (enabled, white), a fixed key (disabled, read-only,
// in the grey of the buttons) or a value only shown (disabled but kept white,
// so that it reads as the record's value rather than a locked field).

class QLineEdit;

enum class TEditState { Editable, FixedKey, Shown };

void SetEditState(QLineEdit *edit, TEditState state);
