#pragma once
// Where the dump of an image's script ends (the line of mariadb-dump's
// completion comment), and the grants that the backup wrote after it. The
// file is read in chunks, never whole.

#include "DroitsSauvegarde.h"

#include <QList>
#include <QString>

namespace Ostrel {

// The completion comment that a dump writes as its last line.
inline const QByteArray kFinDump = QByteArrayLiteral("-- Dump completed on");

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
