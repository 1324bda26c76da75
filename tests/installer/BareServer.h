#pragma once
// A bare MariaDB server of the test executable's own (root with the default
// password, no QobInst), started once before the first test and stopped at
// the end; set back with Run("bare-reset").

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class BareServer : public testing::Environment
{
public:
    static BareServer &Get();
    void SetUp() override;
    void TearDown() override;
    // A command of scripts/db.sh over this server's folder.
    bool Run(const char *command, QString *output = nullptr) const;
    // Statements run on the server's own account; what they print.
    QString Sql(const QString &statements) const;

    int port = 0;

private:
    BareServer() = default;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Whether the account logs in to the bare server with that password.
bool LogsIn(const QString &user, const QString &password);
