// The entries the run command writes in the desktop's menu: written where the
// XDG rules put them, valid for desktop-file-validate, and launched as the
// desktop launches them (gio), each starting the run command with its
// program's argument and every setting of the run, however odd the paths and
// values, with no password in an entry and no control character in its Exec.
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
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

// What the run command was started with: its arguments and its settings.
struct Depart
{
    QStringList arguments;
    QMap<QString, QString> reglages;
};

bool EstUnReglage(const QString &nom)
{
    static const QRegularExpression reglage(QStringLiteral("^(VEK_[A-Za-z0-9_]+|CMAKE_BUILD_TYPE)$"));
    return reglage.match(nom).hasMatch() && nom != u"VEK_RUN_SETTINGS";
}

QMap<QString, QString> ReglagesDe(const QProcessEnvironment &environnement)
{
    QMap<QString, QString> reglages;
    for (const QString &nom : environnement.keys())
        if (EstUnReglage(nom))
            reglages.insert(nom, environnement.value(nom));
    return reglages;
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
        // stand-in takes the settings as the run command does, then notes
        // its arguments and settings (NUL-separated).
        QString sourceCitee = source;
        sourceCitee.replace(u'\'', QStringLiteral("'\\''"));
        ASSERT_FALSE(env.writeFile(QStringLiteral("dépôt \"vek\" $HOME/scripts/run.sh"),
                                   "#!/bin/bash\nsource '" + sourceCitee.toUtf8() + "/scripts/desktop-entries.sh'\n"
                                   "vek_run_settings_from_menu\n"
                                   "{ printf '%s\\0' \"$#\" \"$@\"; env -0; } >\"$0.tmp\" && mv \"$0.tmp\" \"$0.txt\"\n")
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

    // Launches an entry as the desktop does, from the session's environment.
    Depart LanceEntree(const QString &fichier, const QProcessEnvironment &session) const
    {
        const QString note = run() + QStringLiteral(".txt");
        QFile::remove(note);
        const Sortie lancee = Lance(QStringLiteral("gio"), {QStringLiteral("launch"), fichier}, session);
        EXPECT_EQ(lancee.code, 0) << lancee.texte.toStdString();
        if (!QTest::qWaitFor([&note] { return QFileInfo::exists(note); }, 10000)) {
            ADD_FAILURE() << "the entry did not start the run command";
            return {};
        }
        QStringList champs = QString::fromUtf8(TestEnvironment::contentOf(note)).split(u'\0');
        if (!champs.isEmpty())
            champs.removeLast(); // after the last NUL
        Depart depart;
        const int nombre = champs.value(0).toInt();
        depart.arguments = champs.mid(1, nombre);
        for (const QString &variable : champs.mid(1 + nombre)) {
            const QString nom = variable.section(u'=', 0, 0);
            if (EstUnReglage(nom))
                depart.reglages.insert(nom, variable.section(u'=', 1));
        }
        return depart;
    }

    TestEnvironment env;
    QString source, build;
    const QString racine = env.path(QStringLiteral("vek run/100% \"racine\"\\$x"));
    QProcessEnvironment environnement;
};

TEST_F(DesktopEntries, EachEntryIsValidAndStartsTheRunCommandWithItsProgram)
{
    const Sortie ecrites = Script(QStringLiteral("vek_desktop_entries \"$1\" \"$2\""), {run(), build});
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
        QProcessEnvironment session = environnement;
        session.insert(QStringLiteral("VEK_ROOT"), env.path(QStringLiteral("autre")));
        const Depart depart = LanceEntree(fichier, session);
        const QString argument = QString::fromLatin1(entree.argument);
        EXPECT_EQ(depart.arguments, argument.isEmpty() ? QStringList() : QStringList{argument});
        EXPECT_EQ(depart.reglages.value(QStringLiteral("VEK_ROOT")), racine);

        // The run command starts the program of that argument, which the build made.
        const Sortie programme = Script(QStringLiteral("vek_run_program \"$1\""), {argument});
        EXPECT_EQ(programme.texte.trimmed(), QString::fromLatin1(entree.programme));
        EXPECT_TRUE(QFileInfo(QDir(build).filePath(programme.texte.trimmed())).isExecutable());
    }
}

// A start from the menu behaves as the run that wrote the entry: it has every
// setting of that run, passwords and values on several lines included, and
// none of the session's own; no entry holds a password, and the file that
// keeps them is its owner's alone.
TEST_F(DesktopEntries, AStartFromTheMenuHasEveryRunSettingAndNoEntryHoldsAPassword)
{
    const QString motDePasse = QStringLiteral("mot de passe \"secret\" $1");
    environnement.insert(QStringLiteral("VEK_DB_APP_USER"), QStringLiteral("COMPTE2"));
    environnement.insert(QStringLiteral("VEK_DB_APP_PASSWORD"), motDePasse);
    environnement.insert(QStringLiteral("VEK_FIRST_USER_PASSWORD"), QStringLiteral("premier-secret"));
    environnement.insert(QStringLiteral("VEK_REGISTRY"), racine + QStringLiteral("/registre\nExec=touch injecte.ini"));
    environnement.insert(QStringLiteral("CMAKE_BUILD_TYPE"), QStringLiteral("Debug"));
    const Sortie ecrites = Script(QStringLiteral("vek_desktop_entries \"$1\" \"$2\""), {run(), build});
    ASSERT_EQ(ecrites.code, 0) << ecrites.texte.toStdString();
    EXPECT_EQ(QFile::permissions(racine + QStringLiteral("/menu.env")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    for (const QString &fichier : QDir(dossier()).entryList(QDir::Files)) {
        const QString contenu = QString::fromUtf8(TestEnvironment::contentOf(QDir(dossier()).filePath(fichier)));
        EXPECT_EQ(contenu.count(QStringLiteral("\nExec=")), 1) << contenu.toStdString();
        for (const QString &secret : {motDePasse, QStringLiteral("premier-secret"), QStringLiteral("COMPTE2")})
            EXPECT_FALSE(contenu.contains(secret)) << fichier.toStdString() << " : " << contenu.toStdString();
    }

    // The session has settings of its own, and lacks some of the run's.
    QProcessEnvironment session = environnement;
    session.insert(QStringLiteral("VEK_ROOT"), env.path(QStringLiteral("autre")));
    session.insert(QStringLiteral("VEK_DB_NAME"), QStringLiteral("autre_base"));
    session.remove(QStringLiteral("VEK_DB_APP_USER"));
    session.remove(QStringLiteral("VEK_DB_APP_PASSWORD"));
    session.remove(QStringLiteral("CMAKE_BUILD_TYPE"));
    const Depart depart = LanceEntree(QDir(dossier()).filePath(QStringLiteral("vek-ostrel.desktop")), session);
    EXPECT_EQ(depart.arguments, QStringList{QStringLiteral("ostrel")});
    EXPECT_EQ(depart.reglages, ReglagesDe(environnement));
}

// No control character reaches an Exec line, where a line break would add a
// key of its own: a run command or run folder holding one gets no entry.
TEST_F(DesktopEntries, APathWithAControlCharacterGetsNoEntry)
{
    const struct { const char *nom; QString runCommand, runFolder; } cas[] = {
        {"a line break in the run command", run() + QStringLiteral("\nExec=touch injecte"), racine},
        {"an escape in the run folder", run(), racine + QStringLiteral("\x1b[2J")},
        {"a tab in the run folder", run(), racine + QStringLiteral("\tici")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        environnement.insert(QStringLiteral("VEK_ROOT"), c.runFolder);
        const Sortie ecrites = Script(QStringLiteral("vek_desktop_entries \"$1\" \"$2\""), {c.runCommand, build});
        EXPECT_NE(ecrites.code, 0);
        EXPECT_TRUE(ecrites.texte.contains(QStringLiteral("le chemin contient un caractère de contrôle")))
            << ecrites.texte.toStdString();
        EXPECT_EQ(QDir(dossier()).entryList(QDir::Files), QStringList());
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
