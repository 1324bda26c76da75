// The save of the boarding-service entry of a large establishment, from the
// click on "Enregistrer et fermer" to the commit, once every page of the
// assistant has been visited: 200 sub-categories over the eight kinds, 100
// IN2 and 100 DP2 rows, 50 AR and 50 ARN lines, 30 origins of meals bought,
// FCSH and reversal by sub-category (about 1,500 rows). Beside it, the same
// rows written by one prepared insert in one transaction. Medians of a few
// runs.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_sah_save [runs]                              (default 7)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "Globales.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmSAH.h"
#include "VekError.h"
#include "sah_assist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

const char *const kGenres[] = {"IN0", "IN1", "DF0", "DF1", "DT0", "DT1", "CM", "RP"};
constexpr int kParGenre = 25;

QString Hote(int n)
{
    const int numero = 690100 + n;
    return QStringLiteral("0%1").arg(numero) + LettreCleEtab(numero);
}

// The establishment, its options, its sub-categories and an entry saved
// earlier with every table filled.
void MakeEntry(QSqlDatabase db, const QString &etab)
{
    BenchExec(db, QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME, SAH, CHAP_PREPA, TYPE_ETAB) "
                                 "VALUES (?, 'LYCEE DES HALLES', 'O', 'R2 ', '2')"),
              {etab});
    BenchExec(db, QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 2"));
    BenchExec(db, QStringLiteral("INSERT INTO SAH (ETABLISSEMENT_ID, COT_FCSH, FCSH_TXMT_GLOB, PCPRI, PCPRI_TXMT_GLOB, "
                                 "INTERNAT, NBMAITRE, RECEPT, ENVTOUS, PCCPART, REPACH) "
                                 "VALUES (?, 'O', 'S', 'O', 'S', 'O', 2, 'O', 'N', 'N', 'O')"),
              {etab});
    const auto ligne = [&db, &etab](const QString &code, const QVariant &libelle, const QVariant &autre,
                                    const QString &m1, const QString &m2, int ligne, const QVariant &marque) {
        BenchExec(db, QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT, "
                                     "MONTANT_1, MONTANT_2, LIGNE_PCC, TAUX_MONTANT_GLOBAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {etab, code, libelle, autre, m1, m2, ligne, marque});
    };
    int n = 0;
    for (const char *genre : kGenres) {
        const QString code = QString::fromLatin1(genre);
        const bool externe = code.endsWith(u'1');
        for (int i = 0; i < kParGenre; ++i, ++n) {
            const QString libelle = QStringLiteral("%1 sous-catégorie %2").arg(code).arg(i + 1);
            const QVariant autre = externe ? QVariant(Hote(i % 5)) : QVariant();
            BenchExec(db, QStringLiteral("INSERT INTO SOUS_CATEGORIES (ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT) "
                                         "VALUES (?, ?, ?, ?)"),
                      {etab, code, libelle, autre});
            ligne(code, libelle, autre, QString::number(10 + i), QStringLiteral("%1.50").arg(100 + n), 0, {});
            for (const char *cotisation : {"FCSH", "RPI"})
                for (const char *marque : {"T", "M"})
                    ligne(QString::fromLatin1(cotisation), libelle, {}, QStringLiteral("%1").arg(1000 + n),
                          QStringLiteral("1.5"), n + 1, QString::fromLatin1(marque));
        }
    }
    for (const char *code : {"IN2", "DP2"})
        for (int i = 0; i < 100; ++i)
            ligne(QString::fromLatin1(code), {}, Hote(10 + i), QStringLiteral("%1.00").arg(500 + i),
                  QStringLiteral("%1.00").arg(700 + i), 0, {});
    for (const char *code : {"AR", "ARN"})
        for (int i = 0; i < 50; ++i)
            ligne(QString::fromLatin1(code), QStringLiteral("Recette %1").arg(i + 1), {},
                  QStringLiteral("%1.25").arg(20 + i), QStringLiteral("0"), 0, {});
    for (int i = 0; i < 30; ++i)
        ligne(QStringLiteral("REPA"), QStringLiteral("Origine %1").arg(i + 1), {}, QStringLiteral("%1").arg(100 + i),
              QStringLiteral("3.40"), 0, {});
    for (int i = 0; i < 5; ++i)
        for (const char *code : {"INE", "DPE"})
            ligne(QString::fromLatin1(code), Hote(i), {}, QStringLiteral("25"), QStringLiteral("15"), 0, {});
    ligne(QStringLiteral("RCP"), QStringLiteral("Produits scolaires - Forfait"), {}, QStringLiteral("1"),
          QStringLiteral("0"), 0, {});
    // The two supervisors' cost, without which the save is refused.
    for (const char *libelle : {"Rémunérations", "Impôts et taxes", "Charges sociales"})
        ligne(QStringLiteral("PAIR"), QString::fromUtf8(libelle), {}, QStringLiteral("2"), QStringLiteral("1200.00"), 0,
              {});
}

// The assistant with every page visited, ready to save.
std::unique_ptr<TfrmSAHAssist> Prepare(TdmMain &dm, TdmSAH &sah)
{
    auto assistant = std::make_unique<TfrmSAHAssist>(dm, sah);
    assistant->FormShow();
    assistant->show();
    while (assistant->btNext->isEnabled())
        assistant->btNext->click();
    if (!assistant->btClose->isEnabled())
        throw std::runtime_error("rien à enregistrer");
    return assistant;
}

struct Ligne
{
    QVariantList valeurs;
};

// The rows the save wrote, as the baseline writes them again.
QList<Ligne> LignesEcrites(QSqlDatabase db, const QString &etab)
{
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    query.prepare(QStringLiteral("SELECT SAH_ID, LIBELLE, ETABLISSEMENT, MONTANT_1, MONTANT_2, LIGNE_PCC, "
                                 "TAUX_MONTANT_GLOBAL, MONTANT_3, CATEGORIE FROM LIGNES_SAH "
                                 "WHERE ETABLISSEMENT_ID = ? ORDER BY LIGNE_ID"));
    query.addBindValue(etab);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
    QList<Ligne> lignes;
    while (query.next()) {
        Ligne l;
        for (int c = 0; c < query.record().count(); ++c)
            l.valeurs << query.value(c);
        lignes.append(l);
    }
    return lignes;
}

// The entry replaced as the save replaces it, without totals: its rows
// deleted, then inserted again by one prepared statement.
void Baseline(QSqlDatabase db, const QString &etab, const QList<Ligne> &lignes)
{
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO LIGNES_SAH (LIGNE_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT, "
                                  "MONTANT_1, MONTANT_2, LIGNE_PCC, TAUX_MONTANT_GLOBAL, MONTANT_3, CATEGORIE) "
                                  "VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    db.transaction();
    BenchExec(db, QStringLiteral("DELETE FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?"), {etab});
    BenchExec(db, QStringLiteral("DELETE FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ?"), {etab});
    for (const Ligne &l : lignes) {
        insert.addBindValue(etab);
        for (const QVariant &v : l.valeurs)
            insert.addBindValue(v);
        if (!insert.exec())
            throw std::runtime_error(insert.lastError().text().toStdString());
    }
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    return BenchMainOnDatabase(argc, argv, {.runsArgument = 1, .defaultRuns = 7}, [&](TestDatabase &db, int runs) {
        const QString etab = QStringLiteral("0690001") + LettreCleEtab(690001);
        MakeEntry(db.admin(), etab);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmSAH sah(dm);
        EtabCourant = etab;
        AnneeExercice = kBenchExercice;
        FormatMontant = QStringLiteral("%15.2f");

        QList<qint64> sauvegarde, reference;
        qsizetype nombre = 0;
        for (int run = 0; run < runs; ++run) {
            std::unique_ptr<TfrmSAHAssist> assistant = Prepare(dm, sah);
            QElapsedTimer timer;
            timer.start();
            assistant->btClose->click();
            sauvegarde.append(timer.elapsed());
            if (!assistant->Done())
                throw std::runtime_error("la sauvegarde a échoué");
            const QList<Ligne> lignes = LignesEcrites(dm.Connection(), etab);
            nombre = lignes.size();
            timer.restart();
            Baseline(dm.Connection(), etab, lignes);
            reference.append(timer.elapsed());
        }
        const double s = 1000 * BenchMedian(sauvegarde), r = 1000 * BenchMedian(reference);
        std::printf("%lld lignes SAH enregistrées\n", static_cast<long long>(nombre));
        std::printf("sauvegarde : %8.2f ms   référence : %8.2f ms   rapport : %5.2f  (médianes de %d)\n", s, r, s / r,
                    runs);
    });
}
