// The budget report of an establishment with 300 chapters, 10 accounts a
// chapter and 3 management codes an account (both years), printed by the
// budget printing data module from the database to PDF; beside it the time
// QPainter alone takes to draw the same texts at the same places to PDF.
// Also writes the balance report.
//
//   source scripts/db.sh; vek_db_start <folder>       (the private MariaDB)
//   bench_budget_print [output folder]                 (default: a temporary folder, removed)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BudgetReport.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmPrintBudget.h"
#include "UdmSaisie.h"
#include "VekError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kChapters = 300, kAccounts = 10, kCodes = 3;
constexpr int kExercice = 2011, kEnCours = 2010;

void Exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error((sql + QStringLiteral(" : ") + query.lastError().text()).toStdString());
    while (query.nextResult()) {
    }
}

// Rows inserted a few hundred at a time, every value bound.
void InsertRows(QSqlDatabase db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    const QString row = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    for (qsizetype start = 0; start < rows.size(); start += 400) {
        const qsizetype count = std::min<qsizetype>(400, rows.size() - start);
        QVariantList values;
        for (qsizetype i = start; i < start + count; ++i)
            values += rows.at(i);
        Exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                     .arg(table, columns.join(u','), QStringList(count, row).join(u',')),
             values);
    }
}

struct ChapterKind
{
    QString type, service, accountPrefix;
    int opCapital;
};

ChapterKind KindOf(int chapter)
{
    const bool expense = chapter <= 2 * kChapters / 3;
    const int slot = chapter % 10;
    const QString service = slot < 6 ? QStringLiteral("G") : slot < 8 ? QStringLiteral("S") : QStringLiteral("Z");
    if (service == QLatin1String("Z"))
        return {expense ? QStringLiteral("D") : QStringLiteral("R"), service,
                expense ? QStringLiteral("21") : QStringLiteral("13"), 1};
    return {expense ? QStringLiteral("D") : QStringLiteral("R"), service, expense ? QStringLiteral("60") : QStringLiteral("70"), 0};
}

Montant LineAmount(int chapter, int account, int code, int year)
{
    return Montant::fromRaw((chapter * 7 + account * 3 + code + (year == kExercice ? 5 : 0)) * 102500);
}

// The establishment and its budget of both years.
void MakeBudget(QSqlDatabase db, const QString &etab)
{
    Exec(db, QStringLiteral("CALL SPINSERTETABLISSEMENT(?, 'LYCEE JULES FERRY', '17', 'NANTES', 'M')"), {etab});
    Exec(db, QStringLiteral("UPDATE ETABLISSEMENTS SET VILLE = 'NANTES' WHERE ETABLISSEMENT_ID = ?"), {etab});
    Exec(db, QStringLiteral("CALL SPCREATENULLGESTION(?)"), {etab});

    QList<QVariantList> chapters, accounts, codes, amounts, lines;
    for (int g = 1; g <= kCodes; ++g)
        codes.append({QStringLiteral("AT%1 ").arg(g), etab, QStringLiteral("Atelier %1").arg(g)});
    for (const QString &prefix : {QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("21"), QStringLiteral("13")})
        for (int a = 1; a <= kAccounts; ++a)
            for (int year : {kEnCours, kExercice})
                accounts.append({year, QStringLiteral("A"), QStringLiteral("%1%2   ").arg(prefix).arg(a, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("Compte %1%2").arg(prefix).arg(a, 2, 10, QLatin1Char('0')),
                                 prefix.startsWith(u'6') || prefix.startsWith(u'2') ? QStringLiteral("D") : QStringLiteral("R"),
                                 prefix == QLatin1String("21") || prefix == QLatin1String("13") ? 1 : 0});
    for (int c = 1; c <= kChapters; ++c) {
        const ChapterKind kind = KindOf(c);
        const QString code = QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
        for (int year : {kEnCours, kExercice}) {
            chapters.append({etab, year, code, QStringLiteral("Chapitre %1").arg(code), kind.type, kind.service});
            Montant total;
            for (int a = 1; a <= kAccounts; ++a)
                for (int g = 1; g <= kCodes; ++g) {
                    const Montant amount = LineAmount(c, a, g, year);
                    total += amount;
                    lines.append({etab, year, code,
                                  QStringLiteral("%1%2   ").arg(kind.accountPrefix).arg(a, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("AT%1 ").arg(g), amount.toSql(), kind.type});
                }
            amounts.append({etab, code, year, total.toSql(), kind.type});
        }
    }
    InsertRows(db, QStringLiteral("CODE_GESTIONS"), {"GESTION_ID", "ETABLISSEMENT_ID", "LIBELLE"}, codes);
    InsertRows(db, QStringLiteral("PLAN_COMPTES"),
               {"ANNEE", "TYPE_ETABLISSEMENT", "COMPTE_ID", "LIBELLE", "TYPE_UTILISATION", "OP_CAPITAL"}, accounts);
    InsertRows(db, QStringLiteral("CHAPITRES"),
               {"ETABLISSEMENT_ID", "ANNEE", "CHAPITRE_ID", "LIBELLE", "TYPE_CHAPITRE", "CODE_SERVICE"}, chapters);
    InsertRows(db, QStringLiteral("CHAPITRES_MONTANTS"),
               {"ETABLISSEMENT_ID", "CHAPITRE_ID", "ANNEE", "MONTANT_TOTAL", "TYPE_CHAPITRE"}, amounts);
    InsertRows(db, QStringLiteral("LIGNES_BUDGETAIRES"),
               {"ETABLISSEMENT_ID", "ANNEE", "CHAPITRE_ID", "COMPTE_ID", "GESTION_ID", "MONTANT", "TYPE_CHAPITRE"}, lines);
}

// Every text of the laid-out pages drawn straight with QPainter: the same
// strings at the same places, without database, layout or rules.
int PaintSameText(const ReportDocument &document, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(document.pageLayout());
    QPainter painter(&printer);
    const double k = printer.resolution() / 25.4;
    for (int p = 0; p < document.pageCount(); ++p) {
        if (p > 0)
            printer.newPage();
        for (const DrawOp &op : document.page(p).ops) {
            const auto *run = std::get_if<TextRun>(&op);
            if (!run)
                continue;
            painter.setFont(run->font);
            for (int i = 0; i < run->lines.size(); ++i)
                painter.drawText(QRectF(run->box.left() * k, (run->box.top() + i * run->lineHeight) * k,
                                        run->box.width() * k, run->lineHeight * k),
                                 int(run->horizontal) | Qt::AlignVCenter, run->lines.at(i));
        }
    }
    painter.end();
    return document.pageCount();
}

void PrintTiming(const char *what, int pages, qint64 ms)
{
    std::printf("%-44s %6d pages  %8.2f s  %8.1f pages/s\n", what, pages, ms / 1000.0,
                ms > 0 ? pages * 1000.0 / ms : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!TestDatabase::serverAvailable()) {
        std::fprintf(stderr, "Pas de serveur MariaDB : « source scripts/db.sh; vek_db_start <dossier> » d'abord.\n");
        return 1;
    }
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    try {
        TestDatabase db;
        if (!db.isValid())
            throw std::runtime_error(db.error().toStdString());
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        QElapsedTimer timer;
        timer.start();
        MakeBudget(db.admin(), etab);
        std::printf("budget de %d chapitres x %d comptes x %d codes (deux exercices) : %.2f s\n", kChapters, kAccounts,
                    kCodes, timer.elapsed() / 1000.0);

        TdmMain dm;
        dm.Settings() = ConnectionSettings{db.host(), db.port(), db.name(), db.appUser(), db.appPassword()};
        dm.OpenConnection();
        TdmSaisie saisie(dm);
        TdmPrintBudget print(dm);
        EtabCourant = etab;
        LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
        AnneeExercice = kExercice;
        AnneeEnCours = kEnCours;
        TypeSACDEtabCourant = u'A';
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));

        print.Selection = 0;
        print.AvecGestions = true;
        print.PrepareBudget(false);
        timer.restart();
        print.ImprimeBudgetPdf(QStringLiteral("Budget-Visualisation"), folder + QStringLiteral("/budget.pdf"));
        const qint64 budgetMs = timer.elapsed();

        print.PrepareBudget(false);
        timer.restart();
        const ReportDocument document = print.ppReportBudget->generate();
        const qint64 layoutMs = timer.elapsed();
        print.CloseBudget();
        PrintTiming("rapport du budget, base -> PDF", document.pageCount(), budgetMs);
        PrintTiming("  dont lecture de la base et mise en page", document.pageCount(), layoutMs);

        timer.restart();
        const int plainPages = PaintSameText(document, folder + QStringLiteral("/qpainter.pdf"));
        PrintTiming("QPainter seul, mêmes textes -> PDF", plainPages, timer.elapsed());

        timer.restart();
        print.ImprimeEquilibrePdf(folder + QStringLiteral("/equilibre.pdf"));
        PrintTiming("équilibre budgétaire, base -> PDF", 1, timer.elapsed());
    } catch (const VekError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
