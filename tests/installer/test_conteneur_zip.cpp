// The uninstall archives: what the container stores is what Python's zipfile
// reads, extraction is flat and never leaves its folder, an empty archive leaves
// no file behind, and the work folder goes with the container.
#include "UConteneurZip.h"

#include "InstallerFixture.h"
#include "PythonRun.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// UTF-8 decoding keeps the accents of the expected messages, such as "Fichier non trouvé dans
// l'archive".
QString str(const char *text) { return QString::fromUtf8(text); }

// name -> [data, mode, method] as Python reads the archive.
QJsonObject ReadZip(const QString &archive)
{
    // The upper 16 bits of external_attr hold the Unix mode, and the mask 0o777 keeps the
    // permissions without the file type. The raw string starts at column 0 because Python would
    // reject an indented first statement.
    const PythonResult result = RunPython(str(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({i.filename: [z.read(i).decode(), (i.external_attr >> 16) & 0o777, i.compress_type]
                      for i in z.infolist()}))
)"), {archive});
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. If Python fails, the output gives an empty object and the caller's comparison fails
    // too.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

// Entries given as name -> (data, Unix mode), written by Python.
void MakeZip(const QString &archive, const QJsonObject &entries)
{
    // The entries travel as one JSON argument. create_system 3 declares a Unix archive, which
    // gives the shifted mode its meaning to a reader. The names are keys of a QJsonObject, so an
    // archive with the same name twice cannot be built this way.
    const PythonResult result = RunPython(str(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, (data, mode) in json.loads(sys.argv[2]).items():
        info = zipfile.ZipInfo(name)
        info.external_attr = mode << 16
        info.create_system = 3
        z.writestr(info, data)
)"), {archive, QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))});
    // Ends this helper only; the calling test continues and fails at its own checks.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
}

// Modes are octal: 0644 is a plain file, 0755 an executable one, and 040755 adds the directory
// type.
QJsonArray Entry(const char *data, int mode = 0644)
{
    return QJsonArray{str(data), mode};
}

// Every test starts with a source file, an executable tool and an empty D:\Unst folder for the
// archives. The container is given Windows paths, while Qt and Python need the host paths that
// Host returns.
class ConteneurZipTest : public InstallerFixture
{
protected:
    void SetUp() override
    {
        Drives({{'C', 3}, {'D', 3}});
        WriteWindows(str("D:\\Src\\a.txt"), "v1");
        // WriteWindows returns the host path, which the permission call below needs.
        const QString tool = WriteWindows(str("D:\\Src\\App\\qob_dins"), "#!/bin/sh\nexit 0\n");
        // The owner's execute bit is set here so that a test can look for it in the stored entry.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(WindowsPath::resolve(str("D:\\Unst")));
    }
    QString Host(const char *windows) const { return WindowsPath::resolve(str(windows)); }
};

// Saves twice with the same open container: first one entry at the root, then the same file under
// a prefix, to show which entries replace each other.
TEST_F(ConteneurZipTest, StoresUnderItsPrefixReplacingEarlierEntries)
{
    // The prefix gets forward slashes and exactly one at its end, whether or not the caller wrote
    // one. An empty prefix stays empty, so that root entries do not begin with a slash.
    EXPECT_EQ(TConteneurZip::DossierBase(QString()), QString());
    EXPECT_EQ(TConteneurZip::DossierBase(str("Appli")), str("Appli/"));
    EXPECT_EQ(TConteneurZip::DossierBase(str("Appli\\Sous\\")), str("Appli/Sous/"));

    const QString archive = Host("D:\\Unst\\Appli.zip");
    TConteneurZip zip;
    ASSERT_TRUE(zip.Ouvre(str("D:\\Unst\\Appli.zip"))) << zip.Message.toStdString();
    ASSERT_TRUE(zip.Stocke(str("D:\\Src\\a.txt"), QString()));
    EXPECT_FALSE(QFileInfo::exists(archive)); // nothing before Enregistre
    ASSERT_TRUE(zip.Enregistre()) << zip.Message.toStdString();
    EXPECT_EQ(ReadZip(archive).keys(), QStringList{str("a.txt")});

    ASSERT_TRUE(zip.Stocke(str("D:\\Src\\a.txt"), str("Appli"))); // the root twin goes
    WriteWindows(str("D:\\Src\\a.txt"), "v2");
    // The entry keeps the name a.txt although the path was typed A.TXT, as the list of names read
    // back shows.
    ASSERT_TRUE(zip.Stocke(str("d:\\src\\A.TXT"), str("Appli"))); // replaces, whatever the case
    TFileList tools(str("D:\\Src\\App"));
    tools.Lit(false);
    ASSERT_TRUE(zip.StockeListe(tools, str("Appli\\Sous")));
    // A failed store only sets Message. The entries already taken remain, and the save that
    // follows succeeds.
    EXPECT_FALSE(zip.Stocke(str("D:\\Src\\absent.txt"), str("Appli")));
    EXPECT_EQ(zip.Message, str("Echec stockage du fichier D:\\Src\\absent.txt"));
    ASSERT_TRUE(zip.Enregistre());
    EXPECT_EQ(zip.IndexOf(str("appli/a.txt")), zip.IndexOf(str("Appli/a.txt")));
    // Three successful stores after the first save, yet two entries: the root a.txt has gone,
    // Appli/a.txt was replaced, and qob_dins was added.
    EXPECT_EQ(zip.NbEntrees(), 2);

    const QJsonObject entries = ReadZip(archive);
    EXPECT_EQ(entries.keys(), (QStringList{"Appli/Sous/qob_dins", "Appli/a.txt"}));
    EXPECT_EQ(entries["Appli/a.txt"].toArray()[0].toString(), str("v2"));
    // 8 is the ZIP number for deflate, so the data is compressed and not merely stored.
    EXPECT_EQ(entries["Appli/a.txt"].toArray()[2].toInt(), 8);
    // 0100 is the owner's execute bit. Only this bit is compared, so the other permissions do not
    // matter.
    EXPECT_EQ(entries["Appli/Sous/qob_dins"].toArray()[1].toInt() & 0100, 0100);
}

// Follows four archives through opening and closing: an empty one is deleted, a filled one stays,
// a new one never saved leaves nothing, and an invalid one is refused.
TEST_F(ConteneurZipTest, AnArchiveWithoutEntriesLeavesNoFile)
{
    const QString empty = Host("D:\\Unst\\Vide.zip");
    const PythonResult made = RunPython(str("import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').close()"), {empty});
    ASSERT_EQ(made.exitCode, 0);
    // Confirms that the file was there, so that its absence later is the work of the container.
    ASSERT_TRUE(QFileInfo::exists(empty));
    MakeZip(Host("D:\\Unst\\Plein.zip"), {{"a.txt", Entry("a")}});
    const QString garbage = WriteWindows(str("D:\\Unst\\Faux.zip"), "pas une archive");

    TConteneurZip zip;
    ASSERT_TRUE(zip.Ouvre(str("D:\\Unst\\Vide.zip")));
    ASSERT_TRUE(zip.Ouvre(str("D:\\Unst\\Plein.zip"))); // opening another closes the first
    EXPECT_FALSE(QFileInfo::exists(empty));
    zip.Ferme();
    EXPECT_TRUE(QFileInfo::exists(Host("D:\\Unst\\Plein.zip")));
    // Opening a path where no file exists succeeds and starts a new archive.
    ASSERT_TRUE(zip.Ouvre(str("D:\\Unst\\Neuf.zip")));
    ASSERT_TRUE(zip.Stocke(str("D:\\Src\\a.txt"), QString()));
    zip.Ferme(); // not saved: forgotten
    EXPECT_FALSE(QFileInfo::exists(Host("D:\\Unst\\Neuf.zip")));
    EXPECT_FALSE(zip.Ouvre(str("D:\\Unst\\Faux.zip")));
    EXPECT_EQ(zip.Message, str("Fichier ZIP non valide"));
    // A refused file is not treated as an empty archive: it stays in place with the same bytes.
    EXPECT_EQ(Read(garbage), QByteArray("pas une archive"));
}

// Covers both ways out of an archive: one file into the container's own work folder, and a folder
// of entries into a target chosen by the caller.
TEST_F(ConteneurZipTest, ExtractsFlatKeepingTheExecutableBit)
{
    // The names probe the prefix "Appli": a root file that merely begins with it, the directory
    // entry itself, a direct child, a deeper child and a file of another folder.
    MakeZip(Host("D:\\Unst\\Appli.zip"), {{"Appli.inf", Entry("[General]")},
                                          {"Appli/", Entry("", 040755)},
                                          {"Appli/ListGDB.dat", Entry("base")},
                                          {"Appli/sous/UNINS000.exe", Entry("#!/bin/sh\n", 0755)},
                                          {"Autre/c.txt", Entry("c")}});
    // Declared outside the block, since the path is needed after the container has been destroyed.
    QString work;
    {
        TConteneurZip zip;
        work = zip.DossierTravail();
        EXPECT_TRUE(work.startsWith(QDir(env.path(str("tmp"))).filePath(str("vek/Pindle/ZIP"))));
        ASSERT_TRUE(zip.Ouvre(str("D:\\Unst\\Appli.zip")));
        QString path;
        ASSERT_TRUE(zip.ExtraitFichier(str("appli.INF"), &path)) << zip.Message.toStdString();
        // The extracted file takes the name stored in the archive, Appli.inf, and not the spelling
        // asked for. The work folder's path ends with a slash, so the two can be joined directly.
        EXPECT_EQ(path, work + str("Appli.inf"));
        EXPECT_EQ(Read(path), QByteArray("[General]"));
        EXPECT_FALSE(zip.ExtraitFichier(str("Absent.inf"), &path));
        EXPECT_EQ(zip.Message, str("Fichier non trouvé dans l'archive"));
        // It held the path of Appli.inf from the call before; a failure empties it, so a caller
        // cannot go on with an old file.
        EXPECT_TRUE(path.isEmpty());

        QDir().mkpath(Host("D:\\Cible"));
        ASSERT_TRUE(zip.ExtraitDossier(str("D:\\Cible"), str("Appli"))) << zip.Message.toStdString();
        // Appli.inf is left out because the prefix matches as a folder, "Appli/". UNINS000.exe
        // arrives without its subfolder "sous", and the directory entry creates nothing.
        EXPECT_EQ(QDir(Host("D:\\Cible")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"ListGDB.dat", "UNINS000.exe"}));
        // The archive gave 0755 to this file and 0644 to ListGDB.dat, and the difference must
        // survive the extraction.
        EXPECT_TRUE(QFileInfo(Host("D:\\Cible\\UNINS000.exe")).isExecutable());
        EXPECT_FALSE(QFileInfo(Host("D:\\Cible\\ListGDB.dat")).isExecutable());

        QDir().mkpath(Host("D:\\Tout"));
        ASSERT_TRUE(zip.ExtraitDossier(str("D:\\Tout"), QString()));
        // An empty prefix takes the files of every folder into one. QDir sorts names without
        // regard to case by default, which puts c.txt before ListGDB.dat.
        EXPECT_EQ(QDir(Host("D:\\Tout")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"Appli.inf", "c.txt", "ListGDB.dat", "UNINS000.exe"}));
    }
    EXPECT_FALSE(QFileInfo::exists(work)); // gone with the container
}

// Names that lead out of the target folder must fail with a message and leave every place they
// could reach as it was.
TEST_F(ConteneurZipTest, HostileNamesWriteNothingOutsideTheTarget)
{
    // A new UUID makes sure that no file of that name exists beforehand, so finding one afterwards
    // could only come from the extraction.
    const QString outside = QDir::tempPath() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Four forms: a parent step, an absolute path, the same climb with backslashes, and one that
    // enters a folder before climbing two levels, as App/../../y does.
    MakeZip(Host("D:\\Unst\\Piege.zip"), {{"../x", Entry("x")},
                                          {outside, Entry("absolu")},
                                          {"a\\..\\..\\x", Entry("x")},
                                          {"App/../../y", Entry("y")}});
    QDir().mkpath(Host("D:\\Cible"));
    // Taken once the archive and the target folder exist, so the later comparison shows only what
    // the extraction changed on the drive.
    const QStringList before = QDir(DriveFolder('D')).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    TConteneurZip zip;
    ASSERT_TRUE(zip.Ouvre(str("D:\\Unst\\Piege.zip")));
    EXPECT_FALSE(zip.ExtraitDossier(str("D:\\Cible"), QString()));
    EXPECT_TRUE(zip.Message.contains(str("n'a pas un nom de fichier admis"))) << zip.Message.toStdString();
    // The same names are asked for one at a time, because single files go through another method
    // and into another folder.
    for (const char *name : {"../x", "a\\..\\..\\x", "App/../../y"}) {
        QString path;
        EXPECT_FALSE(zip.ExtraitFichier(str(name), &path)) << name;
        EXPECT_TRUE(zip.Message.startsWith(str("Echec de l'extraction du fichier"))) << name;
    }
    QString path;
    EXPECT_FALSE(zip.ExtraitFichier(outside, &path));

    EXPECT_TRUE(QDir(Host("D:\\Cible")).isEmpty());
    EXPECT_EQ(QDir(DriveFolder('D')).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(outside));
    // These places lie above the drive's folder, where the listing of D: would not show a file.
    EXPECT_FALSE(QFileInfo::exists(env.path(str("drives/x"))));
    EXPECT_FALSE(QFileInfo::exists(env.path(str("x"))));
    EXPECT_FALSE(QFileInfo::exists(env.path(str("y"))));
    // ExtraitFichier writes here, so its refusals must leave this folder empty as well.
    EXPECT_EQ(QDir(zip.DossierTravail()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
