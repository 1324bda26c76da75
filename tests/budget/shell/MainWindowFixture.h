#pragma once
// The main window on the test's database: its own root folder and registry,
// a settings file with the display options the start writes, an empty desktop
// (no PDF application), and nothing registered in the command registry.

#include "CommandRegistry.h"
#include "KeyRegistry.h"
#include "Main.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSqlError>
#include <QTimer>

// Columns of a fixture row by name.
inline QVariantMap row(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto &[k, v] : values)
        map.insert(k, v);
    return map;
}

class MainWindowFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        env = std::make_unique<TestEnvironment>();
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            const QString folder = env->path(QString::fromLatin1(name));
            QDir().mkpath(folder);
            qputenv(name, folder.toLocal8Bit());
        }
        CommandRegistry::Clear();
        NomUtilisateur = QStringLiteral("KWENUSER");
        IsEPCPEtabCourant = false;
        dm->KeyIniFile = new TKeyIniFile(dm.get());
        dm->KeyIniFile->SetFileName(env->path(QStringLiteral("Quillmar.ini")));
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Options"));
        dm->KeyIniFile->WriteValue(QStringLiteral("ToolBar"), QStringLiteral("O"));
        dm->KeyIniFile->WriteValue(QStringLiteral("StatusBar"), QStringLiteral("O"));
        main = std::make_unique<TfrmMain>(*dm);
    }

    void TearDown() override
    {
        main.reset();
        CommandRegistry::Clear();
        env.reset();
        ShellFixture::TearDown();
    }

    // Shows the main window without the establishment choice it opens a
    // second after: with no chooser registered, that choice would add its own
    // error box to whatever event loop runs then on a loaded machine.
    void showMain()
    {
        main->show();
        main->Timer1->stop();
    }

    QAction *action(const char *name) const
    {
        auto *found = main->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QWidget *widget(const char *name) const
    {
        auto *found = main->findChild<QWidget *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // An establishment row with the columns the menu rules read.
    static void insertEtab(const QString &id, const QVariantMap &columns)
    {
        QString names = QStringLiteral("ETABLISSEMENT_ID, PATRONYME");
        QString marks = QStringLiteral("?, ?");
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names += QStringLiteral(", ") + it.key();
            marks += QStringLiteral(", ?");
        }
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.prepare(QStringLiteral("REPLACE INTO ETABLISSEMENTS (%1) VALUES (%2)").arg(names, marks)));
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("LYCEE ") + id);
        for (const QVariant &value : columns)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }

    bool logged_(const QString &type, const QString &msg) const
    {
        for (const LoggedMessage &m : logged)
            if (m.type == type && m.msg == msg)
                return true;
        return false;
    }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TfrmMain> main;
};
