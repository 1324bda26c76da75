/*
 * Checks the Registry class, which keeps keys and values in a text file, by writing through one
 * object and reading through another, and by changing the file behind its back. Each test builds a
 * TestEnvironment before it touches a Registry, because the file's place comes from the
 * environment. A key has to be opened before values are written, since a write with no key open
 * throws while a read then gives an empty string. Paths that begin with a backslash start at the
 * root key, the others at the key that is open.
 */
#include "Registry.h"
#include "VekError.h"

#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kVek = QStringLiteral("\\SOFTWARE\\Dranvel\\Vek");
const QString kTitle = QString::fromUtf8("Préparation Budgétaire");

TEST(Registry, LivesInTheFileNamedByTheEnvironment)
{
    TestEnvironment env;
    EXPECT_EQ(Registry::fileName(), env.registryFile());
}

TEST(Registry, RoundTripsStringsAndIntegers)
{
    TestEnvironment env;
    {
        // The writer is destroyed at the end of this block, so the checks below go through a
        // second object that has to open the key again.
        Registry reg(Registry::RootKey::LocalMachine);
        // Without the create flag a missing key answers false and stays missing; the next line
        // makes it.
        EXPECT_FALSE(reg.openKey(kVek, false));
        ASSERT_TRUE(reg.openKey(kVek, true));
        reg.writeString(QStringLiteral("INI_KWEN"), QStringLiteral("C:\\Kwen\\kwen.ini"));
        reg.writeInteger(QStringLiteral("EXERCICE"), 2011);
        reg.writeInteger(QStringLiteral("Négatif"), -2);
        // Blanks at both ends, quotes and text shaped like a typed number must come back character
        // for character, and still as a string.
        reg.writeString(QStringLiteral("Fichier ini"), QStringLiteral("  \"dword:1\" "));
        // An empty name is the key's default value; getValueNames lists it as "".
        reg.writeString(QString(), QStringLiteral("défaut"));
        ASSERT_TRUE(reg.openKey(kTitle, true)); // below the open key
        EXPECT_EQ(reg.currentPath(), kVek + u'\\' + kTitle);
        reg.writeString(QStringLiteral("Mode"), QStringLiteral("O"));
    }
    Registry reg(Registry::RootKey::LocalMachine);
    // Keys and values are found whatever the case, accented letters included.
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\software\\DRANVEL\\vek")));
    EXPECT_EQ(reg.readString(QStringLiteral("ini_kwen")), "C:\\Kwen\\kwen.ini");
    EXPECT_EQ(reg.readInteger(QStringLiteral("EXERCICE")), 2011);
    EXPECT_EQ(reg.readInteger(QStringLiteral("NÉGATIF")), -2);
    EXPECT_EQ(reg.readString(QStringLiteral("Fichier ini")), "  \"dword:1\" ");
    EXPECT_EQ(reg.readString(QString()), QString::fromUtf8("défaut"));
    // The names come back in the order of writing and in the spelling first written, not in the
    // one used to look them up.
    EXPECT_EQ(reg.getValueNames(),
              QStringList({"INI_KWEN", "EXERCICE", QString::fromUtf8("Négatif"), "Fichier ini", ""}));
    EXPECT_EQ(reg.getKeyNames(), QStringList({kTitle}));
    EXPECT_TRUE(reg.keyExists(QString::fromUtf8("PRÉPARATION BUDGÉTAIRE")));
    // An absent string reads as "", so only valueExists tells it from an empty one; an absent
    // integer throws.
    EXPECT_EQ(reg.readString(QStringLiteral("absent")), "");
    EXPECT_FALSE(reg.valueExists(QStringLiteral("absent")));
    EXPECT_THROW(reg.readInteger(QStringLiteral("absent")), RegistryError);
    EXPECT_THROW(reg.readInteger(QStringLiteral("INI_KWEN")), RegistryError);
    EXPECT_THROW(reg.readString(QStringLiteral("EXERCICE")), RegistryError);
    EXPECT_THROW(reg.writeString(QStringLiteral("x"), QStringLiteral("y")), RegistryError); // read-only
    reg.setRootKey(Registry::RootKey::CurrentUser);
    EXPECT_FALSE(reg.keyExists(kVek)); // each root has its own keys
}

// The readings are kept between reads while the file stays the same; every
// change shows at the next read: a write of ours (a new file renamed into
// place), a hand edit in place that keeps the size and the modification time,
// and an edit through a shared mapping, which moves none of the file's times
// (as a file system keeping whole seconds leaves them within one second). The
// pauses let the file grow older than any tick of its times.
TEST(Registry, ReadingsFollowEveryChangeOfTheFile)
{
    TestEnvironment env;
    const auto settle = [] { QThread::msleep(150); };
    // Each read makes its own Registry, so whatever is kept between reads outlives a single
    // object. The placeholder text tells a missing key from a value that reads as empty.
    const auto read = [] {
        Registry reg(Registry::RootKey::LocalMachine);
        return reg.openKeyReadOnly(kVek) ? reg.readString(QStringLiteral("INI_KWEN")) : QStringLiteral("<absente>");
    };
    const auto write = [](const QString &value) {
        Registry reg(Registry::RootKey::LocalMachine);
        // An ASSERT inside a lambda leaves the lambda alone; the test itself goes on.
        ASSERT_TRUE(reg.openKey(kVek, true));
        reg.writeString(QStringLiteral("INI_KWEN"), value);
    };
    write(QStringLiteral("C:\\A.ini"));
    settle();
    EXPECT_EQ(read(), u"C:\\A.ini");
    EXPECT_EQ(read(), u"C:\\A.ini");

    QFile file(Registry::fileName());
    const QByteArray path = QFile::encodeName(file.fileName());
    struct stat before;
    // Taken before the edit, so that the times can be put back after it.
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray content = file.readAll();
    ASSERT_TRUE(content.contains("A.ini"));
    // Both names have five letters, so the size does not move, and writing from position 0 keeps
    // the same file instead of making a new one.
    content.replace("A.ini", "B.ini");
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // This restores the access and modification times, but the system sets the status change time
    // itself, and that one still moves.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    EXPECT_EQ(read(), u"C:\\B.ini");

    settle();
    EXPECT_EQ(read(), u"C:\\B.ini");
    write(QStringLiteral("C:\\C.ini"));
    EXPECT_EQ(read(), u"C:\\C.ini");
    settle();
    EXPECT_EQ(read(), u"C:\\C.ini");

    // The first write through the mapping moves the times, the next ones do not.
    const int fd = ::open(path.constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct stat mappedFile;
    ASSERT_EQ(::fstat(fd, &mappedFile), 0);
    // The mapping stays valid once the descriptor is closed. It has to be made after the last
    // write(), which renames a new file into place and would leave the mapping on the old one.
    void *mapping = ::mmap(nullptr, size_t(mappedFile.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(mapping, MAP_FAILED);
    const auto editMapped = [&](const char *from, const char *to) {
        QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(mapping), mappedFile.st_size);
        const qsizetype at = bytes.indexOf(from);
        ASSERT_GE(at, 0);
        // Copies the letters without the closing zero; both texts must have the same length or the
        // rest of the line would be damaged.
        std::memcpy(static_cast<char *>(mapping) + at, to, std::strlen(to));
    };
    editMapped("C.ini", "D.ini");
    settle();
    EXPECT_EQ(read(), u"C:\\D.ini");
    // The read above has already taken in D.ini after a pause, so a reader trusting the times
    // alone would answer D.ini again.
    editMapped("D.ini", "E.ini");
    EXPECT_EQ(read(), u"C:\\E.ini");
    ::munmap(mapping, size_t(mappedFile.st_size));
}

TEST(Registry, ReadsHandWrittenValues)
{
    TestEnvironment env;
    env.writeFile(QStringLiteral("registry.ini"),
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dranvel\\Vek]\r\n"
                  "EXERCICE=2011\r\n"
                  "INI_KWEN=D:\\RozIroda\\Kwen.ini\r\n"
                  "Texte=\"2011\"\r\n");
    Registry reg(Registry::RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(kVek, false));
    // A bare number reads both as an integer and as text; the quoted one below is text only.
    EXPECT_EQ(reg.readInteger(QStringLiteral("EXERCICE")), 2011);
    EXPECT_EQ(reg.readString(QStringLiteral("EXERCICE")), "2011");
    EXPECT_EQ(reg.readString(QStringLiteral("INI_KWEN")), "D:\\RozIroda\\Kwen.ini");
    EXPECT_THROW(reg.readInteger(QStringLiteral("Texte")), RegistryError);
    // A parent of a key that exists exists, though it has no section of its own.
    reg.closeKey();
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\Software\\Dranvel")));
    EXPECT_TRUE(reg.openKey(QStringLiteral("Software"), false));
    EXPECT_EQ(reg.getKeyNames(), QStringList({"Dranvel"}));
}

TEST(Registry, DeletesValuesAndKeysWithTheirSubKeys)
{
    TestEnvironment env;
    Registry reg(Registry::RootKey::LocalMachine);
    // One call creates every level of the path, which gives Temp a subkey to lose later.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Dranvel\\QOB_Inst\\Temp\\Sub"), true));
    reg.writeString(QStringLiteral("Unite"), QStringLiteral("D:"));
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Dranvel\\QOB_Inst"), false));
    reg.writeString(QStringLiteral("Local"), QStringLiteral("C:"));
    reg.writeString(QStringLiteral("Reseau"), QStringLiteral("F:"));
    EXPECT_TRUE(reg.deleteValue(QStringLiteral("reseau")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("reseau")));
    EXPECT_EQ(reg.getValueNames(), QStringList({"Local"}));
    EXPECT_TRUE(reg.deleteKey(QStringLiteral("Temp")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("Temp")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("\\Software\\Dranvel\\QOB_Inst\\Temp\\Sub")));
    EXPECT_EQ(reg.readString(QStringLiteral("Local")), "C:");
    reg.closeKey();
    EXPECT_THROW(reg.writeString(QStringLiteral("Local"), QStringLiteral("x")), RegistryError);
    EXPECT_EQ(reg.readString(QStringLiteral("Local")), ""); // no key open
}

TEST(Registry, KeyThatCannotBeCreatedAnswersFalse)
{
    TestEnvironment env;
    env.writeFile(QStringLiteral("blocker"), "x");
    // The parent of the file is itself a plain file, so no folder can be made there, whatever the
    // user's rights.
    qputenv("VEK_REGISTRY", env.path(QStringLiteral("blocker/registry.ini")).toLocal8Bit());
    Registry reg(Registry::RootKey::LocalMachine);
    EXPECT_FALSE(reg.openKey(kVek, true));
    EXPECT_FALSE(reg.hasOpenKey());
}

TEST(Registry, DefaultFileIsInTheConfigFolder)
{
    TestEnvironment env;
    qunsetenv("VEK_REGISTRY");
    EXPECT_EQ(Registry::fileName(), env.path(QStringLiteral(".config/Vek/registry.ini")));
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software\\Vek"), true)); // the folder is created
    EXPECT_TRUE(QFile::exists(env.path(QStringLiteral(".config/Vek/registry.ini"))));
}

} // namespace
