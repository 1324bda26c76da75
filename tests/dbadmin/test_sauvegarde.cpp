// Backup and restore through the program's windows, against the real server:
// the image another zip reader sees, the database, its routines, trigger and
// account's grants given back whole, a key 0 kept 0 whatever the server's
// name; the budget database's routines those of this version after a restore;
// and the grant rules that refuse a backup.
#include "FormPassword.h"
#include "PythonRun.h"
#include "Restauration.h"
#include "Sauvegarde.h"
#include "SauvRestFixture.h"
#include "SqlStoredProc.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"
#include "VekError.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <sys/stat.h>

namespace {

// Drives the backup and restore windows against a live server and compares what the server, the
// log and the images folder hold before and after. A test puts the server in a given state with
// exec, starts the program, then clicks through a dialog that is either opened from the main form
// or built directly on dm. For dialogs opened from the form, quandAffichee must register the
// answers before the click that opens them. Message boxes are collected in dialogs and log lines
// in logged, so both are cleared before a step whose exact output is checked.
const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

class Sauvegarde : public SauvRestFixture
{
protected:
    // The restore as the user runs it: the access code answered in lower case,
    // the newest image of the folder chosen.
    void restaure()
    {
        // Both handlers are registered before the click on sbRestaure, because the dialogs are
        // answered while that click is still running; when restaure returns, the restore is over
        // and its results can be checked.
        quandAffichee<Ostrel::TfrmPassword>([](Ostrel::TfrmPassword &acces) {
            // The answer depends on the code this window shows, so it is computed here rather than
            // fixed in advance. Lower case checks that the access does not depend on the case
            // typed.
            tape(acces.edMDP, DeriveMotDePasse(acces.Code(), cle()).toLower());
            acces.BoutonOK1->click();
        });
        quandAffichee<Ostrel::TfrmRestauration>([this](Ostrel::TfrmRestauration &dialogue) {
            dialogue.edRepertoire->setText(images());
            // The label is copied while the dialog is open, for checking after it has closed. An
            // empty list gives an empty string, which then fails the caller's check instead of
            // crashing on a null item.
            listees = dialogue.lbImages->count() ? dialogue.lbImages->item(0)->text() : QString();
            dialogue.lbImages->setCurrentRow(0);
            dialogue.btRestaurer->click();
        });
        form->sbRestaure->click();
    }

    QStringList historique() const
    {
        // The history lives in a database of its own, so it outlives the dropping of base. The
        // filter on BASE leaves out the operations of other databases, and the order by identifier
        // gives them as they were recorded: B for a backup, then R for a restore.
        return rows(QStringLiteral("SELECT OPERATION FROM `%1`.operations WHERE BASE = ? ORDER BY OPERATION_ID")
                        .arg(historyName()),
                    {base});
    }

    // Label of the first image offered by the last restore dialog, set by restaure.
    QString listees;
};

TEST_F(Sauvegarde, RoundTripThroughTheWindows)
{
    demarre();
    // The reference state is read before anything is backed up or dropped; both restores below are
    // compared with it.
    const Etat avant = etat(base);
    // A precondition of the test: without a row whose key is 0, the round trip would prove nothing
    // about that key. MariaDB normally replaces a 0 inserted into an auto-increment column with
    // the next number, unless the session's SQL mode forbids it.
    ASSERT_EQ(avant.lignes.first(), QStringLiteral("0\tClé zéro"));
    ASSERT_TRUE(form->sbSauvegarde->isEnabled());
    quandAffichee<Ostrel::TfrmSauvegarde>([this](Ostrel::TfrmSauvegarde &dialogue) {
        dialogue.edRepertoire->setText(images());
        // The test keyboard types ASCII only: the accents go in as a paste would.
        tape(dialogue.edComments, QStringLiteral("Avant rentr"));
        // The two accents and the final backslash are the characters the archive has to escape, as
        // the Python reading below shows.
        dialogue.edComments->insert(QStringLiteral("ée ô\\"));
        dialogue.btSauvegarder->click();
    });
    form->sbSauvegarde->click();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Sauvegarde effectuée.")});
    ASSERT_EQ(fichiersImages().size(), 1);
    const QString image = QDir(images()).filePath(fichiersImages().first());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^KWEN_\\d{8}_\\d{6}\\.mbk$")).match(fichiersImages().first()).hasMatch());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(image).constData(), &status), 0);
    // Only the file's owner may read or write the image.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Python reads just the archive's directory, so it needs no password. Bit 0 of flag_bits marks
    // an encrypted entry, hence the final 1 of the first line.
    const PythonResult python = RunPython(QStringLiteral(R"(
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
e = z.infolist()
print(len(e), bool(re.fullmatch(r"\d+_\d+\.tmp", e[0].filename)), e[0].flag_bits & 1)
print(e[0].comment.decode("latin-1"))
print(z.comment.decode("latin-1"))
)"), {image});
    ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
    // The user's comment is stored in ASCII, with a backslash and three decimal digits for each
    // special character: é is 233, ô is 244 and the backslash itself 092, so "rentrée ô\" becomes
    // "rentr\233e \244\092". The entry's own comment carries the database name. mid drops what
    // follows the third line.
    EXPECT_EQ(python.out.split(u'\n').mid(0, 3),
              (QStringList{QStringLiteral("1 True 1"), base, QStringLiteral("Avant rentr\\233e \\244\\092")}));
    EXPECT_EQ(historique(), QStringList{QStringLiteral("B")});

    // The database and the account's grants on it gone; the account itself
    // serves the server's other databases, which a restore never touches
    // (a missing account asking for the routines' table is refused: test_restauration).
    exec(QStringLiteral("DROP DATABASE `%1`").arg(base));
    // In a database-level grant an underscore is a wildcard, so it is escaped here to name the
    // same grant as the one the account holds.
    exec(QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.* FROM '%2'@'%'").arg(QString(base).replace(u'_', QStringLiteral("\\_")), compte));
    dialogs.clear();
    restaure();
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Attention, \r\n\r\ncette opération va écraser les informations\r\n"
                                                   "actuelles de la base de données.\r\n\r\nConfirmez-vous cette opération\u00a0?"),
                                    QStringLiteral("Restauration terminée.")}));
    // The escapes are decoded again in the list, so the user sees the comment as it was typed.
    EXPECT_TRUE(listees.endsWith(QStringLiteral(" - Avant rentrée ô\\"))) << listees.toStdString();
    // The comparison is with restauree(avant, base), not avant itself, since a restored database's
    // routines are defined by an account of its own.
    EXPECT_EQ(etat(base), restauree(avant, base));
    EXPECT_EQ(historique(), (QStringList{QStringLiteral("B"), QStringLiteral("R")}));
    EXPECT_EQ(buttons(), (QList<bool>{true, true, true, false, true}));

    // Over the database as it stands, the server's name written in capitals:
    // the dump's own mode still keeps the key 0.
    exec(QStringLiteral("DELETE FROM `%1`.LIBELLES WHERE ID IN (0, 7)").arg(base));
    // The form goes before the data module it works with, and the registry is changed before the
    // new start so that the program runs with the new server name.
    form.reset();
    dm.reset();
    setRegistry(QStringLiteral("SRV_LOC"), QStringLiteral("LOCALHOST"));
    demarre();
    dialogs.clear();
    restaure();
    // Index 0 holds the confirmation. value gives an empty string if the second message never
    // came, so the check fails without reading past the end.
    EXPECT_EQ(dialogs.value(1), QStringLiteral("Restauration terminée."));
    EXPECT_EQ(etat(base), restauree(avant, base));
    EXPECT_TRUE(messages(QStringLiteral("Erreur")).isEmpty()) << messages().join(u'\n').toStdString();
}

// The budget program's routines and triggers are its code, not the image's
// data: a budget database backed up without one of them, with one of an
// earlier version or with one this version no longer has, gets this version's
// back from its restore, and the boarding generation runs on it as the
// program's account. A column an earlier version held narrower comes back at
// this version's width, its rows kept.
TEST_F(Sauvegarde, ARestoredBudgetDatabaseGetsThisVersionsRoutines)
{
    const QString budget = TestDatabase::shared().name();
    const QString etablissement = QStringLiteral("7100099Z");
    // A fingerprint of the program's code in the database: routine and trigger bodies as MD5,
    // their definers, the routines' SQL mode and the type of LIGNES_SAH.LIBELLE. Two equal lists
    // mean that nothing was lost, added, altered or given another definer.
    const auto code = [&budget] {
        const QString routines = QStringLiteral(
            "SELECT ROUTINE_TYPE, ROUTINE_NAME, MD5(ROUTINE_DEFINITION), DEFINER, SQL_MODE FROM information_schema.ROUTINES "
            "WHERE ROUTINE_SCHEMA = ? ORDER BY ROUTINE_NAME");
        const QString declencheurs = QStringLiteral("SELECT TRIGGER_NAME, MD5(ACTION_STATEMENT), DEFINER FROM "
                                                    "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ? ORDER BY 1");
        const QString libelles = QStringLiteral("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
                                                "AND TABLE_NAME = 'LIGNES_SAH' AND COLUMN_NAME = 'LIBELLE'");
        return rows(routines, {budget}) + rows(declencheurs, {budget}) + rows(libelles, {budget});
    };
    // A procedure of the program, called as the program calls it, on a connection of its account.
    const auto appelle = [&budget](const QString &procedure, const QStringList &entrees, const QVariantList &valeurs,
                                   const QStringList &sorties = {}) {
        const TestDatabase &db = TestDatabase::shared();
        // It stays at -1 if the connection or the call fails, so a failure cannot pass for the
        // success code 0.
        int codeErreur = -1;
        QString echec;
        const QString connexion = db.withConnection(db.appUser(), db.appPassword(), budget, [&](const QSqlDatabase &programme) {
            SqlStoredProc proc(procedure, entrees, sorties, nullptr);
            proc.setConnectionName(programme.connectionName());
            proc.setParamValues(valeurs);
            try {
                proc.execProc();
                // A procedure without output parameters has no code to read; having run without an
                // exception counts as 0.
                codeErreur = sorties.isEmpty() ? 0 : proc.codError();
            } catch (const VekError &e) {
                echec = e.message();
            }
        });
        // withConnection returns an error text, empty on success, so joining it to the procedure's
        // own error checks both at once.
        EXPECT_EQ(connexion + echec, QString()) << procedure.toStdString();
        return codeErreur;
    };
    // The establishment of the budget as the program creates it.
    appelle(QStringLiteral("SPINSERTETABLISSEMENT"), {"ANUMERO", "APATRONYME", "ACODE_ACADEMIE", "ALIBELLE_ACADEMIE", "ACODE_METROPOLE"},
            {etablissement, QStringLiteral("LYCEE DES ROUTINES"), QString(), QString(), QStringLiteral("M")});
    appelle(QStringLiteral("SPINSERTFROMPLANCOMPTEREF"), {"AYEAR", "ATYPEETAB"}, {2011, QStringLiteral("A")});
    appelle(QStringLiteral("SPINSERTFROMCHAPITRESREF"), {"ANUMERO", "AYEAR", "ATYPEETAB"}, {etablissement, 2011, QStringLiteral("A")});
    appelle(QStringLiteral("SPCREATENULLGESTION"), {"AETAB"}, {etablissement});
    // Taken before the first case alters anything; every round must come back to this list.
    const QStringList codeDeCetteVersion = code();
    // Guards against an empty fingerprint, which would equal another empty one.
    ASSERT_FALSE(codeDeCetteVersion.filter(QStringLiteral("SPGENERATIONSAH")).isEmpty());

    struct Cas
    {
        const char *nom;
        QStringList avant;   // run in the budget database before its backup
        // Null when the case has no row of its own to find again after the restore.
        const char *garde = nullptr;   // a label of the image that comes back
    };
    // Each case changes the fingerprint in its own way. In the last, the table is emptied before
    // the column is narrowed so that no longer label stands in the way; the label then inserted
    // has 44 characters and fits the 45.
    const Cas cas[] = {
        {"procédure absente", {QStringLiteral("DROP PROCEDURE `%1`.SPGENERATIONSAH")}},
        {"déclencheur absent", {QStringLiteral("DROP TRIGGER `%1`.LIGNES_BUDGETAIRES_AI")}},
        {"fonction d'une version antérieure",
         {QStringLiteral("DROP FUNCTION `%1`.VEK_MONTANT_CONTENU"),
          QStringLiteral("CREATE FUNCTION `%1`.VEK_MONTANT_CONTENU(ASOMME DECIMAL(40,4)) RETURNS TINYINT DETERMINISTIC "
                         "RETURN FALSE")}},
        {"routine que cette version n'a plus", {QStringLiteral("CREATE PROCEDURE `%1`.SPRETIREE() SELECT 1")}},
        {"libellés SAH d'une version antérieure",
         {QStringLiteral("DELETE FROM `%1`.LIGNES_SAH"),
          QStringLiteral("ALTER TABLE `%1`.LIGNES_SAH MODIFY LIBELLE VARCHAR(45)"),
          QStringLiteral("INSERT INTO `%1`.LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE) "
                         "VALUES ('7100099Z', 'DCP', 'Contribution des usagers aux charges de fonc')")},
         "Contribution des usagers aux charges de fonc"},
    };
    // What the boarding save writes, as the program's account: the recap's caption whole.
    const auto ecritLibelle = [&budget](const QString &libelle) {
        const TestDatabase &db = TestDatabase::shared();
        QString echec;
        const QString connexion = db.withConnection(db.appUser(), db.appPassword(), budget, [&](const QSqlDatabase &programme) {
            QSqlQuery query(programme);
            query.prepare(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE) VALUES (?, 'DCP', ?)"));
            query.addBindValue(QStringLiteral("7100099Z"));
            query.addBindValue(libelle);
            if (!query.exec())
                echec = query.lastError().text();
        });
        return connexion + echec;
    };
    writeList({{QStringLiteral("KWEN"), baseLines()}});
    start();
    choose(QStringLiteral("Préparation budgétaire 2011"));
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        for (const QString &instruction : c.avant)
            ASSERT_TRUE(exec(instruction.arg(budget)));
        // Checks that the damage shows in the fingerprint; otherwise the comparison after the
        // restore would pass even if nothing had been repaired.
        ASSERT_NE(code(), codeDeCetteVersion);
        quandAffichee<Ostrel::TfrmSauvegarde>([this](Ostrel::TfrmSauvegarde &dialogue) {
            dialogue.edRepertoire->setText(images());
            dialogue.btSauvegarder->click();
        });
        dialogs.clear();
        form->sbSauvegarde->click();
        ASSERT_EQ(dialogs, QStringList{QStringLiteral("Sauvegarde effectuée.")});
        dialogs.clear();
        restaure();
        EXPECT_EQ(dialogs.value(1), QStringLiteral("Restauration terminée."));
        EXPECT_TRUE(messages(QStringLiteral("Erreur")).isEmpty()) << messages().join(u'\n').toStdString();
        // Removing the image leaves the next round with only its own, so the first row chosen by
        // restaure is the right one.
        for (const QString &image : fichiersImages())
            QFile::remove(QDir(images()).filePath(image));

        EXPECT_EQ(code(), codeDeCetteVersion);
        // The generation writes its line; the trigger keeps the chapter's amount the sum of its lines.
        EXPECT_EQ(appelle(QStringLiteral("SPGENERATIONSAH"), {"AETAB", "AYEAR", "AINPUTDATE", "AECRITURES"},
                          {etablissement, 2011, QDateTime(QDate(2011, 3, 4), QTime(10, 0)),
                           QStringLiteral(R"([{"chapitre": "R1", "type": "D", "montant": "10", "compte": "6042"}])")},
                          {QStringLiteral("COD_ERROR")}),
                  0);
        // Exactly one row is expected in every round, although from the second round on the image
        // already holds the line of the round before: generating again must not add a second one.
        EXPECT_EQ(rows(QStringLiteral("SELECT L.MONTANT = M.MONTANT_ENCOURS FROM `%1`.LIGNES_BUDGETAIRES L "
                                      "JOIN `%1`.CHAPITRES_MONTANTS M USING (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, TYPE_CHAPITRE) "
                                      "WHERE L.ETABLISSEMENT_ID = ? AND L.COMPTE_ID = '6042' AND L.GENERATION_AUTO = 'B4'")
                           .arg(budget),
                       {etablissement}),
                  QStringList{QStringLiteral("1")});
        // At 54 characters this label does not fit the 45 of the narrowed column, so writing it
        // proves that the width is back.
        const QString libelle = QStringLiteral("Contribution des usagers aux charges de fonctionnement");
        EXPECT_EQ(ecritLibelle(libelle), QString());
        const QStringList libelles =
            rows(QStringLiteral("SELECT LIBELLE FROM `%1`.LIGNES_SAH WHERE SAH_ID = 'DCP' ORDER BY LIGNE_ID").arg(budget));
        // Rows come in order of LIGNE_ID, so the last is the one just written.
        EXPECT_EQ(libelles.value(libelles.size() - 1), libelle);
        if (c.garde) {
            EXPECT_TRUE(libelles.contains(QString::fromUtf8(c.garde))) << libelles.join(u'|').toStdString();
        }
    }
}

TEST_F(Sauvegarde, GrantsThatNoRestoreCouldGiveBackRefuseTheBackup)
{
    exec(QStringLiteral("CREATE PROCEDURE `%1`.SPAUTRE() SELECT 1").arg(autre));
    const QString lecture = QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(QString(base).replace(u'_', "\\_"), compte);
    // A grant on a single routine takes the database name literally, so its underscores are not
    // escaped as they are in lecture.
    const QString execution = QStringLiteral("GRANT EXECUTE ON PROCEDURE `%1`.SPCOMPTE TO '%2'@'%'").arg(base, compte);
    struct Cas
    {
        const char *nom;
        QStringList droits;
        bool compteExiste = true;
    };
    const Cas cas[] = {
        {"lecture sous un autre privilège", {QStringLiteral("GRANT INSERT ON `%1`.* TO '%2'@'%'").arg(base, compte), execution}},
        {"lecture des routines sans lecture de la base",
         {QStringLiteral("GRANT SELECT ON mysql.proc TO '%1'@'%'").arg(compte), execution}},
        {"EXECUTE d'une autre base", {lecture, QStringLiteral("GRANT EXECUTE ON PROCEDURE `%1`.SPAUTRE TO '%2'@'%'").arg(autre, compte)}},
        {"tous les droits", {QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'%'").arg(base, compte)}},
        {"droit transmissible", {lecture + QStringLiteral(" WITH GRANT OPTION"), execution}},
        {"compte absent", {}, false},
    };
    demarre();
    for (const Cas &c : cas) {
        // Dropping the account also drops its grants; without this, each case would inherit those
        // of the cases before it.
        exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compte));
        if (c.compteExiste)
            exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'secret'").arg(compte));
        for (const QString &droit : c.droits)
            exec(droit);
        dialogs.clear();
        logged.clear();
        // The dialog is built here rather than opened from the main form, so its status label and
        // button can still be read after the click.
        Ostrel::TfrmSauvegarde dialogue(*dm);
        dialogue.edRepertoire->setText(images());
        dialogue.btSauvegarder->click();
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("ECHEC ! La base n'est pas sauvegardée.")}) << c.nom;
        EXPECT_EQ(dialogue.labStatus->text(), QStringLiteral("ECHEC ! La base n'est pas sauvegardée")) << c.nom;
        EXPECT_EQ(messages(QStringLiteral("Erreur")), QStringList{QStringLiteral("Ostrel : La sauvegarde des droits n'est pas valide.")})
            << c.nom;
        EXPECT_TRUE(fichiersImages().isEmpty()) << c.nom;
        // The button works again after a refusal, so the user can retry without reopening the
        // window.
        EXPECT_TRUE(dialogue.btSauvegarder->isEnabled()) << c.nom;
    }
}

TEST_F(Sauvegarde, ADumpThatFailsOrOverrunsItsTimeLeavesNoImage)
{
    const QString echec = QStringLiteral("Ostrel : Erreur lors de l'exécution de la sauvegarde : ");
    struct Cas
    {
        const char *nom;
        std::function<void()> prepare;
        // Only the start of the logged line is compared, as what follows the program's name may
        // vary.
        QString cause;
    };
    // The order matters: the second case drops the database, so the timeout has to be tried first.
    // A limit of 1 ms is too short for a dump to finish.
    const Cas cas[] = {
        {"délai dépassé", [] { qputenv("VEK_DUMP_TIMEOUT_MS", "1"); },
         echec + QStringLiteral("le programme mariadb-dump a été arrêté au bout de 1 ms.")},
        {"base disparue", [this] { exec(QStringLiteral("DROP DATABASE `%1`").arg(base)); }, echec + QStringLiteral("mariadb-dump")},
    };
    demarre();
    for (const Cas &c : cas) {
        c.prepare();
        logged.clear();
        dialogs.clear();
        Ostrel::TfrmSauvegarde dialogue(*dm);
        dialogue.edRepertoire->setText(images());
        dialogue.btSauvegarder->click();
        // Unset straight after the click, before any assertion can leave the test, so the limit
        // reaches neither the next case nor other tests.
        qunsetenv("VEK_DUMP_TIMEOUT_MS");
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("ECHEC ! La base n'est pas sauvegardée.")}) << c.nom;
        const QStringList erreurs = messages(QStringLiteral("Erreur"));
        ASSERT_EQ(erreurs.size(), 1) << c.nom;
        EXPECT_TRUE(erreurs.first().startsWith(c.cause)) << c.nom << " : " << erreurs.first().toStdString();
        EXPECT_TRUE(fichiersImages().isEmpty()) << c.nom;
        // The temporary folder must be empty too: a failed dump leaves no partial file behind.
        EXPECT_TRUE(QDir(DossierTemp).isEmpty()) << c.nom;
    }
}

} // namespace
