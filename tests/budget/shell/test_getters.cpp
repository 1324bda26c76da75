// The main data module's getters of the establishment and its neighbouring
// tables, their failure styles, the setters, the boarding-service helpers and
// the exchanges' work folder.
#include "GettersFixture.h"

#include "DocumentServices.h"
#include "FormatSettings.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

// Checks the answers, failure handling and side effects of the data module `dm` against a live
// test database. Each test seeds or alters rows through the admin connection, calls `dm`, then
// compares the returned values with the tables, the open state of datasets, the transaction state,
// and the boxes and log entries captured by the fixture in `dialogs` and `logged`. Several calls
// take no establishment and work on the global `EtabCourant`, which some tests reassign before
// calling. Printing goes through handlers in a shared registry, so a test that installs one clears
// it again before its local captures disappear.
const QString kInfo = QStringLiteral("Information");
const QString kErreur = QStringLiteral("Erreur");

// The rows a list query shows for each Tag, switched as the list windows do:
// filtering off, the rule chosen, filtering on.
void expectRowsByTag(SqlDataSet *query, const QList<QPair<int, int>> &rowsByTag)
{
    for (const auto &[tag, rows] : rowsByTag) {
        // The expectation below is one source line for every tag, so the trace is what tells which
        // tag failed.
        SCOPED_TRACE(tag);
        query->setFiltered(false);
        query->setTag(tag);
        query->setFiltered(true);
        EXPECT_EQ(query->recordCount(), rows);
    }
}

} // namespace

using GettersTest = GettersFixture;

// One seeded row read through many getters. The short lookups must leave no dataset open and raise
// no box, whether or not the establishment exists.
TEST_F(GettersTest, EstablishmentRowTextsComeTrimmedAndNullAsEmpty)
{
    EXPECT_EQ(dm->GetStatutJuridique(kEtab), u'1');
    EXPECT_EQ(dm->GetTypeSACD(kRattache), u'C');
    EXPECT_EQ(dm->GetVille(kEtab), QStringLiteral("Lyon"));
    EXPECT_EQ(dm->GetCodePostal(kEtab), QStringLiteral("69002"));
    EXPECT_EQ(dm->GetAdresse(kEtab), QStringLiteral("12 rue Sala"));
    EXPECT_EQ(dm->GetNomChefEtab(kEtab), QStringLiteral("M. Durand"));
    EXPECT_EQ(dm->GetLibelleAcademie(kEtab), QStringLiteral("LYON"));
    EXPECT_EQ(dm->GetNomMinistere(kEtab), QStringLiteral("Education nationale"));
    EXPECT_EQ(dm->GetTelephone(kEtab), QStringLiteral("0478000000"));
    EXPECT_EQ(dm->GetSupportImmobilier(kEtab), QStringLiteral("N"));
    EXPECT_EQ(dm->GetVille(kSupport), QString());
    // Index 0 on this row and index 7 both answer an empty string rather than raising an error.
    EXPECT_EQ(dm->GetResultat(kEtab, 0), QString());
    EXPECT_EQ(dm->GetResultat(kEtab, 7), QString());
    QString code, libelle;
    dm->GetCollectiviteRattachement(kEtab, code, libelle);
    EXPECT_EQ(code, QStringLiteral("REGION"));
    EXPECT_EQ(libelle, QStringLiteral("Auvergne-Rhone-Alpes"));
    EXPECT_TRUE(dm->IsEPCP(kEtab));
    EXPECT_FALSE(dm->GereSAH(kEtab));
    // The getters above must not leave the shared dataset open. `GetChapPrepa` can do so on
    // request, and that case has its own test.
    EXPECT_FALSE(dm->tqEtabs->isOpen());

    // An establishment the table does not hold: the defaults, no message.
    EXPECT_EQ(dm->GetStatutJuridique(QStringLiteral("9999999Z")), QChar());
    EXPECT_FALSE(dm->GereSAH(QStringLiteral("9999999Z")));
    EXPECT_TRUE(dialogs.isEmpty());

    // Values that would change the statement if pasted are only values.
    EXPECT_EQ(dm->GetVille(QStringLiteral("' OR '1'='1")), QString());
}

// The last argument of `GetChapPrepa` decides what happens to `tqEtabs` afterwards: false leaves
// it open on the row read, true closes it.
TEST_F(GettersTest, ChapPrepaKeptOpenAnswersForTheEstablishmentAsked)
{
    QString chap, service;
    dm->GetChapPrepa(kEtab, chap, service, false);
    EXPECT_EQ(chap, QStringLiteral("R1"));
    EXPECT_EQ(service, QStringLiteral("S"));
    EXPECT_TRUE(dm->tqEtabs->isOpen());
    // The row kept open belongs to another establishment: it is read again.
    dm->GetChapPrepa(kSupport, chap, service, true);
    // Empty answers show that the open row was not reused, since that would have given R1 and S
    // again.
    EXPECT_EQ(chap, QString());
    EXPECT_EQ(service, QString());
    EXPECT_FALSE(dm->tqEtabs->isOpen());
}

// A series of small getters, often called before and after an admin change, so that the default
// for a missing row and the value read are both covered.
TEST_F(GettersTest, OtherGetters)
{
    // The list starts with a stale entry. The size of 3 below shows that the getter replaces the
    // content, as appending would give 4.
    QStringList liste{QStringLiteral("ancienne ligne")};
    dm->GetListeEtablissements(liste);
    EXPECT_TRUE(liste.contains(QStringLiteral("0000001B - Lycee Ampere")));
    EXPECT_EQ(liste.size(), 3);

    EXPECT_TRUE(dm->HasSACD(kSupport));
    EXPECT_FALSE(dm->HasSACD(kEtab));
    QString transfert, resultatCA, resultatAut;
    dm->GetEtatSACD(kSupport, kRattache, transfert, resultatCA, resultatAut);
    EXPECT_EQ(transfert, QString());
    // Two of the three columns are filled, so the third output must still come back empty while
    // the others carry values.
    admin(QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = '3', RESULTAT_CA = 'M' WHERE ETAB_ID = '0000003D'"));
    dm->GetEtatSACD(kSupport, kRattache, transfert, resultatCA, resultatAut);
    EXPECT_EQ(transfert, QStringLiteral("3"));
    EXPECT_EQ(resultatCA, QStringLiteral("M"));
    EXPECT_EQ(resultatAut, QString());

    // Chapter identifiers are passed padded to three characters, here and in the rows inserted by
    // these tests.
    EXPECT_EQ(dm->GetCodeServiceChapitre(QStringLiteral("K1 ")), QStringLiteral("Z"));
    EXPECT_EQ(dm->GetCodeServiceChapitre(QStringLiteral("ZZ ")), QString());

    // With no council row the count is 0, not an error. The same call answers 24 once the row
    // exists.
    EXPECT_EQ(dm->GetNbMembresCA(), 0);
    admin(QStringLiteral("INSERT INTO CONSEIL_ADMINISTRATION (ETABLISSEMENT_ID, MEMBRES) VALUES ('0000001B', 24)"));
    EXPECT_EQ(dm->GetNbMembresCA(), 24);

    admin(QStringLiteral("INSERT INTO charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID, DATE_CONVENTION) "
                         "VALUES ('0000001B', 'G', '2010-09-01 00:00:00')"));
    // The getter returns text in the current short date format, so the format is fixed first: the
    // stored 2010-09-01 then reads 01/09/2010.
    FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(dm->GetDateConvention(kEtab), QStringLiteral("01/09/2010"));
    // The dataset stays open after the call. The next line then asks for another establishment and
    // must get an empty text, not the date of the row still open.
    EXPECT_TRUE(dm->tqChargesCommunes->isOpen());
    EXPECT_EQ(dm->GetDateConvention(kSupport), QString());

    EXPECT_FALSE(dm->IsTypeSACDAbsent(u'C'));
    EXPECT_TRUE(dm->IsTypeSACDAbsent(u'E'));
    // No reference row counts as an empty label.
    EXPECT_FALSE(dm->IsChapitreHorsReference(QStringLiteral("A1 ")));
    EXPECT_TRUE(dm->IsChapitreHorsReference(QStringLiteral("ZZ ")));
    // The reference check also depends on this global: with 'E', chapter N counts as outside the
    // reference while A1 remains inside it.
    CodeMetropole = u'E';
    EXPECT_TRUE(dm->IsChapitreHorsReference(QStringLiteral("N  ")));
    EXPECT_FALSE(dm->IsChapitreHorsReference(QStringLiteral("A1 ")));

    // The image's real-estate chapters are C, D and E: the fixture has only C.
    EXPECT_FALSE(dm->IsChapitresImmoComplets());
    // Adding D and E to the fixture's C completes the set for the same establishment and year,
    // which turns the answer to true.
    admin(QStringLiteral("INSERT INTO CHAPITRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, IMMOBILIER) VALUES "
                         "('0000001B', 2011, 'D  ', 1), ('0000001B', 2011, 'E  ', 1)"));
    EXPECT_TRUE(dm->IsChapitresImmoComplets());
}

TEST_F(GettersTest, BoardingServiceOptions)
{
    // Without a state agreement the options are required.
    EXPECT_TRUE(dm->IsParamSAHAbsents(kEtab));
    EXPECT_FALSE(dm->IsEnvoiEleves(kEtab));
    // One row in SAH settles both questions: the options are no longer missing, and the 'O' in
    // ENVOIE is read as yes. With no row, the sending of pupils reads as no.
    admin(QStringLiteral("INSERT INTO SAH (ETABLISSEMENT_ID, ENVOIE) VALUES ('0000001B', 'O')"));
    EXPECT_FALSE(dm->IsParamSAHAbsents(kEtab));
    EXPECT_TRUE(dm->IsEnvoiEleves(kEtab));
    // The row is removed again so that the state agreement alone explains the next answer.
    admin(QStringLiteral("DELETE FROM SAH"));
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET CONVENTION_ETAT = 'O' WHERE ETABLISSEMENT_ID = '0000001B'"));
    EXPECT_FALSE(dm->IsParamSAHAbsents(kEtab));
    EXPECT_TRUE(dialogs.isEmpty());
}

// Every getter with the connection gone: its default, and the box and the log
// its failure style gives.
TEST_F(GettersTest, FailureStyles)
{
    // One getter to call once the connection is closed, with the log text expected from it. An
    // empty text means that neither a box nor a log entry may appear.
    struct Case
    {
        const char *name;
        // Returns true when the getter gave its default. Outputs passed by reference start with
        // another value, such as 5 for a count or "x" in a list, so a getter that leaves them
        // untouched fails.
        std::function<bool(TdmMain &)> answersDefault;
        QString loggedError;   // empty: silent
    };
    const QString etab = kEtab;
    const QList<Case> cases = {
        {"GetStatutJuridique", [&](TdmMain &d) { return d.GetStatutJuridique(etab).isNull(); },
         QStringLiteral("Impossible de lire le statut juridique de 0000001B")},
        {"GetTypeSACD", [&](TdmMain &d) { return d.GetTypeSACD(etab).isNull(); },
         QStringLiteral("Impossible de lire le type du SACD de 0000001B")},
        {"GereSAH", [&](TdmMain &d) { return !d.GereSAH(etab); },
         QStringLiteral("Impossible de déterminer si l'établissement 0000001B gère un SAH.")},
        {"IsConventionEtat", [&](TdmMain &d) { return !d.IsConventionEtat(etab); },
         QStringLiteral("Impossible de lire la convention de 0000001B")},
        {"IsSupportImmobilier", [&](TdmMain &d) { return !d.IsSupportImmobilier(etab); },
         QStringLiteral("Impossible de lire si l'établissement 0000001B")},
        {"IsChapitreDesequilibre", [&](TdmMain &d) { return !d.IsChapitreDesequilibre(etab); },
         QStringLiteral("KWEN : Impossible de lire si les chapitres de l'établissement 0000001B sont déséquilibrés")},
        {"HasChapitreImmobilier", [&](TdmMain &d) { return !d.HasChapitreImmobilier(); },
         QStringLiteral("Impossible de lire s'il existe des chapitres immobiliers")},
        {"GetListeEtablissements", [&](TdmMain &d) { QStringList l{QStringLiteral("x")}; d.GetListeEtablissements(l); return l.isEmpty(); },
         QStringLiteral("Impossible d'ouvrir la liste des établissement")},
        {"GetVille", [&](TdmMain &d) { return d.GetVille(etab).isEmpty(); }, {}},
        {"GetEdition", [&](TdmMain &d) { return d.GetEdition(etab, 0).isEmpty(); }, {}},
        {"GetDateConvention", [&](TdmMain &d) { return d.GetDateConvention(etab).isEmpty(); }, {}},
        {"HasSACD", [&](TdmMain &d) { return !d.HasSACD(etab); }, {}},
        {"GetCodeServiceChapitre", [&](TdmMain &d) { return d.GetCodeServiceChapitre(QStringLiteral("A1 ")).isEmpty(); }, {}},
        {"IsChapitresImmoComplets", [&](TdmMain &d) { return !d.IsChapitresImmoComplets(); }, {}},
        {"GetNbMembresCA", [&](TdmMain &d) { return d.GetNbMembresCA() == 0; }, {}},
        {"IsSousCategoriesVides", [&](TdmMain &d) { int n = 5; return d.IsSousCategoriesVides({}, n) && n == 0; }, {}},
    };
    // The lambdas above have only been stored so far. They run in the loop below, after the
    // connection is closed.
    dm->CloseConnection();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both captures are emptied for each case, so the counts checked below belong to one
        // getter alone.
        dialogs.clear();
        logged.clear();
        EXPECT_TRUE(c.answersDefault(*dm));
        if (c.loggedError.isEmpty()) {
            EXPECT_TRUE(dialogs.isEmpty());
            EXPECT_TRUE(logged.isEmpty());
        } else {
            // An assertion that stops the test is needed here, because the next lines read the
            // first element of the list.
            ASSERT_EQ(dialogs.size(), 1);
            // The user sees the same general text for every logged failure; the detail naming the
            // establishment or the question goes to the log.
            EXPECT_EQ(dialogs.at(0).text, QStringLiteral("Erreurs, consulter le log."));
            EXPECT_EQ(dialogs.at(0).kind, int(mkError));
            EXPECT_EQ(logCount(kErreur, c.loggedError), 1);
        }
    }
    // No failing getter may leave a wait cursor behind, which would otherwise stay on for the
    // whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The others pass the failure to the caller.
    dialogs.clear();
    // These calls let the database error through and show no box themselves, so their callers must
    // be ready to catch it.
    EXPECT_THROW(dm->IsMigrated(kEtab), DatabaseError);
    EXPECT_THROW(dm->HasLignesBudgetaires(), DatabaseError);
    EXPECT_THROW(dm->IsSACDANiveau(u'2'), DatabaseError);
    EXPECT_THROW(dm->IsDesequilibre6588_7588(kEtab), DatabaseError);
    EXPECT_THROW(dm->IsLignesSAHVides({}), DatabaseError);
    EXPECT_THROW(dm->IsEPCP(kEtab), DatabaseError);
    QString a, b, c;
    EXPECT_THROW(dm->GetEtatSACD(kSupport, kRattache, a, b, c), DatabaseError);
    EXPECT_TRUE(dialogs.isEmpty());
}

// The two setters differ: the CA flag is written once and later calls are ignored, while the AC
// flag is written and logged at each call. Both act on `EtabCourant`.
TEST_F(GettersTest, EditionFlags)
{
    dm->SetEditionCA(QStringLiteral("O"));
    dm->SetEditionCA(QStringLiteral("N"));   // already 'O': nothing written
    EXPECT_EQ(dm->GetEdition(kEtab, 0), QStringLiteral("O"));
    // Two calls but a single log entry: the second, with 'N', neither changed the flag nor logged
    // anything.
    EXPECT_EQ(logCount(kInfo, QStringLiteral("Mise à jour de EDITION_CA par O de l'établissement 0000001B réussie")), 1);
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("Mise à jour de EDITION_CA par O de l'établissement 0000001B réussie"),
                       QStringLiteral("Edition CA")));

    dm->SetEditionAC(QStringLiteral("O"));
    dm->SetEditionAC(QStringLiteral("O"));
    EXPECT_EQ(logCount(kInfo, QStringLiteral("Mise à jour de EDITION_AC par O de l'établissement 0000001B réussie")), 2);
    EXPECT_EQ(dm->GetEdition(kEtab, 1), QStringLiteral("O"));
    EXPECT_TRUE(dialogs.isEmpty());

    // An establishment that is not there is not marked: the failure is said.
    EtabCourant = QStringLiteral("9999999Z");
    dm->SetEditionAC(QStringLiteral("O"));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("Impossible de mettre à jour l'édition AC."));
    EXPECT_TRUE(hasLog(kErreur, QStringLiteral("Impossible de mettre à jour EDITION_AC par O de l'établissement 9999999Z"),
                       QStringLiteral("Edition AC")));
}

// A missing row reads as not migrated. Clearing the flag keeps the row and changes its value, so
// after three calls the table still holds exactly one row.
TEST_F(GettersTest, MigrationFlag)
{
    EXPECT_FALSE(dm->IsMigrated(kEtab));
    dm->SetMigrated(kEtab, true);
    EXPECT_TRUE(dm->IsMigrated(kEtab));
    // The row is there with the same value: updated, not inserted twice.
    dm->SetMigrated(kEtab, true);
    dm->SetMigrated(kEtab, false);
    EXPECT_FALSE(dm->IsMigrated(kEtab));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COUNT(*) FROM MIGRATE")).toInt(), 1);
}

TEST_F(GettersTest, LignesSAHFromSubCategories)
{
    int err = 0;
    // Having no sub-category is not an error: the code stays 0 and no line is created.
    dm->CreeLignesSAH(err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(dm->IsLignesSAHVides({}));
    // Starting from -1 shows that the count is really written when the answer is empty.
    int count = -1;
    EXPECT_TRUE(dm->IsSousCategoriesVides({}, count));
    EXPECT_EQ(count, 0);

    admin(QStringLiteral("INSERT INTO SOUS_CATEGORIES (SOUS_CAT_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT) VALUES "
                         "(0, '0000001B', 'IN1', 'Internes', NULL), (0, '0000001B', 'DP2', 'Demi-pension', NULL), "
                         "(0, '0000001B', 'DP2', 'Forfait 4 jours', NULL), (0, '0000002C', 'IN1', 'Autres', NULL)"));
    EXPECT_FALSE(dm->IsSousCategoriesVides({}, count));
    // Four rows were inserted but one belongs to 0000002C, so three count here. Restricting to DP2
    // leaves two.
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(dm->IsSousCategoriesVides(QStringLiteral("DP2"), count));
    EXPECT_EQ(count, 2);

    err = 1;   // a caller's earlier failure: nothing is done
    // The error code is an input as well as an output: with 1 on entry the call returns without
    // creating lines, so a chain of steps can share one variable.
    dm->CreeLignesSAH(err);
    EXPECT_TRUE(dm->IsLignesSAHVides({}));
    err = 0;
    dm->CreeLignesSAH(err);
    EXPECT_EQ(err, 0);
    QSqlQuery rows(TestDatabase::shared().admin());
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT SAH_ID, LIBELLE, LIGNE_PCC FROM LIGNES_SAH ORDER BY LIGNE_ID")));
    QStringList lignes;
    while (rows.next())
        lignes << rows.value(0).toString() + u'/' + rows.value(1).toString() + u'/' + rows.value(2).toString();
    // IN1 was inserted first, yet the DP2 lines have the lower identifiers: lines are created in
    // category order, then by label here. Each gets 1 in LIGNE_PCC, and the 'Autres' row of the
    // other establishment is left out.
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("DP2/Demi-pension/1"), QStringLiteral("DP2/Forfait 4 jours/1"),
                                   QStringLiteral("IN1/Internes/1")}));
    EXPECT_FALSE(dm->IsLignesSAHVides(QStringLiteral("IN1")));
    EXPECT_TRUE(dm->IsLignesSAHVides(QStringLiteral("RCP")));

    admin(QStringLiteral("INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES "
                         "('0000001B', 'CN', 10), ('0000002C', 'CN', 20)"));
    // A line for another establishment, which the deletion below must spare, as it must the total
    // of 20 inserted above.
    admin(QStringLiteral("INSERT INTO LIGNES_SAH (LIGNE_ID, ETABLISSEMENT_ID, SAH_ID) VALUES (0, '0000002C', 'IN1')"));
    dm->SupprimeSAH();
    // True although the table still holds one row, because the check looks at the current
    // establishment's lines.
    EXPECT_TRUE(dm->IsLignesSAHVides({}));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COUNT(*) FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = '0000001B'")).toInt(), 0);
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COUNT(*) FROM TOTAL_SAH")).toInt(), 1);
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH")).toInt(), 1);
    EXPECT_FALSE(dm->InTransaction());
}

// Creating the lines is all or nothing when the call opens its own transaction. When the caller
// already has one open, the call joins it and leaves the commit or rollback to the caller.
TEST_F(GettersTest, LignesSAHAllOrNone)
{
    admin(QStringLiteral("INSERT INTO SOUS_CATEGORIES (SOUS_CAT_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE) VALUES "
                         "(0, '0000001B', 'IN1', 'Internes'), (0, '0000001B', 'IN2', 'Refusee')"));
    // The server refuses the second row.
    admin(QStringLiteral("CREATE TRIGGER TEST_REFUS_LIGNES_SAH BEFORE INSERT ON LIGNES_SAH FOR EACH ROW "
                         "BEGIN IF NEW.LIBELLE = 'Refusee' THEN "
                         "SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = 'refus de test'; END IF; END"));
    int err = 0;
    dm->CreeLignesSAH(err);
    // Dropped before any check, since a failed ASSERT leaves the test at once and the trigger
    // would stay in the database.
    admin(QStringLiteral("DROP TRIGGER TEST_REFUS_LIGNES_SAH"));
    EXPECT_EQ(err, -1);
    // The row 'Internes' raised no refusal, so finding no line at all shows that the whole batch
    // was rolled back.
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH")).toInt(), 0);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("Impossible de créer les lignes du Service Annexe d'Hébergement."));
    EXPECT_EQ(logCount(kErreur, QStringLiteral("KWEN : Impossible de créer les lignes SAH de l'établissement 0000001B")), 1);
    EXPECT_FALSE(dm->InTransaction());

    // Inside a caller's transaction the rows are the caller's to commit.
    admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE LIBELLE = 'Refusee'"));
    dm->StartTrans();
    err = 0;
    dm->CreeLignesSAH(err);
    // The transaction must still be open after the call. Had the call committed by itself, the
    // rollback would do nothing and the count below would be 1.
    EXPECT_TRUE(dm->InTransaction());
    dm->Rollback();
    EXPECT_EQ(adminValue(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH")).toInt(), 0);
}

TEST_F(GettersTest, ChapterAndChartListFilters)
{
    SqlDataSet *chapitres = dm->tqSelectChapitres;
    chapitres->setParam(QStringLiteral("aetab"), kEtab);
    chapitres->setParam(QStringLiteral("annee"), kAnnee);
    chapitres->open();
    // Tags 0 and 9 both show the five chapters, so a tag without a rule of its own filters
    // nothing. Tags 1 to 5 each narrow the list.
    expectRowsByTag(chapitres, {{0, 5}, {1, 3}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {9, 5}});
    chapitres->close();

    // The year's accounts are cleared first, so the counts depend on the five rows inserted next
    // and on nothing else.
    admin(QStringLiteral("DELETE FROM PLAN_COMPTES WHERE ANNEE = 2011"));
    admin(QStringLiteral("INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, TYPE_UTILISATION, OP_CAPITAL) VALUES "
                         "(2011, 'A', '6061   ', 'D', 0), (2011, 'A', '7067   ', 'R', 0), (2011, 'A', '2183   ', 'D', 1), "
                         "(2011, 'A', '4110   ', '', 0), (2011, 'C', '6062   ', 'D', 0)"));
    SqlDataSet *plans = dm->tqSelectPlans;
    plans->setParam(QStringLiteral("annee"), kAnnee);
    plans->setParam(QStringLiteral("atype_etablissement"), QStringLiteral("A"));
    plans->open();
    // The type parameter removes account 6062, which leaves four rows. Two of them are 'D', 6061
    // and 2183, yet no rule shows two rows, so none selects on 'D' alone; OP_CAPITAL tells the two
    // apart.
    expectRowsByTag(plans, {{0, 4}, {1, 1}, {2, 1}, {3, 1}});
    plans->close();
}

TEST_F(GettersTest, ContributionsCheckAndDisequilibrium)
{
    // The number of decimals in this format sets the precision of the comparison below: with two,
    // 100.0000 and 100.0040 differ by 0.0040, which counts as zero.
    FormatMontant = QStringLiteral("%15.2f");
    EXPECT_FALSE(dm->IsDesequilibre6588_7588(kEtab));
    admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES "
                         "('0000001B', 2011, 'A1 ', '6588   ', '     ', 100.0000, 'D'), "
                         "('0000001B', 2011, 'RG ', '7588   ', '     ', 100.0040, 'R'), "
                         "('0000001B', 2011, 'C  ', '6063   ', '     ', 50.0000, 'D')"));
    // A difference beyond the currency's decimals is no difference.
    EXPECT_FALSE(dm->IsDesequilibre6588_7588(kEtab));
    // The gap is now 0.01, the smallest amount that two decimals can show, and the answer changes.
    admin(QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = 100.0100 WHERE COMPTE_ID = '7588'"));
    EXPECT_TRUE(dm->IsDesequilibre6588_7588(kEtab));

    SqlDataSet *deseq = dm->tqDeseqContribServices;
    deseq->setParam(QStringLiteral("AEtab"), kEtab);
    deseq->setParam(QStringLiteral("AYear"), kAnnee);
    deseq->open();
    ASSERT_EQ(deseq->recordCount(), 2);   // A1 and RG; C has lines on neither account
    EXPECT_EQ(deseq->field(QStringLiteral("CHAPITRE_ID")).asString().trimmed(), QStringLiteral("A1"));
    // The format pads to 15 characters, hence the trim before comparing.
    EXPECT_EQ(deseq->field(QStringLiteral("MONT6588")).displayText().trimmed(), QStringLiteral("100.00"));
    // A1 has no line on account 7588, and the missing amount is shown as an empty text, not as
    // 0.00.
    EXPECT_EQ(deseq->field(QStringLiteral("MONT7588")).displayText(), QString());
    deseq->next();
    // Raw amounts count ten-thousandths: 1000100 is 100.0100.
    EXPECT_EQ(deseq->field(QStringLiteral("MONT7588")).asMontant(), Montant::fromRaw(1000100));
    deseq->close();

    // Expenses 1000 + 100 against receipts 1000 + 100.01 (the chapter amounts
    // follow their lines here).
    admin(QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = MONTANT_ENCOURS"));
    // The result is expenses minus receipts: 1100.00 - 1100.01 = -0.01, which is -100 in raw
    // units.
    EXPECT_EQ(dm->GetDesequilibre(kEtab), -Montant::fromRaw(100));
}

// The batch starts from the current establishment and prints the forecasts of those attached to
// it, calling the registered handler for each one it retains.
TEST_F(GettersTest, ForecastsOfTheAttachedEstablishments)
{
    EtabCourant = kSupport;
    // Only 0000003D has a forecast amount; without a registered print the
    // batch says so instead of pretending to print.
    EXPECT_THROW(dm->PrintEPCPSACD(1), ServiceUnavailable);

    QStringList printed;
    // The handler keeps a reference to the local list, so it must be removed from the registry
    // before this test ends.
    BudgetDocumentsRegistry().PrintEtatPrevisionnel = [&](const QString &etab, const QString &patronyme, int docType) {
        printed << QStringLiteral("%1|%2|%3").arg(etab, patronyme).arg(docType);
    };
    dm->PrintEPCPSACD(2);
    BudgetDocumentsRegistry().PrintEtatPrevisionnel = nullptr;
    // A single entry shows that the attached establishment was printed once, under its own
    // identifier and name, with the document type 2 handed on unchanged.
    EXPECT_EQ(printed, QStringList{QStringLiteral("0000003D|College Rattache|2")});

    EXPECT_FALSE(dm->IsNomenclaturesMarchesVides(kRattache));
    EXPECT_TRUE(dm->IsNomenclaturesMarchesVides(kEtab));
    EXPECT_TRUE(dm->HasNomenclatureSansSeuil(kRattache));
    EXPECT_TRUE(dm->HasNomenclatureSansSeuil(QStringLiteral("0000004E")));
    // This establishment has no nomenclature at all, as checked above, so there is none that could
    // lack a threshold.
    EXPECT_FALSE(dm->HasNomenclatureSansSeuil(kEtab));
}

TEST_F(GettersTest, PiecesB14AndB7GoThroughTheDocuments)
{
    EXPECT_THROW(dm->PrintPieceB14(1, 0, true), ServiceUnavailable);
    // Written as try and catch because the message is checked too, not just the type of the
    // exception.
    try {
        dm->PrintPieceB7(1, 0);
        FAIL() << "pas d'erreur";
    } catch (const ServiceUnavailable &e) {
        EXPECT_EQ(e.message(), QStringLiteral("L'impression de la pièce B7 n'est pas disponible dans cette version du programme."));
    }
    int calls = 0;
    BudgetDocumentsRegistry().PrintPieceB14 = [&](int destination, int docType, bool nomSaisie) {
        // The condition adds 1 only when all three arguments arrive as passed. A call with wrong
        // or swapped values leaves the counter at 0.
        calls += destination == 0 && docType == 2 && nomSaisie;
    };
    dm->PrintPieceB14(0, 2, true);
    BudgetDocumentsRegistry().PrintPieceB14 = nullptr;
    EXPECT_EQ(calls, 1);
}

TEST_F(GettersTest, ExchangeWorkFolder)
{
    QTemporaryDir system;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // On Unix, Qt takes the temporary folder from TMPDIR, so the work folder is created inside a
    // directory that is deleted with the test.
    qputenv("TMPDIR", system.path().toLocal8Bit());
    QString folder;
    dm->GetDossierTransfert(folder);
    qputenv("TMPDIR", oldTmp);
    EXPECT_EQ(folder, system.path() + QStringLiteral("/vek/Transf/Kwen/"));
    const QFileInfo info(folder);
    ASSERT_TRUE(info.isDir());
    // The folder must give neither read nor write permission to the group or to others.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    auto touch = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(touch(folder + QStringLiteral("LB.DBF")));
    ASSERT_TRUE(touch(folder + QStringLiteral("garde.dbf")));
    ASSERT_TRUE(touch(system.path() + QStringLiteral("/vek/dehors.dbf")));
    // Three names in one call: a file that exists, one that does not and must not cause an error,
    // and one that climbs two levels from Kwen to reach vek. Only the first is deleted.
    dm->SupprimeFichiers(folder, {QStringLiteral("LB.DBF"), QStringLiteral("absent.dbf"), QStringLiteral("../../dehors.dbf")});
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("LB.DBF")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("garde.dbf")));
    EXPECT_TRUE(QFile::exists(system.path() + QStringLiteral("/vek/dehors.dbf")));
    const QString current = QDir::currentPath();
    // With an empty folder, a bare name would resolve against the current directory. Moving there
    // puts garde.dbf within reach, so its survival shows that an empty folder deletes nothing.
    ASSERT_TRUE(QDir::setCurrent(folder));
    dm->SupprimeFichiers(QString(), {QStringLiteral("garde.dbf")});
    QDir::setCurrent(current);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("garde.dbf")));

    // A work folder planted as a link elsewhere is refused.
    QTemporaryDir other, elsewhere;
    // Only the parent folders are created, which leaves the name Kwen free for the link.
    QDir().mkpath(other.path() + QStringLiteral("/vek/Transf"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), other.path() + QStringLiteral("/vek/Transf/Kwen")));
    qputenv("TMPDIR", other.path().toLocal8Bit());
    // The call must fail with an error, not accept the link because it leads to an existing
    // directory.
    EXPECT_THROW(dm->GetDossierTransfert(folder), FileError);
    qputenv("TMPDIR", oldTmp);
}
