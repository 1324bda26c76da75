// The INI layer: the keys of one huge section listed, beside a bare read of the
// file splitting its lines (a floor: no name compared, no value decoded); and a
// settings file's worth of values written in one batch, beside the same values
// written one by one and a bare save of the resulting bytes (a floor). Each
// figure, its baseline and their ratio on a line each; the best of a few runs.
//
// usage: bench_ini [keys] (default 64000)

#include "IniFile.h"
#include "SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 5;

double bestMs(const std::function<void()> &work)
{
    double best = -1;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

void report(const char *what, double ms, const char *baselineName, double baseline)
{
    std::printf("%-58s %9.3f ms\n", what, ms);
    std::printf("  %-56s %9.3f ms\n", baselineName, baseline);
    std::printf("  rapport : %.1f x\n", baseline > 0 ? ms / baseline : 0.0);
}

QStringList bareKeys(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("lecture impossible");
    QStringList keys;
    for (const QByteArray &line : in.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            keys.append(QString::fromLatin1(line.left(equals)));
    }
    return keys;
}

// About the settings file of the budget program at its start: ten sections, 69 values.
QList<IniFile::Entry> settingsEntries()
{
    QList<IniFile::Entry> entries;
    for (int section = 0; section < 10; ++section)
        for (int key = 0; key < (section < 9 ? 7 : 6); ++key)
            entries.append({QStringLiteral("VEK\\Mappings\\Section%1").arg(section), QStringLiteral("CLE_%1").arg(key),
                            QStringLiteral("VALEUR%1").arg(section * 10 + key)});
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int keys = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 64000;
    QTemporaryDir folder;
    const QString huge = QDir(folder.path()).filePath(QStringLiteral("grande.ini"));
    {
        QByteArray content = "[Grande]\r\n";
        for (int i = 0; i < keys; ++i)
            content += "Cle" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
        content += "[Suite]\r\n";
        if (!SaveFileContent(huge, content))
            qFatal("écriture impossible");
    }
    std::printf("section de %d clés\n", keys);
    const IniFile ini(huge);
    qsizetype listed = 0, bare = 0;
    const double listMs = bestMs([&] { listed = ini.readSection(QStringLiteral("Grande")).size() + ini.readSections().size(); });
    const double bareMs = bestMs([&] { bare = bareKeys(huge).size(); });
    if (listed != keys + 2 || bare != keys)
        qFatal("comptes inattendus");
    report("IniFile : clés de la section et sections listées", listMs,
           "plancher, pas un pair : lecture brute, lignes coupées", bareMs);

    const QList<IniFile::Entry> entries = settingsEntries();
    const QString one = QDir(folder.path()).filePath(QStringLiteral("une.ini"));
    const QString batch = QDir(folder.path()).filePath(QStringLiteral("lot.ini"));
    const QString raw = QDir(folder.path()).filePath(QStringLiteral("brut.ini"));
    const double oneMs = bestMs([&] {
        QFile::remove(one);
        IniFile file(one);
        for (const IniFile::Entry &entry : entries)
            file.writeString(entry.section, entry.key, entry.value);
    });
    const double batchMs = bestMs([&] {
        QFile::remove(batch);
        IniFile(batch).writeStrings(entries);
    });
    QFile written(batch);
    if (!written.open(QIODevice::ReadOnly))
        qFatal("lecture impossible");
    const QByteArray bytes = written.readAll();
    const double rawMs = bestMs([&] {
        QFile::remove(raw);
        SaveFileContent(raw, bytes);
    });
    QFile oneByOne(one);
    if (!oneByOne.open(QIODevice::ReadOnly) || oneByOne.readAll() != bytes)
        qFatal("les deux écritures ne donnent pas le même fichier");
    std::printf("%lld valeurs de paramètres dans un fichier neuf\n", qlonglong(entries.size()));
    report("IniFile : écrites en un lot", batchMs, "plancher, pas un pair : enregistrement brut des mêmes octets", rawMs);
    report("IniFile : écrites une à une", oneMs, "IniFile : écrites en un lot", batchMs);
    return 0;
}
