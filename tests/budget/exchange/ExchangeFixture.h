#pragma once
// Two establishments that exchange their budgets, each in a fresh database of
// its own loaded from db/: the attached establishment 0000003D and its
// supporting establishment 0000002C (fixtures/rattache.sql, support.sql).
// Each side has its own main and exchange data modules; Use() makes a side
// the working one, as its own program would be. The exchange folder (the
// user's key), the system temporary folder (the exchange work folder under
// it) and the program's temporary folder are private to the test. Messages
// are recorded and answered instead of shown.

#include "CommandRegistry.h"
#include "EchangeSACD.h"
#include "ExchangeCommands.h"
#include "ExchangeServices.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "KeyRegistry.h"
#include "Main.h"
#include "MessageVek.h"
#include "ServerLog.h"
#include "SqlScript.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TransfertSACD.h"
#include "TransfertSupport.h"
#include "UdmTransfert.h"
#include "dbf_tools.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include "RadioGroup.h"
#include "UBoutonsVek.h"

struct Side
{
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TdmTransfert> transfert;
    QString etab;
    QChar statut;
};

struct Shown
{
    QString text;
    int kind;
};

class ExchangeFixture : public testing::Test
{
protected:
    static inline const QString kSacd = QStringLiteral("0000003D");
    static inline const QString kSupport = QStringLiteral("0000002C");
    static constexpr int kAnnee = 2011;

    static void SetUpTestSuite()
    {
        if (!TestDatabase::serverAvailable())
            return;
        sacd.db = std::make_unique<TestDatabase>();
        support.db = std::make_unique<TestDatabase>();
    }

    static void TearDownTestSuite()
    {
        for (Side *side : {&sacd, &support}) {
            side->transfert.reset();
            side->dm.reset();
            side->db.reset();
        }
    }

    void SetUp() override
    {
        if (!TestDatabase::serverAvailable())
            GTEST_SKIP() << "Pas de serveur MariaDB de test (VEK_DB_PORT absent).";
        ASSERT_TRUE(sacd.db->isValid()) << sacd.db->error().toStdString();
        ASSERT_TRUE(support.db->isValid()) << support.db->error().toStdString();
        ASSERT_TRUE(system.isValid() && cle.isValid() && programme.isValid());
        qputenv("TMPDIR", system.path().toLocal8Bit());
        DossierTemp = programme.path() + u'/';
        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &, const QString &) {
            logged << type + QStringLiteral(" ") + msg;
        });
        GlobalServerLog = &log;
        RepondAuxBoites();
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        MasqueMontant = QStringLiteral("0,.00");
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 30));
        CommandRegistry::Clear();
        sacd.etab = kSacd;
        sacd.statut = u'3';
        support.etab = kSupport;
        support.statut = u'2';
        for (Side *side : {&sacd, &support}) {
            if (!side->dm) {
                side->dm = std::make_unique<TdmMain>();
                side->dm->Settings() = side->db->appSettings();
                ASSERT_NO_THROW(side->dm->OpenConnection());
                side->transfert = std::make_unique<TdmTransfert>(*side->dm);
            }
        }
        Seed(sacd, QStringLiteral("rattache.sql"));
        Seed(support, QStringLiteral("support.sql"));
    }

    void TearDown() override
    {
        mainWindow.reset();
        env.reset();
        CommandRegistry::Clear();
        ExchangeWindowsRegistry() = {};
        SetMessageDlgResponder(nullptr);
        TServerLog::SetRecorder(nullptr);
        GlobalServerLog = nullptr;
        DossierTemp.clear();
        EtabCourant.clear();
    }

    // --- The two sides ----------------------------------------------------------

    // The side's program is the one running: its establishment is the working
    // one and the exchange windows and commands are its own.
    static void Use(Side &side)
    {
        EtabCourant = side.etab;
        LibelleEtabCourant = side.etab;
        StatutEtabCourant = side.statut;
        TypeSACDEtabCourant = u'A';
        AnneeExercice = kAnnee;
        AnneeEnCours = kAnnee - 1;
        RegisterExchangeWindows(*side.dm, *side.transfert);
        TdmTransfert *transfert = side.transfert.get();
        ExchangeWindowsRegistry().PrintViewTransfert = [transfert](const QString &e, const QString &s, int a) {
            transfert->PrintViewTransfert(e, s, a);
        };
    }

    // The side's main window, its establishment chosen: the commands as the user picks them.
    TfrmMain &MainWindow(Side &side)
    {
        Use(side);
        mainWindow.reset();
        env = std::make_unique<TestEnvironment>();
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            const QString folder = env->path(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
        NomUtilisateur = QStringLiteral("KWENUSER");
        side.dm->KeyIniFile = new TKeyIniFile(side.dm.get());
        side.dm->KeyIniFile->SetFileName(env->path(QStringLiteral("Quillmar.ini")));
        side.dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Options"));
        side.dm->KeyIniFile->WriteValue(QStringLiteral("ToolBar"), QStringLiteral("O"));
        side.dm->KeyIniFile->WriteValue(QStringLiteral("StatusBar"), QStringLiteral("O"));
        mainWindow = std::make_unique<TfrmMain>(*side.dm);
        mainWindow->SetEtab(side.etab);
        return *mainWindow;
    }

    static void Seed(Side &side, const QString &fixture)
    {
        bool readable = false;
        const QStringList statements = SqlStatements(QStringLiteral(EXCHANGE_FIXTURES "/") + fixture, &readable);
        ASSERT_TRUE(readable) << fixture.toStdString();
        for (const QString &statement : statements)
            Sql(side, statement);
    }

    // A statement of the test's own on the side's database, values bound.
    static void Sql(Side &side, const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(side.db->admin());
        ASSERT_TRUE(query.prepare(sql)) << sql.toStdString() << " " << query.lastError().text().toStdString();
        for (const QVariant &value : values)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << sql.toStdString() << " " << query.lastError().text().toStdString();
    }

    // The rows of a query, each value as text (amounts exact, dates ISO,
    // codes with their blanks), so that two databases compare row for row.
    static QList<QStringList> Rows(Side &side, const QString &sql, const QVariantList &values = {})
    {
        return TestDatabase::textRows(side.db->admin(), sql, values);
    }

    static QString Value(Side &side, const QString &sql, const QVariantList &values = {})
    {
        const QList<QStringList> rows = Rows(side, sql, values);
        return rows.isEmpty() ? QString() : rows.first().value(0);
    }

    // Every table's checksum: what a refused operation must leave as it was.
    static QStringList Snapshot(Side &side)
    {
        QStringList sums;
        for (const QStringList &table : Rows(side, QStringLiteral("SHOW TABLES")))
            sums << Rows(side, QStringLiteral("CHECKSUM TABLE `%1`").arg(table.first())).value(0).join(u'=');
        return sums;
    }

    // The files under a folder, with their sizes.
    static QStringList Files(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            files << it.filePath() + QStringLiteral(" ") + QString::number(it.fileInfo().size());
        }
        files.sort();
        return files;
    }

    QString WorkFolder() const { return system.path() + QStringLiteral("/vek/Transf/Kwen"); }
    QString Subfolder(const QString &etab) const { return cle.path() + u'/' + etab; }

    // The boxes recorded and answered instead of shown.
    void RepondAuxBoites()
    {
        SetMessageDlgResponder([this](const MessageDlgShown &m) {
            shown.append({m.text, m.kind});
            if (!answers.isEmpty())
                return answers.takeFirst();
            return int(m.buttons & mbYes ? mrYes : mrOk);
        });
    }

    bool WasShown(const QString &text) const
    {
        for (const Shown &s : shown)
            if (s.text.contains(text))
                return true;
        return false;
    }

    QString ShownTexts() const
    {
        QStringList texts;
        for (const Shown &s : shown)
            texts << s.text;
        return texts.join(QStringLiteral(" | "));
    }

    // --- Driving the wizards as a user ------------------------------------------

    // From the wizard's first page to "&Terminer": the attached establishment
    // (support wizard), the kind, the folder typed. False when a step could
    // not be taken (the kind disabled, "Suivant" disabled).
    static bool Drive(TransfertWizard &wizard, int type, const QString &folder, const QString &etabSACD = {})
    {
        if (auto *support = qobject_cast<TfrmTransfertSupport *>(&wizard); support && !etabSACD.isEmpty()) {
            QTreeWidget *list = wizard.Mode == 1 ? support->lvTransfert : support->lvReception;
            const QList<QTreeWidgetItem *> items = list->findItems(etabSACD, Qt::MatchExactly);
            if (items.isEmpty())
                return false;
            list->setCurrentItem(items.first());
        }
        const GroupeTypes &group = wizard.Mode == 1 ? wizard.rgTransfert : wizard.rgReception;
        const int index = int(group.Types.indexOf(type));
        if (index < 0 || !group.Groupe->Item(index)->isEnabled())
            return false;
        QTest::mouseClick(group.Groupe->Item(index), Qt::LeftButton);
        if (!wizard.BtNext->isEnabled())
            return false;
        QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
        wizard.edDossier->setFocus();
        QTest::keyClicks(wizard.edDossier, folder);
        if (!wizard.BtNext->isEnabled())
            return false;
        QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
        if (!wizard.BtNext->isEnabled() || wizard.BtNext->text() != QStringLiteral("&Terminer"))
            return false;
        QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
        return true;
    }

    // One operation through a wizard shown on its own: its modal result
    // (mrOk after a completed operation, mrNone when it stayed open).
    template <class Wizard>
    int Run(Side &side, int mode, int type, const QString &etabSACD = {})
    {
        Use(side);
        Wizard wizard(*side.dm, *side.transfert);
        wizard.Mode = mode;
        wizard.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        const bool driven = Drive(wizard, type, cle.path(), etabSACD);
        EXPECT_TRUE(driven) << "assistant non conduit jusqu'au bout, type " << type;
        return wizard.isVisible() ? int(mrNone) : wizard.result();
    }

    int Attached(int mode, int type) { return Run<TfrmTransfertSACD>(sacd, mode, type); }
    int Supporting(int mode, int type) { return Run<TfrmTransfertSupport>(support, mode, type, kSacd); }

    // --- Reading a zip back as a peer does ----------------------------------------

    static QJsonObject ReadZip(const QString &zip)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(EXCHANGE_FIXTURES "/../exchange_readback.py"), zip});
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    static inline Side sacd, support;
    QTemporaryDir system, cle, programme;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TfrmMain> mainWindow;
    TServerLog log;
    QStringList logged;
    QList<Shown> shown;
    QList<int> answers;
};
