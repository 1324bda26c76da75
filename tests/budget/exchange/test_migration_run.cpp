// The migration run on the real source fixture and budget database, driven
// through its data modules: the budget lines as the entry reads them, the
// common data of an empty database, the chart type of the copied chart, the
// management codes and the rule of SPUPDATEPLAN.
#include "MigrationFixture.h"

#include "MigrationRun.h"
#include "UdmMgrVek.h"
#include "UdmMgrVuloMy.h"

namespace {

class MigrationRunTest : public MigrationFixture
{
protected:
    // One migration in a transaction, committed when it succeeds.
    bool migre(const QString &etab, QStringList *etats = nullptr)
    {
        TdmMigrateVuloMy source(*dm);
        TdmMigrateVek vek(*dm);
        EXPECT_TRUE(source.ConnexionSource());
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\MIGRATE"));
        dm->KeyIniFile->WriteValue(QStringLiteral("DOS\\Windows"), QStringLiteral(" Windows"));
        dm->StartTrans();
        TMigrationRun run(*dm, source, vek);
        run.OnStatus = [etats](const QString &text) {
            if (etats)
                etats->append(text);
        };
        const bool ok = run.Execute(etab);
        if (ok)
            dm->Commit();
        else
            dm->Rollback();
        return ok;
    }

    static void etablissement(const QString &etab, const QString &type)
    {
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
        bool autreEtablissement;
        QStringList works;
    };
    const QList<Case> cases = {
        {"dernier établissement", false, {QStringLiteral("FC |NULL|A"), QStringLiteral("R1 |Restauration et hébergement|A")}},
        {"un autre établissement reste", true, {QStringLiteral("ZZ|Ancienne|A")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        videBase();
        etablissement(kEtab, QStringLiteral("A"));
        if (c.autreEtablissement)
            etablissement(QStringLiteral("0311241F"), QStringLiteral("A"));
        admin(QStringLiteral("INSERT INTO WORKS VALUES ('ZZ', 'Ancienne', 'A')"));
        admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE) "
                             "VALUES (2009, 'C', '6099', 'Ancien compte')"));
        admin(QStringLiteral("INSERT INTO MIGRATE VALUES ('0999999X', 'O')"));
        QStringList etats;
        ASSERT_TRUE(migre(kEtab, &etats));
        const qsizetype suppression = etats.indexOf(QStringLiteral("Suppression des données communes PLAN_COMPTES"));
        EXPECT_EQ(suppression >= 0, !c.autreEtablissement);
        if (suppression >= 0) {
            EXPECT_EQ(etats.value(suppression + 1), QStringLiteral("Migration de la table de travail WORKS"));
        }
        EXPECT_EQ(lignes(QStringLiteral("SELECT CHANUM, CHALIB, CHARES FROM WORKS ORDER BY CHANUM")), c.works);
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
        QString typeSource;    // empty: the fixture's own
        QString autreType;     // the type of an establishment that remains, if any
        QString typeSacd, typeEtab;
        QStringList plan;      // the chart of the type, both years
    };
    const QStringList planC = {
        QStringLiteral("2010|2184   |D|1"), QStringLiteral("2010|6061   |D|0"), QStringLiteral("2010|7411   |R|0"),
        QStringLiteral("2011|2184   |D|1"), QStringLiteral("2011|6061   |D|0"), QStringLiteral("2011|7411   |R|0")};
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
        if (!c.autreType.isEmpty()) {
            etablissement(QStringLiteral("0311241F"), c.autreType);
            admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, "
                                 "TYPE_UTILISATION) VALUES (2010, '%1', '6063', 'Compte présent', '')")
                      .arg(c.autreType));
        }
        std::unique_ptr<SourceChange> type;
        if (!c.typeSource.isNull())
            type = std::make_unique<SourceChange>(
                QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_SACD = '%1' WHERE ETABLISSEMENT_ID = '%2'").arg(c.typeSource, c.etab),
                QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_SACD = 'A' WHERE ETABLISSEMENT_ID = '%1'").arg(c.etab));
        QStringList etats;
        ASSERT_TRUE(migre(c.etab, &etats));
        EXPECT_EQ(valeur(QStringLiteral("SELECT CONCAT(TYPE_SACD, '|', TYPE_ETAB) FROM ETABLISSEMENTS "
                                        "WHERE ETABLISSEMENT_ID = '%1'").arg(c.etab)),
                  c.typeSacd + u'|' + c.typeEtab);
        const bool copie = c.autreType != c.typeSacd;
        EXPECT_EQ(etats.contains(QStringLiteral("Mise à jour de la table du plan comptable")), copie);
        if (!c.plan.isEmpty()) {
            EXPECT_EQ(lignes(QStringLiteral("SELECT ANNEE, CONCAT(COMPTE_ID), IF(TYPE_UTILISATION = '', 'EMPTY', "
                                            "TYPE_UTILISATION), OP_CAPITAL FROM PLAN_COMPTES WHERE TYPE_ETABLISSEMENT "
                                            "= '%1' ORDER BY ANNEE, COMPTE_ID").arg(c.typeSacd)),
                      c.plan);
        } else {
            EXPECT_EQ(valeur(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE TYPE_ETABLISSEMENT = 'A'")),
                      QStringLiteral("14"));
        }
    }
}

// An account that a removed establishment left in a chart no establishment
// uses any more takes the source's values instead of stopping the copy.
TEST_F(MigrationRunTest, AnAccountLeftInAnUnusedChartTakesTheSourceValues)
{
    etablissement(QStringLiteral("0311241F"), QStringLiteral("C"));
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
        const char *option;
        QStringList codes;
    };
    const QList<Case> cases = {
        {"N", {QStringLiteral("[     ]"), QStringLiteral("[!PAR!]"), QStringLiteral("[ECO  ]"), QStringLiteral("[SPORT]")}},
        {"O",
         {QStringLiteral("[     ]"), QStringLiteral("[!PAR!]"), QStringLiteral("[ECO  ]"), QStringLiteral("[SPORT]"),
          QStringLiteral("[UNUSE]")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        videBase();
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
    admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION) "
                         "VALUES (2010, 'A', '6063', 'a', ''), (2010, 'A', '7411', 'b', NULL), "
                         "(2010, 'A', '2184', 'c', ''), (2010, 'A', '6011', 'd', 'R'), (2010, 'C', '70', 'e', ' '), "
                         "(2010, 'A', '1234567', 'f', 'D')"));
    SqlStoredProc *update = dm->CreateStoredProc(QStringLiteral("SPUPDATEPLAN"), {}, {});
    ASSERT_NO_THROW(update->execProc());
    EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT('[', COMPTE_ID, ']'), COALESCE(TYPE_UTILISATION, 'NULL') "
                                    "FROM PLAN_COMPTES ORDER BY TYPE_ETABLISSEMENT, COMPTE_ID")),
              (QStringList{QStringLiteral("[1234567]|D"), QStringLiteral("[2184   ]|"), QStringLiteral("[6011   ]|R"),
                           QStringLiteral("[6063   ]|D"), QStringLiteral("[7411   ]|R"), QStringLiteral("[70     ]|R")}));
}

} // namespace
