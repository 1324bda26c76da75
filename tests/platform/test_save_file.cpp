/*
 * Checks that SaveFileContent either replaces the whole content of a file or returns false with a
 * reason, leaving an existing file as it was. The fixture gives each test its own TestEnvironment
 * to hold the files.
 */
#include "SaveFile.h"

#include "FileSizeLimit.h"
#include "TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as empty, so the tests compare with content that is not
    // empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveFileTest : public testing::Test
{
protected:
    QString path(const char *name) const { return env.path(QString::fromLatin1(name)); }
    TestEnvironment env;
};

TEST_F(SaveFileTest, ReplacesTheWholeContent)
{
    env.writeFile(QStringLiteral("a.ini"), "old content, longer than the new one\r\n");
    QString error;
    ASSERT_TRUE(SaveFileContent(path("a.ini"), "[GENERAL]\r\n", &error)) << error.toStdString();
    EXPECT_EQ(contentOf(path("a.ini")), QByteArray("[GENERAL]\r\n"));
}

// A small file on a full disk: the write buffer would only be flushed at the
// commit, which then succeeded on a cut file.
TEST_F(SaveFileTest, AFullDiskLeavesTheOldFileWhole)
{
    const QByteArray old(100, 'o');
    env.writeFile(QStringLiteral("b.ini"), old);
    QString error;
    bool saved = true;
    {
        // The limit lies between the 100 old bytes and the 8000 new ones, and the block ends its
        // life before the old file is read back.
        FileSizeLimit limit(1000);
        saved = SaveFileContent(path("b.ini"), QByteArray(8000, 'n'), &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contentOf(path("b.ini")), old);
}

TEST_F(SaveFileTest, AMissingFolderIsAFailureWithItsReason)
{
    QString error;
    EXPECT_FALSE(SaveFileContent(path("none/c.ini"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path("none/c.ini")));
}

} // namespace
