#pragma once
// Small statement runners for the tests of the database image: values are
// always bound, amounts read as exact text.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct SqlOutcome
{
    bool ok = false;
    QString error;        // QSqlError::databaseText()
    QString nativeCode;   // the server's error number
};

// Runs one statement with positional values.
SqlOutcome execSql(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// The first column of the first row, or an invalid QVariant; DECIMAL
// columns come back as their exact text.
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// Calls a write procedure whose last parameter is COD_ERROR, passed as
// "@COD_ERROR" in the text, and returns COD_ERROR (-1000 when the call failed).
int callWithCode(QSqlDatabase db, const QString &callText, const QVariantList &values = {},
                 SqlOutcome *outcome = nullptr);

// A valid establishment code (seven digits and the check letter) for a number.
QString etabCode(int number);
