#pragma once
// A trigger of the test's own that refuses a statement, dropped on the way out.

#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

class Refus
{
public:
    // `event` as a trigger names it ("BEFORE INSERT ON RESERVES"), `body`
    // the statements between BEGIN and END.
    Refus(const QString &name, const QString &event, const QString &body) : FName(name)
    {
        run(QStringLiteral("DROP TRIGGER IF EXISTS ") + FName);
        run(QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW BEGIN %3 END").arg(name, event, body));
    }
    ~Refus() { run(QStringLiteral("DROP TRIGGER IF EXISTS ") + FName); }
    Refus(const Refus &) = delete;
    Refus &operator=(const Refus &) = delete;

private:
    static void run(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    QString FName;
};
