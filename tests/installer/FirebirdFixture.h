#pragma once
// Installer tests against the private Firebird server that scripts/test.sh
// starts (settings VEK_FB_PORT and VEK_FB_SOURCE_MDP): a network drive F: of
// the server "srv", whose folder has a lower-case path (a Linux server's paths
// are lower-cased), the parameter file of that server on F:, and the tools of
// the Firebird package run as SYSDBA to make and read fixtures.

#include "InstallerFixture.h"
#include "QtPrinters.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class TParamInstall;

struct ToolRun
{
    int exitCode = -1;
    QString output;
};

class FirebirdFixture : public InstallerFixture
{
protected:
    FirebirdFixture();
    ~FirebirdFixture() override;
    void SetUp() override;

    static bool ServerAvailable();
    // SYSDBA's password on the private server, as the programs derive it.
    QString SysdbaPassword() const;
    // A Firebird tool of the package, as SYSDBA.
    ToolRun Tool(const QString &tool, const QStringList &arguments, const QByteArray &input = {}) const;
    // Creates a database at a host path and runs the statements in it.
    void CreateDatabase(const QString &hostPath, const QString &statements) const;
    // The rows of a query, one line a row, columns separated by "|" (NULL as "<null>").
    QStringList Rows(const QString &hostPath, const QString &select) const;
    // Whether the server's security database has the user.
    bool UserExists(const QString &user) const;
    // A user name nobody else's test uses.
    static QString UniqueUser(const char *prefix);

    QString driveF;                       // F:'s host folder, lower case
    std::unique_ptr<TParamInstall> param; // written on F:

private:
    QString m_lowerRoot;
};
