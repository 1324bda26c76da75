#pragma once
// The budget program's small helpers: typed text to amount, the rounding of computed
// amounts, the establishment code check, the one-line message boxes, the name=value
// result file, and layout and text helpers. Main thread only.

#include "Montant.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Typed text to amount with the program's decimal separator: rounded to two decimals when
// the text has the separator, to units otherwise (ties to even). Empty text gives 0; a text
// that does not read shows and logs "Erreur de conversion, format erroné" and gives 0.
Montant StrToMontant(const QString &S);
// An amount in the program's amount format FormatMontant (two decimals,
// padded to 15, until the main window sets it).
QString TexteFormatMontant(const Montant &value);

// The rounding of every computed amount to N decimals (N above 4 counts as 4): the digit
// after the N-th decides, up from 6; the digits beyond it are ignored; a negative value is
// cut toward zero.
Montant Arrondi(int N, Montant X);
// The same for a value computed as a double: X is first taken to the nearest ten-thousandth.
Montant Arrondi(int N, double X);
// The same rounding of the exact product A x B / Diviseur (Diviseur above 0),
// taken from all its digits: no intermediate rounding to four decimals.
Montant ArrondiProduit(int N, Montant A, Montant B, qint64 Diviseur = 1);

// An establishment code is exactly seven ASCII digits n and the upper-case letter
// "ABCDEFGHJKLMNPRSTUVWXYZ"[n mod 23].
bool IsValidNumEtab(const QString &S);

// The family's message box with the OK button alone; Kind as MessageDlgVek takes it.
void ShowMsg(const QString &Msg, unsigned char Kind);
void MsgError(const QString &Msg);
void MsgInfo(const QString &Msg);
void MsgWarning(const QString &Msg);

// Writes one "name=value" line per name, in Windows-1252 with CRLF line ends. An existing
// file is replaced only when the user answers Yes to "Le fichier ... existe déjà. Voulez-vous
// le remplacer ?". False, with the file untouched, when the answer is No, when a line cannot
// be written as it is (fewer values than names, a line break, a name with "=", a character
// outside Windows-1252) or when the file cannot be written; the new content replaces the
// old one in a single rename, so no half-written file is ever left.
bool WriteValuesFile(const QString &FileName, const QStringList &Names, const QStringList &Values);
// The value of the first line whose name (before the first "=") equals Name without regard
// to case; empty when none. FileError when the file cannot be read.
QString ReadValueFromFile(const QString &FileName, const QString &Name);

// Gives every date picker of the form (a QDateTimeEdit that shows a date and no time) the
// program's short date format.
void ApplyDateFormat(QWidget *Form);

// Smallest, largest element; ConversionError for an empty list.
int MinOfInts(const QList<int> &Values);
int MaxOfInts(const QList<int> &Values);
int MinOfTwo(int A, int B);
int MaxOfTwo(int A, int B);
int CurrentYear();

void SetFormFont(QWidget *Form, const QString &FontName);
// "O" for true, "N" for false: the flag values of the database.
QString BoolToON(bool B);
// The text in lower case with its first character in upper case.
QString FirstUpper(const QString &S);
// Puts the form (its MDI sub-window when it has one) at 0, 0 of the main window's client
// area, DX + 4 narrower and DY + 4 lower than that area.
void FitToMainForm(QWidget *Form, int DX, int DY);
// The control's height when it is not hidden, else 0.
int VisibleHeight(const QWidget *Control);
// N blanks; empty when N is 0 or less.
QString Spaces(int N);
