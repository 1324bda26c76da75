// Restoring a 50 MB backup image through the InterBase tools manager, its
// worker thread and its progress window, beside gbak alone restoring the same
// image with the same options, in turns.
//
//   scripts/firebird.sh start; source scripts/firebird.sh; vek_fb_use <folder>
//   bench_ib_restore [rounds]            (default 3)
//
// SYSDBA's password is the one the scripts give the private server: the
// setting VEK_FB_SYSDBA_PASSWORD, else derived from VEK_FB_SOURCE_MDP.

#include "BenchBudget.h"
#include "UIbManager.h"
#include "UParamInstall.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Builds a database of generated rows, backs it up once into an image, then restores that image
// twice a round: by gbak run directly, then by TIbManager. Both use the same SYSDBA password,
// obtained first, and each writes a database file of its own that is deleted after its timing. A
// failed tool or restore throws, and main catches it, so the working folder is removed on success
// and on failure alike.
constexpr int kRows = 50000; // about 1 KB each

struct Bench
{
    QString folder;   // lower case: the server's paths are
    QString password;

    // Starts from the program's own environment, so that the sourced server settings reach the
    // tools, and adds the credentials, which Firebird's tools read from ISC_USER and ISC_PASSWORD.
    // The password must therefore be filled in before the first Run.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        environment.insert(QStringLiteral("ISC_PASSWORD"), password);
        return environment;
    }
    void Run(const QString &tool, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("/usr/bin/") + tool, arguments);
        // The wait has no time limit, since a restore can be long. It also returns false when the
        // tool could not start; the message then holds little more than the tool's name.
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            throw std::runtime_error((tool + QStringLiteral(" : ") + QString::fromLocal8Bit(process.readAll())).toStdString());
    }
};

// Writes its settings file into the folder, which must already exist; the file goes when main
// removes the folder.
QString SysdbaPassword(const QString &folder)
{
    TParamInstall param;
    param.SourceMDP = qEnvironmentVariable("VEK_FB_SOURCE_MDP", QStringLiteral("0750001U"));
    if (!param.EcritFichier(folder + QStringLiteral("/Qob_Inst.ini")))
        throw std::runtime_error(param.Message.toStdString());
    return MotDePasseSysdba(param);
}

void MakeImage(const Bench &bench, const QString &image)
{
    const QString source = bench.folder + QStringLiteral("/source.fdb");
    QFile script(bench.folder + QStringLiteral("/source.sql"));
    script.open(QIODevice::WriteOnly);
    // The terminator becomes ^ because the block contains semicolons, at which isql would
    // otherwise cut it. Each row holds a 36-character identifier padded to 1,000 with repeats of a
    // second one, so 50,000 rows make about 50 million characters, numbered 0 to 49,999.
    script.write(QStringLiteral("create database '%1';\n"
                                "create table D (N integer not null primary key, S varchar(1000));\ncommit;\n"
                                "set term ^;\nexecute block as declare i integer = 0; begin\n"
                                "  while (i < %2) do begin\n"
                                "    insert into D values (:i, rpad(uuid_to_char(gen_uuid()), 1000, uuid_to_char(gen_uuid())));\n"
                                "    i = i + 1;\n  end\nend^\nset term ;^\ncommit;\n")
                     .arg(AdresseIB(QString(), source))
                     .arg(kRows)
                     .toLatin1());
    // Closing flushes the script to disk before isql, another process, reads it.
    script.close();
    bench.Run(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), script.fileName()});
    bench.Run(QStringLiteral("gbak"), {QStringLiteral("-b"), AdresseIB(QString(), source), image});
    QFile::remove(source);
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper middle
// value: for 1, 2, 3, 4 the index is 4 / 2 = 2, hence 3. The list must not be empty, which at
// least one round guarantees.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its display platform when it is built.
    BenchUseOffscreen();
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VEK_FB_PORT")) {
        std::fprintf(stderr, "Pas de serveur Firebird : « source scripts/firebird.sh; vek_fb_start <dossier> » d'abord.\n");
        return 1;
    }
    // Text that is not a number converts to 0, so "abc" gives one round, as does "-4".
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    Bench bench;
    // Base 36 writes digits and lower-case letters only, which keeps the path in lower case as
    // Bench needs.
    bench.folder = QStringLiteral("/tmp/vekbench-") + QString::number(QRandomGenerator::global()->generate(), 36);
    QDir().mkpath(bench.folder);
    int status = 0;
    try {
        bench.password = SysdbaPassword(bench.folder);
        const QString image = bench.folder + QStringLiteral("/image.fbk");
        QElapsedTimer timer;
        timer.start();
        MakeImage(bench, image);
        std::printf("image de %d lignes : %.1f Mo, faite en %.1f s\n", kRows, QFileInfo(image).size() / 1048576.0,
                    timer.elapsed() / 1000.0);

        std::vector<double> alone, manager;
        for (int round = 0; round < rounds; ++round) {
            const QString first = bench.folder + QStringLiteral("/seul.gdb");
            timer.restart();
            bench.Run(QStringLiteral("gbak"), {QStringLiteral("-R"), QStringLiteral("-verbose"), image, AdresseIB(QString(), first)});
            alone.push_back(timer.elapsed());
            QFile::remove(first);

            // Built anew each round and filled in before the clock restarts, so its setup is not
            // counted.
            TIbManager restore(QString(), QStringLiteral("LINUX"));
            restore.MotDePasse = bench.password;
            restore.FichierBase = bench.folder + QStringLiteral("/gestionnaire.gdb");
            restore.FichierImage = image;
            timer.restart();
            if (!restore.Restaure(QString()))
                throw std::runtime_error(restore.Message.toStdString());
            manager.push_back(timer.elapsed());
            QFile::remove(restore.FichierBase);
            std::printf("tour %d : gbak seul %.0f ms, gestionnaire et fenêtre %.0f ms\n", round + 1, alone.back(),
                        manager.back());
        }
        std::printf("médiane sur %d tours : gbak seul %.0f ms, gestionnaire %.0f ms, rapport %.2f\n", rounds, Median(alone),
                    Median(manager), Median(manager) / Median(alone));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    // Reached after a caught failure too, which is why the catch sets status instead of returning.
    QDir(bench.folder).removeRecursively();
    return status;
}
