// The migration as the user meets it, from the main window's "&Importation..."
// through the wizard and the run dialog to the commit or the rollback, on real
// widgets, the budget database and the source fixture.
#include "MigrationFixture.h"

#include "AssistantImport.h"
#include "DialogDriving.h"
#include "LayoutChecks.h"
#include "MavoDBGrid.h"
#include "MigrateMy.h"
#include "MigrationCommand.h"
#include "RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

namespace {

// The tests compare box texts for equality, so this must match the dialog's wording to the letter.
// A refused source row appends a line break and the reason to it, as
// AnOddSourceRowIsNamedInTheErrorBox expects.
const QString kErreurMigration =
    QStringLiteral("Une erreur est survenue lors de la migration, consulter vos messages d'erreurs dans le log.");
// The full case sets aside one line of a later decision, told with the success.
const QString kReussite = QStringLiteral("Migration réussie pour l'établissement 0311234Y\n1 ligne(s) budgétaire(s) sans "
                                         "date de saisie non reprise(s), consulter le log.");
// The space before the question mark is a no-break space, U+00A0. With an ordinary space the
// comparison fails although both texts look the same on screen.
const QString kQuitter =
    QStringLiteral("Quitter l'assistant de Migration avant de terminer l'opération en cours") + QChar(0x00A0) + u'?';
const QString kDetail = QStringLiteral("Assistant migration");

// The windows run inside the call that triggers the menu action, so a test registers its WhenShown
// handlers first, then triggers, then checks what is left. The helpers below are called from those
// handlers and drive the real buttons and grid.
class MigrationWizardTest : public MigrationFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the lines after it use dm and main. A fatal assertion
        // or a skip in there leaves that function alone, not this one, so its outcome has to be
        // asked for before going on.
        MigrationFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RegisterMigration(*dm);
        main->show();
        // No establishment choice a second after the start: on a loaded machine
        // it would open inside the wizard's or the run's event loop, where no
        // chooser is registered, and add its own error box.
        main->Timer1->stop();
    }

    // Reads the model rather than the painted cells, so rows scrolled out of sight count too. A
    // row becomes number and name joined by a bar, as in "0311235Z|EREA DE MURET".
    static QStringList lignesGrille(const TfrmAssistImport &w)
    {
        QStringList rows;
        const QAbstractItemModel *model = w.DBGridEtab->model();
        for (int r = 0; r < model->rowCount(); ++r)
            rows << model->index(r, 0).data().toString() + u'|' + model->index(r, 1).data().toString();
        return rows;
    }

    // A click on the establishment's row of the grid.
    static void choisit(TfrmAssistImport &w, const QString &etab)
    {
        const QAbstractItemModel *model = w.DBGridEtab->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == etab) {
                // visualRect gives viewport coordinates, which is why the click goes to the
                // viewport and not to the grid itself. A real click passes through the view's own
                // selection handling, which setting a value in the model would bypass.
                const QRect cell = w.DBGridEtab->visualRect(model->index(r, 1));
                QTest::mouseClick(w.DBGridEtab->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        // This failure is not fatal and does not stop the caller: the wizard goes on with whatever
        // row was current before, so later failures in the same handler may merely follow from
        // this one.
        ADD_FAILURE() << "établissement absent de la grille : " << etab.toStdString();
    }

    // From the welcome page to the migration options, whose checks run.
    static void jusquAuxOptions(TfrmAssistImport &w, const QString &etab)
    {
        clic(w.BtNext);
        // A failed ASSERT leaves this helper and not its caller, which goes on with the wizard on
        // the wrong page.
        ASSERT_EQ(w.Page(), TfrmAssistImport::Etablissement);
        choisit(w, etab);
        clic(w.BtNext);
        ASSERT_EQ(w.Page(), TfrmAssistImport::Installation);
        // The page is not asserted after this click, because the outcome depends on the checks:
        // the wizard may show its options, open or blocked, or may have closed itself. The caller
        // judges which.
        clic(w.BtNext);
    }

    // Through the options to "&Terminer".
    static void jusquAuTerme(TfrmAssistImport &w, const QString &etab)
    {
        jusquAuxOptions(w, etab);
        clic(w.BtNext);
        // This also catches a failure inside jusquAuxOptions, whose fatal assertions end that
        // helper but not this one. Without it the last click could press "next" on some other
        // page.
        ASSERT_EQ(w.Page(), TfrmAssistImport::Fin);
        clic(w.BtNext);
    }

    // The run dialog: its timer brought forward, then the run awaited.
    static void attendFin(TdlgMigrateMy &d)
    {
        // The timer otherwise holds the start back by 2000 ms. Setting the interval of a running
        // QTimer restarts it, so 0 makes it fire at the next turn of the event loop.
        d.Timer1->setInterval(0);
        // qWaitFor keeps processing events while it waits, which the timer needs in order to fire.
        // After 30 seconds the assertion fails and returns to the handler, whose own expectations
        // still run.
        ASSERT_TRUE(QTest::qWaitFor([&d] { return d.Termine(); }, 30000));
    }

    // Puts an earlier state of an establishment into the budget database: its record, a 2010
    // chapter, a budget line of 12.5 and the mark 'N'. The tests can then tell whether a run
    // replaced these rows or a rollback brought them back.
    static void etablissementPresent(const QString &etab, const QString &typeSacd)
    {
        admin(QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME, TYPE_SACD) VALUES ('%1', "
                             "'ANCIEN %1', '%2')")
                  .arg(etab, typeSacd));
        admin(QStringLiteral("INSERT INTO CHAPITRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, "
                             "CODE_SERVICE) VALUES ('%1', 2010, 'A1 ', 'Ancien', 'D', 'G')")
                  .arg(etab));
        // The codes are written with their padding: three characters for the chapter, seven for
        // the account, five for the management code. Five blanks stand for a line without
        // management code, the same form the migration gives it.
        admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%1', 2010, 'A1 ', '6063   ', '     ', 12.5, "
                             "'D')")
                  .arg(etab));
        // There is no column list, so the statement depends on MIGRATE having the number and the
        // status as its two columns, in that order.
        admin(QStringLiteral("INSERT INTO MIGRATE VALUES ('%1', 'N')").arg(etab));
    }
};

// Two passes through the same menu action: the first migrates the establishment and reads the
// result table by table, the second finds it marked as migrated and barred from going further. The
// second pass depends on what the first one committed.
TEST_F(MigrationWizardTest, ImportationMigratesAnEstablishmentFromTheMainWindow)
{
    // The handlers' expectations run when their window appears and not otherwise. Without these
    // flags a window that failed to open would leave its checks unrun and unnoticed.
    bool assistant = false, dialogue = false;
    WhenShown<TfrmAssistImport>([&](TfrmAssistImport &w) {
        assistant = true;
        EXPECT_EQ(w.Page(), TfrmAssistImport::Accueil);
        // The trailing space belongs to the expected title; once an establishment is chosen, its
        // number follows in brackets after a dash.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Assistant Migration "));
        EXPECT_FALSE(w.BtPrevious->isEnabled());
        clic(w.BtNext);
        ASSERT_EQ(w.Page(), TfrmAssistImport::Etablissement);
        EXPECT_EQ(lignesGrille(w), (QStringList{QStringLiteral("0311234Y|LYCEE PIERRE DE FERMAT"),
                                                QStringLiteral("0311235Z|EREA DE MURET"),
                                                QStringLiteral("0311236A|COLLEGE SANS BUDGET"),
                                                QStringLiteral("0311237B|COLLEGE PROVISOIRE"),
                                                QStringLiteral("0311238C|COLLEGE NON CONFIRME")}));
        // Another establishment is clicked first to show that the last choice counts: the title on
        // the next page must carry 0311234Y.
        choisit(w, kEtabC);
        choisit(w, kEtab);
        EXPECT_FALSE(w.cbDejaMigre->isChecked());
        clic(w.BtNext);
        ASSERT_EQ(w.Page(), TfrmAssistImport::Installation);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Assistant Migration - [0311234Y]"));
        EXPECT_EQ(w.rgTerritoire->ItemIndex(), 0);
        EXPECT_EQ(w.edDecimales->text(), QStringLiteral("2"));
        clic(w.BtNext);
        ASSERT_EQ(w.Page(), TfrmAssistImport::Options);
        // The checks run on the way to this page, so an empty list of boxes here means that they
        // passed without a question or a refusal.
        EXPECT_TRUE(dialogs.isEmpty()) << textes().join(u'/').toStdString();
        for (QCheckBox *box : {w.cbConstantes, w.cbCodeGestion, w.cbSousCategories})
            EXPECT_TRUE(box->isChecked() && box->isEnabled()) << box->text().toStdString();
        clic(w.BtNext);
        ASSERT_EQ(w.Page(), TfrmAssistImport::Fin);
        EXPECT_EQ(w.BtNext->text(), QStringLiteral("&Terminer"));
        EXPECT_TRUE(w.lbTerminer->isVisible());
        clic(w.BtNext);
    });
    WhenShown<TdlgMigrateMy>([&](TdlgMigrateMy &d) {
        dialogue = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Etat de la migration - 0311234Y"));
        // Read before the handler shortens it below: 2000 ms is the delay a user gets between the
        // opening of the dialog and the start of the copy.
        EXPECT_EQ(d.Timer1->interval(), 2000);
        EXPECT_FALSE(d.btAnnuler->isEnabled());
        // Nothing leaves the dialog before the copy has ended.
        QTest::keyClick(&d, Qt::Key_Escape);
        // QDialog turns Escape into a call to reject(). Calling it directly as well covers the
        // other ways of closing that end there, so filtering the key alone would not be enough.
        d.reject();
        EXPECT_TRUE(d.isVisible());
        // The handler returns without waiting for the end. After a success the dialog closes by
        // itself here, unlike in the tests that set CloseAfterMigrate to "N".
        d.Timer1->setInterval(0);
    });
    action("mmImportation")->trigger();
    ASSERT_TRUE(assistant && dialogue);
    EXPECT_EQ(textes(), QStringList{kReussite});
    EXPECT_FALSE(dm->InTransaction());

    // Committed: another session sees it all.
    EXPECT_EQ(valeur(QStringLiteral("SELECT STATUT FROM MIGRATE WHERE ETABLISSEMENT_ID = '0311234Y'")), QStringLiteral("O"));
    // Chapter codes keep their padding to three characters. Chapters of service G or Z have a type
    // D or R and a null RESERVE, while those of service S have an empty type and RESERVE 'D', as
    // FC and R1 show.
    const QStringList chapitres = {
        QStringLiteral("A1 |Enseignement|D|G|NULL|0|0"), QStringLiteral("B  |Vie de l'élève|D|G|NULL|0|0"),
        QStringLiteral("C  |Viabilisation|D|G|NULL|1|0"), QStringLiteral("FC |Formation continue GRETA||S|D|0|0"),
        QStringLiteral("K1 |Opérations en capital|D|Z|NULL|0|0"), QStringLiteral("K2 |Ressources en capital|R|Z|NULL|0|0"),
        QStringLiteral("R1 |Restauration et hébergement||S|D|0|1"),
        QStringLiteral("RG |Recettes du service général|R|G|NULL|0|0")};
    // The run fills the source's year, 2010, and the following one with the same chapters. The
    // year is streamed into the failure message to tell the two rounds apart.
    for (int annee : {2010, 2011})
        EXPECT_EQ(lignes(QStringLiteral("SELECT CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE, RESERVE, IMMOBILIER, "
                                        "RESTAURATION FROM CHAPITRES WHERE ETABLISSEMENT_ID = '0311234Y' AND ANNEE = %1 "
                                        "ORDER BY CHAPITRE_ID").arg(annee)),
                  chapitres)
            << annee;
    const QStringList plan = {QStringLiteral("1311   |R|1"), QStringLiteral("2184   |D|1"), QStringLiteral("6011   |D|0"),
                              QStringLiteral("6063   |D|0"), QStringLiteral("6068   |D|0"), QStringLiteral("7067   |R|0"),
                              QStringLiteral("7411   |R|0")};
    // The chart of accounts is looked up by year and chart type, with no establishment number. 'A'
    // is the type that the migrated establishment's own record carries in TYPE_SACD further down.
    for (int annee : {2010, 2011})
        EXPECT_EQ(lignes(QStringLiteral("SELECT COMPTE_ID, TYPE_UTILISATION, OP_CAPITAL FROM PLAN_COMPTES WHERE ANNEE = %1 "
                                        "AND TYPE_ETABLISSEMENT = 'A' ORDER BY COMPTE_ID").arg(annee)),
                  plan)
            << annee;
    // The brackets make the padding visible: codes are held at five characters, and the blank code
    // is a row of its own, needed by lines without management code.
    EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT('[', GESTION_ID, ']') FROM CODE_GESTIONS "
                                    "WHERE ETABLISSEMENT_ID = '0311234Y' ORDER BY GESTION_ID")),
              (QStringList{QStringLiteral("[     ]"), QStringLiteral("[!PAR!]"), QStringLiteral("[ECO  ]"),
                           QStringLiteral("[SPORT]"), QStringLiteral("[UNUSE]")}));
    // CONCAT_WS skips nulls, so a null column would shorten the result. Matching the eleven
    // expected parts therefore also proves that none of the eleven columns is null.
    EXPECT_EQ(valeur(QStringLiteral("SELECT CONCAT_WS('|', PATRONYME, TYPE_SACD, TYPE_ETAB, ADRESSE1, CODE_ACADEMIE, "
                                    "LIBELLE_ACADEMIE, NOM_MINISTERE, NOM_AG_COMP, COLLECTIVITE_RAT, LIB_COL_RAT, "
                                    "STATUT_JURIDIQUE) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '0311234Y'")),
              QStringLiteral("LYCEE PIERRE DE FERMAT|A|1|Parvis des Jacobins|16|TOULOUSE|Ministère de l'Éducation "
                             "nationale|M. DURAND|R73|MIDI PYRENEES|1"));
    // Codes here are eight characters wide: "ABC" is filled up with blanks, and the source's
    // "ABCDEFGHIJ" loses its last two letters. The log entry checked below tells of the cut.
    EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT('[', CODE, ']'), LIBELLE, CATEGORIE FROM RUBRIQUES_MARCHES "
                                    "WHERE ETABLISSEMENT_ID = '0311234Y' ORDER BY CODE")),
              (QStringList{QStringLiteral("[ABC     ]|Fournitures de bureau|F"),
                           QStringLiteral("[ABCDEFGH]|Travaux d'entretien|T")}));
    // The shortened code must come out the same in this table as in RUBRIQUES_MARCHES, or the
    // nomenclature would no longer point to its heading.
    EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT('[', CODE_RUBRIQUE, ']'), PROCEDURE_ACHAT_ID, CAST(SEUIL_EPCP_N AS CHAR) FROM "
                                    "NOMENCLATURES_MARCHES WHERE ETABLISSEMENT_ID = '0311234Y' ORDER BY CODE_RUBRIQUE")),
              (QStringList{QStringLiteral("[ABC     ]|1|4000.0000"), QStringLiteral("[ABCDEFGH]|2|4000.0000")}));
    EXPECT_TRUE(journal(QStringLiteral("Avertissement"),
                        QStringLiteral("KWEN : « ABCDEFGHIJ » coupé à 8 caractères pour CODE de RUBRIQUES_MARCHES "
                                       "(établissement 0311234Y)")));
    EXPECT_EQ(lignes(QStringLiteral("SELECT NATURE, COALESCE(COMMENTAIRE, 'NULL'), CAST(NOMBRE AS CHAR) FROM RECAP_EMPLOIS "
                                    "WHERE ETABLISSEMENT_ID = '0311234Y' ORDER BY EMPLOI_ID")),
              (QStringList{QStringLiteral("Agent comptable|Temps plein|1.00"), QStringLiteral("Secrétaire|NULL|0.50")}));
    EXPECT_EQ(lignes(QStringLiteral("SELECT ETAB_ID, PATRONYME FROM ETAB_SACD WHERE ETABLISSEMENT_ID = '0311234Y'")),
              QStringList{QStringLiteral("0311240E|LYCEE PROFESSIONNEL RATTACHE")});
    EXPECT_EQ(valeur(QStringLiteral("SELECT MEMBRES FROM CONSEIL_ADMINISTRATION WHERE ETABLISSEMENT_ID = '0311234Y'")),
              QStringLiteral("45"));
    EXPECT_EQ(lignes(QStringLiteral("SELECT SAH_ID, LIBELLE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '0311234Y' "
                                    "ORDER BY SAH_ID")),
              (QStringList{QStringLiteral("CM|Commensaux"), QStringLiteral("IN0|Internes")}));

    // The establishment is migrated: the wizard shows it so and refuses it.
    dialogs.clear();
    // Clears the entries of the first pass, so that the count of warnings below covers the second
    // one alone.
    logged.clear();
    assistant = false;
    WhenShown<TfrmAssistImport>([&](TfrmAssistImport &w) {
        assistant = true;
        clic(w.BtNext);
        choisit(w, kEtab);
        EXPECT_TRUE(w.cbDejaMigre->isChecked());
        EXPECT_FALSE(w.BtNext->isEnabled());
        choisit(w, kEtabC);
        EXPECT_FALSE(w.cbDejaMigre->isChecked());
        EXPECT_TRUE(w.BtNext->isEnabled());
        // Going back to the migrated establishment shows that the button follows the current
        // choice in both directions, and gives the second of the two warnings counted below.
        choisit(w, kEtab);
        EXPECT_FALSE(w.BtNext->isEnabled());
        // The answer must be in place before the click, since cancelling asks its question, and
        // receives the reply, within that click.
        reponse = mrYes;
        clic(w.BtCancel);
    });
    action("mmImportation")->trigger();
    EXPECT_TRUE(assistant);
    EXPECT_EQ(textes(), QStringList{kQuitter});
    int avertissements = 0;
    for (const LoggedMessage &m : logged)
        avertissements += m.msg == QStringLiteral("KWEN : L' établissement 0311234Y a déjà effectué sa migration.")
                          && m.detail == kDetail;
    // Two entries for two clicks on 0311234Y; the click on the other establishment in between must
    // add none under this number.
    EXPECT_EQ(avertissements, 2);
    EXPECT_FALSE(dm->InTransaction());
}

// Each check refuses with its own box and log entry and leaves the budget
// database as it was.
TEST_F(MigrationWizardTest, ChecksRefuseWithTheirBoxAndLeaveTheDatabaseUnchanged)
{
    // Where the checks leave the wizard: closed by itself, held on the establishment page with
    // "next" disabled, on the options page blocked with the failure label, or on the options page
    // free to go on.
    enum class Fin { Ferme, ConnexionRefusee, OptionsBloquees, OptionsOuvertes };
    // One row of the table. Empty functions mean that nothing is changed beforehand, and an empty
    // journalMsg means that the log is not examined for that case.
    struct Case
    {
        const char *title;
        QString etab;
        std::function<std::unique_ptr<SourceChange>()> prepare;
        std::function<void()> installation;   // changes the installation; undone afterwards
        int reponse;
        QStringList boites;                   // the boxes, a trailing "*" meaning "starts with"
        QString typeJournal, journalMsg;
        Fin fin;
    };
    // Returns a factory instead of a SourceChange, so the source is altered when the case runs and
    // not while the table is being built. The strings are captured by value because the arguments
    // are gone by then.
    const auto change = [](const QString &sql, const QString &undo) {
        return [sql, undo] { return std::make_unique<SourceChange>(sql, undo); };
    };
    // Shared by the two currency cases, which differ in the answer alone: Yes opens the options,
    // No closes the wizard with a warning in the log.
    const auto devise = change(QStringLiteral("UPDATE CONSTANTES SET EXPRESSION_EURO_ID = 'DEM'"),
                               QStringLiteral("UPDATE CONSTANTES SET EXPRESSION_EURO_ID = 'FRF'"));
    const QString questionDevise = QStringLiteral("La monnaie nationale de la Comptabilité Budgétaire est différente.\n"
                                                  "Voulez-vous tout de même continuer la migration") +
                                   QChar(0x00A0) + u'?';
    // Two causes share this box, the missing registry value and the missing SRV key. The log entry
    // is what tells them apart, so both cases check it.
    const QString incomplete = QStringLiteral("KWEN : L'installation de l'application \"Comptabilité budgétaire\" est "
                                              "incomplète.\nImpossible pour KWEN de se connecter à la base ZELK.");
    // Each case upsets one condition, either by changing the source or the installation, or by
    // choosing an establishment whose budget is already unfit. Box and log are listed separately
    // because their wording differs, the log adding for instance "Migration impossible".
    const QList<Case> cases = {
        {"exercice", kEtab,
         change(QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = 2011"),
                QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = 2010")),
         {}, mrOk, {QStringLiteral("L'exercice de la Comptabilité budgétaire à importer ne correspond pas.")},
         QStringLiteral("Avertissement"),
         QStringLiteral("KWEN : L'exercice de la Comptabilité budgétaire à importer ne correspond pas. Migration impossible"),
         Fin::Ferme},
        {"aucune imputation", kSansImputation, {}, {}, mrOk,
         {QStringLiteral("Le budget de l'exercice en cours n'a pas été saisi.\nInitialisez l'établissement (dans le menu "
                         "Utilitaires).")},
         QStringLiteral("Avertissement"), QStringLiteral("KWEN : Le budget n'est pas saisi. Migration impossible"), Fin::Ferme},
        {"budget provisoire", kProvisoire, {}, {}, mrOk, {QStringLiteral("Le budget n'est pas exécutoire et validé.")},
         QStringLiteral("Avertissement"), QStringLiteral("KWEN : Le budget n'est pas exécutoire et validé. Migration impossible"),
         Fin::Ferme},
        {"première opération non confirmée", kNonConfirme, {}, {}, mrOk,
         {QStringLiteral("Le budget n'est pas exécutoire et validé.")}, QStringLiteral("Avertissement"),
         QStringLiteral("KWEN : Le budget n'est pas exécutoire et validé. Migration impossible"), Fin::Ferme},
        {"autre monnaie, Oui", kEtab, devise, {}, mrYes, {questionDevise}, {}, {}, Fin::OptionsOuvertes},
        {"autre monnaie, Non", kEtab, devise, {}, mrNo, {questionDevise}, QStringLiteral("Avertissement"),
         QStringLiteral("KWEN : L'expression interne importée ne correspond pas. Migration impossible"), Fin::Ferme},
        {"source injoignable", kEtab, {}, [this] { installe(QByteArrayLiteral("[ZELK2010]\r\nSRV=127.0.0.2\r\n")); },
         mrOk, {QStringLiteral("KWEN : Connexion à la BD ZELK Windows impossible : *")}, {}, {}, Fin::ConnexionRefusee},
        {"valeur de registre absente", kEtab, {},
         [] {
             Registry registry(Registry::RootKey::LocalMachine);
             ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\Dranvel\\VEK"), false));
             registry.deleteValue(QStringLiteral("INI_ZELK_2010"));
         },
         mrOk, {incomplete}, QStringLiteral("Information"),
         QStringLiteral("KWEN : Installation de la Comptabilité budgétaire incomplète : absence de la clef "
                        "\"INI_ZELK_2010\" dans la base de registres."),
         Fin::ConnexionRefusee},
        {"clef SRV absente", kEtab, {}, [this] { installe(QByteArrayLiteral("[ZELK2010]\r\nTMP=C:\\Temp\r\n")); }, mrOk,
         {incomplete}, QStringLiteral("Information"),
         QStringLiteral("KWEN : Installation de la Comptabilité budgétaire incomplète : pas de clef SRV dans la section "
                        "[ZELK2010] du fichier désigné par la clef de registre \"INI_ZELK_2010\"."),
         Fin::ConnexionRefusee},
        {"la source échoue pendant les contrôles", kEtab,
         change(QStringLiteral("RENAME TABLE OPERATIONS_BI TO OPERATIONS_BI_X"),
                QStringLiteral("RENAME TABLE OPERATIONS_BI_X TO OPERATIONS_BI")),
         {}, mrOk, {}, QStringLiteral("Erreur"),
         QStringLiteral("KWEN : Erreur lors du contrôle de la Comptabilité budgétaire Windows"), Fin::OptionsBloquees},
    };
    // An establishment that no case migrates, inserted before the snapshot is taken, so that a
    // stray deletion or update of existing rows would show in the comparison.
    etablissementPresent(QStringLiteral("0311241F"), QStringLiteral("A"));
    // Taken once for the whole table: anything a case left behind would also make the cases after
    // it fail, so the first failing title is the one to look at.
    const QString avant = contenuBase();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        dialogs.clear();
        logged.clear();
        // Held in a variable so that the change lasts for the whole turn of the loop. As an
        // unnamed temporary it would be destroyed before the wizard had opened.
        const std::unique_ptr<SourceChange> changement = c.prepare ? c.prepare() : nullptr;
        if (c.installation)
            c.installation();
        QStringList boites;
        bool assistant = false;
        WhenShown<TfrmAssistImport>([&](TfrmAssistImport &w) {
            assistant = true;
            reponse = c.reponse;
            // A refused connection stops the wizard one click in, on the establishment page. The
            // helper jusquAuxOptions cannot serve here, since it needs to choose a row and move
            // on.
            if (c.fin == Fin::ConnexionRefusee) {
                clic(w.BtNext);
                EXPECT_EQ(w.Page(), TfrmAssistImport::Etablissement);
                EXPECT_FALSE(w.BtNext->isEnabled());
            } else {
                jusquAuxOptions(w, c.etab);
                EXPECT_EQ(w.isVisible(), c.fin != Fin::Ferme);
                if (c.fin != Fin::Ferme) {
                    EXPECT_EQ(w.Page(), TfrmAssistImport::Options);
                    EXPECT_EQ(w.BtNext->isEnabled(), c.fin == Fin::OptionsOuvertes);
                    // isVisibleTo asks whether the label would show if its parent did, so the
                    // answer depends on the label's own state and not on the windows around it.
                    EXPECT_EQ(w.lbEchec->isVisibleTo(w.lbEchec->parentWidget()), c.fin == Fin::OptionsBloquees);
                }
            }
            // Copied before the wizard is cancelled, because cancelling adds its own question to
            // the list and would upset the count for each case that leaves the wizard open.
            boites = textes();
            // A wizard still open has to be closed here, or the menu action would not return. One
            // closed by its checks has nothing left to cancel.
            if (w.isVisible()) {
                reponse = mrYes;
                clic(w.BtCancel);
            }
        });
        action("mmImportation")->trigger();
        EXPECT_TRUE(assistant);
        // The sizes must agree before the loop, which reads both lists at the same index. The
        // message prints the boxes that did appear.
        ASSERT_EQ(boites.size(), c.boites.size()) << boites.join(u'/').toStdString();
        for (int i = 0; i < boites.size(); ++i) {
            // The star stands for a tail that varies with the system, here the reason for the
            // failed connection. chopped(1) removes it and the rest is compared as a prefix.
            if (c.boites.at(i).endsWith(u'*')) {
                EXPECT_TRUE(boites.at(i).startsWith(c.boites.at(i).chopped(1))) << boites.at(i).toStdString();
            } else {
                EXPECT_EQ(boites.at(i), c.boites.at(i));
            }
        }
        if (!c.journalMsg.isEmpty()) {
            EXPECT_TRUE(journal(c.typeJournal, c.journalMsg)) << c.journalMsg.toStdString();
        }
        // Accepting the other currency records the source's one, the 'DEM' set by the case, even
        // though the wizard is cancelled afterwards. This lies outside the budget database, so the
        // snapshot below would not see it.
        if (c.fin == Fin::OptionsOuvertes) {
            dm->KeyIniFile->SetKey(QStringLiteral("VEK\\MIGRATE"));
            QString monnaie;
            dm->KeyIniFile->ReadValue(QStringLiteral("OldMonnaie"), monnaie);
            EXPECT_EQ(monnaie, QStringLiteral("DEM"));
        }
        EXPECT_FALSE(dm->InTransaction());
        EXPECT_EQ(contenuBase(), avant);
        // Puts the installation back after each case, whether it was touched or not. It has to
        // restore the registry value as well as the file, since one case deletes that value.
        installe(QByteArrayLiteral("[ZELK2010]\r\nSRV=127.0.0.1\r\n"));
    }
}

// A row that the budget database refuses late in the run: the run fails, the
// main window rolls everything back, the establishment's earlier data and
// mark included, and the working establishment keeps its chart type.
TEST_F(MigrationWizardTest, ARefusedRowRollsTheWholeMigrationBack)
{
    // The establishment to migrate already has data and the mark 'N', so the rollback has
    // something to bring back; the second one must come through untouched.
    etablissementPresent(kEtab, QStringLiteral("A"));
    etablissementPresent(QStringLiteral("0311241F"), QStringLiteral("A"));
    // Refuses the row 'Secrétaire' and lets the others through, so the run fails after much has
    // been written. Raising the error in the database makes it reach the program as a genuine
    // failed insert.
    admin(QStringLiteral("CREATE TRIGGER REFUS_EMPLOI BEFORE INSERT ON RECAP_EMPLOIS FOR EACH ROW "
                         "IF NEW.NATURE = 'Secrétaire' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nature refusée'; "
                         "END IF"));
    EtabCourant = kEtab;
    // 'Q' differs from the type 'A' held both by the existing record and by the migrated one, so a
    // refresh from either of them after the failure would be noticed.
    TypeSACDEtabCourant = u'Q';
    const QString avant = contenuBase();
    dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Migrate"));
    // WriteValue goes to the key selected by the SetKey before it, so the two lines belong
    // together. "N" keeps the dialog open at the end of the run for the handler to examine.
    dm->KeyIniFile->WriteValue(QStringLiteral("CloseAfterMigrate"), QStringLiteral("N"));
    bool dialogue = false;
    WhenShown<TfrmAssistImport>([](TfrmAssistImport &w) { jusquAuTerme(w, kEtab); });
    WhenShown<TdlgMigrateMy>([&](TdlgMigrateMy &d) {
        dialogue = true;
        attendFin(d);
        EXPECT_FALSE(d.Reussi());
        EXPECT_EQ(d.lbEtat->text(), QStringLiteral("Erreurs, consulter le log"));
        EXPECT_EQ(d.btAnnuler->text(), QStringLiteral("Fermer"));
        EXPECT_EQ(textes(), QStringList{kErreurMigration});
        // The dialog leaves the transaction open after a failure; ending it is up to the main
        // window once the dialog has closed. The second box, checked after the action returns,
        // comes from that later stage.
        EXPECT_TRUE(dm->InTransaction());
        clic(d.btAnnuler);
    });
    action("mmImportation")->trigger();
    // Dropped before the first assertion that can leave the test, so that a failure does not leave
    // the trigger in the database.
    admin(QStringLiteral("DROP TRIGGER REFUS_EMPLOI"));
    ASSERT_TRUE(dialogue);
    EXPECT_EQ(textes(), (QStringList{kErreurMigration, QStringLiteral("Erreurs, consulter le log.")}));
    EXPECT_TRUE(journal(QStringLiteral("Erreur"), QStringLiteral("KWEN : Insertion dans la table RECAP_EMPLOIS impossible"),
                        QStringLiteral("Nature refusée")));
    EXPECT_TRUE(journal(QStringLiteral("Erreur"), QStringLiteral("Impossible de distinguer si les établissements ont migrés")));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(contenuBase(), avant);
    EXPECT_EQ(valeur(QStringLiteral("SELECT STATUT FROM MIGRATE WHERE ETABLISSEMENT_ID = '0311234Y'")), QStringLiteral("N"));
    EXPECT_EQ(TypeSACDEtabCourant, u'Q');
}

// An odd source row refuses the run: the dialog's error box names it, and
// the main window rolls everything back.
TEST_F(MigrationWizardTest, AnOddSourceRowIsNamedInTheErrorBox)
{
    etablissementPresent(kEtab, QStringLiteral("A"));
    const QString avant = contenuBase();
    // An operation line, 15, that points to an imputation, 14, whose account and management code
    // are null. The error text must give back both numbers and say "compte absent, sans code de
    // gestion".
    const SourceChanges sansCompte({{"INSERT INTO IMPUTATIONS VALUES (14, 101, NULL, NULL, 9)",
                                     "DELETE FROM IMPUTATIONS WHERE IMPUTATION_ID = 14"},
                                    {"INSERT INTO LIGNES_OPERATIONS VALUES (15, 1, 14, 9)",
                                     "DELETE FROM LIGNES_OPERATIONS WHERE LIGNE_OPERATION_ID = 15"}});
    // Kept apart because it is expected twice: in the box after the general sentence, and in the
    // log after the prefix "KWEN : ".
    const QString refus = QStringLiteral("Imputation 14, ligne d'opération 15 (établissement 0311234Y, chapitre A1, "
                                         "compte absent, sans code de gestion) : imputation sans compte. Migration "
                                         "refusée.");
    bool dialogue = false;
    WhenShown<TfrmAssistImport>([](TfrmAssistImport &w) { jusquAuTerme(w, kEtab); });
    WhenShown<TdlgMigrateMy>([&](TdlgMigrateMy &d) {
        dialogue = true;
        attendFin(d);
        EXPECT_FALSE(d.Reussi());
        EXPECT_EQ(textes(), QStringList{kErreurMigration + u'\n' + refus});
        clic(d.btAnnuler);
    });
    action("mmImportation")->trigger();
    ASSERT_TRUE(dialogue);
    EXPECT_TRUE(journal(QStringLiteral("Erreur"), QStringLiteral("KWEN : ") + refus, QStringLiteral("Migration")));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(contenuBase(), avant);
}

// With CloseAfterMigrate "N" the dialog stays after a success; "Fermer" then
// commits, and the working establishment takes its chart type.
TEST_F(MigrationWizardTest, ClosingAfterASuccessCommits)
{
    // The record and the working establishment both start with type 'C' while the source gives
    // 'A', so the change made by the commit is visible in both places.
    etablissementPresent(kEtab, QStringLiteral("C"));
    EtabCourant = kEtab;
    TypeSACDEtabCourant = u'C';
    dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Migrate"));
    dm->KeyIniFile->WriteValue(QStringLiteral("CloseAfterMigrate"), QStringLiteral("N"));
    bool dialogue = false;
    WhenShown<TfrmAssistImport>([](TfrmAssistImport &w) { jusquAuTerme(w, kEtab); });
    WhenShown<TdlgMigrateMy>([&](TdlgMigrateMy &d) {
        dialogue = true;
        attendFin(d);
        EXPECT_TRUE(d.Reussi());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.lbEtat->text(), QStringLiteral("Fin des traitements"));
        EXPECT_EQ(d.ProgressBar1->value(), d.ProgressBar1->maximum());
        EXPECT_EQ(d.aniCopie->Image(), TAnimationCopie::kDerniereImage);
        EXPECT_EQ(d.btAnnuler->text(), QStringLiteral("Fermer"));
        EXPECT_TRUE(dm->InTransaction());
        // valeur reads from another session, so it still finds 'N' while the dialog's transaction
        // is open. The same query gives 'O' after the close, which places the commit between the
        // two.
        EXPECT_EQ(valeur(QStringLiteral("SELECT STATUT FROM MIGRATE WHERE ETABLISSEMENT_ID = '0311234Y'")),
                  QStringLiteral("N"));
        clic(d.btAnnuler);
    });
    action("mmImportation")->trigger();
    ASSERT_TRUE(dialogue);
    EXPECT_EQ(textes(), QStringList{kReussite});
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(valeur(QStringLiteral("SELECT STATUT FROM MIGRATE WHERE ETABLISSEMENT_ID = '0311234Y'")), QStringLiteral("O"));
    // The earlier record was "ANCIEN 0311234Y" with type 'C'; both values must have been replaced
    // by those of the source.
    EXPECT_EQ(valeur(QStringLiteral("SELECT CONCAT(PATRONYME, '|', TYPE_SACD) FROM ETABLISSEMENTS "
                                    "WHERE ETABLISSEMENT_ID = '0311234Y'")),
              QStringLiteral("LYCEE PIERRE DE FERMAT|A"));
    EXPECT_EQ(TypeSACDEtabCourant, u'A');
}

// A source that spells the establishment's number in lower case and leaves
// an imputation without budgeted amount: the establishment is migrated under
// its number in capitals, the one the working establishment has, and the
// success box counts the amount taken as 0.
TEST_F(MigrationWizardTest, ANumberInLowerCaseIsMigratedInCapitalsAndANullBudgetIsCounted)
{
    etablissementPresent(kEtab, QStringLiteral("C"));
    EtabCourant = kEtab;
    TypeSACDEtabCourant = u'C';
    const SourceChanges minuscules(numeroEnMinuscules());
    // Imputation 4 normally has 80 budgeted. The null replaces that amount for this test, and the
    // second argument sets it back to 80.
    const SourceChange budgete(QStringLiteral("UPDATE IMPUTATIONS SET BUDGETISE = NULL WHERE IMPUTATION_ID = 4"),
                               QStringLiteral("UPDATE IMPUTATIONS SET BUDGETISE = 80 WHERE IMPUTATION_ID = 4"));
    // The grid shows the number as the source spells it and choisit compares with regard to case,
    // so the capitals of kEtab would find no row here.
    WhenShown<TfrmAssistImport>([](TfrmAssistImport &w) { jusquAuTerme(w, QStringLiteral("0311234y")); });
    WhenShown<TdlgMigrateMy>([](TdlgMigrateMy &d) { d.Timer1->setInterval(0); });
    action("mmImportation")->trigger();
    // The box keeps its usual two lines, with the one line set aside for want of a date, and gains
    // a third for the one null amount.
    EXPECT_EQ(textes(), QStringList{kReussite + QStringLiteral("\n1 imputation(s) sans montant budgété reprise(s) à 0, "
                                                               "consulter le log.")});
    EXPECT_FALSE(dm->InTransaction());
    // There is no WHERE clause on purpose in these two queries: a second row under the lower-case
    // number, beside the existing one in capitals, would make the lists differ.
    EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT(ETABLISSEMENT_ID, '|', STATUT) FROM MIGRATE")),
              QStringList{QStringLiteral("0311234Y|O")});
    EXPECT_EQ(lignes(QStringLiteral("SELECT CONCAT(ETABLISSEMENT_ID, '|', TYPE_SACD) FROM ETABLISSEMENTS")),
              QStringList{QStringLiteral("0311234Y|A")});
    EXPECT_EQ(valeur(QStringLiteral("SELECT CONCAT(CAST(MONTANT AS CHAR), '|', CAST(MONTANT_DBM AS CHAR)) FROM "
                                    "LIGNES_BUDGETAIRES WHERE CHAPITRE_ID = 'B'")),
              QStringLiteral("80.0000|0.0000"));
    EXPECT_EQ(TypeSACDEtabCourant, u'A');
}

// The run dialog tells each step as it runs, the event loop given no turn:
// each step shows whole on the smallest screen, and the wizard as it is left.
TEST_F(MigrationWizardTest, EveryStepOfTheRunShowsWhole)
{
    // Sizes measured on another screen would say nothing about the smallest one, so the test stops
    // here if that screen is not in place.
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    // Declared before the action is triggered and captured by reference: it has to outlive both
    // windows, and its findings are read after they have closed.
    LayoutChecks::FenetresEnChemin chemin;
    WhenShown<TfrmAssistImport>([](TfrmAssistImport &w) { jusquAuTerme(w, kEtab); });
    WhenShown<TdlgMigrateMy>([&chemin](TdlgMigrateMy &d) {
        // Attached before the timer is brought forward, so that the first step of the run is
        // observed as well.
        chemin.AChaqueImage(&d);
        d.Timer1->setInterval(0);
    });
    action("mmImportation")->trigger();
    EXPECT_EQ(textes(), QStringList{kReussite});
    // Guards the next line, since a result without fault would mean little if no window had been
    // measured. The order is that of the path: the wizard first, then the run dialog.
    EXPECT_EQ(chemin.Mesurees(), (QStringList{QStringLiteral("TfrmAssistImport"), QStringLiteral("TdlgMigrateMy")}));
    EXPECT_TRUE(chemin.Resultat());
}

} // namespace
