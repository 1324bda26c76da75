// The family's zip layer: what it writes is what another reader finds (deflate,
// modes, traditional encryption), reading is bounded, extraction stays in its
// folder, and a save that breaks half-way leaves the earlier archive whole.
#include "ZipArchive.h"

#include "FileSizeLimit.h"
#include "PythonRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Sets the permissions explicitly after the content is written, so the process umask does not
// decide the mode the tests compare. Returning the path lets a caller create a file and name it in
// one expression.
QString writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    file.close();
    file.setPermissions(permissions);
    return path;
}

// An unreadable file gives the same empty array as an empty one, so a comparison proves something
// only against content that is not empty.
QByteArray TestFileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps only the nine permission bits, so the file type never enters a comparison. A failed stat
// gives 0, which matches none of the modes expected here. Links are followed: the mode is that of
// the target.
unsigned UnixMode(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// Owner bits only: this is 0600, and kExecutable below is 0700, the mode expected of App/qob_dins
// once archived.
constexpr auto kReadWrite = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto kExecutable = kReadWrite | QFile::ExeOwner;

// Entries as Python sees them: name -> {method, mode, data (UTF-8 text), encrypted}.
QJsonObject readWithPython(const QString &archive, const QString &password = {})
{
    // Bit 0 of an entry's flags marks encryption, so the password is used for those entries alone
    // and plain ones can sit beside them. The Unix mode is in the upper 16 bits of external_attr,
    // hence the shift before the mask. Undecodable bytes are replaced, so binary data does not
    // stop the listing.
    const PythonResult result = RunPython(QStringLiteral(R"(
import json, sys, zipfile
out = {}
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        data = z.read(i, pwd=sys.argv[2].encode() if i.flag_bits & 1 else None)
        out[i.filename] = {"method": i.compress_type, "mode": (i.external_attr >> 16) & 0o777,
                           "data": data.decode("utf-8", "replace"), "encrypted": bool(i.flag_bits & 1)}
print(json.dumps(out))
)"), {archive, password});
    // An ASSERT would not compile in a function that returns a value. A script that fails prints
    // no JSON, so the caller then gets an empty object and its own checks fail too.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

TEST(ZipArchive, WhatItWritesAnotherReaderReads)
{
    QTemporaryDir dir;
    const QString program = writeFile(dir.filePath(QStringLiteral("qob_dins")), "#!/bin/sh\nexit 0\n", kExecutable);
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Update)) << zip.errorString().toStdString();
        // No mode is passed here: the 0700 expected below has to come from the file on disk,
        // whereas addData without a mode is expected to give 0644.
        ASSERT_TRUE(zip.addFile(program, QStringLiteral("App/qob_dins")));
        ASSERT_TRUE(zip.addData(QByteArray(2000, 'x'), QStringLiteral("App/liste.dat")));
        // The only entry with a password, so the archive mixes plain and encrypted entries. The
        // accented letter takes two bytes in UTF-8, which shows that bytes come back unchanged.
        ASSERT_TRUE(zip.addData("ô secret", QStringLiteral("Base.tmp"), 0600, "mot-de-passe"));
        ASSERT_TRUE(zip.commit()) << zip.errorString().toStdString();
        EXPECT_EQ(zip.count(), 3); // still open after the save
    }
    const QJsonObject entries = readWithPython(archive, QStringLiteral("mot-de-passe"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries["App/qob_dins"]["mode"].toInt(), 0700);
    EXPECT_EQ(entries["App/qob_dins"]["data"].toString(), QStringLiteral("#!/bin/sh\nexit 0\n"));
    EXPECT_EQ(entries["App/liste.dat"]["method"].toInt(), 8); // deflate
    EXPECT_EQ(entries["App/liste.dat"]["mode"].toInt(), 0644);
    EXPECT_TRUE(entries["Base.tmp"]["encrypted"].toBool());
    EXPECT_EQ(entries["Base.tmp"]["data"].toString(), QStringLiteral("ô secret"));

    ZipArchive zip;
    ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Read));
    // The entry is stored as Base.tmp: the default lookup ignores case, and the case-sensitive one
    // at the end of the test must give -1 for the same name.
    const qint64 secret = zip.indexOf(QStringLiteral("base.TMP"));
    ASSERT_GE(secret, 0);
    QByteArray data;
    // A wrong password must fail with a message that names the cause, and must leave the archive
    // usable: the same object then reads the entry with the right one.
    EXPECT_FALSE(zip.read(secret, &data, "faux"));
    EXPECT_TRUE(zip.errorString().contains(QStringLiteral("mot de passe"))) << zip.errorString().toStdString();
    ASSERT_TRUE(zip.read(secret, &data, "mot-de-passe"));
    EXPECT_EQ(data, QByteArray("ô secret"));
    EXPECT_EQ(zip.indexOf(QStringLiteral("base.TMP"), Qt::CaseSensitive), -1);
}

TEST(ZipArchive, ReadingIsBoundedAndExtractionStaysInItsFolder)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("b.zip"));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Update));
        ASSERT_TRUE(zip.addData(QByteArray(100000, 'z'), QStringLiteral("grand.dat")));
        ASSERT_TRUE(zip.addData("#!/bin/sh\n", QStringLiteral("Outils/UNINS000.exe"), 0755));
        ASSERT_TRUE(zip.commit());
    }
    ZipArchive zip;
    ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Read));
    QByteArray data;
    // 100000 equal bytes deflate to far less than the 50000 limit, so only a check on the unpacked
    // size can refuse this entry. Nothing partial may be left in data.
    EXPECT_FALSE(zip.read(zip.indexOf(QStringLiteral("grand.dat")), &data, {}, 50000));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(zip.errorString().contains(QStringLiteral("dépasse la taille admise")));
    // The same limit applies when extracting to disk, and a refusal must leave no file behind.
    EXPECT_FALSE(zip.extractFlat(zip.indexOf(QStringLiteral("grand.dat")), dir.path(), nullptr, {}, 50000));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("grand.dat"))));

    // A link planted at the target is replaced, not written through.
    const QString elsewhere = writeFile(dir.filePath(QStringLiteral("ailleurs")), "intact", kReadWrite);
    QDir(dir.path()).mkdir(QStringLiteral("cible"));
    QFile::link(elsewhere, dir.filePath(QStringLiteral("cible/UNINS000.exe")));
    QString written;
    // The entry's folder, Outils, is dropped and only its last part names the file. The path
    // written comes back through the pointer, and the 0755 stored with the entry makes the file
    // executable.
    ASSERT_TRUE(zip.extractFlat(zip.indexOf(QStringLiteral("Outils/UNINS000.exe")), dir.filePath(QStringLiteral("cible")),
                                &written));
    EXPECT_EQ(written, dir.filePath(QStringLiteral("cible/UNINS000.exe")));
    EXPECT_FALSE(QFileInfo(written).isSymLink());
    EXPECT_TRUE(QFileInfo(written).isExecutable());
    QFile kept(elsewhere);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("intact"));

    struct Case { const char *entry; const char *bare; };
    // A folder prefix is dropped, but a name that climbs, is absolute, has a drive letter or ends
    // in a slash gives an empty result. It is refused rather than trimmed: "../x" gives "", not
    // "x".
    for (const Case &c : {Case{"a.txt", "a.txt"}, Case{"App/sous/a.txt", "a.txt"}, Case{"../x", ""},
                          Case{"App/../../x", ""}, Case{"/tmp/x", ""}, Case{"a\\..\\..\\x", ""},
                          Case{"C:x", ""}, Case{"App/", ""}, Case{"App/..", ""}, Case{"", ""}})
        EXPECT_EQ(ZipArchive::flatName(QString::fromUtf8(c.entry)), QString::fromUtf8(c.bare)) << c.entry;
}

TEST(ZipArchive, ASaveBrokenHalfWayLeavesTheEarlierArchive)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("c.zip"));
    ZipArchive zip;
    ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Update));
    ASSERT_TRUE(zip.addData("première version", QStringLiteral("a.txt")));
    ASSERT_TRUE(zip.commit());

    // Random bytes do not compress, so this 1 MiB entry stays far above the 64 KiB limit set
    // below. The fixed seed gives the same bytes on every run; the count is 1048576 / 4 = 262144
    // words of 32 bits.
    QByteArray noise(1 << 20, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(zip.addData(noise, QStringLiteral("bruit.bin")));
    {
        // The block confines the limit to the commit, so the reads and the Python run that follow
        // work without it.
        const FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(zip.commit());
    }
    EXPECT_FALSE(zip.errorString().isEmpty());
    const QJsonObject entries = readWithPython(archive);
    EXPECT_EQ(entries.keys(), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(entries["a.txt"]["data"].toString(), QStringLiteral("première version"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("c.zip")}); // no temporary left
    EXPECT_EQ(zip.count(), 1); // the archive reopened as its file holds it
}

TEST(ZipArchive, CommentsDatesAndExclusiveCreation)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("d.mbk"));
    // Zip's classic time field counts in steps of two seconds, so an even number of seconds comes
    // back exactly; 31 could not.
    const QDateTime date(QDate(2011, 3, 4), QTime(10, 20, 30));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::CreateExclusive)) << zip.errorString().toStdString();
        // The file exists as soon as it is opened in this mode, already private to its owner,
        // before anything is committed.
        EXPECT_EQ(UnixMode(archive), 0600u);
        const QString dump = writeFile(dir.filePath(QStringLiteral("dump")), "data", kReadWrite);
        QFile dated(dump);
        // The time is set after the content is written, since a later write would move it, and
        // through an open handle, which setFileTime requires.
        ASSERT_TRUE(dated.open(QIODevice::ReadWrite) && dated.setFileTime(date, QFileDevice::FileModificationTime));
        dated.close();
        ASSERT_TRUE(zip.addFile(dump, QStringLiteral("1_2.tmp"), "pw"));
        // The byte 0xF4 at the end is not valid UTF-8, so the comment survives only if it is
        // handled as raw bytes.
        ASSERT_TRUE(zip.setEntryComment(0, "Base\xf4"));
        // The doubled backslashes make these literal characters, a backslash and three digits, and
        // they must be stored as they stand, not turned into the bytes they might denote.
        ASSERT_TRUE(zip.setComment("caf\\233 \\092"));
        ASSERT_TRUE(zip.commit()) << zip.errorString().toStdString();
    }
    // The file libzip renamed into place keeps the mode of the one made first.
    EXPECT_EQ(UnixMode(archive), 0600u);
    const PythonResult python = RunPython(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    i = z.infolist()[0]
    print(z.comment.hex(), i.comment.hex(), "%04d%02d%02d%02d%02d%02d" % i.date_time)
)"), {archive});
    ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
    // Comments are compared in hex so that no text decoding can hide a changed byte; the date
    // prints as 2011 03 04 10 20 30 run together.
    EXPECT_EQ(python.out.trimmed(), QStringLiteral("%1 %2 20110304102030")
                                        .arg(QString::fromLatin1(QByteArray("caf\\233 \\092").toHex()),
                                             QString::fromLatin1(QByteArray("Base\xf4").toHex())));

    ZipArchive zip;
    ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Read));
    EXPECT_EQ(zip.comment(), QByteArray("caf\\233 \\092"));
    EXPECT_EQ(zip.entries().at(0).comment, QByteArray("Base\xf4"));
    EXPECT_EQ(zip.entries().at(0).modified, date);
    const QString extracted = dir.filePath(QStringLiteral("nom-a-nous"));
    // The caller chooses the file name here; the entry's own name, 1_2.tmp, plays no part in it.
    ASSERT_TRUE(zip.extractAs(0, dir.path(), QStringLiteral("nom-a-nous"), "pw")) << zip.errorString().toStdString();
    EXPECT_EQ(TestFileContent(extracted), QByteArray("data"));

    // A second archive of the same name fails and leaves the first as it was;
    // an exclusive archive closed before its commit leaves no file.
    const QByteArray before = TestFileContent(archive);
    ZipArchive second;
    EXPECT_FALSE(second.open(archive, ZipArchive::Mode::CreateExclusive));
    EXPECT_TRUE(second.errorString().contains(QStringLiteral("existe déjà"))) << second.errorString().toStdString();
    EXPECT_EQ(TestFileContent(archive), before);
    const QString abandoned = dir.filePath(QStringLiteral("e.mbk"));
    // The object whose open has just failed is used again, so a failed open must leave it ready
    // for another. Closing without a commit then has to remove the file that opening created.
    ASSERT_TRUE(second.open(abandoned, ZipArchive::Mode::CreateExclusive));
    ASSERT_TRUE(second.addData("x", QStringLiteral("x")));
    second.close();
    EXPECT_FALSE(QFileInfo::exists(abandoned));
}

} // namespace
