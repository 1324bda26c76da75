#pragma once
// Small dBase files for the tests, written through the family's writer.

#include "DbfField.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A Montant held in a QVariant, from its decimal text ("12.5").
QVariant amountValue(const char *text);

// Replaces the file by a table of these fields and rows (one value a field).
void writeDbfTable(const QString &path, const QList<DbfField> &fields, const QList<QVariantList> &rows);

// The files as Debian's dbfread reads them (tests/platform/dbf_readback.py):
// for each, its code page, fields and records. A reader that fails, or is
// missing, fails the test.
QList<QJsonObject> readWithDbfread(const QStringList &files);
inline QJsonObject readWithDbfread(const QString &file)
{
    return readWithDbfread(QStringList{file}).value(0);
}

// A dBase IV header's first 32 bytes as the family writes them, dated today
// (language driver 0x03, Windows ANSI), and one field descriptor.
QByteArray dbfHeaderStart(quint32 records, quint16 headerLength, quint16 recordLength, quint8 version = 0x03,
                          quint8 language = 0x03);
QByteArray dbfFieldDescriptor(const char *name, char type, int width, int decimals);
