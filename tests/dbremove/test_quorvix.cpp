// The removal tool as the uninstaller runs it: its answers, its exit code, and
// the database and account it leaves behind, against the real server.
#include "QuorvixProgram.h"
#include "ServerLog.h"
#include "UFMsg.h"
#include "UdmMain.h"

#include "LayoutChecks.h"
#include "MessageVek.h"
#include "ModalWindows.h"
#include "QtPrinters.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The message texts are compared whole, accents and \r\n included, so a change of wording in the
// tool has to be repeated here.
const QString kArret = QStringLiteral("La désinstallation de l'application ne sera pas effectuée.");
const QString kSucces = QStringLiteral("La base a été supprimée avec succès.\r\n\r\nLa désinstallation va maintenant se poursuivre.");
// Just the start of a failure text, since the reason that follows varies. An expected list holding
// kEchec is therefore matched by prefix, not by equality.
const QString kEchec = QStringLiteral("Echec de la suppression : ");
// The RozIroda folder matters: with CHEMIN=C:\Kwen the same run stops because the password is
// unavailable. Its letter case does not, as the lower-case run below succeeds too.
const QString kChemin = QStringLiteral("CHEMIN=C:\\RozIroda\\Kwen");

QString question(const QString &base)
{
    return QStringLiteral("Avant de désinstaller ce module, vous devez procéder à la suppression de la base \"%1\".\r\n\r\n"
                          "Voulez-vous effectuer cette suppression\u00a0?").arg(base);   // the box's no-break space
}

QString autres(const QString &base)
{
    return QStringLiteral("D'autres utilisateurs travaillent sur la base \"%1\".\r\n\r\nSuppression impossible.").arg(base);
}

// Counts the wait windows shown.
class AttentesMontrees : public QObject
{
public:
    int nombre = 0;

protected:
    // Installed on the application object, so it sees the events of widgets the tool creates
    // itself and the test never holds. Returning false lets each event go on to its receiver; true
    // would swallow it and the window would not be shown normally.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Quorvix::TFMsg *>(watched))
            ++nombre;
        return false;
    }
};

// Gives each test a database and an account of its own on the real server, and stands in for the
// user. Execute runs in the test's process, so its message boxes reach the responder set here,
// which notes their text and answers at once. The tests then compare the notes, the exit code and
// what the admin connection still finds on the server.
class QuorvixRun : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        // The admin session sits on information_schema, not on the database under test. It can
        // then go on working after that database is dropped, and the tool does not count it among
        // the other users of the database.
        admin = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
        env = std::make_unique<TestEnvironment>();
        ASSERT_TRUE(env->copyInstallerParameterFile()) << "VEK_DB_PARAM_FILE absent";
        // Both names derive from the shared test database, which itself stays untouched: with the
        // name "vek1" the tests work on the database "vek1_qv" and the account "qvvek1".
        base = db.name() + QStringLiteral("_qv");
        compte = QStringLiteral("qv") + db.name();
        SetMessageDlgCleansText(true);
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            shownTexts << shown.text;
            // The tool should have closed its wait window before it speaks. The |= keeps a true
            // value from an earlier message when a later one finds the window gone.
            for (const QWidget *widget : QApplication::topLevelWidgets())
                attenteAuMessage |= qobject_cast<const Quorvix::TFMsg *>(widget) && widget->isVisible();
            // A box offering Yes gets the answer chosen by the test; a plain notice has nothing to
            // choose and gets OK.
            return shown.buttons.testFlag(mbYes) ? reponse : int(mrOk);
        });
        qApp->installEventFilter(&attentes);
        creeBaseEtCompte();
    }

    // The application's database, with a table, and its account.
    void creeBaseEtCompte()
    {
        // Dropping first clears what an interrupted run or the previous case left, without which
        // the CREATE statements would fail. It also means the table-driven test can call this
        // again before each case.
        supprimeBaseEtCompte();
        exec(QStringLiteral("CREATE DATABASE `%1`").arg(base));
        exec(QStringLiteral("CREATE TABLE `%1`.T (A INT)").arg(base));
        exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'x'").arg(compte));
        exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%'").arg(base, compte));
    }

    // IF EXISTS lets this run from whatever state a test ends in, database and account both there,
    // one gone or both gone. The results are not checked.
    void supprimeBaseEtCompte()
    {
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(base));
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compte));
    }

    void TearDown() override
    {
        // The filter is a member of the fixture and the responder captures this, so both must be
        // detached from the application before the fixture is destroyed.
        qApp->removeEventFilter(&attentes);
        SetMessageDlgResponder({});
        SetMessageDlgCleansText(false);
        // TearDown also runs when SetUp stopped early, in which case the admin connection may
        // never have been opened.
        if (admin.isOpen())
            supprimeBaseEtCompte();
        env.reset();
    }

    void exec(const QString &statement)
    {
        QSqlQuery query(admin);
        // A fatal assertion leaves just this function: the failure is recorded, but the caller
        // goes on with its next statement.
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }

    // True when the query runs and returns at least one row; the name is bound as a value, not
    // pasted into the SQL.
    bool existe(const QString &sql, const QString &name)
    {
        QSqlQuery query(admin);
        query.prepare(sql);
        query.addBindValue(name);
        return query.exec() && query.next();
    }
    // SCHEMATA is written without its schema, so this works only on a connection whose current
    // database is information_schema, as the admin one is.
    bool baseExiste(const QString &nom) { return existe(QStringLiteral("SELECT 1 FROM SCHEMATA WHERE SCHEMA_NAME = ?"), nom); }
    // Looks at the user name alone, so an account counts whatever host it is declared for.
    bool compteExiste(const QString &nom) { return existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ?"), nom); }

    // The order counts: the tool reads the first four entries, so USER has to stay within them. An
    // entry placed fifth is ignored, as one of the cases below checks.
    QStringList arguments(const QString &baseArg, const QString &compteArg) const
    {
        return {QStringLiteral("SRV=") + TestDatabase::shared().host(), kChemin, QStringLiteral("BASE=") + baseArg,
                QStringLiteral("USER=") + compteArg};
    }

    QSqlDatabase admin;
    std::unique_ptr<TestEnvironment> env;
    QString base, compte;
    QStringList shownTexts;
    // Yes unless the test says otherwise, so a test that sets nothing goes through with the
    // removal.
    int reponse = mrYes;
    bool attenteAuMessage = false;   // a wait window still open while a message showed
    AttentesMontrees attentes;
};

TEST_F(QuorvixRun, AnswersByExitCodeAndMessages)
{
    // The path need not exist: these cases give their entries as arguments, so no file beside the
    // program is needed.
    const QString programme = QStringLiteral("/nulle/part/Quorvix");
    struct Cas
    {
        const char *nom;
        std::function<QStringList()> args;
        int reponse;
        // A function, because it must act after the loop has recreated the database and the
        // account. Dropping the account any earlier would be undone by that step.
        std::function<void()> avant;   // what stands on the server before the run
        int exit;
        std::function<QStringList()> shown;   // what the user is shown, in order
        bool baseRestante, compteRestant;
    };
    const auto rien = [] {};
    const auto tout = [this] { return arguments(base, compte); };
    // Declared outside the table so that the connection opened by a case's preparation is still
    // open while Execute runs. Held inside the lambda, it could be gone before the tool looks for
    // other users.
    QSqlDatabase autreConnexion;
    // Exit code 0 lets the uninstallation go on, 1 stops it. A database that is absent or not
    // named is no obstacle, so it gives 0 without a word. Each refusal ends with kArret. For
    // BASE=mysql and USER=root the failure comes without the question, so the user is never asked
    // to confirm the removal of a system database or account.
    const Cas cas[] = {
        {"database absent", [this] { return arguments(base + QStringLiteral("_absente"), compte); }, mrYes, rien, 0,
         [] { return QStringList(); }, true, true},
        {"BASE empty, two arguments",
         [] { return QStringList{QStringLiteral("SRV=") + TestDatabase::shared().host(), kChemin}; }, mrYes, rien, 0,
         [] { return QStringList(); }, true, true},
        {"answer No", tout, mrNo, rien, 1, [this] { return QStringList{question(base), kArret}; }, true, true},
        {"another connection", tout, mrYes,
         [&] {
             TestDatabase &db = TestDatabase::shared();
             autreConnexion = db.connect(db.adminUser(), db.adminPassword(), base);
             ASSERT_TRUE(autreConnexion.isOpen());
         },
         1, [this] { return QStringList{question(base), autres(base), kArret}; }, true, true},
        {"BASE=mysql", [this] { return arguments(QStringLiteral("mysql"), compte); }, mrYes, rien, 1,
         [] { return QStringList{kEchec, kArret}; }, true, true},
        {"USER=root", [this] { return arguments(base, QStringLiteral("root")); }, mrYes, rien, 1,
         [] { return QStringList{kEchec, kArret}; }, true, true},
        {"success, keys in lower case, fifth argument ignored",
         [this] {
             // USER comes fifth: read, it would drop the account.
             return QStringList{QStringLiteral("srv=") + TestDatabase::shared().host(), QStringLiteral("chemin=c:\\roziroda\\kwen"),
                                QStringLiteral("Base=") + base, QStringLiteral("pref=KWEN"),
                                QStringLiteral("user=") + compte};
         },
         mrYes, rien, 0, [this] { return QStringList{question(base), kSucces}; }, false, true},
        {"success, account already gone", tout, mrYes,
         [this] { exec(QStringLiteral("DROP USER '%1'@'%'").arg(compte)); }, 0,
         [this] { return QStringList{question(base), kSucces}; }, false, false},
        {"success, no account given", [this] { return arguments(base, QString()); }, mrYes, rien, 0,
         [this] { return QStringList{question(base), kSucces}; }, false, true},
    };
    for (const Cas &c : cas) {
        // Puts the case's name into each failure message, since the cases all share the same
        // assertions.
        SCOPED_TRACE(c.nom);
        // An earlier case may have removed the database or the account, so each one starts from a
        // fresh pair.
        creeBaseEtCompte();
        c.avant();
        shownTexts.clear();
        attentes.nombre = 0;
        attenteAuMessage = false;
        // Set before Execute, because the responder reads it while the tool is waiting for its
        // answer.
        reponse = c.reponse;
        EXPECT_EQ(Quorvix::Execute(c.args(), programme), c.exit);
        const QStringList attendus = c.shown();
        // Fatal on purpose: the loop below indexes both lists with the same i, which needs equal
        // sizes.
        ASSERT_EQ(shownTexts.size(), attendus.size()) << shownTexts.join(u'|').toStdString();
        for (qsizetype i = 0; i < attendus.size(); ++i) {
            if (attendus[i] == kEchec) {
                EXPECT_TRUE(shownTexts[i].startsWith(kEchec)) << shownTexts[i].toStdString();
                // The prefix is 26 characters long, so the text must have at least 37. A bare
                // "Echec de la suppression : " with no reason, or a very short one, fails.
                EXPECT_GT(shownTexts[i].size(), kEchec.size() + 10) << "a French reason follows";
            } else {
                EXPECT_EQ(shownTexts[i], attendus[i]);
            }
        }
        // The wait window shows while the removal runs, and is gone before its result is told.
        EXPECT_EQ(attentes.nombre, !c.baseRestante ? 1 : 0);
        EXPECT_FALSE(attenteAuMessage);
        // Looks at the fixture's own database and account even when the case named others, so a
        // run aimed at an absent database must leave these in place.
        EXPECT_EQ(baseExiste(base), c.baseRestante);
        EXPECT_EQ(compteExiste(compte), c.compteRestant);
        // Checked after each case, not just after the two that name them: no run may touch the
        // server's system database or its root account.
        EXPECT_TRUE(baseExiste(QStringLiteral("mysql")));
        EXPECT_TRUE(compteExiste(QStringLiteral("root")));
        // The next case drops and recreates the database this connection sits on, and would
        // otherwise be refused for another user. Closing a connection that was never opened does
        // nothing.
        autreConnexion.close();
    }
}

// Enter pressed on the question, in the real box's own loop, answers its
// default "Non": the database and its account stay and the uninstallation stops.
TEST_F(QuorvixRun, EnterOnTheQuestionKeepsTheDatabase)
{
    // Without a responder the message function opens its real box, which is what this test needs
    // to try the default button.
    SetMessageDlgResponder({});
    QStringList boxes;
    ModalWindows answers([&boxes](QDialog *dialog) {
        // Other dialogs are left alone; the boxes of the tool are recognised by their class.
        if (!qobject_cast<TAideEscForm *>(dialog))
            return false;
        boxes << dialog->findChild<QLabel *>(QStringLiteral("Message"))->text();
        // Pressed on two boxes in turn: on the question it takes the default button, on the notice
        // that follows it closes the box. Without the second press Execute would stay in the
        // notice's loop.
        PressEnter(dialog);
        return true;
    });
    EXPECT_EQ(Quorvix::Execute(arguments(base, compte), QStringLiteral("/nulle/part/Quorvix")), 1);
    // The label holds plain \n where the message was written with \r\n, so the expected text is
    // converted before the comparison.
    EXPECT_EQ(boxes, (QStringList{QString(question(base)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                  QString(kArret)}));
    EXPECT_TRUE(baseExiste(base));
    EXPECT_TRUE(compteExiste(compte));
}

// The wait window shown while the database goes, measured whole on a
// 1280×800 screen.
TEST_F(QuorvixRun, TheWaitWindowShowsWholeOnTheSmallestScreen)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    Quorvix::TFMsg attente;
    attente.Affiche();
    // A window has its final size and place only once it is on screen, so measuring has to wait
    // for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&attente));
    EXPECT_TRUE(LayoutChecks::FenetreEntiere(&attente, QStringLiteral("quorvix-attente")));
}

TEST_F(QuorvixRun, PathWithoutTheMarkerSendsNoPassword)
{
    // Same entries as an ordinary run except for the folder, which lacks RozIroda. The failure is
    // the first of two messages, so the tool gives up before putting its question.
    const QStringList args = {QStringLiteral("SRV=") + TestDatabase::shared().host(), QStringLiteral("CHEMIN=C:\\Kwen"),
                              QStringLiteral("BASE=") + base, QStringLiteral("USER=") + compte};
    EXPECT_EQ(Quorvix::Execute(args, QStringLiteral("/nulle/part/Quorvix")), 1);
    ASSERT_EQ(shownTexts.size(), 2) << shownTexts.join(u'|').toStdString();
    // Compared by its start, because the detail after the last colon depends on the failure.
    EXPECT_TRUE(shownTexts[0].startsWith(kEchec + QStringLiteral("Mot de passe du compte QobInst indisponible : ")))
        << shownTexts[0].toStdString();
    EXPECT_EQ(shownTexts[1], kArret);
    EXPECT_TRUE(baseExiste(base));
}

TEST_F(QuorvixRun, WithoutArgumentsReadsTheFileBesideTheProgram)
{
    // No file: the missing file is told, then the failure, and the uninstallation stops.
    const QString programme = env->path(QStringLiteral("bin/Quorvix.EXE"));
    // An empty argument list sends the tool to the file named after the program: bin/Quorvix.EXE
    // gives bin/Quorvix.INI.
    EXPECT_EQ(Quorvix::Execute({}, programme), 1);
    ASSERT_EQ(shownTexts.size(), 3) << shownTexts.join(u'|').toStdString();
    EXPECT_TRUE(shownTexts[0].contains(QStringLiteral("Quorvix.INI"))) << shownTexts[0].toStdString();
    EXPECT_TRUE(shownTexts[1].startsWith(kEchec));
    EXPECT_EQ(shownTexts[2], kArret);

    // The first run left three messages, which would otherwise stand before those of the second.
    shownTexts.clear();
    // The file carries the same four KEY=value entries as the command line, one to a line.
    const QByteArray lignes = "SRV=" + TestDatabase::shared().host().toLatin1() + "\r\nCHEMIN=C:\\RozIroda\\Kwen\r\nBASE="
                              + base.toLatin1() + "\r\nUSER=" + compte.toLatin1() + "\r\n";
    ASSERT_FALSE(env->writeFile(QStringLiteral("bin/Quorvix.INI"), lignes).isEmpty());
    EXPECT_EQ(Quorvix::Execute({}, programme), 0);
    EXPECT_EQ(shownTexts, (QStringList{question(base), kSucces}));
    EXPECT_FALSE(baseExiste(base));
    // The account goes as well, which shows that the file's fourth line was read and not just the
    // database name.
    EXPECT_FALSE(compteExiste(compte));
}

// Two databases loaded from the image under one application account of the
// test's own, as an installation serving two establishments has them.
class QuorvixCompteCommun : public QuorvixRun
{
protected:
    void SetUp() override
    {
        QuorvixRun::SetUp();
        // A skip or a fatal failure in the parent's SetUp returns from that function alone.
        // Without this test the code below would load databases through a connection that may not
        // exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString racine = TestDatabase::shared().name();
        bases = {racine + QStringLiteral("_qa"), racine + QStringLiteral("_qb")};
        compteCommun = QStringLiteral("qc") + racine;
        // Hands the load script the account to create and its password, so that both databases are
        // granted to one account.
        QProcessEnvironment reglages;
        reglages.insert(QStringLiteral("VEK_DB_APP_USER"), compteCommun);
        reglages.insert(QStringLiteral("VEK_DB_APP_PASSWORD"), kMotDePasseCommun);
        for (const QString &nom : bases) {
            QString erreur;
            ASSERT_TRUE(TestDatabase::runScript({QStringLiteral("load"), nom}, &erreur, reglages)) << erreur.toStdString();
        }
        // Keeps the type and the text of each log entry, joined as "Avertissement : ...", and
        // drops the two other values, which the tests do not compare.
        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &, const QString &) {
            journal << type + QStringLiteral(" : ") + msg;
        });
        // The log client's own notice, when no logging server answers, is no answer of the tool.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            // A message of negative kind is answered but not noted, so the expected lists stay the
            // same with or without a logging server.
            if (shown.kind >= 0)
                shownTexts << shown.text;
            return shown.buttons.testFlag(mbYes) ? reponse : int(mrOk);
        });
    }
    void TearDown() override
    {
        // The recorder captures this, so it is taken off before the fixture goes away.
        TServerLog::SetRecorder({});
        if (admin.isOpen()) {
            for (const QString &nom : bases)
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nom));
            QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compteCommun));
        }
        // Comes last, because the parent's TearDown ends the common setup that the drops above
        // still rely on.
        QuorvixRun::TearDown();
    }

    // The budget program's login on the database: its account connects and
    // reads the users' table.
    QString connexionProgramme(const QString &nom)
    {
        TestDatabase &db = TestDatabase::shared();
        const QString connexion = QStringLiteral("programme-") + nom;
        QString resultat;
        {
            // The connection and its query live in an inner block because Qt wants no handle left
            // on a connection when removeDatabase is called; one still alive would bring a warning
            // and leave a broken query.
            QSqlDatabase programme = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connexion);
            programme.setHostName(db.host());
            programme.setPort(db.port());
            programme.setDatabaseName(nom);
            programme.setUserName(compteCommun);
            programme.setPassword(kMotDePasseCommun);
            if (!programme.open()) {
                // A failure is returned as text instead of the user's name, so a comparison with
                // "KWENUSER" fails showing the server's own reason.
                resultat = programme.lastError().text();
            } else {
                QSqlQuery query(programme);
                resultat = query.exec(QStringLiteral("SELECT NOM FROM UTILISATEURS WHERE UTILISATEUR_ID = 1")) && query.next()
                               ? query.value(0).toString()
                               : query.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connexion);
        return resultat;
    }

    // One string for each grant. For an account that no longer exists the statement fails and the
    // list is empty.
    QStringList droitsDuCompte()
    {
        QSqlQuery query(admin);
        QStringList droits;
        if (query.exec(QStringLiteral("SHOW GRANTS FOR '%1'@'%'").arg(compteCommun)))
            while (query.next())
                droits << query.value(0).toString();
        return droits;
    }

    static inline const QString kMotDePasseCommun = QStringLiteral("zqv-commun");
    QStringList bases, journal;
    QString compteCommun;
};

TEST_F(QuorvixCompteCommun, RemovingOneDatabaseKeepsTheAccountTheOtherUses)
{
    // Proves first that the account can use the second database. Otherwise a failed login after
    // the removal could not be put down to the tool.
    ASSERT_EQ(connexionProgramme(bases[1]), QStringLiteral("KWENUSER"));
    const QStringList args = {QStringLiteral("SRV=") + TestDatabase::shared().host(), kChemin,
                              QStringLiteral("BASE=") + bases[0], QStringLiteral("USER=") + compteCommun};
    EXPECT_EQ(Quorvix::Execute(args, QStringLiteral("/nulle/part/Quorvix")), 0);
    EXPECT_EQ(shownTexts, (QStringList{question(bases[0]), kSucces}));
    EXPECT_FALSE(baseExiste(bases[0]));
    EXPECT_TRUE(compteExiste(compteCommun));
    EXPECT_EQ(connexionProgramme(bases[1]), QStringLiteral("KWENUSER"));
    // Nothing is left on the removed database, should it come back under that name.
    const QStringList droits = droitsDuCompte();
    // In a grant, _ in a database name is a wildcard and is written \_ when meant literally, so
    // "vek_qa" is looked for as "vek\_qa". The check on the other database guards this one: it
    // shows that the escaped form is really the one the server lists.
    EXPECT_FALSE(droits.join(u'\n').contains(QString(bases[0]).replace(u'_', QStringLiteral("\\_")))) << droits.join(u'\n').toStdString();
    EXPECT_TRUE(droits.join(u'\n').contains(QString(bases[1]).replace(u'_', QStringLiteral("\\_")))) << droits.join(u'\n').toStdString();
    // Fatal, since the next check reads journal[0].
    ASSERT_EQ(journal.size(), 1) << journal.join(u'\n').toStdString();
    EXPECT_EQ(journal[0], QStringLiteral("Avertissement : Quorvix : Le compte « %1 » est conservé : il a encore des droits sur la base "
                                         "« %2 ». Seuls ses droits sur la base « %3 » ont été retirés.")
                              .arg(compteCommun, bases[1], bases[0]));

    // The last database of the account takes it away.
    shownTexts.clear();
    journal.clear();
    // Same server, folder and account as before; just the BASE entry changes.
    const QStringList derniere = {args[0], args[1], QStringLiteral("BASE=") + bases[1], args[3]};
    EXPECT_EQ(Quorvix::Execute(derniere, QStringLiteral("/nulle/part/Quorvix")), 0);
    EXPECT_EQ(shownTexts, (QStringList{question(bases[1]), kSucces}));
    EXPECT_FALSE(baseExiste(bases[1]));
    EXPECT_FALSE(compteExiste(compteCommun));
    // The warning tells that an account was kept. Here it is dropped with its last database, so
    // nothing is logged.
    EXPECT_TRUE(journal.isEmpty()) << journal.join(u'\n').toStdString();
}

// Needs neither server nor fixture. The first ".exe" found in the path, in any letter case,
// becomes ".INI", and a path without one gets ".INI" added. In the third row that first match is
// in the folder's name, so the folder changes and the program's own name does not.
TEST(QuorvixInput, FileNameOfAStartWithoutArguments)
{
    const struct
    {
        QString programme, fichier;
    } cas[] = {
        {QStringLiteral("/opt/vek/Quorvix"), QStringLiteral("/opt/vek/Quorvix.INI")},
        {QStringLiteral("/opt/vek/QUORVIX.EXE"), QStringLiteral("/opt/vek/QUORVIX.INI")},
        {QStringLiteral("/opt/a.exe/Quorvix.exe"), QStringLiteral("/opt/a.INI/Quorvix.exe")},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Quorvix::FichierEntrees(c.programme), c.fichier) << c.programme.toStdString();
}

TEST_F(QuorvixRun, ProgramOnAnAbsentDatabaseEndsWithZeroSilently)
{
    // Lists the paths under the test's root, hidden files included, so that a file or folder the
    // program leaves behind shows up in the comparison at the end.
    QStringList avant;
    for (QDirIterator it(env->root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        avant << it.next();
    QProcess quorvix;
    quorvix.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // Starts the built program itself, where the other tests call Execute: this covers its real
    // start and the exit code the uninstaller receives.
    quorvix.start(QStringLiteral(QUORVIX), arguments(base + QStringLiteral("_absente"), compte));
    ASSERT_TRUE(quorvix.waitForFinished(60000)) << "a box would wait for an answer";
    // The exit code has a meaning only after a normal end, so a crash is ruled out first.
    EXPECT_EQ(quorvix.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quorvix.exitCode(), 0);
    QStringList apres;
    for (QDirIterator it(env->root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        apres << it.next();
    EXPECT_EQ(apres, avant) << "nothing written";
    EXPECT_TRUE(baseExiste(base));
}

} // namespace
