#pragma once
// A large budget for the benchmarks: an establishment with its chapters,
// accounts, management codes, chapter amounts and budget lines of both years,
// inserted straight into a fresh database.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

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

// One statement with bound values; throws std::runtime_error.
void BenchExec(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// The establishment "LYCEE JULES FERRY" and its budget; throws std::runtime_error.
void MakeBenchBudget(QSqlDatabase db, const QString &etab, const BenchBudgetSize &size);
