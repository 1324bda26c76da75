// The export data module over the shell's ready budget: the provisional
// budget's rule, the boarding-service filter and sums, and the two files
// written field by field, read back by dbfread.
#include "GettersFixture.h"

#include "UdmExport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Meant for literals that are known to parse, because the parsed value is dereferenced straight
// away.
Montant euros(const char *text)
{
    return *Montant::parse(QString::fromLatin1(text));
}

// A dBase file as dbfread reads it: fields [name, type, length, decimals]
// and records of raw text without blanks.
QJsonObject ReadDbf(const QString &path)
{
    // The reading is left to a separate Python process, so the files are judged by a dBase reader
    // that shares no code with the writer. The script prints one JSON object on standard output.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(EXCHANGE_FIXTURES "/../exchange_readback.py"), path});
    // EXPECT rather than ASSERT, as the function returns a value. After a failure it still
    // returns, and output that is not JSON gives an empty object, so callers see empty arrays.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Field name -> raw text of the first record.
QMap<QString, QString> FirstRecord(const QJsonObject &table)
{
    // The map sorts by field name, so the order of the fields in the file is lost here.
    // HeaderFile, which checks that order, compares the JSON arrays instead. With no record in the
    // table every field maps to an empty text.
    QMap<QString, QString> record;
    const QJsonArray fields = table.value(QStringLiteral("fields")).toArray();
    const QJsonArray values = table.value(QStringLiteral("records")).toArray().at(0).toArray();
    for (int i = 0; i < fields.size(); ++i)
        record.insert(fields.at(i).toArray().at(0).toString(), values.at(i).toString());
    return record;
}

} // namespace

// Each test gets its own module, built on the data module the parent fixture prepares, and its own
// temporary folder for the files written.
class ExportDataTest : public GettersFixture
{
protected:
    void SetUp() override
    {
        GettersFixture::SetUp();
        // A fatal failure or a skip in the parent's SetUp only leaves that function, so it has to
        // be tested here before dm is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The running year is the one before the fixture's year. It is the year LoadRunningYear
        // fills and the second year the procedure calls receive.
        AnneeEnCours = kAnnee - 1;
        TypeSACDEtabCourant = u'A';
        // Set before the module is built, so that it starts with two decimals, the precision most
        // expected amounts rely on.
        admin(QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = 2011, NB_DECIMALES = 2"));
        // Provisional() reads the whole table, so leftover lines would break the exact
        // comparisons.
        admin(QStringLiteral("DELETE FROM LIGNES_PROVISOIRES"));
        module = std::make_unique<TdmExport>(*dm);
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        // The module works on the parent's dm, so it is destroyed before the parent tears down.
        // Left to the member's own destructor, it would go only after TearDown.
        module.reset();
        GettersFixture::TearDown();
    }

    // All lines of the table, whatever the establishment, as text. The fixed order lets the tests
    // compare the whole list at once, so an extra line fails as surely as a missing one.
    QList<QStringList> Provisional()
    {
        QList<QStringList> rows;
        QSqlQuery query(TestDatabase::shared().admin());
        // Must come before exec. Decimals then arrive as text with their full scale, such as
        // "5.0000", and not as doubles that would lose the trailing zeros.
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE "
                                              "FROM LIGNES_PROVISOIRES ORDER BY ANNEE, CHAPITRE_ID, COMPTE_ID")));
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << query.value(i).toString();
            rows << row;
        }
        return rows;
    }

    // The running year beside budget_pret.sql's 2011: A1 6061 on both years
    // (1000 prepared, 800 running), RG 7067 on both (1000, 1200), A1 6064 in
    // 2010 only.
    void LoadRunningYear()
    {
        // The 800 of account 6061 is split in two lines, 500 without a management code and 300
        // under ABC, so the computation has to add them up before it compares the years.
        admin(QStringLiteral(
            "INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, "
            "TYPE_CHAPITRE) VALUES ('0000001B', 2010, 'A1 ', '6061   ', '     ', 500, 'D'), "
            "('0000001B', 2010, 'A1 ', '6061   ', 'ABC  ', 300, 'D'), ('0000001B', 2010, 'RG ', '7067   ', '     ', 1200, 'R'), "
            "('0000001B', 2010, 'A1 ', '6064   ', '     ', 50, 'D')"));
    }

    std::unique_ptr<TdmExport> module;
    QTemporaryDir folder;
};

// Which accounts form the provisional budget and at which amount, by the
// agreements: the smaller year, or the prepared one when both agreed.
TEST_F(ExportDataTest, ProvisionalBudgetRule)
{
    LoadRunningYear();
    // A line of another year that the computation must keep, one of this year it replaces.
    admin(QStringLiteral("INSERT INTO LIGNES_PROVISOIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                         "MONTANT, TYPE_CHAPITRE) VALUES ('0000001B', 2010, 'A1 ', '6061   ', '     ', 5, 'D'), "
                         "('0000001B', 2011, 'ZZ ', '6061   ', '     ', 7, 'D')"));
    // Only the ZZ line of 2011 is counted; the 2010 line is in the table but belongs to another
    // year.
    EXPECT_EQ(module->GetNbLignesProvisoires(), 1);
    struct Case { QChar col, aca; const char *depense, *recette; };
    // Account 6061 has 1000 prepared and 800 running, so it gives 800 until both agreements are O,
    // then 1000. Account 7067 has 1000 prepared and 1200 running, so the smaller and the prepared
    // amount are both 1000 in each case.
    const Case cases[] = {
        {u'N', u'N', "800.0000", "1000.0000"},
        {u'O', u'N', "800.0000", "1000.0000"},
        {u'N', u'O', "800.0000", "1000.0000"},
        {u'O', u'O', "1000.0000", "1000.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QString(c.col) + c.aca).toStdString());
        // Two lines: A1 6061 and RG 7067. Account 6064 exists in 2010 only and gives none. From
        // the second case on, the call also has to replace the lines of the previous one.
        EXPECT_EQ(module->CalculBudgetProvisoire(c.col, c.aca), 2);
        // The 2010 line of 5 survives each run, the ZZ line is gone after the first, and the two
        // amounts of 6061 end in one line with a blank management code.
        EXPECT_EQ(Provisional(), (QList<QStringList>{
                                     {"2010", "A1 ", "6061   ", "     ", "5.0000", "D"},
                                     {"2011", "A1 ", "6061   ", "     ", c.depense, "D"},
                                     {"2011", "RG ", "7067   ", "     ", c.recette, "R"}}));
        EXPECT_EQ(module->GetNbLignesProvisoires(), 2);
        // The editor's procedure gives the same amount for the chapter's account.
        QSqlQuery call(TestDatabase::shared().admin());
        call.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // The procedure takes the prepared year, then the running one, and a single chapter with
        // its type. The chapter is passed without the trailing blank it has in the table.
        ASSERT_TRUE(call.exec(QStringLiteral("CALL spcalculprovisoire('0000001B', 2011, 2010, 'A1', 'D', '%1', '%2', 'A')")
                                  .arg(c.col).arg(c.aca)));
        ASSERT_TRUE(call.next());
        EXPECT_EQ(call.value(0).toString(), QStringLiteral("6061   "));
        EXPECT_EQ(call.value(2).toString(), QString::fromLatin1(c.depense));
        // A single row for the chapter: 6064 is not offered here either.
        EXPECT_FALSE(call.next());
    }
    EXPECT_TRUE(hasLog(QStringLiteral("Information"),
                       QStringLiteral("Calcul du budget provisoire. Insertion de 2 lignes dans LIGNES_PROVISOIRES."),
                       QStringLiteral("Assistant exportation")));
}

TEST_F(ExportDataTest, ProvisionalBudgetWithoutRunningYearOrWithBadInput)
{
    // With no line in the running year there is nothing to compare. That is a normal result of 0
    // lines, without any dialog.
    EXPECT_EQ(module->CalculBudgetProvisoire(u'N', u'N'), 0);
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(Provisional().isEmpty());

    LoadRunningYear();
    // X is neither O nor N. The refusal also returns 0, so only the dialog and the log entry tell
    // it from an empty result.
    EXPECT_EQ(module->CalculBudgetProvisoire(u'X', u'N'), 0);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("Impossible de calculer le budget provisoire."));
    EXPECT_EQ(logCount(QStringLiteral("Erreur"), QStringLiteral("Impossible de calculer le budget provisoire de 0000001B.")), 1);
    EXPECT_TRUE(Provisional().isEmpty());
}

// The filter language over rows as the boarding-service query gives them.
TEST_F(ExportDataTest, FilterLanguage)
{
    const QVariantMap pcc4{{"SAH_ID", "PCC"}, {"LIGNE_PCC", 4}, {"CATEGORIE", QVariant()}, {"LIBELLE", "Taux"}};
    const QVariantMap pcc1{{"SAH_ID", "PCC"}, {"LIGNE_PCC", 1}, {"CATEGORIE", QVariant()}, {"LIBELLE", "Taux"}};
    const QVariantMap in0{{"SAH_ID", "SUB"}, {"LIGNE_PCC", 4}, {"CATEGORIE", "IN0"}, {"LIBELLE", "L'été"}};
    struct Case { const char *filter; QVariantMap row; bool accepted; };
    // The keyword AND may be in either case and blanks around the equals sign are free, but values
    // compare with case. A quote inside a value is doubled, or the value stands in double quotes.
    // A number compared with x, a lone field name and an empty filter accept no row.
    const Case cases[] = {
        {"SAH_ID='PCC' AND LIGNE_PCC=4", pcc4, true},
        {"SAH_ID='PCC' AND LIGNE_PCC=4", pcc1, false},
        {"SAH_ID='PCC' AND LIGNE_PCC=4", in0, false},
        {"SAH_ID = 'PCC' and LIGNE_PCC = 4", pcc4, true},
        {"CATEGORIE='IN0'", in0, true},
        {"CATEGORIE='IN0'", pcc4, false},
        {"CATEGORIE='in0'", in0, false},
        {"LIBELLE='L''été'", in0, true},
        {"LIBELLE=\"L'été\"", in0, true},
        {"LIGNE_PCC=4", in0, true},
        {"LIGNE_PCC=x", in0, false},
        {"LIGNE_PCC", in0, false},
        {"", in0, false},
    };
    for (const Case &c : cases) {
        // A column the row lacks gives an invalid QVariant, as QVariantMap::value does.
        const auto field = [&c](const QString &name) { return c.row.value(name); };
        EXPECT_EQ(FiltreSAHAccepte(QString::fromUtf8(c.filter), field), c.accepted) << c.filter;
    }

    // Through the module: the current row is the first matching one.
    admin(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1, MONTANT_2, LIGNE_PCC) VALUES "
                         "('0000001B', 'PCC', 'un', 10.555, 1, 1), ('0000001B', 'PCC', 'quatre', 20.125, 2, 4), "
                         "('0000002C', 'PCC', 'autre', 99, 99, 4)"));
    ASSERT_TRUE(module->OpenSAHInfo(TInfoSAH::Lignes));
    // The two values read here end in an exact half and go to the even digit: 20.125 gives 20.12
    // and 10.555 gives 10.56. The third row, with 99, belongs to another establishment and must
    // not show up.
    EXPECT_EQ(module->GetValeurSAH(QStringLiteral("SAH_ID='PCC' AND LIGNE_PCC=4"), QStringLiteral("MONTANT_1")),
              euros("20.12"));
    EXPECT_EQ(module->GetValeurSAH(QStringLiteral("SAH_ID='PCC' AND LIGNE_PCC=1"), QStringLiteral("MONTANT_1")),
              euros("10.56"));
    // No matching row gives zero without complaint, while an unknown field on a matching row gives
    // zero and one error in the log.
    EXPECT_EQ(module->GetValeurSAH(QStringLiteral("SAH_ID='PCC' AND LIGNE_PCC=9"), QStringLiteral("MONTANT_1")), Montant());
    EXPECT_EQ(module->GetValeurSAH(QStringLiteral("SAH_ID='PCC'"), QStringLiteral("PAS_DE_CHAMP")), Montant());
    EXPECT_EQ(logCount(QStringLiteral("Erreur"), QStringLiteral("Impossible de lire le champ \"PAS_DE_CHAMP\"")), 1);
    // The rate is applied before any rounding: 1000 x 20.125 / 100 = 201.25, whereas the rounded
    // 20.12 would give 201.20.
    EXPECT_EQ(module->GetMontantTauxSAH(QStringLiteral("SAH_ID='PCC' AND LIGNE_PCC=4"), euros("1000")), euros("201.25"));
    EXPECT_EQ(module->GetMontant2SAH(QStringLiteral("SAH_ID='PCC' AND LIGNE_PCC=4")), euros("2"));
    EXPECT_TRUE(module->IsLigneSAH(QStringLiteral("LIBELLE='quatre'")));
    EXPECT_FALSE(module->IsLigneSAH(QStringLiteral("LIBELLE='autre'")));
}

// Rate rows count M1 x M2 / 100, amount rows M1 x M2, each rounded to the
// budget's decimals by Arrondi (up from the digit 6); global rows count only unweighted.
TEST_F(ExportDataTest, SommeLignesSAH)
{
    admin(QStringLiteral(
        "INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_1, MONTANT_2, LIGNE_PCC, TAUX_MONTANT_GLOBAL, "
        "CATEGORIE) VALUES ('0000001B', 'SUB', 12.5, 10.01, 0, 'T', 'IN0'), "   // 1.25125 -> 1.25
        "('0000001B', 'SUB', 1.002, 3, 0, 'M', 'IN0'), "                        // 3.006 -> 3.01
        "('0000001B', 'SUB', 100, 7, 0, 'G', 'IN0'), "
        "('0000001B', 'SUB', 100, 1000, 0, 'T', 'DF0')"));
    ASSERT_TRUE(module->OpenSAHInfo(TInfoSAH::Lignes));
    // 1.25 + 3.01 = 4.26. The G row of 100 and 7 adds nothing when weighted, and the DF0 row is
    // filtered out.
    EXPECT_EQ(module->SommeLignesSAH(QStringLiteral("CATEGORIE='IN0'"), true), euros("4.26"));
    // Unweighted, MONTANT_2 alone is summed and the G row counts: 10.01 + 3 + 7 = 20.01.
    EXPECT_EQ(module->SommeLignesSAH(QStringLiteral("CATEGORIE='IN0'"), false), euros("20.01"));
    EXPECT_EQ(module->SommeLignesSAH(QStringLiteral("TAUX_MONTANT_GLOBAL='G'"), true), Montant());
    EXPECT_EQ(module->SommeLignesSAH(QStringLiteral("CATEGORIE='XX'"), true), Montant());
    admin(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 0"));
    // A second module, built after the constant has changed, so that its sums are rounded to whole
    // units.
    std::unique_ptr<TdmExport> whole = std::make_unique<TdmExport>(*dm);
    ASSERT_TRUE(whole->OpenSAHInfo(TInfoSAH::Lignes));
    EXPECT_EQ(whole->SommeLignesSAH(QStringLiteral("CATEGORIE='IN0'"), true), euros("4"));   // 1 + 3
}

// Without any boarding-service row only CN6011 is written; every other field
// stays blank, byte for byte.
TEST_F(ExportDataTest, BoardingFileWithoutRows)
{
    admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                         "MONTANT, TYPE_CHAPITRE) VALUES ('0000001B', 2011, 'R1 ', '6011   ', '     ', 123.456, 'D'), "
                         "('0000001B', 2010, 'R1 ', '6011   ', '     ', 1000, 'D')"));
    ASSERT_TRUE(module->CreateFichierSAH(folder.path(), QStringLiteral("FBSAH.DBF")));
    const QJsonObject table = ReadDbf(folder.filePath(QStringLiteral("FBSAH.DBF")));
    ASSERT_EQ(table.value(QStringLiteral("fields")).toArray().size(), 49);
    const QMap<QString, QString> record = FirstRecord(table);
    // ReadDbf drops the blanks, so an unwritten field reads as an empty text. 123.456 becomes
    // 123.46, written with four decimals, and the 1000 of 2010 stays out of it.
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        EXPECT_EQ(it.value(), it.key() == u"CN6011" ? QStringLiteral("123.4600") : QString()) << it.key().toStdString();

    // The raw bytes are read as well, because the stripped text cannot show what really fills the
    // empty fields.
    QFile file(folder.filePath(QStringLiteral("FBSAH.DBF")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A dBase header holds its own length in bytes 8 and 9 and the record length in bytes 10 and
    // 11, low byte first. The casts keep bytes above 127 from turning negative.
    const int header = quint8(bytes.at(8)) | quint8(bytes.at(9)) << 8;
    const int length = quint8(bytes.at(10)) | quint8(bytes.at(11)) << 8;
    // The first byte of a record is its deletion flag, so the fields start one byte later and take
    // one byte less than the record length.
    QByteArray record0 = bytes.mid(header + 1, length - 1);
    // That puts the field at offset 265, with a width of 20.
    const int cn6011 = 5 + 13 * 20;   // five C(1) then thirteen numbers before it
    EXPECT_EQ(record0.mid(cn6011, 20).trimmed(), QByteArray("123.4600"));
    // Once the only written field is cut out, what remains must be nothing but spaces.
    record0.remove(cn6011, 20);
    EXPECT_EQ(record0, QByteArray(record0.size(), ' '));
}

// A boarding service with its options, totals, lines and sums.
TEST_F(ExportDataTest, BoardingFileWithRows)
{
    loadFixtureFile(QStringLiteral(EXCHANGE_FIXTURES "/sah_genere.sql"));
    admin(QStringLiteral("INSERT INTO SAH (ETABLISSEMENT_ID, INTERNAT, COT_FCSH, FCSH_TXMT_GLOB, PCREPACH) "
                         "VALUES ('0000001B', 'O', 'O', 'G', 'O')"));
    admin(QStringLiteral("INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES "
                         "('0000001B', 'INE', 10.006), ('0000001B', 'DPE', 5), ('0000001B', 'IN0', 1), ('0000001B', 'IN1', 2)"));
    // The two IN2 rows of 1.114 add up to 2.228, hence 2.23 below; rounding each row first would
    // give 2.22.
    admin(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_1, MONTANT_2, LIGNE_PCC) VALUES "
                         "('0000001B', 'PCC', 0, 7.7, 7), ('0000001B', 'PCC', 0, 3.3, 3), "
                         "('0000001B', 'IN2', 1, 1.114, 0), ('0000001B', 'IN2', 1, 1.114, 0)"));
    ASSERT_TRUE(module->CreateFichierSAH(folder.path(), QStringLiteral("FBSAH.DBF")));
    const QMap<QString, QString> record = FirstRecord(ReadDbf(folder.filePath(QStringLiteral("FBSAH.DBF"))));
    struct Expect { const char *field, *text; };
    // Once there are rows, a number without a source is written as 0.0000, not left blank as in
    // the test without rows. PCPRI is not among the inserted options and still reads N.
    const Expect expected[] = {
        {"INTERNAT", "O"}, {"COT_FCSH", "O"}, {"FCSH_SG", "G"}, {"PCPRI", "N"}, {"PCREPACH", "O"},
        {"INDF", "1.0000"}, {"DT", "0.0000"},                 // RCP line 0 exists, line 1 does not
        {"INDPE", "15.0100"},                                  // INE 10.006 -> 10.01, + DPE 5
        {"PCCMTIN", "3.0000"}, {"PCC", "300.0000"}, {"CN6011", "500.0000"}, {"CNAUTRE", "0.0000"},
        {"PCCDED", "7.7000"},                                  // line 7 only
        {"PAIRCS", "25.0000"}, {"IN2B", "2.2300"}, {"ARN", "50.0000"}, {"ONILAIT", "20.0000"},
    };
    for (const Expect &e : expected)
        EXPECT_EQ(record.value(QString::fromLatin1(e.field)), QString::fromLatin1(e.text)) << e.field;
}

// The header: code, year, the authorities' result, the restaurant chapter,
// the nomenclature letter and the decimals, the board's members.
TEST_F(ExportDataTest, HeaderFile)
{
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_AC = 'A' WHERE ETABLISSEMENT_ID = '0000001B'"));
    admin(QStringLiteral("INSERT INTO CONSEIL_ADMINISTRATION (ETABLISSEMENT_ID, MEMBRES) VALUES ('0000001B', 24)"));
    struct Case { bool reference; int decimals; const char *type; };
    // Both passes write the same file name, so the second call has to replace the first file: a
    // single record is expected each time.
    for (const Case c : {Case{true, 2, "R2"}, Case{false, 0, "0"}}) {
        IsNomenclatureRef = c.reference;
        admin(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = %1").arg(c.decimals));
        ASSERT_TRUE(module->CreateFichierEntete(folder.path(), QStringLiteral("VANTRIX.DBF")));
        const QJsonObject table = ReadDbf(folder.filePath(QStringLiteral("VANTRIX.DBF")));
        // Compared as one JSON text, which also fixes the order, types and widths of the fields.
        EXPECT_EQ(QJsonDocument(table.value(QStringLiteral("fields")).toArray()).toJson(QJsonDocument::Compact),
                  QByteArray(R"([["ZTRETAB","C",8,0],["ZTRANEX","D",8,0],["ZTRRAUT","C",1,0],["ZTRCHR","C",3,0],)"
                             R"(["ZTRTYPE","C",2,0],["ZNBMBCA","N",11,0]])"));
        // The year is written as its first day, 20110101. The type is R2 with the reference
        // nomenclature and two decimals, and a bare 0 without it and with none.
        EXPECT_EQ(QJsonDocument(table.value(QStringLiteral("records")).toArray()).toJson(QJsonDocument::Compact),
                  QStringLiteral(R"([["0000001B","20110101","A","R1","%1","24"]])").arg(c.type).toUtf8());
    }
    IsNomenclatureRef = false;
}

// Whatever the session's sql_mode, a bad argument is refused with the
// procedure's sentence and changes nothing.
TEST_F(ExportDataTest, ProcedureInputsRefused)
{
    LoadRunningYear();
    // A budget is computed first, so that the final comparison has lines that a refused call could
    // have damaged.
    ASSERT_EQ(module->CalculBudgetProvisoire(u'N', u'N'), 2);
    const QList<QStringList> before = Provisional();
    QSqlDatabase db = TestDatabase::shared().app();
    QSqlQuery mode(db);
    // The session's sql_mode decides whether the server itself refuses a value that does not fit
    // or cuts it with a warning. It holds for one connection, so the calls below must use the same
    // db.
    ASSERT_TRUE(mode.exec(QStringLiteral("SET SESSION sql_mode = ''")));
    struct Case { const char *title, *call; QVariantList values; };
    // One argument is wrong in each call and the others are valid. The code outside latin1 has the
    // right eight characters, so its length cannot be what gets it refused. The missing agreement
    // is a typed null, bound as NULL.
    const Case cases[] = {
        {"code too long", "CALL SPCALCULBUDGET(?, 2011, 'N', 'N', @n)", {QStringLiteral("0000001BX")}},
        {"code outside latin1", "CALL SPCALCULBUDGET(?, 2011, 'N', 'N', @n)", {QStringLiteral("00000\u01E71B")}},
        {"year not whole", "CALL SPCALCULBUDGET('0000001B', ?, 'N', 'N', @n)", {QStringLiteral("2011.5")}},
        {"agreement in lower case", "CALL SPCALCULBUDGET('0000001B', 2011, ?, 'N', @n)", {QStringLiteral("o")}},
        {"agreement missing", "CALL SPCALCULBUDGET('0000001B', 2011, 'O', ?, @n)", {QVariant(QMetaType(QMetaType::QString))}},
        {"type in lower case", "CALL spcalculprovisoire('0000001B', 2011, 2010, 'A1', ?, 'N', 'N', 'A')", {QStringLiteral("d")}},
        {"chapter too long", "CALL spcalculprovisoire('0000001B', 2011, 2010, ?, 'D', 'N', 'N', 'A')", {QStringLiteral("A1XX")}},
    };
    for (const Case &c : cases) {
        QSqlQuery call(db);
        ASSERT_TRUE(call.prepare(QString::fromLatin1(c.call))) << c.title;
        for (const QVariant &value : c.values)
            call.addBindValue(value);
        EXPECT_FALSE(call.exec()) << c.title;
        // 1644 is the server's code for an error raised by SIGNAL, which shows that the procedure
        // refused the value and not the server's own conversion.
        EXPECT_EQ(call.lastError().nativeErrorCode(), QStringLiteral("1644")) << c.title;
        EXPECT_TRUE(call.lastError().databaseText().contains(QStringLiteral("incorrects"))) << c.title;
    }
    // The connection comes from the shared test database, so the mode is put back for whatever
    // uses it next.
    ASSERT_TRUE(mode.exec(QStringLiteral("SET SESSION sql_mode = DEFAULT")));
    EXPECT_EQ(Provisional(), before);
}
