// The executory export of a 300-chapter, 3,000-line establishment to the
// budget-accounting application (the eleven dBase files of its set written
// from the database, zipped, the transfer recorded), beside a bare zip of the
// same files with the family's zip layer; each the median of a few runs, all
// in one process.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_export [runs]                               (default 5)
//
// A fresh database is made for the run and dropped afterwards.

#include "AssistantExport.h"
#include "BenchBudget.h"
#include "BenchMain.h"
#include "Globales.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "UdmExport.h"
#include "UdmMain.h"
#include "VekError.h"
#include "ZipArchive.h"
#include "ZipTransfert.h"
#include "dbf_tools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

const QString kEtab = QStringLiteral("0441234C");

// The set's files zipped with nothing else around.
qint64 BareZip(const QString &files, const QStringList &names, const QString &scratch)
{
    const QString zipFile = QDir(scratch).filePath(QStringLiteral("nu.zip"));
    QFile::remove(zipFile);
    QElapsedTimer timer;
    timer.start();
    ZipArchive zip;
    bool ok = zip.open(zipFile, ZipArchive::Mode::Update);
    zip.setCompressionLevel(ZipArchive::kLibraryDefaultLevel);   // as the exchange zips
    for (const QString &name : names)
        ok = ok && zip.addFile(QDir(files).filePath(name), name);
    if (!ok || !zip.commit())
        throw std::runtime_error(zip.errorString().toStdString());
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    return BenchMain(argc, argv, {.runsArgument = 1, .defaultRuns = 5}, [&](int runs) {
        QTemporaryDir system, cle, programme, scratch;
        qputenv("TMPDIR", system.path().toLocal8Bit());
        DossierTemp = programme.path() + u'/';
        FormatMontant = QStringLiteral("%15.2f");
        TestDatabase db;
        if (!db.isValid())
            throw std::runtime_error(db.error().toStdString());
        MakeBenchBudget(db.admin(), kEtab, {300, 10, 1});
        BenchExec(db.admin(), QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '1', TYPE_SACD = 'A', "
                                             "RESULT_AC = 'A', EDITION_AC = 'O', SAH = 'N'"));
        BenchExec(db.admin(), QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = ?, NB_DECIMALES = 2"),
                  {kBenchExercice});
        EtabCourant = kEtab;
        StatutEtabCourant = u'1';
        TypeSACDEtabCourant = u'A';
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmExport exportation(dm);
        QList<qint64> exports, bare;
        for (int run = 0; run < runs; ++run) {
            TfrmAssistExport wizard(dm, exportation);
            wizard.Provisoire = false;
            wizard.edFolder->setText(cle.path());
            QElapsedTimer timer;
            timer.start();
            if (!wizard.ExportBudget())
                throw std::runtime_error("l'exportation a échoué");
            exports.append(timer.elapsed());
        }
        // The same files, as the last run zipped them.
        const QString zip = NomZipTransfert(cle.path(), kEtab, kBenchExercice, QStringLiteral("Exec"));
        const QStringList names = TdmExport::FichiersExport(false, true);
        const QString files = QDir(scratch.path()).filePath(QStringLiteral("export"));
        QDir().mkpath(files);
        QString error;
        if (!ExtraitEnsemble(zip, files, names, &error))
            throw std::runtime_error(error.toStdString());
        qint64 bytes = 0;
        for (const QString &name : names)
            bytes += QFileInfo(QDir(files).filePath(name)).size();
        for (int run = 0; run < runs; ++run)
            bare.append(BareZip(files, names, scratch.path()));

        std::printf("export exécutoire de 300 chapitres et 3 000 lignes (%lld octets en dBase, zip de %lld octets), "
                    "médiane de %d\n",
                    qlonglong(bytes), qlonglong(QFileInfo(zip).size()), runs);
        std::printf("export (onze fichiers dBase, zip, état)    : %8.3f s\n", BenchMedian(exports));
        std::printf("zip nu des mêmes fichiers                  : %8.3f s\n", BenchMedian(bare));
        if (BenchMedian(bare) > 0)
            std::printf("rapport export / zip nu                    : %8.1f\n", BenchMedian(exports) / BenchMedian(bare));
    });
}
