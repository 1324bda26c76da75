// The help of the programs: the help window over a program's book of pages,
// the PDF reader test and the help folders.
#include "HelpWindow.h"
#include "PdfHelp.h"
#include "Registry.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTextBrowser>
#include <gtest/gtest.h>

// A context without a page of its own falls back to the contents page, and the same window is
// reused when another page is asked for.
TEST(HelpWindow, OpensThePageOfTheContextOrTheContents)
{
    TestEnvironment env;
    const QUrl contents = QUrl::fromLocalFile(env.writeFile(QStringLiteral("aide/index.html"), "<p>Sommaire</p>"));
    const QUrl ten = QUrl::fromLocalFile(env.writeFile(QStringLiteral("aide/10.html"), "<p>Page dix</p>"));
    // The lookup answers an empty QUrl for a context it does not know. So PageOf(10) gives the
    // page itself, while PageOf(11) gives the contents.
    HelpWindow::SetBook({QStringLiteral("Aide d'essai"), contents,
                         [ten](int context) { return context == 10 ? ten : QUrl(); }});
    EXPECT_EQ(HelpWindow::PageOf(10), ten);
    EXPECT_EQ(HelpWindow::PageOf(11), contents);
    HelpWindow *window = HelpWindow::ShowTopic(10);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Aide d'essai"));
    EXPECT_TRUE(window->Browser()->toPlainText().contains(QStringLiteral("Page dix")));
    EXPECT_EQ(HelpWindow::ShowContents(), window) << "one help window";
    EXPECT_EQ(window->Browser()->toPlainText(), QStringLiteral("Sommaire"));
    window->close();
}

// Points the XDG variables at fresh folders inside the test environment, so file associations
// installed on the machine cannot make IsLecteurPdf() answer true.
class PdfReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            saved.append({name, qgetenv(name)});
            const QString folder = env.path(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
        // PATH is saved here though SetUp leaves it alone, because a test below replaces it and
        // TearDown restores whatever is in the list.
        saved.append({"PATH", qgetenv("PATH")});
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved)
            qputenv(name, value);
    }
    TestEnvironment env;
    QList<std::pair<const char *, QByteArray>> saved;
};

// The lookup goes in two steps: the value "@" of \.pdf names a class, then "@" of that class's
// shell\open\command must hold a command that is more than blanks. The key is built up piece by
// piece, with a check after each stage.
TEST_F(PdfReaderTest, TheRegistryNamesAReaderThroughTheExtensionsClass)
{
    EXPECT_FALSE(IsLecteurPdf());
    Registry registry(Registry::RootKey::ClassesRoot);
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.pdf"), true));
    registry.writeString(QStringLiteral("@"), QStringLiteral("LecteurPdf"));
    EXPECT_FALSE(IsLecteurPdf()) << "a class without a shell open command";
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\LecteurPdf\\shell\\open\\command"), true));
    registry.writeString(QStringLiteral("@"), QStringLiteral("   "));
    EXPECT_FALSE(IsLecteurPdf()) << "a blank command";
    registry.writeString(QStringLiteral("@"), QStringLiteral("lecteur \"%1\""));
    EXPECT_TRUE(IsLecteurPdf());
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\.pdf"), false));
    // The class and its command still exist at this point, so the refusal comes from the backslash
    // in the name and not from a missing command.
    registry.writeString(QStringLiteral("@"), QStringLiteral("..\\LecteurPdf"));
    EXPECT_FALSE(IsLecteurPdf()) << "a class is one key name";
}

// Two things are needed together: an xdg-open program on PATH and a default application for
// application/pdf. The test adds them one after the other, then takes the first away.
TEST_F(PdfReaderTest, TheDesktopNamesAReaderWhenItCanOpenDocuments)
{
    const QString bin = env.path(QStringLiteral("bin"));
    QDir().mkpath(bin);
    env.writeFile(QStringLiteral("bin/xdg-open"), "#!/bin/sh\nexit 0\n");
    // Without the execute permission the script would not count as a program that can be run.
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // PATH holds this one folder, so an xdg-open installed on the machine cannot be found instead.
    qputenv("PATH", bin.toLocal8Bit());
    EXPECT_FALSE(IsLecteurPdf()) << "no application for PDF documents";
    env.writeFile(QStringLiteral(".config/mimeapps.list"),
                  "[Default Applications]\napplication/pdf=lecteur.desktop\n");
    EXPECT_TRUE(IsLecteurPdf());
    // Nothing here creates this folder. The PDF association stays in place, so the answer turns
    // false for want of xdg-open alone.
    qputenv("PATH", env.path(QStringLiteral("vide")).toLocal8Bit());
    EXPECT_FALSE(IsLecteurPdf()) << "nothing to hand the document to";
}

// Backslashes in the program name become folder levels, and the result ends with a slash, so a
// file name can be appended directly as the last check does.
TEST_F(PdfReaderTest, HelpFolderOfEachProgramLiesUnderTheRoot)
{
    EXPECT_EQ(DossierAide(QStringLiteral("vekwin\\vek2011")), env.path(QStringLiteral("wintmp/vekwin/vek2011/aide/")));
    EXPECT_EQ(DossierAide(QStringLiteral("ostrel")), env.path(QStringLiteral("wintmp/ostrel/aide/")));
    // An existing folder keeps its spelling.
    QDir().mkpath(env.path(QStringLiteral("WinTmp/Ostrel/Aide")));
    EXPECT_EQ(DossierAide(QStringLiteral("ostrel")), env.path(QStringLiteral("WinTmp/Ostrel/Aide/")));
    EXPECT_FALSE(OuvrirPdf(DossierAide(QStringLiteral("ostrel")) + QStringLiteral("ostrel.pdf")))
        << "a missing file is not handed to the desktop";
}

