// An image's script read once, without a server: a dump as mariadb-dump
// writes it is split into parts with its definers left out; whatever a
// backup never writes is refused by name, in plain and in versioned-comment
// spelling alike; and what the client program and the server could read
// apart is refused before anything runs.
#include "ContenuImage.h"
#include "VekError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A dump of a database with a table, a trigger, a function, a procedure and a
// view, as mariadb-dump 10.11 writes it, and the grants a backup appends.
const QByteArray kDump = R"DUMP(/*M!999999\- enable the sandbox mode */ 
-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)

/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;
/*!40101 SET NAMES utf8mb4 */;
/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;
/*!40103 SET TIME_ZONE='+00:00' */;
/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;
/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;
/*M!100616 SET @OLD_NOTE_VERBOSITY=@@NOTE_VERBOSITY, NOTE_VERBOSITY=0 */;

--
-- Current Database: `d1`
--

/*!40000 DROP DATABASE IF EXISTS `d1`*/;

CREATE DATABASE /*!32312 IF NOT EXISTS*/ `d1` /*!40100 DEFAULT CHARACTER SET latin1 COLLATE latin1_swedish_ci */;

USE `d1`;

DROP TABLE IF EXISTS `t`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `t` (
  `ID` int(11) NOT NULL AUTO_INCREMENT,
  `X` varchar(20) DEFAULT NULL,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

LOCK TABLES `t` WRITE;
/*!40000 ALTER TABLE `t` DISABLE KEYS */;
INSERT INTO `t` VALUES
(1,'élève; -- */'),
(2,'a\'b\\c'),(-3,_binary '\0\''),(4,NULL);
/*!40000 ALTER TABLE `t` ENABLE KEYS */;
UNLOCK TABLES;
/*!50003 SET @saved_sql_mode       = @@sql_mode */ ;
/*!50003 SET sql_mode              = 'STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION' */ ;
DELIMITER ;;
/*!50003 CREATE*/ /*!50017 DEFINER=`QobInst`@`%`*/ /*!50003 TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.X = UPPER(NEW.X); SET NEW.X = CONCAT(NEW.X, ';'); END 
*/;;
DELIMITER ;
/*!50003 SET sql_mode              = @saved_sql_mode */ ;

DROP TABLE IF EXISTS `v`;
/*!50001 DROP VIEW IF EXISTS `v`*/;
/*!50001 CREATE VIEW `v` AS SELECT
 NULL AS `ID` */;

/*!50003 DROP FUNCTION IF EXISTS `f` */;
DELIMITER ;;
CREATE DEFINER=`QobInst`@`%` FUNCTION `f`(x INT) RETURNS int(11)
    DETERMINISTIC
RETURN x*2
;;
DELIMITER ;
/*!50003 DROP PROCEDURE IF EXISTS `p` */;
DELIMITER ;;
CREATE DEFINER=`QobInst`@`%` PROCEDURE `p`(OUT n INT)
BEGIN SELECT COUNT(*) INTO n FROM t; END
;;
DELIMITER ;

USE `d1`;

/*!50001 DROP VIEW IF EXISTS `v`*/;
/*!50001 CREATE ALGORITHM=UNDEFINED */
/*!50013 DEFINER=`QobInst`@`%` SQL SECURITY DEFINER */
/*!50001 VIEW `v` AS select `t`.`ID` AS `ID` from `t` */;
/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;
/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;

-- Dump completed on 2026-12-18  9:47:07
-- Grants for u@%
GRANT USAGE ON *.* TO `u`@`%`;
GRANT SELECT ON `d1`.* TO `u`@`%`;
)DUMP";

// The same database as the budget program's: its routines and triggers are
// the program's code, and it has no view.
QByteArray dumpSansVue()
{
    // Cuts out the table and the view that stand in for `v`, up to the function's DROP. remove()
    // takes a length, hence the difference of the two positions.
    QByteArray dump = kDump;
    dump.remove(dump.indexOf("DROP TABLE IF EXISTS `v`;"),
                dump.indexOf("/*!50003 DROP FUNCTION") - dump.indexOf("DROP TABLE IF EXISTS `v`;"));
    // Then cuts the final definition of the view, up to the statement that puts the time zone
    // back. The order matters: the first cut has already taken away the other DROP VIEW.
    dump.remove(dump.lastIndexOf("/*!50001 DROP VIEW"),
                dump.indexOf("/*!40103 SET TIME_ZONE=@OLD") - dump.lastIndexOf("/*!50001 DROP VIEW"));
    return dump;
}

class LectureImage : public testing::Test
{
protected:
    // Writes the script to a file and reads it under fixed settings. By default the objects are
    // the image's own and a part may reach 1 MiB.
    Ostrel::ContenuImage lit(const QByteArray &script, bool codeProgramme = false, qint64 taillePartie = 1 << 20)
    {
        QFile file(dir.filePath(QStringLiteral("script.sql")));
        // The same file serves each reading, so it is emptied first: a shorter script must not
        // keep the tail of a longer one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
        // Closed before it is read, so that no byte is still waiting in the buffer.
        file.close();
        Ostrel::ParametresLecture parametres;
        // The rule holds the one database the script may touch, whether its routines and triggers
        // are the program's code, and the two definers accepted for them.
        parametres.regle = {
            QStringLiteral("d1"), codeProgramme, {QStringLiteral("QobInst@%"), QStringLiteral("vekcode_d1@%")}};
        parametres.compte = QStringLiteral("u");
        // Version 10.11.19 as one number: 10 x 10000 + 11 x 100 + 19. Against it a comment marked
        // 50003 is executed, one marked 999999 is skipped.
        parametres.versionServeur = 101119;
        // The mode in force before the script changes it. It has neither NO_BACKSLASH_ESCAPES nor
        // ANSI_QUOTES, so a backslash escapes and double quotes hold a string until the script
        // says otherwise.
        parametres.modeServeur =
            "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION";
        parametres.taillePartie = taillePartie;
        // Counts up for each part asked for: partie1.sql, partie2.sql and so on. It starts again
        // at each call, so paths kept from an earlier reading name the later one's parts.
        int numero = 0;
        return Ostrel::LitContenuImage(file.fileName(), parametres,
                                       [&] { return dir.filePath(QStringLiteral("partie%1.sql").arg(++numero)); });
    }

    // The refusal of a script with `ajout` just before its dump's end; empty when it is read.
    QString refus(const QByteArray &ajout, bool codeProgramme = true)
    {
        QByteArray script = dumpSansVue();
        // Placed inside the dump and not among the grants after it, which follow other rules. At
        // this point the dump has already put the SQL mode back, so the addition is read under the
        // server's own mode.
        script.insert(script.indexOf("-- Dump completed on"), ajout);
        try {
            lit(script, codeProgramme);
        } catch (const VekError &e) {
            // Only the program's own error counts as a refusal; an exception of another type would
            // fail the test.
            return e.message();
        }
        return {};
    }

    static QByteArray contenu(const QString &chemin)
    {
        QFile file(chemin);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(LectureImage, AGenuineDumpIsSplitIntoPartsWithoutItsDefiners)
{
    // The whole dump is far below 1 MiB and stays in one part.
    EXPECT_EQ(lit(kDump).parties.size(), 1);
    // Parts of one byte: the database, then one part a table (the view's
    // stand-in is one) or rows statement.
    const Ostrel::ContenuImage image = lit(kDump, false, 1);
    ASSERT_EQ(image.parties.size(), 4);
    EXPECT_EQ(image.objets,
              (QStringList{QStringLiteral("TRIGGER tr"), QStringLiteral("VIEW v"), QStringLiteral("FUNCTION f"),
                           QStringLiteral("PROCEDURE p"), QStringLiteral("VIEW v")}));
    // The USAGE line comes first, then the right on the database, looked at next.
    ASSERT_EQ(image.droits.size(), 2);
    EXPECT_EQ(image.droits[1].objet, Ostrel::Droit::Objet::Base);

    const QByteArray base = contenu(image.parties[0]);
    EXPECT_TRUE(base.contains("DROP DATABASE IF EXISTS `d1`")) << base.toStdString();
    EXPECT_TRUE(base.contains("USE `d1`;"));
    // The first part stops before the first table, so the database can be made before any other
    // part needs it.
    EXPECT_FALSE(base.contains("CREATE TABLE"));
    // Each further part starts in the session the dump had made, in its database.
    const QByteArray table = contenu(image.parties[1]);
    EXPECT_LT(table.indexOf("SET NAMES utf8mb4"), table.indexOf("USE `d1`;"));
    // The mode must come before the data: without NO_AUTO_VALUE_ON_ZERO, a 0 inserted into an
    // AUTO_INCREMENT column would be given a new number.
    EXPECT_LT(table.indexOf("SQL_MODE='NO_AUTO_VALUE_ON_ZERO'"), table.indexOf("CREATE TABLE `t`"));
    const QByteArray lignes = contenu(image.parties[2]);
    // The semicolon, the dashes and the comment's end inside the first value are data: they
    // neither end the statement nor alter it, and the escapes of the second value are kept as
    // written.
    EXPECT_TRUE(lignes.contains("(1,'élève; -- */'),\n(2,'a\\'b\\\\c')"));
    // The trigger's body holds semicolons, so the part must carry the change of delimiter too;
    // otherwise the client would send the body in pieces.
    EXPECT_TRUE(lignes.contains("DELIMITER ;;\n")) << lignes.toStdString();
    EXPECT_TRUE(
        lignes.contains("TRIGGER tr BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.X = UPPER(NEW.X); SET NEW.X"));
    // No definer is ever honoured: the objects are the running account's.
    for (const QString &partie : image.parties)
        EXPECT_FALSE(contenu(partie).contains("DEFINER=")) << contenu(partie).toStdString();
    // Only the account is taken out, not the security clause. The view keeps running with its
    // definer's rights, and that definer is now the account that restores it.
    EXPECT_TRUE(contenu(image.parties[3]).contains("SQL SECURITY DEFINER"));
}

TEST_F(LectureImage, TheProgramsOwnCodeIsLeftOutOfTheImage)
{
    // The same dump, read as one whose routines and triggers belong to the program: they are
    // recognised, left out, and not listed among the objects.
    const Ostrel::ContenuImage image = lit(dumpSansVue(), true);
    ASSERT_EQ(image.parties.size(), 1);
    EXPECT_TRUE(image.objets.isEmpty());
    const QByteArray table = contenu(image.parties[0]);
    EXPECT_TRUE(table.contains("INSERT INTO `t` VALUES"));
    // The bare words are searched for, so the DROP FUNCTION and DROP PROCEDURE statements must be
    // left out as well, not only the definitions.
    for (const char *code : {"TRIGGER", "FUNCTION", "PROCEDURE"})
        EXPECT_FALSE(table.contains(code)) << code;
}

TEST_F(LectureImage, WhatNoBackupWritesIsRefusedByNameInEverySpelling)
{
    // The message goes on with the line's number, which this test leaves unchecked.
    const QString ligne = QStringLiteral("La sauvegarde contient ce qu'aucune sauvegarde ne contient, ligne ");
    struct Cas
    {
        const char *nom;
        QByteArray texte, versionne;
        QString refus; // what the refusal names
    };
    // The first case's procedure has an accepted definer, so it is its CALL that gets refused. The
    // last routine is refused for its definer alone, named root@localhost whether quoted with
    // backticks or apostrophes. In the computed values, a function call and a subquery stand where
    // only a constant may.
    const Cas cas[] = {
        {"routine et son appel",
         "DELIMITER ;;\nCREATE DEFINER=`QobInst`@`%` PROCEDURE x() SQL SECURITY DEFINER BEGIN CREATE USER "
         "'intrus'@'%'; "
         "END ;;\nDELIMITER ;\nCALL x();\n",
         "DELIMITER ;;\n/*!50003 CREATE*/ /*!50020 DEFINER=`QobInst`@`%`*/ /*!50003 PROCEDURE x() BEGIN "
         "CREATE USER 'intrus'@'%'; END */;;\nDELIMITER ;\n/*!50003 CALL x() */;\n",
         QStringLiteral("l'appel d'une procédure (CALL x)")},
        {"événement", "CREATE DEFINER=`QobInst`@`%` EVENT e ON SCHEDULE EVERY 1 SECOND DO DELETE FROM t;\n",
         "/*!50106 CREATE*/ /*!50117 DEFINER=`QobInst`@`%`*/ /*!50106 EVENT e ON SCHEDULE EVERY 1 SECOND DO DELETE "
         "FROM t */;\n",
         QStringLiteral("un événement")},
        {"vue", "CREATE ALGORITHM=UNDEFINED DEFINER=`QobInst`@`%` SQL SECURITY DEFINER VIEW w AS SELECT 1;\n",
         "/*!50001 CREATE ALGORITHM=UNDEFINED */ /*!50013 DEFINER=`QobInst`@`%` SQL SECURITY DEFINER */ "
         "/*!50001 VIEW w AS SELECT 1 */;\n",
         QStringLiteral("une vue (w)")},
        {"compte", "CREATE USER 'intrus'@'%' IDENTIFIED BY 'intrus';\n",
         "/*!50003 CREATE USER 'intrus'@'%' IDENTIFIED BY 'intrus' */;\n", QStringLiteral("la création d'un compte")},
        {"droit", "GRANT ALL PRIVILEGES ON *.* TO 'u'@'%' WITH GRANT OPTION;\n",
         "/*!40101 GRANT ALL PRIVILEGES ON *.* TO 'u'@'%' WITH GRANT OPTION */;\n",
         QStringLiteral("un droit donné ou retiré")},
        {"mot de passe", "SET PASSWORD FOR 'root'@'localhost' = PASSWORD('x');\n",
         "/*!40101 SET PASSWORD FOR 'root'@'localhost' = PASSWORD('x') */;\n",
         QStringLiteral("le changement du mot de passe d'un compte")},
        {"réglage du serveur", "SET GLOBAL max_connections = 3;\n", "/*!40101 SET @@GLOBAL.max_connections = 3 */;\n",
         QStringLiteral("un réglage de tout le serveur (max_connections)")},
        {"autre base utilisée", "USE `autre`;\n", "/*!40101 USE `autre` */;\n",
         QStringLiteral("une autre base (autre)")},
        {"autre base supprimée", "DROP DATABASE `autre`;\n", "/*!40000 DROP DATABASE IF EXISTS `autre`*/;\n",
         QStringLiteral("une autre base (autre)")},
        {"table d'une autre base", "INSERT INTO `autre`.`TEMOIN` VALUES (3);\n",
         "/*!40000 INSERT INTO `autre`.`TEMOIN` VALUES (3) */;\n", QStringLiteral("une autre base (autre)")},
        {"valeur calculée", "INSERT INTO `t` VALUES (5, f(1));\n",
         "/*!40000 INSERT INTO `t` VALUES (5, (SELECT 1)) */;\n", QStringLiteral("une valeur qui n'en est pas une")},
        {"routine d'un autre définisseur",
         "DELIMITER ;;\nCREATE DEFINER=`root`@`localhost` FUNCTION g() RETURNS INT RETURN 1 ;;\nDELIMITER ;\n",
         "/*!50003 CREATE*/ /*!50020 DEFINER='root'@'localhost'*/ /*!50003 FUNCTION g() RETURNS INT RETURN 1 */;\n",
         QStringLiteral("la routine g définie par root@localhost")},
        {"commande du programme client", "system touch /tmp/x\n", "/*!50003 \\! touch /tmp/x */;\n", QString()},
    };
    for (const Cas &c : cas) {
        for (const QByteArray &texte : {c.texte, c.versionne}) {
            const QString message = refus(texte);
            // Both spellings must give the same kind of refusal: a versioned comment is read as
            // the statement it holds.
            EXPECT_TRUE(message.startsWith(ligne))
                << c.nom << " : " << texte.toStdString() << " -> " << message.toStdString();
            // The client command names nothing in the table, so for it only the beginning of the
            // message counts.
            EXPECT_TRUE(message.contains(c.refus)) << c.nom << " : " << message.toStdString();
        }
    }
    // Without the program's code, the image's routines are its own: taken, and its views too.
    EXPECT_EQ(refus("DELIMITER ;;\nCREATE DEFINER=`vekcode_d1`@`%` FUNCTION g() RETURNS INT RETURN 1 ;;\nDELIMITER ;\n",
                    false),
              QString());
    // A view is refused above when the routines are the program's code, since such a database has
    // none. Here the image's objects are its own, and the view is taken.
    EXPECT_TRUE(refus("/*!50001 CREATE VIEW w AS SELECT 1 */;\n", false).isEmpty());
}

TEST_F(LectureImage, WhatTheClientAndTheServerCouldReadApartIsRefused)
{
    struct Cas
    {
        const char *nom;
        QByteArray texte;
        QString refus;
    };
    const Cas cas[] = {
        {"commande du client", "SELECT 1 \\! touch /tmp/x;\n", QStringLiteral("une commande du programme client")},
        {"délimiteur dans un commentaire exécutable", "/*!50003 SET @a = 1; DROP DATABASE `autre` */;\n",
         QStringLiteral("un délimiteur dans un commentaire exécutable")},
        {"commentaire exécutable ouvert", "/*!50003 SET @a = 1\n",
         QStringLiteral("un commentaire dans un commentaire exécutable")},
        // The server skips a comment of a later version to its first "*/", the client reads its quote.
        {"commentaire d'une version à venir", "/*!999999 '*/ DROP DATABASE `autre`; ' */;\n",
         QStringLiteral("que le serveur et le programme client liraient autrement")},
        {"délimiteur inconnu", "DELIMITER go\n", QStringLiteral("le délimiteur « go »")},
        {"commentaire dans un commentaire exécutable", "/*!50003 SET @a = 1 /* x */ */;\n",
         QStringLiteral("un commentaire dans un commentaire exécutable")},
        // Without backslash escapes the string ends at its second quote, and what follows is read.
        {"mode sans échappement",
         "SET sql_mode = 'NO_BACKSLASH_ESCAPES';\nINSERT INTO t VALUES (9, 'a\\'); DROP DATABASE `autre`; -- ');\n",
         QStringLiteral("une autre base (autre)")},
        {"mode gardé dans une variable",
         "SET @m = 'ANSI_QUOTES';\nSET sql_mode = @m;\nINSERT INTO t VALUES (9, \"a\");\n",
         QStringLiteral("une valeur qui n'en est pas une")},
    };
    for (const Cas &c : cas) {
        const QString message = refus(c.texte);
        EXPECT_TRUE(message.contains(c.refus)) << c.nom << " : " << message.toStdString();
    }
    // Read with the mode the session has, the same statement is data.
    EXPECT_EQ(refus("INSERT INTO t VALUES (9, 'a\\'); DROP DATABASE `autre`; -- ');\n"), QString());
}

TEST_F(LectureImage, AnImageThatIsNoWholeBackupIsRefused)
{
    struct Cas
    {
        const char *nom;
        QByteArray script;
        QString refus;
    };
    QByteArray myisam = dumpSansVue();
    // The dump has a single table, so this changes the engine of the first one.
    myisam.replace("ENGINE=InnoDB", "ENGINE=MyISAM");
    QByteArray sansSuppression = dumpSansVue();
    // Without that DROP, the tables of an older database could survive beside the restored ones.
    sansSuppression.replace("/*!40000 DROP DATABASE IF EXISTS `d1`*/;", "");
    QByteArray largeur = dumpSansVue();
    // A wide first table puts its engine far past the first chunk read.
    largeur.replace("PRIMARY KEY (`ID`)",
                    "PRIMARY KEY (`ID`),\n  `Y` varchar(20) DEFAULT '" + QByteArray(2 << 20, 'c') + "'");
    // Each message is compared whole. A missing first DROP and a missing end mark give the same
    // one, the engine and the grants each have their own, and the wide table must be read without
    // error.
    const Cas cas[] = {
        {"première table MyISAM", myisam,
         QStringLiteral("Erreur lors de l'exécution de la restauration : Moteur de stockage incorrect.")},
        {"base non supprimée d'abord", sansSuppression, QStringLiteral("La sauvegarde n'est pas valide.")},
        {"sans fin", QByteArray(dumpSansVue()).replace("-- Dump completed on", "-- fin"),
         QStringLiteral("La sauvegarde n'est pas valide.")},
        {"droit d'une autre base après la fin", dumpSansVue() + "GRANT SELECT ON `autre`.* TO `u`@`%`;\n",
         QStringLiteral("La sauvegarde des droits n'est pas valide.")},
        {"première table large", largeur, QString()},
    };
    for (const Cas &c : cas) {
        QString message;
        try {
            lit(c.script, true);
        } catch (const VekError &e) {
            message = e.message();
        }
        // The message stays empty when the script is read to its end, which is what the wide table
        // expects.
        EXPECT_EQ(message, c.refus) << c.nom;
    }
}

} // namespace
