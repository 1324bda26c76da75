// The catalogue of the tests read from its files: order, values, witnesses,
// selection rules with their boxes, malformed catalogues. Boxes are answered
// by a responder; the removal asked first runs the real uninstaller.
#include "CatalogueFiles.h"
#include "InstallerFixture.h"

#include "MessageVek.h"
#include "Registry.h"
#include "TypeInstall.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Decodes as UTF-8, because the expected messages hold accented letters.
QString str(const char *text) { return QString::fromUtf8(text); }

// A server installation with drive F: on the server "srv" and a single establishment code. SetUp()
// reads the catalogue, so a test starts from a freshly read list; a derived class that replaces
// SetUp() must read it itself or want it unread.
class CatalogueTest : public InstallerFixture
{
protected:
    CatalogueTest()
    {
        // A global that outlives the test: tests change it freely and the destructor puts the
        // server kind back.
        TypeInstall = tiServeur;
        Drives({{'C', 3}, {'F', 4, "\\\\srv\\apps"}});
        param.SourceMDP = str("0750001U");
        param.HostIBServer = str("srv");
        param.HostPlateforme = str("LINUX");
        param.Etablissements.Add(str("1234567W"));
        param.Unites.Ajoute(str("F:"));
        GroupsOn(param, str("F:"));
        // WriteWindows() makes the folder of the parameter file; EcritFichier() then fills the
        // empty file.
        WriteWindows(CheminParam(str("F:")), QByteArray());
        param.EcritFichier(CheminParam(str("F:")));
        // A box that offers Yes gets `answer`, which a test may change before it acts; the others
        // get OK. The lambda captures this fixture, hence the reset in the destructor.
        SetMessageDlgResponder([this](const MessageDlgShown &box) {
            boxes << box.text;
            return int(box.buttons & mbYes ? answer : mrOk);
        });
        catalogue.OnMessage = [this](const QString &text) { messages << text; };
    }
    ~CatalogueTest() override
    {
        SetMessageDlgResponder({});
        TypeInstall = tiServeur;
    }
    // Read here and not in the constructor, since a fatal assertion needs a function returning
    // void; when it fails, the test body is not run.
    void SetUp() override { ASSERT_TRUE(catalogue.LitCatalogue(CopyCatalogue(env))) << catalogue.Message.toStdString(); }

    // Throws when the name is absent, so that a wrong name fails its own test with that name in
    // the report instead of dereferencing null.
    TAppliPelrick &Entry(const char *name)
    {
        TAppliPelrick *entry = catalogue.ParNom(str(name));
        if (!entry)
            throw std::runtime_error(name);
        return *entry;
    }
    static TComposant &Component(TAppliPelrick &appli, const char *name)
    {
        for (int i = 0; i < appli.Composants.Count(); ++i)
            if (appli.Composants[i]->Nom == QLatin1String(name))
                return *appli.Composants[i];
        throw std::runtime_error(name);
    }
    QString F(const char *relative) const { return DriveFolder('F') + u'/' + QLatin1String(relative); }
    // Creates an empty file and its folders under F:, which is enough for a witness that only has
    // to exist. Given a version, the file is also made to carry it.
    void Touch(const char *relative, const char *version = nullptr) const
    {
        QDir().mkpath(QFileInfo(F(relative)).absolutePath());
        QFile(F(relative)).open(QIODevice::WriteOnly);
        if (version)
            WriteVersion(F(relative), QLatin1String(version));
    }

    // Declared before the catalogue, which is built with its address: members are destroyed in
    // reverse order, so the catalogue goes first.
    TParamInstall param;
    TListAppliPelrick catalogue{&param};
    QStringList boxes;
    QStringList messages;
    int answer = mrYes;
};

TEST_F(CatalogueTest, EntriesFollowTheirGroupsOrderAndAnEntryWithoutGroupKeepsItsPlace)
{
    QStringList names;
    for (int i = 0; i < catalogue.Count(); ++i)
        names << catalogue[i]->Nom;
    // OUTILS 1, SERVICES 2, GESTION 3; AppD names a group the file does not know.
    EXPECT_EQ(names, (QStringList{"OutilA", "OutilB", "AppB", "QOB_SVG", "AppA", "AppD", "AppC"}));
    EXPECT_TRUE(Entry("OutilB").EstOutil);
    EXPECT_FALSE(Entry("AppA").EstOutil);
    // Position is not the index in the ordered list: AppA comes at index 4 and has position 3.
    EXPECT_EQ(Entry("AppA").Position, 3);
    EXPECT_EQ(Entry("AppD").Groupe, nullptr);
    EXPECT_EQ(Entry("AppD").Unite(), QString());
    EXPECT_EQ(Entry("AppA").Unite(), str("F:"));
    EXPECT_EQ(param.Groupes.Cherche(str("GESTION"))->NomLong, str("Applications de gestion"));
    EXPECT_EQ(param.Groupes.Cherche(str("GESTION"))->Ordre, 3);
    EXPECT_EQ(param.Groupes.Count(), 3);
    // Dependencies: one between known entries; those naming an absent one do nothing.
    EXPECT_EQ(Entry("AppC").Requis, QList<TBasicItem *>{&Entry("AppA")});
    EXPECT_TRUE(Entry("AppD").Requis.isEmpty());
}

// Details is indexed by the kind of installation, so one entry has a separate size, component list
// and requirements for server, client and standalone machine.
TEST_F(CatalogueTest, DescriptionValues)
{
    TAppliPelrick &a = Entry("AppA");
    // 1.5 x 1024 x 1024 = 1572864 bytes, with a comma as the decimal sign.
    EXPECT_EQ(a.Details[tiServeur].Taille, 1572864);         // 1,5 Mo
    EXPECT_EQ(a.Details[tiClient].Taille, 0);                // 12 Mb: no such unit
    // 3 x 2^30 = 3221225472, more than a signed 32-bit integer holds, hence the cast before the
    // shift.
    EXPECT_EQ(Entry("AppB").Details[tiMonoposte].Taille, qint64(3) << 30);
    // The empty item stands for "no version installed" and allows a first installation;
    // VersionTest removes it to get an entry that only updates.
    EXPECT_EQ(a.PourVersion, (QStringList{QString(), str("2.1.0")}));
    EXPECT_TRUE(Entry("OutilA").CtrlVer);                    // "o"
    EXPECT_TRUE(Component(a, "Prog").Unique);                // "O"
    EXPECT_FALSE(Component(a, "Doc").Unique);                // "o" is not unique
    EXPECT_EQ(Component(a, "Base").Desc, str("Base de données\r\nde gestion"));
    EXPECT_EQ(Entry("AppB").Avertissement, str("Fermez les autres programmes\r\navant de continuer."));
    EXPECT_TRUE(Entry("AppB").SupprLibre);
    EXPECT_EQ(a.Details[tiServeur].Requiert, QList<TAppliPelrick *>{&Entry("OutilA")});
    QStringList server;
    for (const TComposant *c : a.Details[tiServeur].Composants)
        server << c->Nom;
    // Doc is a component of AppA too, but the server kind does not take it.
    EXPECT_EQ(server, (QStringList{"Prog", "Base", "Util", "Svg"}));
    // "DBX" names the component DB: a name is found anywhere in the text.
    EXPECT_EQ(Entry("AppC").Details[tiServeur].Composants, QList<TComposant *>{&Component(Entry("AppC"), "DB")});
    EXPECT_EQ(Entry("AppC").Details[tiServeur].ZipUnstEffectif(), str("AppA"));
    EXPECT_EQ(Entry("AppB").Details[tiMonoposte].ZipUnstEffectif(), str("AppB"));

    // Registry variables: only those marked O, in the database server's form of the drive.
    ASSERT_EQ(a.VariablesRegistre.Count(), 2);
    EXPECT_EQ(a.VariablesRegistre[0]->Nom, str("BASE"));
    // The Windows path has become the server's: the name from HostIBServer in front, then a
    // lower-case path with forward slashes.
    EXPECT_EQ(a.VariablesRegistre[0]->ValeurConvertie(), str("srv:/data/pelrick/appa/data/appa.gdb"));
    EXPECT_EQ(a.VariablesRegistre[1]->Nom, str("CODE"));

    // The only code of the parameter file is the session's, taken once.
    int chosen = 0;
    // Set before the first use of the code, because expanding the description is what makes the
    // choice. Asking for the code again must not call it a second time, so the count stays at 1.
    catalogue.OnEtsChoisi = [&] { ++chosen; };
    EXPECT_EQ(a.DescriptionExpansee(), str("Gestion A\r\nde l'établissement 1234567W"));
    EXPECT_EQ(catalogue.CodeEts(), str("1234567W"));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(a.Description(), str("Application A\r\nVersion : 2.1.0\r\n\r\nInstallation sur le serveur"));
    // The same entry describes itself by kind: a fixed sentence on the server, its own expanded
    // text on a client.
    TypeInstall = tiClient;
    EXPECT_EQ(a.Description(), str("Application A\r\nVersion : 2.1.0\r\n\r\nGestion A\r\nde l'établissement 1234567W"));
    EXPECT_TRUE(boxes.isEmpty());
}

// One expression, the files present when it is evaluated, and the result expected. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct WitnessCase
{
    const char *name;
    const char *expression;
    // Relative to F:. Places left out of the initializer are null and are skipped.
    const char *files[2];
    bool holds;
    bool withDrive = true;
};

// CatalogueTest already derives from testing::Test, so the parameter comes from the interface
// class and not from TestWithParam, which would bring in a second Test base.
class WitnessTest : public CatalogueTest, public testing::WithParamInterface<WitnessCase>
{
};

TEST_P(WitnessTest, Evaluates)
{
    const WitnessCase &c = GetParam();
    for (const char *file : c.files)
        if (file)
            Touch(file);
    // An entry outside the catalogue, with nothing but a group and an expression, so that no other
    // rule weighs on the result.
    TAppliPelrick appli;
    // The group supplies the drive that replaces {Unite}, here F:. The pointer belongs to param.
    appli.Groupe = c.withDrive ? param.Groupes.Cherche(str("GESTION")) : nullptr;
    appli.Obligatoire.Signature = QLatin1String(c.expression);
    EXPECT_EQ(appli.Obligatoire.Evalue(), c.holds);
    EXPECT_EQ(appli.InstallObligatoire(), c.holds);
    // Only an entry without a mandatory expression may be changed by the user.
    EXPECT_EQ(appli.EstSelectionnable(), appli.Obligatoire.Expression().isEmpty());
}

// "<>" before a path asks that the file be absent. Operators have no precedence: with only a
// present, "a OR b AND c" is (true OR false) AND false, so false, where the usual precedence would
// give true. "F:\z" has four characters and holds although no such file is made.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, WitnessTest,
    testing::Values(WitnessCase{"OrEitherFile", "{Unite}\\w\\a.txt OR {Unite}\\w\\b.txt", {"w/b.txt"}, true},
                    WitnessCase{"OrNeither", "{Unite}\\w\\a.txt OR {Unite}\\w\\b.txt", {}, false},
                    WitnessCase{"AndAbsent", "{Unite}\\w\\a.txt AND <>{Unite}\\w\\b.txt", {"w/a.txt"}, true},
                    WitnessCase{"AndPresent", "{Unite}\\w\\a.txt AND <>{Unite}\\w\\b.txt", {"w/a.txt", "w/b.txt"}, false},
                    WitnessCase{"FourCharactersHoldUntested", "F:\\z", {}, true},
                    WitnessCase{"EmptyNeverHolds", "", {}, false},
                    WitnessCase{"OrThenAndIsLeftToRight", "{Unite}\\a OR {Unite}\\b AND {Unite}\\c", {"a"}, false},
                    WitnessCase{"OrThenAndAllThere", "{Unite}\\a OR {Unite}\\b AND {Unite}\\c", {"a", "c"}, true},
                    WitnessCase{"AndThenOr", "{Unite}\\a AND {Unite}\\b OR {Unite}\\c", {"c"}, true},
                    WitnessCase{"NoDriveNoWitness", "{Unite}\\w\\a.txt", {"w/a.txt"}, false, false}),
    [](const testing::TestParamInfo<WitnessCase> &info) { return std::string(info.param.name); });

// Both entries have their witness file on disk; only the drive of the group differs. With a drive
// the entry becomes mandatory and the user can no longer change it.
TEST_F(CatalogueTest, GroupWithoutDriveLeavesTheMandatoryWitnessOut)
{
    Touch("vudurid/qob_svg/qob_svg.gdb");
    EXPECT_TRUE(Entry("QOB_SVG").InstallObligatoire());
    EXPECT_FALSE(Entry("QOB_SVG").EstSelectionnable());
    // AppD's group is unknown: no drive, so its witness C:\appd\appd.exe is never looked at.
    WriteWindows(str("C:\\appd\\appd.exe"), "x");
    EXPECT_FALSE(Entry("AppD").InstallObligatoire());
    EXPECT_TRUE(Entry("AppD").EstSelectionnable());
}

struct VersionCase
{
    const char *name;
    const char *installed; // null: not installed
    bool firstInstallAllowed;
    const char *refusal;   // null: allowed
};

class VersionTest : public CatalogueTest, public testing::WithParamInterface<VersionCase>
{
};

// Checks the rule twice: asked directly, where a refusal shows exactly one box, then through
// SetEtat(), which must leave a refused entry unselected.
TEST_P(VersionTest, PourVersion)
{
    const VersionCase &c = GetParam();
    if (c.installed)
        Touch("appa/prog/appa.exe", c.installed);
    TAppliPelrick &a = Entry("AppA");
    // Replaces the list read from the catalogue, whose empty item would allow a first
    // installation.
    if (!c.firstInstallAllowed)
        a.PourVersion = QStringList{str("2.1.0")};
    EXPECT_EQ(a.VerifieVersion(), c.refusal == nullptr);
    EXPECT_EQ(boxes, c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
    boxes.clear();
    a.SetEtat(1);
    EXPECT_EQ(a.Etat() != 0, c.refusal == nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, VersionTest,
    testing::Values(VersionCase{"FirstInstallation", nullptr, true, nullptr},
                    VersionCase{"UpdateOfTheListedVersion", "2.1.0.0", true, nullptr},
                    VersionCase{"OtherVersionRefused", "2.0.5.0", true,
                                "La version actuellement installée sur ce poste\r\nne peut pas être mise à jour :\r\n\r\n"
                                "  - Version(s) attendue(s) : 2.1.0\r\n  - Version trouvée : 2.0.5"},
                    VersionCase{"UpdateOnlyNeedsAnInstalledVersion", nullptr, false,
                                "Ce programme d'installation est destiné\r\nà la mise à jour d'une précédente version.\r\n"
                                "Or, aucune version n'a été détectée sur ce poste."}),
    [](const testing::TestParamInfo<VersionCase> &info) { return std::string(info.param.name); });

// AppA installed as the family's installer puts one of its programs: the
// program the build made, with no sidecar. Its own version lets the update
// that names it through and refuses the one meant for an older version.
TEST_F(CatalogueTest, UpdateOfAnInstalledProgramReadsTheVersionInsideIt)
{
    const QString programme = F("appa/prog/appa.exe");
    QDir().mkpath(QFileInfo(programme).absolutePath());
    // The copy fails if the folder is missing or the target exists, and the rest would then test
    // nothing.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIX), programme));
    const QString installee = QStringLiteral(VEK_FILE_VERSION).section(u'.', 0, 2);
    struct Cas { QString pourVersion; QString refus; };
    // The second case relies on the build's version not starting with 1.0.9; if it did, the update
    // would be let through and no box would be shown.
    const Cas cas[] = {
        {installee, {}},
        {QStringLiteral("1.0.9"), str("La version actuellement installée sur ce poste\r\nne peut pas être mise à jour :\r\n\r\n"
                                      "  - Version(s) attendue(s) : 1.0.9\r\n  - Version trouvée : ") + installee},
    };
    TAppliPelrick &a = Entry("AppA");
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.pourVersion.toStdString());
        // Each case must see its own boxes only, as the fixture lives through the whole loop.
        boxes.clear();
        a.PourVersion = QStringList{c.pourVersion};
        EXPECT_EQ(a.VerifieVersion(), c.refus.isEmpty());
        EXPECT_EQ(boxes, c.refus.isEmpty() ? QStringList() : QStringList{c.refus});
    }
}

// AppOld installed on a standalone machine, with its uninstall archive: its
// removal command deletes its witness, as a real uninstaller would.
class RemovalFirstTest : public CatalogueTest
{
protected:
    // The catalogue is read first, under the server kind; the machine then becomes standalone,
    // with F: as its local drive in the registry and AppOld's program and archive on it.
    void SetUp() override
    {
        CatalogueTest::SetUp();
        TypeInstall = tiMonoposte;
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(CleInstallateur(), true));
        registry.writeString(str("Local"), str("F:"));
        Touch("appold/appold.exe");
        archive = F("VudUrid/QOB_Inst/UnInstal/Monopost/AppOld.zip");
        QDir().mkpath(QFileInfo(archive).absolutePath());
        ZipArchive zip;
        ASSERT_TRUE(zip.open(archive, ZipArchive::Mode::Update));
        // The description sits at the root of the archive and names a script, which is stored in
        // the folder AppOld.
        zip.addData("[Application]\r\nNom=AppOld\r\n[Monoposte]\r\nApresUnst=efface.sh\r\n", str("AppOld.inf"));
        // The script deletes the host path, in quotes for the shell. Mode 0755 makes it
        // executable.
        zip.addData("#!/bin/sh\nrm -f '" + F("appold/appold.exe").toLocal8Bit() + "'\n", str("AppOld/efface.sh"), 0755);
        ASSERT_TRUE(zip.commit());
    }
    // Host path of the archive; whether it still exists tells the tests if the removal took place.
    QString archive;
};

// The single box also shows that AppB's own warning is not given once the removal is refused. The
// text is compared with its no-break space before the question mark.
TEST_F(RemovalFirstTest, RefusedRemovalLeavesTheApplicationUnselected)
{
    answer = mrNo;
    Entry("AppB").SetEtat(1);
    EXPECT_EQ(Entry("AppB").Etat(), 0);
    EXPECT_EQ(boxes, QStringList{str("Avant d'installer \"Application B\",\r\nvous devez d'abord désinstaller \"AppOld\"."
                                     "\r\n\r\nVoulez-vous lancer la désinstallation maintenant\u00a0?")});
    EXPECT_TRUE(QFileInfo::exists(archive));
}

// SetEtat() returns only after the removal, so the files can be checked at once. The boxes come in
// a fixed order: the question of the selection, the uninstaller's own confirmation, then AppB's
// warning. All of them reach the same responder and are answered Yes or OK.
TEST_F(RemovalFirstTest, AcceptedRemovalRunsTheUninstallerThenWarnsOnce)
{
    Entry("AppB").SetEtat(1);
    EXPECT_EQ(Entry("AppB").Etat(), 1);
    // Fatal, because the lines below index the three boxes.
    ASSERT_EQ(boxes.size(), 3) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(str("Avant d'installer \"Application B\"")));
    EXPECT_EQ(boxes[1], str("Souhaitez-vous réellement supprimer l'application \"AppOld\" de votre ordinateur\u00a0?"));
    EXPECT_EQ(boxes[2], str("Fermez les autres programmes\r\navant de continuer."));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_FALSE(QFileInfo::exists(F("appold/appold.exe")));
}

// The state of one tool on the machine and the note expected when an application that needs it is
// selected.
struct ToolCase
{
    const char *name;
    const char *tool;
    const char *version;    // the tool's file: null absent
    bool registryValue;     // OutilB's path in the registry
    const char *note;       // null: no message and the tool stays unselected
};

class RequiredToolTest : public CatalogueTest, public testing::WithParamInterface<ToolCase>
{
};

// Selecting the application selects the tool it lacks and says why. The note comes through the
// catalogue's OnMessage and not as a box, and the application is selected in every case.
TEST_P(RequiredToolTest, Notes)
{
    const ToolCase &c = GetParam();
    TAppliPelrick &tool = Entry(c.tool);
    if (c.version)
        Touch("outils/outila.exe", c.version);
    if (c.registryValue) {
        // The file is made along with the registry value that names it, so the value does not
        // point at nothing.
        Touch("outils/outilb.exe");
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(str("\\Software\\Dranvel\\OutilB"), true));
        registry.writeString(str("Chemin"), str("F:\\outils\\outilb.exe"));
    }
    TAppliPelrick &a = Entry("AppA");
    // Replaces the list read from the catalogue, so that the case depends on this tool alone.
    a.Details[tiServeur].Requiert = {&tool};
    a.SetEtat(1);
    EXPECT_EQ(a.Etat(), 1);
    // A tool already in order is neither announced nor selected.
    if (!c.note) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(tool.Etat(), 0);
        return;
    }
    EXPECT_EQ(messages, QStringList{str("L'outil \"") + tool.NomLong + str("\" va être installé :\r\n\r\n")
                                    + QString::fromUtf8(c.note)});
    EXPECT_EQ(tool.Etat(), 1);
    // A tool needed by a selected application stays checked until it is there.
    EXPECT_TRUE(tool.OutilVerrouille());
    // The lock follows the need: with AppA unselected, no selected application requires the tool
    // any more.
    a.SetEtat(0);
    EXPECT_FALSE(tool.OutilVerrouille());
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, RequiredToolTest,
    testing::Values(ToolCase{"Missing", "OutilA", nullptr, false, "Fichier manquant :\r\nF:\\outils\\outila.exe\r\n\r\n"},
                    // 2.9.0 is below 2.10.0, number by number
                    ToolCase{"TooOld", "OutilA", "2.9.0.0", false,
                             "Mauvaise version de fichier\r\nFichier : F:\\outils\\outila.exe\r\n"
                             "Version attendue : 2.10.0\r\nVersion trouvée : 2.9.0"},
                    ToolCase{"RecentEnough", "OutilA", "2.10.0.0", false, nullptr},
                    ToolCase{"RegistryValueMissing", "OutilB", nullptr, false,
                             "Information manquante dans la base de registre :\r\nHKLM\\Software\\Dranvel\\OutilB,Chemin"},
                    ToolCase{"RegistryValueGiven", "OutilB", nullptr, true, nullptr}),
    [](const testing::TestParamInfo<ToolCase> &info) { return std::string(info.param.name); });

// Follows one selection from start to end: AppC depends on AppA, AppA's components depend on one
// another, and nothing is dropped until DeselectionneInvalides() is called. An entry's state is 0
// for none, 1 for selected and 2 when only part of its components remain.
TEST_F(CatalogueTest, RequirementsUniqueComponentsAndWhatDeselectingLeaves)
{
    TAppliPelrick &a = Entry("AppA");
    TAppliPelrick &c = Entry("AppC");
    EXPECT_FALSE(c.EstSelectionnable());
    // The reason is read after EstSelectionnable() has refused; Description() ends with it as
    // well.
    EXPECT_EQ(c.Motif, str("(nécessite l'installation de \"Application A\")"));
    EXPECT_TRUE(c.Description().endsWith(str("\r\n\r\n(nécessite l'installation de \"Application A\")")));

    a.SetEtat(1);
    EXPECT_EQ(a.Etat(), 1);
    EXPECT_EQ(a.ListeSelection(), str("Programme A, Base A, Utilisateur A, Sauvegarde A"));
    // AppA's four server components plus one for OutilA, selected along with it because its file
    // is absent.
    EXPECT_EQ(catalogue.NbComposantsSelectionnes(), 5); // and the tool's
    // 1572864 + 256000 = 1828864 bytes, the tool's share being 250 x 1024.
    EXPECT_EQ(catalogue.TailleSelection(), TailleTexte(1572864 + 250 * 1024));
    EXPECT_TRUE(c.EstSelectionnable());
    c.SetEtat(1);
    EXPECT_EQ(c.Etat(), 1);

    // Without the program, the base and then the user lose their requirement, then AppC.
    Component(a, "Prog").SetEtat(0);
    // Base and user are still selected at this point although what they need is gone; the next
    // call removes them and leaves the backup, which needs neither.
    EXPECT_EQ(a.Etat(), 2);
    a.Composants.DeselectionneInvalides();
    EXPECT_EQ(a.ListeSelection(), str("Sauvegarde A"));
    // AppA now has no component selected. The call on the whole catalogue, not on one entry's
    // components, is what reaches AppC.
    Component(a, "Svg").SetEtat(0);
    catalogue.DeselectionneInvalides();
    EXPECT_EQ(c.Etat(), 0);

    // Installed, the unique program cannot be installed twice; the "o" documentation can.
    Touch("appa/prog/appa.exe");
    Touch("appa/doc/guide.txt");
    EXPECT_FALSE(Component(a, "Prog").EstSelectionnable());
    EXPECT_EQ(Component(a, "Prog").Motif, str("Ce composant est déjà installé et il ne peut pas être installé deux fois"));
    EXPECT_TRUE(Component(a, "Doc").EstSelectionnable());
}

// The requirements form a loop, so a search that followed them without remembering its path would
// never return. An item caught in a loop counts as not selectable and names the requirement that
// stopped it.
TEST_F(CatalogueTest, CyclesOfRequirementsEndAndLeaveTheirItemsUnselectable)
{
    TypeInstall = tiAdministrateur;
    TAppliPelrick &c = Entry("AppC");
    EXPECT_FALSE(SelectionneAvecRequis(&Component(c, "Un")));
    EXPECT_EQ(Component(c, "Un").Motif, str("(nécessite l'installation de \"Second\")"));
    // The entry has to stay unselected, as the components it would take for this kind cannot be
    // selected.
    c.SetEtat(1);
    EXPECT_EQ(c.Etat(), 0);
    // Between entries too.
    TAppliPelrick &a = Entry("AppA");
    // AppC already requires AppA from the catalogue; the reverse link closes the loop.
    a.Requis << &c;
    EXPECT_FALSE(a.EstSelectionnable());
    EXPECT_FALSE(c.EstSelectionnable());
    EXPECT_EQ(c.Motif, str("(nécessite l'installation de \"Application A\")"));
}

TEST_F(CatalogueTest, StandaloneOnlyCatalogue)
{
    EXPECT_FALSE(catalogue.CatalogueMonoposte());
    // A second list beside the fixture's, using the same parameters.
    TListAppliPelrick standalone(&param);
    ASSERT_TRUE(standalone.LitCatalogue(CopyCatalogue(env, str("monoposte.inf"))));
    // With the tool and the backup tool set aside, one of the three entries decides the answer.
    EXPECT_EQ(standalone.Count(), 3);
    EXPECT_TRUE(standalone.CatalogueMonoposte()); // the tool and the backup tool do not count
}

// The text of one catalogue and what reading it must give. A refusal may still leave entries in
// the list, so the count is checked apart from the result.
struct MalformedCase
{
    const char *name;
    const char *catalogue; // null: no file
    bool read;
    const char *message;   // "<file>": the catalogue's path; "<dir>": its folder
    int entries;
};

class MalformedCatalogueTest : public CatalogueTest, public testing::WithParamInterface<MalformedCase>
{
protected:
    // Copies the files without calling the base SetUp(), which would read the good catalogue: the
    // list is still empty when the case reads its own.
    void SetUp() override { CopyCatalogue(env); }
};

TEST_P(MalformedCatalogueTest, Reads)
{
    const MalformedCase &c = GetParam();
    const QString file = env.path(str("Catalogue/essai.inf"));
    // A null text leaves the file absent, which is the case of the missing catalogue.
    if (c.catalogue)
        env.writeFile(str("Catalogue/essai.inf"), c.catalogue);
    // The case's text is a C string and would end at a null byte, so the damaged description is a
    // file of its own. It is written for all cases, but only the one that names it reads it.
    env.writeFile(str("Catalogue/binaire.inf"), QByteArray("[Application]\r\nNom=Bin") + '\0' + "aire\r\n");
    // Taken before reading: neither an unknown group name nor a refused file may add a group to
    // the parameters.
    const int groups = param.Groupes.Count();
    EXPECT_EQ(catalogue.LitCatalogue(file), c.read);
    // The paths are known only at run time, hence the marks replaced here. After a successful read
    // the message must be empty.
    EXPECT_EQ(catalogue.Message,
              QString::fromUtf8(c.message).replace(str("<file>"), file).replace(str("<dir>"), env.path(str("Catalogue/"))));
    EXPECT_EQ(catalogue.Count(), c.entries);
    EXPECT_EQ(param.Groupes.Count(), groups);
    for (int i = 0; i < catalogue.Count(); ++i) {
        // Holds for each case: an unknown group leaves a null pointer, and a dependency with an
        // absent end leaves no requirement.
        EXPECT_EQ(catalogue[i]->Groupe, nullptr);
        EXPECT_TRUE(catalogue[i]->Requis.isEmpty());
    }
}

// An absent description is accepted and its entry kept, while one that is not text stops the
// reading. The last case counts 2 because the entry Bin is in the list before its description is
// found damaged.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, MalformedCatalogueTest,
    testing::Values(MalformedCase{"MissingFile", nullptr, false, "Le fichier <file> n'existe pas.", 0},
                    // Saved in UTF-8 with its mark: the header would read as data before it.
                    MalformedCase{"CatalogueInUtf8", "\xEF\xBB\xBF[Applications]\r\nNom: AppB; Info: AppB.inf\r\n", false,
                                  "Le fichier <file> n'est pas dans le codage attendu : il est enregistré en UTF-8, un "
                                  "fichier de description doit l'être en Windows-1252 (ANSI).",
                                  0},
                    MalformedCase{"DataBeforeAHeader", "Nom: AppB; Info: AppB.inf\r\n[Applications]\r\n", false,
                                  "Fichier <file> corrompu", 0},
                    MalformedCase{"MissingDescription", "[Applications]\r\nNom: AppY; Info: absente.inf\r\n", true, "", 1},
                    MalformedCase{"UnknownGroup", "[Applications]\r\nNom: AppB; Groupe: NULLE; Info: AppB.inf\r\n", true,
                                  "", 1},
                    MalformedCase{"DependenciesOnAbsentNames",
                                  "[Applications]\r\nNom: AppB; Info: AppB.inf\r\n[Dependances]\r\n"
                                  "Application: AppB; Requiert: AppZ\r\nApplication: AppZ; Requiert: AppB\r\n",
                                  true, "", 1},
                    // The entries read before a damaged description stay.
                    MalformedCase{"DescriptionNotText",
                                  "[Applications]\r\nNom: AppB; Info: AppB.inf\r\nNom: Bin; Info: binaire.inf\r\n", false,
                                  "Le fichier <dir>binaire.inf n'est pas un fichier texte.", 2}),
    [](const testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });

} // namespace
