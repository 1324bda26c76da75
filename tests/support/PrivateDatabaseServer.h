#pragma once
// A MariaDB server of the test executable's own, set up as scripts/db.sh sets
// up the family's server (QobInst, the installer's parameter file, data kept
// safe across a crash), for tests that compare the whole server or kill it:
// the settings VEK_DB_* point at it for the whole run, so TestDatabase and
// the programs use it and never the server other tests share. Register it
// before any environment that uses the database; it starts before the first
// test and stops at the end.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class PrivateDatabaseServer : public testing::Environment
{
public:
    static PrivateDatabaseServer &Get();
    void SetUp() override;
    void TearDown() override;

    // The server's process ended at once (SIGKILL), as in a power cut.
    void Kill();
    // Started again on its data, as after a crash; false when it does not come up.
    bool Restart();

private:
    PrivateDatabaseServer() = default;
    bool Run(const char *command, QString *error = nullptr) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
};
