/*
 * Runs one statement many times on a named connection. setParam stores values by parameter index,
 * and exec prepares the query on its first run, binds the stored values by position and executes.
 * Values and prepared query both last from one run to the next, so a caller sets only what
 * changes.
 */
#include "SqlPreparedCommand.h"

#include "Montant.h"
#include "SqlErrors.h"

#include <QSqlDatabase>
#include <QSqlError>

SqlPreparedCommand::SqlPreparedCommand(const QString &connectionName, const QString &sql)
    : m_connectionName(connectionName), m_statement(sql)
{
}

SqlPreparedCommand::~SqlPreparedCommand() = default;

void SqlPreparedCommand::setParam(const QString &name, const QVariant &value)
{
    const int index = m_statement.indexOf(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Paramètre %1 inconnu de la requête : %2").arg(name, sql()));
    m_values.insert(index, value.metaType() == QMetaType::fromType<Montant>() ? value.value<Montant>().toSql()
                                                                             : value);
}

qint64 SqlPreparedCommand::exec()
{
    if (!m_query) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (!db.isValid() || !db.isOpen())
            throw DatabaseError(QStringLiteral("La connexion à la base de données n'est pas ouverte (%1).").arg(sql()));
        // The query is kept only once prepare succeeds, so after a refusal the next exec prepares
        // again.
        auto query = std::make_unique<QSqlQuery>(db);
        if (!query->prepare(m_statement.positional()))
            throwDatabaseError(query->lastError());
        m_query = std::move(query);
    }
    // Each entry is the parameter index for one position: with 0, 1, 0, the value of parameter 0
    // is bound at positions 0 and 2.
    const QList<int> &occurrences = m_statement.occurrences();
    for (int i = 0; i < occurrences.size(); ++i) {
        const auto value = m_values.constFind(occurrences.at(i));
        if (value == m_values.constEnd())
            throw DatabaseError(QStringLiteral("Le paramètre %1 n'a pas de valeur : %2")
                                    .arg(m_statement.names().at(occurrences.at(i)), sql()));
        m_query->bindValue(i, *value);
    }
    if (!m_query->exec())
        throwDatabaseError(m_query->lastError());
    // Read before finish(), after which the query is inactive and would report -1.
    const qint64 rows = m_query->numRowsAffected();
    m_query->finish();
    return rows;
}
