// The dBase layer on an exchange's budget lines: N records of the LB.DBF
// layout written, read back with every value decoded, and selected through
// TQueryDBF; beside them, in the same run, a bare write of the same bytes and a
// bare read of the file (floors: no value encoded or decoded) and Debian's
// dbfread reading it (a peer). Each figure, its baseline and their ratio on a line each.
//
// usage: bench_dbf [records] (default 100000)

#include "DbfReader.h"
#include "DbfWriter.h"
#include "Montant.h"
#include "dbf_tools.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

const QList<DbfField> kLinesLayout = {
    DbfField::character("ETABLISSEM", 8), DbfField::numeric("ANNEE", 11),     DbfField::character("CHAPITRE_I", 3),
    DbfField::character("COMPTE_ID", 7),  DbfField::character("GESTION_ID", 5), DbfField::numeric("MONTANT", 20, 4),
    DbfField::numeric("MONTANT_DB", 20, 4), DbfField::date("DATE_SAISI"),     DbfField::character("GENERATION", 2),
    DbfField::character("TYPE_CHAPI", 1),
};

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The rows as a source hands them over: one value a field.
QList<QVariantList> linesOf(int records)
{
    QList<QVariantList> rows;
    rows.reserve(records);
    const QDate day(2011, 1, 15);
    for (int i = 0; i < records; ++i) {
        rows.append({QStringLiteral("0750001U"), 2011, QString::number(i % 300).rightJustified(3, u'0'),
                     QString::number(6000 + i % 1000), QStringLiteral("A%1").arg(i % 7),
                     QVariant::fromValue(Montant::fromRaw(qint64(i) * 12345)),
                     QVariant::fromValue(Montant::fromUnits(i % 100)), day.addDays(i % 365), QStringLiteral("N"),
                     i % 2 ? QStringLiteral("D") : QStringLiteral("R")});
    }
    return rows;
}

void writeLines(const QString &path, const QList<QVariantList> &rows)
{
    DbfWriter writer;
    writer.create(path, kLinesLayout);
    for (const QVariantList &row : rows) {
        for (int c = 0; c < row.size(); ++c)
            writer.setValue(c, row[c]);
        writer.post();
    }
    writer.close();
}

// Decodes every value, so that nothing is left to be read lazily.
qint64 readAll(DbfReader &reader)
{
    qint64 values = 0;
    reader.open();
    for (reader.first(); !reader.eof(); reader.next()) {
        for (int c = 0; c < reader.fieldCount(); ++c)
            values += reader.value(c).isNull() ? 0 : 1;
    }
    reader.close();
    return values;
}

void bareWrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("bare write failed");
}

QByteArray bareRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("bare read failed");
    return file.readAll();
}

void dbfread(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom dbfread import DBF\nn = sum(1 for r in DBF(sys.argv[1]))\nprint(n)"),
                  path});
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        qFatal("dbfread failed: %s", python.readAllStandardError().constData());
}

// The figure, its baseline and their ratio, one line each.
void report(const char *what, double time, const char *baselineName, double baseline, int records)
{
    std::printf("%-52s %8.3f s %12.0f records/s\n", what, time, records / time);
    std::printf("  %-50s %8.3f s %12.0f records/s\n", baselineName, baseline, records / baseline);
    std::printf("  ratio: %.1f x\n", time / baseline);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir folder;
    DossierTemp = folder.path() + u'/';
    QDir(folder.path()).mkdir(QStringLiteral("set"));
    const QString lines = QDir(folder.path()).filePath(QStringLiteral("set/LB.DBF"));
    const QString bare = QDir(folder.path()).filePath(QStringLiteral("bare.dbf"));

    const QList<QVariantList> rows = linesOf(records);
    const double write = seconds([&] { writeLines(lines, rows); });
    const QByteArray bytes = bareRead(lines);
    const double writeBare = seconds([&] { bareWrite(bare, bytes); });
    DbfReader reader(lines);
    qint64 values = 0;
    const double read = seconds([&] { values = readAll(reader); });
    const double readBare = seconds([&] { bareRead(lines); });
    const double python = seconds([&] { dbfread(lines); });
    TQueryDBF query;
    query.setTablePath(QDir(folder.path()).filePath(QStringLiteral("set")));
    query.setSql(QStringLiteral("select * from lb.dbf where montant >= 0"));
    qint64 selected = 0;
    const double select = seconds([&] { selected = readAll(query); });
    if (values != qint64(records) * kLinesLayout.size() || selected != values)
        qFatal("unexpected value counts: %lld read, %lld selected", values, selected);

    std::printf("%d records of LB.DBF, %lld bytes\n", records, qlonglong(bytes.size()));
    // The bare write and read encode and decode no value: a floor under the dBase layer, not a peer of it.
    report("DbfWriter: records written", write, "floor, not a peer: bare write of the same bytes", writeBare,
           records);
    report("DbfReader: every value decoded", read, "floor, not a peer: bare read of the file", readBare, records);
    report("DbfReader: every value decoded", read, "peer: dbfread (python3, process included)", python, records);
    report("TQueryDBF: select * into a result, read back", select, "DbfReader: every value decoded", read, records);
    return 0;
}
