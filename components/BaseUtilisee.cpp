/*
 * Tells whether a database is in use by scanning the server's process list for connections that
 * have it as their current database. The caller's own connection is identified once by its server
 * id and skipped in the scans. A hit is tried again after a pause, while a scan without one
 * answers at once.
 */
#include "BaseUtilisee.h"

#include "ServerLog.h"
#include "SqlErrors.h"
#include "VekError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <optional>

namespace {

// Gives nullopt without an open connection; autreConnexion then skips no row as the caller's own.
std::optional<qint64> connectionId(const QSqlDatabase *own)
{
    if (!own || !own->isOpen())
        return std::nullopt;
    QSqlQuery idQuery(*own);
    if (!idQuery.exec(QStringLiteral("SELECT CONNECTION_ID()")) || !idQuery.next())
        throwDatabaseError(idQuery.lastError());
    return idQuery.value(0).toLongLong();
}

bool autreConnexion(const QSqlDatabase &admin, const QString &base, std::optional<qint64> ownConnectionId)
{
    QSqlQuery qrSeul(admin);
    if (!qrSeul.exec(QStringLiteral("SHOW PROCESSLIST")))
        throwDatabaseError(qrSeul.lastError());
    const int idColumn = qrSeul.record().indexOf(QStringLiteral("Id"));
    const int dbColumn = qrSeul.record().indexOf(QStringLiteral("db"));
    while (qrSeul.next()) {
        // A connection without a current database lists NULL, which reads as an empty string and
        // does not match a named one.
        if (qrSeul.value(dbColumn).toString().compare(base, Qt::CaseInsensitive) != 0)
            continue;
        if (ownConnectionId && qrSeul.value(idColumn).toLongLong() == *ownConnectionId)
            continue;
        return true;
    }
    return false;
}

// Five scans with four pauses between them: about 800 ms of waiting at most, plus the queries.
constexpr int kEssais = 5;
constexpr unsigned long kAttenteMs = 200;

} // namespace

bool AucuneAutreConnexion(const QSqlDatabase &admin, const QString &base, const QSqlDatabase *own)
{
    try {
        const std::optional<qint64> ownConnectionId = connectionId(own);
        // A connection its program has just closed can stay listed for a
        // moment while the server ends it: only one still there after a
        // short wait counts.
        for (int essai = 1;; ++essai) {
            if (!autreConnexion(admin, base, ownConnectionId))
                return true;
            if (essai == kEssais)
                return false;
            QThread::msleep(kAttenteMs);
        }
    } catch (const DatabaseError &e) {
        Journal::Erreur(QStringLiteral("VEK-ADMIN : Erreur lors de la détection des autres connexions : ")
                            + e.message(),
                        QStringLiteral("TdmMain.JeSuisSeul"));
        throw;
    }
}
