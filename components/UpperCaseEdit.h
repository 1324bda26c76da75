#pragma once
// Edits whose text is typed in capitals: what the user types or pastes
// becomes upper case as it is entered; a text set by the program stays as given.

class QLineEdit;

void SetUpperCase(QLineEdit *edit);
