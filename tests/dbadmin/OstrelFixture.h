#pragma once
// The database manager against the test's database: a root folder, registry
// and database list of the test's own, the installer's parameter file that
// QobInst's password is derived from, a history database of the test's own,
// and the log and the message boxes recorded.

#include "MainForm.h"
#include "MessageVek.h"
#include "Registry.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UdmMain.h"
#include "dbf_tools.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

// The test program's history database goes when the program ends.
class HistoryCleanup : public testing::Environment
{
public:
    void TearDown() override
    {
        if (!TestDatabase::serverAvailable() || !TestDatabase::shared().isValid())
            return;
        TestDatabase &db = TestDatabase::shared();
        QSqlDatabase admin = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
        QSqlQuery drop(admin);
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS `hist_%1`").arg(db.name()));
    }
};

// A side connection of the administration account, for what the test itself
// reads and writes.
inline QSqlDatabase sideConnection()
{
    static const QString name = [] {
        TestDatabase &db = TestDatabase::shared();
        return db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema")).connectionName();
    }();
    return QSqlDatabase::database(name, false);
}

struct Logged
{
    QString type, msg, detail;
};

// One section of the database list, as an installation writes it.
struct SectionListe
{
    QString name;
    QStringList lines;   // "KEY=value"
};

class OstrelFixture : public testing::Test
{
protected:
    static inline const QString kListe = QStringLiteral("C:\\RozIroda\\Ostrel\\Bases.ini");
    static inline const QString kListeLocale = QStringLiteral("RozIroda/Ostrel/Bases.ini");

    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        logged.clear();
        dialogs.clear();
        // The test's own connections on its database would count as users.
        db.app().close();
        db.admin().close();
        env = std::make_unique<TestEnvironment>();
        for (const char *name : {"TMPDIR", "VEK_HISTORY_DATABASE", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"})
            saved.append({name, qgetenv(name)});
        QDir().mkpath(env->path(QStringLiteral("tmp")));
        qputenv("TMPDIR", env->path(QStringLiteral("tmp")).toLocal8Bit());
        qputenv("VEK_HISTORY_DATABASE", historyName().toLocal8Bit());
        // No PDF reader of the machine's desktop is seen.
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            const QString folder = env->path(QStringLiteral("xdg/") + QLatin1String(name));
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
        ASSERT_TRUE(env->copyInstallerParameterFile()) << "VEK_DB_PARAM_FILE absent";
        setRegistry(QStringLiteral("SRV_LOC"), db.host());
        setRegistry(QStringLiteral("INI_LOC"), kListe);
        writeList({{QStringLiteral("KWEN"), baseLines()}});

        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &, const QString &detail) {
            logged.append({type, msg, detail});
        });
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            if (shown.kind >= 0)   // the log client's own notice has kind -1
                dialogs.append(shown.text);
            return int(mrOk);
        });
        SetMessageDlgCleansText(true);
    }

    void TearDown() override
    {
        form.reset();
        dm.reset();
        Ostrel::SupprimeDossierTemp();
        SetMessageDlgResponder({});
        SetMessageDlgCleansText(false);
        TServerLog::SetRecorder({});
        for (const auto &[name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        saved.clear();
        env.reset();
    }

    // The history database of this test program, dropped when it ends.
    static QString historyName() { return QStringLiteral("hist_") + TestDatabase::shared().name(); }

    // The lines of the section naming the test's database, as the budget
    // program's installation writes them.
    static QStringList baseLines()
    {
        const TestDatabase &db = TestDatabase::shared();
        return {QStringLiteral("BASE=") + db.name(), QStringLiteral("USER=") + db.appUser(),
                QStringLiteral("PREF=KWEN"), QStringLiteral("DESC=Préparation budgétaire 2011"),
                QStringLiteral("PROC=0"), QStringLiteral("VER=1.1"), QStringLiteral("TRI=5"),
                QStringLiteral("ROUTINES=KWEN")};
    }

    static void setRegistry(const QString &name, const QString &value)
    {
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(Ostrel::kCleOstrel, true));
        registry.writeString(name, value);
    }

    static void removeRegistry(const QString &name)
    {
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(Ostrel::kCleOstrel, true));
        registry.deleteValue(name);
    }

    // The database list, in the installation's code page and line ends.
    void writeList(const QList<SectionListe> &sections, const QString &relative = kListeLocale)
    {
        QByteArray content;
        for (const SectionListe &section : sections) {
            content += "[" + section.name.toLatin1() + "]\r\n";
            for (const QString &line : section.lines)
                content += line.toLatin1() + "\r\n";
        }
        ASSERT_FALSE(env->writeFile(relative, content).isEmpty());
    }

    // The program's start: the data module, then the main window.
    Ostrel::TMainForm &start(const QStringList &arguments = {})
    {
        dm = std::make_unique<Ostrel::TdmMain>(arguments);
        form = std::make_unique<Ostrel::TMainForm>(*dm);
        return *form;
    }

    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 0; i < form->cbBDD->count(); ++i)
            texts << form->cbBDD->itemText(i);
        return texts;
    }

    // A database chosen in the list, as the user picks it.
    void choose(const QString &text)
    {
        const int index = form->cbBDD->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        form->cbBDD->setCurrentIndex(index);
        emit form->cbBDD->activated(index);
    }

    // The five operation buttons' states, in the window's order.
    QList<bool> buttons() const
    {
        return {form->sbSauvegarde->isEnabled(), form->sbRestaure->isEnabled(), form->sbHisto->isEnabled(),
                form->sbInit->isEnabled(), form->sbSupp->isEnabled()};
    }

    QStringList messages(const QString &type = {}) const
    {
        QStringList out;
        for (const Logged &entry : logged)
            if (type.isEmpty() || entry.type == type)
                out << entry.msg;
        return out;
    }

    std::unique_ptr<TestEnvironment> env;
    QList<QPair<const char *, QByteArray>> saved;
    std::unique_ptr<Ostrel::TdmMain> dm;
    std::unique_ptr<Ostrel::TMainForm> form;
    QList<Logged> logged;
    QStringList dialogs;
};
