// The writing procedures hold their own rules whatever the caller's session:
// with the strict SQL mode turned off, a value too long, outside
// Windows-1252, rounded, cut or zeroed by a narrow parameter, a lower-case
// type or flag, a missing year or date, a reserved management code or a
// negative participation gives code 4 (or the procedure's sentence) and
// leaves every table as it was.
#include "SqlHelpers.h"
#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QVariant kNull = QVariant(QMetaType(QMetaType::QString));
// Stands for the fixture's establishment in the cases.
const QString kLycee = QStringLiteral("<lycée>");

struct BadInput
{
    const char *title;
    const char *call;         // "@COD_ERROR" last when the procedure has one
    QVariantList values;
    int code;                 // expected COD_ERROR; 0: the call raises the procedure's sentence
};

// One checksum per table of the database: any change to any row shows.
QStringList Checksums(QSqlDatabase db)
{
    const QString tables = scalar(db, QStringLiteral("SELECT GROUP_CONCAT(CONCAT('`', TABLE_NAME, '`')) FROM "
                                                     "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                                     "AND TABLE_TYPE = 'BASE TABLE'"))
                               .toString();
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(QStringLiteral("CHECKSUM TABLE ") + tables)) << query.lastError().text().toStdString();
    QStringList sums;
    while (query.next())
        sums << query.value(0).toString() + u'=' + query.value(1).toString();
    return sums;
}

class ProcedureInputs : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        db = TestDatabase::shared().app();
        if (!made) {
            MakeEstablishment();
            made = !HasFailure();
        }
        ASSERT_TRUE(execSql(db, QStringLiteral("SET SESSION sql_mode = ''")).ok);
    }

    void TearDown() override
    {
        if (!IsSkipped())
            execSql(db, QStringLiteral("SET SESSION sql_mode = DEFAULT"));
    }

    // An establishment with chapter A1 (expenses) holding one line, the codes
    // AB and "/CAP/" (a reserved code that reached the table some other way)
    // and boarding-service options.
    void MakeEstablishment()
    {
        QSqlDatabase admin = TestDatabase::shared().admin();
        for (const char *statement :
             {"CALL SPINSERTETABLISSEMENT(?, 'LYCEE DES CONTROLES', '01', 'PARIS', 'M')",
              "CALL SPINSERTFROMPLANCOMPTEREF(2011, 'A')", "CALL SPCREATENULLGESTION(?)",
              "CALL SPINSERTFROMCHAPITRESREF(?, 2011, 'A')",
              "INSERT INTO CODE_GESTIONS VALUES ('AB   ', ?, 'Atelier'), ('/CAP/', ?, 'Capital')",
              "INSERT INTO SAH (ETABLISSEMENT_ID, COT_FCSH, NBMAITRE) VALUES (?, 'N', 1)"}) {
            const QString text = QString::fromLatin1(statement);
            QVariantList values;
            for (qsizetype i = text.count(u'?'); i > 0; --i)
                values << kEtab;
            const SqlOutcome outcome = execSql(admin, text, values);
            ASSERT_TRUE(outcome.ok) << statement << " : " << outcome.error.toStdString();
        }
        ASSERT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATECHAPMONT(0, ?, 'A1', 2011, '100', 'D', @COD_ERROR)"),
                               {kEtab}), 0);
        ASSERT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A1', '6063', '', '', '', "
                                                  "'2010-11-15 09:00:00', '10', '', 'D', @COD_ERROR)"),
                               {kEtab}), 0);
    }

    inline static const QString kEtab = etabCode(3300001);
    inline static bool made = false;
    QSqlDatabase db;
};

// A budget line as the entry window writes it, with one argument replaced.
BadInput Line(const char *title, int position, const QVariant &value, int code = 4)
{
    QVariantList values{0, kLycee, 2011, QStringLiteral("A1"), QStringLiteral("6064"), QString(), QStringLiteral("AB"),
                        QString(), QStringLiteral("2010-11-15 09:00:00"), QStringLiteral("25.5"), QString(),
                        QStringLiteral("D")};
    values[position] = value;
    return {title, "CALL SPINSERTUPDATELIGNES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)", values, code};
}

// A chapter amount, with one argument replaced.
BadInput ChapterAmount(const char *title, int position, const QVariant &value)
{
    QVariantList values{0, kLycee, QStringLiteral("A2"), 2011, QStringLiteral("300"), QStringLiteral("D")};
    values[position] = value;
    return {title, "CALL SPINSERTUPDATECHAPMONT(?, ?, ?, ?, ?, ?, @COD_ERROR)", values, 4};
}

// The boarding-service options, with one argument replaced.
BadInput Options(const char *title, int position, const QVariant &value)
{
    QVariantList values{kLycee, "O", "S", "N", " ", "O", 2, "O", "N", "N", "N", "N", "N", "N", "N"};
    values[position] = value;
    return {title, "CALL SPUPDATESAH(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)", values, 4};
}

// A shared-charges row, with one argument replaced.
BadInput SharedCharges(const char *title, int position, const QVariant &value)
{
    QVariantList values{kLycee, QStringLiteral("C"), QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("2010-11-15 00:00:00"), QStringLiteral("10")};
    values[position] = value;
    return {title, "CALL SPINSERTUPDATECHARGESCOMMUNES(?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)", values, 4};
}

// A new general reserve line, with one argument replaced.
BadInput ReserveLine(const char *title, int position, const QVariant &value)
{
    QVariantList values{kLycee, 0, QStringLiteral("")};
    for (int i = 0; i < 7; ++i)
        values << QStringLiteral("100");
    values[position] = value;
    return {title, "CALL SPINSERTUPDATERESERVE(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)", values, 4};
}

// The working capital's own row, with one argument replaced.
BadInput WorkingCapital(const char *title, int position, const QVariant &value)
{
    QVariantList values{kLycee, QStringLiteral("        "), QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("1")};
    values[position] = value;
    return {title, "CALL SPINSERTUPDATEROULEMENT(?, ?, ?, ?, ?, @COD_ERROR)", values, 4};
}

} // namespace

TEST_F(ProcedureInputs, BadInputsAreRefusedWhateverTheSessionAndChangeNothing)
{
    const QString tooLong31 = QString(31, u'L');
    const std::vector<BadInput> cases = {
        ChapterAmount("type en minuscule", 5, QStringLiteral("d")),
        ChapterAmount("chapitre plus long que sa colonne", 2, QStringLiteral("A2XY")),
        ChapterAmount("montant à cinq décimales", 4, QStringLiteral("300.12345")),
        ChapterAmount("montant au-delà de la colonne", 4, QStringLiteral("100000000000000")),
        ChapterAmount("montant qui n'est pas un nombre", 4, QStringLiteral("trois cents")),
        ChapterAmount("exercice décimal", 3, 2010.7),
        ChapterAmount("exercice absent", 3, kNull),
        ChapterAmount("établissement hors Windows-1252", 1, QStringLiteral("0750001日")),
        Line("type en minuscule", 11, QStringLiteral("d")),
        Line("code de gestion réservé", 6, QStringLiteral("/CAP/")),
        Line("code de gestion réservé en minuscules", 6, QStringLiteral("/cap/")),
        Line("date qui n'existe pas", 8, QStringLiteral("2010-02-30 09:00:00")),
        Line("date zéro", 8, QStringLiteral("0000-00-00 00:00:00")),
        Line("compte plus long que sa colonne", 4, QStringLiteral("60640000")),
        Line("code de gestion plus long que sa colonne", 6, QStringLiteral("ABCDEF")),
        Line("marque de génération en minuscules", 10, QStringLiteral("b4")),
        Line("montant à cinq décimales", 9, QStringLiteral("25.00001")),
        Line("exercice décimal", 2, 2011.4),
        Line("mode décimal", 0, 0.6),
        Line("chapitre écrit autrement qu'en base", 3, QStringLiteral("a1"), 2),
        Options("drapeau en minuscule", 1, QStringLiteral("o")),
        Options("choix en minuscule", 2, QStringLiteral("s")),
        Options("nombre de maîtres décimal", 6, 1.5),
        Options("nombre de maîtres hors de sa colonne", 6, 40000),
        {"chapitre sans exercice", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', ?, 'Libellé', 'D', 'G', @COD_ERROR)",
         {kLycee, kNull}, 4},
        {"chapitre au type en minuscule", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', 2011, 'Libellé', 'd', 'G', @COD_ERROR)",
         {kLycee}, 4},
        {"libellé de chapitre trop long", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', 2011, ?, 'D', 'G', @COD_ERROR)",
         {kLycee, tooLong31}, 4},
        {"libellé de chapitre hors Windows-1252", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', 2011, ?, 'D', 'G', @COD_ERROR)",
         {kLycee, QStringLiteral("Cuisine 日本")}, 4},
        {"suppression d'un chapitre au code trop long", "CALL SPDELETECHAPITRE(?, 'A1XX', 2011, @COD_ERROR)", {kLycee}, 4},
        {"compte sans exercice", "CALL SPINSERTUPDATEPLAN(0, '6999', ?, 'Compte', 'D', 0, 'A', @COD_ERROR)", {kNull}, 4},
        {"libellé de compte trop long", "CALL SPINSERTUPDATEPLAN(0, '6999', 2011, ?, 'D', 0, 'A', @COD_ERROR)",
         {tooLong31}, 4},
        {"plan de type minuscule", "CALL SPINSERTUPDATEPLAN(0, '6999', 2011, 'Compte', 'D', 0, 'a', @COD_ERROR)", {}, 4},
        {"code de gestion trop long", "CALL SPINSERTUPDATECODEGESTION(0, 'ABCDEF', 'Libellé', ?, @COD_ERROR)",
         {kLycee}, 4},
        {"libellé de code trop long", "CALL SPINSERTUPDATECODEGESTION(0, 'XY', ?, ?, @COD_ERROR)", {tooLong31, kLycee}, 4},
        {"plan de l'exercice suivant sans exercice", "CALL SPCREATEPLANNP1(?, 2012, 'A')", {kNull}, 0},
        {"chapitres de l'exercice suivant sans exercice", "CALL SPCREATECHAPITRENP1(?, ?, 2012)", {kLycee, kNull}, 0},
        SharedCharges("participation à cinq décimales", 2, QStringLiteral("10.00001")),
        SharedCharges("participation négative", 3, QStringLiteral("-1")),
        SharedCharges("date de convention qui n'existe pas", 6, QStringLiteral("2010-02-30 00:00:00")),
        SharedCharges("date de convention absente", 6, kNull),
        SharedCharges("rubrique en minuscule", 1, QStringLiteral("c")),
        SharedCharges("crédits qui ne sont pas un nombre", 7, QStringLiteral("dix")),
        ReserveLine("numéro de ligne décimal", 1, 1.5),
        ReserveLine("chapitre plus long que sa colonne", 2, QStringLiteral("A1XY")),
        ReserveLine("montant au-delà de la colonne", 9, QStringLiteral("100000000000000")),
        ReserveLine("montant absent", 5, kNull),
        {"suppression d'une ligne de réserve au numéro décimal", "CALL SPDELETERESERVE(?, 2.5, @COD_ERROR)", {kLycee}, 4},
        WorkingCapital("fonds reçu d'un établissement rattaché", 1, QStringLiteral("0750002A")),
        WorkingCapital("montant à cinq décimales", 3, QStringLiteral("4.00001")),
    };
    for (BadInput c : cases) {
        SCOPED_TRACE(c.title);
        for (QVariant &value : c.values)
            if (value == kLycee)
                value = kEtab;
        const QStringList before = Checksums(db);
        const QString call = QString::fromUtf8(c.call);
        if (c.code != 0) {
            SqlOutcome outcome;
            EXPECT_EQ(callWithCode(db, call, c.values, &outcome), c.code) << outcome.error.toStdString();
        } else {
            const SqlOutcome outcome = execSql(db, call, c.values);
            EXPECT_FALSE(outcome.ok);
            EXPECT_EQ(outcome.nativeCode, QStringLiteral("1644"));
            EXPECT_TRUE(outcome.error.contains(QStringLiteral("$*$Exercice incorrect.$*$"))) << outcome.error.toStdString();
        }
        EXPECT_EQ(Checksums(db), before);
    }
}

// The same calls with good values still write, in that session too.
TEST_F(ProcedureInputs, GoodInputsStillWriteWithoutTheStrictMode)
{
    EXPECT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATECHAPMONT(0, ?, 'A2', 2011.0, 300.25, 'D', @COD_ERROR)"),
                           {kEtab}), 0);
    EXPECT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A1', '6064', '', 'AB', '', ?, ?, "
                                              "'', 'D', @COD_ERROR)"),
                           {kEtab, QDateTime(QDate(2010, 11, 15), QTime(9, 30)), QStringLiteral("25.5000")}), 0);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT CONCAT(MONTANT, '|', DATE_SAISIE) FROM LIGNES_BUDGETAIRES "
                                        "WHERE ETABLISSEMENT_ID = ? AND COMPTE_ID = '6064'"), {kEtab}).toString(),
              QStringLiteral("25.5000|2010-11-15"));
    EXPECT_EQ(callWithCode(db, QStringLiteral("CALL SPUPDATESAH(?, 'O', 'S', 'N', '', 'O', 3, 'O', 'N', 'N', 'N', 'N', "
                                              "'N', 'N', 'N', @COD_ERROR)"),
                           {kEtab}), 0);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT CONCAT(COT_FCSH, FCSH_TXMT_GLOB, NBMAITRE) FROM SAH WHERE "
                                        "ETABLISSEMENT_ID = ?"), {kEtab}).toString(),
              QStringLiteral("OS3"));
    EXPECT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATECHARGESCOMMUNES(?, 'C', '10.5', NULL, '0', '0', ?, "
                                              "'10.5000', @COD_ERROR)"),
                           {kEtab, QDateTime(QDate(2010, 11, 15), QTime())}), 0);
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT CONCAT(PARTICIPATION_SUPPORT, '|', PARTICIPATION_ET1, '|', DATE_CONVENTION) "
                                        "FROM charges_communes WHERE ETABLISSEMENT_ID = ?"), {kEtab}).toString(),
              QStringLiteral("10.5000|0.0000|2010-11-15 00:00:00"));
}
