// The establishment parameters dialog on the offscreen platform: one
// transaction for the whole dialog, kept by OK and undone by Cancel; the
// viewer it becomes under another transaction; its status and validity
// rules; the attached establishments; the boarding-service options.
#include "EtabFixture.h"

#include "InfoEtab.h"
#include "ParametresEtablissement.h"
#include "ProprietesSAHService.h"
#include "RadioGroup.h"
#include "SACD.h"
#include "UBoutonsVek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Drives TfrmInfoEtab through its widgets, on an establishment created afresh for each test. The
// dialog works in a transaction on dm's connection, so results are read from two sides:
// countProgramme() sees the pending work, while colonne() sees what is committed. Replies to the
// questions are queued in `answers` before the click that raises them, and the texts shown gather
// in `dialogs`. A dialog must be closed before the next one opens, because one that finds a
// transaction already open is read-only.
class InfoEtabTest : public EtabFixture
{
protected:
    void SetUp() override
    {
        EtabFixture::SetUp();
        // A fatal failure or a skip in the base only returns from the base's own SetUp(), so it
        // has to be tested here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // numero is static and grows through the whole run: the first test gets code(6100001), the
        // second code(6100002). A test therefore does not meet the rows of an earlier one, and the
        // numbers stay below the 6199001 and up used for attached establishments.
        etab = code(6100000 + ++numero);
        creeEtab(etab, QStringLiteral("LYCEE PARAMETRE ") + QString::number(numero));
        EtabCourant = etab;
        // The registration outlives a test object. Empty services stand for a boarding service
        // that has not registered; tests that need one call enregistreServicesSAH().
        ProprietesSAHService::Enregistre({});
    }

    void TearDown() override
    {
        // The registered functions capture this test object, so they must be dropped before it is
        // destroyed.
        ProprietesSAHService::Enregistre({});
        EtabFixture::TearDown();
    }

    // The row as the other connections see it: what was committed.
    QString colonne(const char *name) const
    {
        // SQL binds values, not column names, so the name goes into the text and must be a literal
        // of this file. A NULL column reads as an empty string.
        return value(QStringLiteral("SELECT %1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?").arg(QLatin1String(name)),
                     {etab})
            .toString()
            .trimmed();
    }

    // A count seen from the program's connection, inside the dialog's transaction.
    int countProgramme(const QString &sql) const
    {
        // The statement needs exactly one placeholder, for etab, and may return any single number,
        // not just a count. If it fails, the test is marked as failed and the result is 0, since
        // an ASSERT cannot be used in a function that returns a value.
        QSqlQuery query(dm->Connection());
        query.prepare(sql);
        query.addBindValue(etab);
        EXPECT_TRUE(query.exec() && query.next()) << query.lastError().text().toStdString();
        return query.value(0).toInt();
    }

    // The local authority as the user gives it: a department of the list.
    static void choisitDepartement(TfrmInfoEtab &dialog, const QString &nom)
    {
        // Item 0 is saved as COLLECTIVITE_RAT = 'DEPARTEMENT' and the name as LIB_COL_RAT. A new
        // establishment has neither, so a test that means to press OK calls this first or fills in
        // both itself.
        dialog.DBRGCollectivite->Item(0)->click();
        dialog.cbCollectivite->setEditText(nom);
    }

    // The boarding service's part of the options, as that service will
    // register it: the window stands for a user choosing `options`.
    void enregistreServicesSAH(const TOptionsSAH &options, int purge = 0)
    {
        // The functions run long after this call has returned, so options and purge are captured
        // by value; `this` holds until TearDown() clears the registration.
        ProprietesSAHService::Services services;
        services.IsSAHSaisi = [this] { return !dm->IsLignesSAHVides(QString()); };
        // Counted on the program's connection, so that lines not yet committed are seen too.
        services.IsGenerationEffectuee = [this] {
            return countProgramme(QStringLiteral("SELECT COUNT(*) FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? "
                                                 "AND GENERATION_AUTO = 'B4'"))
                > 0;
        };
        // The choice comes back through the reference, and true says that the user confirmed it.
        services.EditeOptions = [options](QWidget *, TOptionsSAH &choisies) {
            choisies = options;
            return true;
        };
        // Deletes nothing: it counts the call and returns the planned result. In these tests 0
        // lets the change go through and -1 makes it fail.
        services.PurgeSAH = [this, purge](const QString &) {
            ++purges;
            return purge;
        };
        ProprietesSAHService::Enregistre(services);
    }

    // "Ajouter..." with the number typed in the number dialog; a dialog kept
    // open by a refusal is then cancelled.
    static void ajouteSACD(TfrmInfoEtab &dialog, const QString &numero)
    {
        // Must be set up before the click on btAdd, which runs the modal dialog and returns when
        // it closes. That is also why a refused number ends with Cancel: the click would otherwise
        // never come back.
        quandModal([numero](QDialog *shown) {
            auto *sacd = qobject_cast<TfrmSACD *>(shown);
            ASSERT_NE(sacd, nullptr);
            sacd->edSACD->setText(numero);
            clique(sacd->BtOK);
            if (sacd->isVisible())
                clique(sacd->BtCancel);
        });
        clique(dialog.btAdd);
    }

    // Starting point for the boarding tests: two LIGNES_SAH rows, NBMAITRE 1 and COT_FCSH 'N'. The
    // tests compare with these numbers to tell whether a change was made, kept out or undone.
    void saisieSAH()
    {
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O', CHAP_PREPA = 'R1 ' WHERE ETABLISSEMENT_ID = ?"), {etab});
        bound(QStringLiteral("INSERT INTO SAH (ETABLISSEMENT_ID, COT_FCSH, NBMAITRE) VALUES (?, 'N', 1)"), {etab});
        bound(QStringLiteral("INSERT INTO SOUS_CATEGORIES (ETABLISSEMENT_ID, SAH_ID, LIBELLE) VALUES (?, 'IN0', 'Internes')"),
              {etab});
        for (const char *sah : {"IN0", "DF0"})
            bound(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE) VALUES (?, ?, 'Ligne')"),
                  {etab, QString::fromLatin1(sah)});
    }

    static inline int numero = 0;
    QString etab;
    // Calls made to PurgeSAH. The substitute leaves no trace in the database, so the counter is
    // the proof that it ran.
    int purges = 0;
};

// Changes fields on all four pages before a single OK, then reads them back through colonne(),
// which would still show the old values if the transaction had not been committed.
TEST_F(InfoEtabTest, OKWritesTheRowInOneCommit)
{
    TfrmInfoEtab dialog(*dm);
    dialog.show();
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(dialog.DBEdit1->text(), etab);
    EXPECT_TRUE(dialog.DBEdit1->isReadOnly());
    EXPECT_EQ(dialog.DBEdit10->text(), QStringLiteral("Dranvel"));
    EXPECT_EQ(dialog.DBRGStatutJuridique->ItemIndex(), int(TfrmInfoEtab::EPLEAutonome));
    // A new establishment has no local authority yet: OK waits for it.
    EXPECT_FALSE(dialog.BtOK->isEnabled());

    // Typed over the selection, key by key, and turned into capitals, accents included: "lycée
    // renommé" is saved as "LYCÉE RENOMMÉ".
    dialog.DBEdit2->selectAll();
    tape(dialog.DBEdit2, QStringLiteral("lycée renommé"));
    dialog.DBEdit3->setText(QStringLiteral("1 RUE DES ECOLES"));
    dialog.PageControl->setCurrentWidget(dialog.tsComplement);
    choisitDepartement(dialog, QStringLiteral("AIN"));
    // France has about a hundred departments, so more than 90 entries shows that choosing the kind
    // filled the list.
    EXPECT_GT(dialog.cbCollectivite->count(), 90);
    EXPECT_TRUE(dialog.BtOK->isEnabled());
    // findText() gives -1 for an unknown name, which would clear the selection; the CODE_ACADEMIE
    // check below would then fail.
    dialog.DBLookupComboBox2->setCurrentIndex(dialog.DBLookupComboBox2->findText(QStringLiteral("Lyon")));
    dialog.PageControl->setCurrentWidget(dialog.tsStatut);
    // The second button, index 1, is stored as TYPE_ETAB '2'.
    dialog.DBRGTypeEtab->Item(1)->click();
    // Qt reports a widget on a hidden tab as not visible, so the page has to be current before the
    // button is checked.
    dialog.PageControl->setCurrentWidget(dialog.tsOthers);
    EXPECT_TRUE(dialog.btSAHProperty->isVisible());
    dialog.DBCB_EPCP->setChecked(true);

    clique(dialog.BtOK);
    // If OK was refused, the last dialog text is printed with the failure, since it gives the
    // reason.
    EXPECT_EQ(dialog.result(), int(mrOk)) << (dialogs.isEmpty() ? std::string() : dialogs.last().text.toStdString());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(dialog.Libelle(), QStringLiteral("LYCÉE RENOMMÉ"));
    EXPECT_EQ(colonne("PATRONYME"), QStringLiteral("LYCÉE RENOMMÉ"));
    EXPECT_EQ(colonne("ADRESSE1"), QStringLiteral("1 RUE DES ECOLES"));
    EXPECT_EQ(colonne("COLLECTIVITE_RAT"), QStringLiteral("DEPARTEMENT"));
    EXPECT_EQ(colonne("LIB_COL_RAT"), QStringLiteral("AIN"));
    EXPECT_EQ(colonne("CODE_ACADEMIE"), QStringLiteral("10"));
    EXPECT_EQ(colonne("LIBELLE_ACADEMIE"), QStringLiteral("Lyon"));
    EXPECT_EQ(colonne("NOM_MINISTERE"), QStringLiteral("Dranvel"));
    EXPECT_EQ(colonne("TYPE_ETAB"), QStringLiteral("2"));
    EXPECT_EQ(colonne("EPCP"), QStringLiteral("O"));
    // The program-wide flag has to follow the saved EPCP column.
    EXPECT_TRUE(IsEPCPEtabCourant);
    EXPECT_TRUE(hasLog(QStringLiteral("Information"), QStringLiteral("Mise à jour réussie de l'établissement %1").arg(etab)));
}

// Makes three kinds of change in one dialog: the name, an attached establishment and the boarding
// options. The last two are first seen as done inside the transaction, then all three are shown to
// be gone after Cancel.
TEST_F(InfoEtabTest, CancelUndoesTheRowTheAttachedEstablishmentsAndTheBoardingOptions)
{
    saisieSAH();
    // Status '2' opens the dialog on SupportSACD, the status under which establishments can be
    // attached and btAdd is enabled.
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2' WHERE ETABLISSEMENT_ID = ?"), {etab});
    TOptionsSAH options;
    options.CotFCSH = QStringLiteral("O");
    options.FCSHTxMtGlob = QStringLiteral("G");
    options.NbMaitre = 4;
    enregistreServicesSAH(options);

    TfrmInfoEtab dialog(*dm);
    dialog.show();
    dialog.DBEdit2->setText(QStringLiteral("NOM ABANDONNE"));
    dialog.PageControl->setCurrentWidget(dialog.tsStatut);
    ASSERT_TRUE(dialog.btAdd->isEnabled());
    const QString rattache = code(6199001);
    ajouteSACD(dialog, rattache);
    EXPECT_EQ(dialog.Donnees()->tqEtabSACD->recordCount(), 1);
    EXPECT_TRUE(dialog.btDelete->isEnabled());
    EXPECT_TRUE(hasLog(QStringLiteral("Information"),
                       QStringLiteral("Insertion de %1, %2 réussie dans ETAB_SACD (Code:0)").arg(rattache, etab)));

    dialog.PageControl->setCurrentWidget(dialog.tsOthers);
    ASSERT_TRUE(dialog.btSAHProperty->isEnabled());
    // Queued before the click, because the question is asked and answered while the click runs.
    answers = {mrYes};
    clique(dialog.btSAHProperty);
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs[0].text, QStringLiteral("La saisie du SAH a été effectuée, si vous modifiez les propriétés du SAH, "
                                              "cette saisie sera supprimée. Voulez-vous continuer ?"));
    // Inside the transaction the two lines of saisieSAH() are gone and NBMAITRE has moved from 1
    // to 4. The other connections must not keep any of this once Cancel is pressed.
    EXPECT_EQ(countProgramme(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?")), 0);
    EXPECT_EQ(countProgramme(QStringLiteral("SELECT NBMAITRE FROM SAH WHERE ETABLISSEMENT_ID = ?")), 4);
    EXPECT_EQ(purges, 1);

    clique(dialog.btCancel);
    EXPECT_NE(dialog.result(), int(mrOk));
    EXPECT_FALSE(dm->InTransaction());
    // Back to the values written before the dialog opened: the name from SetUp(), no attached row,
    // 2 lines, NBMAITRE 1 and COT_FCSH 'N'.
    EXPECT_EQ(colonne("PATRONYME"), QStringLiteral("LYCEE PARAMETRE %1").arg(numero));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETAB_SACD WHERE ETABLISSEMENT_ID = ?"), {etab}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?"), {etab}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT NBMAITRE FROM SAH WHERE ETABLISSEMENT_ID = ?"), {etab}), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COT_FCSH FROM SAH WHERE ETABLISSEMENT_ID = ?"), {etab}).toString(),
              QStringLiteral("N"));
}

// The user confirms in both cases, and the work then fails at a different step: the SAH update
// refuses 'X', or the purge returns -1. Neither may leave a partial change: there are still 2
// lines and NBMAITRE is 1, not 7. The dialog's transaction must stay open all the same.
TEST_F(InfoEtabTest, AFailedOptionsUpdateKeepsTheEntry)
{
    saisieSAH();
    struct Case
    {
        const char *name;
        QString cotisation;
        int purge;
        QString box;
    };
    const Case cases[] = {
        {"options refused", QStringLiteral("X"), 0, QStringLiteral("KWEN : Impossible de mettre à jour la table SAH.")},
        {"purge failed", QStringLiteral("O"), -1,
         QStringLiteral("KWEN : Impossible de supprimer les lignes budgétaires du SAH.")},
    };
    // saisieSAH() ran once for both cases, so the second relies on the first having changed
    // nothing and on its Cancel having ended the transaction.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOptionsSAH options;
        options.CotFCSH = c.cotisation;
        options.NbMaitre = 7;
        enregistreServicesSAH(options, c.purge);
        dialogs.clear();
        TfrmInfoEtab dialog(*dm);
        dialog.show();
        dialog.PageControl->setCurrentWidget(dialog.tsOthers);
        answers = {mrYes};
        clique(dialog.btSAHProperty);
        EXPECT_TRUE(shown(c.box));
        EXPECT_TRUE(dm->InTransaction());
        EXPECT_EQ(countProgramme(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?")), 2);
        EXPECT_EQ(countProgramme(QStringLiteral("SELECT NBMAITRE FROM SAH WHERE ETABLISSEMENT_ID = ?")), 1);
        clique(dialog.btCancel);
    }
}

// No services are registered here beyond the empty ones of SetUp(). The message must come alone:
// the question about deleting the entry is not asked although lines exist, and both lines stay.
TEST_F(InfoEtabTest, WithoutTheOptionsWindowTheButtonSaysSo)
{
    saisieSAH();
    TfrmInfoEtab dialog(*dm);
    dialog.show();
    dialog.PageControl->setCurrentWidget(dialog.tsOthers);
    clique(dialog.btSAHProperty);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("La fenêtre des propriétés du SAH n'est pas disponible dans cette version "
                                              "du programme."));
    EXPECT_EQ(countProgramme(QStringLiteral("SELECT COUNT(*) FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?")), 2);
}

TEST_F(InfoEtabTest, UnderAnotherTransactionTheDialogOnlyShows)
{
    // Begun before the dialog is built, so that the dialog finds a transaction that is not its
    // own.
    dm->StartTrans();
    {
        QSqlQuery update(dm->Connection());
        ASSERT_TRUE(update.exec(QStringLiteral("UPDATE ETABLISSEMENTS SET VILLE = 'LYON' WHERE ETABLISSEMENT_ID = '%1'")
                                    .arg(etab)));
    }
    TfrmInfoEtab dialog(*dm);
    dialog.show();
    EXPECT_TRUE(dialog.LectureSeule());
    EXPECT_FALSE(dialog.BtOK->isVisible());
    EXPECT_EQ(dialog.btCancel->text(), QStringLiteral("Fermer"));
    for (QWidget *page : {dialog.tsGeneral, dialog.tsComplement, dialog.tsStatut, dialog.tsOthers})
        EXPECT_FALSE(page->isEnabled());
    clique(dialog.btCancel);
    EXPECT_FALSE(dialog.isVisible());
    // The other transaction is still there, with its work.
    ASSERT_TRUE(dm->InTransaction());
    // The commit is the test's own. Reading LYON from another connection afterwards proves that
    // closing the dialog did not roll the update back.
    dm->Commit();
    EXPECT_EQ(colonne("VILLE"), QStringLiteral("LYON"));
}

// Clicks the same status twice with opposite replies. No puts the selection back on SupportSACD
// and keeps the attached row; Yes accepts the new status and empties tqEtabSACD.
TEST_F(InfoEtabTest, LeavingSupportOfAttachedEstablishmentsAsksFirst)
{
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2' WHERE ETABLISSEMENT_ID = ?"), {etab});
    bound(QStringLiteral("INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID) VALUES (?, ?)"), {etab, code(6199002)});
    TfrmInfoEtab dialog(*dm);
    dialog.show();
    dialog.PageControl->setCurrentWidget(dialog.tsStatut);
    const QString question =
        QStringLiteral("L'établissement %1 gère un (ou des) établissement(s) SACD. Voulez-vous les supprimer ?").arg(etab);

    answers = {mrNo};
    dialog.DBRGStatutJuridique->Item(TfrmInfoEtab::EPLEAutonome)->click();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, question);
    EXPECT_EQ(dialog.DBRGStatutJuridique->ItemIndex(), int(TfrmInfoEtab::SupportSACD));
    EXPECT_EQ(dialog.Donnees()->tqEtabSACD->recordCount(), 1);

    // dialogs is not cleared between the two clicks, so one more question brings its size from 1
    // to 2.
    answers = {mrYes};
    dialog.DBRGStatutJuridique->Item(TfrmInfoEtab::EPLEAutonome)->click();
    EXPECT_EQ(dialogs.size(), 2);   // no second question for the deletion itself
    EXPECT_EQ(dialog.DBRGStatutJuridique->ItemIndex(), int(TfrmInfoEtab::EPLEAutonome));
    EXPECT_TRUE(dialog.Donnees()->tqEtabSACD->isEmpty());
    EXPECT_FALSE(dialog.btAdd->isEnabled());

    // An attached establishment supports no real-estate group and runs no boarding service.
    dialog.DBRGStatutJuridique->Item(TfrmInfoEtab::SACD)->click();
    // Both groups are set to Non as well as disabled, so that no Oui stays selected where the user
    // can no longer change it.
    EXPECT_EQ(dialog.DBRGSupport->ItemIndex(), int(TfrmInfoEtab::Non));
    EXPECT_FALSE(dialog.DBRGSupport->isEnabled());
    EXPECT_EQ(dialog.DBRGSAH->ItemIndex(), int(TfrmInfoEtab::Non));
    EXPECT_FALSE(dialog.DBRGSAH->isEnabled());
}

// Each case breaks one rule while OK is enabled, since these rules are checked when it is pressed
// and not while typing. A refusal keeps the dialog and its transaction open and brings forward the
// page to correct.
TEST_F(InfoEtabTest, OKRefusesWhatCannotBeSaved)
{
    const QString autre = code(6199100);
    // The third case enters this name in small letters, and it must still count as identical.
    creeEtab(autre, QStringLiteral("LYCEE HOMONYME"));
    struct Case
    {
        const char *name;
        std::function<void(TfrmInfoEtab &)> prepare;
        QString warning;
        // A pointer to member, because the table is built before any dialog exists;
        // `dialog.*c.page` finds the page in the dialog of the case.
        QWidget *TfrmInfoEtab::*page;
    };
    const Case cases[] = {
        {"support without attached establishment",
         [](TfrmInfoEtab &d) { d.DBRGStatutJuridique->Item(TfrmInfoEtab::SupportSACD)->click(); },
         QStringLiteral("Un établissement support de SACD doit gérer au moins un établissement SACD."),
         &TfrmInfoEtab::tsStatut},
        {"boarding service without sub-categories",
         [](TfrmInfoEtab &d) { d.DBRGSAH->Item(TfrmInfoEtab::Oui)->click(); },
         QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. Vous devez saisir les "
                        "sous-catégories d'hébergement.")
             .arg(etab),
         &TfrmInfoEtab::tsOthers},
        {"name of another establishment", [](TfrmInfoEtab &d) { d.DBEdit2->setText(QStringLiteral("lycee homonyme")); },
         QStringLiteral("L'établissement %1 possède un patronyme identique.").arg(autre), &TfrmInfoEtab::tsGeneral},
        // From here on the establishment has its boarding sub-categories.
        {"boarding service without restaurant chapter",
         [](TfrmInfoEtab &d) { d.DBRGSAH->Item(TfrmInfoEtab::Oui)->click(); },
         QStringLiteral("Vous devez saisir le chapitre de restauration."), &TfrmInfoEtab::tsOthers},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order of the cases matters: the second needs an establishment without
        // sub-categories, the last one with them. The row is added just before the last case,
        // recognised by its address in the array, so a case appended to the table would take over
        // that place.
        if (&c == &cases[std::size(cases) - 1])
            bound(QStringLiteral("INSERT INTO SOUS_CATEGORIES (ETABLISSEMENT_ID, SAH_ID, LIBELLE) "
                                 "VALUES (?, 'IN0', 'Internes')"),
                  {etab});
        dialogs.clear();
        TfrmInfoEtab dialog(*dm);
        dialog.show();
        // Comes before the case's own change, so that a missing local authority does not keep OK
        // disabled.
        choisitDepartement(dialog, QStringLiteral("AIN"));
        c.prepare(dialog);
        ASSERT_TRUE(dialog.BtOK->isEnabled());
        clique(dialog.BtOK);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dm->InTransaction());
        ASSERT_FALSE(dialogs.isEmpty());
        EXPECT_EQ(dialogs.last().text, c.warning);
        EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.*c.page);
        // Drops the case's change and ends the transaction; the next dialog would otherwise open
        // read-only.
        clique(dialog.btCancel);
    }
}

// The question needs both rows below: EPCP at 'O' and a NOMENCLATURES_MARCHES row, which shows
// that the entry has begun. No returns to the page of the checkbox without saving; a second OK
// answered Yes saves 'N'.
TEST_F(InfoEtabTest, GivingUpTheProcurementForecastOnceStartedAsks)
{
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET EPCP = 'O' WHERE ETABLISSEMENT_ID = ?"), {etab});
    bound(QStringLiteral("INSERT INTO NOMENCLATURES_MARCHES (ETABLISSEMENT_ID, CODE_RUBRIQUE, PROCEDURE_ACHAT_ID) "
                         "VALUES (?, 'R01', 1)"),
          {etab});
    // Matches the 'O' written straight to the table, and makes the final check meaningful: the
    // flag can be false only if OK changed it.
    IsEPCPEtabCourant = true;
    TfrmInfoEtab dialog(*dm);
    dialog.show();
    choisitDepartement(dialog, QStringLiteral("AIN"));
    dialog.DBCB_EPCP->setChecked(false);
    answers = {mrNo};
    clique(dialog.BtOK);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Vous ne souhaitez plus suivre la commande publique alors que la saisie "
                                              "a commencé.\rValidez-vous ce choix ? "));
    EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.tsOthers);
    answers = {mrYes};
    clique(dialog.BtOK);
    EXPECT_EQ(dialog.result(), int(mrOk));
    EXPECT_FALSE(IsEPCPEtabCourant);
    EXPECT_EQ(colonne("EPCP"), QStringLiteral("N"));
}

TEST_F(InfoEtabTest, AFailedSaveKeepsTheDialogAndItsWork)
{
    // Prepares a trigger that panne() switches on and off, so that the same dialog can meet a
    // failing update and then a working one.
    panneSur(QStringLiteral("ETABLISSEMENTS"), QStringLiteral("BEFORE UPDATE"));
    {
        TfrmInfoEtab dialog(*dm);
        dialog.show();
        choisitDepartement(dialog, QStringLiteral("AIN"));
        dialog.DBEdit6->setText(QStringLiteral("VILLEURBANNE"));
        // Switched on after the dialog is open and filled in, so that the failure strikes the save
        // alone.
        panne(true);
        clique(dialog.BtOK);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dm->InTransaction());
        EXPECT_TRUE(shown(QStringLiteral("Impossible d'enregistrer les paramètres de l'établissement %1.\rPanne simulée.")
                              .arg(etab)));
        // Nothing is typed again before the second OK: VILLEURBANNE reaching the table shows that
        // the failed attempt lost nothing.
        panne(false);
        clique(dialog.BtOK);
        EXPECT_EQ(dialog.result(), int(mrOk));
    }
    // The inner block has destroyed the dialog by now, so the trigger is not dropped from a table
    // that the dialog is still using.
    admin(QStringLiteral("DROP TRIGGER panne_ETABLISSEMENTS"));
    EXPECT_EQ(colonne("VILLE"), QStringLiteral("VILLEURBANNE"));
}

TEST_F(InfoEtabTest, AbroadTheStatusPageAndTheAcademyAreNotOffered)
{
    // Set before the dialog is built, so that it opens with the status page hidden, the academy
    // disabled and rgEtablissement on index 3.
    CodeMetropole = u'E';
    TfrmInfoEtab dialog(*dm);
    dialog.show();
    EXPECT_FALSE(dialog.PageControl->isTabVisible(dialog.PageControl->indexOf(dialog.tsStatut)));
    EXPECT_FALSE(dialog.DBLookupComboBox2->isEnabled());
    EXPECT_EQ(dialog.rgEtablissement->ItemIndex(), 3);
    // The local authority is typed: choosing a kind alone is not enough.
    dialog.DBRGCollectivite->Item(1)->click();
    dialog.cbCollectivite->setEditText(QStringLiteral("CANTON DE GENEVE"));
    EXPECT_FALSE(dialog.BtOK->isEnabled());
    // Typing a kind of authority clears the button chosen above, hence index -1, no selection.
    // With the typed kind and a name both present OK is enabled, and the typed text itself is
    // saved in COLLECTIVITE_RAT.
    tape(dialog.DBEdCollectivite, QStringLiteral("CANTON"));
    EXPECT_EQ(dialog.DBRGCollectivite->ItemIndex(), -1);
    dialog.cbCollectivite->setEditText(QStringLiteral("CANTON DE GENEVE"));
    EXPECT_TRUE(dialog.BtOK->isEnabled());
    clique(dialog.BtOK);
    EXPECT_EQ(dialog.result(), int(mrOk));
    EXPECT_EQ(colonne("COLLECTIVITE_RAT"), QStringLiteral("CANTON"));
    EXPECT_EQ(colonne("LIB_COL_RAT"), QStringLiteral("CANTON DE GENEVE"));
}

// Uses the number dialog on its own, with etab as the supporting establishment. "1234567A" has
// seven digits and a letter and is still refused, so the right shape is not enough; the support's
// own code is valid but refused as well.
TEST_F(InfoEtabTest, TheAttachedNumberMustBeAnotherValidCode)
{
    struct Case
    {
        QString numero;
        QString warning;   // empty: accepted
    };
    const Case cases[] = {
        {QStringLiteral("1234567A"), QStringLiteral("Le numéro 1234567A est incorrect.")},
        {etab, QStringLiteral("Le numéro %1 est le même que l'établissement support (%1).").arg(etab)},
        {code(6199003), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.numero.toStdString());
        dialogs.clear();
        TfrmSACD dialog(etab);
        dialog.show();
        EXPECT_TRUE(dialog.BtOK->isEnabled());
        dialog.edSACD->setText(c.numero);
        clique(dialog.BtOK);
        // An accepted number closes the dialog, a refused one leaves it open for correction.
        EXPECT_EQ(dialog.isVisible(), !c.warning.isEmpty());
        if (!c.warning.isEmpty()) {
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs[0].text, c.warning);
        }
        // Also works for the accepted number: that dialog is closed but not yet destroyed, and its
        // button still follows the field.
        dialog.edSACD->clear();
        EXPECT_FALSE(dialog.BtOK->isEnabled());
    }
}

// The pair is already in ETAB_SACD when the dialog tries to add it. The log then carries Code:1,
// where a successful insertion writes Code:0, and the list must stay at one row, without the
// refused one.
TEST_F(InfoEtabTest, AnEstablishmentAttachedTwiceIsRefused)
{
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2' WHERE ETABLISSEMENT_ID = ?"), {etab});
    const QString rattache = code(6199004);
    bound(QStringLiteral("INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID) VALUES (?, ?)"), {etab, rattache});
    TfrmInfoEtab dialog(*dm);
    dialog.show();
    dialog.PageControl->setCurrentWidget(dialog.tsStatut);
    ajouteSACD(dialog, rattache);
    EXPECT_TRUE(shown(QStringLiteral("Erreur de création du nouveau établissement SACD.")));
    EXPECT_TRUE(hasLog(QStringLiteral("Erreur"),
                       QStringLiteral("Impossible d'insérer %1, %2 dans ETAB_SACD (Code:1)").arg(rattache, etab)));
    EXPECT_EQ(dialog.Donnees()->tqEtabSACD->recordCount(), 1);
}

TEST_F(InfoEtabTest, TheMainWindowTakesTheNewNameOnOK)
{
    showMain();
    main->SetEtab(etab);
    // This name is given to the window alone and is not the one in the table, so the new name can
    // come only from the dialog.
    main->SetLibelleEtab(QStringLiteral("ANCIEN NOM"));
    // Triggering a disabled action does nothing in Qt; the test would then fail later and less
    // clearly.
    ASSERT_TRUE(main->mmEtab->isEnabled());
    // Prepared before trigger(), which opens the modal dialog and returns once it is closed.
    quandModal([](QDialog *shown) {
        auto *dialog = qobject_cast<TfrmInfoEtab *>(shown);
        ASSERT_NE(dialog, nullptr);
        dialog->DBEdit2->setText(QStringLiteral("NOUVEAU NOM"));
        choisitDepartement(*dialog, QStringLiteral("AIN"));
        clique(dialog->BtOK);
    });
    main->mmEtab->trigger();
    EXPECT_EQ(main->LibelleEtab(), QStringLiteral("NOUVEAU NOM"));
    EXPECT_EQ(LibelleEtabCourant, QStringLiteral("NOUVEAU NOM"));
    EXPECT_EQ(colonne("PATRONYME"), QStringLiteral("NOUVEAU NOM"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(InfoEtabTest, WhatTheBudgetAlreadyHoldsIsNoLongerChanged)
{
    struct Case
    {
        const char *name;
        const char *setup;
        // Expected state of tsComplement, tsStatut and tsOthers, then of the DBRGSAH and
        // DBRGSupport groups inside tsOthers. Budget lines lock the first page and the two groups;
        // printed documents lock the status page and the whole of tsOthers.
        bool rattachement, statut, autres, sah;
    };
    const Case cases[] = {
        {"nothing entered", "", true, true, true, true},
        {"budget lines of the year",
         "INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, "
         "TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6063   ', '     ', 10, 'D')",
         false, true, true, false},
        {"documents printed for the board",
         "UPDATE ETABLISSEMENTS SET EDITION_CA = 'O' WHERE ETABLISSEMENT_ID = ?", true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty setup runs no statement and leaves the establishment as SetUp() made it.
        if (*c.setup)
            bound(QString::fromUtf8(c.setup), {etab});
        TfrmInfoEtab dialog(*dm);
        dialog.show();
        EXPECT_TRUE(dialog.tsGeneral->isEnabled());
        EXPECT_EQ(dialog.tsComplement->isEnabled(), c.rattachement);
        EXPECT_EQ(dialog.tsStatut->isEnabled(), c.statut);
        EXPECT_EQ(dialog.tsOthers->isEnabled(), c.autres);
        // A widget on a disabled page counts as disabled itself, so the two groups are checked
        // only when their page is enabled. The `sah` value of the last case is therefore not used.
        if (c.autres) {
            EXPECT_EQ(dialog.DBRGSAH->isEnabled(), c.sah);
            EXPECT_EQ(dialog.DBRGSupport->isEnabled(), c.sah);
        }
        clique(dialog.btCancel);
        // Without this the budget lines of the second case would still lock tsComplement in the
        // third. EDITION_CA is not reset, so its case has to stay last.
        admin(QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES"));
    }
}

// A count that fails must be treated as if lines existed: tsComplement is locked, and a single
// error says why.
TEST_F(InfoEtabTest, LinesThatCannotBeCountedKeepTheAttachmentLocked)
{
    for (const char *table : {"LIGNES_BUDGETAIRES", "LIGNES_SAH"}) {
        SCOPED_TRACE(table);
        dialogs.clear();
        // Renaming the table makes the counting query fail while the dialog opens.
        admin(QStringLiteral("RENAME TABLE %1 TO %1_PANNE").arg(QLatin1String(table)));
        auto dialog = std::make_unique<TfrmInfoEtab>(*dm);
        dialog->show();
        // The name is given back before the checks, so that a failed ASSERT cannot leave the table
        // missing for the tests that follow.
        admin(QStringLiteral("RENAME TABLE %1_PANNE TO %1").arg(QLatin1String(table)));
        EXPECT_FALSE(dialog->tsComplement->isEnabled());
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].kind, int(mkError));
        EXPECT_TRUE(dialogs[0].text.startsWith(QStringLiteral("Impossible de sélectionner les lignes")));
        clique(dialog->btCancel);
    }
}

} // namespace
