/*
 * Exercises TKeyIniFile, which keeps the entries of one chosen section of an ini file in memory.
 * Choosing a file and then a key loads that section; reads are answered from the loaded items,
 * while writes change the items and go on to the file when one is open. The tests therefore
 * compare two things, Items() and the bytes on disk, which can differ in spelling and in empty
 * values. File trouble shows in two ways, as a message when the file is chosen or as a FileError
 * when it is written.
 */
#include "KeyRegistry.h"

#include "MessageVek.h"
#include "VekError.h"

#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The write tests compare whole file contents, so the CRLF line ends and the blank line between
// the sections matter.
const QByteArray kSettings = "[VEK\\Options]\r\nToolBar=O\r\nStatusBar=N\r\n\r\n[VEK\\Migrate]\r\nCloseAfterMigrate=O\r\n";

// The responder stands in for message boxes: it keeps an unattended run from waiting, and the
// texts gathered in shown_ let a test assert that nothing was shown. It captures this fixture, so
// TearDown has to remove it before the fixture is destroyed.
class KeyIniFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            shown_ << shown.text;
            return int(mrOk);
        });
        file = env.writeFile("Quillmar.ini", kSettings);
    }
    void TearDown() override { SetMessageDlgResponder(nullptr); }

    TestEnvironment env;
    QString file;
    QStringList shown_;
    TKeyIniFile keys;
};

TEST_F(KeyIniFileTest, KeyExistsIsFalseUntilAKeyIsChosen)
{
    keys.SetFileName(file);
    EXPECT_TRUE(keys.IsOpen());
    EXPECT_FALSE(keys.KeyExists());
    keys.SetKey("vek\\options");
    EXPECT_TRUE(keys.KeyExists());
    keys.SetKey("VEK\\Absent");
    EXPECT_FALSE(keys.KeyExists());
    EXPECT_TRUE(keys.Items().isEmpty());
}

TEST_F(KeyIniFileTest, ReadsTheChosenSectionFromMemory)
{
    keys.SetFileName(file);
    keys.SetKey("VEK\\Options");
    EXPECT_EQ(keys.Items(), QStringList({"ToolBar=O", "StatusBar=N"}));
    // The starting text shows that ReadValue overwrites the variable, also with an empty string
    // when the name is absent.
    QString value = "before";
    keys.ReadValue("statusbar", value);
    EXPECT_EQ(value, "N");
    keys.ReadValue("Absent", value);
    EXPECT_EQ(value, "");
    EXPECT_TRUE(shown_.isEmpty());

    // Reading never touches the file, and choosing the same key again does not reread it.
    env.writeFile("Quillmar.ini", "[VEK\\Options]\r\nToolBar=N\r\n");
    keys.SetKey("VEK\\Options");
    keys.ReadValue("ToolBar", value);
    EXPECT_EQ(value, "O");
    // Leaving the key and coming back is what loads the section again and brings in the changed
    // file.
    keys.SetKey("VEK\\Migrate");
    keys.SetKey("VEK\\Options");
    keys.ReadValue("ToolBar", value);
    EXPECT_EQ(value, "N");
}

// With no file chosen the key is dropped at once, so a file set afterwards finds no key to load.
// The order is file first, then key.
TEST_F(KeyIniFileTest, KeyChosenBeforeAnyFileHasNoLastingEffect)
{
    keys.SetKey("VEK\\Options");
    EXPECT_EQ(keys.Key(), "");
    EXPECT_FALSE(keys.KeyExists());
    keys.SetFileName(file);
    EXPECT_TRUE(keys.Items().isEmpty());
    EXPECT_FALSE(keys.KeyExists());
}

TEST_F(KeyIniFileTest, NewFileLoadsTheCurrentKey)
{
    // The section is spelled in lower case here and still matches the key VEK\Options.
    const QString other = env.writeFile("Autre.ini", "[vek\\options]\nToolBar=X\n");
    keys.SetFileName(file);
    keys.SetKey("VEK\\Options");
    keys.SetFileName(other);
    EXPECT_EQ(keys.Items(), QStringList({"ToolBar=X"}));
}

TEST_F(KeyIniFileTest, WritesThroughToTheFile)
{
    keys.SetFileName(file);
    keys.SetKey("VEK\\Options");
    keys.WriteValue("statusbar", "O");
    keys.WriteValue("Fenetres", "41");
    // An empty value removes the entry from Items(), but the file keeps the line as "ToolBar=".
    keys.WriteValue("ToolBar", "");
    // The items take the spelling of the last write, "statusbar", whereas the file keeps its own
    // "StatusBar". The new Fenetres entry goes at the end of its section, before the blank line.
    EXPECT_EQ(keys.Items(), QStringList({"statusbar=O", "Fenetres=41"}));
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[VEK\\Options]\r\nToolBar=\r\nStatusBar=O\r\nFenetres=41\r\n\r\n"
                                          "[VEK\\Migrate]\r\nCloseAfterMigrate=O\r\n"));
}

// Values written in one batch leave the file and the current key's items as the same
// values written one by one under their keys.
TEST_F(KeyIniFileTest, ABatchOfValuesWritesAsTheValuesOneByOne)
{
    const QList<IniFile::Entry> entries = {{"VEK\\Options", "statusbar", "O"}, {"VEK\\Options", "FontName", ""},
                                           {"VEK\\Neuve", "A", "1"},          {"VEK\\Options", "ToolBar", "N"},
                                           {"VEK\\Migrate", "CloseAfterMigrate", "N"}};
    const QString single = env.writeFile("Un.ini", kSettings);
    TKeyIniFile one;
    one.SetFileName(single);
    one.SetKey("VEK\\Options");
    keys.SetFileName(file);
    keys.SetKey("VEK\\Options");
    for (const IniFile::Entry &entry : entries) {
        if (entry.section == "VEK\\Options") {
            one.WriteValue(entry.key, entry.value);
        } else {
            // Entries of other sections bypass the object, so its current key and items stay on
            // VEK\Options for the comparison.
            IniFile(single).writeString(entry.section, entry.key, entry.value);
        }
    }
    keys.WriteValues(entries);
    EXPECT_EQ(TestEnvironment::contentOf(file), TestEnvironment::contentOf(single));
    EXPECT_EQ(keys.Items(), one.Items());
    // The empty FontName leaves no item, and ToolBar keeps its first place although it was written
    // last.
    EXPECT_EQ(keys.Items(), QStringList({"ToolBar=N", "statusbar=O"}));
}

// Choosing a file whose folder is missing reports nothing; the failure waits until something is
// written.
TEST_F(KeyIniFileTest, FileInAMissingFolderOpensButRefusesTheFirstWrite)
{
    const QString missing = env.path("absent/Quillmar.ini");
    keys.SetFileName(missing);
    EXPECT_TRUE(keys.IsOpen());
    keys.SetKey("VEK\\Options");
    EXPECT_FALSE(keys.KeyExists());
    try {
        keys.WriteValue("ToolBar", "O");
        ADD_FAILURE() << "the write was not refused";
    } catch (const FileError &error) {
        EXPECT_EQ(error.message(), QString::fromUtf8("Impossible d'écrire dans %1").arg(missing));
    }
    // The item was changed in memory before the write failed, so a caller that catches the error
    // still reads the new value.
    EXPECT_EQ(keys.Items(), QStringList({"ToolBar=O"}));
    EXPECT_TRUE(shown_.isEmpty());
}

// Unlike a missing folder, a path that is itself a folder is refused at once, with a message and
// not an exception.
TEST_F(KeyIniFileTest, FolderInPlaceOfTheFileCannotBeOpened)
{
    env.writeFile("dossier/x", "");
    const QString folder = env.path("dossier");
    keys.SetFileName(folder);
    EXPECT_FALSE(keys.IsOpen());
    EXPECT_EQ(shown_, QStringList(QString::fromUtf8("Impossible d'accéder à %1.").arg(folder)));
    keys.SetKey("VEK\\Options");
    keys.WriteValue("ToolBar", "O"); // memory only: no file is open
    EXPECT_EQ(keys.Items(), QStringList({"ToolBar=O"}));
}

TEST_F(KeyIniFileTest, AssigningItemsCopiesThem)
{
    // Neither a file nor a key has been chosen, so ReadValue works from the assigned items alone,
    // ignoring case.
    keys.SetItems({"A=1", "B=2"});
    QString value;
    keys.ReadValue("b", value);
    EXPECT_EQ(value, "2");
}

} // namespace
