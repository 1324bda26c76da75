// The dBase layer on real files: what the writer puts in each field, what an
// independent reader (dbfread) finds in the family's layouts, what the reader
// takes from other writers, and how it refuses damaged files.
#include "DbfReader.h"
#include "DbfWriter.h"
#include "Montant.h"
#include "VekError.h"

#include "DbfFixtures.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

// The refusals of damaged files checked here start with the quoted file name followed by this
// text; the specific reason comes after it.
const QString kInvalidPrefix = QStringLiteral("n'est pas une table dBase valide : ");

// A new file each time: the file system flushes a truncated file when it closes,
// which would slow thousands of rewrites down.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile file(path);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with whatever file is there.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every live record, every value: what a copy of the file would read.
QList<QVariantList> readAll(DbfReader &reader)
{
    QList<QVariantList> rows;
    reader.open();
    // The loop leaves the reader past its last row. A caller that wants a current record
    // afterwards must call first() again, and one test relies on this end position.
    for (reader.first(); !reader.eof(); reader.next()) {
        QVariantList row;
        for (int c = 0; c < reader.fieldCount(); ++c)
            row += reader.value(c);
        rows += row;
    }
    return rows;
}

// Each test gets its own temporary directory, removed with the fixture, so equal file names in
// different tests do not collide.
class DbfFiles : public testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

// --- The family's layouts read back by dbfread -------------------------------

QJsonArray row(std::initializer_list<QJsonValue> values)
{
    return QJsonArray(values);
}

// The table is checked twice: through dbfread, which shares no code with the writer, and byte by
// byte, because a tolerant reader could accept a wrong header.
TEST_F(DbfFiles, ExportHeaderIsReadByDbfreadAndLaidOutByteByByte)
{
    const QString file = path(QStringLiteral("VANTRIX.DBF"));
    writeDbfTable(file,
               {DbfField::character("ZTRETAB", 8), DbfField::date("ZTRANEX"), DbfField::character("ZTRRAUT", 1),
                DbfField::character("ZTRCHR", 3), DbfField::character("ZTRTYPE", 2),
                DbfField::numeric("ZNBMBCA", 11, 0)},
               {{"0750001U", QDate(2011, 1, 1), "M", "010", "R2", 12}});

    const QJsonObject read = readWithDbfread(file);
    EXPECT_EQ(read["encoding"].toString(), "cp1252");
    EXPECT_EQ(read["fields"].toArray(),
              QJsonArray({row({"ZTRETAB", "C", 8, 0}), row({"ZTRANEX", "D", 8, 0}), row({"ZTRRAUT", "C", 1, 0}),
                          row({"ZTRCHR", "C", 3, 0}), row({"ZTRTYPE", "C", 2, 0}), row({"ZNBMBCA", "N", 11, 0})}));
    // The number comes back as the text "12" and not as a JSON number, so that decimals in such
    // tables can be compared digit for digit without floating point.
    EXPECT_EQ(read["records"].toArray(), QJsonArray({row({"0750001U", "2011-01-01", "M", "010", "R2", "12"})}));

    // The header is 32 bytes, then 32 for each of the six fields, then the 0x0D terminator: 225
    // bytes. A record is one deletion flag plus the field widths, 34 bytes, so this file of one
    // record is 225 + 34 + 1 = 260 bytes with its end mark.
    const int headerLength = 32 + 6 * 32 + 1;
    const int recordLength = 1 + 8 + 8 + 1 + 3 + 2 + 11;
    const QByteArray expectedHeader = dbfHeaderStart(1, headerLength, recordLength)
        + dbfFieldDescriptor("ZTRETAB", 'C', 8, 0) + dbfFieldDescriptor("ZTRANEX", 'D', 8, 0)
        + dbfFieldDescriptor("ZTRRAUT", 'C', 1, 0) + dbfFieldDescriptor("ZTRCHR", 'C', 3, 0)
        + dbfFieldDescriptor("ZTRTYPE", 'C', 2, 0) + dbfFieldDescriptor("ZNBMBCA", 'N', 11, 0) + '\x0D';
    const QByteArray bytes = TestEnvironment::contentOf(file);
    ASSERT_EQ(bytes.size(), headerLength + recordLength + 1);
    // Comparing in hex makes a failure show which byte differs, since most header bytes are not
    // printable.
    EXPECT_EQ(bytes.left(headerLength).toHex(' '), expectedHeader.toHex(' '));
    // The leading space marks a live record. Text starts at the left of its field, and 12 stands
    // at the right of its 11 positions after nine spaces.
    EXPECT_EQ(bytes.mid(headerLength, recordLength), QByteArray(" 0750001U20110101M010R2         12"));
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(DbfFiles, BoardFiguresWithNullsAndEuroAreReadByDbfread)
{
    const QString file = path(QStringLiteral("FPB156S.dbf"));
    const QList<DbfField> fields = {DbfField::character("CODE", 3), DbfField::character("LIBEL", 30),
                                    DbfField::character("CHADR", 1), DbfField::numeric("RAPPEL", 20, 4),
                                    DbfField::numeric("PROPOS", 20, 4)};
    // The first label is longer than its field and must be cut at 30 Windows-1252 bytes. œ, é and
    // € take one byte each there, so the cut falls after "€ e"; counting UTF-8 bytes would cut it
    // sooner.
    writeDbfTable(file, fields,
               {{"010", QStringLiteral("Cœur de l'établissement en € et plus long que le champ"), "D", amountValue("12.5"),
                 amountValue("99999999999999.9999")},
                {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                {"TSG", "TOTAL SERVICE GENERAL", "R", amountValue("-3.25"), amountValue("0")}});

    const QJsonObject read = readWithDbfread(file);
    EXPECT_EQ(read["encoding"].toString(), "cp1252");
    // In the row of nulls dbfread gives empty strings for the text fields but null for the numeric
    // ones, so a missing amount stays distinct from 0.0000.
    EXPECT_EQ(read["records"].toArray(),
              QJsonArray({row({"010", QStringLiteral("Cœur de l'établissement en € e"), "D", "12.5000",
                               "99999999999999.9999"}),
                          row({"", "", "", QJsonValue::Null, QJsonValue::Null}),
                          row({"TSG", "TOTAL SERVICE GENERAL", "R", "-3.2500", "0.0000"})}));

    const QByteArray bytes = TestEnvironment::contentOf(file);
    const int headerLength = 32 + 5 * 32 + 1;
    const int recordLength = 1 + 3 + 30 + 1 + 20 + 20;
    EXPECT_EQ(bytes.left(32).toHex(' '), dbfHeaderStart(3, headerLength, recordLength).toHex(' '));
    EXPECT_EQ(bytes[headerLength - 1], '\x0D');
    // The second record, the one of nulls, is 75 spaces: the live flag is a space too, and a blank
    // field is how a null is stored.
    EXPECT_EQ(bytes.mid(headerLength + recordLength, recordLength), QByteArray(recordLength, ' '));
    EXPECT_EQ(bytes.size(), headerLength + 3 * recordLength + 1);
}

// --- What each field receives ------------------------------------------------

struct FieldTextCase
{
    const char *what;
    DbfField field;
    QVariant value;
    const char *text;       // the field's bytes (Windows-1252); nullptr when refused
    QVariant readBack;      // what the reader gives back
    const char *refusal = nullptr;   // part of the message when refused
};

// GoogleTest finds this overload by name and prints the label instead of the raw bytes of the
// structure.
void PrintTo(const FieldTextCase &c, std::ostream *out)
{
    *out << c.what;
}

class FieldTexts : public DbfFiles, public testing::WithParamInterface<FieldTextCase> {};

// Writes one value to a table of a single field, then checks the stored bytes and what DbfReader
// makes of them. For a refused value it checks the exception instead, and no record is posted.
TEST_P(FieldTexts, WriteTheExactTextOrRefuseNamingFileFieldAndValue)
{
    const FieldTextCase &c = GetParam();
    const QString file = path(QStringLiteral("T.DBF"));
    DbfWriter writer;
    writer.create(file, {c.field});
    if (c.text == nullptr) {
        try {
            writer.setValue(0, c.value);
            FAIL() << c.what << ": accepted";
        } catch (const ConversionError &error) {
            // The message must name the file, the field and the cause, so that someone whose
            // export stopped can find the value concerned.
            EXPECT_TRUE(error.message().contains(QStringLiteral("\"T.DBF\""))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(u'"' + c.field.name + u'"')) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.refusal))) << error.message().toStdString();
        }
        return;
    }
    writer.setValue(0, c.value);
    writer.post();
    writer.close();
    // One field gives a header of 32 + 32 + 1 = 65 bytes. The value starts one byte further on,
    // after the record's deletion flag.
    const int headerLength = 32 + 32 + 1;
    EXPECT_EQ(TestEnvironment::contentOf(file).mid(headerLength + 1, c.field.width), QByteArray(c.text)) << c.what;
    DbfReader reader(file);
    const QList<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], c.readBack) << c.what;
}

// A numeric field with decimals reads back as text and one without as qlonglong, so no amount
// passes through a double; for the same reason the double 1.5 is refused although four decimals
// could hold it. 12.5 in a field of 20 with 4 decimals becomes "12.5000" behind 13 spaces, and
// -99999999999999.9999 fills all 20 positions. Numbers that do not fit are refused, while long
// text is cut: "Cœur €uro" keeps five characters, and its trailing space is gone when read.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTexts,
    testing::Values(
        FieldTextCase{"amount", DbfField::numeric("M", 20, 4), amountValue("12.5"), "             12.5000", "12.5000"},
        FieldTextCase{"zero", DbfField::numeric("M", 20, 4), amountValue("0"), "              0.0000", "0.0000"},
        FieldTextCase{"null", DbfField::numeric("M", 20, 4), QVariant(), "                    ", QVariant()},
        FieldTextCase{"largest amount", DbfField::numeric("M", 20, 4), amountValue("-99999999999999.9999"),
                      "-99999999999999.9999", "-99999999999999.9999"},
        FieldTextCase{"decimal text", DbfField::numeric("M", 6, 2), "12.30", " 12.30", "12.30"},
        FieldTextCase{"integer", DbfField::numeric("N", 11, 0), qlonglong(-12345678), "  -12345678",
                      qlonglong(-12345678)},
        FieldTextCase{"widest integer", DbfField::numeric("N", 11, 0), qlonglong(12345678901), "12345678901",
                      qlonglong(12345678901)},
        FieldTextCase{"integer overflow", DbfField::numeric("N", 11, 0), qlonglong(123456789012), nullptr, {},
                      "123456789012\" ne convient pas"},
        FieldTextCase{"lost decimals", DbfField::numeric("M", 6, 2), "1.235", nullptr, {}, "plus de 2 décimales"},
        FieldTextCase{"a double", DbfField::numeric("M", 20, 4), 1.5, nullptr, {}, "virgule flottante"},
        FieldTextCase{"not a number", DbfField::numeric("M", 20, 4), "12,5", nullptr, {}, "pas un nombre"},
        FieldTextCase{"text cut to its field", DbfField::character("C", 5), QStringLiteral("Cœur €uro"), "C\x9cur ",
                      QStringLiteral("Cœur")},
        FieldTextCase{"outside Windows-1252", DbfField::character("C", 5), QStringLiteral("a≠b"), nullptr, {},
                      "Windows-1252"},
        FieldTextCase{"date", DbfField::date("D"), QDate(2011, 1, 15), "20110115", QDate(2011, 1, 15)},
        FieldTextCase{"date from ISO text", DbfField::date("D"), "2011-12-31", "20111231", QDate(2011, 12, 31)},
        FieldTextCase{"blank date", DbfField::date("D"), QVariant(), "        ", QVariant()},
        FieldTextCase{"impossible date", DbfField::date("D"), "2011-02-30", nullptr, {}, "pas une date"},
        FieldTextCase{"logical", DbfField::logical("L"), true, "T", true},
        FieldTextCase{"blank logical", DbfField::logical("L"), QVariant(), " ", QVariant()}),
    [](const auto &info) {
        QString name = QString::fromUtf8(info.param.what);
        // GoogleTest accepts only letters, digits and underscores in these names, so "lost
        // decimals" becomes "lost_decimals". Two labels that differ only in punctuation would give
        // the same name and be rejected.
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

struct StructureCase
{
    const char *what;
    QList<DbfField> fields;
    const char *refusal;
};

// Each structure breaks one rule, and the refusal has to come before the existing file is touched,
// or a failed export would destroy the previous one.
TEST_F(DbfFiles, StructuresAgainstTheRulesAreRefusedAndTheOldFileKept)
{
    // A numeric field keeps two positions beyond its decimals, so a width of 5 allows at most 3.
    // ETABLISSEMT has 11 letters, one more than a name may have, and Code and CODE count as the
    // same name.
    const StructureCase cases[] = {
        {"decimals above width - 2", {DbfField::numeric("M", 5, 4)}, "plus de 3 décimales"},
        {"number too wide", {DbfField::numeric("M", 21, 0)}, "de 1 à 20 chiffres"},
        {"empty text", {DbfField::character("C", 0)}, "de 1 à 254"},
        {"text too wide", {DbfField::character("C", 255)}, "de 1 à 254"},
        {"name too long", {DbfField::character("ETABLISSEMT", 8)}, "de 1 à 10"},
        {"name with a dash", {DbfField::character("A-B", 8)}, "de 1 à 10"},
        {"duplicate without regard to case", {DbfField::character("Code", 3), DbfField::character("CODE", 3)},
         "en double"},
        {"no field", {}, "au moins un champ"},
    };
    const QString file = path(QStringLiteral("KEEP.DBF"));
    writeDbfTable(file, {DbfField::character("A", 1)}, {{"x"}});
    // The same file serves every case, so one that altered it would also show up in the
    // comparisons that follow.
    const QByteArray before = TestEnvironment::contentOf(file);
    for (const StructureCase &c : cases) {
        DbfWriter writer;
        try {
            writer.create(file, c.fields);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FileError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Impossible de créer le fichier \"KEEP.DBF\" : ")))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.refusal))) << c.what << error.message().toStdString();
        }
        EXPECT_EQ(TestEnvironment::contentOf(file), before) << c.what;
    }
}

TEST_F(DbfFiles, CreatingReplacesAndNamesKeepTheirCase)
{
    const QString file = path(QStringLiteral("R.DBF"));
    writeDbfTable(file, {DbfField::character("OLD", 4)}, {{"a"}, {"b"}});
    // The new table has fewer rows and other fields than the one it replaces, so any remainder of
    // the old content would show in what is read.
    writeDbfTable(file, {DbfField::character("Code", 3), DbfField::numeric("n_1", 4)}, {{"010", 7}});
    DbfReader reader(file);
    EXPECT_EQ(readAll(reader), (QList<QVariantList>{{"010", qlonglong(7)}}));
    EXPECT_EQ(reader.dbfField(0).name, "Code");
    // Lookup ignores case although the stored name keeps the spelling given to create(), here
    // "Code".
    EXPECT_EQ(reader.columnOf(QStringLiteral("CODE")), 0);
    // readAll left the reader at the end, where there is no current record to take a value from.
    reader.first();
    EXPECT_EQ(reader.value(QStringLiteral("N_1")), qlonglong(7));
    EXPECT_THROW(reader.value(QStringLiteral("OLD")), FileError);
}

TEST_F(DbfFiles, AfterARefusedValueTheFileReadsAsTheRowsPostedBeforeIt)
{
    const QString file = path(QStringLiteral("LB.DBF"));
    DbfWriter writer;
    writer.create(file, {DbfField::character("COMPTE_ID", 7), DbfField::numeric("ANNEE", 4)});
    for (const char *account : {"6011", "6068"}) {
        writer.setValue(QStringLiteral("compte_id"), account);
        writer.setValue(QStringLiteral("annee"), 2011);
        writer.post();
    }
    // This row is begun but never posted, so its account must not appear in the file.
    writer.setValue(0, "7061");
    // 20110 has five digits and ANNEE holds four. The refusal comes from setValue, before post()
    // could write the half-filled row.
    EXPECT_THROW(writer.setValue(1, 20110), ConversionError);

    DbfReader reader(file);   // the writer is still open, as after an export that stopped
    // The two posted rows must be complete on disk without close(), with a header that already
    // counts them; otherwise the reader would refuse the file or miss rows.
    EXPECT_EQ(readAll(reader), (QList<QVariantList>{{"6011", qlonglong(2011)}, {"6068", qlonglong(2011)}}));
}

// --- What other writers leave ------------------------------------------------

// A table as another program writes it: the given version and language byte,
// a float in exponent form, a zero date, an unknown logical, a deleted record,
// a name in lower case and text padded with NULs.
QByteArray foreignTable(quint8 version, quint8 language)
{
    // Five descriptors give a header of 32 + 160 + 1 = 193 bytes, and the flag plus the widths
    // give records of 31 bytes. The pieces appended below must keep exactly these widths, or the
    // fields after them shift.
    const int headerLength = 32 + 5 * 32 + 1;
    const int recordLength = 1 + 6 + 5 + 10 + 8 + 1;
    QByteArray bytes = dbfHeaderStart(3, headerLength, recordLength, version, language)
        + dbfFieldDescriptor("libelle", 'C', 6, 0) + dbfFieldDescriptor("NB", 'N', 5, 0)
        + dbfFieldDescriptor("TAUX", 'F', 10, 3) + dbfFieldDescriptor("JOUR", 'D', 8, 0)
        + dbfFieldDescriptor("OK", 'L', 1, 0) + '\x0D';
    // The explicit length of 6 is needed because the text contains NULs, where a plain C string
    // would end. The space before it is the flag of a live record.
    bytes += QByteArray(" ") + QByteArray("\x80 \x9c\0\0\0", 6) + "  -12" + " 1.5E+02  " + "20110115" + "T";
    // The asterisk marks a deleted record. It still counts among the three in the header, but
    // readers must pass over it.
    bytes += QByteArray("*") + "gone  " + "    1" + "     0.500" + "        " + "F";
    bytes += QByteArray(" ") + "caf\xe9  " + "     " + "      .250" + "00000000" + "?";
    return bytes + '\x1A';
}

TEST_F(DbfFiles, ReadsOtherWritersVersionsAndSkipsDeletedRecords)
{
    // The three version bytes must lead to the same rows. The table has no memo field, so nothing
    // in it depends on a memo file.
    for (const quint8 version : {0x03, 0x83, 0x8B}) {
        const QString file = path(QStringLiteral("foreign.dbf"));
        writeBytes(file, foreignTable(version, 0x01));   // a DOS language byte: text stays Windows-1252
        DbfReader reader(file);
        // Of the three records two come back. 1.5E+02 is returned as the plain decimal "150" and
        // .250 as "0.250", while the blank number, the date of zeros and the logical "?" all
        // become null. The padding NULs and spaces after the text are removed.
        EXPECT_EQ(readAll(reader), (QList<QVariantList>{
                                       {QStringLiteral("€ œ"), qlonglong(-12), "150", QDate(2011, 1, 15), true},
                                       {QStringLiteral("café"), QVariant(), "0.250", QVariant(), QVariant()}}))
            << int(version);
        EXPECT_EQ(reader.fieldInfo(0).kind, FieldKind::String);
        EXPECT_EQ(reader.fieldInfo(1).kind, FieldKind::Integer);
        EXPECT_EQ(reader.fieldInfo(2).kind, FieldKind::Float);
        EXPECT_EQ(reader.fieldInfo(2).size, 10);
        EXPECT_EQ(reader.fieldInfo(2).decimals, 3);
        // readAll has moved past the last row, where value() must give a null instead of the last
        // record's data or an exception.
        EXPECT_EQ(reader.value(QStringLiteral("LIBELLE")), QVariant()) << "at the end of the rows";
        EXPECT_EQ(reader.version(), version);
    }
}

// --- Damaged files -----------------------------------------------------------

// Two fields, three records: a known good file to damage.
QByteArray goodTable()
{
    // The header takes 97 bytes and each record 11, so with the end mark the file has 97 + 33 + 1
    // = 131 bytes. The offsets in the damage cases are worked out from these lengths.
    const int headerLength = 32 + 2 * 32 + 1;
    const int recordLength = 1 + 4 + 6;
    return dbfHeaderStart(3, headerLength, recordLength) + dbfFieldDescriptor("NOM", 'C', 4, 0)
        + dbfFieldDescriptor("MONTANT", 'N', 6, 2) + '\x0D' + QByteArray(" abcd 12.50") + QByteArray(" efgh-99.99")
        + QByteArray("*ijkl  0.00") + '\x1A';
}

struct DamageCase
{
    const char *what;
    // Takes the bytes of the good table and returns the damaged ones, so that each case starts
    // from a fresh copy and carries only its own damage.
    std::function<QByteArray(QByteArray)> damage;
    const char *reason;
};

// Opens the file and reads every value; true when all of it read, false when
// the French refusal came. Anything else fails the test.
bool readsOrRefuses(const QString &file, const char *what = "")
{
    // The reader is constructed outside the try block because the file is only opened inside
    // readAll, where the refusal is expected.
    DbfReader reader(file);
    try {
        readAll(reader);
        return true;
    } catch (const FileError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Le fichier \"%1\" ").arg(QFileInfo(file).fileName())
                                               + kInvalidPrefix))
            << what << ": " << error.message().toStdString();
        return false;
    }
}

TEST_F(DbfFiles, DamagedFilesAreRefusedWithTheirReason)
{
    // The terminator follows the two descriptors at offset 96, so the records start at 97.
    const int terminatorAt = 32 + 2 * 32;
    // Overwrites bytes in place with as many new ones. The file keeps its length, which leaves the
    // changed field as the only thing wrong.
    const auto set = [](int at, QByteArray value) {
        return [at, value](QByteArray bytes) { return bytes.replace(at, value.size(), value); };
    };
    // The header stores its counts and lengths with the low byte first, so the values are
    // converted explicitly and do not depend on the machine.
    const auto u16 = [](quint16 v) { QByteArray b(2, '\0'); qToLittleEndian(v, b.data()); return b; };
    const auto u32 = [](quint32 v) { QByteArray b(4, '\0'); qToLittleEndian(v, b.data()); return b; };
    // Offsets 4, 8 and 10 hold the record count, header length and record length. The second
    // descriptor starts at 64, with its type at 75 and its width at 80. The first record's MONTANT
    // starts at 97 + 1 + 4 = 102 and the second record's flag is at 97 + 11 = 108. Announcing four
    // records would need 97 + 44 bytes before the end mark, more than the 131 there are.
    const DamageCase cases[] = {
        {"empty", [](QByteArray) { return QByteArray(); }, "le fichier est vide"},
        {"truncated header", [](QByteArray b) { return b.left(20); }, "l'en-tête est incomplet"},
        {"header length short of the descriptors", set(8, u16(32 + 32 + 1)), "(65 octets) ne correspond pas à ses 2 descripteurs"},
        {"header length beyond the file", set(8, u16(4000)), "annonce 4000 octets"},
        {"no 0x0D", set(terminatorAt, "X"), "(0x0D) est absente"},
        {"width 0", set(32 + 32 + 16, QByteArray(1, '\0')), "largeur nulle"},
        {"record length against widths", set(10, u16(12)), "diffère de celle de ses champs (11)"},
        {"count beyond the file", set(4, u32(4)), "annonce 4 enregistrements"},
        {"duplicate names", set(32 + 32, QByteArray("nom\0\0\0\0", 7)), "\"nom\" est en double"},
        {"memo type", set(32 + 32 + 11, "M"), "de type \"M\""},
        {"unknown version", set(0, "\x30"), "la version 0x30"},
        {"junk in an N field", set(terminatorAt + 1 + 1 + 4, "12a.50"), "\"12a.50\" du champ \"MONTANT\""},
        {"bad deletion flag", set(terminatorAt + 1 + 11, "#"), "marque d'effacement invalide"},
        {"random bytes", [](QByteArray) {
             // The fixed seed gives the same junk on every run, so a failure can be repeated.
             std::mt19937 random(7);
             QByteArray junk(500, '\0');
             for (char &c : junk)
                 c = char(random());
             return junk;
         }, ""},
    };
    const QString file = path(QStringLiteral("bad.dbf"));
    writeBytes(file, goodTable());
    // The undamaged table must read first. Without this check a reader that refused everything
    // would satisfy the prefix test in every case below.
    ASSERT_TRUE(readsOrRefuses(file));
    for (const DamageCase &c : cases) {
        writeBytes(file, c.damage(goodTable()));
        DbfReader reader(file);
        try {
            readAll(reader);
            ADD_FAILURE() << c.what << ": read";
        } catch (const FileError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Le fichier \"bad.dbf\" ") + kInvalidPrefix))
                << c.what << ": " << error.message().toStdString();
            // Checking the reason as well as the prefix proves that the reader met the intended
            // damage and did not stop earlier for another cause.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.message().toStdString();
        }
    }
}

// No outcome is predicted for a single round: a damaged file may still read, but if it does not,
// the error must be a FileError with the usual opening. Any other exception fails the test.
TEST_F(DbfFiles, SeededTruncationsAndByteChangesReadOrRaiseTheFrenchError)
{
    // The sequence of mt19937 is fixed by the C++ standard, so this seed replays the same 3000
    // files everywhere.
    std::mt19937 random(20110115);
    const QByteArray good = goodTable();
    const QString file = path(QStringLiteral("fuzz.dbf"));
    int read = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        if (round % 3 == 0) {
            // The remainder lies between 0 and 130, so at least one byte is lost each time and the
            // empty file is possible too.
            bytes.truncate(qsizetype(random() % good.size()));
        } else {
            // One to four bytes are overwritten. The same position may be drawn twice, or a byte
            // may receive the value it already had, so some rounds change less than that.
            for (int changes = 1 + int(random() % 4); changes > 0; --changes)
                bytes[qsizetype(random() % good.size())] = char(random());
        }
        writeBytes(file, bytes);
        (readsOrRefuses(file, "fuzz") ? read : refused)++;
    }
    // Both outcomes must occur at least once; if all files were refused or all read, the rounds
    // would no longer exercise both paths.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
