// Deletion of a database and of its account from the main window, behind the
// protected access and the confirmation, once no one else works on it.
#include "FormPassword.h"
#include "SauvRestFixture.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"

#include <QLabel>

namespace {

const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

class Suppression : public SauvRestFixture
{
protected:
    // The support centre's answer typed into the next protected access.
    void accesAccorde()
    {
        quandAffichee<Ostrel::TfrmPassword>([](Ostrel::TfrmPassword &acces) {
            tape(acces.edMDP, DeriveMotDePasse(acces.Code(), cle()));
            acces.BoutonOK1->click();
        });
    }

    bool compteExiste(const QString &nom = {}) const
    {
        const QString qui = nom.isEmpty() ? compte : nom;
        return !rows(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ?"), {qui}).isEmpty();
    }

    // The database is named as the list shows it: its description, never its
    // name on the server.
    static QString confirmation(const QString &libelle = kLibelle)
    {
        return QStringLiteral("Attention, \r\n\r\ncette opération va détruire\r\nla base de données %1.\r\n\r\n"
                              "Confirmez-vous cette opération\u00a0?").arg(libelle);
    }

    static QString supprimee() { return QStringLiteral("La base %1 a été supprimée.").arg(kLibelle); }

    static inline const QString kLibelle = QStringLiteral("Base de test");
};

TEST_F(Suppression, TheDatabaseAndItsAccountsGo)
{
    demarre();
    // Restored once, the database's routines are defined by its own account, which goes with it.
    moduleSauvRest(false)->Restauration(moduleSauvRest(false)->CreeImage(images(), {}, {}).Chemin, true);
    ASSERT_TRUE(compteExiste(CompteCodeBase(base)));
    accesAccorde();
    form->sbSupp->click();
    EXPECT_EQ(dialogs, (QStringList{confirmation(), supprimee()}));
    EXPECT_EQ(boutons.value(0), TMsgDlgButtons(mbYes | mbNo | mbHelp));
    EXPECT_FALSE(baseExiste(base));
    EXPECT_FALSE(compteExiste());
    EXPECT_FALSE(compteExiste(CompteCodeBase(base)));
    EXPECT_EQ(temoin(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Only restore and history stay: the database has no initial image.
    EXPECT_EQ(buttons(), (QList<bool>{false, true, true, false, false}));
}

TEST_F(Suppression, AnAccountAlreadyGoneIsNoError)
{
    exec(QStringLiteral("DROP USER '%1'@'%'").arg(compte));
    demarre();
    accesAccorde();
    form->sbSupp->click();
    EXPECT_EQ(dialogs.value(1), supprimee());
    EXPECT_FALSE(baseExiste(base));
    EXPECT_TRUE(messages(QStringLiteral("Erreur")).isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(Suppression, AnotherConnectionAsksToRetryOrCancel)
{
    TestDatabase &db = TestDatabase::shared();
    QSqlDatabase autreUtilisateur = db.connect(db.adminUser(), db.adminPassword(), base);
    ASSERT_TRUE(autreUtilisateur.isOpen());
    const QString occupee = QStringLiteral("D'autres utilisateurs travaillent sur la même base.\r\n");
    demarre();

    reponse = [&](const MessageDlgShown &shown) { return shown.text == occupee ? int(mrCancel) : int(mrYes); };
    accesAccorde();
    form->sbSupp->click();
    EXPECT_EQ(dialogs, (QStringList{confirmation(), occupee}));
    EXPECT_EQ(boutons.value(1), TMsgDlgButtons(mbRetry | mbCancel));
    EXPECT_TRUE(baseExiste(base));
    EXPECT_TRUE(compteExiste());

    // The other user leaves while the question waits: Retry deletes.
    dialogs.clear();
    reponse = [&](const MessageDlgShown &shown) {
        if (shown.text != occupee)
            return shown.kind == mkConfirmation ? int(mrYes) : int(mrOk);
        autreUtilisateur.close();
        // The server ends a connection a moment after its client leaves.
        (void)QTest::qWaitFor([this] {
            return rows(QStringLiteral("SELECT 1 FROM information_schema.PROCESSLIST WHERE DB = ?"), {base}).isEmpty();
        }, 5000);
        return int(mrRetry);
    };
    accesAccorde();
    form->sbSupp->click();
    EXPECT_EQ(dialogs, (QStringList{confirmation(), occupee, supprimee()}));
    EXPECT_FALSE(baseExiste(base));
}

TEST_F(Suppression, AServerDatabaseIsRefusedAndNothingIsDropped)
{
    writeList({{QStringLiteral("SYS"), {QStringLiteral("BASE=mysql"), QStringLiteral("USER=") + compte,
                                        QStringLiteral("PREF=SYS"), QStringLiteral("DESC=Système"),
                                        QStringLiteral("PROC=0"), QStringLiteral("VER=1.1")}}});
    // Someone works on the server's database: the refusal still comes first,
    // without waiting for users whose leaving would change nothing.
    TestDatabase &db = TestDatabase::shared();
    QSqlDatabase autreUtilisateur = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("mysql"));
    ASSERT_TRUE(autreUtilisateur.isOpen());
    start();
    choose(QStringLiteral("Système"));
    ASSERT_TRUE(form->sbSupp->isEnabled());
    accesAccorde();
    form->sbSupp->click();
    EXPECT_EQ(dialogs, (QStringList{confirmation(QStringLiteral("Système")),
                                    QStringLiteral("Une erreur est survenue lors de la suppression de la base.")}));
    const QStringList erreurs = messages(QStringLiteral("Erreur"));
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs.first().startsWith(QStringLiteral("Ostrel : Erreur lors de la suppression : La base « mysql »")))
        << erreurs.first().toStdString();
    EXPECT_TRUE(baseExiste(QStringLiteral("mysql")));
    EXPECT_TRUE(compteExiste());
    autreUtilisateur.close();
}

TEST_F(Suppression, RefusingTheAccessOrTheConfirmationChangesNothing)
{
    demarre();
    quandAffichee<Ostrel::TfrmPassword>([](Ostrel::TfrmPassword &acces) { acces.btAnnuler->click(); });
    form->sbSupp->click();
    EXPECT_TRUE(dialogs.isEmpty());
    reponse = [](const MessageDlgShown &) { return int(mrNo); };
    accesAccorde();
    form->sbSupp->click();
    EXPECT_EQ(dialogs, QStringList{confirmation()});
    EXPECT_TRUE(baseExiste(base));
    EXPECT_TRUE(compteExiste());
}

// Enter pressed on the confirmation, in the real box's own loop, answers its
// default "Non": nothing is dropped.
TEST_F(Suppression, EnterOnTheConfirmationKeepsTheDatabase)
{
    demarre();
    SetMessageDlgResponder({});
    accesAccorde();
    QString shown;
    quandAffichee<TAideEscForm>([&shown](TAideEscForm &box) {
        shown = box.findChild<QLabel *>(QStringLiteral("Message"))->text();
        PressEnter(&box);
    });
    form->sbSupp->click();
    EXPECT_EQ(shown, confirmation().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(baseExiste(base));
    EXPECT_TRUE(compteExiste());
    EXPECT_EQ(buttons(), (QList<bool>{true, true, true, false, true}));
}

} // namespace
