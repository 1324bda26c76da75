#pragma once
// A machine of our own for installer tests: a root folder, a registry file, a
// private temporary folder and a drive table written by the test.

#include "TestEnvironment.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>

struct TestDrive
{
    char letter;
    int type;          // 3 fixed, 4 network
    const char *unc = nullptr;    // network drives only
    const char *folder = nullptr; // under the root; "drives/<letter>" when none
};

class InstallerFixture : public testing::Test
{
protected:
    InstallerFixture();
    ~InstallerFixture() override;

    // Writes drives.ini and makes the drives' folders.
    void Drives(std::initializer_list<TestDrive> drives);
    // The host folder of a drive of the table.
    QString DriveFolder(char letter) const;
    // Writes a file given by its Windows path; its host path.
    QString WriteWindows(const QString &windowsPath, const QByteArray &content) const;
    static QByteArray Read(const QString &hostPath);

    TestEnvironment env;

private:
    QByteArray m_oldTmp;
};
