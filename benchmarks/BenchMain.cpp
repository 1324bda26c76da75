/*
 * Runs a benchmark body inside a shared start and end; BenchMainOnDatabase wraps its body in a
 * lambda for BenchMain, so a failure to create the database takes the same path to exit status 1.
 */
#include "BenchMain.h"

#include "BenchBudget.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "VekError.h"

#include <QApplication>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

int BenchRuns(int argc, char **argv, int index, int fallback)
{
    if (index <= 0 || argc <= index)
        return fallback;
    // Text that is no number reads as 0 and so gives 1 run, not the fallback.
    return std::max(1, QString::fromLocal8Bit(argv[index]).toInt());
}

int BenchMain(int argc, char **argv, const BenchFrame &frame, const std::function<void(int runs)> &body)
{
    BenchUseOffscreen();
    QApplication app(argc, argv);
    if (!BenchServerReady())
        return 1;
    // Read after QApplication has taken its own options out of argc and argv, so the index counts
    // what is left.
    const int runs = BenchRuns(argc, argv, frame.runsArgument, frame.defaultRuns);
    TServerLog log;
    if (frame.reportOnStderr)
        BenchReportOnStderr(log);
    try {
        body(runs);
    } catch (const VekError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

int BenchMainOnDatabase(int argc, char **argv, const BenchFrame &frame,
                        const std::function<void(TestDatabase &db, int runs)> &body)
{
    return BenchMain(argc, argv, frame, [&body](int runs) {
        TestDatabase db;
        if (!db.isValid())
            throw std::runtime_error(db.error().toStdString());
        body(db, runs);
    });
}
