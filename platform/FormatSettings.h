#pragma once
// The program-wide formats the family's texts follow: decimal separator, currency
// decimals, short date format and date separator. Linux has no process-wide regional
// settings that a program may change for itself, so these are ours: they start from the
// system's locale, the program changes them (the decimal separator is forced to "." for
// the whole run) and puts the saved ones back at the end.

#include <QChar>
#include <QString>

struct FormatSettings
{
    QChar decimalSeparator = u'.';
    int currencyDecimals = 2;          // 0 to 4
    // In the program's notation: d, M (or m), y, and "/" standing for the date separator.
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar dateSeparator = u'/';

    // The settings the system's locale gives; its dates French ones when the system is not French.
    static FormatSettings fromSystem();
    // The program's settings, main thread only; a copy of them is a saved state.
    static FormatSettings &current();

    // A date format of the program ("dd/MM/yy", "dd-MM-yyyy"), right-trimmed, becomes the
    // short date format and its third character the date separator.
    void setShortDateFormatFrom(const QString &programFormat);
    // The short date format as Qt reads display formats (QDate::toString, QDateEdit).
    QString qtShortDateFormat() const;

    bool operator==(const FormatSettings &) const = default;
};
