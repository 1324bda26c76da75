// SQL over the dBase files of a folder: the result file's fields and rows, the
// statements and table names refused with every source left as it was, the
// result files of the temporary folder and their names.
#include "DbfReader.h"
#include "DbfWriter.h"
#include "Montant.h"
#include "VekError.h"
#include "dbf_tools.h"

#include "DbfFixtures.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The budget lines of an exchange set (three records, the last one deleted)
// and the management codes, as an attached establishment sends them.
class DbfQueries : public testing::Test
{
protected:
    // Each test gets its own pair of folders, so it may add or spoil files without touching
    // another test.
    void SetUp() override
    {
        // The tables go into a subfolder, which leaves room beside it for a file that statements
        // must not reach.
        ASSERT_TRUE(QDir(m_root.path()).mkdir(QStringLiteral("set")));
        // A global that decides where result files are created; TearDown empties it again, before
        // the temporary folder itself is removed.
        DossierTemp = m_temp.path() + u'/';
        const QString lb = source(QStringLiteral("lb.dbf"));
        // The first amount has 18 digits, more than a double holds exactly, so any detour through
        // floating point would show. The second record has no MONTANT_DB and no date, which covers
        // empty fields. Names such as CHAPITRE_I are cut to the ten characters dBase allows.
        writeDbfTable(lb,
                   {DbfField::character("ETABLISSEM", 8), DbfField::numeric("ANNEE", 11), DbfField::character("CHAPITRE_I", 3),
                    DbfField::character("COMPTE_ID", 7), DbfField::character("GESTION_ID", 5),
                    DbfField::numeric("MONTANT", 20, 4), DbfField::numeric("MONTANT_DB", 20, 4),
                    DbfField::date("DATE_SAISI"), DbfField::character("GENERATION", 2), DbfField::character("TYPE_CHAPI", 1)},
                   {{"0750001U", 2011, "010", "6011", "A1", amountValue("99999999999999.9999"), amountValue("0"), QDate(2011, 1, 15),
                     "N", "D"},
                    {"0750001U", 2011, "A1", "60611", "B2", amountValue("9.5"), QVariant(), QVariant(), "O", "D"},
                    {"0750001U", 2010, "010", "7061", "A1", amountValue("12.5"), amountValue("1"), QDate(2010, 6, 1), "N", "R"}});
        QByteArray bytes = TestEnvironment::contentOf(lb);
        // A dBase header holds its own length at byte 8 and the record length at byte 10, both as
        // 16-bit little-endian numbers.
        const int headerLength = qFromLittleEndian<quint16>(bytes.constData() + 8);
        const int recordLength = qFromLittleEndian<quint16>(bytes.constData() + 10);
        // The first byte of a record is its deletion flag, with '*' for deleted. Records count
        // from 0, so this marks the third, which starts two records of 86 bytes (1 + 85 of fields)
        // after the header.
        bytes[headerLength + 2 * recordLength] = '*';
        QFile file(lb);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The first label contains œ and €, which Windows-1252 has but Latin-1 lacks, so mixing up
        // the two encodings would be noticed.
        writeDbfTable(source(QStringLiteral("gestion.dbf")),
                   {DbfField::character("ETABLISSEM", 8), DbfField::character("GESTION_ID", 5),
                    DbfField::character("LIBELLE", 30)},
                   {{"0750001U", "A1", QStringLiteral("Cœur de métier €")}, {"0750001U", "B2", "Voyages"}});
    }

    void TearDown() override { DossierTemp.clear(); }

    QString folder() const { return QDir(m_root.path()).filePath(QStringLiteral("set")); }
    QString source(const QString &name) const { return QDir(folder()).filePath(name); }

    // Every file of the source folder, by name: what no statement may change.
    QMap<QString, QByteArray> sources() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder()).entryList(QDir::Files))
            files.insert(name, TestEnvironment::contentOf(source(name)));
        return files;
    }

    // entryList sorts by name, so two calls can be compared directly.
    QStringList temporaryFiles() const { return QDir(m_temp.path()).entryList(QDir::Files); }

    QTemporaryDir m_root;   // the source folder "set" and a file beside it
    QTemporaryDir m_temp;
};

struct QueryCase
{
    const char *what;
    const char *sql;
    QList<QPair<QString, QVariant>> params;
    QList<DbfField> fields;
    QList<QVariantList> rows;
};

// googletest finds this by the argument's type and shows the case's description instead of a dump
// of its bytes.
void PrintTo(const QueryCase &c, std::ostream *out)
{
    *out << c.what;
}

class QueryResults : public DbfQueries, public testing::WithParamInterface<QueryCase> {};

TEST_P(QueryResults, GiveTheFieldsAndRowsOfTheStatement)
{
    const QueryCase &c = GetParam();
    TQueryDBF query;
    // The blanks around the path are deliberate: the query must ignore them.
    query.setTablePath(QStringLiteral("  %1  ").arg(folder()));
    query.setSql(QString::fromUtf8(c.sql));
    for (const auto &[name, value] : c.params)
        query.setParam(name, value);
    query.open();

    QList<DbfField> fields;
    for (int i = 0; i < query.fieldCount(); ++i)
        fields += query.dbfField(i);
    // Compares the column layout apart from the rows, so that a wrong name, type or width is
    // reported as such.
    EXPECT_EQ(fields, c.fields) << c.what;
    QList<QVariantList> rows;
    for (query.first(); !query.eof(); query.next()) {
        QVariantList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row += query.value(i);
        rows += row;
    }
    EXPECT_EQ(rows, c.rows) << c.what;
    // The result goes to the temporary folder, not beside the tables it was read from.
    EXPECT_TRUE(query.filePath().startsWith(DossierTemp)) << query.filePath().toStdString();

    // Handed straight to a copy, the statement gives the same fields and values, and writes no file.
    const QStringList files = temporaryFiles();
    DbfQueryRows direct(query);
    direct.open();
    QList<DbfField> directFields;
    QList<FieldInfo> infos, directInfos;
    for (int i = 0; i < direct.fieldCount(); ++i) {
        directFields += direct.dbfField(i);
        directInfos += direct.fieldInfo(i);
        infos += query.fieldInfo(i);
    }
    EXPECT_EQ(directFields, fields) << c.what;
    // The comparison above has already reported a differing number of columns; qMin then keeps the
    // loop from indexing past the shorter list.
    for (int i = 0; i < qMin(infos.size(), directInfos.size()); ++i)
        EXPECT_TRUE(directInfos[i].name == infos[i].name && directInfos[i].kind == infos[i].kind
                    && directInfos[i].size == infos[i].size && directInfos[i].decimals == infos[i].decimals)
            << c.what << " " << infos[i].name.toStdString();
    // The number of records has to be known here before any row of the direct query has been read.
    EXPECT_EQ(direct.recordCount(), query.recordCount()) << c.what;
    QList<QVariantList> directRows;
    for (int pass = 0; pass < 2; ++pass) {   // first() runs it again from the start
        // Without this the second pass would append to the rows of the first and compare double
        // the count.
        directRows.clear();
        for (direct.first(); !direct.eof(); direct.next()) {
            QVariantList row;
            for (int i = 0; i < direct.fieldCount(); ++i)
                row += direct.value(i);
            directRows += row;
        }
        EXPECT_EQ(directRows, rows) << c.what << " pass " << pass;
    }
    // QVariants of different numeric types can compare equal, so the types are checked separately
    // from the values.
    for (int r = 0; r < qMin(rows.size(), directRows.size()); ++r)
        for (int i = 0; i < qMin(rows[r].size(), directRows[r].size()); ++i)
            EXPECT_EQ(directRows[r][i].typeId(), rows[r][i].typeId()) << c.what << " row " << r << " column " << i;
    EXPECT_EQ(temporaryFiles(), files) << c.what;
}

// Parameter names ignore case: aetab fills :AEtab, and M serves both :M and :m. A column without a
// name becomes COLUMN plus its position. ETABLISSEMENT_ID cut to ten characters gives ETABLISSEM,
// which is taken, so it becomes ETABLISS_1, again ten long. In the last case the deleted record is
// left out: 2 records, 2011 + 2011 = 4022, and as text 60611 comes after 6011. An empty MONTANT_DB
// adds nothing, so 0 + 0.25 is 0.2500. The final lambda names each case by its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryResults,
    testing::Values(
        QueryCase{"the management codes",
                  "SELECT etablissem, gestion_id, libelle FROM GESTION.DBF",
                  {},
                  {DbfField::character("ETABLISSEM", 8), DbfField::character("GESTION_ID", 5),
                   DbfField::character("LIBELLE", 30)},
                  {{"0750001U", "A1", QStringLiteral("Cœur de métier €")}, {"0750001U", "B2", "Voyages"}}},
        QueryCase{"select and a line break, zeros kept, amounts compared by value",
                  "select\n  chapitre_i, compte_id, gestion_id\n from lb.dbf\n where montant > 10 and montant_db = 0",
                  {},
                  {DbfField::character("CHAPITRE_I", 3), DbfField::character("COMPTE_ID", 7),
                   DbfField::character("GESTION_ID", 5)},
                  {{"010", "6011", "A1"}}},
        QueryCase{"a leading parameter column",
                  "select :AEtab, annee, date_saisi, montant from lb.dbf where compte_id = '6011'",
                  {{"aetab", "0750002X"}},
                  {DbfField::character("COLUMN1", 8), DbfField::numeric("ANNEE", 11),
                   DbfField::date("DATE_SAISI"), DbfField::numeric("MONTANT", 20, 4)},
                  {{"0750002X", qlonglong(2011), QDate(2011, 1, 15), "99999999999999.9999"}}},
        QueryCase{"a join, names cut with the clash rule",
                  "select l.compte_id, g.libelle, l.etablissem, g.etablissem as ETABLISSEMENT_ID\n"
                  "from 'lb.dbf' l join \"gestion.dbf\" g on g.gestion_id = l.gestion_id order by l.compte_id",
                  {},
                  {DbfField::character("COMPTE_ID", 7), DbfField::character("LIBELLE", 30),
                   DbfField::character("ETABLISSEM", 8), DbfField::character("ETABLISS_1", 8)},
                  {{"6011", QStringLiteral("Cœur de métier €"), "0750001U", "0750001U"},
                   {"60611", "Voyages", "0750001U", "0750001U"}}},
        QueryCase{"exact amounts and a repeated parameter",
                  "select montant, montant_db from lb.dbf where montant = :M or montant_db = :m",
                  {{"M", amountValue("99999999999999.9999")}},
                  {DbfField::numeric("MONTANT", 20, 4), DbfField::numeric("MONTANT_DB", 20, 4)},
                  {{"99999999999999.9999", "0.0000"}}},
        QueryCase{"deleted records skipped, expressions typed by their values",
                  "select count(*), sum(annee), max(compte_id), sum(montant_db) + 0.25 from lb.dbf",
                  {},
                  {DbfField::numeric("COLUMN1", 11), DbfField::numeric("COLUMN2", 11),
                   DbfField::character("COLUMN3", 5), DbfField::numeric("COLUMN4", 20, 4)},
                  {{qlonglong(2), qlonglong(4022), "60611", "0.2500"}}}),
    [](const auto &info) { return std::to_string(info.index); });

TEST_F(DbfQueries, TheResultFileIsADbaseTableByteByByte)
{
    TQueryDBF query;
    query.setTablePath(folder());
    query.setSql(QStringLiteral("SELECT etablissem, gestion_id, libelle FROM GESTION.DBF"));
    query.open();
    const QByteArray bytes = TestEnvironment::contentOf(query.filePath());
    const QDate today = QDate::currentDate();
    // Starts as zeros, so header bytes not set below are required to be zero in the file.
    QByteArray header(32, '\0');
    // The version byte of a dBase III table without memo file.
    header[0] = 0x03;
    // The date of last change takes one byte each for year, month and day, the year counted from
    // 1900: 2024 is stored as 124.
    header[1] = char(today.year() - 1900);
    header[2] = char(today.month());
    header[3] = char(today.day());
    // The low byte of a 32-bit little-endian count; the other three stay zero.
    header[4] = 2;                       // records
    // 32 bytes of header, 32 for each of the three fields and one terminator make 129. This still
    // fits the low byte, so byte 9 stays zero.
    header[8] = char(32 + 3 * 32 + 1);   // header length
    // The extra 1 is the deletion flag in front of the fields; the sum is 44.
    header[10] = char(1 + 8 + 5 + 30);   // record length
    header[29] = 0x03;                   // Windows ANSI
    for (const auto &[name, width] : {std::pair{"ETABLISSEM", 8}, std::pair{"GESTION_ID", 5}, std::pair{"LIBELLE", 30}}) {
        QByteArray d(32, '\0');
        // Replaces as many bytes as the name has, so the descriptor keeps its 32 bytes and the
        // rest of the name's place stays zero.
        d.replace(0, int(std::strlen(name)), name);
        // Byte 11 of a descriptor is the field type, C for character, and byte 16 its width.
        d[11] = 'C';
        d[16] = char(width);
        header += d;
    }
    // Ends the list of field descriptors.
    header += '\x0D';
    // 129 + 2 * 44 + 1 = 218 bytes, the last being the end-of-file mark. Checked with ASSERT
    // because the slices below rely on it.
    ASSERT_EQ(bytes.size(), header.size() + 2 * 44 + 1);
    EXPECT_EQ(bytes.left(header.size()).toHex(' '), header.toHex(' '));
    // The leading blank marks a record that is not deleted. "A1" is filled to 5 bytes and the
    // label to 30, in Windows-1252: 9C is œ, E9 is é and 80 is €.
    EXPECT_EQ(bytes.mid(header.size(), 44),
              QByteArray(" 0750001UA1   ") + QByteArray("C\x9cur de m\xe9tier \x80").leftJustified(30, ' '));
    EXPECT_EQ(bytes.back(), '\x1A');
}

// The message is a fragment that the error's text must contain, not the whole text.
struct RefusalCase
{
    const char *what;
    const char *sql;
    const char *message;
};

TEST_F(DbfQueries, StatementsOtherThanOneSelectAndForeignNamesAreRefusedSourcesUnchanged)
{
    // These two names can exist side by side only on a file system that distinguishes case; a
    // statement asking for dup.dbf then has no single match.
    writeDbfTable(source(QStringLiteral("Dup.dbf")), {DbfField::character("A", 1)}, {});
    writeDbfTable(source(QStringLiteral("DUP.DBF")), {DbfField::character("A", 1)}, {});
    // This file really exists, so "../x.dbf" has to be refused for its path and not because
    // nothing is found there.
    writeDbfTable(QDir(m_root.path()).filePath(QStringLiteral("x.dbf")), {DbfField::character("A", 1)}, {{"x"}});
    // An integer expression gets a field 11 wide, so 123456789012, with its 12 digits, does not
    // fit and is refused rather than cut. That statement is there twice to check two parts of its
    // message.
    const RefusalCase cases[] = {
        {"a deletion", "delete from lb.dbf", "Seule une requête SELECT"},
        {"an update after blanks", "  \n update lb.dbf set montant = 0", "Seule une requête SELECT"},
        {"a second statement", "select 1 from lb.dbf; delete from lb.dbf", "qu'une seule instruction SELECT"},
        {"a path out of the folder", "select * from ../x.dbf", "\"../x.dbf\" n'est pas acceptée"},
        {"a missing file", "select * from absent.dbf", "\"absent.dbf\" est introuvable"},
        {"two files differing by case", "select * from dup.dbf", "ne diffèrent que par la casse"},
        {"a parameter without value", "select * from lb.dbf where annee = :AYear", "\"AYear\""},
        {"an engine error", "select nothing from lb.dbf", "Erreur dans la requête"},
        {"an integer too wide for its field", "select 123456789012 from lb.dbf", "\"123456789012\" ne convient pas"},
        // Named by the file read, never by the temporary result.
        {"an integer too wide, its source", "select 123456789012 from lb.dbf", "lu dans lb.dbf :"},
    };
    // Taken after the extra tables are written, so that they are covered as well.
    const QMap<QString, QByteArray> before = sources();
    for (const RefusalCase &c : cases) {
        TQueryDBF query;
        query.setTablePath(folder());
        query.setSql(QString::fromUtf8(c.sql));
        try {
            query.open();
            // ADD_FAILURE does not stop the test, so the checks after the catch still run for this
            // case.
            ADD_FAILURE() << c.what << ": ran";
        } catch (const VekError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << c.what << ": "
                                                                                << error.message().toStdString();
        }
        EXPECT_FALSE(query.isOpen()) << c.what;
        EXPECT_EQ(sources(), before) << c.what;
        // A refused statement leaves no empty or half-written result file behind.
        EXPECT_EQ(temporaryFiles(), QStringList()) << c.what;
    }
}

TEST_F(DbfQueries, ASecondOpenDeletesTheFirstResultAndTheQueryItsLast)
{
    QString first;
    {
        TQueryDBF query;
        query.setTablePath(folder());
        query.setSql(QStringLiteral("select compte_id from lb.dbf"));
        query.open();
        // Remembered now, because filePath() gives another name after the second open().
        first = query.filePath();
        EXPECT_EQ(query.recordCount(), 2);
        query.close();
        query.open();
        EXPECT_NE(query.filePath(), first);
        EXPECT_FALSE(QFile::exists(first));
        // Exactly one file remains, the current result, so repeated opening does not pile up
        // files.
        EXPECT_EQ(temporaryFiles(), QStringList{QFileInfo(query.filePath()).fileName()});
    }
    // The query was still open when it went out of scope; its file must go all the same.
    EXPECT_EQ(temporaryFiles(), QStringList());
}

TEST_F(DbfQueries, TemporaryNamesAreCreatedInTheTemporaryFolderOnly)
{
    // Two groups of digits joined by an underscore; anchored at both ends, so nothing else may
    // appear in the name.
    const QRegularExpression pattern(QStringLiteral("^\\d+_\\d+\\.tmp$"));
    const QString a = TempDbfName();
    const QString b = TempDbfName();
    EXPECT_NE(a, b);
    for (const QString &name : {a, b}) {
        EXPECT_TRUE(pattern.match(QFileInfo(name).fileName()).hasMatch()) << name.toStdString();
        // Both sides are made absolute, so the spelling of the folder, with or without its final
        // slash, does not matter.
        EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(m_temp.path()).absoluteFilePath());
        EXPECT_EQ(QFileInfo(name).size(), 0);
    }
    // Neither an empty folder name nor a folder that does not exist may be used or replaced by
    // another place; both must raise FileError.
    for (const QString &folder : {QString(), m_temp.path() + QStringLiteral("/absent/")}) {
        DossierTemp = folder;
        try {
            TempDbfName();
            ADD_FAILURE() << "created in " << folder.toStdString();
        } catch (const FileError &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("erreur à la création d'un dbf temporaire")));
        }
    }
    // With an empty folder name a bare file name would land in the current directory, so that
    // directory is searched for strays.
    EXPECT_EQ(QDir::current().entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

} // namespace
