// The migration run on the real source fixture and budget database, driven
// through its data modules: the budget lines as the entry reads them, the
// common data of an empty database, the chart type of the copied chart, the
// management codes and the rule of SPUPDATEPLAN; odd source rows; the
// running year's chapter amounts as the pieces, FPB1 and the cumulated
// totals read them.
#include "MigrationFixture.h"

#include "AmountMask.h"
#include "DbfFixtures.h"
#include "EntryLineRewrite.h"
#include "FormatSettings.h"
#include "MigrationRun.h"
#include "PiecesGeneralesReport.h"
#include "UdmMgrVek.h"
#include "UdmMgrVuloMy.h"
#include "UdmPrintB1.h"
#include "UdmTransfert.h"

#include "../documents/PieceReadBack.h"

#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Shared steps of the migration tests: migreRun performs one complete run with its own
// transaction, migre keeps only its success, and etablissement plants another establishment, whose
// presence and type decide what the run does with the common data and the chart.
class MigrationRunTest : public MigrationFixture
{
protected:
    // How a run ended: its refusal naming the row, the lines it set aside.
    struct Issue
    {
        bool ok = false;
        // Empty after a run that succeeds; otherwise the sentence that is also logged as an error
        // behind the prefix "KWEN : ".
        QString refus;
        // Number of budget lines without entry date that were left out. Leaving a line out does
        // not make the run fail.
        int ecartees = 0;
    };

    // One migration in a transaction, committed when it succeeds.
    Issue migreRun(const QString &etab, QStringList *etats = nullptr)
    {
        TdmMigrateVuloMy source(*dm);
        TdmMigrateVek vek(*dm);
        // The source connection has to be open before the run starts. A failure is recorded here
        // without stopping, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(source.ConnexionSource());
        // SetKey chooses the section that WriteValue then writes to, so the two lines belong
        // together and in this order.
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\MIGRATE"));
        dm->KeyIniFile->WriteValue(QStringLiteral("DOS\\Windows"), QStringLiteral(" Windows"));
        // Opened before the run is executed, so that whatever it writes through dm is kept or
        // undone as a whole. The tests of refused sources depend on the rollback leaving the
        // tables as they were.
        dm->StartTrans();
        TMigrationRun run(*dm, source, vek);
        // The list pointer is captured by value and may be null, for callers that do not follow
        // the progress. The texts are appended in the order they are announced, which lets a test
        // check that one step directly follows another.
        run.OnStatus = [etats](const QString &text) {
            if (etats)
                etats->append(text);
        };
        const bool ok = run.Execute(etab);
        if (ok)
            dm->Commit();
        else
            dm->Rollback();
        // Read after the commit or rollback: the refusal and the count live in the run object, not
        // in the database.
        return {ok, run.Refus(), run.LignesEcartees()};
    }

    // For tests that need only success or failure; the refusal text and the count of lines left
    // out are dropped.
    bool migre(const QString &etab, QStringList *etats = nullptr) { return migreRun(etab, etats).ok; }

    static void etablissement(const QString &etab, const QString &type)
    {
        // Written through the administration connection, outside the migration's transaction. The
        // two-argument form of arg() replaces both occurrences of %1 in a single pass, so the
        // number also ends up in the name.
        admin(QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME, TYPE_SACD) VALUES ('%1', 'AUTRE %1', "
                             "'%2')")
                  .arg(etab, type));
    }
};

// Several operation lines make one line: their amounts add up, the budgeted
// amount counts once per imputation and the earliest date stays; a line of
// a later decision is left out and logged; a line without operation takes
// the working date and 0; codes come padded.
TEST_F(MigrationRunTest, BudgetLinesAreMergedDatedAndPadded)
{
    ASSERT_TRUE(migre(kEtab));
    // The brackets make the padding visible: three characters for the chapter, seven for the
    // account, five for the management code. ECO shows the merge, with 350 dated 10 January, the
    // earliest date. SPORT shows the line without operation: amount 0, budgeted 300 and the
    // working date 2011-02-03, though its year stays 2010.
    EXPECT_EQ(lignes(QStringLiteral(
                  "SELECT CONCAT('[', CHAPITRE_ID, ']', '[', COMPTE_ID, ']', '[', GESTION_ID, ']'), ANNEE, CAST(MONTANT AS CHAR), "
                  "CAST(MONTANT_DBM AS CHAR), DATE_FORMAT(DATE_SAISIE, '%Y-%m-%d %H:%i'), TYPE_CHAPITRE FROM LIGNES_BUDGETAIRES "
                  "WHERE ETABLISSEMENT_ID = '0311234Y' ORDER BY CHAPITRE_ID, COMPTE_ID, GESTION_ID")),
              (QStringList{
                  QStringLiteral("[A1 ][6063   ][     ]|2010|1000.0000|1000.0000|2010-01-15 00:00|D"),
                  QStringLiteral("[A1 ][6068   ][ECO  ]|2010|350.0000|350.0000|2010-01-10 00:00|D"),
                  QStringLiteral("[B  ][6011   ][!PAR!]|2010|80.0000|80.0000|2010-01-15 00:00|D"),
                  QStringLiteral("[FC ][6063   ][     ]|2010|10.0000|10.0000|2010-01-15 00:00|D"),
                  QStringLiteral("[K1 ][2184   ][     ]|2010|700.0000|700.0000|2010-01-15 00:00|D"),
                  QStringLiteral("[K2 ][1311   ][     ]|2010|700.0000|700.0000|2010-01-15 00:00|R"),
                  QStringLiteral("[R1 ][6011   ][     ]|2010|2000.0000|2000.0000|2010-01-15 00:00|D"),
                  QStringLiteral("[R1 ][7067   ][     ]|2010|2000.0000|2000.0000|2010-01-15 00:00|R"),
                  QStringLiteral("[RG ][7067   ][     ]|2010|5000.1234|5000.1234|2010-01-15 00:00|R"),
                  QStringLiteral("[RG ][7411   ][SPORT]|2010|0.0000|300.0000|2011-02-03 00:00|R"),
              }));
    // The 150.00 named here is the part that is missing from chapter R1: the merged line for
    // account 6011 above stands at 2000. The entry gives establishment, chapter, account,
    // management code and amount, enough to find the line again.
    EXPECT_TRUE(journal(QStringLiteral("Avertissement"),
                        QStringLiteral("KWEN : Ligne budgétaire sans date de saisie non reprise : établissement 0311234Y, "
                                       "chapitre R1, compte 6011, sans code de gestion, montant 150.00")));
    EXPECT_TRUE(journal(QStringLiteral("Information"), QStringLiteral("KWEN:Migration réussie pour l'établissement 0311234Y"),
                        QStringLiteral("Migration")));
}

// Into a database left without establishment the common data is cleared
// first, then the work table filled; while another establishment remains
// neither happens.
TEST_F(MigrationRunTest, TheLastEstablishmentClearsTheCommonDataThenFillsWorks)
{
    struct Case
    {
        const char *title;
        // Whether an establishment other than the migrated one is in the database when the run
        // starts.
        bool autreEtablissement;
        QStringList works;
    };
    // With no other establishment, WORKS holds the two rows built from the source, the first with
    // a null label. Otherwise the old ZZ row is all there is, which shows both that nothing was
    // cleared and that nothing was filled.
    const QList<Case> cases = {
        {"dernier établissement", false, {QStringLiteral("FC |NULL|A"), QStringLiteral("R1 |Restauration et hébergement|A")}},
        {"un autre établissement reste", true, {QStringLiteral("ZZ|Ancienne|A")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        videBase();
        // The migrated establishment is itself present in both cases, so "last" means that no
        // other one remains, not that the table is empty.
        etablissement(kEtab, QStringLiteral("A"));
        if (c.autreEtablissement)
            etablissement(QStringLiteral("0311241F"), QStringLiteral("A"));
        // Three marker rows that the source cannot supply: a work row ZZ, an account of 2009 and a
        // migration record of an unknown establishment. Their survival or disappearance tells
        // whether the common data was cleared.
        admin(QStringLiteral("INSERT INTO WORKS VALUES ('ZZ', 'Ancienne', 'A')"));
        admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE) "
                             "VALUES (2009, 'C', '6099', 'Ancien compte')"));
        admin(QStringLiteral("INSERT INTO MIGRATE VALUES ('0999999X', 'O')"));
        QStringList etats;
        ASSERT_TRUE(migre(kEtab, &etats));
        // Gives -1 when the step was never announced, which is what the case with a remaining
        // establishment expects.
        const qsizetype suppression = etats.indexOf(QStringLiteral("Suppression des données communes PLAN_COMPTES"));
        EXPECT_EQ(suppression >= 0, !c.autreEtablissement);
        if (suppression >= 0) {
            // value() yields an empty string past the end of the list, so a run that stops after
            // the clearing fails this comparison instead of reading out of range.
            EXPECT_EQ(etats.value(suppression + 1), QStringLiteral("Migration de la table de travail WORKS"));
        }
        EXPECT_EQ(lignes(QStringLiteral("SELECT CHANUM, CHALIB, CHARES FROM WORKS ORDER BY CHANUM")), c.works);
        // The old account and the old migration record follow the same rule: gone when the base
        // was cleared, still there, once, when it was not.
        EXPECT_EQ(valeur(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = 2009")),
                  c.autreEtablissement ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(valeur(QStringLiteral("SELECT COUNT(*) FROM MIGRATE WHERE ETABLISSEMENT_ID = '0999999X'")),
                  c.autreEtablissement ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// The chart type comes from the source's TYPE_SACD ('C', anything else 'A');
// the chart is copied, brought to the database's rules and carried to the
// year in preparation only when no other establishment has that type.
TEST_F(MigrationRunTest, TheChartOfATypeIsCopiedOnlyWhenNoEstablishmentHasIt)
{
    struct Case
    {
        const char *title;
        QString etab;
        // A null string leaves the source alone, whereas an empty but non-null one is a value to
        // write. The loop tells them apart with isNull().
        QString typeSource;    // empty: the fixture's own
        QString autreType;     // the type of an establishment that remains, if any
        // Expected in the target: type C goes with TYPE_ETAB 2, type A with 1. An empty or unknown
        // source type gives A and 1.
        QString typeSacd, typeEtab;
        // When the list is empty the loop counts the accounts of chart A instead of comparing them
        // one by one.
        QStringList plan;      // the chart of the type, both years
    };
    // The three accounts appear for 2010 and again for 2011, the year in preparation. Codes are
    // padded to seven characters and class 6 and 7 accounts carry their use type, which are the
    // marks of a chart brought to the database's rules.
    const QStringList planC = {
        QStringLiteral("2010|2184   |D|1"), QStringLiteral("2010|6061   |D|0"), QStringLiteral("2010|7411   |R|0"),
        QStringLiteral("2011|2184   |D|1"), QStringLiteral("2011|6061   |D|0"), QStringLiteral("2011|7411   |R|0")};
    // In the second case the single account 6063 keeps its bare code and its empty use type, shown
    // as EMPTY. Had the update procedure been run it would have become padded and of type D, as
    // the test of SPUPDATEPLAN shows.
    const QList<Case> cases = {
        {"type C, aucun autre", kEtabC, {}, {}, QStringLiteral("C"), QStringLiteral("2"), planC},
        // The chart the other establishment uses stays as it is: no copy, no update.
        {"type C, un autre C reste", kEtabC, {}, QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("2"),
         {QStringLiteral("2010|6063|EMPTY|0")}},
        {"TYPE_SACD vide", kEtab, QStringLiteral(""), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("1"), {}},
        {"TYPE_SACD inconnu", kEtab, QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("1"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        videBase();
        // The remaining establishment gets one account in its chart, unpadded and without use
        // type, so that a copy or an update touching that chart would be visible.
        if (!c.autreType.isEmpty()) {
            etablissement(QStringLiteral("0311241F"), c.autreType);
            admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, "
                                 "TYPE_UTILISATION) VALUES (2010, '%1', '6063', 'Compte présent', '')")
                      .arg(c.autreType));
        }
        // Declared outside the condition so that the altered source lasts through the migration
        // and until the end of the iteration. It is given both the change and the statement that
        // reverses it, because the next case reads the same source.
        std::unique_ptr<SourceChange> type;
        // isNull() and not isEmpty(): the case "TYPE_SACD vide" passes an empty string that must
        // really be written to the source, while {} means no change.
        if (!c.typeSource.isNull())
            type = std::make_unique<SourceChange>(
                QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_SACD = '%1' WHERE ETABLISSEMENT_ID = '%2'").arg(c.typeSource, c.etab),
                QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_SACD = 'A' WHERE ETABLISSEMENT_ID = '%1'").arg(c.etab));
        QStringList etats;
        ASSERT_TRUE(migre(c.etab, &etats));
        EXPECT_EQ(valeur(QStringLiteral("SELECT CONCAT(TYPE_SACD, '|', TYPE_ETAB) FROM ETABLISSEMENTS "
                                        "WHERE ETABLISSEMENT_ID = '%1'").arg(c.etab)),
                  c.typeSacd + u'|' + c.typeEtab);
        // An absent other type is a null string and differs from both A and C, so the copy is
        // expected. It is not expected when the remaining establishment has the very type being
        // migrated.
        const bool copie = c.autreType != c.typeSacd;
        // The progress text announces the chart update, so its presence must follow the same
        // condition as the copy.
        EXPECT_EQ(etats.contains(QStringLiteral("Mise à jour de la table du plan comptable")), copie);
        if (!c.plan.isEmpty()) {
            EXPECT_EQ(lignes(QStringLiteral("SELECT ANNEE, CONCAT(COMPTE_ID), IF(TYPE_UTILISATION = '', 'EMPTY', "
                                            "TYPE_UTILISATION), OP_CAPITAL FROM PLAN_COMPTES WHERE TYPE_ETABLISSEMENT "
                                            "= '%1' ORDER BY ANNEE, COMPTE_ID").arg(c.typeSacd)),
                      c.plan);
        } else {
            // No year in the condition: the 14 rows are counted over the whole of chart A. The
            // remaining establishment of type C does not hinder the copy of that other chart.
            EXPECT_EQ(valeur(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE TYPE_ETABLISSEMENT = 'A'")),
                      QStringLiteral("14"));
        }
    }
}

// An account that a removed establishment left in a chart no establishment
// uses any more takes the source's values instead of stopping the copy.
TEST_F(MigrationRunTest, AnAccountLeftInAnUnusedChartTakesTheSourceValues)
{
    // Serves two purposes: while this establishment remains the common data is not cleared, so the
    // leftover account is still there when the copy reaches it; and being of type C it does not
    // use chart A, so chart A is copied.
    etablissement(QStringLiteral("0311241F"), QStringLiteral("C"));
    // Same year, type and code as an account of the source, but with another label, use type R
    // instead of D and capital flag 1 instead of 0, so the replacement can be seen in the three
    // columns.
    admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, "
                         "OP_CAPITAL) VALUES (2010, 'A', '6011   ', 'Ancien libellé', 'R', 1)"));
    ASSERT_TRUE(migre(kEtab));
    EXPECT_EQ(valeur(QStringLiteral("SELECT CONCAT(LIBELLE, '|', TYPE_UTILISATION, '|', OP_CAPITAL) FROM PLAN_COMPTES "
                                    "WHERE ANNEE = 2010 AND TYPE_ETABLISSEMENT = 'A' AND COMPTE_ID = '6011'")),
              QStringLiteral("Achats de denrées|D|0"));
}

// "Codes de gestion" copies every code of the establishment, else only those
// an imputation uses; the null code exists in both cases, and of the six
// reserved codes only the one a line uses stays.
TEST_F(MigrationRunTest, ManagementCodesFollowTheOption)
{
    struct Case
    {
        // Value written under "CodeGestion": N keeps the codes in use, O takes them all.
        const char *option;
        QStringList codes;
    };
    // UNUSE is the only difference between the two lists: it belongs to the establishment but no
    // imputation refers to it. !PAR! is the reserved code that stays, because the line of chapter
    // B uses it, and the five blanks are the null code.
    const QList<Case> cases = {
        {"N", {QStringLiteral("[     ]"), QStringLiteral("[!PAR!]"), QStringLiteral("[ECO  ]"), QStringLiteral("[SPORT]")}},
        {"O",
         {QStringLiteral("[     ]"), QStringLiteral("[!PAR!]"), QStringLiteral("[ECO  ]"), QStringLiteral("[SPORT]"),
          QStringLiteral("[UNUSE]")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        videBase();
        // The option must be in place before the run reads it. migreRun selects the same section
        // again and writes another value there, so what is set here survives.
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\MIGRATE"));
        dm->KeyIniFile->WriteValue(QStringLiteral("CodeGestion"), QLatin1String(c.option));
        ASSERT_TRUE(migre(kEtab));
        EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT('[', GESTION_ID, ']') FROM CODE_GESTIONS "
                                        "WHERE ETABLISSEMENT_ID = '0311234Y' ORDER BY GESTION_ID")),
                  c.codes);
    }
}

// The chart just copied comes to this database's rules: codes padded to
// seven characters, an empty use type taken from the class (6 'D', 7 'R').
TEST_F(MigrationRunTest, UpdatePlanBringsTheChartToTheDatabaseRules)
{
    // The rows cover the ways a use type can be empty: an empty string, NULL and a single blank.
    // They also include an account of class 2, one whose type contradicts its class, one in chart
    // C, and one already seven characters long.
    admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION) "
                         "VALUES (2010, 'A', '6063', 'a', ''), (2010, 'A', '7411', 'b', NULL), "
                         "(2010, 'A', '2184', 'c', ''), (2010, 'A', '6011', 'd', 'R'), (2010, 'C', '70', 'e', ' '), "
                         "(2010, 'A', '1234567', 'f', 'D')"));
    SqlStoredProc *update = dm->CreateStoredProc(QStringLiteral("SPUPDATEPLAN"), {}, {});
    ASSERT_NO_THROW(update->execProc());
    // Only an empty type in class 6 or 7 is filled in. 6011 keeps its R although class 6 would
    // give D, and 2184 stays empty because its class gives no type. Account 70 of chart C is
    // treated like those of chart A, and 1234567 needs no padding.
    EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT('[', COMPTE_ID, ']'), COALESCE(TYPE_UTILISATION, 'NULL') "
                                    "FROM PLAN_COMPTES ORDER BY TYPE_ETABLISSEMENT, COMPTE_ID")),
              (QStringList{QStringLiteral("[1234567]|D"), QStringLiteral("[2184   ]|"), QStringLiteral("[6011   ]|R"),
                           QStringLiteral("[6063   ]|D"), QStringLiteral("[7411   ]|R"), QStringLiteral("[70     ]|R")}));
}

} // namespace

namespace {

// Odd source data: a run refuses what it cannot copy as it is, naming the
// row, and leaves every table as it was; what it can copy it copies exactly,
// codes in capitals, so that the entry's procedure takes the lines it wrote;
// the lines it may set aside and the budgeted amounts it takes as 0 it counts.
TEST_F(MigrationRunTest, OddSourcesAreRefusedByNameOrCopiedExactly)
{
    using Changes = QList<std::pair<const char *, const char *>>;
    // Each pair is a change to the source and the statement that reverses it. Two accounts, 12 and
    // 13, refer to references 11 and 12; each has an imputation on chapter 101 and one operation
    // line, of 5 and 7. The references themselves are left to the cases.
    const Changes deuxComptes = {
        {"INSERT INTO COMPTES VALUES (12, 11), (13, 12)", "DELETE FROM COMPTES WHERE COMPTE_ID IN (12, 13)"},
        {"INSERT INTO IMPUTATIONS VALUES (12, 101, 12, NULL, 5), (13, 101, 13, NULL, 7)",
         "DELETE FROM IMPUTATIONS WHERE IMPUTATION_ID IN (12, 13)"},
        {"INSERT INTO LIGNES_OPERATIONS VALUES (13, 1, 12, 5), (14, 1, 13, 7)",
         "DELETE FROM LIGNES_OPERATIONS WHERE LIGNE_OPERATION_ID IN (13, 14)"}};
    // Puts the insertion of the references before the accounts that point to them. The cases vary
    // only the two codes and the last column: with A both are in the copied chart and clash there,
    // with C they are outside it and clash later, in the budget lines.
    const auto comptes = [&deuxComptes](const char *insertion) {
        Changes changes{{insertion, "DELETE FROM COMPTES_REFERENCES WHERE COMPTE_REFERENCE_ID IN (11, 12)"}};
        return changes + deuxComptes;
    };
    // With the usual four decimals the source would round 80.00005 as it is stored, and the run
    // would never meet the fifth decimal. The column is therefore widened for these cases and then
    // set back.
    const std::pair<const char *, const char *> sixDecimales = {
        "ALTER TABLE LIGNES_OPERATIONS MODIFY MONTANT DECIMAL(18,6)",
        "ALTER TABLE LIGNES_OPERATIONS MODIFY MONTANT DECIMAL(18,4)"};
    // Chapter B has one budget line, so the result is a single amount, 80.0000 in the unchanged
    // source.
    const char *ligneB = "SELECT CAST(MONTANT AS CHAR) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '0311234Y' "
                         "AND CHAPITRE_ID = 'B'";
    // Every number of an establishment the run wrote, that is not in capitals.
    const char *numerosMinuscules =
        "SELECT COUNT(*) FROM (SELECT ETABLISSEMENT_ID AS E FROM ETABLISSEMENTS UNION ALL SELECT ETABLISSEMENT_ID "
        "FROM MIGRATE UNION ALL SELECT ETABLISSEMENT_ID FROM CHAPITRES UNION ALL SELECT ETABLISSEMENT_ID FROM "
        "CHAPITRES_MONTANTS UNION ALL SELECT ETABLISSEMENT_ID FROM LIGNES_BUDGETAIRES UNION ALL SELECT "
        "ETABLISSEMENT_ID FROM CODE_GESTIONS UNION ALL SELECT ETABLISSEMENT_ID FROM ETAB_SACD UNION ALL SELECT ETAB_ID "
        "FROM ETAB_SACD UNION ALL SELECT ETABLISSEMENT_ID FROM CONSEIL_ADMINISTRATION UNION ALL SELECT "
        "ETABLISSEMENT_ID FROM SOUS_CATEGORIES UNION ALL SELECT ETABLISSEMENT_ID FROM RUBRIQUES_MARCHES UNION ALL "
        "SELECT ETABLISSEMENT_ID FROM NOMENCLATURES_MARCHES UNION ALL SELECT ETABLISSEMENT_ID FROM RECAP_EMPLOIS) X "
        "WHERE BINARY E <> BINARY UPPER(E)";
    struct Case
    {
        const char *title;
        // Applied to the source in list order before the run; rows that refer to others come after
        // them.
        Changes changes;
        QStringList refus;      // what the refusal names; empty when the run goes through
        // Compared only when the run is accepted. The fixture itself has one line of a later
        // decision, so an accepted case expects at least 1, and 2 when the case adds another.
        int ecartees;
        // Null in the refused cases, which leave the loop before the query would be run.
        const char *sql;        // what an accepted run stored
        QStringList rows;
        // Setting BUDGETISE to NULL on imputations 4 and 6 gives 2. Imputation 4 keeps its amount
        // of 80 with a budgeted amount of 0; imputation 6 has no operation line either, so both of
        // its amounts are 0.
        int budgetesNuls = 0;   // imputations without budgeted amount, taken as 0
        // Condition on the line, without the establishment, which is added when the line is handed
        // to the entry's procedure; null when the case does not try this.
        const char *ligne = nullptr;   // a line it wrote, which the entry's procedure then takes
        const char *etab = "0311234Y"; // the number as the source spells it
    };
    // A refusal is described by fragments, because two equal rows may be read in either order.
    // Thus « 6061 stops before the letter that differs, and both spellings are listed separately.
    // Amounts are judged by value, not by column width: 80.000050 is refused, but 80.1234 read
    // from six decimals ends in zeros and is copied exactly.
    const QList<Case> cases = {
        // Cut to seven characters both would be 6061234: in the chart first.
        {"deux comptes égaux sur sept caractères",
         comptes("INSERT INTO COMPTES_REFERENCES VALUES (11, '60612341', 'Un', 'D', 'N', 'A'), "
                 "(12, '60612342', 'Deux', 'D', 'N', 'A')"),
         {"Compte 60612342 du plan comptable", "« 6061234 » de PLAN_COMPTES", "« 60612341 »"}, 0, nullptr, {}},
        // Outside the copied chart, in the lines.
        {"deux comptes égaux sur sept caractères hors du plan copié",
         comptes("INSERT INTO COMPTES_REFERENCES VALUES (11, '60612341', 'Un', 'D', 'N', 'C'), "
                 "(12, '60612342', 'Deux', 'D', 'N', 'C')"),
         {"Imputation 13, ligne d'opération 14 (établissement 0311234Y, chapitre A1, compte 60612342",
          "« chapitre A1, compte 6061234, sans code de gestion » de LIGNES_BUDGETAIRES",
          "« chapitre A1, compte 60612341, sans code de gestion, type D »"}, 0, nullptr, {}},
        // One key to the database, which compares without regard to accents: in the
        // chart (either may come first), then in the lines.
        {"deux comptes égaux pour la base, à l'accent près",
         comptes("INSERT INTO COMPTES_REFERENCES VALUES (11, '6061E', 'Un', 'D', 'N', 'A'), "
                 "(12, '6061É', 'Deux', 'D', 'N', 'A')"),
         {" du plan comptable : la clé « 6061", " de PLAN_COMPTES est déjà celle de « 6061", "6061E", "6061É"}, 0,
         nullptr, {}},
        {"deux comptes égaux pour la base, à l'accent près, hors du plan copié",
         comptes("INSERT INTO COMPTES_REFERENCES VALUES (11, '6061E', 'Un', 'D', 'N', 'C'), "
                 "(12, '6061É', 'Deux', 'D', 'N', 'C')"),
         {"Imputation 13, ligne d'opération 14 (établissement 0311234Y, chapitre A1, compte 6061É",
          "« chapitre A1, compte 6061É, sans code de gestion » de LIGNES_BUDGETAIRES",
          "« chapitre A1, compte 6061E, sans code de gestion, type D »"}, 0, nullptr, {}},
        // R1 has a chapter of each type: a receipt of 9 on the expense account of 2 000.
        {"un compte et un code d'un chapitre sous les deux types",
         {{"INSERT INTO IMPUTATIONS VALUES (14, 105, 1, NULL, 9)", "DELETE FROM IMPUTATIONS WHERE IMPUTATION_ID = 14"},
          {"INSERT INTO LIGNES_OPERATIONS VALUES (15, 1, 14, 9)",
           "DELETE FROM LIGNES_OPERATIONS WHERE LIGNE_OPERATION_ID = 15"}},
         {"Imputation 14, ligne d'opération 15 (établissement 0311234Y, chapitre R1, compte 6011, sans code de gestion)",
          "« chapitre R1, compte 6011, sans code de gestion » de LIGNES_BUDGETAIRES",
          "« chapitre R1, compte 6011, sans code de gestion, type D »"}, 0, nullptr, {}},
        {"imputation sans compte",
         {{"INSERT INTO IMPUTATIONS VALUES (14, 101, NULL, NULL, 9)", "DELETE FROM IMPUTATIONS WHERE IMPUTATION_ID = 14"},
          {"INSERT INTO LIGNES_OPERATIONS VALUES (15, 1, 14, 9)",
           "DELETE FROM LIGNES_OPERATIONS WHERE LIGNE_OPERATION_ID = 15"}},
         {"Imputation 14, ligne d'opération 15 (établissement 0311234Y, chapitre A1, compte absent",
          "imputation sans compte"}, 0, nullptr, {}},
        {"ligne d'opération sans montant",
         {{"INSERT INTO LIGNES_OPERATIONS VALUES (15, 1, 4, NULL)",
           "DELETE FROM LIGNES_OPERATIONS WHERE LIGNE_OPERATION_ID = 15"}},
         {"Imputation 4, ligne d'opération 15 (établissement 0311234Y, chapitre B, compte 6011, code de gestion !PAR!)",
          "montant MONTANT absent"}, 0, nullptr, {}},
        // Imputation 6 has no operation line.
        {"imputations sans montant budgété",
         {{"UPDATE IMPUTATIONS SET BUDGETISE = NULL WHERE IMPUTATION_ID IN (4, 6)",
           "UPDATE IMPUTATIONS SET BUDGETISE = IF(IMPUTATION_ID = 4, 80, 300) WHERE IMPUTATION_ID IN (4, 6)"}},
         {}, 1,
         "SELECT TRIM(CHAPITRE_ID), CAST(MONTANT AS CHAR), CAST(MONTANT_DBM AS CHAR) FROM LIGNES_BUDGETAIRES "
         "WHERE ETABLISSEMENT_ID = '0311234Y' AND GESTION_ID IN ('!PAR!', 'SPORT') ORDER BY 1",
         {QStringLiteral("B|80.0000|0.0000"), QStringLiteral("RG|0.0000|0.0000")}, 2},
        {"cinquième décimale",
         {sixDecimales,
          {"UPDATE LIGNES_OPERATIONS SET MONTANT = 80.00005 WHERE LIGNE_OPERATION_ID = 5",
           "UPDATE LIGNES_OPERATIONS SET MONTANT = 80 WHERE LIGNE_OPERATION_ID = 5"}},
         {"Imputation 4, ligne d'opération 5 (", "montant MONTANT « 80.000050 » non représentable avec 4 décimales"}, 0, nullptr, {}},
        {"décimales en trop toutes nulles",
         {sixDecimales,
          {"UPDATE LIGNES_OPERATIONS SET MONTANT = 80.1234 WHERE LIGNE_OPERATION_ID = 5",
           "UPDATE LIGNES_OPERATIONS SET MONTANT = 80 WHERE LIGNE_OPERATION_ID = 5"}},
         {}, 1, ligneB, {QStringLiteral("80.1234")}},
        {"chapitre en minuscules",
         {{"UPDATE CHAPITRES_REFERENCES SET CHAPITRE_REFERENCE_ID = 'b' WHERE CHAPITRE_REFERENCE_ID = 'B'",
           "UPDATE CHAPITRES_REFERENCES SET CHAPITRE_REFERENCE_ID = 'B' WHERE CHAPITRE_REFERENCE_ID = 'b'"},
          {"UPDATE CHAPITRES SET CHAPITRE_REFERENCE_ID = 'b' WHERE CHAPITRE_REFERENCE_ID = 'B'",
           "UPDATE CHAPITRES SET CHAPITRE_REFERENCE_ID = 'B' WHERE CHAPITRE_REFERENCE_ID = 'b'"}},
         {}, 1,
         "SELECT CONCAT(T, '[', CHAPITRE_ID, ']') FROM ("
         "SELECT 'L' AS T, CHAPITRE_ID FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '0311234Y' AND CHAPITRE_ID = 'b' "
         "UNION ALL SELECT CONCAT('C', ANNEE), CHAPITRE_ID FROM CHAPITRES "
         "WHERE ETABLISSEMENT_ID = '0311234Y' AND CHAPITRE_ID = 'b' "
         "UNION ALL SELECT CONCAT('M', ANNEE), CHAPITRE_ID FROM CHAPITRES_MONTANTS "
         "WHERE ETABLISSEMENT_ID = '0311234Y' AND CHAPITRE_ID = 'b') X ORDER BY 1",
         {QStringLiteral("C2010[B  ]"), QStringLiteral("C2011[B  ]"), QStringLiteral("L[B  ]"),
          QStringLiteral("M2010[B  ]")}},
        {"code de gestion en minuscules",
         {{"UPDATE CODES_GESTIONS SET CODE_GESTION = 'eco' WHERE CODE_GESTION_ID = 1",
           "UPDATE CODES_GESTIONS SET CODE_GESTION = 'ECO' WHERE CODE_GESTION_ID = 1"}},
         {}, 1,
         "SELECT CONCAT('G[', GESTION_ID, ']') FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '0311234Y' "
         "AND GESTION_ID = 'ECO' UNION ALL SELECT CONCAT('L[', GESTION_ID, ']') FROM LIGNES_BUDGETAIRES "
         "WHERE ETABLISSEMENT_ID = '0311234Y' AND GESTION_ID = 'ECO'",
         {QStringLiteral("G[ECO  ]"), QStringLiteral("L[ECO  ]")}, 0, "CHAPITRE_ID = 'A1' AND COMPTE_ID = '6068'"},
        {"deux codes de gestion égaux en majuscules",
         {{"INSERT INTO CODES_GESTIONS VALUES (11, '0311234Y', 'eco', 'Économat bis')",
           "DELETE FROM CODES_GESTIONS WHERE CODE_GESTION_ID = 11"}},
         {"Code de gestion ", "la clé « ECO » de CODE_GESTIONS"}, 0, nullptr, {}},
        // Either may come first: the source compares them as one too.
        {"deux codes de gestion égaux pour la base, à l'accent près",
         {{"INSERT INTO CODES_GESTIONS VALUES (11, '0311234Y', 'ÉCO', 'Économat bis')",
           "DELETE FROM CODES_GESTIONS WHERE CODE_GESTION_ID = 11"}},
         {"Code de gestion ", " de CODE_GESTIONS est déjà celle de « ", "« ECO »", "« ÉCO »"}, 0, nullptr, {}},
        // The server's capitals keep "ß": one code to the database, and not SASSA.
        {"deux codes de gestion égaux en majuscules avec ß",
         {{"INSERT INTO CODES_GESTIONS VALUES (11, '0311234Y', 'saßa', 'Un'), (12, '0311234Y', 'SAßA', 'Deux')",
           "DELETE FROM CODES_GESTIONS WHERE CODE_GESTION_ID IN (11, 12)"}},
         {"Code de gestion ", "la clé « SAßA » de CODE_GESTIONS est déjà celle de « "}, 0, nullptr, {}},
        // Two codes to the database, which a line of the first takes as the entry writes it.
        {"un code de gestion avec ß et un code en SS",
         {{"INSERT INTO CODES_GESTIONS VALUES (11, '0311234Y', 'saßa', 'Un'), (12, '0311234Y', 'SASSA', 'Deux')",
           "DELETE FROM CODES_GESTIONS WHERE CODE_GESTION_ID IN (11, 12)"},
          {"INSERT INTO IMPUTATIONS VALUES (14, 101, 2, 11, 4)", "DELETE FROM IMPUTATIONS WHERE IMPUTATION_ID = 14"},
          {"INSERT INTO LIGNES_OPERATIONS VALUES (15, 1, 14, 4)",
           "DELETE FROM LIGNES_OPERATIONS WHERE LIGNE_OPERATION_ID = 15"}},
         {}, 1,
         "SELECT CONCAT('G[', GESTION_ID, ']') FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '0311234Y' "
         "AND GESTION_ID IN ('SAßA', 'SASSA') UNION ALL SELECT CONCAT('L[', GESTION_ID, ']') FROM LIGNES_BUDGETAIRES "
         "WHERE ETABLISSEMENT_ID = '0311234Y' AND GESTION_ID IN ('SAßA', 'SASSA') ORDER BY 1",
         {QStringLiteral("G[SASSA]"), QStringLiteral("G[SAßA ]"), QStringLiteral("L[SAßA ]")}, 0,
         "CHAPITRE_ID = 'A1' AND GESTION_ID = 'SAßA'"},
        {"type de chapitre en minuscules",
         {{"UPDATE CHAPITRES_REFERENCES SET UTILISATION = 'd' WHERE CHAPITRE_REFERENCE_ID = 'A1'",
           "UPDATE CHAPITRES_REFERENCES SET UTILISATION = 'D' WHERE CHAPITRE_REFERENCE_ID = 'A1'"},
          {"UPDATE CHAPITRES SET UTILISATION = 'd' WHERE CHAPITRE_ID = 101",
           "UPDATE CHAPITRES SET UTILISATION = 'D' WHERE CHAPITRE_ID = 101"}},
         {}, 1,
         "SELECT DISTINCT CONCAT(T, '[', TYPE_CHAPITRE, ']') FROM (SELECT 'C' AS T, TYPE_CHAPITRE FROM CHAPITRES "
         "WHERE ETABLISSEMENT_ID = '0311234Y' AND CHAPITRE_ID = 'A1' UNION ALL SELECT 'L', TYPE_CHAPITRE FROM "
         "LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '0311234Y' AND CHAPITRE_ID = 'A1' UNION ALL SELECT 'M', "
         "TYPE_CHAPITRE FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = '0311234Y' AND CHAPITRE_ID = 'A1') X "
         "ORDER BY 1",
         {QStringLiteral("C[D]"), QStringLiteral("L[D]"), QStringLiteral("M[D]")}, 0,
         "CHAPITRE_ID = 'A1' AND COMPTE_ID = '6063'"},
        {"établissement rattaché et sous-catégorie en minuscules",
         {{"UPDATE SACD_SUPPORTES SET SACD_ID = '0311240e'", "UPDATE SACD_SUPPORTES SET SACD_ID = '0311240E'"},
          {"UPDATE LIGNES_SAH SET CODE_SAH = 'in0' WHERE CODE_SAH = 'IN0'",
           "UPDATE LIGNES_SAH SET CODE_SAH = 'IN0' WHERE CODE_SAH = 'in0'"}},
         {}, 1,
         "SELECT CONCAT('R[', ETAB_ID, ']') FROM ETAB_SACD WHERE ETABLISSEMENT_ID = '0311234Y' UNION ALL "
         "SELECT CONCAT('S[', SAH_ID, ']') FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '0311234Y' ORDER BY 1",
         {QStringLiteral("R[0311240E]"), QStringLiteral("S[CM]"), QStringLiteral("S[IN0]")}},
        // Either may come first.
        {"deux établissements rattachés égaux en majuscules",
         {{"INSERT INTO SACD_SUPPORTES VALUES ('0311240e', '0311234Y', 'LYCEE RATTACHE BIS')",
           "DELETE FROM SACD_SUPPORTES WHERE PATRONYME = 'LYCEE RATTACHE BIS'"}},
         {"Établissement rattaché 0311240", "la clé « 0311240E » de ETAB_SACD est déjà celle de « 0311240", "0311240e"},
         0, nullptr, {}},
        {"numéro d'établissement en minuscules", numeroEnMinuscules(), {}, 1, numerosMinuscules, {QStringLiteral("0")}, 0,
         "CHAPITRE_ID = 'A1' AND COMPTE_ID = '6068'", "0311234y"},
        // The capital of µ is a Greek letter latin1 lacks.
        {"numéro d'établissement sans majuscule dans la base",
         {{"UPDATE ETABLISSEMENTS SET ETABLISSEMENT_ID = '0311234µ' WHERE ETABLISSEMENT_ID = '0311234Y'",
           "UPDATE ETABLISSEMENTS SET ETABLISSEMENT_ID = '0311234Y' WHERE ETABLISSEMENT_ID = '0311234µ'"}},
         {"Numéro d'établissement « 0311234µ » incorrect"}, 0, nullptr, {}, 0, nullptr, "0311234µ"},
        // A later decision's line of 20 on chapter B, beside the fixture's one.
        {"deux montants sans date de saisie",
         {{"INSERT INTO LIGNES_OPERATIONS VALUES (16, 3, 4, 20)",
           "DELETE FROM LIGNES_OPERATIONS WHERE LIGNE_OPERATION_ID = 16"}},
         {}, 2, ligneB, {QStringLiteral("80.0000")}},
    };
    dm->KeyIniFile->SetKey(QStringLiteral("VEK\\MIGRATE"));
    // Without this option the case on the subcategory in small letters could not expect rows in
    // SOUS_CATEGORIES. It is written once, before the first run, and stays in force for the whole
    // loop.
    dm->KeyIniFile->WriteValue(QStringLiteral("SousCategories"), QStringLiteral("O"));
    // An establishment migrated before: a refusal keeps it as it was.
    ASSERT_TRUE(migre(kEtab));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Taken anew for each case, since an accepted case changes the database and the next
        // refusal must be compared with that state.
        const QString avant = contenuBase();
        logged.clear();
        // Declared before the block so that the outcome outlives the altered source.
        Issue issue;
        {
            // The block confines the changes to the run itself. The checks that follow, and the
            // continue that skips some of them, therefore work with the source already set back.
            const SourceChanges changes(c.changes);
            // Decoded as UTF-8 because one of the numbers ends in µ, which is not an ASCII
            // character.
            issue = migreRun(QString::fromUtf8(c.etab));
        }
        // A run must succeed exactly when no refusal fragment is listed; the actual refusal is
        // printed to explain a surprise.
        EXPECT_EQ(issue.ok, c.refus.isEmpty()) << issue.refus.toStdString();
        for (const QString &nomme : c.refus)
            EXPECT_TRUE(issue.refus.contains(nomme)) << issue.refus.toStdString() << "\n  sans : " << nomme.toStdString();
        if (!c.refus.isEmpty()) {
            // The log must carry the same sentence as the result, so a user reading the journal
            // learns which row stopped the run.
            EXPECT_TRUE(journal(QStringLiteral("Erreur"), QStringLiteral("KWEN : ") + issue.refus, QStringLiteral("Migration")));
            // Compares the whole content before and after, including what the earlier migration of
            // this establishment had written: a refused run may not have replaced or removed it.
            EXPECT_EQ(contenuBase(), avant);
            continue;
        }
        EXPECT_TRUE(issue.refus.isEmpty());
        EXPECT_EQ(issue.ecartees, c.ecartees);
        // The summary names 0311234Y even when the source spells the number with a small y,
        // because the run works with the number in capitals.
        EXPECT_TRUE(journal(QStringLiteral("Avertissement"),
                            QStringLiteral("KWEN : %1 ligne(s) budgétaire(s) sans date de saisie non reprise(s) pour "
                                           "l'établissement 0311234Y").arg(c.ecartees)));
        EXPECT_EQ(lignes(QString::fromUtf8(c.sql)), c.rows);
        // Counts the warnings given per imputation, recognised by their ending. The summary
        // checked next ends with the establishment's number and is not counted among them.
        const auto budgeteNul = [](const LoggedMessage &m) {
            return m.type == u"Avertissement" && m.msg.endsWith(QStringLiteral(" : montant budgété absent, repris à 0"));
        };
        EXPECT_EQ(std::count_if(logged.cbegin(), logged.cend(), budgeteNul), c.budgetesNuls);
        // Expected only when there is something to report: with a count of 0 the sentence
        // beginning "0 imputation(s)" must be absent from the log.
        EXPECT_EQ(journal(QStringLiteral("Avertissement"),
                          QStringLiteral("KWEN : %1 imputation(s) sans montant budgété reprise(s) à 0 pour "
                                         "l'établissement 0311234Y").arg(c.budgetesNuls)),
                  c.budgetesNuls > 0);
        // Proves that a copied line is usable and not merely stored: the entry's own procedure
        // rewrites it and must answer 0. This is where codes in the wrong case, or a code with ß,
        // would show up as not matching.
        if (c.ligne) {
            EXPECT_EQ(ReecritLigneBudgetaire(*dm, TestDatabase::shared().admin(),
                                             QStringLiteral("ETABLISSEMENT_ID = '0311234Y' AND ") + QString::fromUtf8(c.ligne)),
                      0);
        }
    }
}

} // namespace

namespace {

QStringList Texts(const QJsonValue &record)
{
    // The order of the fields is kept, since the callers find columns by position. A value that is
    // not a JSON string would become an empty text, so the amounts are compared as the text the
    // reader delivers, for example 1350.0000.
    QStringList texts;
    for (const QJsonValue &value : record.toArray())
        texts << value.toString();
    return texts;
}

// After a migration the running year's chapter amounts are its lines' sums,
// balanced; every reader of that year agrees with them: pieces B1.2 to B1.5
// print them in the reminder column, FPB1 holds them as RAPPEL (with the
// first section's excess whatever its sign), and SPCALCULCUMULS sends the
// same totals to a supporting establishment.
TEST_F(MigrationRunTest, TheRunningYearsChapterAmountsAreItsLinesSums)
{
    struct Case
    {
        const char *title;
        // Changes to the source for the duration of the migration; an empty list migrates the
        // fixture as it is.
        QList<std::pair<const char *, const char *>> changes;
        QList<QStringList> fpb1;   // CODE, LIBEL, CHADR, RAPPEL, PROPOS: the whole file, or the rows named
        // True compares the complete file, including the order of its rows; false only looks for
        // the listed rows among the others.
        bool entier;
        // In column order, first section, second section and result. The result carries no sign:
        // 3439.8766 stands for a deficit in the second case.
        QStringList cumuls;        // SEC1_COURS, SEC2_COURS, EXC_COURS
    };
    // The same two labels serve both sections with the sides exchanged: the excess is RE1 among
    // the expenses and RE2 among the receipts, the deficit the other way round.
    const QString re = QStringLiteral("EXCEDENT DE L'EXERCICE"), deficit = QStringLiteral("DEFICIT DE L'EXERCICE");
    // Excess: 7000.1234 - 3440 = 3560.1234; the second section totals 700 + 3560.1234 = 4260.1234,
    // the gross is 11260.2468, and less 3560.1234 it leaves 7700.1234 net. Deficit: expenses reach
    // 10440, so RE1 on the expense side is -3439.8766 and brings T1 back to 7000.1234, while the
    // gross still starts from 10440: 10440 + 4139.8766 = 14579.8766.
    const QList<Case> cases = {
        // First section 3 440 of expenses, 7 000.1234 of receipts; second 700 each.
        {"excédent", {},
         {{"A1", "Enseignement", "D", "1350.0000", "0.0000"},
          {"B", "Vie de l'élève", "D", "80.0000", "0.0000"},
          {"TSG", "TOTAL SERVICE GENERAL", "D", "1430.0000", "0.0000"},
          {"FC", "Formation continue GRETA", "D", "10.0000", "0.0000"},
          {"R1", "Restauration et hébergement", "D", "2000.0000", "0.0000"},
          {"TSS", "TOTAL SERVICES SPECIAUX", "D", "2010.0000", "0.0000"},
          {"T1S", "TOTAL 1ERE SECTION", "D", "3440.0000", "0.0000"},
          {"RE1", re, "D", "3560.1234", "0.0000"},
          {"T1", "TOTAL", "D", "7000.1234", "0.0000"},
          {"ZD", "BUDGET PRINCIPAL", "D", "700.0000", "0.0000"},
          {"RE2", deficit, "D", "0.0000", "0.0000"},
          {"FDR", "AUGMENTATION DU FOND DE ROUL.", "D", "3560.1234", "0.0000"},
          {"T2", "TOTAL", "D", "4260.1234", "0.0000"},
          {"TBR", "TOTAL BRUT", "D", "11260.2468", "0.0000"},
          {"DED", "A DEDUIRE", "D", "3560.1234", "0.0000"},
          {"TNT", "TOTAL NET", "D", "7700.1234", "0.0000"},
          {"RG", "Recettes du service général", "R", "5000.1234", "0.0000"},
          {"TSG", "TOTAL SERVICE GENERAL", "R", "5000.1234", "0.0000"},
          {"R1", "Restauration et hébergement", "R", "2000.0000", "0.0000"},
          {"TSS", "TOTAL SERVICES SPECIAUX", "R", "2000.0000", "0.0000"},
          {"T1S", "TOTAL 1ERE SECTION", "R", "7000.1234", "0.0000"},
          {"RE1", deficit, "R", "0.0000", "0.0000"},
          {"T1", "TOTAL", "R", "7000.1234", "0.0000"},
          {"ZR", "BUDGET PRINCIPAL", "R", "700.0000", "0.0000"},
          {"RE2", re, "R", "3560.1234", "0.0000"},
          {"FDR", "DIMINUTION DU FOND DE ROUL.", "R", "0.0000", "0.0000"},
          {"T2", "TOTAL", "R", "4260.1234", "0.0000"},
          {"TBR", "TOTAL BRUT", "R", "11260.2468", "0.0000"},
          {"DED", "A DEDUIRE", "R", "3560.1234", "0.0000"},
          {"TNT", "TOTAL NET", "R", "7700.1234", "0.0000"}},
         true,
         {"7000.1234", "4260.1234", "3560.1234"}},
        // Catering expenses of 9 000: the first section runs 3 439.8766 short.
        {"déficit",
         {{"UPDATE LIGNES_OPERATIONS SET MONTANT = 9000 WHERE LIGNE_OPERATION_ID = 7",
           "UPDATE LIGNES_OPERATIONS SET MONTANT = 2000 WHERE LIGNE_OPERATION_ID = 7"}},
         {{"R1", "Restauration et hébergement", "D", "9000.0000", "0.0000"},
          {"T1S", "TOTAL 1ERE SECTION", "D", "10440.0000", "0.0000"},
          {"RE1", re, "D", "-3439.8766", "0.0000"},
          {"T1", "TOTAL", "D", "7000.1234", "0.0000"},
          {"RE2", deficit, "D", "3439.8766", "0.0000"},
          {"T2", "TOTAL", "D", "4139.8766", "0.0000"},
          {"TBR", "TOTAL BRUT", "D", "14579.8766", "0.0000"},
          {"TNT", "TOTAL NET", "D", "11140.0000", "0.0000"},
          {"RE1", deficit, "R", "3439.8766", "0.0000"},
          {"T1", "TOTAL", "R", "10440.0000", "0.0000"},
          {"FDR", "DIMINUTION DU FOND DE ROUL.", "R", "3439.8766", "0.0000"},
          {"T2", "TOTAL", "R", "4139.8766", "0.0000"}},
         false,
         {"10440.0000", "4139.8766", "3439.8766"}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        {
            // Only the migration sees the altered source; the exports and comparisons below read
            // the migrated database.
            const SourceChanges changes(c.changes);
            ASSERT_TRUE(migre(kEtab));
        }
        // These globals are what the print module works from, so they are set before it is
        // created. They are assigned in each case, with the mask of two decimals that the printed
        // pieces are expected to show.
        EtabCourant = kEtab;
        LibelleEtabCourant = QStringLiteral("LYCEE PIERRE DE FERMAT");
        TypeSACDEtabCourant = u'A';
        MasqueMontant = AmountMask::forDecimals(2);
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
        TdmPrintB1 print(*dm);

        // FPB1 as an outside program reads it, written with FDVP as the extraction does.
        const QString folder = dir.filePath(QString::fromUtf8(c.title));
        QDir().mkpath(folder);
        print.ExportFPB1(folder);
        print.ExportFDVP(folder);
        QList<QStringList> fpb1;
        // The file name ends with the last three characters of the establishment's number:
        // 0311234Y gives 34Y.
        for (const QJsonValue &record : readWithDbfread(QDir(folder).filePath(QStringLiteral("FPB134Y.dbf")))["records"].toArray())
            fpb1 << Texts(record);
        // Comparing the lists also catches a row too many, a repeated row or a change of order,
        // which the search for single rows below would not notice.
        if (c.entier) {
            EXPECT_EQ(fpb1, c.fpb1);
        }
        for (const QStringList &row : c.fpb1)
            EXPECT_TRUE(fpb1.contains(row)) << row.join(u'|').toStdString();
        // The side is needed besides the code, because codes such as R1, TSG and T1 occur among
        // both expenses and receipts. All matches are returned, so comparing with a one-element
        // list fails when the row is missing and also when it is repeated.
        const auto rappel = [&fpb1](const QString &code, const QString &chadr) {
            QStringList found;
            for (const QStringList &row : fpb1)
                if (row.value(0) == code && row.value(2) == chadr)
                    found << row.value(3);
            return found;
        };
        // Chapter by chapter, the migrated lines' sums (the capital chapters in their section's row).
        const QStringList sommes = lignes(QStringLiteral(
            "SELECT IF(C.CODE_SERVICE = 'Z', CONCAT('Z', L.TYPE_CHAPITRE), TRIM(L.CHAPITRE_ID)), L.TYPE_CHAPITRE, "
            "CAST(SUM(L.MONTANT) AS CHAR) FROM LIGNES_BUDGETAIRES L JOIN CHAPITRES C ON C.ETABLISSEMENT_ID = "
            "L.ETABLISSEMENT_ID AND C.ANNEE = L.ANNEE AND C.CHAPITRE_ID = L.CHAPITRE_ID "
            "WHERE L.ETABLISSEMENT_ID = '0311234Y' AND L.ANNEE = 2010 GROUP BY 1, 2"));
        // The ten migrated lines fall into eight groups: A1 and RG have two lines each. On the
        // expense side these are A1, B, FC, R1 and ZD, on the receipt side RG, R1 and ZR. The
        // count also keeps the loop below from passing on an empty result.
        EXPECT_EQ(sommes.size(), 8);
        for (const QString &somme : sommes) {
            const QStringList parts = somme.split(u'|');
            // The three parts are code, side and sum. The expected value is a list of one, so
            // exactly one row of the file must carry that sum.
            EXPECT_EQ(rappel(parts[0], parts[1]), QStringList{parts[2]}) << somme.toStdString();
        }
        // The chapter amounts are balanced, as the entry keeps them.
        EXPECT_EQ(valeur(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = '0311234Y' "
                                        "AND ANNEE = 2010 AND MONTANT_TOTAL = MONTANT_ENCOURS")),
                  QStringLiteral("8"));

        // The budget's printout reads the running year from the same amounts.
        admin(QStringLiteral("CALL spprintbudgetchapitre('0311234Y', 2011, 2010)"));
        // Both sides are read from the database, so the comparison holds for the excess and the
        // deficit without fixed figures. Here the capital chapters appear under their own codes,
        // not gathered under Z as in the file.
        EXPECT_EQ(lignes(QStringLiteral("SELECT TRIM(ACHAP), ATYPECHAPITRE, CAST(MONTANT1 AS CHAR) FROM __ma_BudChap "
                                        "ORDER BY 1, 2")),
                  lignes(QStringLiteral("SELECT TRIM(CHAPITRE_ID), TYPE_CHAPITRE, CAST(SUM(MONTANT) AS CHAR) "
                                        "FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '0311234Y' AND ANNEE = 2010 "
                                        "GROUP BY CHAPITRE_ID, TYPE_CHAPITRE ORDER BY 1, 2")));

        // The totals sent to a supporting establishment are the file's.
        {
            // The module exists only for this calculation and is gone before CUMULS is read.
            TdmTransfert transfert(*dm);
            ASSERT_TRUE(transfert.CalculCumuls());
        }
        const QStringList cumuls =
            lignes(QStringLiteral("SELECT CAST(SEC1_COURS AS CHAR), CAST(SEC2_COURS AS CHAR), CAST(EXC_COURS AS CHAR) "
                                  "FROM CUMULS WHERE ETABLISSEMENT_ID = '0311234Y'"));
        // A list of one joined row: a second row for the establishment would fail as well as a
        // wrong amount.
        EXPECT_EQ(cumuls, QStringList{c.cumuls.join(u'|')});
        // Read on the receipt side because there T1 is the section's full total in both cases. On
        // the expense side a deficit enters as a negative excess, giving 7000.1234 where the
        // totals hold 10440.
        EXPECT_EQ(rappel(QStringLiteral("T1"), QStringLiteral("R")), QStringList{c.cumuls[0]});
        EXPECT_EQ(rappel(QStringLiteral("T2"), QStringLiteral("D")), QStringList{c.cumuls[1]});
        // The deduction is the result without its sign, which is how the totals hold it too:
        // 3560.1234 for the excess, 3439.8766 for the deficit.
        EXPECT_EQ(rappel(QStringLiteral("DED"), QStringLiteral("D")), QStringList{c.cumuls[2]});
        // The printed figures below are those of the excess, so the case with partial rows ends
        // here.
        if (!c.entier)
            continue;

        // B1.2 to B1.5 printed: the reminder column, the first of each line.
        Report &report = *print.ppReportAutonome;
        // The report is sent to a file and its dialog switched off before printing, so that the
        // test runs unattended and can read the result back.
        report.printerSetup().outputFileName = dir.filePath(QStringLiteral("pieces.pdf"));
        report.setPrintDialogShown(false);
        print.PrintPiecesGenerales(0, nullptr, 2);
        const QStringList pages = pdfPagesText(dir.filePath(QStringLiteral("pieces.pdf")));
        // The four decimals of the file come out rounded to two, with a blank between thousands:
        // 3560.1234 prints as 3 560.12 and 11260.2468 as 11 260.25.
        const struct { const char *piece, *caption, *rappel; } imprimes[] = {
            {"Pièce B1.2", "A1 Enseignement", "1 350.00"},
            {"Pièce B1.2", "B Vie de l'élève", "80.00"},
            {"Pièce B1.2", "FC Formation continue GRETA", "10.00"},
            {"Pièce B1.2", "R1 Restauration et hébergement", "2 000.00"},
            {"Pièce B1.2", "Total Budget principal (1) (Première section)", "3 440.00"},
            {"Pièce B1.2", "Excédent de l'exercice (Virement à la deuxième section)", "3 560.12"},
            {"Pièce B1.2", "Total", "7 000.12"},
            {"Pièce B1.3", "Budget principal (2) - Deuxième section", "700.00"},
            {"Pièce B1.3", "Augmentation du fonds de roulement (Service général et Services spéciaux)", "3 560.12"},
            {"Pièce B1.3", "Total", "4 260.12"},
            {"Pièce B1.3", "Total brut des dépenses", "11 260.25"},
            {"Pièce B1.3", "Total net des dépenses", "7 700.12"},
            {"Pièce B1.4", "RG Recettes du service général", "5 000.12"},
            {"Pièce B1.4", "R1 Restauration et hébergement", "2 000.00"},
            {"Pièce B1.4", "Total Budget principal (1) (Première section)", "7 000.12"},
            {"Pièce B1.4", "Total", "7 000.12"},
            {"Pièce B1.5", "Budget principal (2) - Deuxième section", "700.00"},
            {"Pièce B1.5", "Excédent de l'exercice (Virement à la première section)", "3 560.12"},
            {"Pièce B1.5", "Total net des recettes", "7 700.12"},
        };
        for (const auto &imprime : imprimes) {
            // The page is chosen first because captions repeat from piece to piece: "Total" stands
            // for 7 000.12 in B1.2 and for 4 260.12 in B1.3.
            const QString page = PieceReadBack::PageText(pages, QString::fromUtf8(imprime.piece));
            const QList<PieceReadBack::PrintedLine> printed =
                PieceReadBack::LinesCaptioned(page, QString::fromUtf8(imprime.caption));
            // Must stop the test here, since first() on an empty list is not allowed; the message
            // tells which piece and caption were not found.
            ASSERT_FALSE(printed.isEmpty()) << imprime.piece << " : " << imprime.caption;
            // The reminder is the first amount on the line. value(0) gives an empty text when the
            // caption has no amount, so that case is reported as a mismatch.
            EXPECT_EQ(printed.first().amounts.value(0), QString::fromUtf8(imprime.rappel))
                << imprime.piece << " : " << imprime.caption;
        }
    }
}

} // namespace
