// The general budget pieces of an establishment with 300 chapters and 3,000
// budget lines a year (the budget benchmarks' data maker: 10 accounts a
// chapter, one management code), with its reserves, working capital, the
// attached establishments' totals and the board's vote, and the annexes of
// two attached establishments received with a budget of the same size,
// printed by the general pieces' data module from the database to PDF;
// beside it the time QPainter alone takes to draw the same texts, rules and frames at the same
// places. Then the board's figures files FPB1 and FDVP written from the
// database, beside the same rows read by bare queries of the same procedures
// and written by the dBase writer alone.
//
//   source scripts/db.sh; vek_db_start <folder>         (the private MariaDB)
//   bench_pieces_generales [output folder] [runs]        (default: a temporary folder, removed; 3 runs)
//
// A fresh database is loaded from db/ for the run and dropped afterwards.

#include "BenchBudget.h"
#include "BenchMain.h"
#include "BenchPaint.h"
#include "DbfReader.h"
#include "DbfWriter.h"
#include "FichiersChiffresCA.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "Montant.h"
#include "NamedParameterSql.h"
#include "PiecesB1.h"
#include "SqlLiteral.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmPrintB1.h"
#include "VekError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr BenchBudgetSize kSize{300, 10, 1};

// Twenty reserve lines, the working capital of the establishment and of four
// attached establishments, their totals, the board's vote and result.
void AddAnnexes(QSqlDatabase db, const QString &etab)
{
    BenchExec(db, QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2', RESULT_CA = 'A', ADRESSE1 = '1 rue de la "
                            "Paix', CODE_POSTAL = '44000', TELEPHONE = '0240000000', NOM_CHEF_ETAB = 'M. Martin' "
                            "WHERE ETABLISSEMENT_ID = ?"),
         {etab});
    for (int r = 1; r <= 20; ++r)
        BenchExec(db, QStringLiteral("INSERT INTO RESERVES (ETABLISSEMENT_ID, LIGNE_ID, MONTANT_BILAN, MONTANT_NA, MONTANT_DEPOT, "
                                "MONTANT_STOCK, MONTANT_RESERVE, MONTANT_AUTORISE, MONTANT_PROPOSE, PRINT, ETABLISSEMENT) "
                                "VALUES (?, ?, ?, -150, 20, 30, 40, 100, 50, ?, NULL)"),
             {etab, r, 10000 + r * 100, QStringLiteral("Réserve %1").arg(r)});
    BenchExec(db, QStringLiteral("INSERT INTO ROULEMENTS VALUES (?, '        ', 50000, 20000, 1000)"), {etab});
    for (int a = 1; a <= 4; ++a) {
        const QString attached = QStringLiteral("099%1").arg(a, 4, 10, QLatin1Char('0')) + LettreCleEtab(990000 + a);
        BenchExec(db, QStringLiteral("INSERT INTO ROULEMENTS VALUES (?, ?, ?, 1000, 0)"), {etab, attached, 5000 * a});
        BenchExec(db, QStringLiteral("INSERT INTO CUMULS VALUES (?, ?, ?, ?, ?, ?, 10, 20)"),
             {etab, attached, 1000 * a, 1100 * a, 200 * a, 250 * a});
    }
    BenchExec(db, QStringLiteral("INSERT INTO CONSEIL_ADMINISTRATION VALUES (?, '2010-11-20', 30, 24, 1, 1, 0, 18, 4)"), {etab});
}

// Two attached establishments received by the support, each with a copy of
// its budget, chapters, chart and codes.
void AddReceivedAnnexes(QSqlDatabase db, const QString &etab)
{
    for (int a = 1; a <= 2; ++a) {
        const QString attached = QStringLiteral("099%1").arg(a, 4, 10, QLatin1Char('0')) + LettreCleEtab(990000 + a);
        BenchExec(db, QStringLiteral("INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID, PATRONYME, TRANSFERT) "
                                     "VALUES (?, ?, ?, '1')"),
                  {etab, attached, QStringLiteral("COLLEGE RATTACHE %1").arg(a)});
        BenchExec(db, QStringLiteral("INSERT INTO LIGNES_TRANSFERTS SELECT ?, ?, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                                     "MONTANT, MONTANT_DBM, DATE_SAISIE, GENERATION_AUTO, TYPE_CHAPITRE "
                                     "FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ?"),
                  {etab, attached, etab});
        BenchExec(db, QStringLiteral("INSERT INTO CHAPITRES_SACD SELECT ?, CHAPITRE_ID, ANNEE, LIBELLE, TYPE_CHAPITRE, "
                                     "CODE_SERVICE FROM CHAPITRES WHERE ETABLISSEMENT_ID = ?"),
                  {attached, etab});
        BenchExec(db, QStringLiteral("INSERT INTO PLAN_COMPTES_SACD SELECT ?, COMPTE_ID, ANNEE, LIBELLE FROM PLAN_COMPTES "
                                     "WHERE TYPE_ETABLISSEMENT = 'A'"),
                  {attached});
        BenchExec(db, QStringLiteral("INSERT INTO CODE_GESTIONS_SACD SELECT ?, GESTION_ID, LIBELLE FROM CODE_GESTIONS "
                                     "WHERE ETABLISSEMENT_ID = ?"),
                  {attached, etab});
    }
}

// The rows of a board's figures file as the reader gives them back.
QList<QVariantList> RowsOf(const QString &file)
{
    DbfReader reader(file);
    reader.open();
    QList<QVariantList> rows;
    for (reader.first(); !reader.eof(); reader.next()) {
        QVariantList row;
        for (int c = 0; c < reader.fieldCount(); ++c)
            row << reader.value(c);
        rows << row;
    }
    return rows;
}

// The same rows written by the dBase writer alone: the baseline of the files.
void WriteAlone(const QString &file, const QList<DbfField> &fields, const QList<QVariantList> &rows)
{
    DbfWriter writer;
    writer.create(file, fields);
    for (const QVariantList &row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            const bool amount = fields.at(c).type == DbfType::Numeric;
            writer.setValue(c, amount ? QVariant::fromValue(*Montant::parse(row.at(c).toString())) : row.at(c));
        }
        writer.post();
    }
    writer.close();
}

// The rows the export reads, by bare queries on the same connection: each CALL with its
// values written in, every value of every row read once. The count of values read.
qint64 ReadSameRows(TdmPrintB1 &print, bool cumuls)
{
    QList<SqlDataSet *> sets;
    if (cumuls)
        sets << print.tqCalculCumulStd << print.tqCalculCumulCapital << print.tqCalculCumulTotal;
    sets << print.tqB1DepensesCapital << print.tqB1DepensesStd << print.tqB1DepensesCapital << print.tqB1RecettesStd
         << print.tqB1RecettesCapital << print.tqB2 << print.tqB3 << print.tqB5 << print.tqB6 << print.tqB8
         << print.tqB9;
    QSqlQuery query(QSqlDatabase::database(print.tqB2->connectionName()));
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    qint64 values = 0;
    for (SqlDataSet *set : sets) {
        const NamedParameterSql statement(set->sql());
        const QString call = statement.withPlaceholders([&](int i) {
            const QVariant value = set->param(statement.names().at(i));
            return value.metaType() == QMetaType::fromType<Montant>() ? *SqlAmountLiteral(value.value<Montant>().toSql())
                                                                    : *SqlLiteral(value);
        });
        if (!query.exec(call))
            throw std::runtime_error(query.lastError().text().toStdString());
        const int columns = query.record().count();
        while (query.next())
            for (int c = 0; c < columns; ++c)
                values += query.value(c).isValid() ? 1 : 0;
        while (query.nextResult()) {
        }
        query.finish();
    }
    return values;
}

} // namespace

int main(int argc, char **argv)
{
    const BenchFrame frame{.runsArgument = 2, .defaultRuns = 3, .reportOnStderr = false};
    return BenchMainOnDatabase(argc, argv, frame, [&](TestDatabase &db, int runs) {
        QTemporaryDir temporary;
        const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
        const QString etab = QStringLiteral("0440001") + LettreCleEtab(440001);
        QElapsedTimer timer;
        timer.start();
        MakeBenchBudget(db.admin(), etab, kSize);
        AddAnnexes(db.admin(), etab);
        AddReceivedAnnexes(db.admin(), etab);
        std::printf("budget de %d chapitres x %d comptes x %d code (deux exercices) et annexes : %.2f s\n",
                    kSize.chapters, kSize.accounts, kSize.codes, timer.elapsed() / 1000.0);

        TdmMain dm;
        dm.Settings() = db.appSettings();
        dm.OpenConnection();
        TdmPrintB1 print(dm);
        EtabCourant = etab;
        LibelleEtabCourant = QStringLiteral("LYCEE JULES FERRY");
        AnneeExercice = kBenchExercice;
        AnneeEnCours = kBenchEnCours;
        TypeSACDEtabCourant = u'A';
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        Report &report = *print.ppReportAutonome;
        report.setPrintDialogShown(false);
        report.printerSetup().outputFileName = folder + QStringLiteral("/pieces-generales.pdf");

        // Best of the runs for each measure, all in this one process.
        qint64 readMs = -1, printMs = -1, paintMs = -1;
        int pages = 0;
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            print.PrintPiecesGenerales(2, nullptr, 2);   // the data sets alone
            readMs = readMs < 0 ? timer.elapsed() : std::min(readMs, timer.elapsed());

            timer.restart();
            print.PrintPiecesGenerales(0, nullptr, 2);
            printMs = printMs < 0 ? timer.elapsed() : std::min(printMs, timer.elapsed());

            // The same pages laid out once more while an untimed print runs, for the baseline.
            ReportDocument document;
            report.printerSetup().outputFileName = folder + QStringLiteral("/capture.pdf");
            const QMetaObject::Connection capture =
                QObject::connect(&report, &Report::beforePrint, [&] { document = report.generate(); });
            print.PrintPiecesGenerales(0, nullptr, 2);
            QObject::disconnect(capture);
            report.printerSetup().outputFileName = folder + QStringLiteral("/pieces-generales.pdf");

            timer.restart();
            pages = PaintSameContent(document, folder + QStringLiteral("/qpainter.pdf"));
            paintMs = paintMs < 0 ? timer.elapsed() : std::min(paintMs, timer.elapsed());
        }
        PrintPageTiming("pièces générales, base -> PDF", pages, printMs);
        PrintPageTiming("  dont procédures des pièces de l'établissement", pages, readMs);
        PrintPageTiming("QPainter seul, mêmes textes et traits -> PDF", pages, paintMs);
        std::printf("rapport : %.2f fois QPainter seul\n", paintMs > 0 ? double(printMs) / double(paintMs) : 0.0);

        // The board's figures files, then the same rows read by bare queries and written by the
        // dBase writer alone.
        qint64 exportMs = -1, writeMs = -1, readRowsMs = -1;
        const QString fpb1 = folder + QStringLiteral("/") + NomFichierCA(QStringLiteral("FPB1"), etab);
        const QString fdvp = folder + QStringLiteral("/") + NomFichierCA(QStringLiteral("FDVP"), etab);
        const bool cumuls = LignesSacdVisibles(dm.GetStatutJuridique(etab));
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            print.ExportFPB1(folder);
            print.ExportFDVP(folder);
            exportMs = exportMs < 0 ? timer.elapsed() : std::min(exportMs, timer.elapsed());

            timer.restart();
            const qint64 values = ReadSameRows(print, cumuls);
            readRowsMs = readRowsMs < 0 ? timer.elapsed() : std::min(readRowsMs, timer.elapsed());
            const QList<QVariantList> rowsFpb1 = RowsOf(fpb1), rowsFdvp = RowsOf(fdvp);
            timer.restart();
            WriteAlone(folder + QStringLiteral("/seul-fpb1.dbf"), ChampsFPB1(), rowsFpb1);
            WriteAlone(folder + QStringLiteral("/seul-fdvp.dbf"), ChampsFDVP(), rowsFdvp);
            writeMs = writeMs < 0 ? timer.elapsed() : std::min(writeMs, timer.elapsed());
            if (run == 0)
                std::printf("fichiers du C.A. : %lld lignes FPB1, %lld lignes FDVP ; %lld valeurs lues par les procédures\n",
                            qlonglong(rowsFpb1.size()), qlonglong(rowsFdvp.size()), qlonglong(values));
        }
        const qint64 baselineMs = readRowsMs + writeMs;
        std::printf("FPB1 et FDVP, base -> fichiers : %.3f s\n", exportMs / 1000.0);
        std::printf("mêmes lignes lues par requêtes nues (%.3f s) et écrites par le seul écrivain dBase (%.3f s) : %.3f s\n",
                    readRowsMs / 1000.0, writeMs / 1000.0, baselineMs / 1000.0);
        std::printf("rapport : %.2f fois la lecture et l'écriture nues\n",
                    baselineMs > 0 ? double(exportMs) / double(baselineMs) : 0.0);
    });
}
