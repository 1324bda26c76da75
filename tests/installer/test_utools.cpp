// The installer's tool library: string and number texts, registry and
// environment tags, drives and UNC forms through the drive table, folder
// removal, private temporary names, program versions and started programs.
#include "UTools.h"

#include "InstallerFixture.h"
#include "Registry.h"
#include "WindowsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The test tables hold plain C strings with accented letters; decoding them as UTF-8 keeps "é" one
// character, which the size and position checks rely on.
QString str(const char *text) { return QString::fromUtf8(text); }

// Takes a host path, not a Windows one, and returns it unchanged. The file is closed before it can
// be run, since Linux refuses to execute a file still open for writing.
QString WriteScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type bits. If the path is missing, the zeroed struct gives 0, which matches none of the expected
// modes, so a mode check also proves that the file exists.
mode_t ModeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

TEST(UToolsTexts, StringHelpers)
{
    EXPECT_EQ(MajSansAccent(str("Unités réseau")), str("UNITES RESEAU"));
    // Only some small accented letters fold to bare capitals. Capitals that already carry an
    // accent stay, and so do á, í, ñ, ÿ and æ. The folding is one character for one, so positions
    // found in the folded text hold in the original.
    EXPECT_EQ(MajSansAccent(str("ÉÀ àâäçèéêëîïôöùûü áíñÿæ")), str("ÉÀ AAACEEEEIIOOUUU áíñÿæ"));
    EXPECT_EQ(MajSansAccent(str("Unités réseau")).size(), str("Unités réseau").size());

    struct Replace { const char *text, *pattern, *replacement; bool caseSensitive; const char *result; };
    // Without case sensitivity the accents are ignored too, so "RESEAU" finds "Réseau". The "{a}"
    // row checks that replaced text is not searched again, which would never end, and an empty
    // pattern leaves the text as it was.
    for (const Replace &c : {Replace{"x {BASE} y {Base}", "{base}", "Val", false, "x Val y Val"},
                             Replace{"x {BASE} y {base}", "{base}", "Val", true, "x {BASE} y Val"},
                             Replace{"Réseau", "RESEAU", "net", false, "net"},
                             Replace{"{a}", "{a}", "{a}{a}", false, "{a}{a}"},
                             Replace{"abc", "", "z", false, "abc"}})
        EXPECT_EQ(RemplaceTout(str(c.text), str(c.pattern), str(c.replacement), c.caseSensitive), str(c.result)) << c.text;

    // The "@" becomes "s" only for counts above 1; for 0, 1 and negative counts it is dropped.
    EXPECT_EQ(Pluriel(0, str("fichier@")), str("0 fichier"));
    EXPECT_EQ(Pluriel(1, str("fichier@")), str("1 fichier"));
    EXPECT_EQ(Pluriel(3, str("fichier@")), str("3 fichiers"));
    EXPECT_EQ(Pluriel(-2, str("fichier@")), str("-2 fichier"));

    struct Token { const char *text, *token, *rest; };
    // NextToken shortens the text it is given: the token comes back trimmed, and the variable
    // keeps the trimmed rest after the separator. With no separator left, the whole text is the
    // token and the rest is empty, which is how a loop over tokens can end.
    for (const Token &c : {Token{"a ; b ; c", "a", "b ; c"}, Token{"  seul  ", "seul", ""}, Token{"\tx\t;", "x", ""}}) {
        QString text = str(c.text);
        EXPECT_EQ(NextToken(text, u';'), str(c.token)) << c.text;
        EXPECT_EQ(text, str(c.rest)) << c.text;
    }

    // Positions count from 1 and 0 means not found: the last "ab" of "xabyab" starts at the fifth
    // character. A true flag here ignores case, the reverse of the flag of RemplaceTout.
    EXPECT_EQ(DernierePos(str("ab"), str("xabyab"), false), 5);
    EXPECT_EQ(DernierePos(str("AB"), str("xabyab"), true), 5);
    EXPECT_EQ(DernierePos(str("AB"), str("xabyab"), false), 0);
    EXPECT_EQ(DernierePos(str("abc"), str("ab"), true), 0);
    EXPECT_EQ(CopieGauche(str("Bonjour"), 3), str("Bon"));
    EXPECT_EQ(CopieDroite(str("Bonjour"), 4), str("jour"));
    // The start also counts from 1, so 4 is the "j" of "Bonjour". A start of 0 is taken as 1, and
    // "abc" still gives two characters.
    EXPECT_EQ(CopieMilieu(str("Bonjour"), 4, 2), str("jo"));
    EXPECT_EQ(CopieMilieu(str("abc"), 0, 2), str("ab"));
    EXPECT_TRUE(EstVide(str("   ")) && EstVide(QString()) && !EstVide(str(" a")));
    // An empty text counts as numeric, so a caller that needs a digit must test EstVide as well.
    EXPECT_TRUE(EstNumerique(QString()) && EstNumerique(str("0123")) && !EstNumerique(str("12a")));
    EXPECT_EQ(DoubleApostrophes(str("l'école'")), str("l''école''"));

    struct Separator { const char *path, *result; };
    // A bare "C:" gets no separator, because "C:\" would name the root and not the drive alone.
    // The separator added follows the style of the path, and one already there is not doubled.
    for (const Separator &c : {Separator{"", ""}, Separator{"C:", "C:"}, Separator{"C:\\x", "C:\\x\\"},
                               Separator{"C:\\x\\", "C:\\x\\"}, Separator{"/tmp/x", "/tmp/x/"}})
        EXPECT_EQ(AjouteSeparateur(str(c.path)), str(c.result)) << c.path;
}

TEST(UToolsTexts, NumberTexts)
{
    struct Size { qint64 bytes; const char *text; };
    // The unit changes before 1024 is reached: 921600 bytes are 900 Ko, already shown as 0.9 Mo
    // (900 / 1024 = 0.88). Ko loses its decimal at 10, and nothing comes after To. The cast to
    // qint64 must precede the shift, since 900 << 40 does not fit an int.
    for (const Size &c : {Size{0, "0.0 Ko"}, Size{5120, "5.0 Ko"}, Size{10240, "10 Ko"}, Size{921600, "0.9 Mo"},
                          Size{qint64(1) << 30, "1.00 Go"}, Size{qint64(900) << 40, "900.000 To"},
                          Size{qint64(2000) << 40, "2000.000 To"}})
        EXPECT_EQ(TailleTexte(c.bytes), str(c.text)) << c.bytes;

    struct Int { const char *text; int value; };
    // A text that is a whole number keeps its sign, so " -5" gives -5, while "-12ab" falls back to
    // its digits and gives 12. "$" introduces hexadecimal (1F = 16 + 15 = 31), and eleven nines
    // are cut to nine, which fit an int.
    for (const Int &c : {Int{"12ab", 12}, Int{"abc", 0}, Int{"", 0}, Int{"$1F", 31}, Int{" -5", -5}, Int{"-12ab", 12},
                         Int{"+7", 7}, Int{"99999999999", 999999999}, Int{"12 ", 12}})
        EXPECT_EQ(StrToIntVal(str(c.text)), c.value) << c.text;

    EXPECT_EQ(ReelVersTexte(3.14159, 8, 2), str("    3.14"));
    EXPECT_EQ(EntierVersTexte(-5), str("-5"));
    EXPECT_DOUBLE_EQ(TexteVersReel(str("3,5")), 3.5);
}

TEST(UToolsLists, CountersFoldTheirKeys)
{
    // False folds case and accents, so both spellings of the network share one key: 1 by default
    // plus 2 makes 3. That key is at index 1 although it was added first, because "autre" sorts
    // before it.
    TListCpt counts(false);
    counts.Ajoute(str("Réseau"));
    counts.Ajoute(str("RESEAU"), 2);
    counts.Ajoute(str("autre"));
    ASSERT_EQ(counts.Count(), 2);
    EXPECT_EQ(counts.Strings(1), str("RESEAU"));
    EXPECT_EQ(counts.Compte(1), 3);

    TListCpt exact(true);
    exact.Ajoute(str("a"));
    exact.Ajoute(str("A"));
    EXPECT_EQ(exact.Count(), 2);

    // The sorted list compares without case, so the final "u" makes the second code a duplicate,
    // and dupError turns a duplicate into an exception.
    TSortedStringList codes(TDuplicates::dupError);
    codes.Add(str("0750001U"));
    EXPECT_THROW(codes.Add(str("0750001u")), ConversionError);
}

// Adds nothing to the fixture; it gives these tests a group name of their own. Each TEST_F gets a
// fresh fixture object, so drives and registry values are set up again in every test that needs
// them.
class UToolsMachine : public InstallerFixture
{
};

TEST_F(UToolsMachine, RegistryAndEnvironmentTagsEndEvenOnASelfContainingValue)
{
    Registry registry(Registry::RootKey::LocalMachine);
    ASSERT_TRUE(registry.openKey(str("\\Software\\Dranvel\\QOB_Inst"), true));
    registry.writeString(str("Local"), str("F:"));
    registry.writeString(str("Data"), str("C:\\Data\\"));
    // This value contains the very tag that reads it. Expanding until no tag is left would loop
    // for ever.
    registry.writeString(str("Boucle"), str("{reg:HKLM\\Software\\Dranvel\\QOB_Inst,Boucle}!"));
    registry.writeInteger(str("Nombre"), 3);

    // Left open on purpose: each case adds a value name and the closing brace.
    const QString tag = str("{reg:HKLM\\Software\\Dranvel\\QOB_Inst,");
    struct Case { QString text; QString result; };
    // "C:\Data\" followed by "\Appli" must give a single separator, and so must "Appli" alone. The
    // self-containing value is inserted once and not expanded again, hence one "!". An unknown
    // root or an absent value leaves the tag in place, and a stray "}" before a tag does not hide
    // it.
    const Case cases[] = {
        {tag + "Local}", "F:"},
        {tag + "Data}\\Appli", "C:\\Data\\Appli"},
        {tag + "Data}Appli", "C:\\Data\\Appli"},
        {"[{reg: HKLM \\Software\\Dranvel\\QOB_Inst , Local }]", "[F:]"},
        {tag + "Local}" + tag + "Local}", "F:F:"},
        {"a" + tag + "Boucle}b", "a" + tag + "Boucle}!b"},
        {"{reg:HKXX\\Software\\Dranvel\\QOB_Inst,Local}", "{reg:HKXX\\Software\\Dranvel\\QOB_Inst,Local}"},
        {tag + "Absente}", tag + "Absente}"},
        {"} " + tag + "Local}", "} " + tag + "Local}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandRegistryTags(c.text), c.result) << c.text.toStdString();
    // The value exists but is an integer: this is an error, not a tag left as it stands.
    EXPECT_THROW(ExpandRegistryTags(tag + "Nombre}"), RegistryError);

    qputenv("VEK_TEST_TAG", "/srv/v");
    qputenv("VEK_TEST_SELF", "{%VEK_TEST_SELF%}x");
    // Makes the unset case independent of the environment the tests were started from.
    qunsetenv("VEK_TEST_UNSET");
    // An unset variable expands to nothing, unlike an absent registry value, whose tag stays. A
    // value naming its own variable is inserted once, without a second pass. A "%}" standing
    // before the first opening leaves the whole text unchanged.
    for (const Case &c : {Case{"{%VEK_TEST_TAG%}\\x", "/srv/v\\x"}, Case{"{%VEK_TEST_UNSET%}\\x", "\\x"},
                          Case{"a{%VEK_TEST_SELF%}b", "a{%VEK_TEST_SELF%}xb"},
                          Case{"%} {%VEK_TEST_TAG%}", "%} {%VEK_TEST_TAG%}"},
                          Case{"{%VEK_TEST_TAG%}{%VEK_TEST_TAG%}", "/srv/v/srv/v"}})
        EXPECT_EQ(ExpandEnvTags(c.text), c.result) << c.text.toStdString();
}

TEST_F(UToolsMachine, DrivesAndTheirServerForms)
{
    // The type 4 rows carry a UNC form, the type 3 rows none. F and G name the same server in
    // different case, for the filter below.
    Drives({{'C', 3, nullptr}, {'D', 3, nullptr}, {'F', 4, "\\\\srv\\apps"}, {'G', 4, "\\\\SRV\\data"},
            {'H', 4, "\\\\autre\\partage"}});
    // Appends a drive to the table by hand. The old content is read while the arguments are
    // evaluated, before the file is rewritten. K is on srv and of type 4, yet no list below
    // expects it: its folder is named but not made here.
    env.writeFile(QStringLiteral("drives.ini"), Read(env.path(QStringLiteral("drives.ini")))
                                                    + "[K]\r\nType=4\r\nDossier=absente\r\nUNC=\\\\srv\\k\r\n");
    struct List { int type; const char *server; QStringList drives; };
    // Type 0 means every type and an empty server means every server. The server is compared
    // without case, so "srv" and "SRV" both find F and G. A drive with no server does not match a
    // named one.
    for (const List &c : {List{0, "", {"C:", "D:", "F:", "G:", "H:"}}, List{3, "", {"C:", "D:"}},
                          List{4, "", {"F:", "G:", "H:"}}, List{4, "SRV", {"F:", "G:"}}, List{4, "srv", {"F:", "G:"}},
                          List{4, "autre", {"H:"}}, List{3, "srv", {}}}) {
        // The leftover entry proves that ListeLecteurs replaces the list and does not add to it.
        QStringList drives{str("X:")};
        ListeLecteurs(drives, c.type, str(c.server));
        EXPECT_EQ(drives, c.drives) << c.type << " " << c.server;
    }

    struct Form { const char *path, *server, *unc; };
    // The server form is "server:share:" followed by the path, backslash included. A local path
    // comes back unchanged from both functions, and a UNC path needs no drive letter to be turned
    // into the server form.
    for (const Form &c : {Form{"F:\\Base\\x.gdb", "srv:apps:\\Base\\x.gdb", "\\\\srv\\apps\\Base\\x.gdb"},
                          Form{"F:", "srv:apps:", "\\\\srv\\apps"}, Form{"C:", "C:", "C:"},
                          Form{"C:\\Base\\x.gdb", "C:\\Base\\x.gdb", "C:\\Base\\x.gdb"},
                          Form{"\\\\srv\\apps\\x", "srv:apps:\\x", "\\\\srv\\apps\\x"}}) {
        EXPECT_EQ(CheminServeur(str(c.path)), str(c.server)) << c.path;
        EXPECT_EQ(NomUNC(str(c.path)), str(c.unc)) << c.path;
    }
    EXPECT_EQ(ServeurUNC(str("\\\\srv\\apps\\x")), str("srv"));
    // A text without the leading backslashes is returned whole, as a server name.
    EXPECT_EQ(ServeurUNC(str("srv")), str("srv"));
    EXPECT_TRUE(EstLecteur(str("F:")));
    EXPECT_FALSE(EstLecteur(str("F:\\")));
    EXPECT_EQ(LecteurDe(str("F:\\a")), str("F:"));
    // For a UNC path, server and share together play the part of the drive; a relative path has
    // none.
    EXPECT_EQ(LecteurDe(str("\\\\srv\\apps\\a")), str("\\\\srv\\apps"));
    EXPECT_EQ(LecteurDe(str("a\\b")), QString());
}

TEST_F(UToolsMachine, EmptyFoldersGoUpToTheDriveRootOnly)
{
    Drives({{'C', 3, nullptr}, {'D', 3, nullptr}});
    QDir().mkpath(DriveFolder('D') + "/a/b/c");
    // Starts at the deepest folder and climbs: c, b and a go in turn, each being empty once its
    // child is gone. The climb ends at the drive, even though D is then empty too.
    EXPECT_TRUE(SupprimeDossiersVides(str("D:\\a\\b\\c\\")));
    EXPECT_FALSE(QFileInfo::exists(DriveFolder('D') + "/a"));
    EXPECT_TRUE(QFileInfo(DriveFolder('D')).isDir()); // the drive stays, and the root above it
    EXPECT_TRUE(QFileInfo(env.path(QStringLiteral("drives"))).isDir());

    // garde.txt keeps x from being empty, so the climb ends after y. Stopping there still counts
    // as success.
    WriteWindows(str("D:\\x\\garde.txt"), "");
    QDir().mkpath(DriveFolder('D') + "/x/y");
    EXPECT_TRUE(SupprimeDossiersVides(str("D:\\x\\y")));
    EXPECT_FALSE(QFileInfo::exists(DriveFolder('D') + "/x/y"));
    EXPECT_TRUE(QFileInfo::exists(DriveFolder('D') + "/x/garde.txt"));
    EXPECT_TRUE(SupprimeDossiersVides(str("D:")));
    EXPECT_TRUE(QFileInfo(DriveFolder('D')).isDir());
}

TEST_F(UToolsMachine, TreeRemovalTakesLinksNotWhatTheyPointTo)
{
    Drives({{'C', 3, nullptr}, {'D', 3, nullptr}});
    // Lies outside the tree to be removed and is reached only through links, so its content
    // afterwards shows whether the removal followed one.
    const QString kept = WriteWindows(str("C:\\dehors\\garde.txt"), "garde");
    WriteWindows(str("D:\\arbre\\sous\\f.txt"), "f");
    const QString readOnly = WriteWindows(str("D:\\arbre\\lecture.txt"), "r");
    // A read-only file must not stop the removal of its tree.
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    QFile::link(QFileInfo(kept).absolutePath(), DriveFolder('D') + "/arbre/lien");
    QFile::link(kept, DriveFolder('D') + "/arbre/sous/lien.txt");
    EXPECT_TRUE(SupprimeArborescence(str("D:\\arbre\\"), true));
    EXPECT_FALSE(QFileInfo::exists(DriveFolder('D') + "/arbre"));
    EXPECT_EQ(Read(kept), QByteArray("garde"));

    QFile::link(QFileInfo(kept).absolutePath(), DriveFolder('D') + "/lien");
    EXPECT_TRUE(SupprimeArborescence(str("D:\\lien"), true));
    // Asks for the link itself. QFileInfo::exists follows links, so it would also answer false for
    // a link left dangling after its target had been deleted.
    EXPECT_FALSE(QFileInfo(DriveFolder('D') + "/lien").isSymLink());
    EXPECT_EQ(Read(kept), QByteArray("garde"));

    WriteWindows(str("D:\\reste.txt"), "");
    // On a drive root the content goes, but the folder standing for the drive stays.
    EXPECT_TRUE(SupprimeArborescence(str("D:\\"), true));
    EXPECT_TRUE(QDir(DriveFolder('D')).isEmpty());
    EXPECT_TRUE(QFileInfo(DriveFolder('D')).isDir());
}

TEST_F(UToolsMachine, TemporaryNamesArePrivate)
{
    Drives({{'C', 3, nullptr}, {'D', 3, nullptr}});
    const QString first = NouveauDossierTemp(str("ZIP"));
    const QString second = NouveauDossierTemp(str("ZIP"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    const QString privateFolder = QDir(env.path(QStringLiteral("tmp"))).filePath(QStringLiteral("vek/Pindle"));
    EXPECT_EQ(QFileInfo(first).absolutePath(), privateFolder);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(str("ZIP")));
    EXPECT_EQ(ModeOf(first), mode_t(0700));
    EXPECT_EQ(ModeOf(privateFolder), mode_t(0700));
    // The prefix becomes part of a name, so one containing a path is refused with an empty result;
    // otherwise the folder could land outside the private one.
    EXPECT_TRUE(NouveauDossierTemp(str("../x")).isEmpty());

    // With no folder given, the file goes to the private folder. It is really created, empty,
    // which reserves the name; the mode check proves it, since the size of a missing file would
    // read 0 too.
    const QString file = FichierTemp(QString(), str("GDB"));
    EXPECT_EQ(QFileInfo(file).absolutePath(), privateFolder);
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(ModeOf(file), mode_t(0600));
    const QString onDrive = FichierTemp(str("D:\\Bases"), str("GDB"));
    EXPECT_TRUE(onDrive.isEmpty()); // the folder does not exist
    QDir().mkpath(DriveFolder('D') + "/Bases");
    // With a folder given, the result is a Windows path and has to go through WindowsPath::resolve
    // before Qt can look at it. The private names above are host paths.
    const QString made = FichierTemp(str("D:\\Bases"), str("GDB"));
    EXPECT_TRUE(made.startsWith(str("D:\\Bases\\GDB"))) << made.toStdString();
    EXPECT_NE(made, FichierTemp(str("D:\\Bases"), str("GDB")));
    EXPECT_TRUE(QFileInfo(WindowsPath::resolve(made)).isFile());

    // The variable overrides the default system folder, and the result gets its trailing separator
    // either way. It is unset again so that the default can be checked.
    qputenv("VEK_SYSTEM_FOLDER", "D:\\Systeme");
    EXPECT_EQ(DossierSysteme(), str("D:\\Systeme\\"));
    qunsetenv("VEK_SYSTEM_FOLDER");
    EXPECT_EQ(DossierSysteme(), str("C:\\Windows\\System32\\"));
}

TEST_F(UToolsMachine, VersionsComeFromTheSidecar)
{
    const QString folder = WindowsPath::resolve(str("C:\\Outils"));
    QDir().mkpath(folder);
    WriteScript(folder + "/Ostrel", "exit 0");
    WriteWindows(str("C:\\Outils\\Ostrel.verinfo"),
                 "[040904E4]\r\nFileVersion=9.9.9.9\r\n[040C04E4]\r\nFileVersion=2.3.1.7\r\nFileDescription=Gestion des bases\r\n");
    WriteScript(folder + "/QOB_Mdp", "exit 0");
    // Without a 040C04E4 block the other one is used, and section and key names are matched
    // without case.
    WriteWindows(str("C:\\Outils\\QOB_Mdp.verinfo"), "[040904e4]\r\nfileversion=1.1.0.0\r\n");
    WriteScript(folder + "/Nu", "exit 0");
    // A sidecar with no program beside it: the version must stay unknown.
    WriteWindows(str("C:\\Outils\\Absent.verinfo"), "[040C04E4]\r\nFileVersion=1.0.0.0\r\n");

    struct Case { const char *program, *version, *description; };
    // The name is found whatever its case, and with ".exe" although the file on disk has no
    // extension. "?.?.?" stands for an unknown version, while an unknown description is empty.
    for (const Case &c : {Case{"C:\\Outils\\Ostrel", "2.3.1", "Gestion des bases"},
                          Case{"c:\\outils\\OSTREL.EXE", "2.3.1", "Gestion des bases"},
                          Case{"C:\\Outils\\QOB_Mdp.exe", "1.1.0", ""}, Case{"C:\\Outils\\Nu", "?.?.?", ""},
                          Case{"C:\\Outils\\Absent", "?.?.?", ""}, Case{"", "?.?.?", ""}}) {
        EXPECT_EQ(VersionFichier(str(c.program)), str(c.version)) << c.program;
        EXPECT_EQ(DescriptionFichier(str(c.program)), str(c.description)) << c.program;
    }
}

// The family's executables as the build made them: their version values are
// in the file, from the build's one setting, with no sidecar beside them.
TEST_F(UToolsMachine, TheFamilysProgramsCarryTheirVersionInside)
{
    const QString version = QStringLiteral(VEK_FILE_VERSION);
    struct Programme { const char *chemin, *description; };
    for (const Programme &p : {Programme{QUILLMAR, "Préparation budgétaire des EPLE"},
                               Programme{OSTREL, "Gestion des bases de données"},
                               Programme{QUORVIX, "Suppression d'une base de données"},
                               Programme{PINDLE, "Installation des applications"}}) {
        const QString chemin = str(p.chemin);
        SCOPED_TRACE(p.chemin);
        // Checked first, because with a sidecar present the values below would not prove that they
        // came from the executable.
        ASSERT_FALSE(QFileInfo::exists(chemin + str(".verinfo")));
        EXPECT_EQ(LitInfoVersion(str("FileVersion"), chemin, str("?")), version);
        EXPECT_EQ(LitInfoVersion(str("productversion"), chemin, str("?")), version);
        EXPECT_EQ(LitInfoVersion(str("CompanyName"), chemin, str("?")), str("Dranvel"));
        EXPECT_EQ(LitInfoVersion(str("OriginalFilename"), chemin, str("?")), QFileInfo(chemin).fileName());
        // A key that is not in the program gives back the caller's default.
        EXPECT_EQ(LitInfoVersion(str("Comments"), chemin, str("aucun")), str("aucun"));
        EXPECT_EQ(DescriptionFichier(chemin), str(p.description));
        EXPECT_EQ(VersionFichier(chemin), version.section(u'.', 0, 2));
    }

    // Installed under another name, a sidecar claiming another version beside
    // it: the program's own note counts. A copy cut short has no version; a
    // program that is not ours (a script, an executable without the note) is
    // read from its sidecar.
    const QString dossier = WindowsPath::resolve(str("C:\\Outils"));
    QDir().mkpath(dossier);
    ASSERT_TRUE(QFile::copy(str(QUORVIX), dossier + str("/Quorvix")));
    WriteWindows(str("C:\\Outils\\Quorvix.verinfo"), "[040C04E4]\r\nFileVersion=0.1.0.0\r\n");
    QFile programme(str(QUORVIX));
    ASSERT_TRUE(programme.open(QIODevice::ReadOnly));
    WriteWindows(str("C:\\Outils\\Coupe"), programme.read(4096));
    ASSERT_TRUE(QFile::copy(str("/bin/true"), dossier + str("/Etranger")));
    WriteWindows(str("C:\\Outils\\Etranger.verinfo"), "[040C04E4]\r\nFileVersion=3.2.1.0\r\n");
    WriteScript(dossier + "/Script", "exit 0");
    WriteWindows(str("C:\\Outils\\Script.verinfo"), "[040C04E4]\r\nFileVersion=4.0.0.0\r\n");
    // The version is a QString here because the first expected value is worked out from the
    // build's setting, keeping parts 0 to 2 of it.
    struct Cas { const char *programme; QString version; };
    for (const Cas &c : {Cas{"C:\\Outils\\Quorvix.exe", version.section(u'.', 0, 2)}, Cas{"C:\\Outils\\Coupe", str("?.?.?")},
                         Cas{"C:\\Outils\\Etranger", str("3.2.1")}, Cas{"C:\\Outils\\Script.exe", str("4.0.0")}})
        EXPECT_EQ(VersionFichier(str(c.programme)), c.version) << c.programme;
}

TEST(UToolsPrograms, CommandLinesAreCutByTheWindowsRules)
{
    struct Case { const char *line; QStringList args; };
    // Backslashes count only before a quote: each pair gives one, and an odd one left over makes
    // the quote literal. So three and a quote give \", while two and a quote give one backslash
    // and close the quoting. Elsewhere they stay as written, as in \\srv\x. Inside quotes a
    // doubled quote gives one quote, and "" alone is an empty argument, not nothing.
    const Case cases[] = {
        {"\"C:\\Program Files\\x.exe\" a b", {"C:\\Program Files\\x.exe", "a", "b"}},
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
        {"prog \"a\\\\\" b", {"prog", "a\\", "b"}},
        {"prog a\\b \\\\srv\\x", {"prog", "a\\b", "\\\\srv\\x"}},
        {"prog \"a\"\"b\"", {"prog", "a\"b"}},
        {"prog \"\"", {"prog", ""}},
        {"   prog   ", {"prog"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecoupeLigneCommande(str(c.line)), c.args) << c.line;
}

TEST_F(UToolsMachine, ProgramsStartWithoutAShellAndAreWaitedFor)
{
    Drives({{'C', 3, nullptr}});
    const QString folder = WindowsPath::resolve(str("C:\\Outils"));
    QDir().mkpath(folder);
    const QString out = env.path(QStringLiteral("sortie.txt"));
    // Writes each argument followed by "|", so that the cuts between arguments can be read back,
    // and ends with 3, a code that cannot be mistaken for success or for the -1 of a failed start.
    WriteScript(folder + "/Quorvix", "printf '%s|' \"$@\" > \"" + out.toUtf8() + "\"; exit 3");
    WriteScript(folder + "/lent", "sleep 0.3");

    // The quoted argument stays in one piece, and ";rm -f y" arrives as plain text. A shell would
    // have run it as a second command.
    EXPECT_EQ(ExecuteEtAttend(str("C:\\Outils\\Quorvix.exe \"SRV=mon serveur\" BASE=x;rm -f y")), 3);
    EXPECT_EQ(Read(out), QByteArray("SRV=mon serveur|BASE=x;rm|-f|y|"));
    EXPECT_EQ(ExecuteEtAttend(str("programme_qui_n_existe_pas.exe")), -1);
    // The same program returned 3 above, so this -1 comes from the length of the line: 18 + 1020 =
    // 1038 characters.
    EXPECT_EQ(ExecuteEtAttend(str("C:\\Outils\\Quorvix ") + QString(1020, u'x')), -1);

    // A bare name is found in the current folder.
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back before anything else
    // runs.
    QDir::setCurrent(folder);
    EXPECT_EQ(ExecuteEtAttend(str("Quorvix.exe seul")), 3);
    QDir::setCurrent(previous);
    EXPECT_EQ(Read(out), QByteArray("seul|"));

    // Waiting handles the program's events unless told not to.
    for (bool noMessages : {false, true}) {
        bool fired = false;
        // Declared after the flag, so it is destroyed first; that cancels a timer still pending
        // before the flag it writes to is gone.
        const QObject context;
        QTimer::singleShot(10, &context, [&fired] { fired = true; });
        EXPECT_EQ(ExecuteEtAttend(str("C:\\Outils\\lent"), noMessages), 0);
        EXPECT_EQ(fired, !noMessages);
        // Lets the timer held back by the second pass run while its flag still exists.
        QCoreApplication::processEvents();
    }

    TProcessInformation information;
    // The earlier run left text here, which the polling below would take for the new program's
    // output.
    QFile::remove(out);
    ASSERT_TRUE(ExecuteCommande(str("C:\\Outils\\Quorvix sans-attente"), false, false, &information));
    EXPECT_GT(information.ProcessId, 0);
    QElapsedTimer waited;
    waited.start();
    // Nothing waits for the program this time, so its output is polled, for ten seconds at most.
    while (Read(out).isEmpty() && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(Read(out), QByteArray("sans-attente|"));
}

TEST_F(UToolsMachine, FileListsWalkWithoutFollowingLinks)
{
    Drives({{'C', 3, nullptr}, {'D', 3, nullptr}});
    // Five bytes each, so the sizes below can be counted. The names mix cases, and one file sits
    // in a folder whose name starts with a dot.
    for (const char *file : {"D:\\Arbre\\a.txt", "D:\\Arbre\\B.zip", "D:\\Arbre\\sous\\c.ZIP", "D:\\Arbre\\sous\\fond\\d.zip",
                             "D:\\Arbre\\.cache\\h.zip", "C:\\dehors\\e.zip"})
        WriteWindows(str(file), "12345");
    // If the walk followed this link, e.zip would appear in the list.
    QFile::link(WindowsPath::resolve(str("C:\\dehors")), DriveFolder('D') + "/Arbre/lien");

    TFileList all(str("D:\\Arbre"), faAnyFile, str("*.zip"));
    all.Lit(true);
    all.Trie();
    QStringList names;
    for (int i = 0; i < all.Count(); ++i)
        names << all.Items(i)->Nom;
    // The pattern matches without case, the dotted folder is walked like the others, and the order
    // ignores case and folder.
    EXPECT_EQ(names, (QStringList{"B.zip", "c.ZIP", "d.zip", "h.zip"}));
    EXPECT_EQ(all.Items(1)->Chemin(), str("D:\\Arbre\\sous\\c.ZIP"));
    EXPECT_EQ(all.Items(1)->Taille, 5);
    // Arbre, sous, fond and .cache; the link is not counted as a folder.
    EXPECT_EQ(all.Dossiers().Count(), 4);

    // The trailing separator makes no difference. Without recursion only a.txt and B.zip are read,
    // so the folder's totals are 2 files and 2 x 5 = 10 bytes.
    TFileList top(str("D:\\Arbre\\"), faAnyFile, str("*.*"));
    top.Lit(false);
    EXPECT_EQ(top.Count(), 2);
    EXPECT_EQ(top.Dossiers().Items(0)->Nombre, 2);
    EXPECT_EQ(top.Dossiers().Items(0)->Taille, 10);

    TFileEntry *zip = all.Items(0);
    EXPECT_FALSE(zip->TesteAttribut(faReadOnly));
    zip->ChangeAttribut(faReadOnly, true);
    EXPECT_TRUE(zip->TesteAttribut(faReadOnly));
    // Index 0 is B.zip because of the earlier sort. Supprime deletes the file on disk, although it
    // was just made read-only, and takes its entry out of the list.
    all.Supprime(0);
    EXPECT_FALSE(QFileInfo::exists(DriveFolder('D') + "/Arbre/B.zip"));
    EXPECT_EQ(all.Count(), 3);
}

} // namespace
