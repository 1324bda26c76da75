// The actions of one component, each run for real: the setup program of the
// fixtures from the installer's folder, restores and users on the private
// Firebird server, the registry of restored databases. What the session log,
// the work folder's lists, the databases and the boxes hold afterwards.
#include "SessionFixture.h"

#include "TypeInstall.h"
#include "UIbManager.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <gtest/gtest.h>

namespace {

// Decodes literals as UTF-8, so the accented French messages expected below compare equal to the
// QString text of the log and of the boxes.
QString str(const char *text) { return QString::fromUtf8(text); }

// What stands at base.gdb when the action starts: no file, the plain bytes "ancienne", or a real
// database whose row reads "ancienne". The two last need different proofs afterwards, raw bytes
// for one and RowOf for the other.
enum class Before { Nothing, Bytes, Database };

// The rows are filled by position, so a field inserted in the middle shifts every value after it.
// A new field belongs at the end with a default, as box has, which lets the existing rows stay as
// they are.
struct ActionCase
{
    // Becomes the suffix of the test name unchanged, so it must be unique and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char *name;
    const char *action;     // "{user}": a fresh Firebird user
    // A file looked for once the program has run: SignatureMissing fails although the program
    // itself reported no error.
    const char *signature;
    Before before;          // at F:\data\base.gdb
    // False puts a text file at the image's path, so the restore finds a file there but cannot use
    // it.
    bool goodImage;
    bool registry;          // the registry of restored databases exists
    bool attached;          // a user keeps the database open
    // The result expected from Installe() for the whole component. It can be true although
    // something went wrong: RegistrationFailureIsAWarning succeeds and only shows a box.
    bool ok;
    // Lines the log must hold: "<setup>" stands for the program's full path, "<user>" for the user.
    std::vector<const char *> logged;
    const char *row;        // what base.gdb holds afterwards ("" none)
    const char *bakRow;     // what base.bak holds ("" none)
    const char *listGdb;    // ListGDB.dat of the work folder
    // Compared only when registry is true, since there is nothing to read otherwise.
    bool registered;
    // Null means that no box may appear at all.
    const char *box = nullptr;
};

// Builds one application inside the session's catalogue for each case. The component is left to
// the test body, because its action depends on the parameter.
class ActionTest : public SessionFixture, public testing::WithParamInterface<ActionCase>
{
protected:
    ActionTest()
    {
        // Handed to the catalogue by the next line and never deleted by the test, which keeps a
        // plain pointer to it.
        appli = new TAppliPelrick(catalogue.get());
        catalogue->Add(appli);
        appli->Nom = str("AppT");
        appli->NomLong = str("Application de test");
        appli->Groupe = param->Groupes.Cherche(str("GESTION"));
        // The final slash matters: the test appends "ListGDB.dat" directly to this string.
        work = env.path(str("travail/"));
        QDir().mkpath(work);
        appli->DossierTravail = work;
    }
    // One text for two uses: the explanation printed when a check fails, and the search for a
    // password anywhere in the log.
    QString Log() const { return catalogue->Log.join(u'\n'); }

    TAppliPelrick *appli;
    QString work;
};

// Sets up the files, the registry and possibly a second connection, runs the component once, then
// compares every trace it left. The same checks run for each row, so a row also proves what must
// not have happened, such as an unexpected box or a .bak file.
TEST_P(ActionTest, Runs)
{
    const ActionCase &c = GetParam();
    // The host path of the file that the actions name {Unite}\data\base.gdb and the log shows as
    // F:\data\base.gdb.
    const QString base = F(str("data/base.gdb"));
    // Supplies a name only. The account must still be absent at the end of the test.
    const QString user = NewUser("VEKACT");
    if (c.goodImage)
        PutImage(F(str("data/img.fbk")));
    else
        env.writeFile(str("garbage"), "ceci n'est pas une image");
    if (!c.goodImage)
        QFile::copy(env.path(str("garbage")), F(str("data/img.fbk")));
    // These bytes are no database, so any restore over them would show. The case that uses them
    // has no -R and expects them untouched.
    if (c.before == Before::Bytes)
        WriteWindows(str("F:\\data\\base.gdb"), "ancienne");
    if (c.before == Before::Database)
        PutDatabase(base, str("ancienne"));
    // Without it the registration fails, which RegistrationFailureIsAWarning relies on.
    if (c.registry)
        PutRegistry();
    // A fatal assertion inside a helper returns from that helper only. This line stops the test
    // before it runs on a half-built setup.
    ASSERT_FALSE(HasFatalFailure());
    // Held by pointer so that the handle can be destroyed before the connection's name is removed.
    std::unique_ptr<QSqlDatabase> attached;
    // Opened before the action and kept open during it, so the server counts a connected user when
    // the replacement is asked for.
    if (c.attached) {
        attached = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(str("QIBASE"), str("attached")));
        attached->setDatabaseName(AdresseIB(QString(), base));
        attached->setUserName(str("SYSDBA"));
        attached->setPassword(SysdbaPassword());
        ASSERT_TRUE(attached->open()) << attached->lastError().text().toStdString();
    }

    auto *component = new TComposant(appli);
    appli->Composants.Add(component);
    component->NomLong = str("Composant de test");
    // Only {user} is replaced here. {Unite} stays in the text for the component to expand, which
    // the F: paths expected in the log confirm.
    component->Action = str(c.action).replace(str("{user}"), user);
    component->Signature = QLatin1String(c.signature);
    component->SetEtat(1);
    // Makes sure the state was accepted, so that a false result from Installe() comes from the
    // action and not from a component left in another state.
    ASSERT_EQ(component->Etat(), 1);
    EXPECT_EQ(component->Installe(), c.ok) << Log().toStdString();

    // Qt wants no QSqlDatabase object left on a connection when it is removed, hence close, then
    // reset, then removeDatabase. The name "attached" is then free again for another test.
    if (attached) {
        attached->close();
        attached.reset();
        QSqlDatabase::removeDatabase(str("attached"));
    }
    const QString setup = installerFolder + str("/setup");
    // Log is a string list, so contains() compares whole entries, not parts of them. An expected
    // text must give the complete entry, including any \r\n inside it. The order of the entries
    // and the presence of others are not checked.
    for (const char *line : c.logged) {
        EXPECT_TRUE(catalogue->Log.contains(str(line).replace(str("<setup>"), setup).replace(str("<user>"), user)))
            << line << "\n" << Log().toStdString();
    }
    // For a file of plain bytes the expected row is "", so the check of its content follows
    // separately.
    EXPECT_EQ(RowOf(base), QLatin1String(c.row));
    EXPECT_EQ(RowOf(F(str("data/base.bak"))), QLatin1String(c.bakRow));
    if (c.before == Before::Bytes) {
        EXPECT_EQ(Read(base), QByteArray("ancienne"));
    }
    // An exact comparison: one path with its closing \r\n, or nothing when no database was listed
    // for removal.
    EXPECT_EQ(QString::fromLatin1(Read(work + str("ListGDB.dat"))), QLatin1String(c.listGdb));
    if (c.registry) {
        EXPECT_EQ(Registered(), c.registered ? QStringList{str("F:\\data\\base.gdb|<null>")} : QStringList());
    }
    // Comparing the whole list also catches a second box or one shown by a case that expects none.
    EXPECT_EQ(boxes, c.box ? QStringList{str(c.box)} : QStringList());
    // What a restore leaves: no temporary file, no password.
    EXPECT_TRUE(QDir(F(str("data"))).entryList({str("GDB*.TMP")}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(setup + str(".QOB")));
    // "secret" begins both secret1 and secret2, so one search covers the restore and the user
    // creation. The expected log entries show ******** in their place.
    EXPECT_FALSE(Log().contains(str("secret"))) << Log().toStdString();
    EXPECT_FALSE(UserExists(user)); // no case creates its user
}

// A comma separates the actions of one component: the first row runs a program, then a restore,
// and both must succeed. The -R rows differ in one condition each. A good image replaces the
// database and leaves the old one as base.bak; a bad image or a connected user fails and leaves
// "ancienne" in base.gdb with no .bak. The path enters ListGDB.dat only when a restore took place
// with /UNST, so the existing file kept without -R is registered but not listed.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTest,
    testing::Values(
        ActionCase{"BareProgramThenRestore",
                   "setup \"qob=Copie des fichiers\" qob=Fin file={Unite}\\sig\\t.txt, "
                   "RESTAUREDB {Unite}\\data\\img.fbk {Unite}\\data\\base.gdb /UNST",
                   "{Unite}\\sig\\t.txt", Before::Nothing, true, true, false, true,
                   {"Début de l'installation du composant \"Composant de test\"",
                    "Lancement de la commande : <setup> \"qob=Copie des fichiers\" qob=Fin file=F:\\sig\\t.txt",
                    "setup> Copie des fichiers", "setup> Fin",
                    "Restauration d'une base de donnée (RESTAUREDB F:\\data\\img.fbk F:\\data\\base.gdb /UNST)",
                    "Enregistrement de la base de données pour QOB_Svg"},
                   "image", "", "F:\\data\\base.gdb\r\n", true},
        ActionCase{"ExitCode", "setup exit=3", "", Before::Nothing, true, false, false, false,
                   {"Echec du traitement : (CmdLine=<setup> exit=3) \r\nCode erreur 3 lors de l'éxecution de : <setup> exit=3",
                    "Echec : (CmdLine=setup exit=3) Echec lancement de la commande <setup> exit=3"},
                   "", "", "", false},
        ActionCase{"SignatureMissing", "setup", "{Unite}\\sig\\absente.txt", Before::Nothing, true, false, false, false,
                   {"Echec du traitement : (CmdLine=<setup>) \r\nla commande n'a pas abouti : signature non trouvée "
                    "(\"F:\\sig\\absente.txt\")"},
                   "", "", "", false},
        ActionCase{"UserWithoutPassword", "CREERUTIL {user}", "", Before::Nothing, true, false, false, false,
                   {"Echec de la création d'un utilisateur Interbase : Mot de passe non renseigné",
                    "Echec : (CmdLine=CREERUTIL <user>) Echec création de l'utilisateur"},
                   "", "", "", false},
        ActionCase{"ExistingDatabaseWithoutReplaceIsRegisteredOnly",
                   "RESTAUREDB {Unite}\\data\\img.fbk {Unite}\\data\\base.gdb /UNST", "", Before::Bytes, true, true, false,
                   true, {"Base de données déjà existante"}, "", "", "", true},
        ActionCase{"RegistrationFailureIsAWarning", "RESTAUREDB {Unite}\\data\\img.fbk {Unite}\\data\\base.gdb", "",
                   Before::Nothing, true, false, false, true, {}, "image", "", "", false,
                   "La base de données \"F:\\data\\base.gdb\"\r\nn'a pas pu être enregistrée pour l'outil de sauvegarde"
                   "\r\n\r\nCeci est un message d'alerte, l'installation va se poursuivre"},
        ActionCase{"ReplacementKeepsTheOldDatabaseAsBak",
                   "RESTAUREDB {Unite}\\data\\img.fbk {Unite}\\data\\base.gdb -R /UNST", "", Before::Database, true, true,
                   false, true, {}, "image", "ancienne", "F:\\data\\base.gdb\r\n", true},
        ActionCase{"BadImageKeepsTheOldDatabaseOnline",
                   "RESTAUREDB {Unite}\\data\\img.fbk {Unite}\\data\\base.gdb -R", "", Before::Database, false, true,
                   false, false, {"Echec : (CmdLine=RESTAUREDB F:\\data\\img.fbk F:\\data\\base.gdb -R) "
                                  "Echec restauration de la base de données"},
                   "ancienne", "", "", false},
        ActionCase{"RestorePasswordNeverLogged",
                   "RESTAUREDB {Unite}\\data\\img.fbk {Unite}\\data\\base.gdb -U {user} -PA secret1", "",
                   Before::Nothing, true, true, false, false,
                   {"Restauration d'une base de donnée (RESTAUREDB F:\\data\\img.fbk F:\\data\\base.gdb -U <user> -PA "
                    "********)",
                    "Echec : (CmdLine=RESTAUREDB F:\\data\\img.fbk F:\\data\\base.gdb -U <user> -PA ********) "
                    "Echec restauration de la base de données"},
                   "", "", "", false},
        ActionCase{"AttachedUsersRefuseTheReplacement",
                   "RESTAUREDB {Unite}\\data\\img.fbk {Unite}\\data\\base.gdb -R", "", Before::Database, true, true, true,
                   false,
                   {"Echec de la restauration de la base de données : Des utilisateurs sont connectés à la base de données"},
                   "ancienne", "", "", false},
        ActionCase{"UserPasswordNeverLogged", "CREERUTIL -{user} secret2 /UNST", "", Before::Nothing, true, false, false,
                   false, {"Echec : (CmdLine=CREERUTIL -<user> ******** /UNST) Echec création de l'utilisateur"}, "", "",
                   "", false}),
    [](const testing::TestParamInfo<ActionCase> &info) { return std::string(info.param.name); });

// The successful counterpart of the CREERUTIL rows above: two users made by a single component,
// with their names written to the list kept for the uninstall.
TEST_F(SessionFixture, UserCreatedAndListedForRemoval)
{
    auto *appli = new TAppliPelrick(catalogue.get());
    catalogue->Add(appli);
    appli->DossierTravail = env.path(str("travail/"));
    QDir().mkpath(appli->DossierTravail);
    auto *component = new TComposant(appli);
    appli->Composants.Add(component);
    // The prefixes are in reverse alphabetical order, VEKB before VEKA, so the list expected below
    // differs from the order of creation.
    const QString first = NewUser("VEKB");
    const QString second = NewUser("VEKA");
    // The switch is written once as /unst and once as /UNST, and both users must be listed, so its
    // case does not count. The two-argument arg() fills %1 and %2 in one pass.
    component->Action = str("CREERUTIL %1 motpasse /unst, CREERUTIL %2 motpasse /UNST").arg(first, second);
    component->SetEtat(1);
    ASSERT_TRUE(component->Installe()) << catalogue->Log.join(u'\n').toStdString();
    EXPECT_TRUE(UserExists(first));
    EXPECT_TRUE(UserExists(second));
    // The second user comes first, one name per line, each ended by \r\n.
    EXPECT_EQ(QString::fromLatin1(Read(appli->DossierTravail + str("ListUtil.dat"))),
              second + str("\r\n") + first + str("\r\n"));
    EXPECT_FALSE(catalogue->Log.join(u'\n').contains(str("motpasse")));
}

} // namespace
