// The launcher over a registry file, application INI files and small
// executable scripts standing for the family's programs.
#include "EmplacementsLanceur.h"
#include "LayoutChecks.h"
#include "LanceurProgram.h"
#include "Main.h"

#include "MessageVek.h"
#include "RefusalTable.h"
#include "Registry.h"
#include "SingleInstance.h"
#include "TestEnvironment.h"
#include "UBoutonsVek.h"
#include "WindowsPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Tooltips expected on a slot's picture: the first for a program on a network drive or share, the
// second for one on a local disk.
const QString kReseau = QStringLiteral("Installation réseau");
const QString kMonoposte = QStringLiteral("Installation monoposte");

// What each started program leaves: its working folder and its argument count.
const QByteArray kScript = "#!/bin/sh\n{ pwd -P; echo \"$#\"; } > \"$VEK_ROOT/lance.tmp\" && mv \"$VEK_ROOT/lance.tmp\" \"$VEK_ROOT/lance.txt\"\n";

// Builds a machine in a temporary folder: registry values name the INI files, these name the
// program folders, and the folders hold scripts. A test lays this out before ouvre(), since the
// window's slots are checked right after it is created.
class Lanceur : public testing::Test
{
protected:
    void SetUp() override
    {
        env = std::make_unique<TestEnvironment>();
        // Stands in for the message box: it records the text and answers OK at once, so a test can
        // also check that nothing was said.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs << shown.text;
            return int(mrOk);
        });
        // C: the root folder; F: a network drive showing the share \\srv\apps.
        env->writeFile(QStringLiteral("drives.ini"), "[C]\r\nType=3\r\nDossier=\r\n[F]\r\nType=4\r\nDossier=reseau\r\n"
                                                     "UNC=\\\\srv\\apps\r\n");
    }

    void TearDown() override
    {
        // The order matters: the window goes while its environment still exists, then the
        // responder, which points to this test object, and the environment last.
        form.reset();
        SetMessageDlgResponder({});
        env.reset();
    }

    static void setValeur(const QString &name, const QString &value)
    {
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(Vek::kCleLanceur, true));
        registry.writeString(name, value);
    }

    // An application INI at a Windows path under C:, in the installations' code page and line ends.
    void ecritIni(const QString &windowsPath, const QList<QPair<QString, QStringList>> &sections)
    {
        // The section names are written exactly as given, so a caller that wants a clean header
        // must trim the name itself.
        QByteArray content;
        for (const auto &[section, lines] : sections) {
            content += "[" + section.toLatin1() + "]\r\n";
            for (const QString &line : lines)
                content += line.toLatin1() + "\r\n";
        }
        // writeFile works from the environment's root, hence the relative path; an empty result
        // means that nothing was written.
        ASSERT_FALSE(env->writeFile(relatif(windowsPath), content).isEmpty());
    }

    // A program file in a folder given as a Windows path.
    void ecritProgramme(const QString &dossier, const QString &nom, bool executable = true)
    {
        // The folder may be on a drive or on a share, "C:\Kwen" or "\\srv\apps\PilskA"; resolve
        // turns both into a real path in the test's folder.
        const QString local = WindowsPath::resolve(dossier + u'\\' + nom);
        QDir().mkpath(QFileInfo(local).absolutePath());
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kScript);
        file.close();
        QFile::Permissions droits = QFile::ReadOwner | QFile::WriteOwner;
        // Without these bits the file exists but can't be run, which is how the tests get a slot
        // whose program is present and still unusable.
        if (executable)
            droits |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        ASSERT_TRUE(file.setPermissions(droits));
    }

    QString relatif(const QString &windowsPath) const
    {
        return QDir(env->root()).relativeFilePath(WindowsPath::resolve(windowsPath));
    }

    // The canonical path has its symbolic links followed, which matches both the folders compared
    // below and the "pwd -P" of the started script. It is empty when the path doesn't exist.
    QString local(const QString &windowsPath) const
    {
        return QFileInfo(WindowsPath::resolve(windowsPath)).canonicalFilePath();
    }

    Vek::TfrmLanceur &ouvre()
    {
        form = std::make_unique<Vek::TfrmLanceur>();
        form->show();
        return *form;
    }

    QCheckBox *box(const char *name) const { return form->findChild<QCheckBox *>(QLatin1String(name)); }
    QLabel *picture(const char *checkBox) const
    {
        return form->findChild<QLabel *>(QStringLiteral("I") + QString::fromLatin1(checkBox).mid(2));
    }

    // The previous year 2010, the current one 2011.
    void installationDesExercices()
    {
        setValeur(QStringLiteral("EXERCICE"), QStringLiteral("2011"));
        setValeur(QStringLiteral("EXERCICE_A"), QStringLiteral("2010"));
        // The administration slot needs, besides its INI file, a registry value named after its
        // section. 2010 has one and ADMIN2011 has none, so the 2011 slot stays off although its
        // program is there.
        setValeur(QStringLiteral("ADMIN2010"), QStringLiteral("O"));
        // From left to right: the registry value holding the INI's path, the key under [LANCEUR],
        // the section it names, the program's folder and file, and whether it can be run. INI_ZELK
        // has no year and leads to a folder that must not be chosen while the year 2011 is set. "
        // admin2010 " is read with its spaces removed and without regard to case.
        const struct
        {
            QString valeur, cle, section, dossier, programme;
            bool executable;
        } installs[] = {
            {"INI_ZELK_2010", "SECTION_ZELK_ANTERIEUR", "ZELK2010", "C:\\Zelk2010", "Zelk", true},
            {"INI_ZELK_2011", "SECTION_ZELK_ENCOURS", "ZELK2011", "C:\\Zelk2011", "Zelk.exe", true},
            {"INI_ZELK", "SECTION_ZELK_ENCOURS", "ZELK", "C:\\ZelkSansAnnee", "Zelk", true},
            {"INI_ADMIN_2010", "SECTION_ADMIN_ANTERIEUR", " admin2010 ", "C:\\Admin2010", "VekAdmin", true},
            {"INI_ADMIN_2011", "SECTION_ADMIN_ENCOURS", "ADMIN2011", "C:\\Admin2011", "VekAdmin", true},
            {"INI_HARNOF_2010", "SECTION_HARNOF_ANTERIEUR", "HARNOF2010", "C:\\Harnof2010", "", true},
            {"INI_HARNOF_2011", "SECTION_HARNOF_ENCOURS", "HARNOF2011", "C:\\Harnof2011", "Harnof", false},
            {"INI_OMBRET_2010", "SECTION_OMBRET_ANTERIEUR", "OMBRET2010", "F:\\Ombret", "Ombret", true},
            {"INI_OMBRET", "SECTION_OMBRET", "OMBRET", "C:\\Ombret", "Ombret", true},
            {"INI_KWEN", "SECTION_KWEN", "KWEN", "C:\\Kwen", "Quillmar", true},
        };
        // The first row gives C:\Apps\INI_ZELK_2010.ini, where [LANCEUR] holds
        // SECTION_ZELK_ANTERIEUR=ZELK2010 and [ZELK2010] holds APP=C:\Zelk2010.
        for (const auto &i : installs) {
            const QString ini = QStringLiteral("C:\\Apps\\") + i.valeur + QStringLiteral(".ini");
            setValeur(i.valeur, ini);
            ecritIni(ini, {{QStringLiteral("LANCEUR"), {i.cle + u'=' + i.section}},
                           {i.section.trimmed(), {QStringLiteral("APP=") + i.dossier}}});
            // Without a program name the INI still points to the folder, but neither the folder
            // nor a file is created.
            if (!i.programme.isEmpty())
                ecritProgramme(i.dossier, i.programme, i.executable);
        }
        // Both financial-statement slots in one file, whatever the years.
        setValeur(QStringLiteral("INI_PILSK"), QStringLiteral("C:\\Apps\\Pilsk.ini"));
        // One slot leads to a share and the other to Q:, a drive absent from drives.ini: it must
        // still work, with an empty tooltip because the kind of drive isn't known.
        ecritIni(QStringLiteral("C:\\Apps\\Pilsk.ini"),
                 {{QStringLiteral("LANCEUR"), {QStringLiteral("SECTION_PILSK=PILSKA"), QStringLiteral("SECTION_PILSKN=PILSKN")}},
                  {QStringLiteral("PILSKA"), {QStringLiteral("APP=\\\\srv\\apps\\PilskA")}},
                  {QStringLiteral("PILSKN"), {QStringLiteral("APP=Q:\\PilskN")}}});
        ecritProgramme(QStringLiteral("\\\\srv\\apps\\PilskA"), QStringLiteral("Pilsk"));
        ecritProgramme(QStringLiteral("Q:\\PilskN"), QStringLiteral("Pilsk.exe"));
    }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Vek::TfrmLanceur> form;
    QStringList dialogs;
};

// Goes through the slots one by one: a usable one has its box enabled, its picture shown and a
// command that can be run; an unusable one has an empty command. Opening the window checks no box
// and shows no message.
TEST_F(Lanceur, SlotsFollowTheRegistryTheIniFilesAndThePrograms)
{
    installationDesExercices();
    ouvre();
    const struct
    {
        const char *checkBox, *cle;
        bool actif;
        QString infobulle, dossier;
    } cas[] = {
        {"cbZelkAnterieur", "SECTION_ZELK_ANTERIEUR", true, kMonoposte, "C:\\Zelk2010"},
        {"cbAdminAnterieur", "SECTION_ADMIN_ANTERIEUR", true, kMonoposte, "C:\\Admin2010"},
        {"cbHarnofAnterieur", "SECTION_HARNOF_ANTERIEUR", false, {}, {}},   // no program file
        {"cbOmbretAnterieur", "SECTION_OMBRET_ANTERIEUR", true, kReseau, "F:\\Ombret"},
        {"cbPilskAnterieur", "SECTION_PILSK", true, kReseau, "\\\\srv\\apps\\PilskA"},
        {"cbZelkEnCours", "SECTION_ZELK_ENCOURS", true, kMonoposte, "C:\\Zelk2011"},
        {"cbAdminEnCours", "SECTION_ADMIN_ENCOURS", false, {}, {}},         // section not a registry value
        {"cbHarnofEnCours", "SECTION_HARNOF_ENCOURS", false, {}, {}},       // not executable
        {"cbQuillmar", "SECTION_KWEN", true, kMonoposte, "C:\\Kwen"},
        {"cbOmbretEnCours", "SECTION_OMBRET", false, {}, {}},               // no INI_OMBRET_2011
        {"cbPilskEnCours", "SECTION_PILSKN", true, QString(), "Q:\\PilskN"}, // a drive the machine lacks
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.checkBox);
        // findChild gives null for an unknown name, so both are required before they are used.
        ASSERT_TRUE(box(c.checkBox) && picture(c.checkBox));
        EXPECT_EQ(box(c.checkBox)->isEnabled(), c.actif);
        EXPECT_EQ(picture(c.checkBox)->isVisible(), c.actif);
        EXPECT_FALSE(box(c.checkBox)->isChecked());
        if (!c.actif) {
            EXPECT_TRUE(form->Commande(QLatin1String(c.cle)).isEmpty());
            continue;
        }
        EXPECT_EQ(picture(c.checkBox)->toolTip(), c.infobulle);
        // Both sides are made canonical, so two ways of writing the same folder compare equal.
        EXPECT_EQ(QFileInfo(form->Dossier(QLatin1String(c.cle))).canonicalFilePath(), local(c.dossier));
        EXPECT_TRUE(QFileInfo(form->Commande(QLatin1String(c.cle))).isExecutable());
    }
    EXPECT_FALSE(form->BoutonLancer->isEnabled());
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
}

// Every slot filled in, the launcher's one window shows whole on a 1280×800
// screen: its check boxes, their pictures and its buttons.
TEST_F(Lanceur, TheWindowShowsWholeOnTheSmallestScreen)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    installationDesExercices();
    ouvre();
    // The layout is settled once the window is exposed; measured sooner, the widgets could still
    // have provisional sizes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(LayoutChecks::FenetreEntiere(form.get(), QStringLiteral("vek")));
}

// With no EXERCICE value, the current slots read INI_ZELK and the like without a year, the very
// values that are passed over when the year is set. One INI file serves four programs here.
TEST_F(Lanceur, WithoutTheCurrentYearTheCurrentSlotsReadValuesWithoutSuffix)
{
    setValeur(QStringLiteral("EXERCICE_A"), QStringLiteral("2010"));
    setValeur(QStringLiteral("ADMINCOURANT"), QStringLiteral("O"));
    const QString ini = QStringLiteral("C:\\Apps\\Courant.ini");
    for (const char *code : {"INI_ZELK", "INI_ADMIN", "INI_HARNOF", "INI_OMBRET"})
        setValeur(QLatin1String(code), ini);
    // The file also describes the previous year's Zelk, with a program that can be run, so that
    // slot can be off for one reason alone: its own registry value is missing. "AdminCourant"
    // matches the value ADMINCOURANT in spite of the case.
    ecritIni(ini, {{QStringLiteral("LANCEUR"),
                    {QStringLiteral("SECTION_ZELK_ENCOURS=Z"), QStringLiteral("SECTION_ADMIN_ENCOURS=AdminCourant"),
                     QStringLiteral("SECTION_HARNOF_ENCOURS=H"), QStringLiteral("SECTION_OMBRET=O"),
                     QStringLiteral("SECTION_ZELK_ANTERIEUR=Z")}},
                   {QStringLiteral("Z"), {QStringLiteral("APP=C:\\Z")}},
                   {QStringLiteral("AdminCourant"), {QStringLiteral("APP=C:\\A")}},
                   {QStringLiteral("H"), {QStringLiteral("APP=C:\\H")}},
                   {QStringLiteral("O"), {QStringLiteral("APP=C:\\O")}}});
    ecritProgramme(QStringLiteral("C:\\Z"), QStringLiteral("Zelk"));
    ecritProgramme(QStringLiteral("C:\\A"), QStringLiteral("VekAdmin"));
    ecritProgramme(QStringLiteral("C:\\H"), QStringLiteral("Harnof"));
    ecritProgramme(QStringLiteral("C:\\O"), QStringLiteral("Ombret"));
    ouvre();
    for (const char *name : {"cbZelkEnCours", "cbAdminEnCours", "cbHarnofEnCours", "cbOmbretEnCours"})
        EXPECT_TRUE(box(name)->isEnabled()) << name;
    // The previous year reads INI_ZELK_2010, which the machine lacks.
    EXPECT_FALSE(box("cbZelkAnterieur")->isEnabled());
    EXPECT_EQ(QFileInfo(form->Dossier(QStringLiteral("SECTION_ADMIN_ENCOURS"))).canonicalFilePath(), local("C:\\A"));
}

// Checking a box clears the one checked before, and the start button is enabled while one is
// checked.
TEST_F(Lanceur, OneBoxAtATimeAndLancerStartsTheCheckedProgramInItsFolder)
{
    installationDesExercices();
    ouvre();
    box("cbZelkAnterieur")->click();
    EXPECT_TRUE(box("cbZelkAnterieur")->isChecked());
    EXPECT_TRUE(form->BoutonLancer->isEnabled());
    box("cbZelkEnCours")->click();
    EXPECT_FALSE(box("cbZelkAnterieur")->isChecked());
    EXPECT_TRUE(box("cbZelkEnCours")->isChecked());
    EXPECT_TRUE(form->BoutonLancer->isEnabled());
    // Unlike a radio button, a checked box can be cleared by a second click, which leaves nothing
    // to start.
    box("cbZelkEnCours")->click();
    EXPECT_FALSE(box("cbZelkEnCours")->isChecked());
    EXPECT_FALSE(form->BoutonLancer->isEnabled());

    box("cbQuillmar")->click();
    QTest::mouseClick(form->BoutonLancer, Qt::LeftButton);
    const QString trace = env->path(QStringLiteral("lance.txt"));
    // The script runs in a process of its own, so its trace is waited for. It writes lance.tmp and
    // renames it, so once lance.txt exists it is complete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(trace); }, 20000)) << "the program did not start";
    const QStringList lignes = QString::fromLocal8Bit(TestEnvironment::contentOf(trace)).split(u'\n', Qt::SkipEmptyParts);
    // First the folder in which the program was started, which must be its own, then the number of
    // arguments it received, 0.
    EXPECT_EQ(lignes, (QStringList{local(QStringLiteral("C:\\Kwen")), QStringLiteral("0")}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(box("cbQuillmar")->isChecked());
}

// A program that no longer starts (its file made unusable since the launcher
// came up) is said in the real box, answered in its own loop; the launcher
// stays with the box checked and focused, and starts the program once usable.
TEST_F(Lanceur, AProgramThatDoesNotStartIsSaidAndTheLauncherStays)
{
    installationDesExercices();
    ouvre();
    // Removes the recording responder, so that the real box opens.
    SetMessageDlgResponder({});
    const QString programme = form->Commande(QStringLiteral("SECTION_KWEN"));
    ASSERT_FALSE(programme.isEmpty());
    // The permissions are taken away after the window has read its slots: the box is still enabled
    // and the failure comes at the start itself. They are kept here to be put back for the second
    // attempt.
    const QFile::Permissions droits = QFile::permissions(programme);
    ASSERT_TRUE(QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner));
    // Ready before the click, because the box runs its own loop and the click waits for its
    // answer.
    BoxAnswers answers;
    box("cbQuillmar")->click();
    QTest::mouseClick(form->BoutonLancer, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Impossible de lancer \"%1\".").arg(programme)});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(box("cbQuillmar")->isChecked());
    EXPECT_EQ(form->focusWidget(), box("cbQuillmar"));

    ASSERT_TRUE(QFile::setPermissions(programme, droits));
    // Begins the second round with no box expected; the last check confirms that this start said
    // nothing.
    answers.expect({});
    QTest::mouseClick(form->BoutonLancer, Qt::LeftButton);
    const QString trace = env->path(QStringLiteral("lance.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(trace); }, 20000)) << "the program did not start";
    EXPECT_TRUE(answers.texts().isEmpty());
}

// The value returned tells whoever started the launcher how it ended: 1 through the cancel button,
// 0 when the window is closed.
TEST_F(Lanceur, AnnulerEndsWithOneAndClosingWithZero)
{
    for (const bool annule : {true, false}) {
        SCOPED_TRACE(annule);
        // ExecuteLanceur returns after its window has closed, so the action is queued beforehand
        // and runs inside its event loop. The window is created in there too, hence the search
        // among the top-level widgets.
        QTimer::singleShot(0, [annule] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *lanceur = qobject_cast<Vek::TfrmLanceur *>(widget);
                if (!lanceur || !lanceur->isVisible())
                    continue;
                if (annule)
                    QTest::mouseClick(lanceur->BoutonAnnuler, Qt::LeftButton);
                else
                    lanceur->close();
            }
        });
        EXPECT_EQ(Vek::ExecuteLanceur(), annule ? 1 : 0);
    }
}

TEST_F(Lanceur, SecondStartEndsWithZeroAndLeavesTheFirstAsItWas)
{
    // Kept to be put back at the end, because the variable belongs to the whole test process.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString run = env->path(QStringLiteral("run"));
    QDir().mkpath(run);
    // The runtime folder must belong to its user alone, as XDG_RUNTIME_DIR requires. It is set
    // before the first instance registers, so that both processes look in the same place.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());

    SingleInstance first(Vek::kInstanceLanceur);
    ASSERT_EQ(first.acquire(), SingleInstance::Role::First);
    // Minimized so that a change would show: if the second start brought the window forward, the
    // last check would fail.
    ouvre().showMinimized();
    ASSERT_TRUE(form->isMinimized());

    QProcess second;
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.start(QStringLiteral(VEK_PROGRAM), {});
    // qWaitFor keeps this process's events running, so the first instance can respond while the
    // second one runs; waitForFinished would block it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(form->isMinimized());
    qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
