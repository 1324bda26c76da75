/*
 * Checks how Windows paths are mapped onto a local folder tree and back. The fixture writes a few
 * files of mixed case under a TestEnvironment's root, and the resolve cases expect the spelling
 * found there, whatever case, slashes or drive letter the input uses. The tests outside the
 * fixture compare strings alone and need no tree: they cut a path before a marker and join two
 * parts.
 */
#include "WindowsPath.h"

#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class WindowsPathTest : public testing::Test
{
protected:
    void SetUp() override
    {
        env.writeFile(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini"), "[GENERAL]\r\n");
        env.writeFile(QStringLiteral("tools.ini"), "");
        // Two folders that differ only in case let the cases below tell an exact match from a
        // loose one. They stay apart only on a case-sensitive file system.
        env.writeFile(QStringLiteral("Exact/a"), "");
        env.writeFile(QStringLiteral("exact/b"), "");
    }

    // Joins without cleaning, so a ".." in the argument reaches the tested call as written.
    QString under(const QString &relative) const { return env.root() + u'/' + relative; }

    TestEnvironment env;
};

TEST_F(WindowsPathTest, RootComesFromTheEnvironment)
{
    EXPECT_EQ(WindowsPath::root(), QDir::cleanPath(env.root()));
    // The next call must see the change: a root remembered from the first call would fail.
    qunsetenv("VEK_ROOT");
    EXPECT_EQ(WindowsPath::root(), QDir::cleanPath(QDir::homePath()));
}

TEST_F(WindowsPathTest, MatchesEachComponentWithoutRegardToCase)
{
    struct Case { QString windows; QString local; };
    // The drive letter, or the server and share of a network path, drops out:
    // \\SERVEUR\partage\RozIroda leaves RozIroda. Empty and "." parts vanish, as does a trailing
    // slash.
    const Case cases[] = {
        {"c:\\tools.ini", "tools.ini"},
        {"C:\\TOOLS.INI", "tools.ini"},
        {"D:\\roziroda\\qob_inst\\PARAM\\qob_inst.ini", "RozIroda/QOB_Inst/Param/Qob_Inst.ini"},
        {"RozIroda\\QOB_Inst\\Param\\Qob_Inst.ini", "RozIroda/QOB_Inst/Param/Qob_Inst.ini"},
        {"d:/ROZIRODA//qob_inst/./Param/", "RozIroda/QOB_Inst/Param"},
        {"\\\\SERVEUR\\partage\\RozIroda", "RozIroda"},
        // The rest of a path that does not exist keeps the spelling given.
        {"C:\\ROZIRODA\\Nouveau\\Fichier.TXT", "RozIroda/Nouveau/Fichier.TXT"},
        // An exact match wins over another spelling.
        {"C:\\exact\\b", "exact/b"},
        {"C:\\Exact\\a", "Exact/a"},
        // ".." never climbs above the root.
        {"C:\\..\\..\\etc\\passwd", "etc/passwd"},
        {"C:\\RozIroda\\..\\tools.ini", "tools.ini"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowsPath::resolve(c.windows), under(c.local)) << c.windows.toStdString();
    EXPECT_EQ(WindowsPath::resolve("C:\\"), env.root());
}

TEST_F(WindowsPathTest, LocalPathsUnderTheRootStay)
{
    const QString local = under("RozIroda/QOB_Inst");
    EXPECT_EQ(WindowsPath::resolve(local), local);
    EXPECT_EQ(WindowsPath::resolve(under("RozIroda/../tools.ini")), under("tools.ini"));
    // An absolute path outside the root is read as starting at the root, not at the machine's own
    // "/".
    EXPECT_EQ(WindowsPath::resolve("/etc/passwd"), under("etc/passwd"));
}

TEST_F(WindowsPathTest, ShowsLocalPathsInWindowsTerms)
{
    EXPECT_EQ(WindowsPath::toWindows(under("RozIroda/QOB_Inst")), "C:\\RozIroda\\QOB_Inst");
    EXPECT_EQ(WindowsPath::toWindows(env.root(), u'D'), "D:\\");
    EXPECT_EQ(WindowsPath::toWindows("/elsewhere/x"), "/elsewhere/x");
}

TEST(WindowsPath, FindsTheDriveRootBeforeAMarker)
{
    // The marker matches in any case and the result keeps its final separator; without the marker
    // the result is empty.
    EXPECT_EQ(WindowsPath::partBefore("D:\\WinTmp\\Kwen\\", "wintmp"), "D:\\");
    EXPECT_EQ(WindowsPath::partBefore("E:\\Prog\\ROZIRODA\\Quorvix", "roziroda"), "E:\\Prog\\");
    EXPECT_EQ(WindowsPath::partBefore("D:\\Temp\\Kwen", "wintmp"), "");
}

} // namespace

TEST(WindowsPath, JoinsAFolderAndAPathWithOneSeparator)
{
    // Extra separators at the joint shrink to one, yet a folder that is only "\" keeps it, and an
    // empty folder adds none.
    const struct { const char *folder, *relative, *joined; } cases[] = {
        {"C:\\WinTmp\\Kwen\\", "TRANSF\\0000003D\\Kwen", "C:\\WinTmp\\Kwen\\TRANSF\\0000003D\\Kwen"},
        {"C:\\WinTmp\\Kwen", "TRANSF", "C:\\WinTmp\\Kwen\\TRANSF"},
        {"C:\\WinTmp\\Kwen\\\\", "\\TRANSF", "C:\\WinTmp\\Kwen\\TRANSF"},
        {"C:\\", "TRANSF", "C:\\TRANSF"},
        {"\\", "TRANSF", "\\TRANSF"},
        {"", "TRANSF", "TRANSF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowsPath::join(QString::fromUtf8(c.folder), QString::fromUtf8(c.relative)), QString::fromUtf8(c.joined))
            << c.folder << " + " << c.relative;
}
