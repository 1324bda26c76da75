#pragma once
// A main data module connected to the test's database as the application
// account, with the log and the message dialogs recorded instead of shown.

#include "Globales.h"
#include "MessageVek.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "UdmMain.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

struct LoggedMessage
{
    QString type, msg, detail;
};

class ShellFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &, const QString &detail) {
            logged.append({type, msg, detail});
        });
        GlobalServerLog = &log;
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return int(mrOk);
        });
        dm = std::make_unique<TdmMain>();
        dm->Settings() = db.appSettings();
        ASSERT_NO_THROW(dm->OpenConnection());
        resetConstantes();
    }

    void TearDown() override
    {
        dm.reset();
        SetMessageDlgResponder(nullptr);
        TServerLog::SetRecorder(nullptr);
        GlobalServerLog = nullptr;
    }

    // A statement of the test's own, as the administration account.
    static void admin(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    static QVariant adminValue(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }

    // The CONSTANTES row as the image delivers it: incomplete, with the
    // image's euro control key.
    static void resetConstantes()
    {
        static const QVariant imageKey = adminValue(QStringLiteral("SELECT EURO_CLE FROM CONSTANTES"));
        ASSERT_FALSE(imageKey.toString().isEmpty());
        admin(QStringLiteral("DELETE FROM CONSTANTES"));
        QSqlQuery insert(TestDatabase::shared().admin());
        insert.prepare(QStringLiteral("INSERT INTO CONSTANTES (NOMENCLATURE_REFERENCE, CODE_METROPOLE, NB_DECIMALES, "
                                      "FORMAT_DATE, ANNEE_EXERCICE, EXPRESSION_EURO_ID, EURO_DATE, EURO_CLE) "
                                      "VALUES (NULL, ' ', 2, 'dd/MM/yyyy', 0, NULL, NULL, ?)"));
        insert.addBindValue(imageKey);
        ASSERT_TRUE(insert.exec());
    }

    TServerLog log;
    QList<LoggedMessage> logged;
    QList<MessageDlgShown> dialogs;
    std::unique_ptr<TdmMain> dm;
};
