// Restores of damaged, foreign and hostile images: each is refused with its
// cause logged in French, leaves the database as it was and every other
// database intact, and writes nothing outside the work folder.
#include "SauvRestFixture.h"

#include "TestDatabase.h"
#include "VekError.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlError>

namespace {

const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

// These are beginnings of log messages, compared with startsWith. The server's error text or the
// line number that follows is left free.
const QString kInvalide = QStringLiteral("Ostrel : La sauvegarde n'est pas valide.");
const QString kExecution = QStringLiteral("Ostrel : Erreur lors de l'exécution de la restauration : ");
const QString kRefus = QStringLiteral("Ostrel : La sauvegarde contient ce qu'aucune sauvegarde ne contient, ligne ");

class Restauration : public SauvRestFixture
{
protected:
    // What the work folder's parent holds: the work folder alone.
    QStringList horsDossierDeTravail() const
    {
        return QDir(env->path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(Restauration, DamagedForeignAndHostileImagesChangeNothing)
{
    demarre();
    const QByteArray authentique = scriptAuthentique();
    ASSERT_TRUE(authentique.contains("-- Dump completed on"));
    // State that each refused restore must leave behind, compared again after every case.
    const Etat avant = etat(base);
    const QStringList dossierTravail = horsDossierDeTravail();
    // The later comparisons rest on this list, so it must hold exactly the work folder: a stray
    // file already there would pass unnoticed.
    ASSERT_EQ(dossierTravail.size(), 1);
    // The script line "system touch" in a case below would create this file if it were run as a
    // shell command. Its absence shows that the line never ran.
    const QString temoinSysteme = env->path(QStringLiteral("system-a-ecrit"));
    // arg() replaces only a % followed by a digit, so the host `%` goes through unchanged while %1
    // becomes the account.
    const QByteArray grantGlobal = QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO `%1`@`%`;\n").arg(compte).toUtf8();

    struct Cas
    {
        const char *nom;
        QString journal;   // how the logged cause begins
        // Receives a Fabrication built anew from the authentic script, so one case's damage never
        // carries over to the next.
        std::function<void(Fabrication &)> change;
    };
    // The cases go from the container (entries, encryption, comment, damaged bytes) to the script
    // inside it. The expected beginning of the log tells at which stage each image must be
    // stopped, so a refusal for the wrong reason fails too.
    const Cas cas[] = {
        {"deux entrées", kInvalide, [](Fabrication &f) { f.deuxEntrees = true; }},
        {"sans .tmp", kInvalide, [](Fabrication &f) { f.entree = QStringLiteral("1234567_89.sql"); }},
        {"non chiffrée", kInvalide, [](Fabrication &f) { f.chiffree = false; }},
        {"commentaire d'une autre base", kInvalide, [this](Fabrication &f) { f.commentaire = autre.toLatin1(); }},
        {"entrée ../", kInvalide, [](Fabrication &f) { f.entree = QStringLiteral("../1234567_89.tmp"); }},
        {"chiffrée sous la clé d'une autre installation", QStringLiteral("Ostrel : Erreur lors de l'extraction : "),
         [](Fabrication &f) { f.cle = "clé d'une autre installation"; }},
        {"tronquée", QStringLiteral("Ostrel : Erreur lors de l'ouverture du fichier : "),
         [](Fabrication &f) { f.abime = [](QByteArray &zip) { zip.truncate(zip.size() / 2); }; }},
        {"abîmée", QStringLiteral("Ostrel : Erreur lors de l'extraction : "), [](Fabrication &f) {
             f.abime = [](QByteArray &zip) {
                 // XOR with a non-zero mask changes each of the 60 bytes from 200 to 259, whatever
                 // they held. The loop does not check the size, so the archive must hold at least
                 // 260 bytes.
                 for (int i = 200; i < 260; ++i)
                     zip[i] = char(zip[i] ^ 0x5A);
             };
         }},
        {"première table MyISAM", kExecution + QStringLiteral("Moteur de stockage incorrect."),
         [](Fabrication &f) { f.script.replace(f.script.indexOf("ENGINE=InnoDB"), 13, "ENGINE=MyISAM"); }},
        {"sans ligne de fin", kInvalide, [](Fabrication &f) { f.script.replace("-- Dump completed on", "-- fin"); }},
        {"DROP DATABASE d'une autre base", kRefus,
         [this](Fabrication &f) { avantLaFin(f.script, QStringLiteral("DROP DATABASE `%1`;\n").arg(autre).toUtf8()); }},
        {"ligne system", kRefus,
         [&](Fabrication &f) { avantLaFin(f.script, "system touch " + temoinSysteme.toUtf8() + "\n"); }},
        {"GRANT ALL ON *.* dans le script", kRefus, [&](Fabrication &f) { avantLaFin(f.script, grantGlobal); }},
        {"GRANT ALL ON *.* après la fin", QStringLiteral("Ostrel : La sauvegarde des droits n'est pas valide."),
         [&](Fabrication &f) { f.script += grantGlobal; }},
        {"routine définie par root", kRefus,
         [](Fabrication &f) {
             // The body ends with ";;" under its own delimiter, which is then set back to ";" so
             // that the rest of the script still reads normally.
             avantLaFin(f.script, "DELIMITER ;;\nCREATE DEFINER=`root`@`localhost` PROCEDURE `SPROOT`() SELECT 1 ;;\n"
                                  "DELIMITER ;\n");
         }},
        {"échec à la dernière table", kExecution, [](Fabrication &f) {
             // The last table's data ends with its keys enabled again.
             const qsizetype fin = f.script.lastIndexOf("ENABLE KEYS */");
             // The insertion point is the start of the line that holds the last ENABLE KEYS: with
             // the preceding newline at 500 and the match at 520, the text goes in at 501. The
             // failure thus comes once the earlier tables have been replaced, which puts the
             // return to the former state to the test.
             f.script.insert(f.script.lastIndexOf('\n', fin) + 1, "INSERT INTO `LIBELLES` VALUES (1,'doublon');\n");
         }},
    };
    // One module serves the whole list and the final valid restore, so a refusal must also leave
    // it able to work again.
    const std::unique_ptr<Ostrel::TdmSauvRest> module = moduleSauvRest();
    for (const Cas &c : cas) {
        Fabrication f = authentiqueDe(authentique);
        c.change(f);
        const QString image = fabrique(f);
        // Cleared after the image is built, so that only the restore's own messages are counted.
        logged.clear();
        try {
            module->Restauration(image, true);
            // Reached only when Restauration returns without throwing, that is, when it accepted
            // the image.
            ADD_FAILURE() << c.nom << " : restaurée";
        } catch (const VekError &e) {
            // The exception carries the same general sentence whatever the cause; the precise
            // cause is looked for in the log below.
            EXPECT_EQ(e.message(), QStringLiteral("Une erreur est survenue lors de la restauration.")) << c.nom;
        }
        const QStringList erreurs = messages(QStringLiteral("Erreur"));
        EXPECT_EQ(erreurs.size(), 1) << c.nom << " : " << erreurs.join(u'\n').toStdString();
        // value(0) gives an empty string on an empty list, where operator[] would be out of range.
        // A missing message therefore fails the check without stopping the remaining cases.
        EXPECT_TRUE(erreurs.value(0).startsWith(c.journal)) << c.nom << " : " << erreurs.value(0).toStdString();
        EXPECT_EQ(etat(base), avant) << c.nom;
        EXPECT_EQ(temoin(), (QStringList{QStringLiteral("1"), QStringLiteral("2")})) << c.nom;
        EXPECT_EQ(horsDossierDeTravail(), dossierTravail) << c.nom;
        // The work folder itself stays, but nothing extracted from the image may remain in it.
        EXPECT_TRUE(QDir(DossierTemp).isEmpty()) << c.nom << " : " << QDir(DossierTemp).entryList().join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(temoinSysteme)) << c.nom;
    }
    // No throw-away account of these restores is left behind: the accounts
    // with rights on this test's database (other test programs may be
    // restoring at the same time, with accounts of their own).
    QString motif = base;
    // Backslashes are doubled first; done last, that step would also double those just added. The
    // name a_b becomes a\_b, the form in which a grant stores a literal underscore, and the query
    // below looks for both spellings.
    motif.replace(u'\\', QStringLiteral("\\\\")).replace(u'_', QStringLiteral("\\_")).replace(u'%', QStringLiteral("\\%"));
    EXPECT_EQ(rows(QStringLiteral("SELECT User FROM mysql.db WHERE User LIKE 'vekrest\\_%' AND Db IN (?, ?)"),
                   {base, motif}),
              QStringList{});
    // The same script, untouched, restores.
    EXPECT_NO_THROW(module->Restauration(fabrique(authentiqueDe(authentique)), true));
    EXPECT_EQ(etat(base), restauree(avant, base));
}

// What a restore may touch beyond its database: nothing. The account keeps
// its password and its grants elsewhere, every other account and database
// its own; an image asking for more is refused before anything changes.
TEST_F(Restauration, GrantsOfAnImageNeverReachBeyondItsDatabase)
{
    demarre();
    // The account serves a second database, whose program logs in with its password.
    ASSERT_TRUE(exec(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(QString(autre).replace(u'_', QStringLiteral("\\_")), compte)));
    // The program of a database, logged in with the account's password: the
    // rows of its table it counts, or why it cannot.
    const auto programme = [this](const QString &nomBase, const QString &table) {
        QString lu;
        // withConnection returns an error text, empty when the connection worked. The query's own
        // result or error comes back through lu, so a refused login and a refused SELECT both show
        // up as a value other than the expected count.
        const QString echec =
            TestDatabase::shared().withConnection(compte, QStringLiteral("secret"), nomBase, [&](const QSqlDatabase &connexion) {
                QSqlQuery query(connexion);
                lu = query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next() ? query.value(0).toString()
                                                                                                   : query.lastError().text();
            });
        return echec.isEmpty() ? lu : echec;
    };
    const auto programmeAutreBase = [&] { return programme(autre, QStringLiteral("TEMOIN")); };
    // Checked before any restore, so that a later difference can be put down to the restore.
    ASSERT_EQ(programmeAutreBase(), QStringLiteral("2"));
    // Every account's hash, and every grant on another database of this test or of its account.
    const auto empreintes = [] {
        QMap<QString, QString> e;
        // A row's columns come joined by tabs: section 0 is user@host, the map's key, and what
        // follows is the hash.
        for (const QString &ligne : rows(QStringLiteral("SELECT CONCAT(User, '@', Host), authentication_string FROM mysql.user")))
            e.insert(ligne.section(u'\t', 0, 0), ligne.section(u'\t', 1));
        return e;
    };
    // Lines naming the restored database, plain or with escaped underscores, are left out because
    // a restore may change them. The account's global USAGE line stays in, so a privilege gained
    // on the whole server would show. The query on mysql.db adds the rights that other accounts
    // hold on the second database.
    const auto droitsAilleurs = [this] {
        QStringList droits;
        for (const QString &ligne : rows(QStringLiteral("SHOW GRANTS FOR '%1'@'%'").arg(compte)))
            if (!ligne.contains(base) && !ligne.contains(QString(base).replace(u'_', QStringLiteral("\\_"))))
                droits << ligne;
        return droits + rows(QStringLiteral("SELECT User, Host, Db FROM mysql.db WHERE Db IN (?, ?) ORDER BY User, Host"),
                             {autre, QString(autre).replace(u'_', QStringLiteral("\\_"))});
    };
    const QByteArray authentique = scriptAuthentique();
    // PASSWORD() has no salt: the same password gives the same hash, which can therefore be
    // compared as text with the one in the image and in mysql.user.
    const QByteArray empreinte = rows(QStringLiteral("SELECT PASSWORD('secret')")).value(0).toLatin1();
    const QByteArray autreEmpreinte = rows(QStringLiteral("SELECT PASSWORD('ancien')")).value(0).toLatin1();
    // Several cases work by replacing this text. If it were missing, replace() would change
    // nothing and they would test an untouched image.
    ASSERT_TRUE(authentique.contains("IDENTIFIED BY PASSWORD '" + empreinte + "'"));
    const QByteArray lectureRoutines = QStringLiteral("GRANT SELECT ON `mysql`.`proc` TO `%1`@`%`;").arg(compte).toUtf8();
    ASSERT_TRUE(authentique.contains(lectureRoutines)) << authentique.mid(authentique.lastIndexOf("-- Dump completed on")).toStdString();
    const auto compteAbsent = [this] { exec(QStringLiteral("DROP USER '%1'@'%'").arg(compte)); };
    const auto rien = [] {};
    // Applied to the tail that starts at "-- Dump completed on": the first line is kept with its
    // newline and the grant lines after it go.
    const auto sansDroits = [](QByteArray &s) { s.truncate(s.indexOf('\n') + 1); };
    const QString refus = QStringLiteral("Ostrel : La sauvegarde demande plus que les droits sur sa base : ");

    struct Cas
    {
        const char *nom;
        std::function<void(QByteArray &)> change;
        // Runs after the account has been rebuilt and before the reference state is read, so its
        // effect belongs to what a refusal must preserve.
        std::function<void()> avant;   // the server's state before the restore
        QString journal;               // how the logged cause begins; empty for a restore that succeeds
        bool compteApres;              // the account exists after, with its grants on the database
    };
    // Where the account is absent, reading the routine table is itself a reason for refusal. The
    // cases aimed at the password therefore remove that grant first; otherwise they could stop on
    // the wrong cause. The case named "compte absent, créé avec son mot de passe" differs from the
    // one before it by that line alone, and succeeds.
    const Cas cas[] = {
        {"empreinte différente du compte", [&](QByteArray &s) { s.replace(empreinte, autreEmpreinte); }, rien, {}, true},
        {"PROCESS sur tout le serveur",
         [](QByteArray &s) { s.replace("GRANT USAGE ON *.*", "GRANT PROCESS ON *.*"); }, rien,
         refus + QStringLiteral("elle donne au compte %1 le droit PROCESS sur tout le serveur.").arg(compte), true},
        {"lecture des routines que le compte n'a pas", [](QByteArray &) {},
         [this] { exec(QStringLiteral("REVOKE SELECT ON mysql.proc FROM '%1'@'%'").arg(compte)); },
         refus + QStringLiteral("elle donne au compte %1 la lecture de la table des routines du serveur.").arg(compte), true},
        {"droit sur une autre base",
         [&](QByteArray &s) { s += QStringLiteral("GRANT SELECT ON `%1`.* TO `%2`@`%`;\n").arg(autre, compte).toUtf8(); }, rien,
         QStringLiteral("Ostrel : La sauvegarde des droits n'est pas valide."), true},
        {"droit d'un autre compte",
         [&](QByteArray &s) { s += QStringLiteral("GRANT SELECT ON `%1`.* TO `root`@`%`;\n").arg(base).toUtf8(); }, rien,
         QStringLiteral("Ostrel : La sauvegarde des droits n'est pas valide."), true},
        {"compte absent, sans son mot de passe",
         [&](QByteArray &s) { s.replace(" IDENTIFIED BY PASSWORD '" + empreinte + "'", ""); s.replace(lectureRoutines, ""); },
         compteAbsent, refus + QStringLiteral("le compte %1 n'existe pas et la sauvegarde ne donne pas son mot de passe.").arg(compte),
         false},
        {"compte absent, lecture des routines demandée", [](QByteArray &) {}, compteAbsent,
         refus + QStringLiteral("elle donne au compte %1 la lecture de la table des routines du serveur.").arg(compte), false},
        {"compte absent, créé avec son mot de passe", [&](QByteArray &s) { s.replace(lectureRoutines, ""); }, compteAbsent, {},
         true},
        // An image without grant lines leaves the account its own rights on the database.
        {"sans lignes de droits", sansDroits, rien, {}, true},
        {"sans lignes de droits, compte sans droit sur la base", sansDroits,
         [this] {
             // The database is named with the same escaping as in the GRANT, since REVOKE has to
             // match the name as it was stored.
             exec(QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.* FROM '%2'@'%'")
                      .arg(QString(base).replace(u'_', QStringLiteral("\\_")), compte));
         },
         QStringLiteral("Ostrel : La sauvegarde ne donne aucun droit sur la base au compte %1, qui n'en a pas : "
                        "l'application ne pourrait plus s'y connecter.")
             .arg(compte),
         true},
        {"sans lignes de droits, compte absent", sansDroits, compteAbsent,
         refus + QStringLiteral("le compte %1 n'existe pas et la sauvegarde ne donne pas son mot de passe.").arg(compte), false},
    };
    const std::unique_ptr<Ostrel::TdmSauvRest> module = moduleSauvRest();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from the fixture's account and grants.
        exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compte));
        // Starting from a new account removes whatever the previous case granted or revoked. IF
        // EXISTS above is needed because some cases end with no account at all.
        exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'secret'").arg(compte));
        exec(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(QString(base).replace(u'_', QStringLiteral("\\_")), compte));
        exec(QStringLiteral("GRANT EXECUTE ON PROCEDURE `%1`.SPCOMPTE TO '%2'@'%'").arg(base, compte));
        exec(QStringLiteral("GRANT SELECT ON mysql.proc TO '%1'@'%'").arg(compte));
        exec(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(QString(autre).replace(u'_', QStringLiteral("\\_")), compte));
        // Two references are taken: attendu with the account's full rights, before the case alters
        // the server, and avant once it has. A successful restore is held to the rights of the
        // first, a refused one to the whole of the second.
        const Etat attendu = etat(base);
        c.avant();
        const Etat avant = etat(base);
        const QMap<QString, QString> empreintesAvant = empreintes();
        const QStringList ailleursAvant = droitsAilleurs();
        Fabrication f = authentiqueDe(authentique);
        // The script is cut at its last end line and the change sees only what follows. A
        // replacement such as the one on the hash cannot touch the table data or the routines.
        const qsizetype fin = f.script.lastIndexOf("-- Dump completed on");
        QByteArray queue = f.script.mid(fin);
        c.change(queue);
        f.script = f.script.left(fin) + queue;
        logged.clear();
        if (c.journal.isEmpty()) {
            EXPECT_NO_THROW(module->Restauration(fabrique(f), true));
            EXPECT_EQ(messages(QStringLiteral("Erreur")), QStringList());
            // The account's grants on the database are the image's.
            const auto surLaBase = [this](const QStringList &droits) {
                // The name is matched between backticks in both spellings, so a longer name that
                // merely contains it is not taken. escape() keeps the backslash of the second
                // spelling literal in the expression.
                return droits.filter(QRegularExpression(QStringLiteral("`(%1|%2)`")
                                                            .arg(QRegularExpression::escape(base),
                                                                 QRegularExpression::escape(QString(base).replace(
                                                                     u'_', QStringLiteral("\\_"))))));
            };
            // Compared with attendu because avant has no such grants when the account was dropped:
            // the restore has to bring them back.
            EXPECT_EQ(surLaBase(etat(base).droits), surLaBase(attendu.droits));
            // The two are SELECT on the database and EXECUTE on SPCOMPTE. Without this count, two
            // empty lists would pass as equal.
            EXPECT_EQ(surLaBase(attendu.droits).size(), 2);
            EXPECT_EQ(etat(base).lignes, avant.lignes);
            // The login uses the password "secret", so this also shows that the account can still
            // connect after the restore.
            EXPECT_EQ(programme(base, QStringLiteral("LIBELLES")), QString::number(avant.lignes.size()));
        } else {
            EXPECT_THROW(module->Restauration(fabrique(f), true), VekError);
            const QStringList erreurs = messages(QStringLiteral("Erreur"));
            // ASSERT, because erreurs[0] below would be out of range on an empty list.
            ASSERT_EQ(erreurs.size(), 1) << erreurs.join(u'\n').toStdString();
            EXPECT_TRUE(erreurs[0].startsWith(c.journal)) << erreurs[0].toStdString();
            EXPECT_EQ(etat(base), avant);
        }
        // Every account that was there keeps its hash; the restored one is
        // created with the image's. A database's own account, which nobody
        // logs in as, is locked under a new one at each of its restores.
        const QMap<QString, QString> empreintesApres = empreintes();
        // An account that is gone after the restore is passed over here; the restored account's
        // presence is checked separately below.
        for (auto it = empreintesAvant.begin(); it != empreintesAvant.end(); ++it)
            if (empreintesApres.contains(it.key()) && !it.key().startsWith(QLatin1String("vekcode_"))) {
                EXPECT_EQ(empreintesApres.value(it.key()), it.value()) << it.key().toStdString();
            }
        const QString lui = compte + QStringLiteral("@%");
        EXPECT_EQ(empreintesApres.contains(lui), c.compteApres);
        if (c.compteApres) {
            // The hash stays that of "secret" even in the first case, whose image carries the hash
            // of "ancien": an account that already exists keeps its own password.
            EXPECT_EQ(empreintesApres.value(lui), QString::fromLatin1(empreinte));
        }
        // An account absent before the restore had no grants elsewhere to preserve, so the
        // comparison is made only where it existed.
        if (empreintesAvant.contains(lui)) {
            EXPECT_EQ(droitsAilleurs(), ailleursAvant);
        }
        // The second program can be tried only if its account existed and held a right on that
        // database when the case began.
        if (empreintesAvant.contains(lui) && ailleursAvant.join(u' ').contains(autre)) {
            EXPECT_EQ(programmeAutreBase(), QStringLiteral("2"));
        }
        EXPECT_EQ(temoin(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }
}

// A budget image whose grants give nothing once the program's routines are
// in place (none at all, or only a routine this version no longer has): the
// account keeps its own rights on the database, or gets the budget program's
// own rule when it has none, and the program works on it again.
TEST_F(Restauration, ABudgetImageWhoseGrantsGiveNothingLeavesTheProgramItsRights)
{
    const TestDatabase &db = TestDatabase::shared();
    const QString budget = db.name();
    const QString motif = QString(budget).replace(u'_', QStringLiteral("\\_"));
    // Keeps the grants on the budget database, whichever way its name is spelled. The USAGE line,
    // given ON *.*, does not match, so an account without rights here yields an empty list.
    const auto droitsSurLeBudget = [&] {
        return rows(QStringLiteral("SHOW GRANTS FOR '%1'@'%'").arg(db.appUser()))
            .filter(QRegularExpression(QStringLiteral("ON `(%1|%2)`").arg(QRegularExpression::escape(budget),
                                                                          QRegularExpression::escape(motif))));
    };
    // Calls a routine rather than reading a table, so the answer depends on both the right to
    // execute and the routine being in place.
    const auto leProgrammeLit = [&] {
        QString lu;
        const QString echec = db.withConnection(db.appUser(), db.appPassword(), budget, [&](const QSqlDatabase &programme) {
            QSqlQuery query(programme);
            lu = query.exec(QStringLiteral("CALL spGetViewChapitres('0000000A', 2011)")) ? QStringLiteral("lu")
                                                                                           : query.lastError().text();
        });
        return echec.isEmpty() ? lu : echec;
    };
    writeList({{QStringLiteral("KWEN"), baseLines()}});
    start();
    choose(QStringLiteral("Préparation budgétaire 2011"));
    // These are the rights as they stand once the budget is loaded; each restore below must end
    // with exactly this list.
    const QStringList droitsDuChargement = droitsSurLeBudget();
    ASSERT_EQ(droitsDuChargement.size(), 1);
    ASSERT_EQ(leProgrammeLit(), QStringLiteral("lu"));

    Fabrication f;
    f.script = scriptAuthentique();
    // Cuts just after the newline of the last end line, which leaves a complete script without a
    // single grant line.
    f.script.truncate(f.script.indexOf('\n', f.script.lastIndexOf("-- Dump completed on")) + 1);
    f.commentaire = budget.toLatin1();
    const QByteArray sansDroits = f.script;
    // The only right on the database concerns a routine that is no longer there, so applying these
    // lines as they are would leave the account with nothing usable.
    const QByteArray routineRetiree =
        sansDroits + QStringLiteral("-- Grants for %1@%\r\nGRANT USAGE ON *.* TO `%1`@`%`;\r\n"
                                    "GRANT EXECUTE ON PROCEDURE `%2`.`SP_ANCIENNE` TO `%1`@`%`;\r\n")
                         .arg(db.appUser(), budget)
                         .toUtf8();
    struct Cas
    {
        const char *nom;
        QByteArray script;
        bool droitsRetires;   // the account has no right on the database before
    };
    // The order is free: a restore that succeeds gives the rights back, so the next case starts
    // with them and revokes them itself if it needs to.
    const Cas cas[] = {
        {"sans droits, compte sans droits", sansDroits, true},
        {"droit sur une routine retirée, compte avec ses droits", routineRetiree, false},
        {"droit sur une routine retirée, compte sans droits", routineRetiree, true},
    };
    const std::unique_ptr<Ostrel::TdmSauvRest> module = moduleSauvRest();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        f.script = c.script;
        if (c.droitsRetires)
            exec(QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.* FROM '%2'@'%'").arg(motif, db.appUser()));
        // Confirms the starting point: with droitsRetires the list must be empty, otherwise it
        // must not be. A failed REVOKE, or rights lost in the case before, stops the test here.
        ASSERT_EQ(droitsSurLeBudget().isEmpty(), c.droitsRetires);
        logged.clear();
        EXPECT_NO_THROW(module->Restauration(fabrique(f), true));
        EXPECT_TRUE(messages(QStringLiteral("Erreur")).isEmpty()) << messages().join(u'\n').toStdString();
        // The whole list is compared, so a right too many fails just as a missing one does.
        EXPECT_EQ(droitsSurLeBudget(), droitsDuChargement);
        EXPECT_EQ(leProgrammeLit(), QStringLiteral("lu"));
    }
}

TEST_F(Restauration, IntoAMissingDatabaseAFailureLeavesNoDatabase)
{
    demarre();
    // The authentic script is taken while the database still exists; the DROP comes only
    // afterwards.
    Fabrication f = authentiqueDe(scriptAuthentique());
    // The table does not exist, so the script fails near its end, when the restore has already had
    // to create the database it is filling.
    avantLaFin(f.script, "SELECT * FROM table_absente;\n");
    exec(QStringLiteral("DROP DATABASE `%1`").arg(base));
    EXPECT_THROW(moduleSauvRest()->Restauration(fabrique(f), true), VekError);
    // The state before the restore was no database at all, so a half-filled one must not remain.
    EXPECT_FALSE(baseExiste(base));
    EXPECT_EQ(temoin(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

} // namespace
