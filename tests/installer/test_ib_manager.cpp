// The InterBase tools manager, first with tools of our own that print what the
// test asks and record how they were started, then with the real Firebird
// tools against the private server. Its windows run on the offscreen platform.
#include "FirebirdFixture.h"
#include "ModalWindows.h"

#include "FormIbMessage.h"
#include "UIbManager.h"
#include "UTools.h"
#include "WindowsPath.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives TIbManager from outside and judges it by what the started tools received, by its Message
// and Log, and by the windows it opened. The first fixture installs one shell script under three
// tool names: Tool() plants an answer before the run, Record() and Arguments() read the trace
// after it. The second fixture lets the real tools work on a live server and queries the databases
// and users that result. Both hold a ManagerWindows, which must exist before a run, since a modal
// window left unanswered would block the test.
QString str(const char *text) { return QString::fromUtf8(text); }

// The script takes its name from $0, so one text serves for all three tools. It appends to the
// record, so successive starts stay in order, and it writes there before any sleep. Reading
// standard input with cat lasts until the manager closes that channel, and $(...) drops the
// trailing line feeds. Without an .out file nothing is printed; without an .exit file the exit
// code is 0.
const QByteArray kFakeTool = R"SH(#!/bin/sh
tool=${0##*/}
{
  printf 'tool=%s\n' "$tool"
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
  printf 'user=%s\npassword=%s\n' "$ISC_USER" "$ISC_PASSWORD"
  printf 'stdin=%s\n' "$(cat)"
} >>"$FAKE_DIR/record"
if [ -f "$FAKE_DIR/$tool.sleep" ]; then sleep "$(cat "$FAKE_DIR/$tool.sleep")"; fi
if [ -f "$FAKE_DIR/$tool.out" ]; then cat "$FAKE_DIR/$tool.out"; fi
exit "$(cat "$FAKE_DIR/$tool.exit" 2>/dev/null || echo 0)"
)SH";

// What the failure report showed.
struct Report
{
    QString action;
    // Entries 0 to 3 are a heading, the command, a blank line and a sentence; the manager's own
    // log starts at index 4, hence the mid(4) in the checks.
    QStringList lines;
};

// Answers the manager's windows: progress windows close by themselves, the
// failure report is read and closed.
class ManagerWindows
{
public:
    ManagerWindows()
        : m_windows([this](QDialog *dialog) {
              if (qobject_cast<TFCopyProgressIB *>(dialog))
                  return true;
              if (auto *report = qobject_cast<TFormIbErrorMessage *>(dialog)) {
                  // The texts are copied while the dialog is still open; done(1) then ends its
                  // modal loop and the run that opened it can go on.
                  reports.append({report->LabelDesc->text(), report->LignesLog()});
                  report->done(1);
                  return true;
              }
              return false;
          })
    {
        SetMessageDlgResponder([this](const MessageDlgShown &box) {
            boxes << box.text;
            return int(mrOk);
        });
    }
    // The responder is global and captures this object, so it is emptied here; a message box in a
    // later test would otherwise call into a destroyed one.
    ~ManagerWindows() { SetMessageDlgResponder({}); }

    QList<Report> reports;
    QStringList boxes;

private:
    // Declared after the lists that its callback fills: members are built in declaration order and
    // destroyed in reverse, so the callback cannot meet a list that is not there yet or is already
    // gone.
    ModalWindows m_windows;
};

class IbManagerFakeTools : public InstallerFixture
{
protected:
    IbManagerFakeTools()
    {
        Drives({{'C', 3}});
        tools = env.path(QStringLiteral("outils"));
        fake = env.path(QStringLiteral("fake"));
        QDir().mkpath(fake);
        for (const char *tool : {"gbak", "gfix", "gsec"}) {
            const QString file = env.writeFile(QStringLiteral("outils/") + QLatin1String(tool), kFakeTool);
            // Without the execute bit the script cannot be started at all; ToolsThatCannotRun
            // takes it away again to get exactly that failure.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The started tools inherit this variable and find their answers and the record through
        // it, so it must be set before the first run. It belongs to the whole process, which is
        // why the destructor removes it.
        qputenv("FAKE_DIR", fake.toLocal8Bit());
        manager.DossierOutils = tools;
        manager.MotDePasse = QStringLiteral("mdp-sysdba");
    }
    ~IbManagerFakeTools() override { qunsetenv("FAKE_DIR"); }

    // What the tool prints and its exit code.
    void Tool(const char *tool, const QByteArray &output, int exitCode = 0) const
    {
        env.writeFile(QStringLiteral("fake/") + QLatin1String(tool) + QStringLiteral(".out"), output);
        // Both files stay until they are overwritten, so each later start of the same tool in the
        // test gets the same answer.
        env.writeFile(QStringLiteral("fake/") + QLatin1String(tool) + QStringLiteral(".exit"), QByteArray::number(exitCode));
    }
    // The record lines of every start, in order.
    QStringList Record() const
    {
        // When no tool has started there is no record, and the list is empty; the refusal tests
        // rely on that to show that nothing ran.
        return QString::fromUtf8(Read(fake + QStringLiteral("/record"))).split(u'\n', Qt::SkipEmptyParts);
    }
    // The anchor keeps out user, password or stdin lines that merely contain "arg=". Arguments of
    // several starts follow one another with nothing between them.
    QStringList Arguments() const { return Record().filter(QRegularExpression(QStringLiteral("^arg="))); }

    QString tools;
    QString fake;
    TIbManager manager{QString(), QStringLiteral("LINUX")};
    ManagerWindows windows;
};

struct OutputCase
{
    const char *name;
    const char *tool;
    QByteArray output;
    int exitCode;
    // Stated apart from exitCode because the two can differ: a gbak that exits with 0 but never
    // prints its closing line counts as failed.
    bool succeeds;
    QStringList log; // empty: not compared
};

class ToolOutput : public IbManagerFakeTools, public testing::WithParamInterface<OutputCase>
{
};

TEST_P(ToolOutput, LinesAndResult)
{
    const OutputCase &c = GetParam();
    Tool(c.tool, c.output, c.exitCode);
    // The command is written the Windows way, with .exe and a quoted blank. It must start the file
    // without that suffix and hand over two arguments, -z and x y, the quotes removed.
    EXPECT_EQ(manager.Execute(str("Essai"), QLatin1String(c.tool) + str(".exe -z \"x y\"")), c.succeeds);
    if (!c.log.isEmpty()) {
        EXPECT_EQ(manager.Log, c.log);
    }
    EXPECT_EQ(Arguments(), (QStringList{str("arg=-z"), str("arg=x y")}));
    // Fatal on purpose: the checks below index reports[0], which does not exist if the count is
    // wrong.
    ASSERT_EQ(windows.reports.size(), c.succeeds ? 0 : 1);
    if (!c.succeeds) {
        EXPECT_EQ(windows.reports[0].action, str("Essai"));
        EXPECT_EQ(windows.reports[0].lines.mid(0, 4),
                  (QStringList{str("La commande :"), u'"' + tools + u'/' + QLatin1String(c.tool) + str("\" -z \"x y\""),
                               QString(), str("a retourné le message suivant :")}));
        EXPECT_EQ(windows.reports[0].lines.mid(4), manager.Log);
        EXPECT_TRUE(manager.Message.endsWith(str(" n'a pas abouti"))) << manager.Message.toStdString();
    }
}

// 300 letters without a line end are logged as a piece of 255, a notice, then the remaining 45.
// CR, LF and CR LF each end one line. The last log entry is the exit code. An exit code of 0 is
// not enough for success: gbak must have printed its closing line, wherever it stands, and the
// texts of a refused shutdown or a gsec error make the run fail.
INSTANTIATE_TEST_SUITE_P(
    IbManager, ToolOutput,
    testing::Values(
        OutputCase{"LongLineInPieces", "gfix", QByteArray(300, 'a'), 0, true,
                   {str("-> ") + QString(255, u'a'), str("Ligne trop longue pour le buffer"), str("-> ") + QString(45, u'a'),
                    str("0")}},
        OutputCase{"LineFeedsOnly", "gfix", "un\ndeux\ntrois\n", 0, true,
                   {str("-> un"), str("-> deux"), str("-> trois"), str("0")}},
        OutputCase{"CrLfAndLoneCr", "gfix", "un\r\ndeux\rtrois\r\n", 0, true,
                   {str("-> un"), str("-> deux"), str("-> trois"), str("0")}},
        OutputCase{"NameAfterForUserHidden", "gfix", "refused for user SECRETNAME\n", 0, true,
                   {str("-> refused for user"), str("0")}},
        OutputCase{"GbakWithoutClosingLine", "gbak", "gbak:restoring table T\ngbak:adjusting the ONLINE flags\n", 0,
                   false, {}},
        OutputCase{"GbakClosingLineNotLast", "gbak",
                   "gbak:finishing, closing, and going home\ngbak:adjusting the ONLINE and FORCED WRITES flags\n", 0,
                   true, {}},
        OutputCase{"ShutdownUnsuccessful", "gfix", "database shutdown unsuccessful\n", 0, false, {}},
        OutputCase{"GsecErrorDespiteExitZero", "gsec", "GSEC> An error occurred while attempting to add the user.\n", 0,
                   false, {}},
        OutputCase{"NonZeroExit", "gfix", "", 3, false, {str("3")}}),
    [](const testing::TestParamInfo<OutputCase> &info) { return std::string(info.param.name); });

TEST_F(IbManagerFakeTools, ShutdownRefusedTellsUsersAreConnected)
{
    // The exit code stays at 0, so the refusal can only be recognised from the printed text.
    Tool("gfix", "database shutdown unsuccessful\n");
    manager.FichierBase = str("C:\\Bases\\base.gdb");
    EXPECT_FALSE(manager.ArreteBase(true, QString()));
    EXPECT_EQ(manager.Message, str("Des utilisateurs sont connectés à la base de données"));
    EXPECT_EQ(Arguments(), (QStringList{str("arg=-shut"), str("arg=-attach"), str("arg=1"),
                                        str("arg=") + AdresseIB(QString(), WindowsPath::resolve(manager.FichierBase))}));
}

TEST_F(IbManagerFakeTools, NewDatabaseIsNotShutDownAndAnOddPageSizeIsLeftOut)
{
    // FichierImage is not set, so the image is looked for beside the base under the same name:
    // nouvelle.gdb leads to nouvelle.gbk.
    const QString image = WriteWindows(str("C:\\Bases\\nouvelle.gbk"), "image");
    Tool("gbak", "gbak:finishing, closing, and going home\n");
    manager.FichierBase = str("C:\\Bases\\nouvelle.gdb");
    // The next test gets -p 4096 for its size; 16384 produces no -p at all, and the restore still
    // succeeds.
    manager.TaillePage = str("16384");
    ASSERT_TRUE(manager.Restaure(QString())) << manager.Message.toStdString();
    EXPECT_EQ(Record().filter(str("tool=")), QStringList{str("tool=gbak")});
    EXPECT_EQ(Arguments(), (QStringList{str("arg=-R"), str("arg=-verbose"), str("arg=") + image,
                                        str("arg=") + AdresseIB(QString(), WindowsPath::resolve(manager.FichierBase))}));
}

TEST_F(IbManagerFakeTools, ExistingDatabaseIsCopiedAndShutDownBeforeTheRestore)
{
    const QString base = WriteWindows(str("C:\\Bases\\base.gdb"), "ancienne base");
    WriteWindows(str("C:\\Bases\\base.gbk"), "image");
    // gfix is given no answer files, so it prints nothing and exits with 0, which passes for a
    // successful shutdown.
    Tool("gbak", "gbak:finishing, closing, and going home\n");
    manager.FichierBase = str("C:\\Bases\\base.gdb");
    manager.TaillePage = str("4096");
    manager.UneTableALaFois = true;
    ASSERT_TRUE(manager.Restaure(QString())) << manager.Message.toStdString();
    EXPECT_EQ(Record().filter(str("tool=")), (QStringList{str("tool=gfix"), str("tool=gbak")}));
    // Skips the four arguments of the gfix start that came first: -shut, -attach, 1 and the
    // address of the base.
    const QStringList gbak = Arguments().mid(4);
    EXPECT_EQ(gbak.mid(0, 5), (QStringList{str("arg=-R"), str("arg=-verbose"), str("arg=-one_at_a_time"), str("arg=-p"),
                                           str("arg=4096")}));
    EXPECT_EQ(Read(QFileInfo(base).path() + str("/base.bak")), QByteArray("ancienne base"));
}

TEST_F(IbManagerFakeTools, ShutdownRefusalStopsTheRestore)
{
    WriteWindows(str("C:\\Bases\\base.gdb"), "base");
    WriteWindows(str("C:\\Bases\\base.gbk"), "image");
    Tool("gfix", "database shutdown unsuccessful\n", 1);
    manager.FichierBase = str("C:\\Bases\\base.gdb");
    EXPECT_FALSE(manager.Restaure(QString()));
    EXPECT_EQ(manager.Message, str("Des utilisateurs sont connectés à la base de données"));
    // The restore ends before gbak, so a base that still has users is not overwritten.
    EXPECT_EQ(Record().filter(str("tool=")), QStringList{str("tool=gfix")});
}

TEST_F(IbManagerFakeTools, RestorePrerequisites)
{
    manager.FichierBase = str("C:\\Bases\\absente.gdb");
    EXPECT_FALSE(manager.Restaure(QString()));
    EXPECT_EQ(manager.Message, str("Image de sauvegarde introuvable\r\n(C:\\Bases\\absente.gbk)"));
    manager.FichierBase.clear();
    EXPECT_FALSE(manager.Restaure(QString()));
    EXPECT_EQ(manager.Message, str("Base de données à restaurer non précisée\r\n()"));
    EXPECT_TRUE(Record().isEmpty());
}

TEST_F(IbManagerFakeTools, PasswordReachesNoArgumentAndIsMaskedWhereShown)
{
    Tool("gsec", "GSEC> An error occurred while attempting to add the user.\n");
    EXPECT_FALSE(manager.AjouteUtilisateur(str("ALICE"), str("s3cret!"), str("Martin")));
    const QStringList record = Record();
    // Only the security database is visible on the command line. The add command goes through
    // standard input and the SYSDBA password through the environment, so neither password shows in
    // a process list.
    EXPECT_EQ(Arguments(), (QStringList{str("arg=-database"), str("arg=") + manager.GetBaseSecurite()}));
    EXPECT_TRUE(record.contains(str("stdin=add ALICE -pw s3cret! -lname Martin")));
    EXPECT_TRUE(record.contains(str("user=SYSDBA")));
    EXPECT_TRUE(record.contains(str("password=mdp-sysdba")));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("ISC_PASSWORD")); // the installer's own environment stays clean

    // What the user sees is a command with the add order written out as if it were an argument.
    // Eight asterisks replace a password of seven characters.
    const QString shown = u'"' + tools + str("/gsec\" -add ALICE -pw ******** -lname Martin -database \"")
        + manager.GetBaseSecurite() + u'"';
    ASSERT_EQ(windows.reports.size(), 1);
    EXPECT_EQ(windows.reports[0].action, str("Création d'un utilisateur Interbase"));
    EXPECT_EQ(windows.reports[0].lines.value(1), shown);
    EXPECT_EQ(manager.Message, str("L'action \"") + shown + str("\" n'a pas abouti"));
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
    for (const QString &line : windows.reports[0].lines)
        EXPECT_FALSE(line.contains(str("s3cret"))) << line.toStdString();
}

TEST_F(IbManagerFakeTools, NamesThatWouldBecomeAnotherGsecCommandAreRefused)
{
    // gsec reads one command per line, so a line feed in the name would add a second command. The
    // blank would cut the password in two, and the leading dash would read as an option. All three
    // are turned down before any process starts.
    EXPECT_FALSE(manager.AjouteUtilisateur(str("bob\ndelete SYSDBA"), str("x")));
    EXPECT_FALSE(manager.AjouteUtilisateur(str("bob"), str("a b")));
    EXPECT_FALSE(manager.SupprimeUtilisateur(str("-database")));
    EXPECT_TRUE(Record().isEmpty());
    EXPECT_TRUE(windows.reports.isEmpty());
}

TEST_F(IbManagerFakeTools, ASecondRunWhileOneRunsIsRefused)
{
    env.writeFile(str("fake/gfix.sleep"), "1");
    // Starts as true so that the check below fails if the timer never fires.
    bool second = true;
    QString secondMessage;
    // The first tool sleeps for one second while Execute() waits in an event loop, so a timer of
    // 300 ms fires in the middle of that run and calls the same manager again.
    QTimer::singleShot(300, [&] {
        second = manager.Execute(str("Autre"), str("gsec.exe -display"));
        // Copied at once, because the outer run uses the same Message once it goes on.
        secondMessage = manager.Message;
    });
    EXPECT_TRUE(manager.Execute(str("Essai"), str("gfix.exe -v x")));
    EXPECT_FALSE(second);
    EXPECT_EQ(secondMessage, str("Serveur occupé"));
    ASSERT_EQ(windows.reports.size(), 1);
    EXPECT_EQ(windows.reports[0].lines.mid(4), QStringList{str("Serveur occupé")});
    EXPECT_EQ(Record().filter(str("tool=")), QStringList{str("tool=gfix")});
}

TEST_F(IbManagerFakeTools, ToolsThatCannotRun)
{
    manager.DossierOutils = env.path(str("vide"));
    QDir().mkpath(manager.DossierOutils);
    EXPECT_FALSE(manager.Execute(str("Essai"), str("gfix.exe -v x")));
    EXPECT_EQ(manager.Message, str("Interbase n'est pas installé"));

    manager.DossierOutils = tools;
    // The file is there but cannot be executed, a different failure from the empty folder above:
    // it adds a message box to the report.
    QFile::setPermissions(tools + str("/gfix"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(manager.Execute(str("Essai"), str("gfix.exe -v x")));
    EXPECT_EQ(windows.boxes, QStringList{str("Echec du Create Process")});
    EXPECT_EQ(windows.reports.size(), 2);
}

// --- Against the private Firebird server ---------------------------------------------------

class IbManagerFirebird : public FirebirdFixture
{
protected:
    // A database of one row, saved with gbak -b into `image` (a host path).
    void MakeImage(const QString &image) const
    {
        // Named after the image, so C:\Images\base.fbk comes from source/base.fdb, away from the
        // place where the test restores it.
        const QString source = driveF + str("/source/") + QFileInfo(image).completeBaseName() + str(".fdb");
        CreateDatabase(source, str("create table T (N integer, S varchar(20));\ncommit;\n"
                                   "insert into T values (42, 'école');"));
        QDir().mkpath(QFileInfo(image).absolutePath());
        // Calls gbak directly, not through the manager under test. A failed ASSERT in this helper
        // leaves only the helper; the test that called it goes on.
        const ToolRun backup = Tool(str("gbak"), {str("-b"), AdresseIB(QString(), source), image});
        ASSERT_EQ(backup.exitCode, 0) << backup.output.toStdString();
    }

    ManagerWindows windows;
};

TEST_F(IbManagerFirebird, RestoresAnImageMadeByGbak)
{
    MakeImage(WindowsPath::resolve(str("C:\\Images\\base.fbk")));
    TIbManager manager(QString(), str("LINUX"));
    manager.MotDePasse = SysdbaPassword();
    manager.FichierBase = str("C:\\Bases\\copie.gdb");
    manager.FichierImage = str("C:\\Images\\base.fbk");
    // Only the folder is created; with no base in it, the restore follows the path of a new
    // database.
    QDir().mkpath(WindowsPath::resolve(str("C:\\Bases")));
    ASSERT_TRUE(manager.Restaure(QString())) << manager.Message.toStdString() << manager.Log.join(u'\n').toStdString();
    EXPECT_EQ(Rows(WindowsPath::resolve(manager.FichierBase), str("select N, S from T")), QStringList{str("42|école")});
    EXPECT_TRUE(windows.reports.isEmpty());
}

TEST_F(IbManagerFirebird, ImageOnANetworkDriveIsRestoredFromALocalCopyGoneAfterwards)
{
    MakeImage(driveF + str("/images/reseau.gbk"));
    QDir().mkpath(driveF + str("/donnees"));
    TIbManager manager(str("127.0.0.1"), str("LINUX"));
    manager.MotDePasse = SysdbaPassword();
    // Written with capitals on purpose: the rows are read back from donnees/reseau.gdb.
    manager.FichierBase = str("F:\\Donnees\\Reseau.gdb");
    manager.FichierImage = str("F:\\Images\\reseau.gbk");
    ASSERT_TRUE(manager.Restaure(driveF)) << manager.Message.toStdString() << manager.Log.join(u'\n').toStdString();
    // The server's own path is lower case.
    EXPECT_EQ(Rows(driveF + str("/donnees/reseau.gdb"), str("select N from T")), QStringList{str("42")});
    const QString copies = DossierTempPrive() + str("/GBK");
    // The clipboard still holds the last command shown, which proves that gbak read the image from
    // the private folder; the next check finds that folder removed.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(copies)) << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(QDir(DossierTempPrive()).entryList({str("GBK*")}, QDir::AllEntries).isEmpty());
}

TEST_F(IbManagerFirebird, AddsAndDeletesAUser)
{
    const QString user = UniqueUser("VEKT");
    TIbManager manager(str("127.0.0.1"), str("LINUX"));
    manager.MotDePasse = SysdbaPassword();
    ASSERT_TRUE(manager.AjouteUtilisateur(user, str("pw4test"))) << manager.Log.join(u'\n').toStdString();
    EXPECT_TRUE(UserExists(user));
    ASSERT_TRUE(manager.SupprimeUtilisateur(user)) << manager.Log.join(u'\n').toStdString();
    EXPECT_FALSE(UserExists(user));
    EXPECT_TRUE(manager.SupprimeUtilisateur(user)); // already gone is fine
    EXPECT_TRUE(windows.reports.isEmpty());
}

} // namespace
