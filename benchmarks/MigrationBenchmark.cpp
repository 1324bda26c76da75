// The migration of an establishment of 300 chapters and 3,000 budget lines
// from the budget-accounting database into the budget database, beside one
// INSERT ... SELECT of the same 3,000 lines between the two databases on the
// same server: the whole run, its copy of the lines alone, and the bare
// statement, each the median of a few runs.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_migration [runs]                             (default 5)
//
// Fresh budget and source databases are made for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "Globales.h"
#include "KeyRegistry.h"
#include "MessageVek.h"
#include "MigrationRun.h"
#include "MigrationSource.h"
#include "Registry.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "UdmMain.h"
#include "UdmMgrVek.h"
#include "UdmMgrVuloMy.h"
#include "VekError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Times kComptes, this gives the 3,000 lines of the run. CodeChapitre has room for 36 × 36 = 1,296
// chapters; beyond that its first index leaves the digit table.
constexpr int kChapitres = 300;
constexpr int kComptes = 10;
const QString kEtab = QStringLiteral("0311234Y");
// Compared for equality with the status texts the migration reports. If the two texts differ, the
// copy of the lines is never detected and its time stays at 0.
const QString kLignes = QStringLiteral("Migration des lignes budgétaires");

// Three characters from a number: the chapter codes of the budget database.
QString CodeChapitre(int n)
{
    // Base 36 on two digits behind a fixed X, so codes are unique and always three characters
    // long: 0 gives X00, 35 gives X0Z, 36 gives X10, and the last chapter, 299 = 8 × 36 + 11,
    // gives X8B.
    const QString digits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return QString(u'X') + digits.at(n / 36) + digits.at(n % 36);
}

// The source establishment: 300 reference chapters, 10 accounts, one
// imputation and one line of the initial budget per chapter and account.
void RemplitSource(QSqlDatabase db)
{
    // The year stored here is also the one InsertSelect writes as ANNEE and main puts in
    // AnneeEnCours.
    BenchExec(db, QStringLiteral("INSERT INTO CONSTANTES VALUES (%1, 'FRF', 'M', '2002-01-01')").arg(kBenchEnCours));
    BenchExec(db, QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME, TYPE_SACD, ZELK, SAH_ID) "
                                 "VALUES (?, 'LYCEE JULES FERRY', 'A', 'O', 0)"),
              {kEtab});
    // Every budget line below hangs on this single operation, number 1. The bare statement joins
    // on ORIGINE = 'I', so without that origin it would copy nothing.
    BenchExec(db, QStringLiteral("INSERT INTO OPERATIONS VALUES (1, ?, 'I', '2010-01-15')"), {kEtab});
    BenchExec(db, QStringLiteral("INSERT INTO OPERATIONS_BI VALUES (1, 'EXECUTOIRE', 'OUI')"));
    for (int a = 1; a <= kComptes; ++a) {
        // The account number is padded to two digits after 60: account 1 becomes 6001, account 10
        // becomes 6010.
        BenchExec(db, QStringLiteral("INSERT INTO COMPTES_REFERENCES VALUES (?, ?, ?, 'D', 'N', 'A')"),
                  {a, QStringLiteral("60%1").arg(a, 2, 10, QLatin1Char('0')), QStringLiteral("Compte %1").arg(a)});
        // The account and its reference share one number, which lets the imputations below use the
        // loop counter directly as account id.
        BenchExec(db, QStringLiteral("INSERT INTO COMPTES VALUES (?, ?)"), {a, a});
    }
    for (int c = 0; c < kChapitres; ++c) {
        const QString code = CodeChapitre(c);
        BenchExec(db, QStringLiteral("INSERT INTO CHAPITRES_REFERENCES VALUES (?, ?, 'D', 'G', 'N', 'N', 'N')"),
                  {code, QStringLiteral("Chapitre ") + code});
        BenchExec(db, QStringLiteral("INSERT INTO CHAPITRES VALUES (?, ?, ?, NULL, 'D')"), {c + 1, kEtab, code});
        QStringList imputations, lignes;
        for (int a = 1; a <= kComptes; ++a) {
            // Consecutive ids with no gap or overlap between chapters: chapter 0 takes 1 to 10,
            // chapter 1 takes 11 to 20, and the last account of chapter 299 gets 3000.
            const int id = c * kComptes + a;
            imputations << QStringLiteral("(%1, %2, %3, NULL, %4.25)").arg(id).arg(c + 1).arg(a).arg(id);
            // The repeated %1 is filled by one arg call, so id 11 gives (11, 1, 11, 11.25): the
            // line, its operation, its imputation and an amount that differs on each line.
            lignes << QStringLiteral("(%1, 1, %1, %1.25)").arg(id);
        }
        // Ten rows go in one statement, so filling the source costs two inserts per chapter here
        // instead of twenty.
        BenchExec(db, QStringLiteral("INSERT INTO IMPUTATIONS VALUES ") + imputations.join(u','));
        BenchExec(db, QStringLiteral("INSERT INTO LIGNES_OPERATIONS VALUES ") + lignes.join(u','));
    }
}

// Both times are in milliseconds.
struct Mesure
{
    qint64 total = 0;
    qint64 lignes = 0;
};

// Runs one whole migration in one transaction and throws on failure, so a failed run never enters
// the medians. The time of the line copy is deduced from the status texts, as the run offers its
// caller here only that callback.
Mesure Migre(TdmMain &dm)
{
    TdmMigrateVuloMy source(dm);
    TdmMigrateVek vek(dm);
    // Connecting comes before the timer starts, so neither measure includes it.
    if (!source.ConnexionSource())
        throw std::runtime_error("la base source est injoignable");
    QElapsedTimer timer;
    timer.start();
    // -1 means the copy has not begun; 0 could be a real elapsed time.
    qint64 debutLignes = -1;
    Mesure mesure;
    TMigrationRun run(dm, source, vek);
    // A status text announces a step, so the next text marks the end of the one before. The end is
    // tested before the start is recorded, otherwise the copy would be closed by its own
    // announcement. With the copy announced at 1,200 ms and the next text at 3,700 ms, lignes
    // becomes 2,500, and later texts leave it alone.
    run.OnStatus = [&](const QString &text) {
        if (debutLignes >= 0 && mesure.lignes == 0)
            mesure.lignes = timer.elapsed() - debutLignes;
        if (text == kLignes)
            debutLignes = timer.elapsed();
    };
    dm.StartTrans();
    if (!run.Execute(kEtab)) {
        dm.Rollback();
        throw std::runtime_error("la migration a échoué");
    }
    dm.Commit();
    // Read after the commit, so the cost of making the rows permanent counts in the total.
    mesure.total = timer.elapsed();
    return mesure;
}

// The same lines in one statement, as the administration account that sees both databases.
qint64 InsertSelect(QSqlDatabase budget, const QString &source)
{
    // The migration, or the previous bare run, has left the same lines in the table. They are
    // removed before the timer starts, so only the insertion is measured.
    BenchExec(budget, QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ?"), {kEtab});
    QElapsedTimer timer;
    timer.start();
    // Database names cannot be bound as parameters, hence the text substitution. RPAD brings the
    // codes to the fixed widths of the budget tables: account 6001 is written with three trailing
    // spaces to make seven characters.
    BenchExec(budget, QStringLiteral(
        "INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, "
        "MONTANT_DBM, DATE_SAISIE, TYPE_CHAPITRE) "
        "SELECT C.ETABLISSEMENT_ID, %2, RPAD(C.CHAPITRE_REFERENCE_ID, 3, ' '), RPAD(CR.NUMERO, 7, ' '), '     ', "
        "LO.MONTANT, I.BUDGETISE, DATE(O.DATE_SAISIE), C.UTILISATION "
        "FROM `%1`.IMPUTATIONS I JOIN `%1`.CHAPITRES C ON C.CHAPITRE_ID = I.CHAPITRE_ID "
        "JOIN `%1`.COMPTES CP ON CP.COMPTE_ID = I.COMPTE_ID "
        "JOIN `%1`.COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = CP.COMPTE_REFERENCE_ID "
        "JOIN `%1`.LIGNES_OPERATIONS LO ON LO.IMPUTATION_ID = I.IMPUTATION_ID "
        "JOIN `%1`.OPERATIONS O ON O.OPERATION_ID = LO.OPERATION_ID AND O.ORIGINE = 'I' "
        "WHERE C.ETABLISSEMENT_ID = '%3'").arg(source).arg(kBenchEnCours).arg(kEtab));
    return timer.elapsed();
}

void Installe(const TestEnvironment &environment)
{
    Registry registry(Registry::RootKey::LocalMachine);
    if (!registry.openKey(QStringLiteral("\\SOFTWARE\\Dranvel\\VEK"), true))
        throw std::runtime_error("registre inaccessible");
    registry.writeString(QStringLiteral("INI_ZELK_2010"), QStringLiteral("C:\\RozIroda\\Zelk\\Zelk2010.ini"));
    environment.writeFile(QStringLiteral("RozIroda/Zelk/Zelk2010.ini"), QByteArrayLiteral("[ZELK2010]\r\nSRV=127.0.0.1\r\n"));
}

} // namespace

int main(int argc, char **argv)
{
    return BenchMainOnDatabase(argc, argv, {.runsArgument = 1, .defaultRuns = 5}, [&](TestDatabase &db, int runs) {
        TestEnvironment environment;
        // Created without rows; RemplitSource supplies all the data, so the volume depends only on
        // the constants above.
        MigrationSource source(db, MigrationSource::Rows::None);
        if (!source.isValid())
            throw std::runtime_error(source.error().toStdString());
        RemplitSource(source.admin());
        Installe(environment);
        // The year is set both in the database and in the global that follows, to keep the two in
        // agreement.
        BenchExec(db.admin(), QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = ?"), {kBenchExercice});
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        DateTravail = QDateTime(QDate(2011, 2, 3), QTime(9, 0));

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        dm.KeyIniFile = new TKeyIniFile(&dm);
        dm.KeyIniFile->SetFileName(environment.path(QStringLiteral("Quillmar.ini")));
        dm.KeyIniFile->SetKey(QStringLiteral("VEK\\MIGRATE"));
        // Only the first element names std::pair; the others are converted to its type, so each
        // entry is a key and its value.
        for (const auto &[key, value] : {std::pair{"DOS\\Windows", " Windows"}, {"Constante", "O"}, {"CodeGestion", "O"},
                                         {"SousCategories", "N"}})
            dm.KeyIniFile->WriteValue(QLatin1String(key), QLatin1String(value));

        QList<qint64> totals, lines, bare;
        for (int run = 0; run < runs; ++run) {
            const Mesure mesure = Migre(dm);
            totals.append(mesure.total);
            lines.append(mesure.lignes);
        }
        QSqlQuery count(db.admin());
        // Counted after the last migration and before the bare runs, which delete and rewrite the
        // table, so the figure printed is what the migration itself copied.
        count.exec(QStringLiteral("SELECT COUNT(*) FROM LIGNES_BUDGETAIRES"));
        const QString copied = count.next() ? count.value(0).toString() : QStringLiteral("?");
        for (int run = 0; run < runs; ++run)
            bare.append(InsertSelect(db.admin(), source.name()));
        std::printf("établissement de %d chapitres et %s lignes budgétaires (médiane de %d)\n", kChapitres,
                    copied.toLocal8Bit().constData(), runs);
        std::printf("migration entière                 : %8.3f s\n", BenchMedian(totals));
        std::printf("  dont la copie des lignes        : %8.3f s\n", BenchMedian(lines));
        std::printf("INSERT ... SELECT des mêmes lignes : %8.3f s\n", BenchMedian(bare));
        // A bare statement under one millisecond measures as 0, and the ratio is then left out
        // rather than divided by zero.
        if (BenchMedian(bare) > 0)
            std::printf("rapport lignes / INSERT ... SELECT : %8.1f\n", BenchMedian(lines) / BenchMedian(bare));
    });
}
