#pragma once
// What a restore reads in the script of an image before it runs anything: the
// storage engine of its first table, where its dump ends (the line of
// mariadb-dump's completion comment), and the grants that the backup wrote
// after it. The file is read in chunks, never whole.

#include "DroitsSauvegarde.h"

#include <QList>
#include <QString>

namespace Ostrel {

// The completion comment that a dump writes as its last line.
inline const QByteArray kFinDump = QByteArrayLiteral("-- Dump completed on");

// The six characters after the first "ENGINE=" of the script, trimmed and in
// lower case ("innodb"); empty when there is none. FileError when the file
// cannot be read.
QString MoteurPremiereTable(const QString &script);

struct FinScript
{
    qint64 finDump = -1;    // just after the completion line
    QStringList lignes;     // the lines after it
};

// The last completion line of the script and the lines after it (at most a few
// megabytes); finDump stays -1 when there is no such line or too much follows.
// FileError when the file cannot be read.
FinScript LitFinScript(const QString &script);

} // namespace Ostrel
