/*
 * Gives each test a private TMPDIR under its own root and puts the old value back afterwards.
 * Between the two, a test writes its drive table, then files named by Windows path, which
 * WindowsPath turns into host paths.
 */
#include "InstallerFixture.h"

#include "WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

InstallerFixture::InstallerFixture() : m_oldTmp(qgetenv("TMPDIR"))
{
    QDir().mkpath(env.path(QStringLiteral("tmp")));
    qputenv("TMPDIR", env.path(QStringLiteral("tmp")).toLocal8Bit());
}

InstallerFixture::~InstallerFixture()
{
    // A null value means TMPDIR was not set at all; an empty one that was set comes back empty.
    if (m_oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmp);
}

QString InstallerFixture::DriveFolder(char letter) const
{
    return env.path(QStringLiteral("drives/") + QLatin1Char(letter));
}

void InstallerFixture::Drives(std::initializer_list<TestDrive> drives)
{
    QByteArray table;
    for (const TestDrive &drive : drives) {
        // With no folder given, 'F' gets "drives/F", the same path DriveFolder('F') builds.
        const QByteArray folder = drive.folder ? QByteArray(drive.folder) : QByteArray("drives/") + drive.letter;
        QDir().mkpath(env.path(QString::fromUtf8(folder)));
        table += QByteArray("[") + drive.letter + "]\r\nType=" + QByteArray::number(drive.type) + "\r\nDossier=" + folder
            + "\r\n";
        if (drive.unc)
            table += QByteArray("UNC=") + drive.unc + "\r\n";
    }
    env.writeFile(QStringLiteral("drives.ini"), table);
}

QString InstallerFixture::WriteWindows(const QString &windowsPath, const QByteArray &content) const
{
    const QString host = WindowsPath::resolve(windowsPath);
    // Opening a file for writing does not create its missing folders.
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile file(host);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    return host;
}

QByteArray InstallerFixture::Read(const QString &hostPath)
{
    return TestEnvironment::contentOf(hostPath);
}
