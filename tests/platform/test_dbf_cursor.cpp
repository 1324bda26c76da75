// A copy written once against DataCursor takes a MariaDB query and a dBase
// file alike, and loses nothing of either on its way into a dBase file.
#include "DbfReader.h"
#include "DbfWriter.h"
#include "SqlDataSet.h"
#include "TestDatabase.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The widths 8, 11, 20, 8 and 30 make a record of 77 bytes, 78 with its deletion flag. recordsOf
// counts on exactly five fields to find the first record.
const QList<DbfField> kLayout = {DbfField::character("ETAB", 8), DbfField::numeric("ANNEE", 11),
                                 DbfField::numeric("MONTANT", 20, 4), DbfField::date("JOUR"),
                                 DbfField::character("LIBELLE", 30)};

void copyInto(DataCursor &source, const QString &file)
{
    DbfWriter target;
    target.create(file, kLayout);
    source.open();
    for (source.first(); !source.eof(); source.next()) {
        // Values travel by field name, so the order of the source's columns does not matter to the
        // copy. The source is left open, and the test still asks both cursors for their field
        // descriptions afterwards.
        for (const DbfField &field : kLayout)
            target.setValue(field.name, source.value(field.name));
        target.post();
    }
    target.close();
}

QByteArray recordsOf(const QString &file)
{
    QFile f(file);
    // The records begin after a 32-byte header, five 32-byte field descriptors and one terminator
    // byte, at offset 193. The header holds the date of last update, so it stays out of the
    // comparison. A file that does not open gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll().mid(32 + 5 * 32 + 1) : QByteArray();
}

TEST(DataCursor, AQueryAndADbaseFileCopyAlike)
{
    TestDatabase &db = TestDatabase::shared();
    ASSERT_TRUE(db.isValid()) << db.error().toStdString();
    QTemporaryDir folder;
    const QString fromQuery = QDir(folder.path()).filePath(QStringLiteral("query.dbf"));
    const QString fromFile = QDir(folder.path()).filePath(QStringLiteral("file.dbf"));

    // The first amount has 18 significant digits, more than a double can carry, so a detour
    // through floating point would show in the file.
    SqlDataSet query(QStringLiteral(
        "SELECT '0750001U' AS ETAB, 2011 AS ANNEE, CAST(99999999999999.9999 AS DECIMAL(18,4)) AS MONTANT, "
        "DATE '2011-01-15' AS JOUR, 'Cœur €' AS LIBELLE "
        "UNION ALL SELECT '0750002X', -7, CAST(-0.5 AS DECIMAL(18,4)), NULL, NULL"), nullptr);
    query.setConnectionName(db.app().connectionName());
    copyInto(query, fromQuery);
    DbfReader file(fromQuery);
    copyInto(file, fromFile);

    EXPECT_EQ(recordsOf(fromFile), recordsOf(fromQuery));
    // The leading space marks a record that is not deleted. Numbers stand to the right and text to
    // the left; œ and € are the Windows-1252 bytes 9C and 80.
    const QByteArray first = QByteArray(" 0750001U") + QByteArray("2011").rightJustified(11)
        + QByteArray("99999999999999.9999").rightJustified(20) + "20110115" + QByteArray("C\x9cur \x80").leftJustified(30);
    // A NULL date and a NULL text both become blanks, 8 and 30 of them.
    const QByteArray second = QByteArray(" 0750002X") + QByteArray("-7").rightJustified(11)
        + QByteArray("-0.5000").rightJustified(20) + QByteArray(8 + 30, ' ');
    EXPECT_EQ(recordsOf(fromQuery), first + second + '\x1A');
    // One index serves both cursors because the SELECT lists its columns in the order of kLayout.
    for (int c = 0; c < kLayout.size(); ++c) {
        EXPECT_EQ(file.fieldInfo(c).kind, query.fieldInfo(c).kind) << c;
        EXPECT_EQ(file.fieldInfo(c).decimals, query.fieldInfo(c).decimals) << c;
    }
}

} // namespace
