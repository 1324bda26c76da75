/*
 * Writes tables through DbfWriter and reads them back as JSON through an outside Python script,
 * while the two byte builders lay out parts of a header by hand, without the writer.
 */
#include "DbfFixtures.h"

#include "DbfWriter.h"
#include "Montant.h"

#include <QDate>
#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

QVariant amountValue(const char *text)
{
    // The text must parse: the result is dereferenced as it comes.
    return QVariant::fromValue(*Montant::parse(QString::fromLatin1(text)));
}

void writeDbfTable(const QString &path, const QList<DbfField> &fields, const QList<QVariantList> &rows)
{
    DbfWriter writer;
    writer.create(path, fields);
    for (const QVariantList &row : rows) {
        for (int c = 0; c < row.size(); ++c)
            writer.setValue(c, row[c]);
        writer.post();
    }
    writer.close();
}

QList<QJsonObject> readWithDbfread(const QStringList &files)
{
    QProcess python;
    // Needs VEK_SOURCE_ROOT to name the source tree; unset, it reads as empty and the path would
    // start at /tests.
    const QString script = qEnvironmentVariable("VEK_SOURCE_ROOT") + QStringLiteral("/tests/platform/dbf_readback.py");
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + files);
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << "dbfread (Debian's python3-dbfread) failed: "
                                    << python.readAllStandardError().toStdString();
    QList<QJsonObject> read;
    // The script's output is taken as one JSON object a line; the blank piece after the last line
    // break is skipped.
    for (const QByteArray &line : python.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            read << QJsonDocument::fromJson(line).object();
    EXPECT_EQ(read.size(), files.size());
    return read;
}

QByteArray dbfHeaderStart(quint32 records, quint16 headerLength, quint16 recordLength, quint8 version, quint8 language)
{
    QByteArray h(32, '\0');
    const QDate today = QDate::currentDate();
    h[0] = char(version);
    // Years count from 1900: 2025 is stored as 125.
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    qToLittleEndian<quint32>(records, h.data() + 4);
    qToLittleEndian<quint16>(headerLength, h.data() + 8);
    qToLittleEndian<quint16>(recordLength, h.data() + 10);
    h[29] = char(language);
    return h;
}

QByteArray dbfFieldDescriptor(const char *name, char type, int width, int decimals)
{
    QByteArray d(32, '\0');
    // The name must fit in the 11 bytes before the type; those it leaves stay zero.
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = type;
    d[16] = char(width);
    d[17] = char(decimals);
    return d;
}
