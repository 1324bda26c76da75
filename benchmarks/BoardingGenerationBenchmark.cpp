// The boarding-service generation of an establishment with 300 chapters and
// 3,000 budget lines, every code of the entry totalled (about twenty lines
// generated), then its purge; each the median of a few runs. Beside it, the
// same inserts and updates as plain prepared statements in one transaction.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_sah_generation [runs] [chapters]             (default 9 runs, 300 chapters)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "Globales.h"
#include "MessageVek.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmSAH.h"
#include "VekError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

BenchBudgetSize kSize{300, 10, 1};
// A special-service expense chapter of the budget: the restaurant chapter.
const QString kRestauration = QStringLiteral("006");

void Exec(QSqlQuery &query)
{
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

void Exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    Exec(query);
}

// Every code of the entry with a total, and the lines of the codes whose
// generation reads them (assistant supervisors, state grant).
void MakeBoardingEntry(QSqlDatabase db, const QString &etab)
{
    Exec(db, QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O', CHAP_PREPA = ? WHERE ETABLISSEMENT_ID = ?"),
         {kRestauration, etab});
    Exec(db, QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 2"));
    Exec(db, QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, "
                            "OP_CAPITAL) SELECT ?, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL "
                            "FROM PLAN_COMPTES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'A' "
                            "AND COMPTE_ID IN (SELECT COMPTE_ID FROM COMPTES_SAH)"),
         {kBenchExercice});
    const char *codes[] = {"IN0", "IN1", "IN2", "DF0", "DF1", "DT0", "DT1", "DP2", "CM",  "RP",  "RPE",
                           "AR",  "ARN", "RCP", "PAIR", "TRS", "FCSH", "RPI", "INE", "DPE", "REPA", "PCC",
                           "DCP", "SUB", "DRI", "DRD", "DRC", "DRF", "CN", "ONIL", "CV"};
    int n = 0;
    for (const char *code : codes)
        Exec(db, QStringLiteral("INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES (?, ?, ?)"),
             {etab, QString::fromLatin1(code), QStringLiteral("%1.25").arg(1000 + 137 * ++n)});
    for (const auto &[code, ligne] : std::initializer_list<std::pair<const char *, int>>{
             {"PAIR", 1}, {"PAIR", 2}, {"PAIR", 3}, {"SUB", 1}, {"SUB", 2}})
        Exec(db, QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1, MONTANT_2, "
                                "LIGNE_PCC) VALUES (?, ?, 'Ligne', 2, 1234.5, ?)"),
             {etab, QString::fromLatin1(code), ligne});
}

struct Ecriture
{
    QString chapitre, type, compte, montant;
};

// What the generation wrote: its lines, each with the amount its chapter
// amount received.
QList<Ecriture> LignesGenerees(QSqlDatabase db, const QString &etab)
{
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    query.prepare(QStringLiteral("SELECT CHAPITRE_ID, TYPE_CHAPITRE, COMPTE_ID, MONTANT FROM LIGNES_BUDGETAIRES "
                                 "WHERE ETABLISSEMENT_ID = ? AND GENERATION_AUTO = 'B4'"));
    query.addBindValue(etab);
    Exec(query);
    QList<Ecriture> lignes;
    while (query.next())
        lignes.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString()});
    return lignes;
}

// The baseline: the generation's writes as plain prepared statements, its
// restaurant-chapter additions included, in one transaction; then the purge's.
void Baseline(QSqlDatabase db, const QString &etab, const QList<Ecriture> &lignes, int additions)
{
    QSqlQuery chapitre(db), ligne(db), ajout(db);
    chapitre.prepare(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (MONTANT_TOTAL, MONTANT_AFFECTE, "
                                    "ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, TYPE_CHAPITRE) VALUES (?, ?, ?, ?, ?, ?) "
                                    "ON DUPLICATE KEY UPDATE MONTANT_TOTAL = MONTANT_TOTAL + VALUES(MONTANT_TOTAL), "
                                    "MONTANT_AFFECTE = MONTANT_AFFECTE + VALUES(MONTANT_AFFECTE)"));
    ligne.prepare(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                                 "GESTION_ID, MONTANT, DATE_SAISIE, GENERATION_AUTO, TYPE_CHAPITRE) "
                                 "VALUES (?, ?, ?, ?, '     ', ?, NOW(), 'B4', ?)"));
    ajout.prepare(QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = MONTANT_TOTAL + 1, "
                                 "MONTANT_A_AFFECTE = MONTANT_A_AFFECTE + 1 WHERE ETABLISSEMENT_ID = ? AND ANNEE = ? "
                                 "AND CHAPITRE_ID = ? AND TYPE_CHAPITRE = 'D'"));
    db.transaction();
    for (const Ecriture &e : lignes) {
        for (const QVariant &v : {QVariant(e.montant), QVariant(e.montant), QVariant(etab), QVariant(kBenchExercice),
                                  QVariant(e.chapitre), QVariant(e.type)})
            chapitre.addBindValue(v);
        Exec(chapitre);
        for (const QVariant &v : {QVariant(etab), QVariant(kBenchExercice), QVariant(e.chapitre), QVariant(e.compte),
                                  QVariant(e.montant), QVariant(e.type)})
            ligne.addBindValue(v);
        Exec(ligne);
    }
    for (int i = 0; i < additions; ++i) {
        for (const QVariant &v : {QVariant(etab), QVariant(kBenchExercice), QVariant(kRestauration)})
            ajout.addBindValue(v);
        Exec(ajout);
    }
    db.commit();
}

void BaselinePurge(QSqlDatabase db, const QString &etab)
{
    db.transaction();
    // The chapter amounts first, while their sums of lines still count the generated ones.
    Exec(db, QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = MONTANT_TOTAL - MONTANT_AFFECTE - "
                            "LEAST(GREATEST(MONTANT_TOTAL - MONTANT_ENCOURS, LEAST(MONTANT_A_AFFECTE, 0)), "
                            "GREATEST(MONTANT_A_AFFECTE, 0)), MONTANT_AFFECTE = 0, MONTANT_A_AFFECTE = 0 "
                            "WHERE ETABLISSEMENT_ID = ? AND ANNEE = ? "
                            "AND (MONTANT_AFFECTE <> 0 OR MONTANT_A_AFFECTE <> 0)"),
         {etab, kBenchExercice});
    Exec(db, QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND ANNEE = ? "
                            "AND GENERATION_AUTO = 'B4'"),
         {etab, kBenchExercice});
    // The budget's own amounts are not 0: those at 0 were made by the baseline.
    Exec(db, QStringLiteral("DELETE M FROM CHAPITRES_MONTANTS M WHERE M.ETABLISSEMENT_ID = ? AND M.ANNEE = ? "
                            "AND M.MONTANT_TOTAL = 0 AND NOT EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES L "
                            "WHERE L.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND L.ANNEE = M.ANNEE "
                            "AND L.CHAPITRE_ID = M.CHAPITRE_ID AND L.TYPE_CHAPITRE = M.TYPE_CHAPITRE)"),
         {etab, kBenchExercice});
    db.commit();
}

double Median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2) / 1e6;
}

qint64 Time(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2)
        kSize.chapters = std::max(10, QByteArray(argv[2]).toInt());
    return BenchMainOnDatabase(argc, argv, {.runsArgument = 1, .defaultRuns = 9}, [&](TestDatabase &db, int runs) {
        // Message boxes on the error output, but the log kept quiet.
        TServerLog::SetRecorder([](const QString &, const QString &, const QString &, const QString &) {});
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        MakeBenchBudget(db.admin(), etab, kSize);
        MakeBoardingEntry(db.admin(), etab);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmSAH sah(dm);
        EtabCourant = etab;
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
        FormatMontant = QStringLiteral("%15.2f");

        QList<qint64> generation, purge, baseGeneration, basePurge;
        QList<Ecriture> lignes;
        for (int run = 0; run < runs; ++run) {
            generation.append(Time([&] {
                if (!sah.GenerateLignesBudgetaires())
                    throw std::runtime_error("la génération a échoué");
            }));
            if (lignes.isEmpty())
                lignes = LignesGenerees(db.app(), etab);
            purge.append(Time([&] {
                if (sah.PurgeSAH(kRestauration) != 0)
                    throw std::runtime_error("la purge a échoué");
            }));
            // The restaurant chapter's six additions: social charges, food
            // credit, users' contribution, both sides of ARN, AR less ONIL.
            baseGeneration.append(Time([&] { Baseline(dm.Connection(), etab, lignes, 6); }));
            basePurge.append(Time([&] { BaselinePurge(dm.Connection(), etab); }));
        }
        const double g = Median(generation), p = Median(purge), bg = Median(baseGeneration), bp = Median(basePurge);
        std::printf("budget de %d chapitres, %d lignes ; %lld lignes générées\n", kSize.chapters,
                    kSize.chapters * kSize.accounts * kSize.codes, static_cast<long long>(lignes.size()));
        const auto report = [](const char *what, double ms, double baselineMs) {
            std::printf("%s : %.2f ms\n", what, ms);
            std::printf("  mêmes écritures en requêtes préparées simples : %.2f ms\n", baselineMs);
            std::printf("  rapport : %.2f\n", ms / baselineMs);
        };
        std::printf("médianes de %d essais\n", runs);
        report("génération", g, bg);
        report("purge", p, bp);
        report("génération et purge", g + p, bg + bp);
    });
}
