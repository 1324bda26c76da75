// The writing procedures hold their own rules whatever the caller's session:
// with the strict SQL mode or without it, a value too long, outside
// Windows-1252, rounded, cut or zeroed by a narrow parameter, a code not in
// capitals, a lower-case type or flag, a year that is not a whole number from
// 1901 to 9999, a date that does not exist, a total beyond its column, a
// reserved management code, a negative participation, or a list of writes
// that is no JSON array of them or is too long gives code 4 (or the
// procedure's sentence) and leaves every table as it was; good values, passed
// as the programs pass them, still write.
#include "SqlHelpers.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Typed as a string, this variant is null rather than empty, so the driver binds SQL NULL. The
// cases use it for an absent year, date, amount or list of writes.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));
// Stand in the cases for the fixture's establishment, the same code in
// lower case, its general reserve line, and its code with one more character.
const QString kLycee = QStringLiteral("<lycée>");
// The test builds the value with toLower() on the establishment's number just before the call. The
// lower-case number names a real establishment in every respect but its capitals, so a refusal can
// only come from the letters.
const QString kLyceeMinuscule = QStringLiteral("<lycée en minuscules>");
// The line number is given by the database while the fixture is being made, so it cannot be
// written in the table of cases. The test replaces this text with reserveLine.
const QString kLigneReserve = QStringLiteral("<ligne de réserve>");
// The extra character goes at the end, so a procedure that cut the value to the width of its
// parameter would find the existing establishment. In the clearing case that would empty the
// fixture, which the checksums would show.
const QString kLyceeNeufCaracteres = QStringLiteral("<lycée et un caractère de plus>");

// One character more than the thirty that the establishment name's column holds, as the good cases
// fill it. Only plain capitals are used, so length is the only reason to refuse it.
const QString kTooLong31 = QString(31, u'L');
// The establishment attached to the fixture's.
const QString kAttache = etabCode(3300002);
// Fourteen whole digits and four decimals, one ten-thousandth under the 100000000000000 that other
// cases give as beyond the column. The amount is meant to pass alone and to fail in a total:
// chapter A1 already holds a line of 10, and 99999999999999.9999 + 10 makes 100000000000009.9999.
const QString kBeyondColumn = QStringLiteral("99999999999999.9999");

// The session modes a client may choose.
struct SessionMode
{
    // Becomes the last part of the test's name, so it must be unique, not empty and made of ASCII
    // letters and digits, as googletest requires.
    const char *name;
    // Put as it stands between quotes in the SET SESSION statement, so it must hold no quote. The
    // good cases also read its beginning to tell the two modes apart.
    const char *sqlMode;
};
// A mode added here needs care in GoodInputsStillWrite. That test knows only two kinds, a text
// beginning with STRICT and any other, and keeps one establishment number for each kind. A third
// mode would share a number with one of these two and try to create an establishment that already
// exists.
const SessionMode kModes[] = {
    {"SansModeStrict", ""},
    {"ModeStrict", "STRICT_TRANS_TABLES,STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO"},
};

// One refused call and what it must answer. The two ways of refusing are told apart by the code
// alone: a code other than 0 is read back from @COD_ERROR, and 0 means that the call itself must
// fail with a raised sentence.
struct BadInput
{
    // Shown in the trace of a failure, where it is the only thing that tells one case of the loop
    // from another.
    const char *title;
    const char *call;            // "@COD_ERROR" last when the procedure has one
    // Bound by position to the question marks of the call, so their number and order must match.
    // Placeholder texts such as kLycee are replaced by real values just before the call.
    QVariantList values;
    // The default lets most cases leave the code out. The cases with 1 and 2 are writes that are
    // well formed but meet a typed line, an unknown chapter or an account outside the chart.
    int code = 4;                // expected COD_ERROR, or 0 when the call raises its sentence
    // Needed when the code is 0. A null pointer would become an empty string, which any message
    // contains, and the check of the sentence would then prove nothing.
    const char *sentence = nullptr;
};

// For procedures that have no code to give back. It sets the code to 0 and asks for the sentence
// in the same call, so the two members always agree in the cases it builds.
BadInput Raised(const char *title, const char *call, const QVariantList &values, const char *sentence)
{
    return {title, call, values, 0, sentence};
}

// One checksum per table of the database: any change to any row shows.
QStringList Checksums(QSqlDatabase db)
{
    // The names come from the schema itself, so a table added later is watched without a change
    // here. Views are left out by the BASE TABLE test, and the backquotes keep a name valid
    // whatever its characters.
    const QString tables = scalar(db, QStringLiteral("SELECT GROUP_CONCAT(CONCAT('`', TABLE_NAME, '`')) FROM "
                                                     "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                                     "AND TABLE_TYPE = 'BASE TABLE'"))
                               .toString();
    QSqlQuery query(db);
    // EXPECT does not leave the function, and a failed query gives an empty list. Two empty lists
    // would compare equal, but the failure is already recorded here, so the test cannot pass on
    // them.
    EXPECT_TRUE(query.exec(QStringLiteral("CHECKSUM TABLE ") + tables)) << query.lastError().text().toStdString();
    QStringList sums;
    // CHECKSUM TABLE answers one row for each table, its name and then its sum. Keeping the name
    // in the text makes a failed comparison say which table changed.
    while (query.next())
        sums << query.value(0).toString() + u'=' + query.value(1).toString();
    return sums;
}

// Runs one statement of the fixture and fails the test when it is refused.
void RunOrFail(QSqlDatabase db, const QString &statement, const QVariantList &values = {})
{
    // ASSERT_TRUE returns from this function only, not from its caller. MakeEstablishment
    // therefore goes on to its next statement after a refusal, and SetUp has to ask HasFailure()
    // to learn of it.
    const SqlOutcome outcome = execSql(db, statement, values);
    ASSERT_TRUE(outcome.ok) << statement.toStdString() << " : " << outcome.error.toStdString();
}

// Runs its tests once for each session mode over one shared establishment. The establishment is
// made by the first test that needs it and kept in static members, since googletest builds a new
// object for each test. This works because the bad cases must leave the tables as they were and
// the good cases write to other establishments.
class ProcedureInputs : public testing::TestWithParam<SessionMode>
{
protected:
    // The order matters: the connection first, then the establishment, and the tested SQL mode
    // last. The fixture's own data is thus written under the connection's usual mode, and only the
    // test body runs under the chosen one.
    void SetUp() override
    {
        // This comes before any use of the connection. A test that is skipped here never reaches
        // the session statements, which is why TearDown asks IsSkipped().
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        db = TestDatabase::shared().app();
        // The flag is set only when nothing failed. After a failure the next test comes here again
        // and reports its own failure, instead of running on an establishment that is half made.
        if (!made) {
            MakeEstablishment();
            made = !HasFailure();
        }
        // HasFailure() does not stop anything by itself. This assertion ends SetUp, and googletest
        // then does not run the test body.
        ASSERT_TRUE(made);
        // The mode belongs to the session, so it holds for the calls made through db and not for
        // the admin connection. It is checked because a refused SET would leave both modes testing
        // the same thing.
        ASSERT_TRUE(execSql(db, QStringLiteral("SET SESSION sql_mode = '%1'").arg(QLatin1String(GetParam().sqlMode))).ok);
    }

    // googletest calls this even when SetUp stopped on a failed assertion, so the mode is put back
    // in that case too. DEFAULT gives the session the server's global value again, and the next
    // test does not inherit the mode of this one.
    void TearDown() override
    {
        if (!IsSkipped())
            execSql(db, QStringLiteral("SET SESSION sql_mode = DEFAULT"));
    }

    // The fiscal year 2011 as the installation properties write it, and an
    // establishment made by the programs' procedures: the reference chapters
    // and chart, chapter A1 (expenses) holding one line, the code AB, "/CAP/"
    // (a reserved code that reached the table some other way), an attached
    // establishment, boarding-service options and a general reserve line.
    void MakeEstablishment()
    {
        QSqlDatabase admin = TestDatabase::shared().admin();
        // There is no WHERE, so every row of the table takes the year. The cases then use 2011 as
        // the good year and move away from it one at a time.
        RunOrFail(admin, QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = 2011"));
        // The calls with no @COD_ERROR go through RunOrFail, where a refusal is an SQL error.
        // Those that have a code are compared with 0 further down, since such a call can be
        // refused without any SQL error.
        RunOrFail(admin, QStringLiteral("CALL SPINSERTETABLISSEMENT(?, 'LYCEE DES CONTROLES', '01', 'PARIS', 'M')"), {kEtab});
        RunOrFail(admin, QStringLiteral("CALL SPINSERTFROMPLANCOMPTEREF(2011, 'A')"));
        RunOrFail(admin, QStringLiteral("CALL SPCREATENULLGESTION(?)"), {kEtab});
        RunOrFail(admin, QStringLiteral("CALL SPINSERTFROMCHAPITRESREF(?, 2011, 'A')"), {kEtab});
        // Written straight into the table because a procedure would refuse the reserved code. With
        // the row present, the case that types a line on "/CAP/" cannot be refused merely because
        // the code is unknown. AB is padded to five characters here, while the cases pass it
        // without blanks.
        RunOrFail(admin, QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('AB   ', ?, 'Atelier'), ('/CAP/', ?, 'Capital')"),
            {kEtab, kEtab});
        ASSERT_EQ(callWithCode(db, QStringLiteral("CALL SPUPDATESAH(?, 'N', ' ', 'N', ' ', 'N', 1, 'N', 'N', 'N', 'N', "
                                                  "'N', 'N', 'N', 'N', @COD_ERROR)"), {kEtab}), 0);
        // The attached establishment comes first and the supporting one second. The case that
        // detaches the lower-case form of kAttache needs this row, since without it there would be
        // nothing that a loose comparison could delete.
        ASSERT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTETABSACD(?, ?, @COD_ERROR)"), {kAttache, kEtab}), 0);
        // Gives chapter A1 an amount of 100 for expenses. The generated amount of
        // 99999999999999.9999 is tried on this same chapter, so that its total goes beyond the
        // column.
        ASSERT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATECHAPMONT(0, ?, 'A1', 2011, '100', 'D', @COD_ERROR)"),
                               {kEtab}), 0);
        // The only budget line of the fixture, typed and not generated, on account 6063. The
        // generation case that writes to 6063 must get code 1 because of it, while the other lines
        // of the cases use 6064 to stay clear of it.
        ASSERT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A1', '6063', '', '', '', "
                                                  "'2010-11-15 09:00:00', '10', '', 'D', @COD_ERROR)"),
                               {kEtab}), 0);
        ASSERT_EQ(callWithCode(db, QStringLiteral("CALL SPINSERTUPDATERESERVE(?, 0, '', 1, 1, 1, 1, 1, 1, 1, @COD_ERROR)"),
                               {kEtab}), 0);
        // The call above passes 0 as the line number and does not give back the number it was
        // given. The establishment has this one reserve line, so the highest number is the right
        // one.
        reserveLine = scalar(db, QStringLiteral("SELECT MAX(LIGNE_ID) FROM RESERVES WHERE ETABLISSEMENT_ID = ?"), {kEtab});
    }

    // Protected, so the free functions that build the cases cannot name it. They write kLycee
    // instead, and the test puts this value in its place.
    inline static const QString kEtab = etabCode(3300001);
    inline static bool made = false;
    // Static like the flag above: the second test does not run MakeEstablishment again and would
    // otherwise find an empty value here.
    inline static QVariant reserveLine;
    QSqlDatabase db;
};

// A call with one argument replaced.
BadInput With(BadInput base, const char *title, int position, const QVariant &value, int code = 4)
{
    // The base arrives as a copy, so the shared good call is not altered. Only one argument
    // differs from it, and that argument is then the reason for the refusal.
    base.title = title;
    // The position counts from 0 among the bound values, not among the arguments of the call. In
    // kLine, 9 is the amount "25.5" and 11 the type "D". It must lie within the list, and a value
    // added to a base call shifts the positions of the cases that use it.
    base.values[position] = value;
    base.code = code;
    return base;
}

// Positions 1 to 5 are the establishment, chapter, year, amount and type. Chapter A2 has no amount
// in the fixture, so a call that was wrongly accepted would add a row and change a checksum.
const BadInput kChapterAmount{"", "CALL SPINSERTUPDATECHAPMONT(?, ?, ?, ?, ?, ?, @COD_ERROR)",
                              {0, kLycee, QStringLiteral("A2"), 2011, QStringLiteral("300"), QStringLiteral("D")}};
// The numeric arguments also test rounding: 0.6 in position 0 would become 1, and 2011.4 in
// position 2 would become 2011, if a whole-number parameter took them without a check.
const BadInput kLine{"", "CALL SPINSERTUPDATELIGNES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)",
                     {0, kLycee, 2011, QStringLiteral("A1"), QStringLiteral("6064"), QString(), QStringLiteral("AB"),
                      QString(), QStringLiteral("2010-11-15 09:00:00"), QStringLiteral("25.5"), QString(),
                      QStringLiteral("D")}};
const BadInput kGeneratedAmount{"", "CALL SPINSERTUPDATECHAPMONTGEN(?, ?, ?, ?, ?, ?, @COD_ERROR)",
                                {kLycee, QStringLiteral("A1"), 2011, QStringLiteral("10"), QStringLiteral("D"), 0}};
// The order differs from the typed line: the year comes before the chapter, and the date before
// the amount. Positions cannot be carried over from kLine.
const BadInput kGeneratedLine{"", "CALL SPINSERTUPDATELIGNESGEN(?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)",
                              {kLycee, 2011, QStringLiteral("A1"), QStringLiteral("6064"),
                               QStringLiteral("2010-11-15 00:00:00"), QStringLiteral("10"), QStringLiteral("B4"),
                               QStringLiteral("D")}};
// The generation in one call: its writes as a JSON array.
QString Ecritures(const QString &entries)
{
    // The entries are joined by commas and the brackets are added here. One entry therefore still
    // makes an array, and the text "3" makes [3], an array whose element is not an object.
    return u'[' + entries + u']';
}
// The amount is a JSON string and not a number. It reaches the procedure with its exact digits,
// and the same helper can write bad amounts such as "12,5" or "dix".
QString Ligne(const char *chapitre, const char *type, const char *montant, const char *compte)
{
    // The four texts are put in by a single arg() call, so a percent sign in one of them is not
    // taken for another marker. Nothing is escaped, so a quote or a backslash in an argument would
    // break the JSON.
    return QStringLiteral(R"({"chapitre": "%1", "type": "%2", "montant": "%3", "compte": "%4"})")
        .arg(QString::fromUtf8(chapitre), QString::fromUtf8(type), QString::fromUtf8(montant), QString::fromUtf8(compte));
}
// The list of writes is in position 3, the one that WithEntries replaces. The cases whose list is
// null, cut short or not an array go through With directly, because WithEntries always adds the
// brackets.
const BadInput kGeneration{"", "CALL SPGENERATIONSAH(?, ?, ?, ?, @COD_ERROR)",
                           {kLycee, 2011, QStringLiteral("2010-11-15 00:00:00"), Ecritures(Ligne("A1", "D", "10", "6064"))}};
// Takes the entries without their brackets. The last argument is for writes that are well formed
// but cannot be made: 2 for a chapter that does not exist or an account outside the chart, 1 for a
// line already typed by hand.
BadInput WithEntries(const char *title, const QString &entries, int code = 4)
{
    return With(kGeneration, title, 3, Ecritures(entries), code);
}
// Position 1 is a flag, 2 a choice and 6 the only number. The value 1.5 tests rounding there and
// 40000 the width of the column.
const BadInput kOptions{"", "CALL SPUPDATESAH(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)",
                        {kLycee, "O", "S", "N", " ", "O", 2, "O", "N", "N", "N", "N", "N", "N", "N"}};
// The four participations are in positions 2 to 5, the date in 6 and the credits in 7. The credits
// equal the sum of the participations, 10 + 0 + 0 + 0 = 10, so the base call holds no disagreement
// between its own figures.
const BadInput kSharedCharges{"", "CALL SPINSERTUPDATECHARGESCOMMUNES(?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)",
                              {kLycee, QStringLiteral("C"), QStringLiteral("10"), QStringLiteral("0"),
                               QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2010-11-15 00:00:00"),
                               QStringLiteral("10")}};
// Position 1 is the line number, 0 as in the fixture's own call, position 2 the chapter, and 3 to
// 9 the seven amounts. The cases test the last amount and one in the middle, so a check limited to
// the first would be noticed.
const BadInput kReserveLine{"", "CALL SPINSERTUPDATERESERVE(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)",
                            {kLycee, 0, QStringLiteral("N"), QStringLiteral("100"), QStringLiteral("100"),
                             QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100"),
                             QStringLiteral("100")}};
// Eight blanks in position 1 name no establishment. One case puts a number there, and the other
// figures stay the same.
const BadInput kWorkingCapital{"", "CALL SPINSERTUPDATEROULEMENT(?, ?, ?, ?, ?, @COD_ERROR)",
                               {kLycee, QStringLiteral("        "), QStringLiteral("10"), QStringLiteral("4"),
                                QStringLiteral("1")}};
const BadInput kPayment{"", "CALL SPINSERTUPDATEVERSEMENT(?, ?, ?, ?, ?, ?, ?, ?, @COD_ERROR)",
                        {kLycee, etabCode(3300009), QStringLiteral("LYCEE HOTE"), QString(), QString(),
                         QStringLiteral("PARIS"), QStringLiteral("01000"), QStringLiteral("2010-11-15")}};
// The establishment is given twice, as the one counted and as the one that supports it. The cases
// change one of the two at a time, so both are seen to be checked.
const BadInput kCumuls{"", "CALL SPCALCULCUMULS(?, ?, ?, @COD_ERROR)", {kLycee, kLycee, 2011}};
const BadInput kPurge{"", "CALL SPPURGESAH(?, ?, ?, @COD_ERROR)", {kLycee, 2011, QStringLiteral("R1")}};

// These sentences are looked for inside the driver's message, so the text around them does not
// matter. They must match the procedures' own wording to the letter, accents and marks included.
const char kNumero[] = "$*$Numéro d'établissement incorrect.$*$";
const char kExercice[] = "$*$Exercice incorrect.$*$";
const char kTypePlan[] = "$*$Type de plan comptable incorrect.$*$";
const char kPatronyme[] = "$*$Patronyme de l'établissement incorrect.$*$";
const char kAcademie[] = "$*$Académie de l'établissement incorrecte.$*$";
const char kBudgetProvisoire[] = "$*$Paramètres du calcul du budget provisoire incorrects.$*$";

// Built again for each mode, with placeholders still in the values. The order of the cases does
// not matter, since each must leave the tables as it found them, and a new one can go beside those
// of its procedure.
std::vector<BadInput> BadInputs()
{
    // One character too many at the end, so the value would become a well-formed number if it were
    // cut to the column's width.
    const QString etab9 = etabCode(750001) + u'X';
    // Two cases rest on arithmetic. An entry of Ligne("A1", "D", "0.01", "6064") has 68
    // characters, so 1600 of them with 1599 commas and 2 brackets make 110401, over the limit of
    // 100000, while the amounts add up to only 16. And two amounts of 60000000000000 each fit the
    // column, but their sum, 120000000000000, does not, so the refusal must also undo the first
    // write.
    return {
        // Chapter amounts and budget lines typed in the entry window.
        With(kChapterAmount, "type en minuscule", 5, QStringLiteral("d")),
        With(kChapterAmount, "chapitre plus long que sa colonne", 2, QStringLiteral("A2XY")),
        With(kChapterAmount, "chapitre en minuscules", 2, QStringLiteral("a2")),
        With(kChapterAmount, "établissement en minuscules", 1, kLyceeMinuscule),
        With(kChapterAmount, "montant à cinq décimales", 4, QStringLiteral("300.12345")),
        With(kChapterAmount, "montant au-delà de la colonne", 4, QStringLiteral("100000000000000")),
        With(kChapterAmount, "montant qui n'est pas un nombre", 4, QStringLiteral("trois cents")),
        With(kChapterAmount, "exercice décimal", 3, 2010.7),
        With(kChapterAmount, "exercice hors des années", 3, 70000),
        With(kChapterAmount, "exercice absent", 3, kNull),
        With(kChapterAmount, "établissement hors Windows-1252", 1, QStringLiteral("0750001日")),
        With(kLine, "type en minuscule", 11, QStringLiteral("d")),
        With(kLine, "code de gestion réservé", 6, QStringLiteral("/CAP/")),
        With(kLine, "code de gestion en minuscules", 6, QStringLiteral("ab")),
        With(kLine, "date qui n'existe pas", 8, QStringLiteral("2010-02-30 09:00:00")),
        With(kLine, "date zéro", 8, QStringLiteral("0000-00-00 00:00:00")),
        With(kLine, "date qui n'est pas une date", 8, QStringLiteral("15/11/2010")),
        With(kLine, "compte plus long que sa colonne", 4, QStringLiteral("60640000")),
        With(kLine, "compte en minuscules", 4, QStringLiteral("606a")),
        With(kLine, "code de gestion plus long que sa colonne", 6, QStringLiteral("ABCDEF")),
        With(kLine, "marque de génération en minuscules", 10, QStringLiteral("b4")),
        With(kLine, "montant à cinq décimales", 9, QStringLiteral("25.00001")),
        With(kLine, "montant à la virgule", 9, QStringLiteral("12,5")),
        With(kLine, "total du chapitre au-delà de sa colonne", 9, kBeyondColumn),
        With(kLine, "exercice décimal", 2, 2011.4),
        With(kLine, "mode décimal", 0, 0.6),
        With(kLine, "chapitre en minuscules", 3, QStringLiteral("a1")),
        With(kLine, "établissement en minuscules", 1, kLyceeMinuscule),
        {"suppression d'un montant de chapitre en minuscules",
         "CALL SPDELETECHAPITRESMONTANTS(?, 2011, 'a1', 'D', @COD_ERROR)", {kLycee}},
        {"suppression d'un montant de chapitre d'une année hors des années",
         "CALL SPDELETECHAPITRESMONTANTS(?, 2011.5, 'A1', 'D', @COD_ERROR)", {kLycee}},
        {"suppression d'une ligne d'un chapitre en minuscules",
         "CALL SPDELETELIGNESBUDGETAIRES(?, 2011, 'a1', '6063', '', @COD_ERROR)", {kLycee}},
        {"suppression d'une ligne d'un établissement en minuscules",
         "CALL SPDELETELIGNESBUDGETAIRES(?, 2011, 'A1', '6063', '', @COD_ERROR)", {kLyceeMinuscule}},
        // Chapters, chart of accounts and management codes.
        {"chapitre sans exercice", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', ?, 'Libellé', 'D', 'G', @COD_ERROR)",
         {kLycee, kNull}},
        {"chapitre d'un exercice hors des années",
         "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', 70000, 'Libellé', 'D', 'G', @COD_ERROR)", {kLycee}},
        {"chapitre au type en minuscule", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', 2011, 'Libellé', 'd', 'G', @COD_ERROR)",
         {kLycee}},
        {"chapitre au code en minuscules",
         "CALL SPINSERTUPDATECHAPITRE(0, ?, 'z9', 2011, 'Libellé', 'D', 'G', @COD_ERROR)", {kLycee}},
        {"libellé de chapitre trop long", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', 2011, ?, 'D', 'G', @COD_ERROR)",
         {kLycee, kTooLong31}},
        {"libellé de chapitre hors Windows-1252", "CALL SPINSERTUPDATECHAPITRE(0, ?, 'Z9', 2011, ?, 'D', 'G', @COD_ERROR)",
         {kLycee, QStringLiteral("Cuisine 日本")}},
        {"suppression d'un chapitre au code trop long", "CALL SPDELETECHAPITRE(?, 'A1XX', 2011, @COD_ERROR)", {kLycee}},
        {"suppression d'un chapitre en minuscules", "CALL SPDELETECHAPITRE(?, 'a2', 2011, @COD_ERROR)", {kLycee}},
        {"compte sans exercice", "CALL SPINSERTUPDATEPLAN(0, '6999', ?, 'Compte', 'D', 0, 'A', @COD_ERROR)", {kNull}},
        {"compte d'un exercice hors des années",
         "CALL SPINSERTUPDATEPLAN(0, '6999', 70000, 'Compte', 'D', 0, 'A', @COD_ERROR)", {}},
        {"compte en minuscules", "CALL SPINSERTUPDATEPLAN(0, '699a', 2011, 'Compte', 'D', 0, 'A', @COD_ERROR)", {}},
        {"libellé de compte trop long", "CALL SPINSERTUPDATEPLAN(0, '6999', 2011, ?, 'D', 0, 'A', @COD_ERROR)",
         {kTooLong31}},
        {"plan de type minuscule", "CALL SPINSERTUPDATEPLAN(0, '6999', 2011, 'Compte', 'D', 0, 'a', @COD_ERROR)", {}},
        {"suppression d'un compte d'un plan en minuscule", "CALL SPDELETEPLAN('6061', 2011, 'a', @COD_ERROR)", {}},
        {"code de gestion trop long", "CALL SPINSERTUPDATECODEGESTION(0, 'ABCDEF', 'Libellé', ?, @COD_ERROR)",
         {kLycee}},
        {"code de gestion en minuscules", "CALL SPINSERTUPDATECODEGESTION(0, 'xy', 'Libellé', ?, @COD_ERROR)",
         {kLycee}},
        {"libellé de code trop long", "CALL SPINSERTUPDATECODEGESTION(0, 'XY', ?, ?, @COD_ERROR)", {kTooLong31, kLycee}},
        {"suppression d'un code de gestion en minuscules", "CALL SPDELETECODEGESTION('ab', ?, @COD_ERROR)", {kLycee}},
        Raised("plan de l'exercice suivant sans exercice", "CALL SPCREATEPLANNP1(?, 2012, 'A')", {kNull}, kExercice),
        Raised("plan de l'exercice suivant hors des années", "CALL SPCREATEPLANNP1(2011, 70000, 'A')", {}, kExercice),
        Raised("plan de l'exercice suivant d'un type en minuscule", "CALL SPCREATEPLANNP1(2011, 2012, 'a')", {},
               kTypePlan),
        Raised("chapitres de l'exercice suivant sans exercice", "CALL SPCREATECHAPITRENP1(?, ?, 2012)", {kLycee, kNull},
               kExercice),
        Raised("chapitres de l'exercice suivant hors des années", "CALL SPCREATECHAPITRENP1(?, 2011, 70000)", {kLycee},
               kExercice),
        Raised("chapitres de l'exercice suivant d'un établissement en minuscules",
               "CALL SPCREATECHAPITRENP1(?, 2011, 2012)", {kLyceeMinuscule}, kNumero),
        // The establishment and what its creation copies.
        Raised("patronyme de 31 caractères", "CALL SPINSERTETABLISSEMENT(?, ?, '01', 'PARIS', 'M')",
               {etabCode(3300005), kTooLong31}, kPatronyme),
        Raised("patronyme hors Windows-1252", "CALL SPINSERTETABLISSEMENT(?, 'LYCEE Ω', '01', 'PARIS', 'M')",
               {etabCode(3300005)}, kPatronyme),
        Raised("académie de 31 caractères", "CALL SPINSERTETABLISSEMENT(?, 'LYCEE NEUF', '01', ?, 'M')",
               {etabCode(3300005), kTooLong31}, kAcademie),
        Raised("académie hors Windows-1252", "CALL SPINSERTETABLISSEMENT(?, 'LYCEE NEUF', '01', 'Ω', 'M')",
               {etabCode(3300005)}, kAcademie),
        Raised("numéro d'établissement de neuf caractères", "CALL SPINSERTETABLISSEMENT(?, 'LYCEE NEUF', '01', 'PARIS', 'M')",
               {etab9}, kNumero),
        Raised("territoire en minuscule", "CALL SPINSERTETABLISSEMENT(?, 'LYCEE NEUF', '01', 'PARIS', 'e')",
               {etabCode(3300005)}, "$*$Territoire de l'établissement incorrect.$*$"),
        Raised("plan de référence d'un exercice hors des années", "CALL SPINSERTFROMPLANCOMPTEREF(70000, 'A')", {},
               kExercice),
        Raised("plan de référence d'un exercice décimal", "CALL SPINSERTFROMPLANCOMPTEREF(2025.4, 'A')", {}, kExercice),
        Raised("plan de référence d'un type en minuscule", "CALL SPINSERTFROMPLANCOMPTEREF(2025, 'a')", {}, kTypePlan),
        Raised("chapitres de référence d'un exercice hors des années", "CALL SPINSERTFROMCHAPITRESREF(?, 70000, 'A')",
               {kLycee}, kExercice),
        Raised("chapitres de référence d'un exercice décimal", "CALL SPINSERTFROMCHAPITRESREF(?, 2025.4, 'A')",
               {kLycee}, kExercice),
        Raised("chapitres de référence d'un établissement en minuscules",
               "CALL SPINSERTFROMCHAPITRESREF(?, 2012, 'A')", {kLyceeMinuscule}, kNumero),
        Raised("code de gestion nul d'un établissement en minuscules", "CALL SPCREATENULLGESTION(?)",
               {kLyceeMinuscule}, kNumero),
        Raised("effacement d'un établissement en minuscules", "CALL SPCLEARETABLISSEMENT(?)", {kLyceeMinuscule},
               kNumero),
        Raised("effacement d'un numéro de neuf caractères", "CALL SPCLEARETABLISSEMENT(?)", {kLyceeNeufCaracteres}, kNumero),
        {"rattachement à un établissement en minuscules", "CALL SPINSERTETABSACD(?, ?, @COD_ERROR)",
         {etabCode(3300006), kLyceeMinuscule}},
        {"rattachement d'un numéro de neuf caractères", "CALL SPINSERTETABSACD(?, ?, @COD_ERROR)", {etab9, kLycee}},
        {"détachement de tous au drapeau décimal", "CALL SPDELETEETABSACD(?, ?, 0.6, @COD_ERROR)", {QString(), kLycee}},
        {"détachement d'un établissement en minuscules", "CALL SPDELETEETABSACD(?, ?, 0, @COD_ERROR)",
         {kAttache.toLower(), kLycee}},
        With(kOptions, "drapeau en minuscule", 1, QStringLiteral("o")),
        With(kOptions, "choix en minuscule", 2, QStringLiteral("s")),
        With(kOptions, "nombre de maîtres décimal", 6, 1.5),
        With(kOptions, "nombre de maîtres hors de sa colonne", 6, 40000),
        With(kOptions, "établissement en minuscules", 0, kLyceeMinuscule),
        // The boarding service's generation, totals and payments.
        With(kGeneratedAmount, "drapeau 0,0000001", 5, QStringLiteral("0.0000001")),
        With(kGeneratedAmount, "drapeau hors de 0 et 1", 5, 2),
        With(kGeneratedAmount, "exercice 2011,0000001", 2, QStringLiteral("2011.0000001")),
        With(kGeneratedAmount, "exercice hors des années", 2, 70000),
        With(kGeneratedAmount, "montant à treize décimales", 3, QStringLiteral("10.0000000000001")),
        With(kGeneratedAmount, "montant qui n'est pas un nombre", 3, QStringLiteral("abc")),
        With(kGeneratedAmount, "montant à la virgule", 3, QStringLiteral("12,5")),
        With(kGeneratedAmount, "total au-delà de sa colonne", 3, kBeyondColumn),
        With(kGeneratedAmount, "chapitre en minuscules", 1, QStringLiteral("a1")),
        With(kGeneratedAmount, "type en minuscule", 4, QStringLiteral("d")),
        With(kGeneratedAmount, "établissement en minuscules", 0, kLyceeMinuscule),
        With(kGeneratedLine, "date zéro", 4, QStringLiteral("0000-00-00")),
        With(kGeneratedLine, "date qui n'existe pas", 4, QStringLiteral("2010-02-30")),
        With(kGeneratedLine, "date absente", 4, kNull),
        With(kGeneratedLine, "date qui n'est pas une date", 4, QStringLiteral("abc")),
        With(kGeneratedLine, "exercice 2011,0000001", 1, QStringLiteral("2011.0000001")),
        With(kGeneratedLine, "montant à treize décimales", 5, QStringLiteral("10.0000000000001")),
        With(kGeneratedLine, "montant qui n'est pas un nombre", 5, QStringLiteral("abc")),
        With(kGeneratedLine, "montant à la virgule", 5, QStringLiteral("12,5")),
        With(kGeneratedLine, "total du chapitre au-delà de sa colonne", 5, kBeyondColumn),
        With(kGeneratedLine, "chapitre en minuscules", 2, QStringLiteral("a1")),
        With(kGeneratedLine, "compte en minuscules", 3, QStringLiteral("606a")),
        With(kGeneratedLine, "marque en minuscules", 6, QStringLiteral("b4")),
        With(kGeneratedLine, "établissement en minuscules", 0, kLyceeMinuscule),
        With(kGeneration, "génération d'un établissement en minuscules", 0, kLyceeMinuscule),
        With(kGeneration, "génération d'un exercice hors des années", 1, 70000),
        With(kGeneration, "génération à une date qui n'existe pas", 2, QStringLiteral("2010-02-30")),
        With(kGeneration, "génération sans date", 2, kNull),
        With(kGeneration, "génération sans écritures", 3, kNull),
        With(kGeneration, "écritures qui ne sont pas du JSON", 3, QStringLiteral(R"([{"chapitre": "A1")")),
        With(kGeneration, "écritures qui ne sont pas un tableau", 3, Ligne("A1", "D", "10", "6064")),
        With(kGeneration, "écritures de plus de 100 000 caractères", 3,
             Ecritures(QStringList(1600, Ligne("A1", "D", "0.01", "6064")).join(u','))),
        WithEntries("écriture qui n'est pas un objet", QStringLiteral("3")),
        WithEntries("écriture au chapitre en minuscules", Ligne("a1", "D", "10", "6064")),
        WithEntries("écriture au chapitre plus long que sa colonne", Ligne("A1XY", "D", "10", "6064")),
        WithEntries("écriture au chapitre vide", Ligne(" ", "D", "10", "6064")),
        WithEntries("écriture au type en minuscule", Ligne("A1", "d", "10", "6064")),
        WithEntries("écriture au montant à cinq décimales", Ligne("A1", "D", "10.00001", "6064")),
        WithEntries("écriture au montant à la virgule", Ligne("A1", "D", "12,5", "6064")),
        WithEntries("écriture au montant qui n'est pas un nombre", Ligne("A1", "D", "dix", "6064")),
        WithEntries("écriture au compte en minuscules", Ligne("A1", "D", "10", "606a")),
        WithEntries("écriture au compte hors Windows-1252", Ligne("A1", "D", "10", "60日")),
        WithEntries("écriture au compte vide", Ligne("A1", "D", "10", "")),
        WithEntries("écriture au compte nul", QStringLiteral(R"({"chapitre": "A1", "type": "D", "montant": "10", )"
                                                             R"("compte": null})")),
        WithEntries("écriture au chapitre objet", QStringLiteral(R"({"chapitre": {"A1": 1}, "type": "D", )"
                                                                 R"("montant": "10", "drapeau": 0})")),
        WithEntries("écriture sans compte ni drapeau", QStringLiteral(R"({"chapitre": "A1", "type": "D", "montant": "10"})")),
        WithEntries("écriture avec compte et drapeau", QStringLiteral(R"({"chapitre": "A1", "type": "D", "montant": "10", )"
                                                                      R"("compte": "6064", "drapeau": 0})")),
        WithEntries("écriture au drapeau 2", QStringLiteral(R"({"chapitre": "A1", "type": "D", "montant": "10", "drapeau": 2})")),
        WithEntries("écriture au drapeau 0,5", QStringLiteral(R"({"chapitre": "A1", "type": "D", "montant": "10", )"
                                                              R"("drapeau": "0.5"})")),
        WithEntries("écriture d'un chapitre qui n'existe pas", Ligne("Z9", "D", "10", "6064"), 2),
        WithEntries("écriture d'un compte hors du plan", Ligne("A1", "D", "10", "6999"), 2),
        WithEntries("écriture sur la ligne saisie", Ligne("A1", "D", "10", "6063"), 1),
        WithEntries("écriture d'une ligne des deux types", Ligne("A1", "D", "10", "6064") + u',' + Ligne("A1", "R", "10", "6064")),
        WithEntries("écriture au-delà de la colonne du total des lignes", Ligne("A1", "D", "99999999999999.9999", "6064")),
        WithEntries("écritures qui passent ensemble la colonne du montant du chapitre",
                    QStringLiteral(R"({"chapitre": "A2", "type": "D", "montant": "60000000000000", "drapeau": 1},)"
                                   R"({"chapitre": "A2", "type": "D", "montant": "60000000000000", "drapeau": 1})")),
        With(kPurge, "exercice décimal", 1, QStringLiteral("2011.5")),
        With(kPurge, "exercice hors des années", 1, 70000),
        With(kPurge, "établissement en minuscules", 0, kLyceeMinuscule),
        {"total d'un établissement en minuscules", "CALL SPINSERTUPDATETOTALSAH(?, 'CN', '10', @COD_ERROR)",
         {kLyceeMinuscule}},
        {"total à cinq décimales", "CALL SPINSERTUPDATETOTALSAH(?, 'CN', '10.00001', @COD_ERROR)", {kLycee}},
        With(kPayment, "date de convention qui n'existe pas", 7, QStringLiteral("2010-02-30")),
        With(kPayment, "patronyme de 31 caractères", 2, kTooLong31),
        With(kPayment, "ville hors Windows-1252", 5, QStringLiteral("Ω")),
        With(kPayment, "hôte en minuscules", 1, etabCode(3300009).toLower()),
        With(kPayment, "établissement en minuscules", 0, kLyceeMinuscule),
        {"suppression d'un versement d'un hôte en minuscules", "CALL SPDELETEVERSEMENT(?, ?, @COD_ERROR)",
         {kLycee, etabCode(3300009).toLower()}},
        // The sums sent to the supporting establishment and the provisional budget.
        With(kCumuls, "exercice 2025,00001", 2, QStringLiteral("2025.00001")),
        With(kCumuls, "exercice hors des années", 2, 70000),
        With(kCumuls, "établissement support en minuscules", 1, QStringLiteral("0750001u")),
        With(kCumuls, "établissement support hors Windows-1252", 1, QStringLiteral("ΩΩ")),
        With(kCumuls, "établissement en minuscules", 0, kLyceeMinuscule),
        Raised("budget provisoire d'un établissement en minuscules", "CALL SPCALCULBUDGET(?, 2011, 'O', 'N', @NB)",
               {kLyceeMinuscule}, kBudgetProvisoire),
        Raised("budget provisoire d'un exercice hors des années", "CALL SPCALCULBUDGET(?, 70000, 'O', 'N', @NB)",
               {kLycee}, kBudgetProvisoire),
        // The annexes.
        With(kSharedCharges, "participation à cinq décimales", 2, QStringLiteral("10.00001")),
        With(kSharedCharges, "participation négative", 3, QStringLiteral("-1")),
        With(kSharedCharges, "date de convention qui n'existe pas", 6, QStringLiteral("2010-02-30 00:00:00")),
        With(kSharedCharges, "date de convention qui n'est pas une date", 6, QStringLiteral("abc")),
        With(kSharedCharges, "date de convention absente", 6, kNull),
        With(kSharedCharges, "rubrique en minuscule", 1, QStringLiteral("c")),
        With(kSharedCharges, "crédits qui ne sont pas un nombre", 7, QStringLiteral("dix")),
        With(kSharedCharges, "établissement en minuscules", 0, kLyceeMinuscule),
        With(kReserveLine, "numéro de ligne décimal", 1, 1.5),
        With(kReserveLine, "chapitre plus long que sa colonne", 2, QStringLiteral("A1XY")),
        With(kReserveLine, "chapitre en minuscule", 2, QStringLiteral("n")),
        With(kReserveLine, "chapitre du service général", 2, QStringLiteral("A1")),
        With(kReserveLine, "montant au-delà de la colonne", 9, QStringLiteral("100000000000000")),
        With(kReserveLine, "montant absent", 5, kNull),
        With(kReserveLine, "établissement en minuscules", 0, kLyceeMinuscule),
        {"suppression d'une ligne de réserve au numéro décimal", "CALL SPDELETERESERVE(?, 2.5, @COD_ERROR)", {kLycee}},
        {"suppression d'une ligne de réserve d'un établissement en minuscules", "CALL SPDELETERESERVE(?, ?, @COD_ERROR)",
         {kLyceeMinuscule, kLigneReserve}},
        With(kWorkingCapital, "fonds reçu d'un établissement rattaché", 1, QStringLiteral("0750002A")),
        With(kWorkingCapital, "montant à cinq décimales", 3, QStringLiteral("4.00001")),
        With(kWorkingCapital, "établissement en minuscules", 0, kLyceeMinuscule),
    };
}

} // namespace

// Each case is a call that must be refused in the expected way and leave the checksums equal.
// EXPECT is used throughout, so one bad answer does not hide those of the cases after it.
TEST_P(ProcedureInputs, BadInputsAreRefusedAndChangeNothing)
{
    // A copy, because the placeholders are replaced in the case's own values.
    for (BadInput c : BadInputs()) {
        SCOPED_TRACE(c.title);
        for (QVariant &value : c.values) {
            // The comparison is on the whole value. Numbers and the null string never equal a
            // placeholder, and a placeholder set inside a longer text, such as the JSON of the
            // writes, would not be replaced.
            if (value == kLycee)
                value = kEtab;
            else if (value == kLyceeMinuscule)
                value = kEtab.toLower();
            else if (value == kLigneReserve)
                value = reserveLine;
            else if (value == kLyceeNeufCaracteres)
                value = kEtab + u'X';
        }
        // Taken again for each case, just before the call. If one case did write something, the
        // next ones are compared with that new state and do not fail because of it.
        const QStringList before = Checksums(db);
        const QString call = QString::fromUtf8(c.call);
        if (c.code != 0) {
            SqlOutcome outcome;
            // The answer of the procedure is compared exactly, so a refusal for another reason,
            // such as 2 in place of 4, also fails. The outcome is filled only to show the SQL
            // error, if there is one, in the message.
            EXPECT_EQ(callWithCode(db, call, c.values, &outcome), c.code) << outcome.error.toStdString();
        } else {
            const SqlOutcome outcome = execSql(db, call, c.values);
            EXPECT_FALSE(outcome.ok);
            // 1644 is the server's error for a condition raised with SIGNAL and not handled. It
            // separates a refusal decided by the procedure from one made by the server itself,
            // such as a value too long in strict mode, which has another number.
            EXPECT_EQ(outcome.nativeCode, QStringLiteral("1644")) << outcome.error.toStdString();
            // The driver decodes a prepared statement's error as Latin-1.
            const QString error = QString::fromUtf8(outcome.error.toLatin1());
            // An "é" sent as the two bytes C3 A9 arrives as the two characters "Ã©". Going back to
            // Latin-1 gives the two bytes again, and reading them as UTF-8 gives "é". Without
            // this, the sentences with accents would never be found.
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.sentence))) << error.toStdString();
        }
        // Checked for both kinds of refusal, since an error code does not prove that the writes
        // made before it were undone.
        EXPECT_EQ(Checksums(db), before);
    }
}

namespace {

// A call with good values, as the programs pass them (an amount as the
// exact decimal the data layer casts, a date as a date), and what it wrote.
struct GoodInput
{
    const char *title;
    const char *call;
    // Bound to the call only. The check receives the establishment's number alone, and only when
    // it has a question mark.
    QVariantList values;
    const char *check;        // a query of what the call wrote, on the same values
    // Compared as text, so it must be written as the server prints it: an amount of 300.25 in a
    // column with four decimals is "300.2500".
    QString expected;
};

// Stands for the mode's own establishment.
const QString kNouveau = QStringLiteral("<nouveau>");

std::vector<GoodInput> GoodInputs(const QString &name)
{
    // The time of half past nine is there to be dropped: the line is expected to hold the date
    // alone, even in strict mode.
    const QDateTime jour(QDate(2010, 11, 15), QTime(9, 30));
    // The same host serves both modes. The last two cases attach it and then detach everything, so
    // the second mode starts with the host free again.
    const QString hote = etabCode(3300009);
    // Several values are unusual but good, and mark where the refusals must stop: "2012.0" and
    // 2011.0 are whole years, leading blanks before 12.50 are accepted, and a NULL participation
    // is stored as 0.0000. The chart of accounts is not tied to an establishment, so the second
    // mode finds it filled already and the check asks only for more than zero rows.
    return {
        {"création de l'établissement", "CALL SPINSERTETABLISSEMENT(?, ?, '01', ?, 'M')",
         {kNouveau, name, QStringLiteral("ÎLE-DE-FRANCE ÉTRANGÈRE ET ÇÀ")},
         "SELECT CONCAT(PATRONYME, '|', LIBELLE_ACADEMIE, '|', TYPE_SACD) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?",
         name + QStringLiteral("|ÎLE-DE-FRANCE ÉTRANGÈRE ET ÇÀ|A")},
        {"plan de référence", "CALL SPINSERTFROMPLANCOMPTEREF(?, 'A')", {QStringLiteral("2012.0")},
         "SELECT COUNT(*) > 0 FROM PLAN_COMPTES WHERE ANNEE = 2012 AND TYPE_ETABLISSEMENT = 'A'", QStringLiteral("1")},
        {"chapitres de référence", "CALL SPINSERTFROMCHAPITRESREF(?, ?, 'A')", {kNouveau, 2011},
         "SELECT COUNT(*) FROM CHAPITRES WHERE ETABLISSEMENT_ID = ? AND ANNEE = 2011", QStringLiteral("12")},
        {"code de gestion nul", "CALL SPCREATENULLGESTION(?)", {kNouveau},
         "SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?", QStringLiteral("1")},
        {"montant de chapitre", "CALL SPINSERTUPDATECHAPMONT(0, ?, 'A2', 2011.0, 300.25, 'D', @COD_ERROR)", {kNouveau},
         "SELECT MONTANT_TOTAL FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'A2'",
         QStringLiteral("300.2500")},
        {"ligne saisie", "CALL SPINSERTUPDATELIGNES(0, ?, 2011, 'A2', '6064', '', '', '', ?, ?, '', 'D', @COD_ERROR)",
         {kNouveau, jour, QStringLiteral("25.5000")},
         "SELECT CONCAT(MONTANT, '|', DATE_SAISIE) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? "
         "AND COMPTE_ID = '6064'",
         QStringLiteral("25.5000|2010-11-15")},
        {"montant généré", "CALL SPINSERTUPDATECHAPMONTGEN(?, 'R1', 2011, CAST(? AS DECIMAL(19,4)), 'R', 1, @COD_ERROR)",
         {kNouveau, QStringLiteral("12.5")},
         "SELECT CONCAT(MONTANT_TOTAL, '|', MONTANT_A_AFFECTE) FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = ? "
         "AND CHAPITRE_ID = 'R1'",
         QStringLiteral("12.5000|12.5000")},
        {"ligne générée", "CALL SPINSERTUPDATELIGNESGEN(?, 2011, 'A2', '6063', ?, CAST(? AS DECIMAL(19,4)), 'B4', 'D', "
                          "@COD_ERROR)",
         {kNouveau, QDateTime(QDate(2010, 11, 15), QTime()), QStringLiteral("2.5")},
         "SELECT CONCAT(MONTANT, '|', DATE_SAISIE, '|', GENERATION_AUTO) FROM LIGNES_BUDGETAIRES "
         "WHERE ETABLISSEMENT_ID = ? AND COMPTE_ID = '6063'",
         QStringLiteral("2.5000|2010-11-15|B4")},
        {"totaux cumulés", "CALL SPCALCULCUMULS(?, ?, 2011, @COD_ERROR)", {kNouveau, kNouveau},
         "SELECT SEC1_PREPA FROM CUMULS WHERE ETABLISSEMENT_ID = ? AND ETABLISSEMENT = ETABLISSEMENT_ID",
         QStringLiteral("300.2500")},
        {"purge de la génération", "CALL SPPURGESAH(?, 2011, 'R1', @COD_ERROR)", {kNouveau},
         "SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND GENERATION_AUTO = 'B4'",
         QStringLiteral("0")},
        {"génération en un appel", "CALL SPGENERATIONSAH(?, 2011.0, ?, ?, @COD_ERROR)",
         {kNouveau, QDateTime(QDate(2010, 11, 15), QTime()),
          Ecritures(Ligne("A2", "D", "2.5", "6063") + u',' + Ligne("A2", "D", "0.25", "6063")
                    + QStringLiteral(R"(,{"chapitre": "R1", "type": "R", "montant": "12.5", "drapeau": 1})"))},
         "SELECT CONCAT(L.MONTANT, '|', L.DATE_SAISIE, '|', L.GENERATION_AUTO, '|', M.MONTANT_TOTAL, '|', "
         "M.MONTANT_AFFECTE, '|', R.MONTANT_A_AFFECTE) FROM LIGNES_BUDGETAIRES L "
         "JOIN CHAPITRES_MONTANTS M ON M.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID AND M.ANNEE = L.ANNEE "
         "AND M.CHAPITRE_ID = L.CHAPITRE_ID AND M.TYPE_CHAPITRE = L.TYPE_CHAPITRE "
         "JOIN CHAPITRES_MONTANTS R ON R.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID AND R.ANNEE = L.ANNEE "
         "AND R.CHAPITRE_ID = 'R1' AND R.TYPE_CHAPITRE = 'R' WHERE L.ETABLISSEMENT_ID = ? AND L.COMPTE_ID = '6063'",
         QStringLiteral("2.7500|2010-11-15|B4|303.0000|2.7500|12.5000")},
        {"total du service d'hébergement", "CALL SPINSERTUPDATETOTALSAH(?, 'CN', '   12.50', @COD_ERROR)", {kNouveau},
         "SELECT MONTANT_TOTAL FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'CN'", QStringLiteral("12.5000")},
        {"versement forfaitaire", "CALL SPINSERTUPDATEVERSEMENT(?, ?, 'LYCEE HOTE', '', '', 'PARIS', '01000', ?, "
                                  "@COD_ERROR)",
         {kNouveau, hote, QDate(2010, 11, 15)},
         "SELECT CONCAT(CODE_POSTAL, '|', DATE_CONVENTION) FROM VersementForfaitaires WHERE ETABLISSEMENT_ID = ?",
         QStringLiteral("01000|2010-11-15")},
        {"options du service d'hébergement", "CALL SPUPDATESAH(?, 'O', 'S', 'N', '', 'O', 3, 'O', 'N', 'N', 'N', 'N', "
                                             "'N', 'N', 'N', @COD_ERROR)",
         {kNouveau}, "SELECT CONCAT(COT_FCSH, FCSH_TXMT_GLOB, NBMAITRE) FROM SAH WHERE ETABLISSEMENT_ID = ?",
         QStringLiteral("OS3")},
        {"charges communes", "CALL SPINSERTUPDATECHARGESCOMMUNES(?, 'C', '10.5', NULL, '0', '0', ?, '10.5000', "
                             "@COD_ERROR)",
         {kNouveau, QStringLiteral("2010-11-15 00:00:00")},
         "SELECT CONCAT(PARTICIPATION_SUPPORT, '|', PARTICIPATION_ET1, '|', DATE_CONVENTION) FROM charges_communes "
         "WHERE ETABLISSEMENT_ID = ?",
         QStringLiteral("10.5000|0.0000|2010-11-15 00:00:00")},
        {"réserve d'un chapitre de service spécial", "CALL SPINSERTUPDATERESERVE(?, 0, 'N', 1, 2, 3, 4, 5, 6, 7, "
                                                     "@COD_ERROR)",
         {kNouveau}, "SELECT CONCAT(BINARY LIBELLE, '|', PRINT) FROM RESERVES WHERE ETABLISSEMENT_ID = ?",
         QStringLiteral("N|N - Bourses nationales")},
        {"rattachement", "CALL SPINSERTETABSACD(?, ?, @COD_ERROR)", {hote, kNouveau},
         "SELECT COUNT(*) FROM ETAB_SACD WHERE ETABLISSEMENT_ID = ?", QStringLiteral("1")},
        {"détachement de tous", "CALL SPDELETEETABSACD('', ?, 1, @COD_ERROR)", {kNouveau},
         "SELECT COUNT(*) FROM ETAB_SACD WHERE ETABLISSEMENT_ID = ?", QStringLiteral("0")},
    };
}

} // namespace

// Runs the list in order on an establishment of the mode's own and reads back what each call
// wrote. An early failure usually brings others with it, so the first one reported is the one to
// look at.
TEST_P(ProcedureInputs, GoodInputsStillWrite)
{
    // Read from the mode's text, so a strict mode has to begin with STRICT. If its words were put
    // in another order, both modes would take the same establishment.
    const bool strict = QLatin1String(GetParam().sqlMode).startsWith(QLatin1String("STRICT"));
    // The first case creates the establishment and nothing here deletes it, so the two modes
    // cannot share a number. Both also differ from the fixture's, whose figures stay untouched.
    const QString etab = etabCode(strict ? 3300011 : 3300010);
    // A name of thirty characters, the column's width, with letters of Windows-1252.
    const QString name = QStringLiteral("LYCÉE ÉMILE ZOLA DE LA CÔTE %1").arg(strict ? u'S' : u'L').leftJustified(30, u'Ê');
    // leftJustified lengthens a short text but does not cut a long one. This stops the test if a
    // change to the name breaks the exact width on which the case depends.
    ASSERT_EQ(name.size(), 30);
    for (GoodInput c : GoodInputs(name)) {
        SCOPED_TRACE(c.title);
        for (QVariant &value : c.values)
            if (value == kNouveau)
                value = etab;
        const QString call = QString::fromUtf8(c.call);
        // The text of the call decides how success is read: a code of 0 when the procedure gives
        // one, and the absence of an SQL error when it does not.
        if (call.contains(QLatin1String("@COD_ERROR"))) {
            SqlOutcome outcome;
            EXPECT_EQ(callWithCode(db, call, c.values, &outcome), 0) << outcome.error.toStdString();
        } else {
            const SqlOutcome outcome = execSql(db, call, c.values);
            EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
        }
        const QString check = QString::fromUtf8(c.check);
        // At most one value is bound, so a check may hold only one question mark, and queries on
        // several tables join them on the establishment's number. The column must also be the
        // right one: for the attachments it is that of the supporting establishment.
        EXPECT_EQ(scalar(db, check, check.contains(u'?') ? QVariantList{etab} : QVariantList{}).toString(), c.expected);
    }
}

// Gives four tests, two for each mode, with the mode's name at the end as in
// GoodInputsStillWrite/ModeStrict. Without the naming function googletest would number them 0 and
// 1, and a failure would not say which mode it came from.
INSTANTIATE_TEST_SUITE_P(Sessions, ProcedureInputs, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<SessionMode> &info) { return std::string(info.param.name); });
