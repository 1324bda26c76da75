// The start-up of the budget program in the test process: installation
// settings, settings file, temporary folder, login, single-user lock and exit.
#include "StartupFixture.h"

#include "About.h"
#include "ApplicationTitle.h"
#include "Connexion.h"
#include "RefusalTable.h"
#include "Intro.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "Install.h"
#include "Main.h"
#include "ModalWindows.h"
#include "OpenSslWithoutAlgorithms.h"
#include "PasswordHash.h"
#include "UBoutonsVek.h"
#include "VekError.h"
#include "ProgramMain.h"
#include "dbf_tools.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kDetailAlias = QStringLiteral("TdmMain.CreationAliasBDE");
const QString kOstrel = QStringLiteral("Veuillez procéder à l'initialisation de la base via l'utilitaire Ostrel.");
const QString kAutreUtilisateur =
    QStringLiteral("Impossible de lancer la Préparation Budgétaire. Un utilisateur travaille déjà sur la base.");
const QString kInconnu = QStringLiteral("Utilisateur ou mot de passe inconnu(s) du système.");
// Logged each time the login reaches the database. The tests use it as a marker: its absence shows
// that a start ended before the login connected, and its count tells how many attempts connected.
const QString kBaseConnectee = QStringLiteral("KWEN : Base connectée");

// One logging server for the whole run: a client of the test program keeps it
// up, so that no test waits for it to end. At the end it saves its messages
// into the build folder.
class LogServerKeeper : public testing::Environment
{
public:
    void SetUp() override
    {
        // Without a session bus there is no logging server to keep; s_logServerKept is then not
        // set here.
        if (!QDBusConnection::sessionBus().isConnected())
            return;
        // A message box during the activation would wait for a user before the first test has
        // begun, so any box is answered with OK. The responder is removed straight after, leaving
        // the tests to set their own.
        SetMessageDlgResponder([](const MessageDlgShown &) { return int(mrOk); });
        FKeeper = std::make_unique<TServerLog>();
        FKeeper->SetActive(true);
        SetMessageDlgResponder(nullptr);
        // Records whether the activation really worked, not merely that it was tried.
        StartupFixture::s_logServerKept = FKeeper->Active();
    }

    void TearDown() override
    {
        if (!FKeeper)
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The server's process number is asked for while the keeper still holds the server: once
        // the keeper is released, the name may have no owner left on the bus.
        const uint pid = bus.interface()->servicePid(TServerLog::ProgId).value();
        // Given before the release, because the messages are saved as the server ends.
        FKeeper->SetFileName(qEnvironmentVariable("VEK_BINARY_ROOT") + QStringLiteral("/test_startup-eventra.log"));
        FKeeper.reset();
        StartupFixture::s_logServerKept = false;
        // Signal 0 sends nothing and only tells whether the process exists, so a non-zero result
        // is taken as its end. The wait is limited to 10 seconds; a server that outlives it is
        // reported as a failure, not left unnoticed.
        if (pid != 0 && !QTest::qWaitFor([pid] { return ::kill(pid_t(pid), 0) != 0; }, 10000))
            ADD_FAILURE() << "le serveur de messages " << pid << " ne s'est pas arrêté";
    }

private:
    std::unique_ptr<TServerLog> FKeeper;
};

// Registered while the globals are being initialised, hence before the tests run. GoogleTest takes
// ownership of the object and deletes it, so nothing here may do so.
testing::Environment *const logServerKeeper = testing::AddGlobalTestEnvironment(new LogServerKeeper);

} // namespace

// --- Installation settings ------------------------------------------------

enum class Incomplete { NoRegistryValue, MissingFile, NoServerKey, EmptyServer, EmptyTmp };

struct IncompleteCase
{
    Incomplete kind;
    const char *message;
};

class IncompleteInstallation : public StartupFixture, public testing::WithParamInterface<IncompleteCase>
{
};

TEST_P(IncompleteInstallation, EndsWithoutDialogAndLogsWhatIsMissing)
{
    const QString host = TestDatabase::shared().host();
    // The installation is complete before this switch, and each case breaks one thing. A missing
    // server key gives the same message as a missing file, while a key that is present but empty
    // has a message of its own.
    switch (GetParam().kind) {
    case Incomplete::NoRegistryValue:
        removeRegistryValue(QStringLiteral("INI_KWEN"));
        break;
    case Incomplete::MissingFile:
        setRegistryValue(QStringLiteral("INI_KWEN"), QStringLiteral("C:\\RozIroda\\Kwen\\Absent.ini"));
        break;
    case Incomplete::NoServerKey:
        writeInstallIni(QByteArrayLiteral("[KWEN]\r\nTMP=C:\\WinTmp\\Kwen\\\r\n"));
        break;
    case Incomplete::EmptyServer:
        writeInstallIni(installIni(QString(), kDossierInstall));
        break;
    case Incomplete::EmptyTmp:
        writeInstallIni(installIni(host, QString()));
        break;
    }
    // The right password is ready, so a start that wrongly went as far as the login would succeed
    // and be caught below, instead of hanging on the dialog.
    scriptLogin({QStringLiteral("vek")});

    EXPECT_FALSE(start());
    EXPECT_TRUE(dialogs.isEmpty()) << dialogTexts().join(u'|').toStdString();
    // One entry exactly: the first thing missing ends the start, and nothing later may add a
    // message of its own.
    ASSERT_EQ(logged.size(), 1) << messages().join(u'|').toStdString();
    EXPECT_EQ(logged.at(0).type, QStringLiteral("Information"));
    EXPECT_EQ(logged.at(0).msg, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(logged.at(0).detail, kDetailAlias);
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncompleteInstallation,
    testing::Values(
        IncompleteCase{Incomplete::NoRegistryValue,
                       "KWEN : Installation incomplète : absence de la clef \"INI_KWEN\" dans la base de registres."},
        IncompleteCase{Incomplete::MissingFile, "KWEN : Installation incomplète : le fichier d'initialisation désigné "
                                                "par la clef de registre \"INI_KWEN\" est incorrect."},
        IncompleteCase{Incomplete::NoServerKey, "KWEN : Installation incomplète : le fichier d'initialisation désigné "
                                                "par la clef de registre \"INI_KWEN\" est incorrect."},
        IncompleteCase{Incomplete::EmptyServer, "KWEN : Installation incomplète : aucun serveur spécifié dans le fichier "
                                                "d'initialisation désigné par la clef de registre \"INI_KWEN\"."},
        IncompleteCase{Incomplete::EmptyTmp, "KWEN : Installation incomplète : aucun TMP spécifié dans le fichier "
                                             "d'initialisation désigné par la clef de registre \"INI_KWEN\"."}));

// --- Settings file and temporary folder -------------------------------------

using StartupFiles = StartupFixture;

TEST_F(StartupFiles, SettingsFileDefaultsAreWrittenAtEveryStartInTheirOrder)
{
    removeRegistryValue(QStringLiteral("INI_KWEN")); // the settings come before the installation's
    // The file starts with two options changed and everything else absent, so the test sees both a
    // value put back and the missing sections added. "C:\Windows\Quillmar.ini" in the registry
    // names this same file.
    const QString settings = env->writeFile(QStringLiteral("Windows/Quillmar.ini"),
                                            QByteArrayLiteral("[VEK\\Options]\r\nToolBar=N\r\nFontName=Arial\r\n"));
    // The start must fail, for want of the installation's key, and yet the settings file is
    // complete afterwards: that is the evidence that it is written first.
    EXPECT_FALSE(start());

    Registry registry(Registry::RootKey::LocalMachine);
    ASSERT_TRUE(registry.openKeyReadOnly(QStringLiteral("\\SOFTWARE\\Dranvel\\Vek\\Préparation Budgétaire")));
    EXPECT_EQ(registry.readString(QStringLiteral("Fichier ini")), QStringLiteral("C:\\Windows\\Quillmar.ini"));

    const IniFile ini(settings);
    const QStringList sections = ini.readSections();
    EXPECT_EQ(sections, (QStringList{"VEK\\Options", "VEK\\Migrate", "VEK\\Mappings\\Pc_chap", "VEK\\Mappings\\PlanC",
                                     "VEK\\Mappings\\Plan", "VEK\\Mappings\\AllConstante", "VEK\\Mappings\\Constante",
                                     "VEK\\Mappings\\CodeGestion", "VEK\\Mappings\\Lignes", "VEK\\Mappings\\SACD"}));
    // A display option changed during a run is back at its default.
    EXPECT_EQ(ini.readSectionValues(QStringLiteral("VEK\\Options")),
              (QStringList{"ToolBar=O", "FontName=", "StatusBar=O", "BigButton=N"}));
    EXPECT_EQ(ini.readSection(QStringLiteral("VEK\\Mappings\\Lignes")),
              (QStringList{"ETABLISSEMENT_ID", "ANNEE", "CHAPITRE_ID", "COMPTE_ID", "GESTION_ID", "MONTANT",
                           "DATE_SAISIE", "MONTANT_DBM", "TYPE_CHAPITRE"}));
    EXPECT_EQ(ini.readString(QStringLiteral("VEK\\Migrate"), QStringLiteral("CCompta")),
              QCoreApplication::applicationDirPath() + QStringLiteral("/CCompta.txt"));
    EXPECT_EQ(ini.readString(QStringLiteral("VEK\\Mappings\\SACD"), QStringLiteral("PATRONYME")), QStringLiteral("ETSNOM"));
}

TEST_F(StartupFiles, SettingsFileThatCannotBeWrittenEndsTheStartBeforeTheLogin)
{
    // The registry names a folder: no file can be written there.
    Registry registry(Registry::RootKey::LocalMachine);
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\Dranvel\\Vek\\Préparation Budgétaire"), true));
    registry.writeString(QStringLiteral("Fichier ini"), QStringLiteral("C:\\RozIroda"));
    scriptLogin({QStringLiteral("vek")});

    EXPECT_FALSE(start());
    // The connection message must be absent: the start stopped at the settings file although a
    // valid password was waiting.
    EXPECT_FALSE(messages().contains(kBaseConnectee));
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("Le fichier de paramètres"))) << dialogs.last().text.toStdString();
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

TEST_F(StartupFiles, TemporaryFolderIsPrivateAndRemovedAtExit)
{
    // Ends the start early, but after the temporary folder has been made, so the folder can be
    // examined without a login.
    removeRegistryValue(QStringLiteral("INI_KWEN"));
    EXPECT_FALSE(start());
    const QString expected = env->path(QStringLiteral("tmp/vek/KWEN/"));
    ASSERT_EQ(DossierTemp, expected);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(expected).constData(), &info), 0);
    // The mask takes in the special bits along with the permissions: owner only, and no set-id or
    // sticky bit either.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Working files ending in .TMP are removed along with the folder. The .dbf written further
    // down is not one of them, so that folder is not empty and has to stay.
    env->writeFile(QStringLiteral("tmp/vek/KWEN/travail.TMP"), "x");
    SupprimeDossierTemp();
    EXPECT_FALSE(QFileInfo::exists(expected));

    // A folder that still holds other files stays.
    ASSERT_TRUE(CreeDossierTemp());
    env->writeFile(QStringLiteral("tmp/vek/KWEN/garder.dbf"), "x");
    SupprimeDossierTemp();
    EXPECT_TRUE(QFileInfo::exists(env->path(QStringLiteral("tmp/vek/KWEN/garder.dbf"))));
}

TEST_F(StartupFiles, TemporaryFolderPreparedByOthersIsRefused)
{
    QDir().mkpath(env->path(QStringLiteral("tmp/vek")));
    QDir().mkpath(env->path(QStringLiteral("elsewhere")));
    // The folder's name already exists as a link to another place. Following it would put the
    // program's files in a folder somebody else has chosen, so the start must refuse it before the
    // login.
    ASSERT_TRUE(QFile::link(env->path(QStringLiteral("elsewhere")), env->path(QStringLiteral("tmp/vek/KWEN"))));
    scriptLogin({QStringLiteral("vek")});

    EXPECT_FALSE(start());
    EXPECT_FALSE(messages().contains(kBaseConnectee));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.at(0).text.contains(QStringLiteral("lien symbolique"))) << dialogs.at(0).text.toStdString();
    EXPECT_TRUE(messages(QStringLiteral("Erreur")).contains(QStringLiteral("KWEN : Création du dossier temporaire impossible.")));

    // The rest needs a folder that belongs to another user, and only root can give one away. The
    // checks on the link have already run when the test is skipped here.
    if (::geteuid() != 0)
        GTEST_SKIP() << "Changer le propriétaire d'un dossier demande les droits de root.";
    // Removes the link itself, not the folder it leads to; a real folder then takes its name.
    QFile::remove(env->path(QStringLiteral("tmp/vek/KWEN")));
    QDir().mkpath(env->path(QStringLiteral("tmp/vek/KWEN")));
    ASSERT_EQ(::chown(QFile::encodeName(env->path(QStringLiteral("tmp/vek/KWEN"))).constData(), 65534, 65534), 0);
    QString error;
    EXPECT_FALSE(CreeDossierTemp(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("autre utilisateur"))) << error.toStdString();
}

// --- Login -------------------------------------------------------------------

using Login = StartupFixture;

TEST_F(Login, WrongPasswordThenTheRightOneInAnotherCase)
{
    ASSERT_TRUE(side().isOpen()); // a client on another database does not block
    // The passwords are used in order, one for each attempt. The account's password is typed as
    // "vek" elsewhere, so "VeK" shows that case does not matter.
    scriptLogin({QStringLiteral("faux"), QStringLiteral("VeK")});

    ASSERT_TRUE(start()) << dialogTexts().join(u'|').toStdString();
    EXPECT_EQ(dialogTexts(), QStringList{QStringLiteral("Mot de passe incorrect")});
    // Two, because the wrong attempt also connects to the database before its password is refused.
    EXPECT_EQ(messages(QStringLiteral("Information")).count(kBaseConnectee), 2);
    EXPECT_TRUE(messages(QStringLiteral("Erreur")).isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_TRUE(dm->Connecte());
    EXPECT_EQ(connecte(), QStringLiteral("O"));
    // The typed password must not stay in the global once the login is over.
    EXPECT_TRUE(MotDePasseUtilisateur.isEmpty());

    // Three rows in one table and two in the other, so that the exit has something to trim:
    // dmMainDestroy must leave a single row in each.
    exec(QStringLiteral("INSERT INTO `%1`.gen_chrono_sah () VALUES (), (), ()"));
    exec(QStringLiteral("INSERT INTO `%1`.gen_chrono_reserve () VALUES (), ()"));
    dm->dmMainDestroy();
    EXPECT_EQ(connecte(), QStringLiteral("N"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM `%1`.gen_chrono_sah")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM `%1`.gen_chrono_reserve")).toInt(), 1);
    EXPECT_EQ(GlobalServerLog, nullptr);
}

// A wrong password met as the user meets it, the real box in its own loop:
// the login stays with the user's name, the password emptied (it is never
// kept) and focused for the next try; the right one logs in once the wait
// after the failure is over.
TEST_F(Login, AWrongPasswordKeepsTheLoginWithItsNameAndTheRightOneEnters)
{
    // No scripted answer here: the message box is a real window with its own event loop, closed by
    // a click.
    SetMessageDlgResponder(nullptr);
    RunRefusalCase({"wrong password",
                    "TdlgConnexion",
                    [this] { start(); },
                    [](QDialog &d) { return static_cast<TdlgConnexion &>(d).BtOK; },
                    [](QDialog &d) { TypeText(static_cast<TdlgConnexion &>(d).edPassword, QStringLiteral("faux")); },
                    {},
                    {QStringLiteral("Mot de passe incorrect")},
                    [](QDialog &d) { return QStringList{static_cast<TdlgConnexion &>(d).edUserName->text()}; },
                    [](QDialog &d) {
                        // Both conditions at once: the focus is back on the password, so the user
                        // can type straight away, and the refused text is gone.
                        auto &login = static_cast<TdlgConnexion &>(d);
                        return d.focusWidget() == login.edPassword && login.edPassword->text().isEmpty();
                    },
                    [](QDialog &d) {
                        auto &login = static_cast<TdlgConnexion &>(d);
                        TypeText(login.edPassword, QStringLiteral("vek"));
                        // OK stays disabled for a while after a failure even with a password
                        // typed, so the case has to wait for it before pressing.
                        EXPECT_TRUE(QTest::qWaitFor([&login] { return login.BtOK->isEnabled(); }, 10000));
                    },
                    mrOk,
                    [this] { return dm && dm->Connecte() && connecte() == QStringLiteral("O"); }});
}

TEST_F(Login, AFailureThatIsNotTheDatabasesIsShownAndLogged)
{
    // The password is given twice because the first attempt is lost to the failure raised below.
    scriptLogin({QStringLiteral("vek"), QStringLiteral("vek")});
    // The first attempt fails right after the connection, on a failure of another kind.
    bool failed = false;
    // This recorder takes the place of the usual one, so it has to fill logged itself; messages()
    // and the search below read that list.
    TServerLog::SetRecorder([this, &failed](const QString &type, const QString &msg, const QString &, const QString &detail) {
        logged.append({type, msg, detail});
        // The second attempt logs the same message. The flag limits the exception to the first
        // one; without it the login could never succeed. Thrown from inside the logging call, the
        // exception comes up through the login code right after the connection.
        if (msg == kBaseConnectee && !failed) {
            failed = true;
            throw ConversionError(QStringLiteral("Valeur illisible."));
        }
    });

    ASSERT_TRUE(start()) << dialogTexts().join(u'|').toStdString();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].kind, int(mkError));
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Erreur inconnue du système :\nValeur illisible."));
    const auto error = std::find_if(logged.cbegin(), logged.cend(), [](const LoggedEntry &entry) {
        return entry.msg == QStringLiteral("KWEN : Erreur inconnue du système");
    });
    ASSERT_NE(error, logged.cend()) << messages().join(u'|').toStdString();
    EXPECT_EQ(error->type, QStringLiteral("Erreur"));
    EXPECT_EQ(error->detail, QStringLiteral("Valeur illisible."));
    EXPECT_TRUE(dm->Connecte());
}

TEST_F(Login, EachFailureWaitsLongerBeforeTheNextAttempt)
{
    EXPECT_EQ(TdlgConnexion::DelaiApresEchecs(0), 0);
    EXPECT_EQ(TdlgConnexion::DelaiApresEchecs(1), TdlgConnexion::kDelaiInitialMs);
    EXPECT_EQ(TdlgConnexion::DelaiApresEchecs(2), 2 * TdlgConnexion::kDelaiInitialMs);
    // Doubling the delay 49 times would go far past the limit, so the result has to stop at
    // kDelaiMaxMs.
    EXPECT_EQ(TdlgConnexion::DelaiApresEchecs(50), TdlgConnexion::kDelaiMaxMs);

    // The dialog itself: after a wrong password the edit is empty and OK
    // stays disabled until the wait is over.
    bool checked = false;
    // The hook runs inside start(), while the dialog is on screen. An ASSERT in it leaves only the
    // lambda, which is why checked is set near the end and tested afterwards.
    TdlgConnexion::SetShownHook([&](TdlgConnexion &dialog) {
        EXPECT_TRUE(dialog.TopThreadRunning());
        EXPECT_FALSE(dialog.edUserName->isEnabled());
        EXPECT_EQ(dialog.edUserName->text(), QStringLiteral("KWENUSER"));
        QTest::keyClicks(dialog.edPassword, QStringLiteral("faux"));
        ASSERT_TRUE(dialog.BtOK->isEnabled());
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        EXPECT_EQ(dialog.Echecs(), 1);
        EXPECT_TRUE(dialog.edPassword->text().isEmpty());
        // The right password is typed at once and OK must still be disabled: it is the wait that
        // blocks, not the content of the edit.
        QTest::keyClicks(dialog.edPassword, QStringLiteral("vek"));
        EXPECT_FALSE(dialog.BtOK->isEnabled());
        checked = true;
        dialog.reject();
    });
    const bool started = start();
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    TdlgConnexion::SetShownHook(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(started);
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

// The login comes up in front of the splash: the splash stands aside while the
// login shows and is never the active window then; once logged in, the start
// goes on under the splash again.
TEST_F(Login, TheLoginShowsInFrontOfTheSplash)
{
    ShowIntro();
    ASSERT_NE(frmIntro, nullptr);
    ASSERT_TRUE(frmIntro->isVisible());
    // Becomes null by itself when the dialog is destroyed, so the timer below can go on firing
    // after the login without touching a dead window.
    QPointer<TdlgConnexion> login;
    int samples = 0;
    QStringList seen;
    QTimer watch;
    // Samples the windows every 5 milliseconds while the login is visible. A splash that came to
    // the front for a moment and went away again would escape a single check at the beginning or
    // the end.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!login || !login->isVisible())
            return;
        ++samples;
        if (QApplication::activeWindow() == frmIntro)
            seen << QStringLiteral("splash active");
        if (frmIntro && frmIntro->isVisible())
            seen << QStringLiteral("splash shown");
    });
    watch.start(5);
    TdlgConnexion::SetShownHook([&](TdlgConnexion &dialog) {
        login = &dialog;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::activeWindow(), &dialog);
        EXPECT_TRUE(frmIntro && frmIntro->StandsAside() && !frmIntro->isVisible());
        // The user reads the window a moment, then types the password.
        QTimer::singleShot(30, &dialog, [&dialog] {
            QTest::keyClicks(dialog.edPassword, QStringLiteral("vek"));
            QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        });
    });
    const bool started = start();
    TdlgConnexion::SetShownHook(nullptr);
    watch.stop();
    EXPECT_TRUE(started);
    // Without at least one sample, the empty list checked next would prove nothing.
    EXPECT_GT(samples, 0);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u'|').toStdString();
    QCoreApplication::processEvents();
    ASSERT_NE(frmIntro, nullptr);
    // Once logged in, the splash is back on screen and no longer stands aside; LibereIntro then
    // removes it for the next tests.
    EXPECT_TRUE(frmIntro->isVisible());
    EXPECT_FALSE(frmIntro->StandsAside());
    LibereIntro();
}

TEST_F(Login, ClearPasswordIsAcceptedOnceAndProtected)
{
    // Stored in clear, with mixed case and two trailing spaces, and still "SECRET" has to be
    // accepted. The value read after the login is in its protected form, and "secret" verifies
    // against it.
    exec(QStringLiteral("UPDATE `%1`.UTILISATEURS SET MOT_DE_PASSE = 'Secret  ' WHERE NOM = 'KWENUSER'"));
    scriptLogin({QStringLiteral("SECRET")});
    ASSERT_TRUE(start()) << dialogTexts().join(u'|').toStdString();
    const QString stored = value(QStringLiteral("SELECT MOT_DE_PASSE FROM `%1`.UTILISATEURS WHERE NOM = 'KWENUSER'")).toString();
    EXPECT_TRUE(PasswordHash::isProtected(stored)) << stored.toStdString();
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("secret"), stored));
}

// The derivation failing as the clear password is protected: the user is in,
// the clear value stays for the next time, and the log tells why.
TEST_F(Login, AClearPasswordThatCannotBeProtectedStaysAsItWas)
{
    exec(QStringLiteral("UPDATE `%1`.UTILISATEURS SET MOT_DE_PASSE = 'Secret' WHERE NOM = 'KWENUSER'"));
    scriptLogin({QStringLiteral("SECRET")});
    bool started = false;
    {
        OpenSslWithoutAlgorithms failing;
        started = start();
    }
    ASSERT_TRUE(started) << dialogTexts().join(u'|').toStdString();
    // The clear value must be exactly what it was: an empty or half-made form in its place would
    // lock the user out at the next login.
    EXPECT_EQ(value(QStringLiteral("SELECT MOT_DE_PASSE FROM `%1`.UTILISATEURS WHERE NOM = 'KWENUSER'")).toString(),
              QStringLiteral("Secret"));
    const auto error = std::find_if(logged.cbegin(), logged.cend(), [](const LoggedEntry &entry) {
        return entry.msg == QStringLiteral("KWEN : Protection du mot de passe impossible");
    });
    ASSERT_NE(error, logged.cend()) << messages().join(u'|').toStdString();
    EXPECT_EQ(error->type, QStringLiteral("Erreur"));
    EXPECT_EQ(error->detail, QStringLiteral("Le calcul de la forme protégée du mot de passe a échoué."));
}

// A stored form without its hash (what a failed derivation once left) is no
// clear password: the login refuses whatever is typed, its own text included.
TEST_F(Login, AProtectedFormWithoutItsHashNeverMatches)
{
    const QString damaged = QStringLiteral("pbkdf2$120000$000102030405060708090a0b0c0d0e0f$");
    exec(QStringLiteral("UPDATE `%1`.UTILISATEURS SET MOT_DE_PASSE = ? WHERE NOM = 'KWENUSER'"), {damaged});
    SetMessageDlgResponder(nullptr); // the real boxes, answered as they show
    QStringList boxes;
    // Called for each modal window that shows. The login itself is left alone, since the hook
    // below drives it; of the other boxes the text is noted and OK is clicked, the "&" of the
    // shortcut being removed before comparing.
    ModalWindows answers([&boxes](QDialog *shown) {
        if (qobject_cast<TdlgConnexion *>(shown))
            return true;
        boxes << shown->findChild<QLabel *>(QStringLiteral("Message"))->text();
        for (QPushButton *button : shown->findChildren<QPushButton *>())
            if (button->text().remove(u'&') == u"OK")
                QTest::mouseClick(button, Qt::LeftButton);
        return true;
    });
    // -1 tells a hook that never ran from a login that counted no failure.
    int failures = -1;
    TdlgConnexion::SetShownHook([&](TdlgConnexion &dialog) {
        // Types the stored text itself: if the damaged form were taken for a clear password, this
        // is the entry that would match.
        QTest::keyClicks(dialog.edPassword, damaged);
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        failures = dialog.Echecs();
        if (dialog.isVisible())
            dialog.reject();
    });
    const bool started = start();
    TdlgConnexion::SetShownHook(nullptr);
    EXPECT_FALSE(started);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Mot de passe incorrect")});
    EXPECT_EQ(connecte(), QStringLiteral("N"));
    // The stored value is unchanged, so the login has not protected it anew as it does with a
    // clear password.
    EXPECT_EQ(value(QStringLiteral("SELECT MOT_DE_PASSE FROM `%1`.UTILISATEURS WHERE NOM = 'KWENUSER'")).toString(),
              damaged);
}

struct RefusedCase
{
    const char *name;
    const char *database;     // empty: the test's database
    bool adminAccount;        // the account may see every database: MySQL's 1049
    const char *password;     // empty: the account's own
};

class RefusedConnection : public StartupFixture, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedConnection, EndsWithTheInitialisationMessage)
{
    TestDatabase &db = TestDatabase::shared();
    // The account's settings are noted before they are changed, for they belong to the process and
    // would otherwise carry over to the tests that follow.
    for (const char *name : {"VEK_DB_APP_USER", "VEK_DB_APP_PASSWORD"})
        savedSettings.append({name, qgetenv(name)});
    const RefusedCase &refused = GetParam();
    // An empty text in the case means "leave as it is", hence the test on the first character.
    if (*refused.database)
        qputenv("VEK_DB_NAME", refused.database);
    if (refused.adminAccount) {
        qputenv("VEK_DB_APP_USER", db.adminUser().toLocal8Bit());
        qputenv("VEK_DB_APP_PASSWORD", db.adminPassword().toLocal8Bit());
    }
    // Comes after the administrator's branch, so a password given in the case wins over the one
    // set there.
    if (*refused.password)
        qputenv("VEK_DB_APP_PASSWORD", refused.password);
    scriptLogin({QStringLiteral("vek")});

    EXPECT_FALSE(start());
    EXPECT_EQ(dialogTexts(), QStringList{kOstrel});
    EXPECT_FALSE(messages().contains(kBaseConnectee));
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedConnection,
                         testing::Values(RefusedCase{"UnknownDatabase1049", "vekabsente", true, ""},
                                         RefusedCase{"NoGrantOnDatabase1044", "vekabsente", false, ""},
                                         RefusedCase{"AccessDenied1045", "", false, "mauvais"}),
                         [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST_F(Login, AnotherClientOnTheDatabaseEndsTheStart)
{
    TestDatabase &db = TestDatabase::shared();
    // A second connection to the test's own database, kept open for the whole of start(). It is
    // closed only afterwards, because the refusal depends on its being there when the lock is
    // checked.
    QSqlDatabase other = db.connect(db.appUser(), db.appPassword());
    ASSERT_TRUE(other.isOpen());
    scriptLogin({QStringLiteral("vek")});

    EXPECT_FALSE(start());
    other.close();
    EXPECT_EQ(dialogTexts(), QStringList{kAutreUtilisateur});
    EXPECT_FALSE(dm->Connecte());
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

TEST_F(Login, WithoutTheInstallersParameterFileTheLockCannotBeChecked)
{
    QFile::remove(env->path(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini")));
    scriptLogin({QStringLiteral("vek")});
    // The dialog stays open after the failure: the user cancels it.
    SetMessageDlgResponder([this](const MessageDlgShown &shown) {
        dialogs.append(shown);
        // The box is answered from inside the login's own handling, so the cancel is put off until
        // that handling has returned to the event loop. dlgConnexion is tested then, as the dialog
        // may already be gone.
        QTimer::singleShot(0, [] {
            if (dlgConnexion)
                dlgConnexion->reject();
        });
        return int(mrOk);
    });

    EXPECT_FALSE(start());
    EXPECT_EQ(dialogTexts(), QStringList{kInconnu});
    const auto error = std::find_if(logged.cbegin(), logged.cend(), [](const LoggedEntry &entry) {
        return entry.msg == QStringLiteral("KWEN : Utilisateur ou mot de passe inconnu(s)");
    });
    ASSERT_NE(error, logged.cend()) << messages().join(u'|').toStdString();
    EXPECT_EQ(error->type, QStringLiteral("Erreur"));
    // The user sees the general message about the name or password; the real cause, the file that
    // is missing, is found only in the detail of the log entry.
    EXPECT_TRUE(error->detail.contains(QStringLiteral("Qob_Inst.ini"))) << error->detail.toStdString();
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

TEST_F(Login, MarkThatCannotBeSetEndsTheStart)
{
    // Refuses only an update that sets the mark to 'O'. The other updates of the table pass, so
    // the start fails at the locking step and not earlier.
    exec(QStringLiteral("CREATE TRIGGER `%1`.refuse_marque BEFORE UPDATE ON `%1`.UTILISATEURS FOR EACH ROW "
                        "BEGIN IF NEW.CONNECTE = 'O' THEN SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = 'marque refusée'; "
                        "END IF; END"));
    scriptLogin({QStringLiteral("vek")});
    const bool started = start();
    // Dropped before the checks: an ASSERT that fails returns at once, and the trigger would stay
    // in the database.
    exec(QStringLiteral("DROP TRIGGER `%1`.refuse_marque"));

    EXPECT_FALSE(started);
    EXPECT_EQ(dialogTexts(),
              QStringList{QStringLiteral("Verrouillage de la base de données en mono-utilisateur impossible !")});
    const auto error = std::find_if(logged.cbegin(), logged.cend(), [](const LoggedEntry &entry) {
        return entry.msg == QStringLiteral("KWEN : Verrouillage de la base de données en mono-utilisateur impossible !");
    });
    ASSERT_NE(error, logged.cend());
    EXPECT_TRUE(error->detail.contains(QStringLiteral("marque refusée"))) << error->detail.toStdString();
    EXPECT_FALSE(dm->Connecte());
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

TEST_F(Login, MarkThatCannotBeClearedIsSaidAndTheExitGoesOn)
{
    scriptLogin({QStringLiteral("vek")});
    ASSERT_TRUE(start());
    // Created after a successful start, and for the value 'N' alone: the mark could be set, and it
    // is its clearing that fails.
    exec(QStringLiteral("CREATE TRIGGER `%1`.refuse_marque BEFORE UPDATE ON `%1`.UTILISATEURS FOR EACH ROW "
                        "BEGIN IF NEW.CONNECTE = 'N' THEN SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = 'marque gardée'; "
                        "END IF; END"));
    dm->dmMainDestroy();
    exec(QStringLiteral("DROP TRIGGER `%1`.refuse_marque"));

    EXPECT_EQ(dialogTexts(),
              QStringList{QStringLiteral("Déverrouillage de la base de données en mono-utilisateur impossible !")});
    EXPECT_TRUE(messages(QStringLiteral("Erreur"))
                    .contains(QStringLiteral("KWEN : Déverouillage de la base de données en mono-utilisateur impossible !")));
    // The mark is still 'O', as the trigger kept it, but the logging object has been released: the
    // exit told the user and went on to its end.
    EXPECT_EQ(connecte(), QStringLiteral("O"));
    EXPECT_EQ(GlobalServerLog, nullptr);
}

TEST_F(Login, IncompleteConstantsAskForTheInstallationProperties)
{
    // A financial year of 0 counts as not filled in, and that is what brings up the installation
    // properties during the start.
    exec(QStringLiteral("UPDATE `%1`.CONSTANTES SET ANNEE_EXERCICE = 0"));
    scriptLogin({QStringLiteral("vek")});
    bool asked = false;
    // The properties dialog runs its own loop inside start(), so nothing after that call could
    // answer it. The timer goes on firing in that loop, finds the dialog as the active modal
    // window and cancels it, and the start then has to fail.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *install = qobject_cast<TfrmInstall *>(QApplication::activeModalWidget())) {
            asked = true;
            install->reject();
        }
    });
    watcher.start(20);

    EXPECT_FALSE(start());
    EXPECT_TRUE(asked);
    EXPECT_FALSE(dm->Connecte());
    EXPECT_EQ(connecte(), QStringLiteral("N"));
}

// --- The whole program, in the test process ---------------------------------

using Program = StartupFixture;

TEST_F(Program, StartsTheModulesInOrderThenExitsInReverse)
{
    scriptLogin({QStringLiteral("vek")});
    // The program changes the process-wide formats while it runs; this copy is compared after the
    // exit to check that they have been put back.
    const FormatSettings before = FormatSettings::current();
    {
        QuillmarProgram program;
        ASSERT_TRUE(program.Demarre()) << dialogTexts().join(u'|').toStdString();
        noteLogServer();
        QStringList classes;
        for (const auto &module : program.FeatureModules())
            classes << QString::fromLatin1(module->metaObject()->className());
        // The order in which the modules are created. A module added to the program has to be
        // added here at the same place, or this comparison fails.
        EXPECT_EQ(classes, (QStringList{"TdmSaisie", "TdmSAH", "TdmPrintBudget", "TdmVersement", "TdmReserve",
                                        "TdmPrintB1", "TdmTransfert", "TdmEditionRecettes", "TdmEditionDepenses",
                                        "TdmExport", "TdmSelectCommPuB", "TdmSelectRubriqueMarche"}));
        ASSERT_NE(program.MainWindow(), nullptr);
        EXPECT_TRUE(program.MainWindow()->isVisible());
        EXPECT_EQ(connecte(), QStringLiteral("O"));
        EXPECT_EQ(GlobalServerLog->User(), QStringLiteral("KWENUSER"));
        // Called explicitly so that its effect can be checked while the program object still
        // exists: no window and no module may be left before the destructor runs.
        program.Termine();
        EXPECT_EQ(program.MainWindow(), nullptr);
        EXPECT_TRUE(program.FeatureModules().empty());
    }
    EXPECT_EQ(connecte(), QStringLiteral("N"));
    EXPECT_TRUE(DossierTemp.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(env->path(QStringLiteral("tmp/vek/KWEN"))));
    EXPECT_EQ(FormatSettings::current(), before);
    EXPECT_EQ(dmMain, nullptr);
}

TEST_F(Program, FailedStartCreatesNoModuleAndNoWindow)
{
    removeRegistryValue(QStringLiteral("INI_KWEN"));
    QuillmarProgram program;
    EXPECT_FALSE(program.Demarre());
    noteLogServer();
    EXPECT_TRUE(program.FeatureModules().empty());
    EXPECT_EQ(program.MainWindow(), nullptr);
    EXPECT_EQ(program.MainModule(), nullptr);
    EXPECT_TRUE(dialogs.isEmpty());
    // Nothing after the failure claims a success.
    EXPECT_EQ(messages(QStringLiteral("Information")).size(), 1) << messages().join(u'|').toStdString();
}

class OddDateFormat : public StartupFixture, public testing::WithParamInterface<const char *>
{
};

TEST_P(OddDateFormat, NeverCrashesAndTheExitUnmarks)
{
    exec(QStringLiteral("UPDATE `%1`.CONSTANTES SET FORMAT_DATE = ?"), {QString::fromLatin1(GetParam())});
    scriptLogin({QStringLiteral("vek")});
    {
        QuillmarProgram program;
        // The result is ignored on purpose: whether such a format lets the start succeed is not
        // the question. In either case Termine must run through, the mark must be cleared and a
        // usable short date format must remain.
        program.Demarre();
        noteLogServer();
        program.Termine();
    }
    EXPECT_EQ(connecte(), QStringLiteral("N"));
    EXPECT_FALSE(FormatSettings::current().shortDateFormat.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OddDateFormat, testing::Values("", "d", "dd", "ddxMMxyy", "dd/"));

// --- Splash and about box ----------------------------------------------------

TEST(ShellWindows, SplashAndAboutBoxShowTheProgramsTexts)
{
    SetApplicationTitle(QuillmarProgram::kTitre);
    ShowIntro();
    ASSERT_NE(frmIntro, nullptr);
    EXPECT_TRUE(frmIntro->isVisible());
    EXPECT_EQ(frmIntro->lbVersion->text(), QStringLiteral("Version ") + VersionApplication);
    // Without an override cursor the function returns null, so the arrow is put in its place: the
    // test then fails on a comparison instead of reading through a null pointer.
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::WaitCursor);
    LibereIntro();
    EXPECT_EQ(frmIntro, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    TfrmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(about.ProductName->text(), QStringLiteral("Préparation Budgétaire"));
    EXPECT_EQ(about.Version->text(), QStringLiteral("Version %1 du %2").arg(VersionApplication, DateVersion));
    // Queued before exec(), which does not return until the box is closed; the click is delivered
    // by the box's own loop.
    QTimer::singleShot(0, &about, [&about] { QTest::mouseClick(about.OKButton, Qt::LeftButton); });
    EXPECT_EQ(about.exec(), int(mrOk));
}
