#pragma once
// The categories of the procurement headings: one letter of CATEGORIE, shown
// as a word, offered in the order F, S, T.

#include <QChar>
#include <QString>
#include <QStringList>

// "Fournitures", "Services", "Travaux".
const QStringList &MotsCategories();
// The letter of the i-th word; a null character out of range.
QChar LettreCategorie(int index);
// The position of a letter (trailing blanks aside) among the words; -1 for another letter.
int IndexCategorie(const QString &lettre);
// The word of a letter; empty for another letter.
QString MotCategorie(const QString &lettre);
