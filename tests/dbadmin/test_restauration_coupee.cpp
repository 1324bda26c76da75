// A restore of the budget database cut short, on a server of the test's own:
// the server killed (SIGKILL) while the data loads, while the routines are
// made, during the final step and just after, or the program's connection
// cut. Once the server is up again and Ostrel started once, the database is
// the old one whole or the new one whole (tables, row counts, routines), no
// throw-away account nor mark is left, and the user and the history are told.
// An initialisation cut short leaves no database.
#include "PrivateDatabaseServer.h"
#include "SauvRestFixture.h"

#include "VekError.h"

namespace {

const auto *const serveurPrive = testing::AddGlobalTestEnvironment(&PrivateDatabaseServer::Get());
const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

using Etape = Ostrel::EtapeRestauration;
enum class Coupure { Serveur, Connexion };

class RestaurationCoupee : public SauvRestFixture
{
protected:
    // The test's own connection, once the server is back.
    static void reconnecte()
    {
        QSqlDatabase connexion = sideConnection();
        connexion.close();
        ASSERT_TRUE(connexion.open()) << connexion.lastError().text().toStdString();
    }

    int connexionDuProgramme() const
    {
        QSqlQuery query(dm->MyConnection());
        return query.exec(QStringLiteral("SELECT CONNECTION_ID()")) && query.next() ? query.value(0).toInt() : -1;
    }

    QStringList reprises(const QString &budget) const
    {
        return rows(
            QStringLiteral("SELECT COMMENT FROM `%1`.operations WHERE BASE = ? AND COMMENT LIKE '%interrompue%' "
                           "ORDER BY OPERATION_ID")
                .arg(historyName()),
            {budget});
    }
};

TEST_F(RestaurationCoupee, TheDatabaseIsTheOldOneWholeOrTheNewOneWhole)
{
    const QString budget = TestDatabase::shared().name();
    const QString libelle = QStringLiteral("Préparation budgétaire 2011");
    writeList({{QStringLiteral("KWEN"), baseLines()}});
    start();
    choose(libelle);
    // The image is of the database as the program loads it, with a few
    // megabytes of rows, enough for its data to load in several parts; the
    // database it replaces has a table of its own and other rows.
    ASSERT_TRUE(exec(QStringLiteral("CREATE TABLE `%1`.VOLUME (ID INT PRIMARY KEY, TEXTE VARCHAR(1000)) ENGINE=InnoDB")
                         .arg(budget)));
    ASSERT_TRUE(exec(
        QStringLiteral("INSERT INTO `%1`.VOLUME SELECT seq, REPEAT('x', 1000) FROM `%1`.seq_1_to_3000").arg(budget)));
    const QString image = moduleSauvRest(false)->CreeImage(images(), {}, {}).Chemin;
    const QStringList nouvelle = contenuBase(budget);
    const QString videe = rows(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                              "AND TABLE_ROWS > 0 ORDER BY 1"),
                               {budget})
                              .value(0);
    ASSERT_TRUE(exec(QStringLiteral("CREATE TABLE `%1`.ANCIENNE (ID INT PRIMARY KEY) ENGINE=InnoDB").arg(budget)));
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO `%1`.ANCIENNE VALUES (1), (2), (3)").arg(budget)));
    ASSERT_TRUE(exec(QStringLiteral("DELETE FROM `%1`.`%2`").arg(budget, videe)));
    const QStringList ancienne = contenuBase(budget);
    ASSERT_NE(ancienne, nouvelle);

    struct Cas
    {
        const char *nom;
        Etape etape;
        int fait;
        Coupure coupure;
        bool initialisation = false; // of a database that does not exist
        bool nouvelle = false;       // the new database is there after
    };
    const Cas cas[] = {
        {"serveur arrêté pendant les données", Etape::Donnees, 1, Coupure::Serveur},
        {"serveur arrêté pendant les routines", Etape::Routines, 2, Coupure::Serveur},
        {"serveur arrêté pendant l'étape finale", Etape::Droits, 1, Coupure::Serveur},
        {"connexion coupée pendant les données", Etape::Donnees, 2, Coupure::Connexion},
        {"serveur arrêté juste après", Etape::Terminee, 1, Coupure::Serveur, false, true},
        {"initialisation, serveur arrêté pendant les données", Etape::Donnees, 1, Coupure::Serveur, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.initialisation) {
            ASSERT_TRUE(exec(QStringLiteral("DROP DATABASE `%1`").arg(budget)));
        }
        const int connexion = connexionDuProgramme();
        {
            const std::unique_ptr<Ostrel::TdmSauvRest> module = moduleSauvRest(!c.initialisation);
            module->SurAvancement([&](Etape etape, int fait, int total) {
                if (etape == Etape::Donnees) {
                    EXPECT_GE(total, 3);
                }
                if (etape != c.etape || fait != c.fait)
                    return;
                if (c.coupure == Coupure::Serveur)
                    PrivateDatabaseServer::Get().Kill();
                else
                    exec(QStringLiteral("KILL CONNECTION %1").arg(connexion));
            });
            bool faite = true;
            try {
                module->Restauration(image, !c.initialisation);
            } catch (const VekError &) {
                faite = false;
            }
            EXPECT_EQ(faite, c.nouvelle);
        }
        if (c.coupure == Coupure::Serveur) {
            ASSERT_TRUE(PrivateDatabaseServer::Get().Restart());
        }
        reconnecte();

        // Ostrel's next start.
        form.reset();
        dm.reset();
        dialogs.clear();
        start();
        const QString operation =
            c.initialisation ? QStringLiteral("L'initialisation") : QStringLiteral("La restauration");
        if (c.nouvelle) {
            EXPECT_EQ(contenuBase(budget), nouvelle);
            EXPECT_EQ(dialogs, QStringList());
        } else {
            EXPECT_EQ(dialogs.size(), 1);
            EXPECT_TRUE(dialogs.value(0).startsWith(operation + QStringLiteral(" de la base « %1 » du ").arg(libelle)))
                << dialogs.value(0).toStdString();
            EXPECT_TRUE(dialogs.value(0).endsWith(
                c.initialisation ? QStringLiteral(" a été interrompue : la base inachevée a été supprimée.")
                                 : QStringLiteral(" a été interrompue : la base a été remise dans l'état où "
                                                  "elle était avant.")))
                << dialogs.value(0).toStdString();
            EXPECT_EQ(reprises(budget).value(reprises(budget).size() - 1),
                      c.initialisation ? QStringLiteral("Initialisation interrompue : annulée")
                                       : QStringLiteral("Restauration interrompue : annulée"));
            if (c.initialisation) {
                EXPECT_FALSE(baseExiste(budget));
            } else {
                EXPECT_EQ(contenuBase(budget), ancienne);
            }
        }
        EXPECT_EQ(rows(QStringLiteral("SELECT User FROM mysql.user WHERE User LIKE 'vekrest\\_%'")), QStringList());
        EXPECT_EQ(QDir(env->path(QStringLiteral("RozIroda/Ostrel/Reprise"))).entryList(QDir::Files), QStringList());
        choose(libelle);
    }
}

} // namespace
