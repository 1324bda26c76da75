/*
 * Gathers lines until one ends with ";", then stores the gathered text as a statement; text after
 * the last such line is dropped.
 */
#include "SqlScript.h"

#include <QFile>

QStringList SqlStatements(const QString &file, bool *readable)
{
    QFile script(file);
    const bool opened = script.open(QIODevice::ReadOnly);
    if (readable)
        *readable = opened;
    QStringList statements;
    QString statement;
    for (const QString &line : QString::fromUtf8(script.readAll()).split(u'\n')) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            // Trimming makes ";" the last character: "DROP x; " gives "DROP x".
            statements << statement.trimmed().chopped(1);
            statement.clear();
        }
    }
    return statements;
}
