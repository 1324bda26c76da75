/*
 * Turns the heading's fields into printable text, dropping blank establishment parts so that a
 * missing label leaves no double space.
 */
#include "BudgetHeading.h"

#include "FormatSettings.h"

#include <QStringList>

QString BudgetHeading::EtablissementText() const
{
    QStringList parts;
    for (const QString &part : {etablissement, libelle, ville})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(QLatin1Char(' '));
}

QString BudgetHeading::DateText() const
{
    return dateTravail.toString(FormatSettings::current().qtShortDateFormat());
}
