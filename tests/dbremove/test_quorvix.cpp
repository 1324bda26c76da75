// The removal tool as the uninstaller runs it: its answers, its exit code, and
// the database and account it leaves behind, against the real server.
#include "QuorvixProgram.h"
#include "UFMsg.h"
#include "UdmMain.h"

#include "MessageVek.h"
#include "QtPrinters.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QString kArret = QStringLiteral("La désinstallation de l'application ne sera pas effectuée.");
const QString kSucces = QStringLiteral("La base a été supprimée avec succès.\r\n\r\nLa désinstallation va maintenant se poursuivre.");
const QString kEchec = QStringLiteral("Echec de la suppression : ");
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
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Quorvix::TFMsg *>(watched))
            ++nombre;
        return false;
    }
};

class QuorvixRun : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        admin = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
        env = std::make_unique<TestEnvironment>();
        ASSERT_TRUE(env->copyInstallerParameterFile()) << "VEK_DB_PARAM_FILE absent";
        base = db.name() + QStringLiteral("_qv");
        compte = QStringLiteral("qv") + db.name();
        SetMessageDlgCleansText(true);
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            shownTexts << shown.text;
            for (const QWidget *widget : QApplication::topLevelWidgets())
                attenteAuMessage |= qobject_cast<const Quorvix::TFMsg *>(widget) && widget->isVisible();
            return shown.buttons.testFlag(mbYes) ? reponse : int(mrOk);
        });
        qApp->installEventFilter(&attentes);
        creeBaseEtCompte();
    }

    // The application's database, with a table, and its account.
    void creeBaseEtCompte()
    {
        supprimeBaseEtCompte();
        exec(QStringLiteral("CREATE DATABASE `%1`").arg(base));
        exec(QStringLiteral("CREATE TABLE `%1`.T (A INT)").arg(base));
        exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'x'").arg(compte));
        exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%'").arg(base, compte));
    }

    void supprimeBaseEtCompte()
    {
        QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(base));
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compte));
    }

    void TearDown() override
    {
        qApp->removeEventFilter(&attentes);
        SetMessageDlgResponder({});
        SetMessageDlgCleansText(false);
        if (admin.isOpen())
            supprimeBaseEtCompte();
        env.reset();
    }

    void exec(const QString &statement)
    {
        QSqlQuery query(admin);
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }

    bool existe(const QString &sql, const QString &name)
    {
        QSqlQuery query(admin);
        query.prepare(sql);
        query.addBindValue(name);
        return query.exec() && query.next();
    }
    bool baseExiste(const QString &nom) { return existe(QStringLiteral("SELECT 1 FROM SCHEMATA WHERE SCHEMA_NAME = ?"), nom); }
    bool compteExiste(const QString &nom) { return existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ?"), nom); }

    QStringList arguments(const QString &baseArg, const QString &compteArg) const
    {
        return {QStringLiteral("SRV=") + TestDatabase::shared().host(), kChemin, QStringLiteral("BASE=") + baseArg,
                QStringLiteral("USER=") + compteArg};
    }

    QSqlDatabase admin;
    std::unique_ptr<TestEnvironment> env;
    QString base, compte;
    QStringList shownTexts;
    int reponse = mrYes;
    bool attenteAuMessage = false;   // a wait window still open while a message showed
    AttentesMontrees attentes;
};

TEST_F(QuorvixRun, AnswersByExitCodeAndMessages)
{
    const QString programme = QStringLiteral("/nulle/part/Quorvix");
    struct Cas
    {
        const char *nom;
        std::function<QStringList()> args;
        int reponse;
        std::function<void()> avant;   // what stands on the server before the run
        int exit;
        std::function<QStringList()> shown;   // what the user is shown, in order
        bool baseRestante, compteRestant;
    };
    const auto rien = [] {};
    const auto tout = [this] { return arguments(base, compte); };
    QSqlDatabase autreConnexion;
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
             return QStringList{QStringLiteral("srv=") + TestDatabase::shared().host(), QStringLiteral("chemin=c:\\roziroda\\kwen"),
                                QStringLiteral("Base=") + base, QStringLiteral("user=") + compte,
                                QStringLiteral("BASE=mysql")};
         },
         mrYes, rien, 0, [this] { return QStringList{question(base), kSucces}; }, false, false},
        {"success, account already gone", tout, mrYes,
         [this] { exec(QStringLiteral("DROP USER '%1'@'%'").arg(compte)); }, 0,
         [this] { return QStringList{question(base), kSucces}; }, false, false},
        {"success, no account given", [this] { return arguments(base, QString()); }, mrYes, rien, 0,
         [this] { return QStringList{question(base), kSucces}; }, false, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        creeBaseEtCompte();
        c.avant();
        shownTexts.clear();
        attentes.nombre = 0;
        attenteAuMessage = false;
        reponse = c.reponse;
        EXPECT_EQ(Quorvix::Execute(c.args(), programme), c.exit);
        const QStringList attendus = c.shown();
        ASSERT_EQ(shownTexts.size(), attendus.size()) << shownTexts.join(u'|').toStdString();
        for (qsizetype i = 0; i < attendus.size(); ++i) {
            if (attendus[i] == kEchec) {
                EXPECT_TRUE(shownTexts[i].startsWith(kEchec)) << shownTexts[i].toStdString();
                EXPECT_GT(shownTexts[i].size(), kEchec.size() + 10) << "a French reason follows";
            } else {
                EXPECT_EQ(shownTexts[i], attendus[i]);
            }
        }
        // The wait window shows while the removal runs, and is gone before its result is told.
        EXPECT_EQ(attentes.nombre, !c.baseRestante ? 1 : 0);
        EXPECT_FALSE(attenteAuMessage);
        EXPECT_EQ(baseExiste(base), c.baseRestante);
        EXPECT_EQ(compteExiste(compte), c.compteRestant);
        EXPECT_TRUE(baseExiste(QStringLiteral("mysql")));
        EXPECT_TRUE(compteExiste(QStringLiteral("root")));
        autreConnexion.close();
    }
}

TEST_F(QuorvixRun, PathWithoutTheMarkerSendsNoPassword)
{
    const QStringList args = {QStringLiteral("SRV=") + TestDatabase::shared().host(), QStringLiteral("CHEMIN=C:\\Kwen"),
                              QStringLiteral("BASE=") + base, QStringLiteral("USER=") + compte};
    EXPECT_EQ(Quorvix::Execute(args, QStringLiteral("/nulle/part/Quorvix")), 1);
    ASSERT_EQ(shownTexts.size(), 2) << shownTexts.join(u'|').toStdString();
    EXPECT_TRUE(shownTexts[0].startsWith(kEchec + QStringLiteral("Mot de passe du compte QobInst indisponible : ")))
        << shownTexts[0].toStdString();
    EXPECT_EQ(shownTexts[1], kArret);
    EXPECT_TRUE(baseExiste(base));
}

TEST_F(QuorvixRun, WithoutArgumentsReadsTheFileBesideTheProgram)
{
    // No file: the missing file is told, then the failure, and the uninstallation stops.
    const QString programme = env->path(QStringLiteral("bin/Quorvix.EXE"));
    EXPECT_EQ(Quorvix::Execute({}, programme), 1);
    ASSERT_EQ(shownTexts.size(), 3) << shownTexts.join(u'|').toStdString();
    EXPECT_TRUE(shownTexts[0].contains(QStringLiteral("Quorvix.INI"))) << shownTexts[0].toStdString();
    EXPECT_TRUE(shownTexts[1].startsWith(kEchec));
    EXPECT_EQ(shownTexts[2], kArret);

    shownTexts.clear();
    const QByteArray lignes = "SRV=" + TestDatabase::shared().host().toLatin1() + "\r\nCHEMIN=C:\\RozIroda\\Kwen\r\nBASE="
                              + base.toLatin1() + "\r\nUSER=" + compte.toLatin1() + "\r\n";
    ASSERT_FALSE(env->writeFile(QStringLiteral("bin/Quorvix.INI"), lignes).isEmpty());
    EXPECT_EQ(Quorvix::Execute({}, programme), 0);
    EXPECT_EQ(shownTexts, (QStringList{question(base), kSucces}));
    EXPECT_FALSE(baseExiste(base));
    EXPECT_FALSE(compteExiste(compte));
}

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
    QStringList avant;
    for (QDirIterator it(env->root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        avant << it.next();
    QProcess quorvix;
    quorvix.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    quorvix.start(QStringLiteral(QUORVIX), arguments(base + QStringLiteral("_absente"), compte));
    ASSERT_TRUE(quorvix.waitForFinished(60000)) << "a box would wait for an answer";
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
