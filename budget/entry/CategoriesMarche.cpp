/*
 * Turns a category letter into its position and its word, and back. kLettres and the word list run
 * in parallel, so a position found in one indexes the other.
 */
#include "CategoriesMarche.h"

#include "DataModuleHelpers.h"

namespace {

constexpr char16_t kLettres[] = u"FST";

} // namespace

const QStringList &MotsCategories()
{
    static const QStringList words{QStringLiteral("Fournitures"), QStringLiteral("Services"),
                                   QStringLiteral("Travaux")};
    return words;
}

QChar LettreCategorie(int index)
{
    return index >= 0 && index < 3 ? QChar(kLettres[index]) : QChar();
}

int IndexCategorie(const QString &lettre)
{
    const QString trimmed = DataModuleHelpers::TrimRight(lettre);
    // Only trailing blanks go: "S  " gives 1, while " S" keeps two characters and gives -1.
    if (trimmed.size() != 1)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (trimmed.at(0) == QChar(kLettres[i]))
            return i;
    return -1;
}

QString MotCategorie(const QString &lettre)
{
    const int index = IndexCategorie(lettre);
    return index < 0 ? QString() : MotsCategories().at(index);
}
