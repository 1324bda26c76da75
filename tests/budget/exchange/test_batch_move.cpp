// BatchMoveDataSet: the names and types of the dBase fields it creates from a
// query, the field map, and the append of a dBase file's records to a MySQL
// table by position, with the values a table cannot take refused.
#include "DbfFixtures.h"
#include "DbfReader.h"
#include "SqlDataSet.h"
#include "SqlTable.h"
#include "TestDatabase.h"
#include "VekBatchMove.h"
#include "VekError.h"

#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives each test a fresh COPIE table and a private folder for the dBase files. Data is prepared
// and checked through the admin connection, while the copies run on the application's.
class BatchMove : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        ASSERT_TRUE(folder.isValid());
        Admin(QStringLiteral("DROP TABLE IF EXISTS COPIE"));
        Admin(QStringLiteral("CREATE TABLE COPIE (ETABLISSEMENT_ID VARCHAR(8) NOT NULL, ETABLISSEMENT VARCHAR(8), "
                             "NOMBRE INT, PETIT SMALLINT, GRAND BIGINT, MONTANT DECIMAL(18,4), JOUR DATE, "
                             "MOMENT DATETIME, SEUIL_EPCP DECIMAL(18,4), SEUIL_EPCP_N DECIMAL(18,4))"));
        // Two rows at the edges of the types: a BIGINT beyond 32 bits, the largest DECIMAL(18,4)
        // and its smallest negative step. ETABLISSEMENT, JOUR, MOMENT and SEUIL_EPCP_N are each
        // null in one row and filled in the other.
        Admin(QStringLiteral("INSERT INTO COPIE VALUES ('0000003D', NULL, 2011, 12, 12345678901, 99999999999999.9999, "
                             "'2010-11-15', NULL, 15000, NULL), ('0000004E', '0000003D', -7, 0, 0, -0.0001, NULL, "
                             "'2011-03-04 05:06:07', 1.5, 2.25)"));
    }

    static void Admin(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << " " << query.lastError().text().toStdString();
    }

    static QString AdminValue(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        // Decimals are fetched as text; read through a double, an amount of eighteen digits would
        // lose its last ones.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(query.exec(sql) && query.next()) << sql.toStdString();
        // The marker keeps a null apart from an empty text.
        return query.value(0).isNull() ? QStringLiteral("<NULL>") : query.value(0).toString();
    }

    static std::unique_ptr<SqlDataSet> Query(const QString &sql)
    {
        // Returned unopened, with just its connection set: opening it is left to the copy.
        auto query = std::make_unique<SqlDataSet>(sql, nullptr);
        query->setConnectionName(TestDatabase::shared().app().connectionName());
        return query;
    }

    TDbfTable Target() { return {folder.path(), QStringLiteral("COPIE.DBF")}; }

    QTemporaryDir folder;
};

// One query with the dBase structure and records expected from it. A null `select` stands for the
// eleven-column query, built in the test.
struct Naming
{
    const char *name;
    const char *select;
    QStringList fields;         // name and type of each dBase field; empty: the creation fails
    QList<QStringList> values;  // the records read back
};

TEST_F(BatchMove, FieldsNamedAndTypedFromTheQuery)
{
    // The eleven aliases NOMBRE_DU_01 to NOMBRE_DU_11 share their first ten characters, the
    // longest name a dBase field can have.
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QStringLiteral("NOMBRE AS NOMBRE_DU_%1").arg(i, 2, 10, QLatin1Char('0'));
    // A name is cut to ten characters; if that is taken, to eight plus a suffix: ETABLISSEMENT_ID
    // gives ETABLISSEM, then ETABLISSEMENT gives ETABLISS_1. DECIMAL(18,4) becomes N(20,4),
    // eighteen digits plus the sign and the point. A DATETIME becomes a text, since a dBase date
    // has no time. Nulls read back as empty, and they sort first in the query on JOUR.
    const QList<Naming> table = {
        {"deux établissements", "select ETABLISSEMENT_ID, ETABLISSEMENT from COPIE order by 1",
         {"ETABLISSEM C(8)", "ETABLISS_1 C(8)"}, {{"0000003D", ""}, {"0000004E", "0000003D"}}},
        {"deux seuils", "select SEUIL_EPCP, SEUIL_EPCP_N from COPIE order by 1",
         {"SEUIL_EPCP N(20,4)", "SEUIL_EP_1 N(20,4)"}, {{"1.5000", "2.2500"}, {"15000.0000", ""}}},
        {"nombres", "select NOMBRE, PETIT, GRAND, MONTANT from COPIE order by 1",
         {"NOMBRE N(11,0)", "PETIT N(4,0)", "GRAND N(18,0)", "MONTANT N(20,4)"},
         {{"-7", "0", "0", "-0.0001"}, {"2011", "12", "12345678901", "99999999999999.9999"}}},
        {"une date et un moment, vides ou non", "select JOUR, MOMENT from COPIE order by 1",
         {"JOUR D", "MOMENT C(30)"}, {{"", "04/03/2011 05:06:07"}, {"2010-11-15", ""}}},
        {"onze colonnes de même début", nullptr, {}, {}},
    };
    for (const Naming &n : table) {
        SCOPED_TRACE(n.name);
        const auto query = Query(n.select ? QString::fromUtf8(n.select)
                                          : QStringLiteral("select %1 from COPIE").arg(eleven.join(u',')));
        TDbfTable target = Target();
        // All cases write to the same path, so the previous file is removed; otherwise the check
        // that a failed creation leaves no file would prove nothing.
        QFile::remove(target.Path());
        if (n.fields.isEmpty()) {
            // The plain name and the suffixes _1 to _9 serve ten columns, so the eleventh cannot
            // be named. The copy must then throw, leave no file and close the query it was given.
            EXPECT_THROW(BatchMoveDataSet(*query, target, nullptr, nullptr), FileError);
            EXPECT_FALSE(QFileInfo::exists(target.Path()));
            EXPECT_FALSE(query->isOpen());
            continue;
        }
        BatchMoveDataSet(*query, target, nullptr, nullptr);
        DbfReader copy(target.Path());
        copy.open();
        QStringList fields;
        for (int i = 0; i < copy.fieldCount(); ++i)
            fields << copy.dbfField(i).name + u' ' + copy.dbfField(i).typeText();
        EXPECT_EQ(fields, n.fields);
        QList<QStringList> values;
        // Read back with a separate reader, so that the values come from the file and not from the
        // copy's own state.
        for (copy.first(); !copy.eof(); copy.next()) {
            QStringList row;
            for (int i = 0; i < copy.fieldCount(); ++i)
                row << (copy.value(i).metaType().id() == QMetaType::QDate ? copy.value(i).toDate().toString(Qt::ISODate)
                                                                        : copy.value(i).toString());
            values << row;
        }
        EXPECT_EQ(values, n.values);
    }
}

TEST_F(BatchMove, TenClashingColumnsTakeTheNineSuffixes)
{
    // One column fewer than the refused case above: the most that a single ten-character beginning
    // can serve.
    QStringList columns;
    for (int i = 1; i <= 10; ++i)
        columns << QStringLiteral("NOMBRE AS NOMBRE_DU_%1").arg(i, 2, 10, QLatin1Char('0'));
    const auto query = Query(QStringLiteral("select %1 from COPIE").arg(columns.join(u',')));
    QStringList map;
    TDbfTable target = Target();
    BatchMoveDataSet(*query, target, &map, nullptr);
    // The empty list passed in comes back filled, in column order, as dBase name=query column. The
    // first column keeps its ten characters and the nine others are cut to eight before their
    // suffix.
    EXPECT_EQ(map, QStringList({"NOMBRE_DU_=NOMBRE_DU_01", "NOMBRE_D_1=NOMBRE_DU_02", "NOMBRE_D_2=NOMBRE_DU_03",
                                "NOMBRE_D_3=NOMBRE_DU_04", "NOMBRE_D_4=NOMBRE_DU_05", "NOMBRE_D_5=NOMBRE_DU_06",
                                "NOMBRE_D_6=NOMBRE_DU_07", "NOMBRE_D_7=NOMBRE_DU_08", "NOMBRE_D_8=NOMBRE_DU_09",
                                "NOMBRE_D_9=NOMBRE_DU_10"}));
}

TEST_F(BatchMove, AGivenMapIsUsedAsItIsAndAnEmptySourceMakesAnEmptyTable)
{
    // The dBase name stands before the sign and the source column after it, found here despite its
    // lower case. An entry without a sign uses one name for both.
    QStringList map{QStringLiteral("MONTANT_DB=montant"), QStringLiteral("MOMENT")};
    // The stored numbers are 2011 and -7, so no row matches, yet the columns and their types are
    // still known.
    const auto query = Query(QStringLiteral("select * from COPIE where NOMBRE > 9999"));
    TDbfTable target = Target();
    QProgressBar bar;
    // A range other than the expected one shows that the copy itself sets the maximum.
    bar.setRange(0, 50);
    BatchMoveDataSet(*query, target, &map, &bar);
    EXPECT_EQ(map, QStringList({"MONTANT_DB=montant", "MOMENT"}));
    EXPECT_EQ(bar.maximum(), 0);
    DbfReader copy(target.Path());
    copy.open();
    EXPECT_EQ(copy.recordCount(), 0);
    // The map also chooses the fields: two are created although the query returns all ten columns
    // of COPIE. An assertion, because the lines below read fields 0 and 1.
    ASSERT_EQ(copy.fieldCount(), 2);
    EXPECT_EQ(copy.dbfField(0).name + u' ' + copy.dbfField(0).typeText(), QStringLiteral("MONTANT_DB N(20,4)"));
    EXPECT_EQ(copy.dbfField(1).name + u' ' + copy.dbfField(1).typeText(), QStringLiteral("MOMENT C(30)"));
}

// One value the table must refuse, with the dBase field needed to carry it and the text expected
// in the error.
struct Refused
{
    const char *name;
    // Index used both in the field list and in the record, which run in parallel.
    int column;                 // of the good record's fields, replaced
    // Replaces the usual field so that the file can hold the bad value: a code of four characters
    // needs a C(4) where the good record has a C(3).
    DbfField field;
    QVariant value;
    const char *reason;
};

// Records appended by position to LIGNES_TRANSFERTS: codes padded to their
// width, NULL to the column's default; a value that does not fit refused with
// its record, column and reason, nothing written. Fewer fields than columns
// leave the others to their defaults, unless one of them needs a value.
TEST_F(BatchMove, AppendToATableByPosition)
{
    Admin(QStringLiteral("DELETE FROM LIGNES_TRANSFERTS"));
    // The names are cut to ten characters and several match no column, such as DATE_SAISI for
    // DATE_SAISIE; position alone links a field to its column.
    const QList<DbfField> fields{DbfField::character(QStringLiteral("SUPPORT"), 8),
                                 DbfField::character(QStringLiteral("ETABLISSEM"), 8),
                                 DbfField::numeric(QStringLiteral("ANNEE"), 11),
                                 DbfField::character(QStringLiteral("CHAPITRE_I"), 3),
                                 DbfField::character(QStringLiteral("COMPTE_ID"), 7),
                                 DbfField::character(QStringLiteral("GESTION_ID"), 5),
                                 DbfField::numeric(QStringLiteral("MONTANT"), 20, 4),
                                 DbfField::numeric(QStringLiteral("MONTANT_DB"), 20, 4),
                                 DbfField::date(QStringLiteral("DATE_SAISI")),
                                 DbfField::character(QStringLiteral("GENERATION"), 2),
                                 DbfField::character(QStringLiteral("TYPE_CHAPI"), 1)};
    // The codes are shorter than their columns and two values are null, to show the padding and
    // the defaults in the row read back.
    const QVariantList good{"0000002C", "0000003D", 2011, "A1", "6061", "", amountValue("1234.5678"), QVariant(),
                            QVariant(), "", "D"};
    const QString file = folder.filePath(QStringLiteral("LB.DBF"));
    writeDbfTable(file, fields, {good});
    // One reader serves the whole test: the file under it is rewritten before the next copies,
    // which then read the new content.
    DbfReader source(file);
    SqlTable target(QStringLiteral("LIGNES_TRANSFERTS"), nullptr);
    target.setConnectionName(TestDatabase::shared().app().connectionName());
    BatchMoveDataSet(source, target, nullptr, nullptr);
    // The brackets make padding visible: A1 is stored with one blank and the empty GESTION_ID as
    // five. concat_ws drops nulls, hence the coalesce on the date. The null MONTANT_DBM has become
    // 0.0000, while the null date stays null.
    EXPECT_EQ(AdminValue(QStringLiteral("select concat_ws('|', etablissement_id, etablissement, annee, "
                                        "concat('[', chapitre_id, ']'), concat('[', compte_id, ']'), "
                                        "concat('[', gestion_id, ']'), montant, montant_dbm, "
                                        "coalesce(date_saisie, 'vide'), concat('[', generation_auto, ']'), "
                                        "type_chapitre) from lignes_transferts")),
              QStringLiteral("0000002C|0000003D|2011|[A1 ]|[6061   ]|[     ]|1234.5678|0.0000|vide|[]|D"));
    // The copy closes the reader it opened, which lets the file be rewritten below.
    EXPECT_FALSE(source.isOpen());

    Admin(QStringLiteral("DELETE FROM CUMULS"));
    // Three fields for a wider table: the third, named SEC1, lands in SEC1_COURS by position, and
    // the columns after it take their defaults.
    writeDbfTable(file, fields.mid(0, 2) + QList<DbfField>{DbfField::numeric(QStringLiteral("SEC1"), 20, 4)},
                  {{"0000002C", "0000003D", amountValue("7.5")}});
    SqlTable cumuls(QStringLiteral("CUMULS"), nullptr);
    cumuls.setConnectionName(TestDatabase::shared().app().connectionName());
    BatchMoveDataSet(source, cumuls, nullptr, nullptr);
    EXPECT_EQ(AdminValue(QStringLiteral("select concat_ws('|', sec1_cours, sec1_prepa, exc_prepa) from cumuls")),
              QStringLiteral("7.5000|0.0000|0.0000"));

    // Stops after MONTANT, the seventh field. TYPE_CHAPITRE has no default to fall back on, so the
    // copy is refused as a whole, with an error about the column and not about a record.
    writeDbfTable(file, fields.mid(0, 7), {good.mid(0, 7)});
    try {
        BatchMoveDataSet(source, target, nullptr, nullptr);
        ADD_FAILURE() << "copie acceptée";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("La colonne TYPE_CHAPITRE de la table LIGNES_TRANSFERTS demande une "
                                              "valeur que %1 ne donne pas.").arg(source.description()));
    }

    // Each case spoils one column. The first checks the full sentence, with the record number
    // counted from 1 and the source's description; the others check the column and the reason.
    // 1.123456 has six decimals where four are allowed, and 2011.5 is a number but not a whole
    // one.
    const QList<Refused> table = {
        {"un code trop long", 3, DbfField::character(QStringLiteral("CHAPITRE_I"), 4), "A123",
         "La valeur \"A123\" de l'enregistrement n° 2 de %1 ne convient pas à la colonne CHAPITRE_ID de la table "
         "LIGNES_TRANSFERTS : elle a plus de 3 caractères."},
        {"trop de décimales", 6, DbfField::numeric(QStringLiteral("MONTANT"), 20, 6), "1.123456",
         "ne convient pas à la colonne MONTANT de la table LIGNES_TRANSFERTS : elle a plus de 4 décimales."},
        {"un montant trop grand", 6, DbfField::numeric(QStringLiteral("MONTANT"), 20, 2), "123456789012345.00",
         "ne convient pas à la colonne MONTANT de la table LIGNES_TRANSFERTS : elle est trop grande."},
        {"une année vide", 2, DbfField::numeric(QStringLiteral("ANNEE"), 11), QVariant(),
         "ne convient pas à la colonne ANNEE de la table LIGNES_TRANSFERTS : la colonne demande une valeur."},
        {"une année non entière", 2, DbfField::numeric(QStringLiteral("ANNEE"), 11, 1), "2011.5",
         "ne convient pas à la colonne ANNEE de la table LIGNES_TRANSFERTS : ce n'est pas un nombre entier."},
    };
    for (const Refused &r : table) {
        SCOPED_TRACE(r.name);
        Admin(QStringLiteral("DELETE FROM LIGNES_TRANSFERTS"));
        QList<DbfField> columns = fields;
        // Changes the field for both records, as a dBase file has one structure for all of them.
        columns[r.column] = r.field;
        QVariantList first = good;
        // 12.5 fits each version of the MONTANT field used here; the usual 1234.5678 would not fit
        // the one with two decimals.
        first[6] = amountValue("12.5");
        // In the cases on the amount both records have the same key, yet the error expected is the
        // one about the value, not about a duplicate.
        QVariantList bad = first;
        bad[r.column] = r.value;
        // A good record first: the refusal takes the whole copy with it.
        writeDbfTable(file, columns, {first, bad});
        // An error of another type is not caught here and fails the test.
        try {
            BatchMoveDataSet(source, target, nullptr, nullptr);
            ADD_FAILURE() << "copie acceptée";
        } catch (const ConversionError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.reason).arg(source.description())))
                << e.message().toStdString();
        }
        // Zero, not one: the good record that came first must not stay behind.
        EXPECT_EQ(AdminValue(QStringLiteral("select count(*) from lignes_transferts")), QStringLiteral("0"));
    }

    // Two accounts the sender told apart, one key to this table: refused by the key, nothing merged.
    Admin(QStringLiteral("DELETE FROM LIGNES_TRANSFERTS"));
    // The two accounts differ by an accent and by case, 6061E and 6061é, which the table's key
    // treats as equal although the dBase file keeps them apart.
    QVariantList sansAccent = good, accent = good;
    sansAccent[4] = QStringLiteral("6061E");
    accent[4] = QStringLiteral("6061é");
    writeDbfTable(file, fields, {sansAccent, accent});
    try {
        BatchMoveDataSet(source, target, nullptr, nullptr);
        ADD_FAILURE() << "copie acceptée";
    } catch (const DatabaseError &e) {
        // The message is checked by its beginning and its end; what the key shows after the
        // account is left free. The account is quoted in upper case, 6061É.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("La table LIGNES_TRANSFERTS a déjà une ligne de la clé « "
                                                          "0000002C-0000003D-2011-A1 -6061É")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("», que %1 lui donne encore : la base ne distingue ni les "
                                                        "majuscules ni les accents dans ses clés.")
                                             .arg(source.description())))
            << e.message().toStdString();
    }
    // The first of the two records is gone as well, so neither account is kept at the expense of
    // the other.
    EXPECT_EQ(AdminValue(QStringLiteral("select count(*) from lignes_transferts")), QStringLiteral("0"));
}

} // namespace

namespace {

// Rows as lists of texts, which lets two tables be compared with a single equality.
QList<QStringList> AdminRows(const QString &sql)
{
    return TestDatabase::textRows(TestDatabase::shared().admin(), sql);
}

} // namespace

// A table's rows written to a dBase file and appended from it to a table of
// the same columns come back as they were (a dBase text holds no NULL): every
// kind of value, texts whose characters mean something in SQL, and more rows
// than one statement takes.
TEST_F(BatchMove, RowsComeBackUnchangedThroughADbaseFile)
{
    // Needs no undoing, as SetUp drops COPIE and creates it again for each test.
    Admin(QStringLiteral("ALTER TABLE COPIE ADD LIBELLE VARCHAR(60)"));
    // A moment travels as a text, which must not be blank.
    Admin(QStringLiteral("UPDATE COPIE SET MOMENT = '2010-11-15 09:00:00' WHERE MOMENT IS NULL"));
    // The query below recurses 6000 times, and a lower limit would cut it short. The setting
    // belongs to the session, so both statements must use the same connection, as Admin() does.
    Admin(QStringLiteral("SET SESSION max_recursive_iterations = 10000"));
    // Adds 6000 rows with keys 00000001 to 00006000, which do not meet the two already there. The
    // amounts are rounded on storage, 1/7 to 0.1429. The label begins with a blank and mixes
    // quotes, a backslash, comment and wildcard signs, a placeholder, a tab and accented letters.
    // The columns left out stay null and must come back so.
    Admin(QStringLiteral("INSERT INTO COPIE (ETABLISSEMENT_ID, NOMBRE, MONTANT, MOMENT, LIBELLE) "
                         "WITH RECURSIVE n AS (SELECT 1 AS i UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                         "SELECT LPAD(i, 8, '0'), i, i / 7, TIMESTAMP'2011-01-01 00:00:00' + INTERVAL i MINUTE, "
                         "CONCAT(' l''élève \"', i, '\" \\\\ ; -- %_ X''41'' ?', CHAR(9), 'ç€') FROM n"));
    Admin(QStringLiteral("DROP TABLE IF EXISTS RETOUR"));
    // LIKE takes the column definitions and no rows, so the order of the columns, on which the
    // append depends, is the same on both sides.
    Admin(QStringLiteral("CREATE TABLE RETOUR LIKE COPIE"));

    TDbfTable file = Target();
    // The temporary query lives until the end of this statement, long enough for the copy.
    BatchMoveDataSet(*Query(QStringLiteral("select * from COPIE")), file, nullptr, nullptr);
    DbfReader source(file.Path());
    SqlTable target(QStringLiteral("RETOUR"), nullptr);
    target.setConnectionName(TestDatabase::shared().app().connectionName());
    BatchMoveDataSet(source, target, nullptr, nullptr);

    // Only the two nullable texts are coalesced, because they come back empty instead of null; a
    // null number or date must still be null. The order makes both lists comparable.
    const QString rows = QStringLiteral(
        "select ETABLISSEMENT_ID, COALESCE(ETABLISSEMENT, ''), NOMBRE, PETIT, GRAND, MONTANT, JOUR, MOMENT, SEUIL_EPCP, "
        "SEUIL_EPCP_N, COALESCE(LIBELLE, '') from %1 order by ETABLISSEMENT_ID, NOMBRE");
    const QList<QStringList> sent = AdminRows(rows.arg(QStringLiteral("COPIE")));
    // The 6000 rows plus the two of SetUp. Checked first, so that two short or empty lists cannot
    // pass as equal.
    ASSERT_EQ(sent.size(), 6002);
    EXPECT_EQ(AdminRows(rows.arg(QStringLiteral("RETOUR"))), sent);
    // Not reached if the assertion above fails; the DROP IF EXISTS before the creation then clears
    // the table at the next run.
    Admin(QStringLiteral("DROP TABLE RETOUR"));
}
