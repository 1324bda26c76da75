// The installer as the README's run command gives it: the sample machine made
// by scripts/pindle.sh, the program copied there and started as run.sh starts
// it, and a user (PindleDriver, loaded into the program) at its real windows
// and message boxes, until the program ends by itself.
#include "InstallerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

QString str(const char *text) { return QString::fromUtf8(text); }

// As the boxes show them: Unix line breaks, a question mark kept on its line.
const QString kTerminee = str("Installation terminée.\n\nVoulez-vous relancer une autre session d'installation\u00A0?");
const QString kQuitter = str("L'installation des applications du ministère de\nl'Dranvel n'est pas terminée.\n\n"
                             "Etes-vous certain de vouloir quitter le programme\u00A0?");

constexpr int kProgramTimeoutMs = 300000;

class PindleSample : public InstallerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VEK_DB_PARAM_FILE")) << "the test server's parameter file";
        machine = env.path(str("pindle"));
    }

    // Makes the machine, then runs the program there with the user's steps
    // until it ends; false when it had to be stopped.
    bool Run(const QStringList &steps)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(str("PINDLE_DRIVER_STEPS"), steps.join(u'\n'));
        environment.insert(str("PINDLE_DRIVER_TRANSCRIPT"), env.path(str("transcript.jsonl")));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(str("bash"), {str("-c"),
                                    str("source \"$1/scripts/pindle.sh\" && vek_pindle_machine \"$2\" \"$3\" && "
                                        "LD_PRELOAD=\"$4\" vek_pindle_start \"$2\""),
                                    str("pindle"), qEnvironmentVariable("VEK_SOURCE_ROOT"), machine,
                                    qEnvironmentVariable("VEK_BINARY_ROOT"), str(PINDLE_DRIVER)});
        if (program.waitForFinished(kProgramTimeoutMs))
            return true;
        program.kill();
        program.waitForFinished();
        return false;
    }

    // The driver's entries: the boxes met, and what stopped the program if it had to.
    QList<QJsonObject> Transcript() const
    {
        QList<QJsonObject> entries;
        for (const QByteArray &line : TestEnvironment::contentOf(env.path(str("transcript.jsonl"))).split('\n'))
            if (!line.isEmpty())
                entries << QJsonDocument::fromJson(line).object();
        return entries;
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const QJsonObject &entry : Transcript())
            texts << entry.value(str("boite")).toString(entry.value(str("inattendue")).toString());
        return texts;
    }
    std::string Told() const
    {
        QStringList lines;
        for (const QJsonObject &entry : Transcript())
            lines << QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
        return lines.join(u'\n').toStdString();
    }
    bool OnF(const char *path) const { return QFileInfo::exists(machine + str("/drives/F/") + str(path)); }

    QString machine;
    QProcess program;
};

TEST_F(PindleSample, TheServerKindInstallsToTheEndAndItsButtonsEndTheProgram)
{
    ASSERT_TRUE(Run({str("clic &Suivant >"), str("clic Installation d'un poste serveur"), str("clic &Suivant >"),
                     str("coche Comptabilité"), str("coche Paie des personnels"), str("coche Annuaire"),
                     str("clic &Suivant >"), str("clic &Installer"), str("boite &Non")}))
        << Told();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << Told();
    EXPECT_EQ(Boxes(), QStringList{kTerminee}) << Told();

    for (const char *installed : {"compta/compta.txt", "compta/guide.txt", "paie/paie.txt", "annuaire/annuaire.txt"})
        EXPECT_TRUE(OnF(installed)) << installed;
    const QString log = QString::fromLatin1(
        TestEnvironment::contentOf(machine + str("/drives/F/RozIroda/QOB_Inst/Param/LogFile.txt")));
    EXPECT_TRUE(log.startsWith(str("Début de la session d'installation"))) << log.toStdString();
    EXPECT_FALSE(log.contains(str("Echec"))) << log.toStdString();
}

TEST_F(PindleSample, LeavingFromTheKindPageAsksOnce)
{
    ASSERT_TRUE(Run({str("clic &Suivant >"), str("clic &Annuler"), str("boite &Oui")})) << Told();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << Told();
    EXPECT_EQ(Boxes(), QStringList{kQuitter}) << Told();
}

} // namespace
