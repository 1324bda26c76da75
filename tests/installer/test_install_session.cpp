// Installation sessions run for real: a bare MariaDB server of this test's
// own (root with the default password, no QobInst), the private Firebird
// server, the setup program of the fixtures and the uninstall archives read
// back by Python's zipfile. Ends with an application installed, then removed
// by the uninstaller.
#include "SessionFixture.h"

#include "BareServer.h"

#include "CatalogueFiles.h"
#include "ConnectionSettings.h"
#include "PythonRun.h"
#include "Registry.h"
#include "TypeInstall.h"
#include "UCompteMySQL.h"
#include "UIbManager.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "UUnInstalleur.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Runs whole installation sessions and checks what they leave: accounts on the MariaDB server,
// files on F:, registry keys, log lines and uninstall archives. SessionTest resets the shared
// server before each test and exports its port in VEK_DB_PORT. A test then sets TypeInstall if it
// needs another kind, reads the catalogue, adjusts or adds entries, marks them with SetEtat(1) and
// calls Installe(). The cases for copying the uninstaller program build on SessionFixture alone,
// without the MariaDB server. The last test hands the archive of a real session to TUnInstalleur.
QString str(const char *text) { return QString::fromUtf8(text); }

class SessionTest : public SessionFixture
{
protected:
    SessionTest() : m_oldPort(qgetenv("VEK_DB_PORT"))
    {
        // One known establishment code is written to the parameters before the password is asked
        // for. The tests then expect that password for QobInst and, after a successful session on
        // a server, for root as well.
        param->Etablissements.Clear();
        param->Etablissements.Add(str("1234567W"));
        param->EcritFichier();
        admin = param->GetMotDePasse();
        // The account names reach the session through the environment, and the tests read them
        // back from there instead of spelling them out.
        qputenv("APPA_USER", NewUser("VEKAPPA").toLatin1());
        qputenv("APPC_USER", NewUser("VEKAPPC").toLatin1());
        // A client option file for the QobInst account, which does not exist on the server until a
        // session creates it. The path is passed on in SETUP_MYSQL_CNF.
        const QString cnf = env.writeFile(str("qobinst.cnf"),
                                          QStringLiteral("[client]\nuser=QobInst\npassword=%1\nhost=127.0.0.1\nport=%2\n"
                                                         "protocol=TCP\n")
                                              .arg(admin)
                                              .arg(BareServer::Get().port)
                                              .toLatin1());
        // The file holds a password in clear, so only its owner may read it.
        QFile::setPermissions(cnf, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("SETUP_MYSQL_CNF", cnf.toLocal8Bit());
    }
    ~SessionTest() override
    {
        // qgetenv() gives a null array for a variable that was not set, which is not the same as
        // an empty value; the environment is put back exactly as it was found.
        if (m_oldPort.isNull())
            qunsetenv("VEK_DB_PORT");
        else
            qputenv("VEK_DB_PORT", m_oldPort);
        for (const char *name : {"APPA_USER", "APPC_USER", "SETUP_MYSQL_CNF"})
            qunsetenv(name);
    }
    void SetUp() override
    {
        SessionFixture::SetUp();
        // A port of 0 means that the server did not start. A fatal failure in SetUp() keeps the
        // test body from running.
        ASSERT_NE(BareServer::Get().port, 0) << "le serveur MariaDB nu n'a pas démarré";
        // The server is shared by the tests of the process, so accounts and root passwords changed
        // by an earlier one must be undone before this one begins.
        ASSERT_TRUE(BareServer::Get().Run("bare-reset"));
        qputenv("VEK_DB_PORT", QByteArray::number(BareServer::Get().port));
    }

    bool ReadCatalogue()
    {
        // The result is kept aside because CodeEts() must follow the reading, while callers want
        // to know whether the reading itself succeeded.
        const bool read = catalogue->LitCatalogue(CopyCatalogue(env));
        catalogue->CodeEts();
        return read;
    }
    // Needs ReadCatalogue() first and a name that the catalogue holds, since the pointer is
    // dereferenced at once.
    TAppliPelrick &Entry(const char *name) { return *catalogue->ParNom(str(name)); }
    // An entry of ours: each component runs the setup program with its arguments.
    TAppliPelrick &Simple(const char *name, std::initializer_list<const char *> actions)
    {
        auto *appli = new TAppliPelrick(catalogue.get());
        catalogue->Add(appli);
        // The entry and its uninstall archive share one name, so Simple("Echec", ...) is looked up
        // later with Archive("Serveur", "Echec").
        appli->Nom = appli->ZipUnst = QLatin1String(name);
        appli->NomLong = str("Appli ") + QLatin1String(name);
        appli->Groupe = param->Groupes.Cherche(str("GESTION"));
        int n = 0;
        for (const char *action : actions) {
            auto *component = new TComposant(appli);
            // Components are numbered from 1 in the order of the actions: "Un" with two actions
            // gives Un1 and Un2.
            component->Nom = component->NomLong = QLatin1String(name) + QString::number(++n);
            component->Action = str("setup ") + QLatin1String(action);
            appli->Composants.Add(component);
            // Listed under the current kind of installation only, so TypeInstall must have its
            // final value before Simple() is called.
            appli->Details[TypeInstall].Composants << component;
            component->SetEtat(1);
        }
        return *appli;
    }
    QString Archive(const char *kind, const char *name) const
    {
        // Builds the Windows path and translates it to the host: "Serveur" and "AppA" give
        // UnInstal\Serveur\AppA.zip under the installer's folder on F:.
        return WindowsPath::resolve(str("F:\\VudUrid\\QOB_Inst\\UnInstal\\") + QLatin1String(kind) + u'\\'
                                    + QLatin1String(name) + str(".zip"));
    }
    // "name size" lines of the archive, sorted, and the text of the entries asked, by Python's zipfile.
    static QString ZipListing(const QString &archive, const QStringList &show = {})
    {
        // Sorting makes the listing independent of the order in which entries were packed. Each CR
        // LF in a shown entry becomes a bar, so a file of one line reads as "name=line|". If
        // Python fails, its error text is returned, so the comparison fails and prints the reason.
        const PythonResult run = RunPython(str("import sys, zipfile\n"
                                               "z = zipfile.ZipFile(sys.argv[1])\n"
                                               "print('\\n'.join(sorted(z.namelist())))\n"
                                               "for n in sys.argv[2:]:\n"
                                               "    print(n + '=' + z.read(n).decode('latin-1').replace('\\r\\n', '|'))\n"),
                                           QStringList{archive} + show);
        return run.exitCode == 0 ? run.out.trimmed() : run.err;
    }
    QString TempKey() const
    {
        Registry registry(Registry::RootKey::LocalMachine);
        return registry.keyExists(QLatin1String(TListAppliPelrick::kCleTemp)) ? str("présente") : str("absente");
    }
    QString WorkFolder() const { return QDir::tempPath() + str("/vek/Pindle/Qob_Inst"); }
    QString LogFile() const { return F(str("RozIroda/QOB_Inst/Param/LogFile.txt")); }
    // Everything the installer wrote as text on F: and in its log.
    QByteArray TextsWritten() const
    {
        // Gathers raw bytes, so callers look for a password in its UTF-8 form across the log and
        // the files in a single search.
        QByteArray texts = catalogue->Log.join(u'\n').toUtf8();
        for (const char *folder : {"RozIroda", "WinTmp"})
            texts += AllFilesUnder(F(QLatin1String(folder)));
        return texts;
    }

    QString admin;

private:
    QByteArray m_oldPort;
};

// --- The administration account --------------------------------------------------------------

enum class Root { Default, Derived, Unknown };

// root tells which password the server's root has before the session: the default one left by the
// reset, the one the installer would set, or one it cannot know. ok is the expected result of
// Installe(), and failure, when not null, is a line the log must contain.
struct AccountCase
{
    const char *name;
    TTypeInstall kind;
    const char *platform;
    Root root;
    bool ok;
    const char *rootPasswordAfter; // "admin", "default", "other"
    const char *qobInstHosts;      // "" none
    const char *failure = nullptr;
};

class AccountTest : public SessionTest, public testing::WithParamInterface<AccountCase>
{
};

TEST_P(AccountTest, Session)
{
    const AccountCase &c = GetParam();
    // Set before the catalogue is read. The other kinds also need the local drive in the registry,
    // which the server kind does without.
    TypeInstall = c.kind;
    if (c.kind != tiServeur) {
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(CleInstallateur(), true));
        registry.writeString(str("Local"), str("F:"));
    }
    param->HostPlateforme = QLatin1String(c.platform);
    const QString other = str("autre-mot");
    if (c.root != Root::Default) {
        const QString password = c.root == Root::Derived ? admin : other;
        // Both rows of root get the password. The change date is then forced to 1000 as a marker:
        // setting a password again would make the server write the current time there, so a 1000
        // found at the end shows that root was left alone. FLUSH PRIVILEGES loads the row edited
        // by hand.
        BareServer::Get().Sql(str("ALTER USER 'root'@'localhost' IDENTIFIED BY '%1';"
                                  "ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '%1';"
                                  "UPDATE mysql.global_priv SET Priv = JSON_SET(Priv, '$.password_last_changed', 1000)"
                                  " WHERE User = 'root'; FLUSH PRIVILEGES;")
                                  .arg(password));
    }
    ASSERT_TRUE(ReadCatalogue());
    auto connections = [] {
        // The row comes back as name, tab, number, so section 1 is the number. Each call opens a
        // connection and so counts itself: with no other client, two calls in a row differ by
        // exactly 1.
        return BareServer::Get().Sql(str("SHOW GLOBAL STATUS LIKE 'Connections'")).section(u'\t', 1).toInt();
    };
    const int before = connections();

    EXPECT_EQ(catalogue->Installe(), c.ok) << catalogue->Log.join(u'\n').toStdString();
    // Only this test's own reading of the counter comes in for a network client.
    if (c.kind == tiClient) {
        EXPECT_EQ(connections(), before + 1);
    }

    ASSERT_FALSE(catalogue->Log.isEmpty());
    EXPECT_EQ(catalogue->Log.first(), str("Début de la session d'installation pour l'établissement 1234567W"));
    if (c.failure) {
        EXPECT_TRUE(catalogue->Log.contains(str(c.failure))) << catalogue->Log.join(u'\n').toStdString();
    }
    // GROUP_CONCAT over no rows gives NULL, which the client prints as the word NULL; that is the
    // expected text when no account may exist.
    EXPECT_EQ(BareServer::Get().Sql(str("SELECT GROUP_CONCAT(Host ORDER BY Host) FROM mysql.user WHERE User = 'QobInst'")),
              c.qobInstHosts[0] ? str(c.qobInstHosts) : str("NULL"));
    if (c.qobInstHosts[0]) {
        EXPECT_TRUE(LogsIn(str("QobInst"), admin));
    }
    // Every row of root has the same password, as the session left it.
    const QString after = str(c.rootPasswordAfter) == QLatin1String("admin") ? admin
        : str(c.rootPasswordAfter) == QLatin1String("other")                 ? other
                                                                              : MotDePasseRootParDefaut();
    // Only rows whose stored hash matches the expected password are listed, so a row of root that
    // kept another password would be missing from the result.
    EXPECT_EQ(BareServer::Get().Sql(str("SELECT GROUP_CONCAT(Host ORDER BY Host) FROM mysql.user WHERE User = 'root'"
                                        " AND authentication_string = PASSWORD('%1')")
                                        .arg(after)),
              str("127.0.0.1,localhost"));
    if (c.root == Root::Derived) {
        EXPECT_EQ(BareServer::Get().Sql(str("SELECT DISTINCT JSON_VALUE(Priv, '$.password_last_changed')"
                                            " FROM mysql.global_priv WHERE User = 'root'")),
                  str("1000")); // untouched
    }
    // The file is Latin-1 with CR LF after each line, the last one included.
    EXPECT_EQ(QString::fromLatin1(Read(LogFile())), catalogue->Log.join(str("\r\n")) + str("\r\n"));
    EXPECT_FALSE(TextsWritten().contains(admin.toUtf8()));
}

// On the LINUX server QobInst may come from any host, while the standalone WINDOWS case limits it
// to the two local names. When neither known password opens root, the session fails, creates no
// account and leaves root as it was. The network client leaves the server at its defaults.
INSTANTIATE_TEST_SUITE_P(
    Session, AccountTest,
    testing::Values(AccountCase{"BareServer", tiServeur, "LINUX", Root::Default, true, "admin", "%"},
                    AccountCase{"RootAlreadyDerived", tiServeur, "LINUX", Root::Derived, true, "admin", "%"},
                    AccountCase{"NeitherPassword", tiServeur, "LINUX", Root::Unknown, false, "other", "",
                                "Création du compte QobInst impossible (connexion avec le compte root impossible)."},
                    AccountCase{"LocalServerOfWindows", tiMonoposte, "WINDOWS", Root::Default, true, "admin",
                                "127.0.0.1,localhost"},
                    AccountCase{"NetworkClientNeverConnects", tiClient, "LINUX", Root::Default, true, "default", ""}),
    [](const testing::TestParamInfo<AccountCase> &info) { return std::string(info.param.name); });

// --- Archives --------------------------------------------------------------------------------

TEST_F(SessionTest, ArchiveOfTwoApplicationsSharingIt)
{
    PutImage(F(str("appa/appa.fbk")));
    PutRegistry();
    ASSERT_TRUE(ReadCatalogue());
    TAppliPelrick &a = Entry("AppA");
    // Adds an argument to the first component's command; {Unite} becomes F:, so the file lands in
    // F:\appa\temp.txt and is read back below to see which values the session filled in.
    a.Composants[0]->Action += str(" temp={Unite}\\appa\\temp.txt");
    a.SetEtat(1);
    Entry("AppC").SetEtat(1);
    ASSERT_EQ(catalogue->NbComposantsSelectionnes(), 6); // AppA's four, the tool it requires, AppC's one

    ASSERT_TRUE(catalogue->Installe()) << catalogue->Log.join(u'\n').toStdString();

    const QString user = qEnvironmentVariable("APPA_USER");
    const QString other = qEnvironmentVariable("APPC_USER");
    // The account names are generated, so their order is not known in advance; ListUtil.dat is
    // expected to hold them sorted.
    const QStringList sorted = user < other ? QStringList{user, other} : QStringList{other, user};
    EXPECT_EQ(ZipListing(Archive("Serveur", "AppA"), {str("AppA/ListGDB.dat"), str("AppA/ListUtil.dat"), str("Param.txt")}),
              str("AppA.inf\nAppA/ListGDB.dat\nAppA/ListUtil.dat\nAppA/UNINS000.exe\nAppA/appdir.txt\nAppA/quorvix\n"
                  "Param.txt\n"
                  "AppA/ListGDB.dat=F:\\appa\\data\\appa.gdb|\n")
                  + str("AppA/ListUtil.dat=") + sorted.join(u'|') + str("|\n")
                  + str("Param.txt=F:\\RozIroda\\QOB_Inst\\Param\\Qob_Inst.ini|"));
    // Addresses meant for the Firebird server use the host folder behind F:, and the code 1234567W
    // arrives there in lower case. CheminUNC and Unite keep their Windows form.
    EXPECT_EQ(Read(F(str("appa/temp.txt"))),
              (str("BASE=127.0.0.1:") + driveF + str("/appa/data/appa.gdb\nCODE=127.0.0.1:") + driveF
               + str("1234567w\nCheminUNC=\\\\srv\\apps\nPlateforme=LINUX\nServeur=srv\nUnite=F:\n"))
                  .toUtf8());
    // The tool left nothing to keep: no archive of its own.
    EXPECT_FALSE(QFileInfo::exists(Archive("Serveur", "OutilA")));
    EXPECT_EQ(TempKey(), str("absente"));
    EXPECT_FALSE(QFileInfo::exists(WorkFolder()));
    // Only AppA is recorded as saved, although AppC was installed too and its account is in the
    // same archive.
    EXPECT_EQ(catalogue->Sauvegardes, QList<TAppliPelrick *>{&a});
    // Neither administration password, nor the two words given here, may turn up in the log or in
    // the text files left on F:.
    const QByteArray texts = TextsWritten();
    for (const QString &secret : {admin, SysdbaPassword(), str("motpasse"), str("autrepasse")})
        EXPECT_FALSE(texts.contains(secret.toUtf8())) << secret.toStdString();
}

TEST_F(SessionTest, StandaloneArchiveOfAFreelyRemovableApplication)
{
    TypeInstall = tiMonoposte;
    Registry registry(Registry::RootKey::LocalMachine);
    ASSERT_TRUE(registry.openKey(CleInstallateur(), true));
    registry.writeString(str("Local"), str("F:"));
    ASSERT_TRUE(ReadCatalogue());
    // Leaves an UNINS000.exe behind for the session to pack; it is the AppB/UNINS000.exe of the
    // listing below.
    Entry("AppB").Composants[0]->Action += str(" keep=UNINS000.exe");
    Entry("AppB").SetEtat(1);
    // The box appears as soon as the entry is marked, before Installe() is called.
    EXPECT_EQ(boxes, QStringList{str("Fermez les autres programmes\r\navant de continuer.")});

    ASSERT_TRUE(catalogue->Installe()) << catalogue->Log.join(u'\n').toStdString();
    // Unlike the server archives, this one carries a ModeLocal entry.
    EXPECT_EQ(ZipListing(Archive("Monopost", "AppB")), str("AppB.inf\nAppB/UNINS000.exe\nModeLocal\nParam.txt"));
    ASSERT_TRUE(registry.openKey(CleInstallateur(), false));
    EXPECT_EQ(registry.readString(str("Monoposte")), str("O"));
}

TEST_F(SessionTest, FailedApplicationRemovesWhatItsComponentsLeftAndKeepsACopyOfTheLog)
{
    ASSERT_TRUE(ReadCatalogue());
    // The first component succeeds, the second writes its file and then exits with 3. Both files
    // must be gone at the end, so the cleaning also covers a component that had already been
    // installed.
    TAppliPelrick &echec = Simple("Echec", {"file=F:\\echec\\un.txt", "file=F:\\echec\\deux.txt exit=3"});
    echec.Composants[0]->Signature = str("{Unite}\\echec\\un.txt");
    echec.Composants[1]->Signature = str("{Unite}\\echec\\deux.txt");

    EXPECT_FALSE(catalogue->Installe());
    const QStringList &log = catalogue->Log;
    EXPECT_TRUE(log.contains(str("Echec : L'installation de l'application Appli Echec n'a pas abouti")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.last(), str("La session d'installation n'a pas abouti"));
    EXPECT_FALSE(QFileInfo::exists(F(str("echec/un.txt"))));
    EXPECT_FALSE(QFileInfo::exists(F(str("echec/deux.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Archive("Serveur", "Echec")));
    EXPECT_EQ(TempKey(), str("absente"));
    EXPECT_FALSE(QFileInfo::exists(WorkFolder()));

    // The copies are named by month, day and a number of four digits: the first failure on 5 March
    // gives 03050001.txt.
    const QString failures = F(str("RozIroda/QOB_Inst/Param/Echecs/")) + QDate::currentDate().toString(str("MMdd"));
    EXPECT_EQ(Read(failures + str("0001.txt")), Read(LogFile()));
    // A second failure on the same day takes the next number and so does not overwrite the first
    // copy.
    EXPECT_FALSE(catalogue->Installe());
    EXPECT_TRUE(QFileInfo::exists(failures + str("0002.txt")));
}

TEST_F(SessionTest, StopDuringTheFirstOfThreeApplications)
{
    ASSERT_TRUE(ReadCatalogue());
    QTextEdit view;
    catalogue->VueLog = &view;
    // In each application the first component leaves an uninstall program and the second would
    // write fin.txt, which makes it visible how far the session went.
    for (const char *name : {"Un", "Deux", "Trois"})
        Simple(name, {"keep=UNINS000.exe", "file=F:\\arret\\fin.txt"});
    // The user presses "Annuler" while the first component's command runs.
    QObject::connect(&view, &QTextEdit::textChanged, [&] {
        // textChanged is emitted while the session adds its log line, so Arret is set in the
        // middle of the run without a second thread. Later changes match as well and merely set it
        // again.
        if (view.toPlainText().contains(str("Lancement de la commande")))
            catalogue->Arret = true;
    });

    EXPECT_FALSE(catalogue->Installe());
    EXPECT_EQ(catalogue->Log.last(), str("Installation stoppée par l'utilisateur")) << catalogue->Log.join(u'\n').toStdString();
    EXPECT_TRUE(view.toPlainText().endsWith(str("Installation stoppée par l'utilisateur")));
    // A stop is not treated like a failure: what the first component left is still archived, so
    // the half-installed application can be removed later. The second component does not start.
    EXPECT_EQ(ZipListing(Archive("Serveur", "Un")), str("Param.txt\nUn/UNINS000.exe"));
    EXPECT_FALSE(QFileInfo::exists(F(str("arret/fin.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Archive("Serveur", "Deux")));
    EXPECT_FALSE(catalogue->Log.contains(str("Début de l'installation de \"Appli Deux\"")));
}

// --- The uninstaller program ------------------------------------------------------------------

struct UninstallerProgramCase
{
    const char *name;
    const char *source;   // version beside the installer, null: absent
    const char *target;   // version in the system folder, null: absent
    const char *result;   // version in the system folder afterwards, null: absent
};

class UninstallerProgramTest : public SessionFixture, public testing::WithParamInterface<UninstallerProgramCase>
{
};

TEST_P(UninstallerProgramTest, Copy)
{
    const UninstallerProgramCase &c = GetParam();
    const QString target = WindowsPath::resolve(str("C:\\Windows\\System32\\QOB_Unst.exe"));
    if (c.source) {
        env.writeFile(str("pindle/QOB_Unst.exe"), "programme");
        // The content of the file is only a word; the version that the copy decides on is supplied
        // separately.
        WriteVersion(installerFolder + str("/QOB_Unst.exe"), QLatin1String(c.source));
    }
    if (c.target) {
        WriteWindows(str("C:\\Windows\\System32\\QOB_Unst.exe"), "ancien");
        // The old program is read-only, so the OlderReplaced case also shows that a protected file
        // gets replaced.
        QFile::setPermissions(target, QFile::ReadOwner);
        WriteVersion(target, QLatin1String(c.target));
    }
    catalogue->InstalleDesinstalleur();
    // The line is logged even when there is nothing to copy.
    EXPECT_EQ(catalogue->Log, QStringList{str("Installation du programme QOB_Unst")});
    EXPECT_EQ(c.result ? VersionFichier(target) : QString(), c.result ? str(c.result) : QString());
    Registry registry(Registry::RootKey::LocalMachine);
    const bool entry = registry.openKey(QLatin1String(TUnInstalleur::kCleDesinstallation), false);
    // The entry in the registry goes with the program being present, not with a copy having been
    // made: it is also expected when the newer program is kept.
    EXPECT_EQ(entry, c.result != nullptr);
    if (entry) {
        EXPECT_EQ(registry.readString(str("DisplayName")), str("Dranvel"));
        EXPECT_EQ(registry.readString(str("UninstallString")), str("C:\\Windows\\System32\\QOB_Unst.exe"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Session, UninstallerProgramTest,
    testing::Values(UninstallerProgramCase{"NotBesideTheInstaller", nullptr, nullptr, nullptr},
                    UninstallerProgramCase{"FirstCopy", "2.10.0.0", nullptr, "2.10.0"},
                    // 2.9.0 is below 2.10.0, number by number
                    UninstallerProgramCase{"OlderReplaced", "2.10.0.0", "2.9.0.0", "2.10.0"},
                    UninstallerProgramCase{"NewerKept", "2.9.0.0", "2.10.0.0", "2.10.0"}),
    [](const testing::TestParamInfo<UninstallerProgramCase> &info) { return std::string(info.param.name); });

// --- From installation to removal -------------------------------------------------------------

TEST_F(SessionTest, InstalledThenRemovedLeavesNothingOfTheApplication)
{
    const QString base = F(str("appa/data/appa.gdb"));
    PutImage(F(str("appa/appa.fbk")));
    PutDatabase(base, str("ancienne")); // replaced, kept as its copy
    PutRegistry();
    ASSERT_TRUE(ReadCatalogue());
    Entry("AppA").SetEtat(1);
    ASSERT_TRUE(catalogue->Installe()) << catalogue->Log.join(u'\n').toStdString();

    const QString user = qEnvironmentVariable("APPA_USER");
    const QString archive = Archive("Serveur", "AppA");
    // Two statements, one count per line: the database named appa, then the account of that name.
    // "1\n1" means that both exist.
    auto mariaDb = [&] {
        return BareServer::Get().Sql(str("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1';"
                                         "SELECT COUNT(*) FROM mysql.user WHERE User = '%1';")
                                         .arg(str("appa")));
    };
    EXPECT_EQ(mariaDb(), str("1\n1"));
    // The base now holds the row of the image, and the row it had before is found in appa.bak
    // beside it.
    EXPECT_EQ(RowOf(base), str("image"));
    EXPECT_EQ(RowOf(F(str("appa/data/appa.bak"))), str("ancienne"));
    EXPECT_TRUE(UserExists(user));
    EXPECT_TRUE(QFileInfo::exists(archive));
    EXPECT_TRUE(QFileInfo::exists(F(str("appa/prog/appa.exe"))));
    EXPECT_EQ(Registered(), QStringList{str("F:\\appa\\data\\appa.gdb|<null>")});

    // Forgets the boxes of the installation, so that the count below concerns the uninstaller
    // alone.
    boxes.clear();
    {
        TUnInstalleur uninstaller(param.get(), &registry);
        // The archives must be listed before IndexOf() can find one; a negative index means that
        // the application has none. The block ends the uninstaller's life before the results are
        // checked.
        ASSERT_TRUE(uninstaller.ListeArchives());
        const int index = uninstaller.IndexOf(str("AppA"));
        ASSERT_GE(index, 0);
        uninstaller.Desinstalle(index);
    }
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'\n').toStdString(); // the question, the databases' warning
    EXPECT_EQ(mariaDb(), str("0\n0"));
    EXPECT_FALSE(QFileInfo::exists(base));
    // The copy of the replaced base is removed along with the base itself.
    EXPECT_FALSE(QFileInfo::exists(F(str("appa/data/appa.bak"))));
    EXPECT_FALSE(UserExists(user));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(F(str("appa/prog"))));
    EXPECT_EQ(TempKey(), str("absente"));
    EXPECT_FALSE(QFileInfo::exists(WorkFolder()));
    // The registration of the base is not deleted: its second field goes from null to N.
    EXPECT_EQ(Registered(), QStringList{str("F:\\appa\\data\\appa.gdb|N")});
    // What serves the next installations stays.
    Registry registry(Registry::RootKey::LocalMachine);
    // The local Registry hides the fixture member of the same name that was given to the
    // uninstaller above.
    ASSERT_TRUE(registry.openKey(CleInstallateur(), false));
    EXPECT_EQ(registry.readString(str("Serveur")), str("O"));
    // The administration account must survive with its password, since it belongs to the installer
    // and not to the application removed.
    EXPECT_TRUE(LogsIn(str("QobInst"), admin));
    EXPECT_TRUE(QFileInfo::exists(LogFile()));
}

} // namespace
