#pragma once
// Texts as the budget database handles them: the capitals its UPPER makes and
// the keys its columns compare (latin1_swedish_ci, PAD SPACE). A code written
// in these capitals is one the database's procedures take; two texts of one
// key are one row to a primary key, whatever their spellings.

#include <QString>
#include <QStringView>

namespace ServerCollation {

// Each character its own capital, as the server's UPPER gives it: never
// longer ("ß" stays "ß", where QString::toUpper gives "SS").
QString upper(QStringView text);

// What the columns compare: equal for two texts the database holds as one
// key. Case is ignored, so are the accents the collation folds ("É" is "E",
// "Ü" is "Y") and blanks at the end; "ß", "Ø" and "Þ" are letters of their own.
QString key(QStringView text);

inline bool sameKey(QStringView a, QStringView b)
{
    return key(a) == key(b);
}

} // namespace ServerCollation
