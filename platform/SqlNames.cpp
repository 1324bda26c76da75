/*
 * Quotes names for SQL text by doubling or escaping the characters that would end or alter them.
 */
#include "SqlNames.h"

namespace SqlNames {

QString identifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'`', QStringLiteral("``"));
    return u'`' + quoted + u'`';
}

QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString account(const QString &user, const QString &host)
{
    return literal(user) + u'@' + literal(host);
}

QString grantDatabase(const QString &name)
{
    QString pattern = name;
    // Backslashes go first; done later, this step would double those just added before "_" and
    // "%". The name my_db becomes `my\_db`.
    pattern.replace(u'\\', QStringLiteral("\\\\"));
    pattern.replace(u'_', QStringLiteral("\\_"));
    pattern.replace(u'%', QStringLiteral("\\%"));
    return identifier(pattern);
}

} // namespace SqlNames
