// The installation parameter file: written byte for byte as the other programs
// read it, read back with its defaults, the administration password the family's
// tool derives from it, a write that breaks leaving the earlier file, the legacy
// move, the network search and the registry values of the drives.
#include "UParamInstall.h"

#include "FileSizeLimit.h"
#include "InstallerFixture.h"
#include "MessageVek.h"
#include "Registry.h"
#include "TypeInstall.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Unnamed namespaces keep this helper and its twin in the dialog tests from clashing at link time.
QString str(const char *text) { return QString::fromUtf8(text); }

// Reads from the source tree, so VEK_SOURCE_ROOT has to be set in the environment of the test run.
QByteArray Fixture(const char *name)
{
    return TestEnvironment::contentOf(qEnvironmentVariable("VEK_SOURCE_ROOT") + "/tests/installer/fixtures/" + name);
}

class ParamInstallTest : public InstallerFixture
{
protected:
    // The network search test installs a responder that refers to a local list of its own, so it
    // must not stay in place for later tests.
    ~ParamInstallTest() override { SetMessageDlgResponder({}); }
    QString Param(const char *drive) const { return WindowsPath::resolve(CheminParam(str(drive))); }
};

TEST_F(ParamInstallTest, WrittenByteForByteAndReadBackWithItsDefaults)
{
    Drives({{'C', 3}, {'F', 4, "\\\\srv1\\apps"}, {'G', 4, "\\\\srv1\\autre"}, {'H', 4, "\\\\srv1\\h"}});
    // WriteWindows returns the real path, which is kept to compare the bytes after the file is
    // rewritten.
    const QString file = WriteWindows(CheminParam(str("F:")), Fixture("Qob_Inst.lu.ini"));
    TParamInstall param;
    ASSERT_TRUE(param.LitDepuisUnite(str("F:"))) << param.Message.toStdString();
    EXPECT_EQ(param.FileName, str("F:\\RozIroda\\QOB_Inst\\Param\\Qob_Inst.ini"));
    EXPECT_EQ(param.SourceMDP, str("1234567W"));
    EXPECT_EQ(param.HostIBServer, str("srv1"));
    // The field stays empty as read, and the default appears only through the getter. Code that
    // needs a usable path must therefore call GetHostIBPath.
    EXPECT_EQ(param.HostIBPath, QString());
    EXPECT_EQ(param.GetHostIBPath(), str("/usr/interbase"));
    EXPECT_EQ(param.Etablissements.Texts(), (QStringList{"0750001U", "1234567W"}));
    ASSERT_EQ(param.Unites.Count(), 3);
    EXPECT_EQ(param.UniteFichier()->Lettre, str("F:"));
    // One drive in three spellings: the directory on the server, the share name, and the
    // server:volume: form.
    EXPECT_EQ(param.UniteFichier()->GetChemin(0), str("/data/pelrick"));
    EXPECT_EQ(param.UniteFichier()->GetChemin(1), str("\\\\srv1\\apps"));
    EXPECT_EQ(param.UniteFichier()->GetChemin(2), str("srv1:apps:"));
    // Group names are found whatever their case. An unknown name can still be asked for its drive
    // and answers with an empty string.
    EXPECT_EQ(param.Groupes.Cherche(str("compta"))->GetUnite(), str("G:"));
    EXPECT_EQ(param.Groupes.Cherche(str("Compta"))->Unite->GetChemin(0), str("/data/autre"));
    EXPECT_EQ(param.Groupes.Cherche(str("Aucun"))->GetUnite(), QString());
    EXPECT_EQ(param.Groupes.Cherche(str("Budget"))->GetHost(1), str("LINUX"));

    ASSERT_TRUE(param.EcritFichier()) << param.Message.toStdString();
    // The expected output is a fixture of its own, separate from the file that was read.
    EXPECT_EQ(Read(file), Fixture("Qob_Inst.attendu.ini"));

    // A file holding only its platform: the defaults are read, then written out.
    const QString minimal = WriteWindows(str("C:\\Min\\Qob_Inst.ini"), "[General]\r\nHostPlateforme=LINUX\r\n");
    TParamInstall bare;
    ASSERT_TRUE(bare.LitFichier(str("C:\\Min\\Qob_Inst.ini")));
    EXPECT_EQ(bare.SourceMDP, QString());
    EXPECT_EQ(bare.GetMotDePasse(), QString());
    // The file has no [Unites] section, yet the drive it was read from is there as a unit.
    EXPECT_EQ(bare.UniteFichier()->GetChemin(0), str("C:"));
    ASSERT_TRUE(bare.EcritFichier());
    // Defaults become explicit on writing: HostIBPath and the C: unit appear, while the empty
    // SourceMDP gets no line at all.
    EXPECT_EQ(Read(minimal), QByteArray("[General]\r\nHostIBPath=/usr/interbase\r\nHostPlateforme=LINUX\r\n\r\n"
                                        "[Etablissements]\r\n\r\n[Unites]\r\nLettre: C:; CheminLocal: C:\r\n\r\n[Groupes]\r\n"));
}

TEST_F(ParamInstallTest, DatabasePathsFollowThePlatform)
{
    Drives({{'C', 3}, {'F', 4, "\\\\srv1\\apps"}});
    TParamInstall param;
    param.HostIBServer = str("srv1");
    // Ajoute returns a position, which Lecteur turns into the unit itself.
    TLecteurReseau *unit = param.Unites.Lecteur(param.Unites.Ajoute(str("f:")));
    struct Case { const char *platform; const char *path; };
    // LINUX lowers the case, turns the backslashes and prefixes the server directory; WINDOWS and
    // NOVELL keep the path as given. The order matters because one unit is reused: LINUX runs
    // before CheminLocal is set, and NOVELL runs with it still at F: yet uses the share name apps.
    for (const Case &c : {Case{"LINUX", "srv1:/data/pelrick/appli/base.gdb"}, Case{"WINDOWS", "srv1:F:\\Appli\\Base.gdb"},
                          Case{"NOVELL", "srv1:apps:\\Appli\\Base.gdb"}}) {
        param.HostPlateforme = str(c.platform);
        if (param.HostPlateforme == str("WINDOWS"))
            unit->CheminLocal = str("F:");
        EXPECT_EQ(unit->GetCheminIB(str("\\Appli\\Base.gdb")), str(c.path)) << c.platform;
    }
    // Server and platform belong to the TParamInstall that owns the unit. A unit without an owner
    // cannot build a database path and throws.
    const TLecteurReseau orphan(nullptr, str("F:"));
    EXPECT_THROW(orphan.GetCheminIB(str("\\x.gdb")), VekError);
}

TEST_F(ParamInstallTest, PasswordIsTheOneTheFamilysToolDerives)
{
    Drives({{'C', 3}});
    TParamInstall param;
    param.SourceMDP = str("1234567W");
    QDir().mkpath(QFileInfo(Param("C:")).absolutePath());
    ASSERT_TRUE(param.EcritFichier(CheminParam(str("C:"))));
    // Runs the separate program on the same file. If it cannot start, the text is empty and cannot
    // match the eight-character password.
    auto tool = [&] {
        QProcess process;
        process.start(str(VEK_CRYPTAGE_TOOL), {str("admin-password"), Param("C:")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    const QString password = param.GetMotDePasse();
    EXPECT_EQ(password.size(), 8);
    EXPECT_EQ(tool(), password);

    // A key file beside the parameter file changes both alike.
    const QString key = QFileInfo(Param("C:")).absolutePath() + "/Qob_Inst.key";
    QFile keyFile(key);
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    // The key must be closed before the next call, or its bytes could still sit in the buffer.
    keyFile.write("une autre clé");
    keyFile.close();
    keyFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The parameters were not reloaded, so the key file is looked up when the password is asked
    // for.
    EXPECT_NE(param.GetMotDePasse(), password);
    EXPECT_EQ(tool(), param.GetMotDePasse());
    // A key that other users can read gives no password at all, rather than falling back to the
    // one derived without a key.
    keyFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    EXPECT_EQ(param.GetMotDePasse(), QString());

    // The key goes first. Its open permissions already make the password empty, which would hide
    // the effect of the codes below.
    keyFile.remove();
    // Empty, blank, wrong letter, small letter. Unlike the code entry window, the derivation does
    // not accept "1234567w" for "1234567W".
    for (const char *code : {"", "   ", "1234567X", "1234567w"}) {
        param.SourceMDP = str(code);
        EXPECT_EQ(param.GetMotDePasse(), QString()) << code;
    }
}

TEST_F(ParamInstallTest, AWriteThatBreaksLeavesTheEarlierFileWhole)
{
    Drives({{'C', 3}});
    const QString file = WriteWindows(CheminParam(str("C:")), "[General]\r\nSourceMDP=1234567W\r\n");
    TParamInstall param;
    ASSERT_TRUE(param.LitDepuisUnite(str("C:")));
    // 200 codes from 1000000A to 1000199A at eight characters each make at least 1600 bytes, far
    // above the limit of 256, so the write breaks partway.
    for (int i = 0; i < 200; ++i)
        param.Etablissements.Add(QString::number(1000000 + i) + u'A');
    {
        // Kept in its own block so that the limit is gone before the checks that follow.
        const FileSizeLimit limit(256);
        EXPECT_FALSE(param.EcritFichier());
    }
    EXPECT_FALSE(param.Message.isEmpty());
    // The failed write clears the name set by the earlier read, so the next write has to be given
    // its path.
    EXPECT_TRUE(param.FileName.isEmpty());
    EXPECT_EQ(Read(file), QByteArray("[General]\r\nSourceMDP=1234567W\r\n"));
    // Nothing but the parameter file may be left in the folder, so a partial copy has to be
    // removed as well.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{str("Qob_Inst.ini")});

    // Written as it stands, this value would add a second SourceMDP line to the file. The write is
    // refused and the earlier content stays.
    param.HostIBServer = str("srv\r\nSourceMDP=0000000A");
    EXPECT_FALSE(param.EcritFichier(CheminParam(str("C:"))));
    EXPECT_EQ(Read(file), QByteArray("[General]\r\nSourceMDP=1234567W\r\n"));
}

TEST_F(ParamInstallTest, ReadFailuresSayWhyInFrench)
{
    Drives({{'C', 3}, {'D', 3}});
    struct Case { const char *file; QByteArray content; const char *message; };
    // The three cases are a file that does not exist, a unit split over two lines so that the
    // second has no letter, and a key placed before the first section.
    const Case cases[] = {
        {"C:\\Absent\\Qob_Inst.ini", {}, "Fichier C:\\Absent\\Qob_Inst.ini introuvable"},
        {"C:\\Lettre\\Qob_Inst.ini", "[General]\r\n[Unites]\r\nLettre: F:\r\nCheminLocal: /data\r\n",
         "Le fichier de paramètres C:\\Lettre\\Qob_Inst.ini est incorrect : la ligne 2 de la section [Unites] n'indique pas"},
        {"C:\\Corrompu\\Qob_Inst.ini", "SourceMDP=1234567W\r\n[General]\r\n", "Fichier C:\\Corrompu\\Qob_Inst.ini corrompu"},
    };
    for (const Case &c : cases) {
        // Tests for null, not for empty: null means that no file is to be written, whereas an
        // empty array would still create one.
        if (!c.content.isNull())
            WriteWindows(str(c.file), c.content);
        TParamInstall param;
        EXPECT_FALSE(param.LitFichier(str(c.file))) << c.file;
        EXPECT_TRUE(param.Message.startsWith(str(c.message))) << param.Message.toStdString();
        EXPECT_TRUE(param.FileName.isEmpty());
    }
    TParamInstall param;
    // When reading by drive, a missing file has a message of its own, without the path.
    EXPECT_FALSE(param.LitDepuisUnite(str("D:")));
    EXPECT_EQ(param.Message, str("Le fichier de paramètres n'existe pas"));
}

TEST_F(ParamInstallTest, ALegacyFileMovesToItsCurrentPlace)
{
    Drives({{'C', 3}, {'D', 3}, {'E', 3}});
    WriteWindows(CheminAncienParam(str("D:")), "[General]\r\nSourceMDP=1234567W\r\n");
    // An unrelated file in the old Param folder. It must not keep that folder from disappearing,
    // while the neighbouring UnInstal folder has to stay.
    WriteWindows(str("D:\\VudUrid\\QOB_Inst\\Param\\autre.txt"), "x");
    WriteWindows(str("D:\\VudUrid\\QOB_Inst\\UnInstal\\garde.zip"), "x");
    // Asking whether the file exists also performs the move. Callers should expect this check to
    // change the disk.
    EXPECT_TRUE(ExisteParam(str("D:")));
    EXPECT_EQ(Read(Param("D:")), QByteArray("[General]\r\nSourceMDP=1234567W\r\n"));
    EXPECT_FALSE(QFileInfo::exists(DriveFolder('D') + "/VudUrid/QOB_Inst/Param"));
    EXPECT_TRUE(QFileInfo::exists(DriveFolder('D') + "/VudUrid/QOB_Inst/UnInstal/garde.zip"));
    // The move is already done, so there is nothing left to do and the answer is false.
    EXPECT_FALSE(DeplaceAncienParam(str("D:")));
    EXPECT_FALSE(ExisteParam(str("C:")));

    // Both places: the current file wins and the legacy one stays.
    WriteWindows(CheminAncienParam(str("D:")), "ancien");
    EXPECT_FALSE(DeplaceAncienParam(str("D:")));
    EXPECT_TRUE(QFileInfo::exists(WindowsPath::resolve(CheminAncienParam(str("D:")))));

    WriteWindows(CheminAncienParam(str("E:")), "[General]\r\n");
    // A plain file now holds the name the new folder needs. The move cannot go through, and the
    // existence check throws instead of answering false.
    WriteWindows(str("E:\\RozIroda"), "un fichier à la place du dossier");
    try {
        ExisteParam(str("E:"));
        ADD_FAILURE() << "the move should have failed";
    } catch (const VekError &error) {
        EXPECT_EQ(error.message(), str("Impossible de créer le répertoire \"E:\\RozIroda\\QOB_Inst\\Param\""));
    }
}

TEST_F(ParamInstallTest, NetworkSearchKeepsOneFileAServer)
{
    // F: and G: are two shares of one server. H: and I: are the same share over the same folder,
    // so one file is seen through two letters.
    Drives({{'C', 3},
            {'F', 4, "\\\\srv\\apps"},
            {'G', 4, "\\\\srv\\data"},
            {'H', 4, "\\\\autre\\partage"},
            {'I', 4, "\\\\autre\\partage", "drives/H"},
            {'J', 4, "\\\\tiers\\x"},
            {'K', 4, "\\\\novell\\sys"},
            {'L', 4, "\\\\vide\\x"},
            {'M', 4, "\\\\legacy\\x"}});
    WriteWindows(CheminParam(str("F:")), "[General]\r\nHostIBServer=srv\r\nHostPlateforme=LINUX\r\n");
    // SRV here and srv above are the same server, as names are compared without case. That makes
    // two files for it.
    WriteWindows(CheminParam(str("G:")), "[General]\r\nHostIBServer=SRV\r\nHostPlateforme=LINUX\r\n");
    WriteWindows(CheminParam(str("H:")), "[General]\r\nHostIBServer=AUTRE\r\nHostPlateforme=LINUX\r\n");
    // This file names a server other than the one it lies on, so it does not count and TIERS is
    // reported as having none.
    WriteWindows(CheminParam(str("J:")), "[General]\r\nHostIBServer=ailleurs\r\nHostPlateforme=LINUX\r\n");
    WriteWindows(CheminParam(str("K:")), "[General]\r\nHostIBServer=novell\r\n");
    // Only the old location is filled. The search moves the file, which is why the result below
    // gives the current path for M:.
    WriteWindows(CheminAncienParam(str("M:")), "[General]\r\nHostIBServer=legacy\r\nHostPlateforme=WINDOWS\r\n");

    QList<MessageDlgShown> shown;
    SetMessageDlgResponder([&shown](const MessageDlgShown &box) {
        shown << box;
        return int(mrOk);
    });
    TListParamInstall found;
    QStringList withoutFile;
    found.Recherche(&withoutFile);

    QStringList files;
    for (int i = 0; i < found.Count(); ++i)
        files << found.Items(i)->FileName;
    // SRV is dropped for having two files, yet it is not listed as lacking one. I: adds no entry
    // and raises no box because its file is the one already found on H:.
    EXPECT_EQ(files, (QStringList{CheminParam(str("H:")), CheminParam(str("K:")), CheminParam(str("M:"))}));
    EXPECT_EQ(withoutFile, (QStringList{"TIERS", "VIDE"}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, int(mkInformation));
    EXPECT_EQ(shown[0].buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(shown[0].text, str("2 fichiers QOB_Inst.ini ont été trouvés sur le serveur SRV :\r\n"
                                 "\r\n- G:\\RozIroda\\QOB_Inst\\Param\\Qob_Inst.ini"
                                 "\r\n- F:\\RozIroda\\QOB_Inst\\Param\\Qob_Inst.ini"
                                 "\r\n\r\nLe serveur SRV ne peut donc pas être utilisé."));
    // The list holds this file under H: only, so the search by name has to recognise the same
    // place behind another letter, and in another case.
    EXPECT_NE(found.Cherche(str("i:\\roziroda\\qob_inst\\param\\QOB_INST.INI")), nullptr);
}

TEST_F(ParamInstallTest, RegistryRemembersTheDrivesAndTheUninstallFolder)
{
    Drives({{'C', 3}, {'F', 4, "\\\\srv\\apps"}});
    const TRegParamDrive local(3);
    // A value never written reads as empty, not as an error.
    EXPECT_EQ(local.Lit(), QString());
    local.Ecrit(str("C:"));
    EXPECT_EQ(local.Lit(), str("C:"));
    TRegParamDrive(4).Ecrit(str("F:"));
    Registry registry(Registry::RootKey::LocalMachine);
    ASSERT_TRUE(registry.openKeyReadOnly(str("\\Software\\Dranvel\\QOB_Inst")));
    EXPECT_EQ(registry.readString(str("Reseau")), str("F:"));
    // An unsupported drive type throws, so it cannot be mistaken for a value that is merely unset.
    EXPECT_THROW(TRegParamDrive(5).Lit(), VekError);

    TParamInstall param;
    // The name is set by hand and no file is read, because the folder depends only on the drive in
    // it.
    param.FileName = CheminParam(str("F:"));
    QString folder;
    struct Case { TTypeInstall kind; const char *folder; };
    // A server installation uses the drive of the parameter file, here F:. The other three use the
    // local disk remembered in the registry, here C:.
    for (const Case &c : {Case{tiServeur, "F:\\VudUrid\\QOB_Inst\\UnInstal\\Serveur\\"},
                          Case{tiClient, "C:\\VudUrid\\QOB_Inst\\UnInstal\\Client\\"},
                          Case{tiMonoposte, "C:\\VudUrid\\QOB_Inst\\UnInstal\\Monopost\\"},
                          Case{tiAdministrateur, "C:\\VudUrid\\QOB_Inst\\UnInstal\\Admin\\"}}) {
        TypeInstall = c.kind;
        EXPECT_TRUE(param.GetDossierUnInstal(&folder));
        EXPECT_EQ(folder, str(c.folder));
    }
    // The key was opened for reading only, so it is closed and opened again before a value can be
    // deleted. The false asks not to create the key.
    registry.closeKey();
    ASSERT_TRUE(registry.openKey(str("\\Software\\Dranvel\\QOB_Inst"), false));
    registry.deleteValue(str("Local"));
    // TypeInstall is still tiAdministrateur from the last round, so the local disk is needed and
    // its value is gone. The folder from that round must be cleared, not left in the result.
    EXPECT_FALSE(param.GetDossierUnInstal(&folder));
    EXPECT_TRUE(folder.isEmpty());
    // This fixture's destructor does not restore TypeInstall, so the test does it itself.
    TypeInstall = tiServeur;
}

} // namespace
