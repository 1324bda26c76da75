// The exchange set of an attached establishment of N chapters (default 300)
// and ten budget lines a chapter each year (with its chapters, accounts and
// codes) sent from its database and received into its supporting
// establishment's, beside a bare zip and unzip of the same ten files with the
// family's zip layer; each the median of a few runs, all in one process.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_exchange [chapters] [runs]                  (default 300 and 5)
//
// Two fresh databases are made for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "EchangeSACD.h"
#include "Globales.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TransfertSACDData.h"
#include "TransfertSupportData.h"
#include "UdmMain.h"
#include "UdmTransfert.h"
#include "VekError.h"
#include "ZipArchive.h"
#include "ZipTransfert.h"
#include "dbf_tools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Fills two databases, one per establishment, then sends a year's set from the first into a folder
// and receives it from there into the second, timing the two steps apart. Each database has its
// own connection and transfer objects, but the current establishment, the year and the working
// date are globals, so main must switch the establishment before each step. The last zip sent is
// then unpacked, and its files feed the bare zip and unzip that the total is divided by.
const QString kSacd = QStringLiteral("0441234C");
const QString kSupport = QStringLiteral("0440001M");

struct Side
{
    explicit Side(TestDatabase &db) : dm()
    {
        // The settings go in before the connection opens, so that it reaches this side's database.
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        transfert = std::make_unique<TdmTransfert>(dm);
    }
    // Declared before transfert, which is built from it: members are destroyed in reverse order,
    // so dm outlives it.
    TdmMain dm;
    std::unique_ptr<TdmTransfert> transfert;
};

// Sets globals that both sides share, so it must be called before each send and each reception;
// otherwise the reception would run as the establishment that has just sent.
void Working(const QString &etab, QChar statut)
{
    EtabCourant = etab;
    StatutEtabCourant = statut;
    TypeSACDEtabCourant = u'A';
}

// The ten files zipped, then extracted again, with nothing else around.
qint64 BareZipAndUnzip(const QString &files, const QString &scratch)
{
    const QString zipFile = QDir(scratch).filePath(QStringLiteral("nu.zip"));
    // Each run uses the same path, so the previous zip is deleted, before the clock starts.
    QFile::remove(zipFile);
    QElapsedTimer timer;
    timer.start();
    {
        ZipArchive zip;
        // After a first failure ok stays false: the remaining files are skipped and commit is not
        // attempted, so one test below covers all these steps.
        bool ok = zip.open(zipFile, ZipArchive::Mode::Update);
        zip.setCompressionLevel(ZipArchive::kLibraryDefaultLevel);   // as the exchange zips
        for (const QString &name : FichiersEnsembleSACD())
            ok = ok && zip.addFile(QDir(files).filePath(name), name);
        if (!ok || !zip.commit())
            throw std::runtime_error(zip.errorString().toStdString());
    }
    ZipArchive zip;
    if (!zip.open(zipFile, ZipArchive::Mode::Read))
        throw std::runtime_error(zip.errorString().toStdString());
    // The files land in scratch itself while the sources sit in its envoi subfolder, so extraction
    // does not overwrite what the next run zips.
    for (const ZipArchive::Entry &entry : zip.entries())
        if (!zip.extractFlat(entry.index, scratch))
            throw std::runtime_error(zip.errorString().toStdString());
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    const int chapters = BenchRuns(argc, argv, 1, 300);
    return BenchMain(argc, argv, {.runsArgument = 2, .defaultRuns = 5}, [&](int runs) {
        QTemporaryDir system, cle, programme, scratch;
        // Set once the four folders exist and before the databases are made, so that later
        // temporary files placed by TMPDIR go into system and vanish with it.
        qputenv("TMPDIR", system.path().toLocal8Bit());
        DossierTemp = programme.path() + u'/';
        TestDatabase sacdDb, supportDb;
        if (!sacdDb.isValid() || !supportDb.isValid())
            throw std::runtime_error((sacdDb.error() + supportDb.error()).toStdString());
        MakeBenchBudget(sacdDb.admin(), kSacd, {chapters, 10, 1});
        // There is no WHERE clause: every establishment in this fresh database changes. Working
        // gives the sender the same '3' and 'A'.
        BenchExec(sacdDb.admin(), QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '3', TYPE_SACD = 'A'"));
        BenchExec(supportDb.admin(), QStringLiteral("CALL SPINSERTETABLISSEMENT(?, 'LYCEE SUPPORT', '17', 'NANTES', 'M')"),
                  {kSupport});
        BenchExec(supportDb.admin(), QStringLiteral("INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID) VALUES (?, ?)"),
                  {kSupport, kSacd});
        for (TestDatabase *db : {&sacdDb, &supportDb})
            BenchExec(db->admin(), QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = ?"), {kBenchExercice});
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));

        Side sacd(sacdDb), support(supportDb);
        TransfertSACDData envoi(sacd.dm, *sacd.transfert);
        TransfertSupportData reception(support.dm, *support.transfert);
        envoi.Annee = reception.Annee = kBenchExercice;
        QList<qint64> sent, received, bare;
        // Neither database is reset between runs: from the second run on, the reception works on a
        // database that has already received the set.
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            Working(kSacd, u'3');
            timer.start();
            if (!envoi.EffectuerTransfert(1, cle.path()))
                throw std::runtime_error("l'envoi a échoué");
            sent.append(timer.elapsed());
            Working(kSupport, u'2');
            timer.start();
            if (!reception.EffectuerReception(1, cle.path(), kSacd))
                throw std::runtime_error("la réception a échoué");
            received.append(timer.elapsed());
        }
        // The same files, as the last run sent them.
        const QString zip = NomZipTransfert(SousDossierTransfert(cle.path(), kSacd), kSacd, kBenchExercice,
                                            QStringLiteral("Saisie"));
        const QString files = QDir(scratch.path()).filePath(QStringLiteral("envoi"));
        QDir().mkpath(files);
        QString error;
        if (!ExtraitEnsemble(zip, files, FichiersEnsembleSACD(), &error))
            throw std::runtime_error(error.toStdString());
        qint64 bytes = 0;
        for (const QString &name : FichiersEnsembleSACD())
            bytes += QFileInfo(QDir(files).filePath(name)).size();
        for (int run = 0; run < runs; ++run)
            bare.append(BareZipAndUnzip(files, scratch.path()));

        std::printf("envoi de %d chapitres et %d lignes par exercice (%lld octets en dBase, zip de %lld octets), "
                    "médiane de %d\n",
                    chapters, chapters * 10, qlonglong(bytes), qlonglong(QFileInfo(zip).size()), runs);
        // The total is the sum of two medians, not the median of the runs' totals. With sends of
        // 1, 2 and 9 s and receptions of 9, 2 and 1 s it shows 2 + 2 = 4 s, though the runs took
        // 10, 4 and 10 s.
        std::printf("envoi + réception                          : %8.3f s (envoi %.3f s, réception %.3f s)\n",
                    BenchMedian(sent) + BenchMedian(received), BenchMedian(sent), BenchMedian(received));
        std::printf("zip et dézip nus des mêmes fichiers        : %8.3f s\n", BenchMedian(bare));
        // The timer counts whole milliseconds, so a tiny set can give a zero median; the ratio is
        // then left out.
        if (BenchMedian(bare) > 0)
            std::printf("rapport (envoi + réception) / zip nu       : %8.1f\n",
                        (BenchMedian(sent) + BenchMedian(received)) / BenchMedian(bare));
    });
}
