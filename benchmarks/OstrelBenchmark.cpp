// Ostrel's backup and restore of a budget database with 300 chapters and
// 3,000 budget lines a year (the budget benchmarks' data maker), beside the
// client programs alone: the backup beside "mariadb-dump | zip -9", the restore
// over the existing database and into a missing one beside "mariadb <" of the
// same dump. Prints the dump's and the image's sizes and the times.
//
//   source scripts/db.sh; vek_db_start <folder>     (the private MariaDB)
//   bench_ostrel [runs]                               (3 runs by default)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "ClientMySQL.h"
#include "FichiersTravail.h"
#include "ParamInstallFile.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmSauvRest.h"
#include "VekError.h"
#include "ZipArchive.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// 300 chapters × 10 accounts × 1 code gives the 3,000 lines a year that the report prints as a
// product of the same fields.
constexpr BenchBudgetSize kSize{300, 10, 1};

// Wall-clock milliseconds. An exception from the work passes straight through, so a failed step
// yields no figure.
qint64 chrono(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

// A shell line of the baseline; throws when it fails.
void shell(const QString &line)
{
    // Going through sh is what makes the pipes and redirections of the baseline commands work;
    // QProcess alone would pass them on as plain arguments.
    QProcess process;
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), line});
    // -1 waits without limit, where the default would give up after 30 seconds. A false return
    // also covers a shell that could not be started.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error((line + QStringLiteral(" : ") + QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
}

// The last column is Ostrel's median over the client programs': 3.00 s beside 2.00 s prints x
// 1.50, and a value below 1 means Ostrel was faster.
void ligne(const char *what, const QList<qint64> &ours, const char *reference, const QList<qint64> &bare)
{
    std::printf("%-36s %6.2f s   %-22s %6.2f s   x %.2f\n", what, BenchMedian(ours), reference, BenchMedian(bare),
                BenchMedian(ours) / BenchMedian(bare));
}

} // namespace

int main(int argc, char **argv)
{
    return BenchMainOnDatabase(argc, argv, {.runsArgument = 1, .defaultRuns = 3}, [&](TestDatabase &db, int runs) {
        // The number given to LettreCleEtab must be the numeric value of the seven digits before
        // it, since the letter is computed from it.
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        MakeBenchBudget(db.admin(), etab, kSize);
        // The runs drop and recreate this database, so the connections opened on it are closed
        // once the data is made.
        db.admin().close();
        db.app().close();

        QTemporaryDir temporary;
        const QString travail = temporary.filePath(QStringLiteral("travail"));
        Ostrel::CreeDossierPrive(travail);
        QString erreur;
        Ostrel::ContexteSauvRest contexte;
        contexte.Admin = ConnectionSettings{QStringLiteral("localhost"), db.port(), QStringLiteral("information_schema"),
                                            db.adminUser(), db.adminPassword()};
        // Opened on information_schema rather than on the budget database, so the connection's
        // current database still exists after each drop.
        QSqlDatabase admin = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("information_schema"));
        // The copied QSqlDatabase is a handle on the same connection; each call returns that one
        // and opens no other.
        contexte.Connexion = [admin] { return admin; };
        contexte.DossierTemp = travail + u'/';
        contexte.CleDerivation = ParamInstallFile::derivationKey(qEnvironmentVariable("VEK_DB_PARAM_FILE"), &erreur);
        contexte.Base.Base = db.name();
        contexte.Base.User = db.appUser();
        contexte.Base.Pref = QStringLiteral("KWEN");
        Ostrel::TdmSauvRest module(contexte, false);

        // The baseline's account, in an option file of its own.
        const QString options = Ostrel::CreeFichierTravail(travail, QStringLiteral(".cnf"), &erreur);
        Ostrel::EcritFichierTravail(options,
                                    QStringLiteral("[client]\nuser=%1\npassword=%2\nhost=127.0.0.1\nport=%3\nprotocol=TCP\n")
                                        .arg(db.adminUser(), db.adminPassword())
                                        .arg(db.port())
                                        .toUtf8(),
                                    &erreur);
        const QString dump = temporary.filePath(QStringLiteral("base.sql"));
        const QString zip = temporary.filePath(QStringLiteral("base.zip"));
        // --defaults-file has to be the first option for the client programs to accept it. With
        // --databases and --add-drop-database the dump drops, creates and selects the database
        // itself, so one file serves both restores, over an existing database and into a missing
        // one.
        const QString dumpCommand = QStringLiteral("%1 --defaults-file=%2 --add-drop-database --single-transaction "
                                                   "--disable-keys --routines --quick --databases -- %3")
                                        .arg(Ostrel::ChercheProgrammeMySQL(Ostrel::kProgrammeDump), options, db.name());
        const QString client = QStringLiteral("%1 --defaults-file=%2 --batch")
                                   .arg(Ostrel::ChercheProgrammeMySQL(Ostrel::kProgrammeClient), options);
        // The single quotes keep the shell from taking the backticks around the name as a command
        // substitution.
        const QString drop = QStringLiteral("%1 -e 'DROP DATABASE `%2`'").arg(client, db.name());

        QList<qint64> sauvegarde, dumpZip, restaure, restaureBrut, cree, creeBrut;
        qint64 tailleImage = 0;
        for (int run = 0; run < runs; ++run) {
            // Each run writes its own image, and both of its restores read that one.
            const QString image = temporary.filePath(QStringLiteral("KWEN_%1.mbk").arg(run));
            sauvegarde.append(chrono([&] { tailleImage = module.CreeImage({}, QStringLiteral("Banc"), image).Taille; }));
            // zip adds to an archive that already exists, so the previous run's file is removed
            // first, outside the timing. On the first run there is nothing to remove.
            QFile::remove(zip);
            dumpZip.append(chrono([&] { shell(dumpCommand + QStringLiteral(" | zip -9 -q ") + zip + QStringLiteral(" -")); }));
            // An untimed dump to a plain file, the input of both bare restores of this run; the
            // redirection overwrites the one before.
            shell(dumpCommand + QStringLiteral(" > ") + dump);
            // The database still exists here, and again for the bare restore that follows, so both
            // measure the replacement of a full database.
            restaure.append(chrono([&] { module.Restauration(image, false); }));
            restaureBrut.append(chrono([&] { shell(client + QStringLiteral(" < ") + dump); }));
            // Each restore below recreates the database, hence one drop before each of them. The
            // bare one comes last and leaves a full database for the next run's backup.
            shell(drop);
            cree.append(chrono([&] { module.Restauration(image, false); }));
            shell(drop);
            creeBrut.append(chrono([&] { shell(client + QStringLiteral(" < ") + dump); }));
        }
        std::printf("base de %d chapitres, %d lignes par exercice ; %d passages, médianes\n", kSize.chapters,
                    kSize.chapters * kSize.accounts * kSize.codes, runs);
        // The sizes are those of the last run: tailleImage, the dump and the archive are all
        // replaced on each pass.
        std::printf("dump SQL : %lld octets ; image : %lld octets ; zip -9 du dump : %lld octets\n",
                    QFileInfo(dump).size(), tailleImage, QFileInfo(zip).size());
        ligne("sauvegarde (image chiffrée)", sauvegarde, "mariadb-dump | zip -9", dumpZip);
        ligne("restauration sur la base existante", restaure, "mariadb < dump", restaureBrut);
        ligne("restauration dans une base absente", cree, "mariadb < dump", creeBrut);
    });
}
