// The entries the run command writes in the desktop's menu: written where the
// XDG rules put them, valid for desktop-file-validate, and launched as the
// desktop launches them (gio), each starting the run command with its
// program's argument and the run's settings, however odd the paths.
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Entree
{
    const char *fichier, *argument, *programme, *nom;
};

// What each entry of the menu starts.
const Entree kEntrees[] = {
    {"vek-quillmar.desktop", "", "budget/app/Quillmar", "Préparation budgétaire"},
    {"vek-ostrel.desktop", "ostrel", "dbadmin/Ostrel", "Gestion des bases de données"},
    {"vek-vek.desktop", "vek", "launcher/Vek", "Lanceur des applications"},
    {"vek-eventra.desktop", "journal", "logserver/Eventra", "Journal des messages"},
    {"vek-pindle.desktop", "pindle", "installer/Pindle", "Installateur (machine d'exemple)"},
};

struct Sortie
{
    int code = -1;
    QString texte;
};

Sortie Lance(const QString &programme, const QStringList &arguments, const QProcessEnvironment &environnement)
{
    QProcess process;
    process.setProcessEnvironment(environnement);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(programme, arguments);
    if (!process.waitForFinished(60000))
        return {-1, QStringLiteral("%1 ne s'est pas terminé").arg(programme)};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

class DesktopEntries : public testing::Test
{
protected:
    void SetUp() override
    {
        source = qEnvironmentVariable("VEK_SOURCE_ROOT");
        build = qEnvironmentVariable("VEK_BINARY_ROOT");
        ASSERT_FALSE(source.isEmpty() || build.isEmpty());
        environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("XDG_DATA_HOME"), env.path(QStringLiteral("données")));
        environnement.insert(QStringLiteral("VEK_ROOT"), racine);
        // The run command stands in a folder whose name needs quoting; its
        // stand-in notes what it was started with.
        ASSERT_FALSE(env.writeFile(QStringLiteral("dépôt \"vek\" $HOME/scripts/run.sh"),
                                   "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\"; printf '%s\\n' \"$VEK_ROOT\"; } "
                                   ">\"$0.tmp\" && mv \"$0.tmp\" \"$0.txt\"\n")
                         .isEmpty());
        ASSERT_TRUE(QFile::setPermissions(run(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString run() const { return env.path(QStringLiteral("dépôt \"vek\" $HOME/scripts/run.sh")); }
    QString dossier() const { return env.path(QStringLiteral("données/applications")); }

    // A function of scripts/desktop-entries.sh, in the test's environment.
    Sortie Script(const QString &commande, const QStringList &arguments = {}) const
    {
        return Lance(QStringLiteral("bash"),
                     QStringList{QStringLiteral("-c"),
                                 QStringLiteral("source \"$0/scripts/desktop-entries.sh\" && ") + commande, source}
                         + arguments,
                     environnement);
    }

    TestEnvironment env;
    QString source, build;
    const QString racine = QStringLiteral("/srv/vek run/100% \"racine\"\\$x");
    QProcessEnvironment environnement;
};

TEST_F(DesktopEntries, EachEntryIsValidAndStartsTheRunCommandWithItsProgram)
{
    const Sortie ecrites = Script(QStringLiteral("vek_desktop_entries \"$1\" \"$2\" VEK_ROOT VEK_ABSENT"), {run(), build});
    ASSERT_EQ(ecrites.code, 0) << ecrites.texte.toStdString();
    EXPECT_EQ(QDir(dossier()).entryList(QDir::Files).size(), int(std::size(kEntrees)));
    for (const Entree &entree : kEntrees) {
        SCOPED_TRACE(entree.fichier);
        const QString fichier = QDir(dossier()).filePath(QString::fromLatin1(entree.fichier));
        ASSERT_TRUE(QFileInfo::exists(fichier));
        const Sortie validation = Lance(QStringLiteral("desktop-file-validate"), {fichier}, environnement);
        EXPECT_EQ(validation.code, 0) << validation.texte.toStdString();
        EXPECT_TRUE(validation.texte.isEmpty()) << validation.texte.toStdString();
        const QString contenu = QString::fromUtf8(TestEnvironment::contentOf(fichier));
        EXPECT_TRUE(contenu.contains(QStringLiteral("\nName=") + QString::fromUtf8(entree.nom) + u'\n'))
            << contenu.toStdString();

        // Launched as the desktop launches it, from a session of other settings.
        QFile::remove(run() + QStringLiteral(".txt"));
        QProcessEnvironment session = environnement;
        session.insert(QStringLiteral("VEK_ROOT"), env.path(QStringLiteral("autre")));
        const Sortie lancee = Lance(QStringLiteral("gio"), {QStringLiteral("launch"), fichier}, session);
        ASSERT_EQ(lancee.code, 0) << lancee.texte.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(run() + QStringLiteral(".txt")); }, 10000));
        const QString argument = QString::fromLatin1(entree.argument);
        const QStringList attendu = argument.isEmpty() ? QStringList{QStringLiteral("0"), racine}
                                                       : QStringList{QStringLiteral("1"), argument, racine};
        EXPECT_EQ(QString::fromUtf8(TestEnvironment::contentOf(run() + QStringLiteral(".txt"))).split(u'\n', Qt::SkipEmptyParts),
                  attendu);

        // The run command starts the program of that argument, which the build made.
        const Sortie programme = Script(QStringLiteral("vek_run_program \"$1\""), {argument});
        EXPECT_EQ(programme.texte.trimmed(), QString::fromLatin1(entree.programme));
        EXPECT_TRUE(QFileInfo(QDir(build).filePath(programme.texte.trimmed())).isExecutable());
    }
}

// The XDG rules: a relative XDG_DATA_HOME is ignored for the home's folder.
TEST_F(DesktopEntries, ARelativeDataHomeMeansTheHomeFolder)
{
    environnement.insert(QStringLiteral("HOME"), env.path(QStringLiteral("maison")));
    environnement.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("relatif"));
    const Sortie ecrites = Script(QStringLiteral("vek_desktop_entries \"$1\" \"$2\""), {run(), build});
    ASSERT_EQ(ecrites.code, 0) << ecrites.texte.toStdString();
    EXPECT_TRUE(QFileInfo::exists(env.path(QStringLiteral("maison/.local/share/applications/vek-eventra.desktop"))));
}

} // namespace
