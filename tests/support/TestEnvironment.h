#pragma once
// Gives a test its own root folder, registry file and configuration folder,
// so that nothing it writes reaches the user's files or another test.

#include <QTemporaryDir>
#include <QString>

class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    QString root() const { return m_dir.path(); }          // VEK_ROOT
    QString registryFile() const;                          // VEK_REGISTRY
    QString path(const QString &relative) const;           // a path under the root
    // Writes a file under the root (folders created), latin1 when asked.
    QString writeFile(const QString &relative, const QByteArray &content) const;
    // The bytes of a file; empty when it cannot be read.
    static QByteArray contentOf(const QString &file);
    // The installer's parameter file of the test server (VEK_DB_PARAM_FILE) and
    // its key file, copied to RozIroda/QOB_Inst/Param under the root, where the
    // programs derive QobInst's password from; false when it cannot be done.
    bool copyInstallerParameterFile() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRoot, m_oldRegistry, m_oldConfig;
};
