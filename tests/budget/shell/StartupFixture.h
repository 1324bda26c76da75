#pragma once
// The budget program's start-up against the test's database: a root folder,
// registry, installation INI and installer's parameter file of the test's
// own, the log and the message boxes recorded, the login answered by a
// password script, and the logging server Eventra reached on the test's bus.

#include "../entry/DialogDriving.h"

#include "Globales.h"
#include "ImageComboBox.h"
#include "MessageVek.h"
#include "Registry.h"
#include "SelectEtab.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include <csignal>

struct LoggedEntry
{
    QString type, msg, detail;
};

class StartupFixture : public testing::Test
{
public:
    // Set while a client of the test program's own keeps the logging server
    // running: the tests then need not wait for it to end.
    static inline bool s_logServerKept = false;

protected:
    static inline const QString kIniKwen = QStringLiteral("C:\\RozIroda\\Kwen\\Kwen.ini");
    static inline const QString kDossierInstall = QStringLiteral("C:\\WinTmp\\Kwen\\");

    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        // The test's own connections to the budget database would count as
        // other users: it reads and writes through information_schema.
        db.app().close();
        db.admin().close();
        env = std::make_unique<TestEnvironment>();
        for (const char *name : {"TMPDIR", "VEK_DB_NAME", "VEK_LOGIN_PASSWORD_FILE", "XDG_RUNTIME_DIR"})
            savedSettings.append({name, qgetenv(name)});
        QDir().mkpath(env->path(QStringLiteral("tmp")));
        qputenv("TMPDIR", env->path(QStringLiteral("tmp")).toLocal8Bit());
        qputenv("VEK_DB_NAME", db.name().toLocal8Bit());
        qunsetenv("VEK_LOGIN_PASSWORD_FILE");
        writeInstallation(db.host());
        resetDatabase();

        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &, const QString &detail) {
            logged.append({type, msg, detail});
        });
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return int(mrOk);
        });
        DemarrageOK = false;
    }

    void TearDown() override
    {
        noteLogServer();
        if (dm) {
            dm->dmMainDestroy();
            dm.reset();
        }
        dmMain = nullptr;
        SupprimeDossierTemp();
        SetMessageDlgResponder(nullptr);
        TServerLog::SetRecorder(nullptr);
        waitForLogServerEnd();
        for (const auto &[name, value] : savedSettings) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        env.reset();
    }

    // --- The installation --------------------------------------------------

    void setRegistryValue(const QString &name, const QString &value)
    {
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\Dranvel\\Vek"), true));
        registry.writeString(name, value);
    }

    void removeRegistryValue(const QString &name)
    {
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\Dranvel\\Vek"), true));
        registry.deleteValue(name);
    }

    void writeInstallIni(const QByteArray &content)
    {
        ASSERT_FALSE(env->writeFile(QStringLiteral("RozIroda/Kwen/Kwen.ini"), content).isEmpty());
    }

    static QByteArray installIni(const QString &server, const QString &tmp)
    {
        return QStringLiteral("[LANCEUR]\r\nExe=Quillmar\r\n[KWEN]\r\nSRV=%1\r\nTMP=%2\r\n").arg(server, tmp).toLatin1();
    }

    // The installer's parameter file of the test server (and its key file)
    // under the test's root, where the program derives QobInst's password from.
    void writeInstallation(const QString &server)
    {
        setRegistryValue(QStringLiteral("INI_KWEN"), kIniKwen);
        writeInstallIni(installIni(server, kDossierInstall));
        ASSERT_TRUE(env->copyInstallerParameterFile()) << "VEK_DB_PARAM_FILE absent";
    }

    // Passwords typed in turn into the login dialog.
    void scriptLogin(const QStringList &passwords)
    {
        const QString file = env->writeFile(QStringLiteral("login.txt"), passwords.join(u'\n').toUtf8());
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        qputenv("VEK_LOGIN_PASSWORD_FILE", file.toLocal8Bit());
    }

    // --- The database, seen from information_schema ------------------------

    static QSqlDatabase side()
    {
        static QSqlDatabase connection = [] {
            TestDatabase &db = TestDatabase::shared();
            return db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
        }();
        return connection;
    }

    // A statement on the test's database; "%1" stands for its name.
    static void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(side());
        query.prepare(sql.arg(TestDatabase::shared().name()));
        for (const QVariant &value : values)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString() << " : " << sql.toStdString();
    }

    // An establishment as the program's windows leave it: charts of accounts
    // and chapters of both years, the null management code, its town and its
    // attachment filled in.
    static void makeEtab(const QString &id, const QString &nom)
    {
        exec(QStringLiteral("CALL `%1`.SPINSERTETABLISSEMENT(?, ?, '01', 'PARIS', 'M')"), {id, nom});
        for (int year : {2010, 2011}) {
            exec(QStringLiteral("CALL `%1`.SPINSERTFROMPLANCOMPTEREF(?, 'A')"), {year});
            exec(QStringLiteral("CALL `%1`.SPINSERTFROMCHAPITRESREF(?, ?, 'A')"), {id, year});
        }
        exec(QStringLiteral("CALL `%1`.SPCREATENULLGESTION(?)"), {id});
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET VILLE = 'LYON', COLLECTIVITE_RAT = 'REG69', "
                            "LIB_COL_RAT = 'REGION RHONE' WHERE ETABLISSEMENT_ID = ?"),
             {id});
    }

    static QVariant value(const QString &sql)
    {
        QSqlQuery query(side());
        if (!query.exec(sql.arg(TestDatabase::shared().name())) || !query.next())
            return {};
        return query.value(0);
    }

    static QString connecte()
    {
        return value(QStringLiteral("SELECT CONNECTE FROM `%1`.UTILISATEURS WHERE NOM = 'KWENUSER'")).toString();
    }

    // Complete constants (no installation dialog), the user unmarked, its
    // password as the image delivered it.
    static void resetDatabase()
    {
        static const QVariant imageHash =
            value(QStringLiteral("SELECT MOT_DE_PASSE FROM `%1`.UTILISATEURS WHERE NOM = 'KWENUSER'"));
        exec(QStringLiteral("UPDATE `%1`.CONSTANTES SET NOMENCLATURE_REFERENCE = 'O', CODE_METROPOLE = 'M', "
                            "ANNEE_EXERCICE = 2011, FORMAT_DATE = 'dd/MM/yyyy', EXPRESSION_EURO_ID = NULL"));
        exec(QStringLiteral("UPDATE `%1`.UTILISATEURS SET CONNECTE = 'N', MOT_DE_PASSE = ? WHERE NOM = 'KWENUSER'"),
             {imageHash});
    }

    // --- Start-up ----------------------------------------------------------

    // dmMainCreate as the program runs it; DemarrageOK afterwards.
    bool start()
    {
        DemarrageOK = true;
        dm = std::make_unique<TdmMain>();
        dmMain = dm.get();
        dm->dmMainCreate();
        noteLogServer();
        return DemarrageOK;
    }

    QStringList messages(const QString &type = {}) const
    {
        QStringList out;
        for (const LoggedEntry &entry : logged)
            if (type.isEmpty() || entry.type == type)
                out << entry.msg;
        return out;
    }

    QStringList dialogTexts() const
    {
        QStringList out;
        for (const MessageDlgShown &shown : dialogs)
            out << shown.text;
        return out;
    }

    // Answers the establishment choice of the started program with etab and
    // waits until it is the current one.
    static void chooseEtab(const QString &etab)
    {
        WhenShown<TdlgSelectEtab>([etab](TdlgSelectEtab &dialog) {
            for (int i = 0; i < dialog.cbListEtab->count(); ++i)
                if (dialog.cbListEtab->itemText(i).startsWith(etab))
                    dialog.cbListEtab->setCurrentIndex(i);
            QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        });
        ASSERT_TRUE(QTest::qWaitFor([etab] { return EtabCourant == etab; }, 10000));
    }

    // The logging server of the moment, noted so that the test's end waits
    // for it: it saves its file into the test's folder as it ends.
    void noteLogServer()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(TServerLog::ProgId).value())
            return;
        const uint pid = bus.interface()->servicePid(TServerLog::ProgId).value();
        if (pid != 0 && !logServers.contains(pid))
            logServers.append(pid);
    }

    void waitForLogServerEnd()
    {
        if (s_logServerKept)
            return;
        noteLogServer();
        for (const uint pid : std::as_const(logServers))
            EXPECT_TRUE(QTest::qWaitFor([pid] { return ::kill(pid_t(pid), 0) != 0; }, 10000))
                << "le serveur de messages " << pid << " ne s'est pas arrêté";
        logServers.clear();
    }

    std::unique_ptr<TestEnvironment> env;
    QList<QPair<const char *, QByteArray>> savedSettings;
    std::unique_ptr<TdmMain> dm;
    QList<LoggedEntry> logged;
    QList<uint> logServers;
    QList<MessageDlgShown> dialogs;
};
