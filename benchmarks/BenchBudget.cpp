/*
 * Fills a database with a made-up budget computed from loop counters, so runs of the same size
 * measure the same data. Small functions derive chapter kinds, codes and amounts; MakeBenchBudget
 * gathers them into row lists, which BenchInsertRows cuts into batches for BenchExec, where a
 * failed statement becomes an exception. Chapter totals and budget lines come from two separate
 * loops, which must call LineAmount over the same ranges to agree.
 */
#include "BenchBudget.h"

#include "Globales.h"
#include "MessageVek.h"
#include "Montant.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

struct ChapterKind
{
    // accountPrefix has to be one of the four prefixes Accounts creates, since the budget lines
    // build their account codes from it.
    QString type, service, accountPrefix;
};

// Two thirds expenses; services G, S and Z in turn, Z on capital accounts.
ChapterKind KindOf(int chapter, int chapters)
{
    const bool expense = chapter <= 2 * chapters / 3;
    // The last digit picks the service: 0 to 5 give G, 6 and 7 give S, 8 and 9 give Z. Of 300
    // chapters the first 200 are expenses, so chapter 208 is R and Z on prefix 13.
    const int slot = chapter % 10;
    const QString type = expense ? QStringLiteral("D") : QStringLiteral("R");
    if (slot >= 8)
        return {type, QStringLiteral("Z"), expense ? QStringLiteral("21") : QStringLiteral("13")};
    return {type, slot < 6 ? QStringLiteral("G") : QStringLiteral("S"),
            expense ? QStringLiteral("60") : QStringLiteral("70")};
}

Montant LineAmount(int chapter, int account, int code, int year)
{
    // Depends on the arguments alone, so totals and lines can each compute it. Chapter 1, account
    // 1, code 1 gives 11 * 102500 = 1127500 raw units for 2010 and 16 * 102500 = 1640000 for 2011.
    return Montant::fromRaw((chapter * 7 + account * 3 + code + (year == kBenchExercice ? 5 : 0)) * 102500);
}

// Three characters, the width of a chapter code.
QString ChapterCode(int chapter)
{
    if (chapter <= 999)
        return QStringLiteral("%1").arg(chapter, 3, 10, QLatin1Char('0'));
    // A letter and two base-36 digits, 1296 codes a letter: 1000 gives A00, 1035 A0Z, 1036 A10 and
    // 2296 B00. The letters last up to chapter 34695.
    const int beyond = chapter - 1000;
    return QChar(u'A' + beyond / 1296) + QStringLiteral("%1").arg(beyond % 1296, 2, 36, QLatin1Char('0')).toUpper();
}

QString AccountCode(const QString &prefix, int account)
{
    // The three trailing blanks belong to the code: account 1 of prefix 60 is "6001" and three
    // blanks. Accounts and the budget lines both build it here, so they match.
    return QStringLiteral("%1%2   ").arg(prefix).arg(account, 2, 10, QLatin1Char('0'));
}

QList<QVariantList> Accounts(const BenchBudgetSize &size)
{
    QList<QVariantList> accounts;
    for (const QString &prefix : {QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("21"), QStringLiteral("13")})
        for (int a = 1; a <= size.accounts; ++a)
            for (int year : {kBenchEnCours, kBenchExercice})
                accounts.append({year, QStringLiteral("A"), AccountCode(prefix, a),
                                 QStringLiteral("Compte %1%2").arg(prefix).arg(a, 2, 10, QLatin1Char('0')),
                                 prefix.startsWith(u'6') || prefix.startsWith(u'2') ? QStringLiteral("D") : QStringLiteral("R"),
                                 prefix == QLatin1String("21") || prefix == QLatin1String("13") ? 1 : 0});
    return accounts;
}

} // namespace

void BenchInsertRows(QSqlDatabase db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    // One group of placeholders a row, such as (?,?,?) for three columns. A row must hold exactly
    // one value per column, since the values are flattened and bound by position.
    const QString row = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    // 1000 rows go out as 400, 400 and 200; an empty list sends nothing. Seven columns make 2800
    // placeholders, well under the 65535 a prepared statement accepts.
    for (qsizetype start = 0; start < rows.size(); start += 400) {
        const qsizetype count = std::min<qsizetype>(400, rows.size() - start);
        QVariantList values;
        for (qsizetype i = start; i < start + count; ++i)
            values += rows.at(i);
        BenchExec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                     .arg(table, columns.join(u','), QStringList(count, row).join(u',')),
             values);
    }
}

void BenchExec(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error((sql + QStringLiteral(" : ") + query.lastError().text()).toStdString());
    // A CALL returns further results after its first; they are read to the end, as the connection
    // may refuse the next statement while some are pending.
    while (query.nextResult()) {
    }
}

void BenchUseOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool BenchServerReady()
{
    if (TestDatabase::serverAvailable())
        return true;
    std::fprintf(stderr, "Pas de serveur MariaDB : « source scripts/db.sh; vek_db_start <dossier> » d'abord.\n");
    return false;
}

void MakeBenchBudget(QSqlDatabase db, const QString &etab, const BenchBudgetSize &size)
{
    BenchExec(db, QStringLiteral("CALL SPINSERTETABLISSEMENT(?, 'LYCEE JULES FERRY', '17', 'NANTES', 'M')"), {etab});
    BenchExec(db, QStringLiteral("UPDATE ETABLISSEMENTS SET VILLE = 'NANTES' WHERE ETABLISSEMENT_ID = ?"), {etab});
    BenchExec(db, QStringLiteral("CALL SPCREATENULLGESTION(?)"), {etab});

    QList<QVariantList> chapters, codes, amounts;
    // The blank after the number is part of the id; the budget lines below must spell it the same
    // way.
    for (int g = 1; g <= size.codes; ++g)
        codes.append({QStringLiteral("AT%1 ").arg(g), etab, QStringLiteral("Atelier %1").arg(g)});
    for (int c = 1; c <= size.chapters; ++c) {
        const ChapterKind kind = KindOf(c, size.chapters);
        const QString code = ChapterCode(c);
        for (int year : {kBenchEnCours, kBenchExercice}) {
            chapters.append({etab, year, code, QStringLiteral("Chapitre %1").arg(code), kind.type, kind.service});
            // Sum of the amounts the second loop inserts as lines. With two accounts and one code,
            // chapter 1 of 2010 totals (11 + 14) * 102500 = 2562500 raw units.
            Montant total;
            for (int a = 1; a <= size.accounts; ++a)
                for (int g = 1; g <= size.codes; ++g)
                    total += LineAmount(c, a, g, year);
            amounts.append({etab, code, year, total.toSql(), kind.type});
        }
    }
    BenchInsertRows(db, QStringLiteral("CODE_GESTIONS"), {"GESTION_ID", "ETABLISSEMENT_ID", "LIBELLE"}, codes);
    BenchInsertRows(db, QStringLiteral("PLAN_COMPTES"),
               {"ANNEE", "TYPE_ETABLISSEMENT", "COMPTE_ID", "LIBELLE", "TYPE_UTILISATION", "OP_CAPITAL"}, Accounts(size));
    BenchInsertRows(db, QStringLiteral("CHAPITRES"),
               {"ETABLISSEMENT_ID", "ANNEE", "CHAPITRE_ID", "LIBELLE", "TYPE_CHAPITRE", "CODE_SERVICE"}, chapters);
    BenchInsertRows(db, QStringLiteral("CHAPITRES_MONTANTS"),
               {"ETABLISSEMENT_ID", "CHAPITRE_ID", "ANNEE", "MONTANT_TOTAL", "TYPE_CHAPITRE"}, amounts);
    // The lines a few thousand at a time, so that the program measured afterwards
    // does not find the whole budget's rows left in its heap.
    QList<QVariantList> lines;
    const auto insertLines = [&] {
        BenchInsertRows(db, QStringLiteral("LIGNES_BUDGETAIRES"),
                        {"ETABLISSEMENT_ID", "ANNEE", "CHAPITRE_ID", "COMPTE_ID", "GESTION_ID", "MONTANT", "TYPE_CHAPITRE"},
                        lines);
        lines.clear();
    };
    for (int c = 1; c <= size.chapters; ++c) {
        const ChapterKind kind = KindOf(c, size.chapters);
        const QString code = ChapterCode(c);
        for (int year : {kBenchEnCours, kBenchExercice})
            for (int a = 1; a <= size.accounts; ++a)
                for (int g = 1; g <= size.codes; ++g)
                    lines.append({etab, year, code, AccountCode(kind.accountPrefix, a), QStringLiteral("AT%1 ").arg(g),
                                  LineAmount(c, a, g, year).toSql(), kind.type});
        // Tested once a chapter, so a batch can pass 4000: at 60 lines a chapter the first goes
        // out after chapter 67 with 4020. The call after the loop sends the remainder.
        if (lines.size() >= 4000)
            insertLines();
    }
    insertLines();
}

void BenchReportOnStderr(TServerLog &log)
{
    SetMessageDlgResponder([](const MessageDlgShown &shown) {
        std::fprintf(stderr, "message : %s\n", shown.text.toLocal8Bit().constData());
        return int(mrOk);
    });
    // Only the address is kept, so the caller's log must outlive whatever writes through it.
    GlobalServerLog = &log;
    TServerLog::SetRecorder([](const QString &type, const QString &msg, const QString &, const QString &detail) {
        if (type != QLatin1String("Information"))
            std::fprintf(stderr, "journal : %s | %s\n", msg.toLocal8Bit().constData(), detail.toLocal8Bit().constData());
    });
}

QList<int> BenchChapterCounts(QStringList &arguments, const QList<int> &defaults)
{
    QList<int> counts;
    for (auto it = arguments.begin(); it != arguments.end();) {
        bool number = false;
        const int count = it->toInt(&number);
        // Zero, negative numbers and text stay in the list: "300", "abc", "0", "1000" gives 300
        // and 1000 and leaves "abc" and "0".
        if (number && count > 0) {
            counts << count;
            it = arguments.erase(it);
        } else {
            ++it;
        }
    }
    return counts.isEmpty() ? defaults : counts;
}

double BenchMedian(QList<qint64> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    // An even count takes the upper of the two middle values: 10, 20, 30 and 40 ms give 0.03 s. No
    // values give 0.
    return milliseconds.isEmpty() ? 0.0 : milliseconds.at(milliseconds.size() / 2) / 1000.0;
}

void MakeBenchProcurement(QSqlDatabase db, const QString &etab, int headings, int procedures)
{
    static const QString categories[] = {QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("T")};
    QList<QVariantList> rubriques, previsions;
    for (int r = 1; r <= headings; ++r) {
        const QString code = QStringLiteral("R%1").arg(r, 4, 10, QLatin1Char('0'));
        rubriques.append({etab, code, QStringLiteral("Rubrique de marché %1").arg(r), categories[r % 3]});
        // The heading code is padded to eight characters here, but not in the heading's own row
        // above. Heading 1 with procedure 1 gets 48 * 12345 = 592560 raw units.
        for (int p = 1; p <= procedures; ++p)
            previsions.append({etab, code.leftJustified(8, u' '), p * 10,
                               Montant::fromRaw((r * 37 + p * 11) * 12345).toSql(), 0});
    }
    BenchInsertRows(db, QStringLiteral("RUBRIQUES_MARCHES"), {"ETABLISSEMENT_ID", "CODE", "LIBELLE", "CATEGORIE"},
                    rubriques);
    BenchInsertRows(db, QStringLiteral("NOMENCLATURES_MARCHES"),
                    {"ETABLISSEMENT_ID", "CODE_RUBRIQUE", "PROCEDURE_ACHAT_ID", "SEUIL_EPCP", "SEUIL_EPCP_N"},
                    previsions);
}
