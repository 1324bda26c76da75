// The drive table: letters and UNC shares to host folders, drive types and UNC
// forms; without the file, the one fixed disk C: and every letter in the root.
#include "DriveTable.h"
#include "WindowsPath.h"

#include "TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class DriveTableTest : public testing::Test
{
protected:
    // The root is cleaned so that a doubled or trailing slash cannot make equal folders compare as
    // different texts.
    QString root() const { return QDir::cleanPath(env.root()); }
    QString under(const QString &relative) const { return root() + u'/' + relative; }

    TestEnvironment env;
};

TEST_F(DriveTableTest, WithoutTheFileTheMachineHasOneFixedDiskInTheRoot)
{
    const QList<DriveTable::Drive> drives = DriveTable::drives();
    ASSERT_EQ(drives.size(), 1);
    EXPECT_EQ(drives[0].letter, u'C');
    EXPECT_EQ(drives[0].type, DriveTable::DriveFixed);
    EXPECT_EQ(drives[0].hostFolder, root());
    // A letter that is not in the table still resolves, into the root: D:\Base\x becomes Base/x
    // there. For a UNC path the server and the share are both dropped, so \\srv\apps\x becomes x.
    EXPECT_EQ(WindowsPath::resolve(QStringLiteral("D:\\Base\\x")), under(QStringLiteral("Base/x")));
    EXPECT_EQ(WindowsPath::resolve(QStringLiteral("\\\\srv\\apps\\x")), under(QStringLiteral("x")));
    EXPECT_EQ(DriveTable::driveType(QStringLiteral("C:\\")), DriveTable::DriveFixed);
    // Resolving a path and knowing its drive are separate questions: F: would resolve into the
    // root, yet its type says there is no such drive.
    EXPECT_EQ(DriveTable::driveType(QStringLiteral("F:")), DriveTable::DriveNoRootDir);
    EXPECT_EQ(DriveTable::uncName(QStringLiteral("C:\\x")), QStringLiteral("C:\\x"));
}

TEST_F(DriveTableTest, LettersAndSharesLeadToTheirHostFolders)
{
    const QString apps = env.path(QStringLiteral("hosts/apps"));
    // The file must exist in this spelling: the case /BASE/X.GDB below is expected to come back as
    // Base/x.gdb, the name on the host.
    env.writeFile(QStringLiteral("hosts/apps/Base/x.gdb"), "");
    // The sections vary what the table accepts: a letter with or without a colon and in either
    // case, an absolute folder or one relative to the root, a share written with slashes or with a
    // closing backslash. [Autre] is no letter and gives no drive; the empty [H] gives a fixed disk
    // in the root.
    env.writeFile(QStringLiteral("drives.ini"),
                  "[C]\r\nType=3\r\n"
                  "[f:]\r\nType=4\r\nDossier=" + apps.toUtf8() + "\r\nUNC=\\\\srv\\apps\\\r\n"
                  "[G]\r\nType=4\r\nDossier=hosts/data\r\nUNC=//SRV/data\r\n"
                  "[Autre]\r\nType=3\r\n"
                  "[H]\r\n");

    const QList<DriveTable::Drive> drives = DriveTable::drives();
    ASSERT_EQ(drives.size(), 4);
    // The first letter is made a QString so that the plus signs join text.
    EXPECT_EQ(QString(drives[0].letter) + drives[1].letter + drives[2].letter + drives[3].letter, QStringLiteral("CFGH"));
    EXPECT_EQ(drives[1].unc, QStringLiteral("\\\\srv\\apps"));
    EXPECT_EQ(drives[2].unc, QStringLiteral("\\\\SRV\\data"));
    EXPECT_EQ(drives[3].type, DriveTable::DriveFixed);

    struct Case { QString windows; QString local; };
    // Shares match without regard to case, and unknown shares and letters fall back to the root.
    // The steps up in F:\..\..\etc\passwd stop at the drive's own folder, giving etc/passwd under
    // apps. A path that is already local is only cleaned.
    const Case cases[] = {
        {"C:\\RozIroda\\x", under("RozIroda/x")},
        {"F:\\Base\\x.gdb", apps + "/Base/x.gdb"},
        {"f:/BASE/X.GDB", apps + "/Base/x.gdb"},
        {"\\\\SRV\\APPS\\Base\\x.gdb", apps + "/Base/x.gdb"},
        {"\\\\srv\\data\\y", under("hosts/data/y")},
        {"\\\\other\\share\\z", under("z")},
        {"Z:\\z", under("z")},
        {"H:\\h", under("h")},
        {"F:\\..\\..\\etc\\passwd", apps + "/etc/passwd"},
        {apps + "/Base/../Base/x.gdb", apps + "/Base/x.gdb"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowsPath::resolve(c.windows), c.local) << c.windows.toStdString();

    struct TypeCase { QString path; int type; };
    // The numbers are those of the Windows drive types: 4 remote, 3 fixed, 1 no root directory, 0
    // unknown. A relative path names no drive, hence 0; a share outside the table gives 1 just as
    // an unknown letter does.
    for (const TypeCase &c : {TypeCase{"F:", 4}, TypeCase{"g:\\x", 4}, TypeCase{"\\\\srv\\apps\\x", 4},
                              TypeCase{"C:\\", 3}, TypeCase{"Z:", 1}, TypeCase{"\\\\other\\s\\x", 1},
                              TypeCase{"Base\\x", 0}})
        EXPECT_EQ(DriveTable::driveType(c.path), c.type) << c.path.toStdString();

    struct UncCase { QString path; QString unc; };
    // The share replaces the letter and its colon, and a backslash is put in where the path has
    // none: F:Base becomes \\srv\apps\Base. C: has no share, so its path comes back unchanged, as
    // does one already in UNC form.
    for (const UncCase &c : {UncCase{"F:\\Base\\x", "\\\\srv\\apps\\Base\\x"}, UncCase{"F:", "\\\\srv\\apps"},
                             UncCase{"F:Base", "\\\\srv\\apps\\Base"}, UncCase{"C:\\x", "C:\\x"},
                             UncCase{"\\\\srv\\apps\\x", "\\\\srv\\apps\\x"}})
        EXPECT_EQ(DriveTable::uncName(c.path), c.unc) << c.path.toStdString();

    // The drive of a local path: the closest host folder; C: and H: share the root.
    struct HostCase { QString local; QChar letter; };
    // hosts/data also lies under the root, so the longer match has to win for G. Between C and H,
    // which tie, C is expected. The null letter stands for a path that belongs to no drive.
    for (const HostCase &c : {HostCase{apps + "/Base/x.gdb", u'F'}, HostCase{under("hosts/data"), u'G'},
                              HostCase{under("RozIroda/x"), u'C'}, HostCase{"/ailleurs/x", QChar()}}) {
        DriveTable::Drive drive;
        EXPECT_EQ(DriveTable::driveOfHostPath(c.local, &drive), !c.letter.isNull()) << c.local.toStdString();
        if (!c.letter.isNull()) {
            EXPECT_EQ(drive.letter, c.letter) << c.local.toStdString();
        }
    }
}

} // namespace
