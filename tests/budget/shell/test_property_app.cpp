// The application properties on the offscreen platform: the constants shown,
// the date and its format, the password change checked once on OK, and the
// removal of an establishment, all or nothing, with the common data.
#include "EtabFixture.h"

#include "IniFile.h"
#include "LayoutChecks.h"
#include "MavoDBGrid.h"
#include "OpenSslWithoutAlgorithms.h"
#include "PasswordHash.h"
#include "PropertyApp.h"
#include "RadioGroup.h"
#include "SqlDataSet.h"
#include "StatusPanel.h"
#include "UBoutonsVek.h"
#include "UserPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The dialog under test reads from two places, the CONSTANTES row and the VEK\Migrate section of
// the settings file. The fixture gives both known values, so that the tests can compare what the
// dialog shows and what it stores with exact texts.
class PropertyTest : public EtabFixture
{
protected:
    void SetUp() override
    {
        EtabFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that method only, so it must be
        // looked for here before the database and the settings are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The values expected below start here: 'O' checks the nomenclature box, 'E' selects item
        // 3 of the radio group, and 2011 bounds the date picker.
        admin(QStringLiteral("UPDATE CONSTANTES SET NOMENCLATURE_REFERENCE = 'O', CODE_METROPOLE = 'E', "
                             "NB_DECIMALES = 3, FORMAT_DATE = 'dd/MM/yy', ANNEE_EXERCICE = 2011"));
        bound(QStringLiteral("UPDATE UTILISATEURS SET MOT_DE_PASSE = ? WHERE NOM = 'KWENUSER'"),
              {QStringLiteral("ANCIEN")});   // as the image delivers it: in clear
        // The section must be chosen before the values are written, since WriteValue receives only
        // a name and a value.
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Migrate"));
        for (const auto &[key, val] : {std::pair{"CloseAfterMigrate", "O"}, {"Constante", "N"}, {"CodeGestion", "O"},
                                       {"CCompta", "c:\\compta.dbf"}, {"AliasVEK", "VEK2011"}})
            dm->KeyIniFile->WriteValue(QString::fromLatin1(key), QString::fromLatin1(val));
    }

    // Reads the database and not the dialog or FormatSettings, which can already hold another
    // format before OK.
    QString formatStocke() const { return value(QStringLiteral("SELECT FORMAT_DATE FROM CONSTANTES")).toString(); }

    // Selects the establishment's row of the list and asks for its removal.
    void enleve(TfrmProperty &dialog, const QString &id)
    {
        // The answers to the confirmation boxes must be queued before this call, as the click at
        // the end starts the removal at once. A failed ASSERT here leaves this helper only, and
        // the calling test goes on.
        dialog.pcProperty->setCurrentWidget(dialog.tsEtabs);
        // locate moves the data set to the row, and recNo then serves directly as the row of the
        // grid's model. An unknown establishment gives -1, which the next check reports with its
        // code instead of clicking on another row.
        const int row = dialog.tbEtabs->locate(QStringLiteral("ETABLISSEMENT_ID"), {id}) ? dialog.tbEtabs->recNo() : -1;
        ASSERT_GE(row, 0) << id.toStdString();
        dialog.DBGridEtab->setCurrentIndex(dialog.DBGridEtab->model()->index(row, 0));
        ASSERT_TRUE(dialog.btRemove->isEnabled());
        clique(dialog.btRemove);
    }

    // Adds up the establishment's rows in the four tables that hold its data. As counts cannot be
    // negative, a total of 0 proves that all four are empty for it, and an unchanged total after a
    // failed removal shows that the rows are back.
    int lignesDe(const QString &id) const
    {
        int total = 0;
        for (const char *table : {"ETABLISSEMENTS", "CHAPITRES", "CODE_GESTIONS", "LIGNES_BUDGETAIRES"})
            total += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ETABLISSEMENT_ID = ?").arg(QLatin1String(table)),
                           {id});
        return total;
    }

    // Gives the establishment a row in LIGNES_BUDGETAIRES, so that a removal has budget data to
    // delete as well. The keys are padded with spaces to 3, 7 and 5 characters; the last one is
    // blank.
    void avecLigneBudgetaire(const QString &id)
    {
        bound(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                             "MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6063   ', '     ', 10, 'D')"),
              {id});
    }
};

TEST_F(PropertyTest, ShowsTheInstallationAndTheSettings)
{
    TfrmProperty dialog(*dm);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Paramètres de Préparation Budgétaire"));
    EXPECT_EQ(dialog.pcProperty->currentWidget(), dialog.tsGeneral);
    EXPECT_TRUE(dialog.cbUseNomenclature->isChecked());
    EXPECT_FALSE(dialog.cbUseNomenclature->isEnabled());
    EXPECT_EQ(dialog.rgEtablissement->ItemIndex(), 3);
    EXPECT_EQ(dialog.edDecimal->text(), QStringLiteral("3"));
    // The migration page is hidden, but its controls are still filled from the settings written in
    // SetUp, as the next checks show.
    EXPECT_FALSE(dialog.pcProperty->isTabVisible(dialog.pcProperty->indexOf(dialog.tsMigrate)));
    EXPECT_TRUE(dialog.cbCloseWindow->isChecked());
    EXPECT_FALSE(dialog.cbConstantes->isChecked());
    EXPECT_TRUE(dialog.cbCodeGestion->isChecked());
    EXPECT_EQ(dialog.edCCompta->text(), QStringLiteral("c:\\compta.dbf"));
    EXPECT_EQ(dialog.edAliasVEK->text(), QStringLiteral("VEK2011"));
    // The stored format is found whatever the case of its month letters.
    EXPECT_EQ(dialog.cmbFormatDates->currentText(), QStringLiteral("jj/mm/aa"));
    EXPECT_TRUE(dialog.cmbFormatDates->isEnabled());
    // With 2011 as the year of the exercise, the range runs from the first day of the year before
    // to the last day of the year itself.
    EXPECT_EQ(dialog.DateTimePicker1->minimumDate(), QDate(2010, 1, 1));
    EXPECT_EQ(dialog.DateTimePicker1->maximumDate(), QDate(2011, 12, 31));
    EXPECT_EQ(dialog.DateTimePicker1->date(), QDate(2011, 3, 15));
    EXPECT_EQ(dialog.edName->text(), QStringLiteral("KWENUSER"));
    EXPECT_FALSE(dialog.edActualDate->text().isEmpty());
    // The help context follows the page shown: 231 on the general page, 234 once the date page is
    // current.
    EXPECT_EQ(dialog.property("helpContext").toInt(), 231);
    dialog.pcProperty->setCurrentWidget(dialog.tsDate);
    EXPECT_EQ(dialog.property("helpContext").toInt(), 234);

    // The constants are read when a dialog is built, so the change needs a second dialog, which is
    // not even shown. With 'M' the format list is locked and the first item of the group is
    // selected.
    admin(QStringLiteral("UPDATE CONSTANTES SET CODE_METROPOLE = 'M'"));
    TfrmProperty metropole(*dm);
    EXPECT_FALSE(metropole.cmbFormatDates->isEnabled());
    EXPECT_EQ(metropole.rgEtablissement->ItemIndex(), 0);
}

// At its default size on a 1280×800 screen every tab shows without
// scrolling and every page's controls show whole.
TEST_F(PropertyTest, AtItsDefaultSizeEveryTabAndControlShowsWhole)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    TfrmProperty dialog(*dm);
    dialog.show();
    // Sizes and positions are measured below, so the window must really be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(LayoutChecks::DansEcran(&dialog));
    EXPECT_TRUE(LayoutChecks::OngletsEntiers(dialog.pcProperty->tabBar()));
    for (int tab = 0; tab < dialog.pcProperty->count(); ++tab) {
        // A hidden page, such as the migration one, has no tab a user could reach, so its layout
        // is not measured.
        if (!dialog.pcProperty->isTabVisible(tab))
            continue;
        SCOPED_TRACE(dialog.pcProperty->tabText(tab).toStdString());
        dialog.pcProperty->setCurrentIndex(tab);
        // Lets the page just selected finish its layout before its controls are measured.
        QCoreApplication::processEvents();
        EXPECT_TRUE(LayoutChecks::ControlesEntiers(&dialog));
        LayoutChecks::Photo(&dialog, QStringLiteral("proprietes-%1").arg(tab));
    }
}

TEST_F(PropertyTest, TheNewPasswordWaitsForTheOldOne)
{
    TfrmProperty dialog(*dm);
    dialog.show();
    EXPECT_FALSE(dialog.edNewMotPasse->isEnabled());
    EXPECT_FALSE(dialog.edConfMotPasse->isEnabled());
    EXPECT_EQ(dialog.edOldMotPasse->maxLength(), 10);
    EXPECT_EQ(dialog.edOldMotPasse->echoMode(), QLineEdit::Password);
    // Any old password opens the new ones: it is checked on OK only.
    tape(dialog.edOldMotPasse, QStringLiteral("x"));
    EXPECT_TRUE(dialog.edNewMotPasse->isEnabled());
    EXPECT_TRUE(dialog.lbConfMotPasse->isEnabled());
    dialog.edNewMotPasse->setText(QStringLiteral("abc"));
    dialog.edConfMotPasse->setText(QStringLiteral("abc"));
    // Emptying the old password also empties and locks the two other fields, so no new password
    // can stay behind without an old one to check it against.
    dialog.edOldMotPasse->clear();
    EXPECT_TRUE(dialog.edNewMotPasse->text().isEmpty());
    EXPECT_TRUE(dialog.edConfMotPasse->text().isEmpty());
    EXPECT_FALSE(dialog.edConfMotPasse->isEnabled());
}

TEST_F(PropertyTest, NothingIsSavedUnlessTheWholeDialogIsAccepted)
{
    struct Case
    {
        const char *name;
        QString ancien, nouveau, confirmation;
        QString warning;        // empty: accepted
        // The field that must have the focus after a refusal, as a pointer to member because a new
        // dialog is built for each case; null when the case is accepted.
        QLineEdit *TfrmProperty::*focus;
    };
    // The accepted case must stay last: it replaces the password and the format, while the two
    // refusals before it leave 'ANCIEN' and dd/MM/yy in place for the next case. It also shows
    // that case is ignored, "Ancien" matching 'ANCIEN' and "SECRET1" confirming "secret1".
    const Case cases[] = {
        {"wrong old password", QStringLiteral("faux"), QStringLiteral("neuf"), QStringLiteral("neuf"),
         QStringLiteral("Ancien mot de passe incorrect."), &TfrmProperty::edOldMotPasse},
        {"confirmation differs", QStringLiteral("ANCIEN"), QStringLiteral("neuf"), QStringLiteral("neuve"),
         QStringLiteral("La confirmation est différente du nouveau mot de passe."), &TfrmProperty::edNewMotPasse},
        {"accepted, cases mixed", QStringLiteral("Ancien"), QStringLiteral("secret1"), QStringLiteral("SECRET1"),
         QString(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // The working date is a global that outlives the dialog, so it is set again for each case.
        DateTravail = QDateTime(QDate(2011, 3, 15), QTime(9, 0));
        TfrmProperty dialog(*dm);
        dialog.show();
        dialog.cmbFormatDates->setCurrentIndex(1);   // mm/jj/aa
        dialog.DateTimePicker1->setDate(QDate(2010, 9, 1));
        // The old password has to be typed first, as the two other fields are disabled while it is
        // empty.
        tape(dialog.edOldMotPasse, c.ancien);
        tape(dialog.edNewMotPasse, c.nouveau);
        tape(dialog.edConfMotPasse, c.confirmation);
        clique(dialog.btOK);
        if (!c.warning.isEmpty()) {
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs[0].text, c.warning);
            // The dialog opened on the general page, so the refusal itself must have brought the
            // user's page to the front.
            EXPECT_EQ(dialog.pcProperty->currentWidget(), dialog.tsUtilisateur);
            EXPECT_EQ(dialog.focusWidget(), dialog.*c.focus);
            // The format and the date were valid, yet a refused password holds them back too: the
            // checks come before anything is stored.
            EXPECT_EQ(formatStocke(), QStringLiteral("dd/MM/yy"));
            EXPECT_EQ(DateTravail.date(), QDate(2011, 3, 15));
            EXPECT_TRUE(VerifieMotDePasse(*dm, NomUtilisateur, QStringLiteral("ancien")));
            clique(dialog.btCancel);
            continue;
        }
        EXPECT_EQ(dialog.result(), int(mrOk));
        EXPECT_TRUE(dialogs.isEmpty());
        EXPECT_EQ(formatStocke(), QStringLiteral("MM/dd/yy"));
        EXPECT_EQ(DateTravail.date(), QDate(2010, 9, 1));
        const QString stocke = value(QStringLiteral("SELECT MOT_DE_PASSE FROM UTILISATEURS WHERE NOM = 'KWENUSER'")).toString();
        // The password was stored in clear by SetUp; accepting a new one stores it in its
        // protected form.
        EXPECT_TRUE(PasswordHash::isProtected(stocke));
        EXPECT_TRUE(VerifieMotDePasse(*dm, NomUtilisateur, QStringLiteral("SECRET1")));
        EXPECT_FALSE(VerifieMotDePasse(*dm, NomUtilisateur, QStringLiteral("ancien")));
        // A separate IniFile opened on the same file reads what is really stored. The section is
        // found although its name is written here in capitals, and its values have survived the
        // OK.
        IniFile settings(dm->KeyIniFile->FileName());
        EXPECT_EQ(settings.readString(QStringLiteral("VEK\\MIGRATE"), QStringLiteral("CloseAfterMigrate")),
                  QStringLiteral("O"));
        EXPECT_EQ(settings.readString(QStringLiteral("VEK\\MIGRATE"), QStringLiteral("CCompta")),
                  QStringLiteral("c:\\compta.dbf"));
    }
}

// The new password's protected form cannot be derived: the box says so, the
// dialog stays, and neither the password nor the date format is stored.
TEST_F(PropertyTest, APasswordThatCannotBeProtectedIsRefusedAndNothingIsStored)
{
    SetMessageDlgResponder(nullptr); // the real box, in its own loop
    TfrmProperty dialog(*dm);
    dialog.show();
    dialog.cmbFormatDates->setCurrentIndex(1); // mm/jj/aa
    tape(dialog.edOldMotPasse, QStringLiteral("ancien"));
    tape(dialog.edNewMotPasse, QStringLiteral("secret1"));
    tape(dialog.edConfMotPasse, QStringLiteral("secret1"));
    QString box;
    // Has to be set up before the click, because the box runs its own loop and clique returns only
    // once the box is closed.
    quandModal([&box](QDialog *shown) {
        box = shown->findChild<QLabel *>(QStringLiteral("Message"))->text();
        // The button's text may carry a mnemonic, so "&OK" is compared as "OK".
        for (QPushButton *button : shown->findChildren<QPushButton *>())
            if (button->text().remove(u'&') == u"OK")
                QTest::mouseClick(button, Qt::LeftButton);
    });
    {
        // The block limits the failure to the click on OK: the algorithms are back when failing is
        // destroyed, before the checks that follow.
        OpenSslWithoutAlgorithms failing;
        clique(dialog.btOK);
    }
    EXPECT_TRUE(box.startsWith(u"Impossible d'enregistrer les paramètres de l'application :")) << box.toStdString();
    EXPECT_TRUE(box.contains(u"Le calcul de la forme protégée du mot de passe a échoué.")) << box.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(value(QStringLiteral("SELECT MOT_DE_PASSE FROM UTILISATEURS WHERE NOM = 'KWENUSER'")).toString(),
              QStringLiteral("ANCIEN"));
    // The format was changed along with the password, so finding the old one shows that the two
    // are saved together or not at all.
    EXPECT_EQ(formatStocke(), QStringLiteral("dd/MM/yy"));
    clique(dialog.btCancel);
}

TEST_F(PropertyTest, AnotherFormatIsShownAtOnceButStoredOnlyOnOK)
{
    TfrmProperty dialog(*dm);
    dialog.show();
    dialog.cmbFormatDates->setCurrentIndex(3);   // jj-mm-aa
    EXPECT_EQ(FormatSettings::current().shortDateFormat, QStringLiteral("dd-MM-yy"));
    EXPECT_EQ(FormatSettings::current().dateSeparator, QChar(u'-'));
    EXPECT_EQ(dialog.DateTimePicker1->displayFormat(), FormatSettings::current().qtShortDateFormat());
    clique(dialog.btCancel);
    EXPECT_EQ(formatStocke(), QStringLiteral("dd/MM/yy"));
    // Cancel leaves the format in memory as chosen, dd-MM-yy, while CONSTANTES keeps dd/MM/yy.
    EXPECT_EQ(FormatSettings::current().shortDateFormat, QStringLiteral("dd-MM-yy"));
}

TEST_F(PropertyTest, RemovingTheWorkingEstablishmentLeavesNoWorkingEstablishment)
{
    const QString courant = code(7100001);
    const QString autre = code(7100002);
    creeEtab(courant, QStringLiteral("LYCEE ENLEVE"));
    creeEtab(autre, QStringLiteral("LYCEE GARDE"));
    // Both establishments get a budget line, so that a deletion not limited to one
    // ETABLISSEMENT_ID would show in the other's rows.
    avecLigneBudgetaire(courant);
    avecLigneBudgetaire(autre);
    // The working establishment is held twice, in the global and in the main window. Both are set
    // here because the removal must clear both.
    EtabCourant = courant;
    main->SetEtab(courant);
    main->SetLibelleEtab(QStringLiteral("LYCEE ENLEVE"));
    // An empty widget stands for the chapters window: only its being open matters, as the removal
    // must close a window on data that no longer exists.
    CommandRegistry::RegisterWindow(TFenetre::Chapitres, [] { return new QWidget; });
    ASSERT_NE(main->OuvreFenetre(TFenetre::Chapitres), nullptr);

    TfrmProperty dialog(*dm);
    dialog.show();
    answers = {mrYes};
    enleve(dialog, courant);
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs[0].text,
              QStringLiteral("Voulez-vous supprimer l'établissement %1 de votre préparation budgétaire ?").arg(courant));
    EXPECT_EQ(dialogs.size(), 1);   // another establishment remains: no question about the common data
    EXPECT_EQ(main->Instance(TFenetre::Chapitres), nullptr);
    EXPECT_EQ(lignesDe(courant), 0);
    // The row in MIGRATE outlives the establishment, and its status goes from 'O' to 'N'.
    EXPECT_EQ(value(QStringLiteral("SELECT STATUT FROM MIGRATE WHERE ETABLISSEMENT_ID = ?"), {courant}).toString(),
              QStringLiteral("N"));
    EXPECT_GT(lignesDe(autre), 0);
    EXPECT_TRUE(EtabCourant.isEmpty());
    EXPECT_TRUE(LibelleEtabCourant.isEmpty());
    EXPECT_TRUE(main->Etab().isEmpty());
    EXPECT_TRUE(main->StatusPanels[0]->Text().isEmpty());
    EXPECT_FALSE(main->mmEtab->isEnabled());
    EXPECT_FALSE(dialog.tbEtabs->locate(QStringLiteral("ETABLISSEMENT_ID"), {courant}));
    EXPECT_TRUE(hasLog(QStringLiteral("Information"), QStringLiteral("Suppression réussie de %1.").arg(courant)));

    // Another establishment than the working one: the working one stays.
    EtabCourant = autre;
    main->SetEtab(autre);
    const QString troisieme = code(7100003);
    creeEtab(troisieme, QStringLiteral("LYCEE TROIS"));
    // The dialog's list was read before this establishment was created; without the refresh enleve
    // would not find its row.
    dialog.tbEtabs->refresh();
    answers = {mrYes};
    enleve(dialog, troisieme);
    EXPECT_EQ(EtabCourant, autre);
    EXPECT_EQ(main->Etab(), autre);
}

TEST_F(PropertyTest, TheLastRemovalAsksAboutTheCommonData)
{
    // The order matters: "No" comes first and keeps the common data, "Yes" comes last, so that the
    // checks after the loop see a database without them.
    for (const int reponse : {int(mrNo), int(mrYes)}) {
        SCOPED_TRACE(reponse);
        // Whatever the earlier pass or the fixture left is deleted, so that the establishment
        // created next is the only one and its removal brings the second question.
        admin(QStringLiteral("DELETE FROM ETABLISSEMENTS"));
        const QString dernier = code(7200000 + reponse);
        creeEtab(dernier, QStringLiteral("LYCEE DERNIER"));
        dialogs.clear();
        TfrmProperty dialog(*dm);
        dialog.show();
        answers = {mrYes, reponse};
        enleve(dialog, dernier);
        ASSERT_EQ(dialogs.size(), 2);
        EXPECT_EQ(dialogs[1].text, QStringLiteral("Il n'existe plus d'établissement dans votre base de données. "
                                                  "Voulez-vous supprimer les données communes (Tables de références, "
                                                  "etc...) ?"));
        // Compares two truth values: rows must remain after "No", and none after "Yes".
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES")) > 0, reponse == mrNo);
        // What a new establishment is made from stays in every case.
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES_REFERENCES")), 0);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES_REFERENCES")), 0);
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM ACADEMIES")), 0);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MIGRATE")), 0);
    EXPECT_TRUE(hasLog(QStringLiteral("Information"),
                       QStringLiteral("Suppression réussie des tables de références et de travails. (Données communes)")));
    // PLAN_COMPTES was emptied by the last pass, so the rows found for 2011 can only come from
    // this creation: the database stays usable after the common data are gone.
    const QString nouveau = code(7200100);
    creeEtab(nouveau, QStringLiteral("LYCEE APRES"));
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = 2011")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?"), {nouveau}), 1);
}

TEST_F(PropertyTest, AFailedRemovalChangesNothing)
{
    const QString courant = code(7300001);
    creeEtab(courant, QStringLiteral("LYCEE RESISTANT"));
    avecLigneBudgetaire(courant);
    const int avant = lignesDe(courant);
    EtabCourant = courant;
    main->SetEtab(courant);
    // The trigger makes the deletion fail at CODE_GESTIONS, one of several tables to empty, so
    // that whatever was deleted before it has to be restored. It acts only while panne is on.
    panneSur(QStringLiteral("CODE_GESTIONS"), QStringLiteral("BEFORE DELETE"));
    panne(true);
    TfrmProperty dialog(*dm);
    dialog.show();
    answers = {mrYes};
    enleve(dialog, courant);
    // The failure is switched off and its trigger dropped before the checks, so that neither
    // disturbs what follows.
    panne(false);
    admin(QStringLiteral("DROP TRIGGER panne_CODE_GESTIONS"));
    // The confirmation comes first, then the error.
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[1].kind, int(mkError));
    EXPECT_EQ(dialogs[1].text, QStringLiteral("Impossible de supprimer %1").arg(courant));
    EXPECT_TRUE(hasLog(QStringLiteral("Erreur"), QStringLiteral("Impossible de supprimer l'établissement %1").arg(courant)));
    // The failed removal must also close its transaction, or later work would run inside it.
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(lignesDe(courant), avant);
    EXPECT_EQ(value(QStringLiteral("SELECT STATUT FROM MIGRATE WHERE ETABLISSEMENT_ID = ?"), {courant}).toString(),
              QStringLiteral("O"));
    EXPECT_EQ(EtabCourant, courant);
    EXPECT_EQ(main->Etab(), courant);
}

TEST_F(PropertyTest, WithTheBudgetEntryOpenNeitherDateNorRemoval)
{
    creeEtab(code(7400001), QStringLiteral("LYCEE OUVERT"));
    // The date and the removal depend on whether this window is open, not on what it contains, so
    // an empty widget is enough.
    CommandRegistry::RegisterWindow(TFenetre::SaisieBudget, [] { return new QWidget; });
    ASSERT_NE(main->OuvreFenetre(TFenetre::SaisieBudget), nullptr);
    TfrmProperty dialog(*dm);
    dialog.show();
    EXPECT_FALSE(dialog.DateTimePicker1->isEnabled());
    dialog.pcProperty->setCurrentWidget(dialog.tsEtabs);
    // Without a row the button could be disabled just because the list is empty; this check leaves
    // the open window as the reason.
    ASSERT_GT(dialog.tbEtabs->recordCount(), 0);
    EXPECT_FALSE(dialog.btRemove->isEnabled());
}

} // namespace
