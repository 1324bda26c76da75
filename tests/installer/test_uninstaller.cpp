// The uninstaller over archives the test builds: the listing, then removals
// that reach real Firebird databases and users on the private server, the
// registry of restored databases, a removal tool of ours that drops a real
// MariaDB database, and the registry clean-up. Windows run offscreen.
#include "FirebirdFixture.h"
#include "ModalWindows.h"

#include "FormIbMessage.h"
#include "FormSelectUnst.h"
#include "Registry.h"
#include "TypeInstall.h"
#include "UBoutonsVek.h"
#include "UDMSvg.h"
#include "UIbManager.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "UUnInstalleur.h"
#include "WindowsPath.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Builds uninstall archives, hands them to TUnInstalleur and compares the result on the disk, in
// Firebird, in MariaDB and in the traces left by scripts packed in the archives. An UninstallCase
// says what the archive holds, what goes wrong and which Outcome must follow. For cases that get
// as far as removal, Install first creates the databases and users; BuildArchive then writes lists
// naming them, so it has to run after Install. The uninstaller must list its archives before
// Desinstalle is given an index. The last test covers the registry clean-up separately.
QString str(const char *text) { return QString::fromUtf8(text); }

// The removal tool's stand-in: records its arguments, answers the code the
// test asks, and on 0 drops the MariaDB database named by BASE=.
const QByteArray kQuorvix = R"SH(#!/bin/sh
printf '%s\n' "$@" >"$FAKE_DIR/quorvix"
code=$(cat "$FAKE_DIR/quorvix.exit" 2>/dev/null || echo 0)
if [ "$code" = 0 ]; then
  for a in "$@"; do
    case "$a" in BASE=*) bash "$VEK_SOURCE_ROOT/scripts/db.sh" drop "${a#BASE=}" >/dev/null || exit 1 ;; esac
  done
fi
exit "$code"
)SH";
// One script packed under several names: it strips the folder from its own path, then appends its
// name and each argument on separate lines. UNINS000.exe called with /SILENT thus adds two lines.
// Appending to one file keeps the order of the calls across scripts. The exit code comes from a
// file named after the script, or is 0 without one.
const QByteArray kRecorder = R"SH(#!/bin/sh
printf '%s\n' "${0##*/}" "$@" >>"$FAKE_DIR/ran"
exit "$(cat "$FAKE_DIR/${0##*/}.exit" 2>/dev/null || echo 0)"
)SH";

// gsec as the server's own, except that deleting the user FAIL_USER fails.
const QByteArray kFailingGsec = R"SH(#!/bin/sh
for a in "$@"; do
  if [ "$a" = "$FAIL_USER" ]; then echo "An error occurred while attempting to delete the user."; exit 1; fi
done
exec /usr/bin/gsec "$@"
)SH";

// Spelled with capitals as the archive lists it, while the real file behind it, baseFile, has a
// lower-case path.
const QString kBase = QStringLiteral("F:\\Applis\\Compta\\Data\\compta.gdb");

// The databases a restore leaves, made by the first case and copied for the
// others: Firebird takes a second or two to create one.
struct Templates
{
    ~Templates()
    {
        // An empty name means Keep never ran. The test is essential: QDir of an empty path is the
        // current folder, which removeRecursively would then delete.
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }
    // Files are kept under their bare names, so two with the same name would collide; compta.gdb
    // and qob_svg.gdb do not.
    void Keep(const QStringList &files)
    {
        // The random part keeps runs going on at the same time out of each other's folder.
        folder = QStringLiteral("/tmp/vekib-modeles-") + QString::number(QRandomGenerator::global()->generate(), 36);
        QDir().mkpath(folder);
        for (const QString &file : files)
            QFile::copy(file, folder + u'/' + QFileInfo(file).fileName());
    }
    void CopyTo(const QStringList &files) const
    {
        for (const QString &file : files) {
            // QFile::copy does not create missing parent folders.
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile::copy(folder + u'/' + QFileInfo(file).fileName(), file);
        }
    }
    // Empty until Keep has run, which is how Install knows whether to create the databases or copy
    // them.
    QString folder;
};

// NotListed is a listing that succeeds without the application; ListingError is one that fails.
// Refused leaves everything in place. InUse keeps the Firebird database, but the MariaDB one is
// gone already. UserLeft removes the databases and keeps the archive, so the removal can be run
// again.
enum class Outcome { NotListed, ListingError, Refused, Removed, InUse, OwnUninstaller, UserLeft };

// The cases fill this by position, so a field added in the middle would shift the values of the
// existing ones.
struct UninstallCase
{
    const char *name;
    bool withDescription = true;
    bool withFolder = true;
    bool ownUninstaller = false;
    // Zero writes no exit file, and the script then falls back to 0 by itself.
    int quorvixExit = 0;
    // Opens a second connection to the Firebird database before the removal and holds it
    // throughout.
    bool attached = false;
    // Puts a gsec in place that cannot delete the first of the two users.
    bool userFails = false;
    Outcome outcome;
    TTypeInstall kind = tiServeur;
    // Used both as the name in the description and as the folder in the archive; one case gives
    // two dots, which would lead out of the work folder.
    const char *application = "Compta";
};

class UninstallerTest : public FirebirdFixture, public testing::WithParamInterface<UninstallCase>
{
protected:
    UninstallerTest()
    {
        TypeInstall = tiServeur;
        fake = env.path(str("fake"));
        QDir().mkpath(fake);
        // The packed scripts read FAKE_DIR when they run, so it is set before an archive is used.
        qputenv("FAKE_DIR", fake.toLocal8Bit());
        baseFile = driveF + str("/applis/compta/data/compta.gdb"); // a Linux server's paths are lower case
    }
    // The kind's uninstall folder: the parameter file's drive for a server, the
    // registry value "Local" for a network client.
    void Kind(TTypeInstall kind)
    {
        TypeInstall = kind;
        if (kind == tiClient) {
            // GetDossierUnInstal comes after this value is written, because a client's uninstall
            // folder is worked out from it.
            Registry registre(Registry::RootKey::LocalMachine);
            ASSERT_TRUE(registre.openKey(CleInstallateur(), true));
            registre.writeString(str("Local"), str("C:"));
        }
        QString uninstallFolder;
        ASSERT_TRUE(param->GetDossierUnInstal(&uninstallFolder));
        // The folder has to exist before BuildArchive creates the zip in it.
        QDir().mkpath(WindowsPath::resolve(uninstallFolder));
        archive = WindowsPath::resolve(uninstallFolder) + str("/Compta.zip");
    }
    ~UninstallerTest() override
    {
        // The responder refers to local lists of the test body, which no longer exist at this
        // point.
        SetMessageDlgResponder({});
        TypeInstall = tiServeur;
        // Unset before the users are deleted below, so the failing gsec and its chosen user cannot
        // get in the way of the clean-up.
        qunsetenv("VEK_FB_TOOLS_FOLDER");
        qunsetenv("FAIL_USER");
        // Successful removals have deleted these users already; what is left after a refused or
        // interrupted one goes here.
        for (const QString &user : users)
            if (UserExists(user))
                Tool(str("gsec"), {str("-database"), AdresseIB(QString(), str("security.db")), str("-delete"), user});
        // Empty when Install was not run, in which case there is nothing to drop. IF EXISTS covers
        // the cases where the removal tool dropped it.
        if (!mariaDb.isEmpty())
            Admin().exec(str("DROP DATABASE IF EXISTS `%1`").arg(mariaDb));
        QSqlDatabase::removeDatabase(str("uninstaller_admin"));
        qunsetenv("FAKE_DIR");
    }

    static QSqlDatabase Admin()
    {
        // Passing false fetches the named connection without opening it. It is invalid on the
        // first call of a test, which then sets it up; later calls reuse it until the destructor
        // removes it.
        QSqlDatabase db = QSqlDatabase::database(str("uninstaller_admin"), false);
        if (!db.isValid()) {
            db = QSqlDatabase::addDatabase(str("QMYSQL"), str("uninstaller_admin"));
            db.setHostName(qEnvironmentVariable("VEK_DB_HOST", str("127.0.0.1")));
            db.setPort(qEnvironmentVariableIntValue("VEK_DB_PORT"));
            db.setUserName(qEnvironmentVariable("VEK_DB_ADMIN_USER", str("QobInst")));
            db.setPassword(qEnvironmentVariable("VEK_DB_ADMIN_PASSWORD"));
        }
        // A failed connection is recorded as a test failure, and the closed handle is returned all
        // the same.
        if (!db.isOpen() && !db.open())
            ADD_FAILURE() << db.lastError().text().toStdString();
        return db;
    }
    static bool MariaDbExists(const QString &name)
    {
        QSqlQuery query(Admin());
        query.prepare(str("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
        query.addBindValue(name);
        return query.exec() && query.next() && query.value(0).toInt() == 1;
    }

    // What a restore left: the database, its copy, its registration, two users,
    // the application's MariaDB database.
    void Install()
    {
        // Stops before anything is created when there is no MariaDB server. This returns from
        // Install alone, which is why the test looks at HasFatalFailure afterwards.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VEK_DB_PORT")) << "VEK_DB_PORT absent : aucun serveur MariaDB.";
        const QString registryFile = driveF + str("/vudurid/qob_svg/qob_svg.gdb");
        // Static, so the cases run in one process share it; its destructor clears the folder when
        // the program ends.
        static Templates templates;
        if (templates.folder.isEmpty()) {
            CreateDatabase(baseFile, str("create table T (N integer);"));
            CreateDatabase(registryFile,
                           str("create table GROUPES (GROUPE varchar(30) not null primary key, NOMLONG varchar(100));\n"
                               "create table MODULES (APPLI varchar(30) not null, NOMLONG varchar(100), GROUPE varchar(30));\n"
                               "create table BASES (BASE_ID integer generated by default as identity primary key,\n"
                               "  APPLI varchar(30), ETAB varchar(8), CHEMIN varchar(255), IB_USER varchar(31),\n"
                               "  IB_PASSWORD varchar(31), ACTIF char(1));"));
            TAppliPelrick appli;
            appli.Nom = str("Compta");
            {
                TDMSvg first; // disconnected before its file is copied
                // The path is registered in upper case, and that is the spelling the checks expect
                // back from BASES.
                first.EnregistreBase(*param, appli, false, QString(), QString(), kBase.toUpper(), QString());
            }
            templates.Keep({baseFile, registryFile});
        } else {
            templates.CopyTo({baseFile, registryFile});
        }
        WriteWindows(str("F:\\Applis\\Compta\\Data\\compta.bak"), "copie"); // beside the lower-case folders
        // Two users, so that a case can make the first deletion fail and still see what became of
        // the second.
        for (const char *prefix : {"VEKA", "VEKB"}) {
            users << UniqueUser(prefix);
            const ToolRun add = Tool(str("gsec"), {str("-database"), AdresseIB(QString(), str("security.db"))},
                                     (str("add ") + users.last() + str(" -pw motpasse\n")).toLatin1());
            // Looks the user up instead of trusting the tool's run, and shows its output when the
            // user is missing.
            ASSERT_TRUE(UserExists(users.last())) << add.output.toStdString();
        }
        // users holds the accounts that really exist; listedUsers adds one never created, and its
        // absence must not lead to an error.
        listedUsers = users;
        listedUsers << UniqueUser("VEKGONE"); // removed by hand already: nothing to report
        // The letters in front make sure the name does not start with a digit, and the random part
        // keeps it apart from other runs.
        mariaDb = str("vekq") + QString::number(QRandomGenerator::global()->generate(), 16);
        ASSERT_TRUE(Admin().exec(str("CREATE DATABASE `%1`").arg(mariaDb)).lastError().text().isEmpty());
    }

    void BuildArchive(const UninstallCase &c) const
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Update));
        if (c.withDescription) {
            // AvantUnst holds two commands separated by a comma. In the second, {unite} is
            // replaced by the archive's drive, whereas {Unite} with a capital must reach the tool
            // untouched.
            const QString commands =
                str("AvantUnst=recorder.sh avant, quorvix SRV=127.0.0.1 CHEMIN={unite}\\RozIroda BASE=%1 AUTRE={Unite}"
                    "\r\nApresUnst=apres.sh\r\n")
                    .arg(mariaDb);
            // The commands are appended last and so belong to the section written last: [Serveur]
            // for a server, [Client] for a network client. The empty section of the other kind
            // comes first.
            const QString description = str("[Application]\r\nNom=") + QLatin1String(c.application)
                + str("\r\nNomLong=Comptabilité\r\nZipUnst=Compta\r\n")
                + (c.kind == tiClient ? str("[Serveur]\r\n[Client]\r\n") : str("[Client]\r\n[Serveur]\r\n")) + commands;
            // Latin-1, so the accent of the long name takes a single byte.
            zip.addData(description.toLatin1(), str("Compta.inf"));
        }
        zip.addData(CheminParam(str("F:")).toLatin1() + "\r\n", str("Param.txt"));
        // Another application sharing the archive keeps its lists to itself.
        zip.addData("VEKAUTRE\r\n", str("Autre/ListUtil.dat"));
        const QString folder = QLatin1String(c.application) + u'/';
        if (c.withFolder) {
            // The same database appears twice, in mixed and in upper case; the warning must
            // nevertheless name it once, in the first spelling.
            zip.addData((kBase + str("\r\n") + kBase.toUpper() + str("\r\n")).toLatin1(), folder + str("ListGDB.dat"));
            zip.addData((listedUsers.join(str("\r\n")) + str("\r\n")).toLatin1(), folder + str("ListUtil.dat"));
            // The mode is stored with the entry, as the script has to be executable once
            // extracted.
            zip.addData(kQuorvix, folder + str("quorvix"), 0755);
            for (const char *script : {"UNINS000.exe", "apres.sh", "recorder.sh"})
                zip.addData(kRecorder, folder + QLatin1String(script), 0755);
            // Its presence alone makes the uninstaller offer the application's own removal
            // program.
            if (c.ownUninstaller)
                zip.addData(kRecorder, folder + str("qob_dins.exe"), 0755);
        }
        ASSERT_TRUE(zip.commit()) << zip.errorString().toStdString();
        zip.close();
    }

    QString Ran() const { return QString::fromLatin1(Read(fake + str("/ran"))); }
    // One row per registered database, as path and ACTIF joined by a bar; a null shows as <null>,
    // which is the state before a removal.
    QStringList Active() const
    {
        return Rows(driveF + str("/vudurid/qob_svg/qob_svg.gdb"), str("select CHEMIN, ACTIF from BASES"));
    }

    QString fake;
    QString baseFile;
    // Real path of Compta.zip, known once Kind has run.
    QString archive;
    QStringList users;
    QStringList listedUsers;
    QString mariaDb;
    TDMSvg registry;
};

TEST_P(UninstallerTest, Archive)
{
    const UninstallCase &c = GetParam();
    Kind(c.kind);
    // The first two outcomes end at the listing, so the slower creation of databases and users is
    // skipped for them.
    const bool installed = c.outcome != Outcome::NotListed && c.outcome != Outcome::ListingError;
    if (installed)
        Install();
    // Kind and Install use ASSERT, which leaves the helper but not this test; going on would build
    // an archive around missing data.
    ASSERT_FALSE(HasFatalFailure());
    BuildArchive(c);
    if (c.quorvixExit)
        env.writeFile(str("fake/quorvix.exit"), QByteArray::number(c.quorvixExit));
    if (c.userFails) {
        const QString tools = env.path(str("outils"));
        QDir().mkpath(tools);
        // VEK_FB_TOOLS_FOLDER names a whole folder, so the tools that must keep working are linked
        // next to the failing gsec.
        QFile::link(str("/usr/bin/gfix"), tools + str("/gfix"));
        QFile::link(str("/usr/bin/gbak"), tools + str("/gbak"));
        QFile::setPermissions(env.writeFile(str("outils/gsec"), kFailingGsec),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("VEK_FB_TOOLS_FOLDER", tools.toLocal8Bit());
        qputenv("FAIL_USER", users.first().toLocal8Bit());
    }

    QStringList boxes;
    QStringList errors;
    // Errors are kept apart from the other boxes so that each list can be compared whole.
    // Questions get Yes and plain messages OK.
    SetMessageDlgResponder([&](const MessageDlgShown &box) {
        (box.kind == mkError ? errors : boxes) << box.text;
        return int(box.buttons & mbYes ? mrYes : mrOk);
    });
    QString choiceCaption;
    ModalWindows windows([&](QDialog *dialog) {
        // Progress windows are accepted as they are. The choice window is answered with its
        // default, after its caption has been noted.
        if (qobject_cast<TFCopyProgressIB *>(dialog))
            return true;
        if (auto *choice = qobject_cast<TFormSelectUnst *>(dialog)) {
            choiceCaption = choice->RadioButtonCustom->text();
            choice->done(mrOk); // the application's own uninstaller, checked by default
            return true;
        }
        return false; // failure reports of the tools
    });
    // Held by pointer so the handle can be destroyed before removeDatabase is called further down.
    std::unique_ptr<QSqlDatabase> user;
    if (c.attached) {
        user = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(str("QIBASE"), str("attached")));
        user->setDatabaseName(AdresseIB(QString(), baseFile));
        user->setUserName(str("SYSDBA"));
        user->setPassword(SysdbaPassword());
        ASSERT_TRUE(user->open()) << user->lastError().text().toStdString();
    }

    {
        // The block ends the uninstaller's life before the results are examined.
        TUnInstalleur uninstaller(param.get(), &registry);
        const bool listed = uninstaller.ListeArchives();
        if (c.outcome == Outcome::ListingError) {
            EXPECT_FALSE(listed);
            EXPECT_EQ(errors, QStringList{str("Aucun fichier de désinstallation n'a été trouvé")});
            return;
        }
        EXPECT_TRUE(listed);
        // Asked in capitals while the description says Compta: the lookup ignores case.
        const int index = uninstaller.IndexOf(str("COMPTA"));
        if (c.outcome == Outcome::NotListed) {
            EXPECT_EQ(index, -1);
            EXPECT_TRUE(errors.isEmpty());
            return;
        }
        ASSERT_EQ(index, 0);
        uninstaller.Desinstalle(index);
    }
    // The order matters to Qt: close, destroy the handle, then remove the connection, which must
    // not be in use by then.
    if (user) {
        user->close();
        user.reset();
        QSqlDatabase::removeDatabase(str("attached"));
    }

    // UserLeft counts as removed for files and databases; the archive is the exception, since it
    // is needed to run the removal again.
    const bool removed = c.outcome == Outcome::Removed || c.outcome == Outcome::UserLeft;
    EXPECT_EQ(QFileInfo::exists(archive), c.outcome != Outcome::Removed);
    EXPECT_EQ(QFileInfo::exists(baseFile), !removed);
    EXPECT_EQ(QFileInfo::exists(driveF + str("/applis/compta/data/compta.bak")), !removed);
    EXPECT_EQ(QFileInfo::exists(driveF + str("/applis")), !removed); // emptied folders go, the drive stays
    EXPECT_TRUE(QFileInfo::exists(driveF));
    // After a removal both users must be gone, except the first one when its deletion was made to
    // fail.
    for (const QString &u : users)
        EXPECT_EQ(UserExists(u), !removed || (c.userFails && u == users.first())) << u.toStdString();
    // With the Firebird database in use, the removal tool has already dropped the MariaDB one,
    // because its command runs before the database is tried.
    EXPECT_EQ(MariaDbExists(mariaDb), !removed && c.outcome != Outcome::InUse);
    // A removed database stays in the registry with ACTIF set to N instead of losing its row.
    EXPECT_EQ(Active(), QStringList{kBase.toUpper() + (removed ? str("|N") : str("|<null>"))});

    const QString warning = str("La base de données suivante va être supprimée :\r\n\r\n   - ") + kBase
        + str("\r\n\r\nIl est encore temps d'annuler la désinstallation pour vous permettre\r\n"
              "d'effectuer des sauvegardes...\r\n\r\nContinuer\u00a0?"); // the box's no-break space
    const QString confirm =
        str("Souhaitez-vous réellement supprimer l'application \"Compta\" de votre ordinateur\u00a0?");
    switch (c.outcome) {
    case Outcome::Refused:
        // The general confirmation comes first, then the warning that names the database.
        EXPECT_EQ(boxes, (QStringList{confirm, warning}));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // The first command ran and the removal tool refused, so neither UNINS000.exe nor apres.sh
        // was called.
        EXPECT_EQ(Ran(), str("recorder.sh\navant\n"));
        break;
    case Outcome::Removed:
        EXPECT_EQ(boxes, (QStringList{confirm, warning}));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // Shows the order: the command before removal, the application's silent uninstaller, then
        // the command after removal.
        EXPECT_EQ(Ran(), str("recorder.sh\navant\nUNINS000.exe\n/SILENT\napres.sh\n"));
        EXPECT_EQ(QString::fromLatin1(Read(fake + str("/quorvix"))),
                  str("SRV=127.0.0.1\nCHEMIN=") + (c.kind == tiClient ? str("C:") : str("F:")) // the archive's drive
                      + str("\\RozIroda\nBASE=") + mariaDb + str("\nAUTRE={Unite}\n"));
        break;
    case Outcome::InUse:
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], str("La base de données suivante n'a pas pu être supprimée :\r\n") + kBase
                                 + str("\r\nvérifiez que tous les utilisateurs sont bien déconnectés de l'application"
                                       "\r\navant de refaire une nouvelle tentative"));
        break;
    case Outcome::UserLeft: {
        EXPECT_EQ(errors, QStringList{str("L'utilisateur Interbase suivant n'a pas pu être supprimé :\r\n   - ")
                                      + users.first() + str("\r\n\r\nLa désinstallation pourra être relancée.")});
        // The removal stopped at the user, before UNINS000.exe and apres.sh, which are left for
        // the second run.
        EXPECT_EQ(Ran(), str("recorder.sh\navant\n"));
        // Once the user can go, the removal runs again to its end.
        qunsetenv("FAIL_USER");
        // A new uninstaller starts from the kept archive, with the databases and the second user
        // already gone.
        TUnInstalleur again(param.get(), &registry);
        ASSERT_TRUE(again.ListeArchives());
        again.Desinstalle(again.IndexOf(str("Compta")));
        EXPECT_FALSE(QFileInfo::exists(archive));
        EXPECT_FALSE(UserExists(users.first()));
        // Still the one error from the first run: what had already been removed is not reported
        // the second time.
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        break;
    }
    case Outcome::OwnUninstaller:
        EXPECT_EQ(choiceCaption, str("Description de QOB_DIns.exe"));
        // No confirmation and no other script: the application's own program takes over the whole
        // removal.
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(Ran(), str("qob_dins.exe\n"));
        break;
    // The two listing outcomes returned from the test earlier and do not get here.
    default: break;
    }
}

// The lambda turns each case name into part of the test's name, which GoogleTest limits to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Uninstaller, UninstallerTest,
    testing::Values(UninstallCase{"NoDescriptionSkipped", false, true, false, 0, false, false, Outcome::NotListed},
                    UninstallCase{"NoApplicationFolder", true, false, false, 0, false, false, Outcome::ListingError},
                    UninstallCase{"FolderLeadingOutOfTheWorkFolder", true, true, false, 0, false, false,
                                  Outcome::ListingError, tiServeur, ".."},
                    UninstallCase{"RemovalToolRefuses", true, true, false, 1, false, false, Outcome::Refused},
                    UninstallCase{"FullRemoval", true, true, false, 0, false, false, Outcome::Removed},
                    UninstallCase{"FullRemovalOnANetworkClient", true, true, false, 0, false, false, Outcome::Removed,
                                  tiClient},
                    UninstallCase{"DatabaseInUse", true, true, false, 0, true, false, Outcome::InUse},
                    UninstallCase{"OwnUninstaller", true, true, true, 0, false, false, Outcome::OwnUninstaller},
                    UninstallCase{"UserLeftBehind", true, true, false, 0, false, true, Outcome::UserLeft}),
    [](const testing::TestParamInfo<UninstallCase> &info) { return std::string(info.param.name); });

TEST_F(InstallerFixture, LastArchiveGoneCleansTheKindAndTheUninstallEntry)
{
    Drives({{'C', 3}});
    TypeInstall = tiMonoposte;
    Registry registry(Registry::RootKey::LocalMachine);
    ASSERT_TRUE(registry.openKey(CleInstallateur(), true));
    registry.writeString(str("Monoposte"), str("O"));
    registry.writeString(str("Local"), str("C:"));
    ASSERT_TRUE(registry.openKey(QLatin1String(TUnInstalleur::kCleDesinstallation), true));
    registry.writeString(str("DisplayName"), str("Dranvel"));
    registry.closeKey();

    TParamInstall param;
    param.SourceMDP = str("0750001U");
    WriteWindows(CheminParam(str("C:")), QByteArray());
    ASSERT_TRUE(param.EcritFichier(CheminParam(str("C:")))) << param.Message.toStdString();
    const QString archive = WriteWindows(str("C:\\VudUrid\\QOB_Inst\\UnInstal\\Monopost\\Outil.zip"), QByteArray());
    // The empty file served to create the folders; it is removed because it is not a zip, and the
    // archive is then started anew at the same path.
    QFile::remove(archive);
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Update));
        zip.addData("[Application]\r\nNom=Outil\r\n", str("Outil.inf"));
        // A folder without database list, user list or tools: the smallest application that can be
        // listed and removed.
        zip.addData("notes", str("Outil/notes.txt"));
        ASSERT_TRUE(zip.commit());
    }
    // Answers Yes wherever that button is offered, so the removal is never cancelled.
    SetMessageDlgResponder([](const MessageDlgShown &box) { return int(box.buttons & mbYes ? mrYes : mrOk); });
    {
        TUnInstalleur uninstaller(&param);
        ASSERT_TRUE(uninstaller.ListeArchives());
        uninstaller.Desinstalle(uninstaller.IndexOf(str("outil")));
        EXPECT_FALSE(QFileInfo::exists(archive));
        // The key is opened again before each look at its values, without creating it this time.
        ASSERT_TRUE(registry.openKey(CleInstallateur(), false));
        EXPECT_TRUE(registry.valueExists(str("Monoposte"))); // until a listing finds no archive
        // The second listing finds no archive, yet succeeds with a count of zero and clears the
        // Monoposte value; Local stays.
        ASSERT_TRUE(uninstaller.ListeArchives());
        EXPECT_EQ(uninstaller.Archives().Count(), 0);
        ASSERT_TRUE(registry.openKey(CleInstallateur(), false));
        EXPECT_FALSE(registry.valueExists(str("Monoposte")));
        EXPECT_TRUE(registry.valueExists(str("Local")));
        // The uninstall entry outlives the listing: it is still there inside this block and is
        // gone once the uninstaller has been destroyed.
        EXPECT_TRUE(registry.keyExists(QLatin1String(TUnInstalleur::kCleDesinstallation)));
    }
    EXPECT_FALSE(registry.keyExists(QLatin1String(TUnInstalleur::kCleDesinstallation)));
    SetMessageDlgResponder({});
    // Puts the global back to the server kind for the tests that follow.
    TypeInstall = tiServeur;
}

} // namespace
