/*
 * Reads the host name and cuts numbered fields out of separated text.
 */
#include "LibTools.h"

#include <QSysInfo>

QString NomOrdinateur()
{
    return QSysInfo::machineHostName();
}

QString ChampN(const QString &text, int n, QChar separator)
{
    qsizetype start = 0;
    for (int dropped = 0; dropped < n; ++dropped) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0)
            break;
        start = next + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    // Length -1 takes the rest: in "a;b;c" field 1 is "b" and field 5 is "c".
    return text.mid(start, end < 0 ? -1 : end - start);
}
