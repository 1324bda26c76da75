#pragma once
// A large budget for the benchmarks: an establishment with its chapters,
// accounts, management codes, chapter amounts and budget lines of both years,
// inserted straight into a fresh database.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TServerLog;

struct BenchBudgetSize
{
    int chapters = 300;
    int accounts = 10;   // a chapter's accounts
    int codes = 3;       // management codes an account
};

inline constexpr int kBenchExercice = 2011;
inline constexpr int kBenchEnCours = 2010;

// Before the QApplication: the offscreen platform unless another is asked for.
void BenchUseOffscreen();
// Whether the private MariaDB of scripts/db.sh is up; says how to start it when not.
bool BenchServerReady();
// Message boxes answered OK and log entries other than information written
// to the error output; `log` becomes the program's log client.
void BenchReportOnStderr(TServerLog &log);
// The chapter counts among the arguments (whole numbers, taken out of the
// list), so that a run shows how each cost grows with the budget; the
// defaults when there is none.
QList<int> BenchChapterCounts(QStringList &arguments, const QList<int> &defaults);
// The median of durations in milliseconds, in seconds.
double BenchMedian(QList<qint64> milliseconds);

// One statement with bound values; throws std::runtime_error.
void BenchExec(QSqlDatabase db, const QString &sql, const QVariantList &values = {});
// Rows inserted a few hundred at a time, every value bound.
void BenchInsertRows(QSqlDatabase db, const QString &table, const QStringList &columns,
                     const QList<QVariantList> &rows);

// The establishment "LYCEE JULES FERRY" and its budget; throws std::runtime_error.
// Up to 999 chapters are numbered "001" to "999", more go on as "A00", "A01"...
void MakeBenchBudget(QSqlDatabase db, const QString &etab, const BenchBudgetSize &size);

// Procurement headings "R0001"... of the three categories in turn, each with a
// forecast amount for the procedures 10, 20... (procedures of them).
void MakeBenchProcurement(QSqlDatabase db, const QString &etab, int headings, int procedures);
