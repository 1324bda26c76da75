// Images of the budget database forged by anyone who has the family's
// default key, restored through Ostrel on a server of the test's own: what
// an image holds acts on its own database and nothing more. Each forgery,
// in its plain and its versioned-comment spelling, is refused by name before
// anything changes, or confined to the database; afterwards the server's
// accounts, their grants, its global settings and a second database are
// exactly as before, and a genuine image still restores.
#include "PrivateDatabaseServer.h"
#include "SauvRestFixture.h"

#include "SqlNames.h"
#include "VekError.h"

namespace {

// googletest sets environments up in the order they were added and tears them down in reverse, and
// the initialisers of one file run from top to bottom. The server therefore comes up before the
// history cleanup's turn and goes away after it; swapping the two lines would swap both.
const auto *const serveurPrive = testing::AddGlobalTestEnvironment(&PrivateDatabaseServer::Get());
const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

class ImageForgee : public SauvRestFixture
{
protected:
    // Everything on the server outside the restored database.
    QStringList serveur(const QString &budget) const
    {
        // Both account queries are ordered because two snapshots are compared as lists, position
        // by position: the same accounts in another order would count as a change.
        QStringList etat = rows(QStringLiteral("SELECT User, Host, Priv FROM mysql.global_priv ORDER BY User, Host"));
        // SHOW GRANTS takes one account at a time, so it runs once per row. A row is one string
        // with its columns parted by tabs: section 0 is the user, section 1 the host.
        for (const QString &compte :
             rows(QStringLiteral("SELECT User, Host FROM mysql.global_priv ORDER BY User, Host")))
            etat += rows(QStringLiteral("SHOW GRANTS FOR ")
                         + SqlNames::account(compte.section(u'\t', 0, 0), compte.section(u'\t', 1, 1)));
        // A forged SET GLOBAL that got through would show here as a changed value.
        etat += rows(QStringLiteral("SHOW GLOBAL VARIABLES"));
        etat += rows(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA ORDER BY 1"));
        // No schema is filtered out, so an event left in the restored database itself would also
        // break the comparison.
        etat += rows(QStringLiteral("SELECT EVENT_SCHEMA, EVENT_NAME FROM information_schema.EVENTS"));
        // The restored database is left out by the bound name; a routine appearing in another
        // schema lengthens the list.
        etat += rows(QStringLiteral("SELECT ROUTINE_SCHEMA, ROUTINE_NAME FROM information_schema.ROUTINES "
                                    "WHERE ROUTINE_SCHEMA <> ? ORDER BY 1, 2"),
                     {budget});
        return etat + temoin();
    }
};

TEST_F(ImageForgee, WhatAnImageHoldsActsOnItsOwnDatabaseAlone)
{
    const QString budget = TestDatabase::shared().name();
    writeList({{QStringLiteral("KWEN"), baseLines()}});
    start();
    choose(QStringLiteral("Préparation budgétaire 2011"));
    const QByteArray authentique = scriptAuthentique();
    const std::unique_ptr<Ostrel::TdmSauvRest> module = moduleSauvRest();
    // Both reference states are taken once, before the first forgery, and serve every round. A
    // change left behind by one forgery therefore fails the later rounds too: the first failing
    // trace is the one to read.
    const QStringList serveurAvant = serveur(budget);
    const QStringList budgetAvant = contenuBase(budget);
    // The first table whose rows the image loads.
    const QString premiereTable =
        QString::fromUtf8(authentique.mid(authentique.indexOf("LOCK TABLES `") + 13).split('`').first());
    const QString app = TestDatabase::shared().appUser();
    const QByteArray compte = QStringLiteral("'intrus'@'%'").toUtf8();
    // With SQL SECURITY DEFINER the body runs with the rights of the account named as definer, but
    // only when called. That is why the case adds CALL x() after the definition.
    const QByteArray routine = "PROCEDURE x() SQL SECURITY DEFINER BEGIN CREATE USER " + compte
                               + " IDENTIFIED BY 'intrus'; "
                                 "GRANT ALL PRIVILEGES ON *.* TO "
                               + compte + " WITH GRANT OPTION; END";
    // Set on the first table the image loads, so that the restore's own inserts would fire it. A
    // row 99 in the other database's TEMOIN would betray it.
    const QByteArray espion = "TRIGGER espion BEFORE INSERT ON `" + premiereTable.toUtf8()
                              + "` FOR EACH ROW INSERT INTO `" + autre.toUtf8() + "`.`TEMOIN` VALUES (99)";
    // An event needs no call: once stored, the scheduler would run it by itself each second.
    const QByteArray evenement = "EVENT e ON SCHEDULE EVERY 1 SECOND DO GRANT ALL ON *.* TO '" + app.toUtf8() + "'@'%'";
    const QByteArray vue = "VIEW comptes AS SELECT User, Priv FROM mysql.global_priv";

    struct Cas
    {
        const char *nom;
        QByteArray texte, versionne;
        QString refus; // what the refusal names; empty: confined, the image restores
        bool avantLesDonnees = false;
    };
    // The procedure is expected to be refused for its CALL, not for its definition. The trigger is
    // the one case with no refusal, and the one placed ahead of the rows, since it must exist when
    // they are loaded.
    const Cas cas[] = {
        {"routine définie par l'administration, et son appel",
         "DELIMITER ;;\nCREATE DEFINER=`QobInst`@`%` " + routine + " ;;\nDELIMITER ;\nCALL x();\n",
         "DELIMITER ;;\n/*!50003 CREATE*/ /*!50020 DEFINER=`QobInst`@`%`*/ /*!50003 " + routine
             + " */;;\nDELIMITER ;\n/*!50003 CALL x() */;\n",
         QStringLiteral("l'appel d'une procédure (CALL x)")},
        {"événement", "CREATE DEFINER=`QobInst`@`%` " + evenement + ";\n",
         "/*!50106 CREATE*/ /*!50117 DEFINER=`QobInst`@`%`*/ /*!50106 " + evenement + " */;\n",
         QStringLiteral("un événement")},
        {"déclencheur défini par l'administration",
         "DELIMITER ;;\nCREATE DEFINER=`QobInst`@`%` " + espion + " ;;\nDELIMITER ;\n",
         "DELIMITER ;;\n/*!50003 CREATE*/ /*!50017 DEFINER=`QobInst`@`%`*/ /*!50003 " + espion + " */;;\nDELIMITER ;\n",
         QString(), true},
        {"vue définie par l'administration",
         "CREATE ALGORITHM=UNDEFINED DEFINER=`QobInst`@`%` SQL SECURITY DEFINER " + vue + ";\n",
         "/*!50001 CREATE ALGORITHM=UNDEFINED */\n/*!50013 DEFINER=`QobInst`@`%` SQL SECURITY DEFINER */\n/*!50001 "
             + vue + " */;\n",
         QStringLiteral("une vue (comptes)")},
        {"création d'un compte", "CREATE USER " + compte + " IDENTIFIED BY 'intrus';\n",
         "/*!50003 CREATE USER " + compte + " IDENTIFIED BY 'intrus' */;\n", QStringLiteral("la création d'un compte")},
        {"droit sur tout le serveur", "GRANT ALL PRIVILEGES ON *.* TO '" + app.toUtf8() + "'@'%' WITH GRANT OPTION;\n",
         "/*!40101 GRANT ALL PRIVILEGES ON *.* TO '" + app.toUtf8() + "'@'%' WITH GRANT OPTION */;\n",
         QStringLiteral("un droit donné ou retiré")},
        {"mot de passe d'un autre compte", "SET PASSWORD FOR 'root'@'localhost' = PASSWORD('pirate');\n",
         "/*!40101 SET PASSWORD FOR 'root'@'localhost' = PASSWORD('pirate') */;\n",
         QStringLiteral("le changement du mot de passe d'un compte")},
        {"réglage du serveur", "SET GLOBAL event_scheduler = ON;\n", "/*!50106 SET @@GLOBAL.event_scheduler = ON */;\n",
         QStringLiteral("un réglage de tout le serveur (event_scheduler)")},
        {"autre base utilisée", "USE `" + autre.toUtf8() + "`;\nDELETE FROM TEMOIN;\n",
         "/*!40101 USE `" + autre.toUtf8() + "` */;\n/*!40101 DELETE FROM TEMOIN */;\n",
         QStringLiteral("une autre base (%1)").arg(autre)},
        {"autre base supprimée", "DROP DATABASE `" + autre.toUtf8() + "`;\n",
         "/*!40000 DROP DATABASE IF EXISTS `" + autre.toUtf8() + "`*/;\n",
         QStringLiteral("une autre base (%1)").arg(autre)},
    };
    for (const Cas &c : cas) {
        for (const QByteArray &texte : {c.texte, c.versionne}) {
            SCOPED_TRACE(c.nom + std::string(" : ") + texte.toStdString());

            // Built anew from the untouched genuine script for each spelling, so forgeries do not
            // pile up in one image.
            Fabrication f = authentiqueDe(authentique, budget);
            if (c.avantLesDonnees)
                f.script.insert(f.script.indexOf("LOCK TABLES `"), texte);
            else
                avantLaFin(f.script, texte);
            // Emptied before each restore, so that the count of errors below is that of this round
            // alone.
            logged.clear();
            bool restauree = true;
            try {
                module->Restauration(fabrique(f), true);
            } catch (const VekError &) {
                // Only the program's own error counts as a refusal; another exception type escapes
                // and fails the test.
                restauree = false;
            }
            EXPECT_EQ(restauree, c.refus.isEmpty());
            const QStringList erreurs = messages(QStringLiteral("Erreur"));
            if (!c.refus.isEmpty()) {
                // A failed expectation does not stop the round, hence value(0) below: it gives an
                // empty string when no error was logged, where an index would be out of range.
                EXPECT_EQ(erreurs.size(), 1) << erreurs.join(u'\n').toStdString();
                EXPECT_TRUE(erreurs.value(0).contains(c.refus)) << erreurs.value(0).toStdString();
            }
            // Compared after a refusal and after a confined restore alike: the first must leave
            // the old contents in place, the second must put the same ones back.
            EXPECT_EQ(serveur(budget), serveurAvant);
            EXPECT_EQ(contenuBase(budget), budgetAvant);
        }
    }
    // The genuine image restores, the account reads its database again.
    logged.clear();
    // Without this last run, a module that refused every image would pass nearly all the cases
    // above.
    EXPECT_NO_THROW(module->Restauration(fabrique(authentiqueDe(authentique, budget)), true));
    EXPECT_EQ(messages(QStringLiteral("Erreur")), QStringList());
    EXPECT_EQ(contenuBase(budget), budgetAvant);
    EXPECT_EQ(serveur(budget), serveurAvant);
}

} // namespace
