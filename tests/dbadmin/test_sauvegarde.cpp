// Backup and restore through the program's windows, against the real server:
// the image another zip reader sees, the database, its routines, trigger and
// account's grants given back whole, a key 0 kept 0 whatever the server's
// name; and the grant rules that refuse a backup.
#include "FormPassword.h"
#include "PythonRun.h"
#include "Restauration.h"
#include "Sauvegarde.h"
#include "SauvRestFixture.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <sys/stat.h>

namespace {

const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

class Sauvegarde : public SauvRestFixture
{
protected:
    // The restore as the user runs it: the access code answered in lower case,
    // the newest image of the folder chosen.
    void restaure()
    {
        quandAffichee<Ostrel::TfrmPassword>([](Ostrel::TfrmPassword &acces) {
            tape(acces.edMDP, DeriveMotDePasse(acces.Code(), cle()).toLower());
            acces.BoutonOK1->click();
        });
        quandAffichee<Ostrel::TfrmRestauration>([this](Ostrel::TfrmRestauration &dialogue) {
            dialogue.edRepertoire->setText(images());
            listees = dialogue.lbImages->count() ? dialogue.lbImages->item(0)->text() : QString();
            dialogue.lbImages->setCurrentRow(0);
            dialogue.btRestaurer->click();
        });
        form->sbRestaure->click();
    }

    QStringList historique() const
    {
        return rows(QStringLiteral("SELECT OPERATION FROM `%1`.operations WHERE BASE = ? ORDER BY OPERATION_ID")
                        .arg(historyName()),
                    {base});
    }

    QString listees;
};

TEST_F(Sauvegarde, RoundTripThroughTheWindows)
{
    demarre();
    const Etat avant = etat(base);
    ASSERT_EQ(avant.lignes.first(), QStringLiteral("0\tClé zéro"));
    ASSERT_TRUE(form->sbSauvegarde->isEnabled());
    quandAffichee<Ostrel::TfrmSauvegarde>([this](Ostrel::TfrmSauvegarde &dialogue) {
        dialogue.edRepertoire->setText(images());
        // The test keyboard types ASCII only: the accents go in as a paste would.
        tape(dialogue.edComments, QStringLiteral("Avant rentr"));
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
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const PythonResult python = RunPython(QStringLiteral(R"(
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
e = z.infolist()
print(len(e), bool(re.fullmatch(r"\d+_\d+\.tmp", e[0].filename)), e[0].flag_bits & 1)
print(e[0].comment.decode("latin-1"))
print(z.comment.decode("latin-1"))
)"), {image});
    ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
    EXPECT_EQ(python.out.split(u'\n').mid(0, 3),
              (QStringList{QStringLiteral("1 True 1"), base, QStringLiteral("Avant rentr\\233e \\244\\092")}));
    EXPECT_EQ(historique(), QStringList{QStringLiteral("B")});

    // The database and the account's grants on it gone; the account itself
    // serves the server's other databases, which a restore never touches
    // (a missing account asking for the routines' table is refused: test_restauration).
    exec(QStringLiteral("DROP DATABASE `%1`").arg(base));
    exec(QStringLiteral("REVOKE ALL PRIVILEGES ON `%1`.* FROM '%2'@'%'").arg(QString(base).replace(u'_', QStringLiteral("\\_")), compte));
    dialogs.clear();
    restaure();
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Attention, \r\n\r\ncette opération va écraser les informations\r\n"
                                                   "actuelles de la base de données.\r\n\r\nConfirmez-vous cette opération\u00a0?"),
                                    QStringLiteral("Restauration terminée.")}));
    EXPECT_TRUE(listees.endsWith(QStringLiteral(" - Avant rentrée ô\\"))) << listees.toStdString();
    EXPECT_EQ(etat(base), avant);
    EXPECT_EQ(historique(), (QStringList{QStringLiteral("B"), QStringLiteral("R")}));
    EXPECT_EQ(buttons(), (QList<bool>{true, true, true, false, true}));

    // Over the database as it stands, the server's name written in capitals:
    // the dump's own mode still keeps the key 0.
    exec(QStringLiteral("DELETE FROM `%1`.LIBELLES WHERE ID IN (0, 7)").arg(base));
    form.reset();
    dm.reset();
    setRegistry(QStringLiteral("SRV_LOC"), QStringLiteral("LOCALHOST"));
    demarre();
    dialogs.clear();
    restaure();
    EXPECT_EQ(dialogs.value(1), QStringLiteral("Restauration terminée."));
    EXPECT_EQ(etat(base), avant);
    EXPECT_TRUE(messages(QStringLiteral("Erreur")).isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(Sauvegarde, GrantsThatNoRestoreCouldGiveBackRefuseTheBackup)
{
    exec(QStringLiteral("CREATE PROCEDURE `%1`.SPAUTRE() SELECT 1").arg(autre));
    const QString lecture = QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(QString(base).replace(u'_', "\\_"), compte);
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
        exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compte));
        if (c.compteExiste)
            exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'secret'").arg(compte));
        for (const QString &droit : c.droits)
            exec(droit);
        dialogs.clear();
        logged.clear();
        Ostrel::TfrmSauvegarde dialogue(*dm);
        dialogue.edRepertoire->setText(images());
        dialogue.btSauvegarder->click();
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("ECHEC ! La base n'est pas sauvegardée.")}) << c.nom;
        EXPECT_EQ(dialogue.labStatus->text(), QStringLiteral("ECHEC ! La base n'est pas sauvegardée")) << c.nom;
        EXPECT_EQ(messages(QStringLiteral("Erreur")), QStringList{QStringLiteral("Ostrel : La sauvegarde des droits n'est pas valide.")})
            << c.nom;
        EXPECT_TRUE(fichiersImages().isEmpty()) << c.nom;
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
        QString cause;
    };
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
        qunsetenv("VEK_DUMP_TIMEOUT_MS");
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("ECHEC ! La base n'est pas sauvegardée.")}) << c.nom;
        const QStringList erreurs = messages(QStringLiteral("Erreur"));
        ASSERT_EQ(erreurs.size(), 1) << c.nom;
        EXPECT_TRUE(erreurs.first().startsWith(c.cause)) << c.nom << " : " << erreurs.first().toStdString();
        EXPECT_TRUE(fichiersImages().isEmpty()) << c.nom;
        EXPECT_TRUE(QDir(DossierTemp).isEmpty()) << c.nom;
    }
}

} // namespace
