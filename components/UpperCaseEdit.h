#pragma once
// Edits whose text is typed in capitals: what the user types or pastes
// becomes upper case as it is entered; a text set by the program stays as given.

class QKeyEvent;
class QLineEdit;
class QObject;

void SetUpperCase(QLineEdit *edit);

// For a key press seen by an event filter: a typed letter a-z goes to
// `target` again as its capital, and true tells the filter to drop the
// original. Only what is typed changes: completed list items keep their case.
bool SendLetterInCapitals(QObject *target, const QKeyEvent &event);
