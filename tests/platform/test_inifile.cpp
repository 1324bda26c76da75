/*
 * Runs IniFile against real files: each test lays down exact bytes in the fixture's environment,
 * reads or writes through IniFile, and compares the values or the bytes left on disk. Lookups
 * ignore case and stop at the first match, while writes change the lines concerned and keep the
 * others with their line ends and encoding. A write that is refused leaves the file as it was. One
 * test puts ParamInstallFile and an external tool beside IniFile on the same parameter files, and
 * another lets several threads write one file.
 */
#include "IniFile.h"
#include "ParamInstallFile.h"
#include "UCryptage.h"
#include "VekError.h"

#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

class IniFileTest : public testing::Test
{
protected:
    // Returns the path of the file written, ready for an IniFile. The content is given as bytes so
    // that line ends and encoding are exactly those of the test.
    QString write(const QByteArray &content) { return env.writeFile(QStringLiteral("t.ini"), content); }

    TestEnvironment env;
};

// Holds a case for each reading rule: padding, a key repeated in another case, quotes, a second
// equals sign, a line without one, and a section that comes back later. The last section is in
// Windows-1252, where E9 is é and 80 is €.
const QByteArray kSample =
    "; installation\r\n"
    "[KWEN]\r\n"
    "  SRV = serveur01  \r\n"
    "TMP=D:\\WinTmp\\Kwen\\\r\n"
    "srv=second\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Eq=a=b\r\n"
    "Flag\r\n"
    "\r\n"
    "[Num]\r\n"
    "Dec=42\r\n"
    "Hex=0x1F\r\n"
    "Dollar=$ff\r\n"
    "Bad=12a\r\n"
    "Big=99999999999\r\n"
    "[kwen]\r\n"
    "SRV=ignored\r\n"
    "Other=x\r\n"
    "[Accents]\r\n"
    "Libell\xe9=Pr\xe9paration \x80\r\n";

TEST_F(IniFileTest, LooksUpWithoutRegardToCaseFirstMatchWins)
{
    IniFile ini(write(kSample));
    // Three lines could answer: the padded SRV, srv=second below it, and SRV=ignored in the later
    // [kwen]. The first one wins, without its outer spaces.
    EXPECT_EQ(ini.readString("kwen", "srv"), "serveur01");
    EXPECT_EQ(ini.readString("KWEN", "TMP"), "D:\\WinTmp\\Kwen\\");
    EXPECT_EQ(ini.readString("Kwen", "Quoted"), "  spaced  ");
    // readRaw keeps the quotes that readString takes off. The quotes are what protects the inner
    // spaces from trimming.
    EXPECT_EQ(ini.readRaw("Kwen", "Quoted"), "\"  spaced  \"");
    // Only the first equals sign separates key and value.
    EXPECT_EQ(ini.readString("Kwen", "Eq"), "a=b");
    // A line without an equals sign is a key with an empty value. It exists, so the default is not
    // used.
    EXPECT_EQ(ini.readString("Kwen", "Flag", "d"), "");
    EXPECT_EQ(ini.readString("Kwen", "Other", "absent"), "absent"); // only the first section counts
    EXPECT_EQ(ini.readString("Missing", "x", "def"), "def");
    EXPECT_EQ(ini.readString(QString::fromUtf8("ACCENTS"), QString::fromUtf8("libellé")),
              QString::fromUtf8("Préparation €"));
}

TEST_F(IniFileTest, ListsSectionsKeysAndValues)
{
    IniFile ini(write(kSample));
    EXPECT_EQ(ini.readSections(), QStringList({"KWEN", "Num", "Accents"}));
    // The second srv is not listed again, and Other stays out because it stands in the repeated
    // section.
    EXPECT_EQ(ini.readSection("kwen"), QStringList({"SRV", "TMP", "Quoted", "Eq", "Flag"}));
    // Values are listed as readString gives them, without quotes, and Flag gains an equals sign.
    EXPECT_EQ(ini.readSectionValues("kwen"),
              QStringList({"SRV=serveur01", "TMP=D:\\WinTmp\\Kwen\\", "Quoted=  spaced  ", "Eq=a=b", "Flag="}));
    EXPECT_TRUE(ini.sectionExists("NUM"));
    EXPECT_FALSE(ini.sectionExists("None"));
    EXPECT_TRUE(ini.valueExists("num", "HEX"));
    EXPECT_TRUE(ini.valueExists("kwen", "flag"));
    EXPECT_FALSE(ini.valueExists("num", "Other"));
}

TEST_F(IniFileTest, ReadsIntegersAsTheFamilyWritesThem)
{
    IniFile ini(write(kSample));
    EXPECT_EQ(ini.readInteger("Num", "Dec", 0), 42);
    // Both hexadecimal notations are read: 0x1F is 31, and $ff is 255.
    EXPECT_EQ(ini.readInteger("Num", "Hex", 0), 31);
    EXPECT_EQ(ini.readInteger("Num", "Dollar", 0), 255);
    // Digits followed by a letter are not read halfway: 12a gives the default 7 and not 12. The
    // next value, 99999999999, is beyond 32 bits and gives the default too.
    EXPECT_EQ(ini.readInteger("Num", "Bad", 7), 7);
    EXPECT_EQ(ini.readInteger("Num", "Big", 7), 7);
    EXPECT_EQ(ini.readInteger("Num", "Missing", -1), -1);
    // 42 counts as true, so a boolean is not limited to the 1 that writeBool leaves.
    EXPECT_TRUE(ini.readBool("Num", "Dec", false));
    EXPECT_TRUE(ini.readBool("Num", "Missing", true));
}

TEST_F(IniFileTest, MissingFileReadsEmpty)
{
    IniFile ini(env.path("nowhere/none.ini"));
    EXPECT_EQ(ini.readString("a", "b", "d"), "d");
    EXPECT_TRUE(ini.readSections().isEmpty());
    EXPECT_FALSE(ini.sectionExists("a"));
}

// The parameter file as the installer, a text editor or another system writes
// it: the programs (IniFile), the derivation (ParamInstallFile) and the tool
// the scripts run find the same code in every one.
TEST_F(IniFileTest, TheProgramsAndTheDerivationToolReadTheParameterFileAlike)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    // In the file with CR alone, [Autre] holds a code of its own: a reader that ignores sections
    // would return 1111111A, and one that does not end lines at CR would find no [General] line at
    // all.
    const struct { const char *name; QByteArray content; } files[] = {
        {"Windows", "[General]\r\nSourceMDP=0750001U\r\n"},
        {"byte-order mark", mark + "[General]\r\nSourceMDP=0750001U\r\n"},
        {"mark and a comment first", mark + "; écrit par un éditeur\n[GENERAL]\nsourcemdp = 0750001u\n"},
        {"CR alone", "[Autre]\rSourceMDP=1111111A\r[General]\rSourceMDP=0750001U\rHost=X\r"},
        {"double quotes", "[General]\r\nSourceMDP=\"0750001U\"\r\n"},
        {"single quotes", "[General]\nSourceMDP='0750001U'\n"},
        {"quotes and mark, no last line end", mark + "[General]\r\nSourceMDP = \"0750001U\""},
    };
    const QString derived = DeriveMotDePasse(QStringLiteral("0750001U"));
    for (const auto &f : files) {
        // Names the form of the file in each failure, since the loop runs the same checks on all
        // of them.
        SCOPED_TRACE(f.name);
        const QString file = env.writeFile(QStringLiteral("Qob_Inst.ini"), f.content);
        // IniFile gives the text as written, so the file with 0750001u needs raising to capitals
        // here. readSourceMdp is expected to return capitals by itself.
        EXPECT_EQ(IniFile(file).readString(QStringLiteral("General"), QStringLiteral("SourceMDP")).toUpper(),
                  QStringLiteral("0750001U"));
        EXPECT_EQ(ParamInstallFile::readSourceMdp(file), QStringLiteral("0750001U"));
        EXPECT_EQ(ParamInstallFile::deriveAdminPassword(file), derived);
        QProcess tool;
        tool.start(QStringLiteral(VEK_CRYPTAGE_TOOL), {QStringLiteral("admin-password"), file});
        // The wait also fails when the tool cannot be started. The test then stops, as there would
        // be no output to compare.
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(), derived)
            << tool.readAllStandardError().toStdString();
    }
}

TEST_F(IniFileTest, AMarkedFileIsReadAsUtf8AndKeepsItsMarkAndLineEnds)
{
    // The mark makes the file UTF-8, so accented names are decoded and also matched without regard
    // to case: GÉNÉRAL finds Général. The line added below is written in UTF-8 as well and ends
    // with CR alone, like its neighbours.
    const QString file = write("\xEF\xBB\xBF[Général]\rNom=Hélène\r");
    IniFile ini(file);
    EXPECT_EQ(ini.readSections(), QStringList{QStringLiteral("Général")});
    EXPECT_EQ(ini.readString(QStringLiteral("GÉNÉRAL"), QStringLiteral("nom")), QStringLiteral("Hélène"));
    ini.writeString(QStringLiteral("Général"), QStringLiteral("Ville"), QStringLiteral("Orléans"));
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("\xEF\xBB\xBF[Général]\rNom=Hélène\rVille=Orléans\r"));
}

// Listing compares each name once, whatever the number of keys.
TEST_F(IniFileTest, ListsTheKeysOfAHugeSectionAtOnce)
{
    // Comparing each key with those before it would take about 64000 x 64000 / 2, or two billion,
    // comparisons.
    QByteArray content = "[Grande]\r\n";
    for (int i = 0; i < 64000; ++i)
        content += "Cle" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    // CLE7 repeats Cle7 in another case, so the count stays at 64000. [grande] likewise repeats
    // the first section and is not listed twice.
    content += "CLE7=doublon\r\n[Suite]\r\n[grande]\r\n";
    IniFile ini(write(content));
    const QStringList keys = ini.readSection(QStringLiteral("Grande"));
    ASSERT_EQ(keys.size(), 64000);
    EXPECT_EQ(keys.at(0), QStringLiteral("Cle0"));
    EXPECT_EQ(keys.at(63999), QStringLiteral("Cle63999"));
    EXPECT_EQ(ini.readSections(), (QStringList{QStringLiteral("Grande"), QStringLiteral("Suite")}));
}

TEST_F(IniFileTest, WritesThroughKeepingEveryOtherLine)
{
    const QString file = write(kSample);
    IniFile ini(file);
    ini.writeString("KWEN", "srv", "neuf");              // replaces the first SRV in place
    ini.writeString("kwen", "New", QString::fromUtf8("é"));  // after the last entry of the section
    ini.writeString("Fresh", "K", "v");                  // a new section at the end

    // The expected bytes are the sample with three changes. The replaced line keeps the file's
    // spelling SRV but loses its padding, the new key goes before the blank line that closes the
    // section, and the new section is set off by a blank line. srv=second and the later [kwen]
    // stay untouched.
    QByteArray expected = kSample;
    expected.replace("  SRV = serveur01  \r\n", "SRV=neuf\r\n");
    expected.replace("Flag\r\n", "Flag\r\nNew=\xe9\r\n");
    expected += "\r\n[Fresh]\r\nK=v\r\n";
    EXPECT_EQ(TestEnvironment::contentOf(file), expected);
    // A new object has to read the file again, so this shows the value on disk and not one
    // remembered by the writer.
    EXPECT_EQ(IniFile(file).readString("kwen", "srv"), "neuf");
}

// The batch leaves the very file the same writes one by one leave, whatever the file
// held before: new and existing sections and keys, names in another case or padded,
// duplicates, LF line ends, the UTF-8 mark, a file not there yet.
TEST_F(IniFileTest, ABatchOfWritesLeavesTheFileOfTheWritesOneByOne)
{
    // The order matters: Fresh is created by one entry and used by later ones, and its K is
    // written twice, so w must replace v within the same batch.
    const QList<IniFile::Entry> entries = {
        {"KWEN", "srv", "neuf"},       {"kwen", "New", QString::fromUtf8("é")}, {"Fresh", "K", "v"},
        {" Num ", " Dec ", "7"},       {"Fresh", "K", "w"},                     {"Fresh", "Empty", ""},
        {"Accents", "Libell\u00e9", "x"}, {"VEK\\Mappings\\Plan", "ANNEE", "ANNEE"},
    };
    const struct
    {
        const char *name;
        // No value means that the file does not exist, which is a different start from a file of
        // zero bytes.
        std::optional<QByteArray> content;
    } starts[] = {
        {"sample", kSample},
        {"LF line ends", QByteArray(kSample).replace("\r\n", "\n")},
        {"UTF-8 mark", "\xef\xbb\xbf[KWEN]\r\nSRV=a\r\n"},
        {"no last line end", "[Num]\r\nDec=1"},
        {"empty", QByteArray()},
        {"absent", std::nullopt},
    };
    for (const auto &start : starts) {
        const QString oneName = QStringLiteral("one-%1.ini").arg(start.name);
        const QString batchName = QStringLiteral("batch-%1.ini").arg(start.name);
        if (start.content) {
            env.writeFile(oneName, *start.content);
            env.writeFile(batchName, *start.content);
        }
        const QString oneByOne = env.path(oneName);
        const QString batched = env.path(batchName);
        // One object does the single writes in turn, so each of them starts from the file the
        // previous one left.
        IniFile one(oneByOne);
        for (const IniFile::Entry &entry : entries)
            one.writeString(entry.section, entry.key, entry.value);
        IniFile(batched).writeStrings(entries);
        EXPECT_EQ(TestEnvironment::contentOf(batched), TestEnvironment::contentOf(oneByOne)) << start.name;
        // Two empty files would compare equal, so the batch must also have written something.
        EXPECT_FALSE(TestEnvironment::contentOf(batched).isEmpty()) << start.name;
    }
}

TEST_F(IniFileTest, ABatchWithAnEntryTheFileCannotHoldWritesNothing)
{
    const QString file = write("[A]\r\nk=1\r\n");
    IniFile ini(file);
    // The valid entry comes first on purpose: writing entry by entry would leave k=2 before the
    // second one is refused. The same holds for the next batch, whose ≠ has no place in
    // Windows-1252.
    EXPECT_THROW(ini.writeStrings({{"A", "k", "2"}, {"A", "a=b", "v"}}), ConversionError);
    EXPECT_THROW(ini.writeStrings({{"A", "k", "2"}, {"B", "k", QString::fromUtf8("≠")}}), ConversionError);
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[A]\r\nk=1\r\n"));
}

TEST_F(IniFileTest, KeepsTheFileLineEnds)
{
    // The last line has no line end, so one must be added before z=3 can follow it. The second
    // write finds x under the name X and keeps the spelling of the file.
    const QString file = write("[A]\nx=1\n# note\n\n[B]\ny=2");
    IniFile ini(file);
    ini.writeString("B", "z", "3");
    ini.writeString("a", "X", "9");
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[A]\nx=9\n# note\n\n[B]\ny=2\nz=3\n"));
}

TEST_F(IniFileTest, NewFileUsesWindowsLineEnds)
{
    const QString file = env.path("new.ini");
    IniFile ini(file);
    ini.writeInteger("S", "N", -5);
    ini.writeBool("S", "B", true);
    ini.addSection("Empty");
    // A file that starts from nothing gets CR LF. The first section has no blank line before it,
    // the second one does, and true is stored as 1.
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[S]\r\nN=-5\r\nB=1\r\n\r\n[Empty]\r\n"));
    EXPECT_TRUE(ini.sectionExists("empty"));
}

TEST_F(IniFileTest, DeletesKeysAndErasesSections)
{
    const QString file = write("[A]\r\nk=1\r\n;c\r\nK=2\r\nm=3\r\n[B]\r\nk=4\r\n[a]\r\nz=5\r\n");
    IniFile ini(file);
    // Both k=1 and K=2 go, while the comment between them stays. If only the first were removed, a
    // lookup would find the second one and the key would seem to live on.
    ini.deleteKey("a", "K");
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[A]\r\n;c\r\nm=3\r\n[B]\r\nk=4\r\n[a]\r\nz=5\r\n"));
    // For the same reason the later [a] goes together with [A].
    ini.eraseSection("A");
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[B]\r\nk=4\r\n"));
    ini.deleteKey("B", "absent"); // nothing to do: the file is left alone
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[B]\r\nk=4\r\n"));
}

TEST_F(IniFileTest, RefusesWhatTheFileCannotHold)
{
    const QString file = write("[A]\r\nk=1\r\n");
    IniFile ini(file);
    // Each of these would read back as something else: the line break would open a section [B],
    // the equals sign would cut the key short at a, and the semicolon would turn the line into a
    // comment.
    EXPECT_THROW(ini.writeString("A", "k", "one\r\n[B]"), ConversionError);
    EXPECT_THROW(ini.writeString("A", "a=b", "v"), ConversionError);
    EXPECT_THROW(ini.writeString("A", ";k", "v"), ConversionError);
    EXPECT_THROW(ini.writeString("A", "k", QString::fromUtf8("≠")), ConversionError);
    EXPECT_THROW(ini.writeString("A\nB", "k", "v"), ConversionError);
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("[A]\r\nk=1\r\n"));
}

TEST_F(IniFileTest, UnwritableFileRaisesTheWriteError)
{
    // Runs as root in CI, so access rights stop nothing: a folder stands in the file's place,
    // and another path goes through a regular file.
    const QString folder = env.path("folder.ini");
    // Writing a file inside it makes folder.ini a folder.
    env.writeFile("folder.ini/inside", "x");
    const QString throughFile = env.path("plain/sub.ini");
    env.writeFile("plain", "x");
    // The third path lies in a folder that does not exist, and the write is expected to fail there
    // and not to create it.
    for (const QString &path : {folder, throughFile, env.path("missing/dir.ini")}) {
        IniFile ini(path);
        try {
            ini.writeString("S", "K", "V");
            // Records the failure and goes on, so the remaining paths are still tried.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const FileError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8("Impossible d'écrire dans %1").arg(path));
        }
    }
}

TEST_F(IniFileTest, WritersOfOneFileLoseNothing)
{
    const QString file = env.path("shared.ini");
    constexpr int kWriters = 4;
    constexpr int kKeys = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The thread takes copies of the path and of w, because the loop changes w while the
        // thread runs. Each thread has its own IniFile, so the threads share nothing but the file.
        writers.emplace_back([file, w] {
            IniFile ini(file);
            for (int k = 0; k < kKeys; ++k)
                ini.writeInteger(QStringLiteral("W%1").arg(w), QStringLiteral("K%1").arg(k), k);
        });
    }
    // The threads must have finished before the keys are counted.
    for (std::thread &writer : writers)
        writer.join();
    IniFile ini(file);
    // A hundred writes go into four sections. A writer that put back content read before another's
    // write would wipe out that key, and a section would hold fewer than 25.
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(ini.readSection(QStringLiteral("W%1").arg(w)).size(), kKeys) << w;
}

} // namespace
