#pragma once
// Small dBase files for the tests, written through the family's writer.

#include "DbfField.h"

#include <QList>
#include <QString>
#include <QVariant>

// A Montant held in a QVariant, from its decimal text ("12.5").
QVariant amountValue(const char *text);

// Replaces the file by a table of these fields and rows (one value a field).
void writeDbfTable(const QString &path, const QList<DbfField> &fields, const QList<QVariantList> &rows);
