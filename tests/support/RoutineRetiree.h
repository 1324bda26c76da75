#pragma once
// A stored routine taken out of the test's database for a scope, as a
// database of an earlier version lacks it, and put back as it was (its SQL
// mode and definer included) at the end of the scope. Its connection is
// closed between the two, so that no program counts it as a user.

#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>

class RoutineRetiree
{
public:
    // `genre`: PROCEDURE or FUNCTION.
    RoutineRetiree(const QString &genre, const QString &nom)
    {
        administre([&](QSqlQuery &query) {
            EXPECT_TRUE(query.exec(QStringLiteral("SHOW CREATE %1 %2").arg(genre, nom)) && query.next())
                << nom.toStdString() << " : " << query.lastError().text().toStdString();
            m_mode = query.value(1).toString();
            m_creation = query.value(2).toString();
            EXPECT_TRUE(query.exec(QStringLiteral("DROP %1 %2").arg(genre, nom))) << query.lastError().text().toStdString();
        });
    }
    ~RoutineRetiree()
    {
        administre([this](QSqlQuery &query) {
            query.prepare(QStringLiteral("SET SESSION sql_mode = ?"));
            query.addBindValue(m_mode);
            EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
            EXPECT_TRUE(query.exec(m_creation)) << query.lastError().text().toStdString();
        });
    }
    RoutineRetiree(const RoutineRetiree &) = delete;
    RoutineRetiree &operator=(const RoutineRetiree &) = delete;

private:
    // The statements on an administration connection of their own to the database.
    static void administre(const std::function<void(QSqlQuery &)> &instructions)
    {
        const TestDatabase &db = TestDatabase::shared();
        const QString echec = db.withConnection(db.adminUser(), db.adminPassword(), db.name(), [&](const QSqlDatabase &connexion) {
            QSqlQuery query(connexion);
            instructions(query);
        });
        EXPECT_EQ(echec, QString()) << echec.toStdString();
    }

    QString m_mode, m_creation;
};
