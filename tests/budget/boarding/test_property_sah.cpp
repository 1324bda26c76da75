// The boarding-service options window on the offscreen platform: the state
// it opens in, the option rules and their questions, OK's refusals, the
// sub-category lists and dialogs, and the changes undone by cancelling the
// window or the establishment parameters around it.
#include "BoardingFixture.h"

#include "BoardingCommands.h"
#include "InfoEtab.h"
#include "MavoDBGrid.h"
#include "NumberEdit.h"
#include "PropertySAH.h"
#include "ProprietesSAHService.h"
#include "RadioGroup.h"
#include "SS_Cat_Lib_Etab.h"
#include "SousCategoriesSAH.h"
#include "UBoutonsVek.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Shared tail of the questions the option rules ask. The tests compare the whole text for
// equality, so the carriage returns and the trailing space count as much as the words.
const QString kSuite = QStringLiteral("\rSi vous décochez cette zone, les sous-catégories correspondantes seront "
                                      "supprimées.\rValidez-vous votre choix ? ");

// Holds one options window at a time. A test seeds the tables, opens the window with ouvre(),
// drives its widgets, then compares the recorded dialogs, the rows seen by vues() and the values
// of Options() with what it expects.
class PropertySAHTest : public BoardingFixture
{
protected:
    // The window works on *dm, so it is destroyed before the base class tears down. Enregistre is
    // static and outlives the fixture: an empty value is put back so that what one test registered
    // does not reach the next.
    void TearDown() override
    {
        fenetre.reset();
        ProprietesSAHService::Enregistre({});
        BoardingFixture::TearDown();
    }

    // Writes the SAH row of the establishment. colonnes is pasted into the statement as SQL text,
    // so it must hold exactly fourteen values, quoted as SQL, in the order of the columns after
    // ETABLISSEMENT_ID. For example "'O', 'S', 'O', 'S', 'O', 2, 'N', 'O', 'N', 'N', 'N', 'N',
    // 'O', 'N'" gives INTERNAT 'O', NBMAITRE 2, ENVOIE 'O' and REPFOU 'O'. REPLACE lets a loop
    // call it again for the same establishment.
    void options(const QString &colonnes)
    {
        bound(QStringLiteral("REPLACE INTO SAH (ETABLISSEMENT_ID, COT_FCSH, FCSH_TXMT_GLOB, PCPRI, PCPRI_TXMT_GLOB, "
                             "INTERNAT, NBMAITRE, RECEPT, ENVOIE, ENVTOUS, PCCPART, REPACH, PCREPACH, REPFOU, PCREPFOU) "
                             "VALUES (?, %1)")
                  .arg(colonnes),
              {etab});
    }

    // Opens a new window over the data as seeded at this moment. The returned reference dies with
    // the next fenetre.reset(). Loops reset fenetre before they open again, because make_unique
    // builds the new window before the assignment destroys the old one, and two would briefly live
    // side by side.
    TfrmPropertySAH &ouvre()
    {
        fenetre = std::make_unique<TfrmPropertySAH>(*dm);
        fenetre->show();
        // Keyboard focus exists only in the active window, and the hasFocus() check of the OK test
        // depends on it. The result of the wait is dropped, so a timeout does not fail the test
        // here.
        QApplication::setActiveWindow(fenetre.get());
        (void)QTest::qWaitForWindowActive(fenetre.get());
        return *fenetre;
    }

    // The sub-categories as the program's connection sees them, inside the
    // window's transaction: "kind:label" in id order.
    QStringList vues() const
    {
        // Read through the program's own connection, this list includes changes not yet committed.
        // A failed query is reported by the EXPECT and gives an empty list.
        QSqlQuery query(dm->Connection());
        query.prepare(QStringLiteral("SELECT CONCAT(SAH_ID, ':', LIBELLE) FROM SOUS_CATEGORIES "
                                     "WHERE ETABLISSEMENT_ID = ? ORDER BY SOUS_CAT_ID"));
        query.addBindValue(etab);
        EXPECT_TRUE(query.exec());
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        return found;
    }

    // "Ajouter..." of a list, the label (and establishment) typed in its
    // dialog; a dialog kept open by a refusal is then cancelled.
    static void ajoute(TfrmPropertySAH &w, const char *genre, const QString &libelle, const QString &autre = {})
    {
        // The handler is set before the action is triggered, because trigger() runs the dialog
        // modally and returns only once it is closed. The strings are captured by value for the
        // same reason: the handler runs later, from inside that call.
        quandModal([libelle, autre](QDialog *shown) {
            auto *dialog = qobject_cast<TfrmSS_Cat_Libelle *>(shown);
            ASSERT_NE(dialog, nullptr);
            dialog->edLib->setText(libelle);
            // The external dialog also passes the cast to TfrmSS_Cat_Libelle above, so label and
            // buttons are handled alike for both. Only this one has an establishment field; for
            // the other kinds autre is ignored.
            if (auto *externe = qobject_cast<TfrmSS_Cat_Lib_Etab *>(shown))
                externe->edEtab->setText(autre);
            clique(dialog->btOK);
            // An accepted dialog is already hidden here. A refused one is still open and would
            // keep trigger() from returning.
            if (dialog->isVisible())
                clique(dialog->btCancel);
        });
        w.Ajouter(QLatin1String(genre))->trigger();
    }

    // Used in failure messages; the bounds check avoids indexing an empty list.
    QString texteDe(int i) const { return i < dialogs.size() ? dialogs[i].text : QString(); }

    // Owned here and not by the test body, so that a fatal ASSERT that leaves a test early still
    // has its window destroyed by TearDown.
    std::unique_ptr<TfrmPropertySAH> fenetre;
};

// Without a SAH row the window shows the design state: both contributions
// "Oui" per sub-category, no boarders, no assistant supervisor, every box
// unchecked; a row is shown as stored and given back as it was.
TEST_F(PropertySAHTest, TheWindowShowsTheStoredOptionsOrTheDesignState)
{
    TfrmPropertySAH &w = ouvre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Service annexe d'hébergement"));
    EXPECT_EQ(w.pcSAH->currentWidget(), w.tsGeneral);
    EXPECT_TRUE(w.rbYesCot_FCSH->isChecked());
    EXPECT_EQ(w.rgCot_FCSH->ItemIndex(), 0);
    EXPECT_TRUE(w.rgCot_FCSH->isEnabled());
    EXPECT_TRUE(w.rbYesPCPRI->isChecked());
    EXPECT_EQ(w.rgPCPRI->ItemIndex(), 0);
    EXPECT_TRUE(w.rbNoINTERNAT->isChecked());
    EXPECT_EQ(w.edNBMAITRE->text(), QStringLiteral("0"));
    EXPECT_FALSE(w.edNBMAITRE->isEnabled());
    EXPECT_FALSE(w.lNBMaitre->isEnabled());
    for (QCheckBox *box : {w.cbRECEPT, w.cbENVOIE, w.cbENVTOUS, w.cbPCCPART, w.cbREPACH, w.cbPCREPACH, w.cbREPFOU,
                           w.cbPCREPFOU})
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    // These four boxes depend on another option and start disabled. Later tests show cbENVTOUS
    // following cbENVOIE, and cbPCREPFOU following cbREPFOU.
    for (QCheckBox *box : {w.cbENVTOUS, w.cbPCCPART, w.cbPCREPACH, w.cbPCREPFOU})
        EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
    const TOptionsSAH design = w.Options();
    EXPECT_EQ(QStringList({design.CotFCSH, design.FCSHTxMtGlob, design.PCPRI, design.PCPRITxMtGlob, design.Internat}),
              QStringList({"O", "S", "O", "S", "N"}));
    // The second half needs a fresh window: the options are read on opening, so a row written now
    // would not show in the one already built.
    fenetre.reset();

    // In column order: INTERNAT 'O' with 3 supervisors, FCSH_TXMT_GLOB blank, PCPRI_TXMT_GLOB 'G',
    // ENVTOUS and PCREPFOU 'N', and the other boxes 'O'.
    options(QStringLiteral("'N', ' ', 'O', 'G', 'O', 3, 'O', 'O', 'N', 'O', 'O', 'O', 'O', 'N'"));
    sousCategorie("IN0", QStringLiteral("Internes"));
    sousCategorie("DF1", QStringLiteral("Externes"), code(7199990));
    sousCategorie("RP", QStringLiteral("Repas"));
    TfrmPropertySAH &lu = ouvre();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(lu.rbNoCot_FCSH->isChecked());
    // The blank stored beside COT_FCSH 'N' shows as no choice at all, index -1. In the same groups
    // 'S' is index 0, as in the design state, and 'G' is index 1, as just below for PCPRI.
    EXPECT_EQ(lu.rgCot_FCSH->ItemIndex(), -1);
    EXPECT_FALSE(lu.rgCot_FCSH->isEnabled());
    EXPECT_EQ(lu.rgPCPRI->ItemIndex(), 1);
    EXPECT_TRUE(lu.edNBMAITRE->isEnabled());
    EXPECT_EQ(lu.edNBMAITRE->text(), QStringLiteral("3"));
    EXPECT_TRUE(lu.cbENVTOUS->isEnabled());
    EXPECT_TRUE(lu.cbPCCPART->isChecked());
    EXPECT_TRUE(lu.cbPCREPACH->isEnabled());
    EXPECT_TRUE(lu.cbPCREPFOU->isEnabled());
    const TOptionsSAH o = lu.Options();
    // All fourteen values are compared in the order of the columns, so a field read from or
    // returned in the wrong place fails here even when its widget looks right. The blank must come
    // back as a blank, not as 'S' or an empty string.
    EXPECT_EQ(QStringList({o.CotFCSH, o.FCSHTxMtGlob, o.PCPRI, o.PCPRITxMtGlob, o.Internat, QString::number(o.NbMaitre),
                           o.Recept, o.Envoie, o.EnvTous, o.PCCPart, o.RepAch, o.PCRepAch, o.RepFou, o.PCRepFou}),
              QStringList({"N", " ", "O", "G", "O", "3", "O", "O", "N", "O", "O", "O", "O", "N"}));
}

// Options stored beside sub-categories they leave without a place (as a
// migration or a reception may bring them) open as stored: no question while
// the window is built, nothing deleted, nothing changed.
TEST_F(PropertySAHTest, StoredOptionsOpenWithoutQuestionsWhateverTheSubCategories)
{
    // Each case stores options that would raise a question if the user chose them by hand: ENVTOUS
    // 'O' beside a boarders' row, then ENVOIE and REPFOU 'N' beside rows for outside half-board
    // and for meals. Setting the boxes from the stored row must not set off the rules that a click
    // does.
    const struct
    {
        const char *name;
        QString colonnes;
        QStringList sousCategories;
        QStringList envoiEnvoiTousVente;
    } cases[] = {
        {"envoi de tous, internes",
         QStringLiteral("'O', 'S', 'O', 'S', 'N', 0, 'N', 'O', 'O', 'N', 'N', 'N', 'N', 'N'"), {"IN0:Internes"},
         {"O", "O", "N"}},
        {"ni envoi ni vente, demi-pensionnaires dehors et repas",
         QStringLiteral("'O', 'S', 'O', 'S', 'N', 0, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'"),
         {"DF1:Demi dehors", "RP:Repas"}, {"N", "N", "N"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The statement has no filter on the establishment, so the table is empty at the start of
        // each pass and vues() can be compared with the case's own list.
        admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES"));
        options(c.colonnes);
        for (const QString &sc : c.sousCategories) {
            // "DF1:Demi dehors" splits at the colon into the kind "DF1" and the label "Demi
            // dehors", the same form that vues() gives back.
            const QString genre = sc.section(u':', 0, 0), libelle = sc.section(u':', 1);
            // DF1 rows name the establishment that takes the pupils in, so they are seeded with a
            // code; the others are not.
            if (genre == u"DF1")
                sousCategorie("DF1", libelle, code(7199990));
            else
                sousCategorie(genre.toLatin1().constData(), libelle);
        }
        // Cleared just before opening, so that whatever is recorded afterwards was raised by
        // building and showing the window.
        dialogs.clear();
        TfrmPropertySAH &w = ouvre();
        EXPECT_TRUE(dialogs.isEmpty()) << texteDe(0).toStdString();
        EXPECT_EQ(vues(), c.sousCategories);
        const TOptionsSAH o = w.Options();
        EXPECT_EQ(QStringList({o.Envoie, o.EnvTous, o.RepFou}), c.envoiEnvoiTousVente);
        fenetre.reset();
    }
}

// The four questions of the options that would leave sub-categories without
// a place: "Oui" deletes them at once, "Non" puts the option back.
TEST_F(PropertySAHTest, OptionRulesAskBeforeDeletingSubCategories)
{
    // One click on a window seeded from colonnes, the answer given to its question, and what must
    // follow: the exact text, the rows left in restent, and the widgets as checked by etat.
    struct Case
    {
        const char *name;
        QString colonnes;
        std::function<void(TfrmPropertySAH &)> action;
        int reponse;
        QString question;
        QStringList restent;
        std::function<bool(TfrmPropertySAH &)> etat;
    };
    // Boarders, outside half-board and meals sold are all in use, so each rule has rows to lose.
    // The loop also compares a case's colonnes with this string to decide whether to seed the
    // boarders.
    const QString internat = QStringLiteral("'O', 'S', 'O', 'S', 'O', 2, 'N', 'O', 'N', 'N', 'N', 'N', 'O', 'N'");
    // The order is that of the insertions in the loop below, since vues() sorts by id. Change one
    // and the other must follow.
    const QStringList toutes{"IN0:Internes", "IN1:Internes dehors", "DF0:Demi", "DF1:Demi dehors", "RP:Repas"};
    // A "Oui" removes only the rows of the option concerned. Giving up boarders drops IN0 and IN1
    // and sets the supervisors back to 0; giving up ENVOIE drops DF1 alone. ENVTOUS has two cases:
    // with boarders it asks about them and leaves DF0 in place, and with INTERNAT 'N' and no
    // boarders' rows it asks about DF0 instead.
    const Case cases[] = {
        {"internes, Non", internat, [](TfrmPropertySAH &w) { w.rbNoINTERNAT->click(); }, mrNo,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour l'internat.") + kSuite, toutes,
         [](TfrmPropertySAH &w) { return w.rbYesINTERNAT->isChecked() && w.edNBMAITRE->isEnabled(); }},
        {"internes, Oui", internat, [](TfrmPropertySAH &w) { w.rbNoINTERNAT->click(); }, mrYes,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour l'internat.") + kSuite,
         {"DF0:Demi", "DF1:Demi dehors", "RP:Repas"},
         [](TfrmPropertySAH &w) {
             return w.rbNoINTERNAT->isChecked() && !w.edNBMAITRE->isEnabled() && w.edNBMAITRE->text() == u"0";
         }},
        {"envoi, Non", internat, [](TfrmPropertySAH &w) { w.cbENVOIE->click(); }, mrNo,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour la demi-pension à l'extérieur de "
                        "l'établissement.")
             + kSuite,
         toutes, [](TfrmPropertySAH &w) { return w.cbENVOIE->isChecked() && w.cbENVTOUS->isEnabled(); }},
        {"envoi, Oui", internat, [](TfrmPropertySAH &w) { w.cbENVOIE->click(); }, mrYes,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour la demi-pension à l'extérieur de "
                        "l'établissement.")
             + kSuite,
         {"IN0:Internes", "IN1:Internes dehors", "DF0:Demi", "RP:Repas"},
         [](TfrmPropertySAH &w) { return !w.cbENVOIE->isChecked() && !w.cbENVTOUS->isEnabled(); }},
        {"envoi de tous, internes", internat, [](TfrmPropertySAH &w) { w.cbENVTOUS->click(); }, mrYes,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour l'internat.") + kSuite,
         {"DF0:Demi", "DF1:Demi dehors", "RP:Repas"}, [](TfrmPropertySAH &w) { return w.cbENVTOUS->isChecked(); }},
        {"envoi de tous, Non", internat, [](TfrmPropertySAH &w) { w.cbENVTOUS->click(); }, mrNo,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour l'internat.") + kSuite, toutes,
         [](TfrmPropertySAH &w) { return !w.cbENVTOUS->isChecked(); }},
        {"envoi de tous, demi-pension",
         QStringLiteral("'O', 'S', 'O', 'S', 'N', 0, 'N', 'O', 'N', 'N', 'N', 'N', 'O', 'N'"),
         [](TfrmPropertySAH &w) { w.cbENVTOUS->click(); }, mrYes,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour la demi-pension dans l'établissement.")
             + kSuite,
         {"DF1:Demi dehors", "RP:Repas"}, [](TfrmPropertySAH &w) { return w.cbENVTOUS->isChecked(); }},
        {"vente, Non", internat, [](TfrmPropertySAH &w) { w.cbREPFOU->click(); }, mrNo,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour les repas vendus.") + kSuite, toutes,
         [](TfrmPropertySAH &w) { return w.cbREPFOU->isChecked() && w.cbPCREPFOU->isEnabled(); }},
        {"vente, Oui", internat, [](TfrmPropertySAH &w) { w.cbREPFOU->click(); }, mrYes,
         QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour les repas vendus.") + kSuite,
         {"IN0:Internes", "IN1:Internes dehors", "DF0:Demi", "DF1:Demi dehors"},
         [](TfrmPropertySAH &w) { return !w.cbREPFOU->isChecked() && !w.cbPCREPFOU->isEnabled(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bound(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = ?"), {etab});
        options(c.colonnes);
        // The half-board case stores INTERNAT 'N' and gets no boarders' rows; with them, ENVTOUS
        // would raise the question about boarders.
        if (c.colonnes == internat)
            sousCategorie("IN0", QStringLiteral("Internes"));
        if (c.colonnes == internat)
            sousCategorie("IN1", QStringLiteral("Internes dehors"), code(7199991));
        sousCategorie("DF0", QStringLiteral("Demi"));
        sousCategorie("DF1", QStringLiteral("Demi dehors"), code(7199992));
        sousCategorie("RP", QStringLiteral("Repas"));
        TfrmPropertySAH &w = ouvre();
        // Cleared after opening, so that the count of one covers the click alone. The answer must
        // be queued before the action, which does not return until its question is answered.
        dialogs.clear();
        answers = {c.reponse};
        c.action(w);
        // Fatal, because the next line indexes the list. One dialog also means that one click
        // never leads to a second question in these cases.
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].text, c.question);
        // Read while the window is still open: the deletion is made at once, in the window's
        // transaction, and the cancel below undoes it.
        EXPECT_EQ(vues(), c.restent);
        EXPECT_TRUE(c.etat(w));
        clique(w.BtCancel);
        fenetre.reset();
    }
}

// OK first checks the number of assistant supervisors, then refuses options
// that leave a kind of pupils without sub-category, each with its message;
// the window stays open on a refusal.
TEST_F(PropertySAHTest, OKRefusesOptionsWithoutTheirSubCategories)
{
    // donnees seeds rows before the window opens, and action sets the options in it. No case calls
    // options(), so whatever a case needs beyond the opening state is set by clicks.
    struct Case
    {
        const char *name;
        std::function<void()> donnees;
        std::function<void(TfrmPropertySAH &)> action;
        QString refus;   // empty: accepted
    };
    const auto sans = [] {};
    const auto demi = [this] { sousCategorie("DF0", QStringLiteral("Demi")); };
    // "Oui" is clicked first because the number field is disabled while there are no boarders.
    const auto internes = [](TfrmPropertySAH &w) {
        w.rbYesINTERNAT->click();
        w.edNBMAITRE->setText(QStringLiteral("2"));
    };
    // Builds the action for one number, which replaces the 2 typed by internes. Only the pointer
    // nombre is captured, so the argument must outlive the returned function; string literals do.
    const auto maitres = [internes](const char *nombre) {
        return [internes, nombre](TfrmPropertySAH &w) {
            internes(w);
            w.edNBMAITRE->setText(QString::fromLatin1(nombre));
        };
    };
    // Also serves below to recognise the refusals that must put the focus in the number field.
    const QString bornes = QStringLiteral("Le nombre de maîtres au pair doit être compris entre 0 et 99.");
    // Boarders pass with an IN0 row alone, or with IN1 alone once ENVOIE is checked, without any
    // DF0 row. An untouched window with no rows is refused for lack of half-board, and DF1 alone
    // is enough when everybody is sent out. For the supervisors, 0 and 99 are accepted, -1 and 100
    // refused. The wrong numbers come with an IN0 row, so that only the number can be at fault.
    const Case cases[] = {
        {"internes sans sous-catégorie", sans, internes,
         QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour l'internat \ralors que vous gérez des internes.")},
        {"internes hébergés dehors seulement",
         [this] { sousCategorie("IN1", QStringLiteral("Dehors"), code(7199993)); },
         [internes](TfrmPropertySAH &w) {
             internes(w);
             w.cbENVOIE->click();
         },
         {}},
        {"demi-pension sans sous-catégorie", sans, [](TfrmPropertySAH &) {},
         QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour la demi-pension dans l'établissement \ralors "
                        "que vous gérez des élèves.")},
        {"tous envoyés",
         [this] { sousCategorie("DF1", QStringLiteral("Dehors"), code(7199994)); },
         [](TfrmPropertySAH &w) {
             w.cbENVOIE->click();
             w.cbENVTOUS->click();
         },
         {}},
        {"envoi sans sous-catégorie", demi, [](TfrmPropertySAH &w) { w.cbENVOIE->click(); },
         QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour les élèves hébergés à l'extérieur de "
                        "l'établissement \ralors que vous envoyez des élèves vers d'autres établissements.")},
        {"vente sans sous-catégorie", demi, [](TfrmPropertySAH &w) { w.cbREPFOU->click(); },
         QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour les repas vendus \ralors que vous vendez des "
                        "repas.")},
        {"100 maîtres", [this] { sousCategorie("IN0", QStringLiteral("Internes")); }, maitres("100"),
         bornes},
        {"-1 maître", [this] { sousCategorie("IN0", QStringLiteral("Internes")); }, maitres("-1"),
         bornes},
        {"0 maître", [this] { sousCategorie("IN0", QStringLiteral("Internes")); }, maitres("0"), {}},
        {"99 maîtres", [this] { sousCategorie("IN0", QStringLiteral("Internes")); }, maitres("99"),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bound(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = ?"), {etab});
        c.donnees();
        TfrmPropertySAH &w = ouvre();
        c.action(w);
        // The action may have raised dialogs of its own; only those of OK count from here.
        dialogs.clear();
        clique(w.BtOK);
        if (c.refus.isEmpty()) {
            EXPECT_TRUE(dialogs.isEmpty()) << texteDe(0).toStdString();
            EXPECT_EQ(w.result(), int(mrOk));
            EXPECT_FALSE(w.isVisible());
        } else {
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs[0].text, c.refus);
            EXPECT_TRUE(w.isVisible());
            // The user is taken straight to the field to correct. The other refusals concern
            // missing rows, and no focus is checked for them.
            if (c.refus == bornes) {
                EXPECT_TRUE(w.edNBMAITRE->hasFocus());
            }
            clique(w.BtCancel);
        }
        fenetre.reset();
    }
}

// A label is unique among all the sub-categories of the establishment,
// whatever their kind and letter case; the list keeps its rows.
TEST_F(PropertySAHTest, ALabelIsRefusedWhenAnyKindHasItAlready)
{
    // Boarders and outside half-board are stored as in use, so that the labels can be tried on
    // IN0, DF0 and DF1 as well as CM.
    options(QStringLiteral("'O', 'S', 'O', 'S', 'O', 1, 'N', 'O', 'N', 'N', 'N', 'N', 'N', 'N'"));
    TfrmPropertySAH &w = ouvre();
    ajoute(w, "IN0", QStringLiteral("Internes"));
    EXPECT_EQ(vues(), QStringList{"IN0:Internes"});
    EXPECT_TRUE(hasLog(QStringLiteral("Information"),
                       QStringLiteral("Insertion de l'enregistrement dans SOUS_CATEGORIES réussie")));
    // "Modifier" needs a row to work on: IN0 now has one, DF0 is still empty.
    EXPECT_TRUE(w.Modifier(QStringLiteral("IN0"))->isEnabled());
    EXPECT_FALSE(w.Modifier(QStringLiteral("DF0"))->isEnabled());

    const QString doublon =
        QStringLiteral("Ce libellé existe déjà dans cette sous-catégorie ou dans une autre sous-catégorie.");
    struct Case
    {
        const char *genre;
        QString libelle;
    };
    // The same label in the same kind, then in other kinds in capitals, in small letters and
    // unchanged. DF1 goes through the external dialog, which must apply the same rule.
    const Case cases[] = {
        {"IN0", QStringLiteral("Internes")},
        {"DF0", QStringLiteral("INTERNES")},
        {"CM", QStringLiteral("internes")},
        {"DF1", QStringLiteral("Internes")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.genre);
        dialogs.clear();
        // The code is given for each kind, but only the DF1 dialog has a field for it; there it
        // lets the label be the sole reason for the refusal.
        ajoute(w, c.genre, c.libelle, code(7199995));
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].text, doublon);
        // IN0 keeps the one row added above, the other lists stay empty. Wrapping one side in
        // QByteArray compares the characters; two plain const char * would compare addresses.
        EXPECT_EQ(w.Donnees()->Liste(QLatin1String(c.genre))->recordCount(), c.genre == QByteArray("IN0") ? 1 : 0);
    }

    // A modification to another row's label is refused the same way.
    ajoute(w, "CM", QStringLiteral("Professeurs"));
    dialogs.clear();
    quandModal([](QDialog *shown) {
        auto *dialog = qobject_cast<TfrmSS_Cat_Libelle *>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Modification d'une sous-catégorie"));
        EXPECT_EQ(dialog->edLib->text(), QStringLiteral("Professeurs"));
        dialog->edLib->setText(QStringLiteral("INTERNES"));
        clique(dialog->btOK);
        // The refusal must leave the dialog open with the typed text, so it has to be cancelled
        // here for trigger() to return.
        EXPECT_TRUE(dialog->isVisible());
        clique(dialog->btCancel);
    });
    w.Modifier(QStringLiteral("CM"))->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, doublon);
    // CM still reads "Professeurs": the refused label was not written before the check.
    EXPECT_EQ(vues(), (QStringList{"IN0:Internes", "CM:Professeurs"}));
}

// "Annuler", Esc and the title bar's close undo every change made in the
// window: additions, modifications, deletions, those the options asked for.
TEST_F(PropertySAHTest, CancellingTheWindowLeavesTheSubCategoriesUnchanged)
{
    options(QStringLiteral("'O', 'S', 'O', 'S', 'O', 1, 'N', 'N', 'N', 'N', 'N', 'N', 'O', 'N'"));
    sousCategorie("IN0", QStringLiteral("Internes A"));
    sousCategorie("IN0", QStringLiteral("Internes B"));
    sousCategorie("IN0", QStringLiteral("Internes C"));
    sousCategorie("RP", QStringLiteral("Repas"));
    // Taken before any window opens and compared after each way of closing. The data are not
    // seeded again between passes, so each pass also relies on the previous one having undone
    // everything.
    const QStringList avant = rows("SOUS_CATEGORIES", "1");
    const std::pair<const char *, std::function<void(TfrmPropertySAH &)>> fermetures[] = {
        {"Annuler", [](TfrmPropertySAH &w) { clique(w.BtCancel); }},
        {"Echap", [](TfrmPropertySAH &w) { QTest::keyClick(&w, Qt::Key_Escape); QApplication::processEvents(); }},
        {"fermeture", [](TfrmPropertySAH &w) { w.close(); }},
    };
    for (const auto &[name, ferme] : fermetures) {
        SCOPED_TRACE(name);
        TfrmPropertySAH &w = ouvre();
        ajoute(w, "IN0", QStringLiteral("Nouveaux"));
        // Deleting the middle row selects the one after it.
        w.Liste(QStringLiteral("IN0"))->selectRow(1);
        // Confirms the deletion of "Internes B", row 1 of A, B, C, Nouveaux. "Internes C" then
        // moves up to row 1 and must be the current one.
        answers = {mrYes};
        w.Supprimer(QStringLiteral("IN0"))->trigger();
        EXPECT_EQ(w.Liste(QStringLiteral("IN0"))->currentIndex().row(), 1);
        EXPECT_EQ(w.Liste(QStringLiteral("IN0"))->GetColumnText(
                      w.Donnees()->Liste(QStringLiteral("IN0"))->columnOf(QStringLiteral("LIBELLE"))),
                  QStringLiteral("Internes C"));
        // A second answer, for the question about meals sold. Its "Oui" deletes "Repas", so the
        // change to be undone also includes a deletion made by an option and not by the list.
        answers = {mrYes};
        w.cbREPFOU->click();
        EXPECT_EQ(vues(), (QStringList{"IN0:Internes A", "IN0:Internes C", "IN0:Nouveaux"}));
        ferme(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(rows("SOUS_CATEGORIES", "1"), avant);
        // Counted again on the program's connection: Internes A, B, C and Repas. Had the window
        // closed with its changes still pending, vues() would show them although the rows just
        // compared look unchanged.
        EXPECT_EQ(vues().size(), 4);
        fenetre.reset();
    }
}

// Opened from the establishment parameters, the window writes in their
// transaction: its OK keeps the changes there, and the parameters' Cancel
// undoes them with the rest.
TEST_F(PropertySAHTest, CancellingTheParametersUndoesTheSubCategoriesToo)
{
    RegisterBoardingCommands(*dm, *sah);
    const QStringList avant = rows("SOUS_CATEGORIES", "1");
    TfrmInfoEtab parametres(*dm);
    parametres.show();
    parametres.PageControl->setCurrentWidget(parametres.tsOthers);
    // The properties button is enabled once the establishment is said to have a boarding service.
    parametres.DBRGSAH->Item(TfrmInfoEtab::Oui)->click();
    ASSERT_TRUE(parametres.btSAHProperty->isEnabled());
    // Modal dialogs nest here: this handler runs inside the options window opened by the button,
    // and ajoute() sets a second handler for the sub-category dialog opened on top of it.
    quandModal([this](QDialog *shown) {
        auto *w = qobject_cast<TfrmPropertySAH *>(shown);
        ASSERT_NE(w, nullptr);
        ajoute(*w, "DF0", QStringLiteral("Demi-pensionnaires"));
        clique(w->BtOK);
    });
    clique(parametres.btSAHProperty);
    // After the inner OK the transaction is still open. The new row is seen by vues() on the
    // program's connection, while rows() still gives the earlier state: nothing has been
    // committed.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(vues(), QStringList{"DF0:Demi-pensionnaires"});
    EXPECT_EQ(rows("SOUS_CATEGORIES", "1"), avant);
    clique(parametres.btCancel);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(vues().isEmpty());
}

// The second page shows the groups the options call for, stacked from the
// top in their order, each whole below the one before; the commensals and the
// meals sold share the last row.
TEST_F(PropertySAHTest, TheSubCategoryPageShowsTheGroupsOfTheOptions)
{
    struct Case
    {
        const char *colonnes;
        QStringList groupes;   // in order
        bool in0, in1;
    };
    // The third case differs from the second by ENVTOUS 'O' and no meals sold. With all pupils
    // sent out, the half-board group inside the establishment disappears, and the boarders' group
    // stays but shows only its IN1 list.
    const Case cases[] = {
        {"'O', 'S', 'O', 'S', 'N', 0, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'",
         {"Demi-pension dans l'établissement", "Commensaux"}, false, false},
        {"'O', 'S', 'O', 'S', 'O', 1, 'N', 'O', 'N', 'N', 'N', 'N', 'O', 'N'",
         {"Internat", "Demi-pension dans l'établissement", "Demi-pension à l'extérieur de l'établissement",
          "Commensaux", "Repas Vendus"},
         true, true},
        {"'O', 'S', 'O', 'S', 'O', 1, 'N', 'O', 'O', 'N', 'N', 'N', 'N', 'N'",
         {"Internat", "Demi-pension à l'extérieur de l'établissement", "Commensaux"}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colonnes);
        options(QString::fromLatin1(c.colonnes));
        TfrmPropertySAH &w = ouvre();
        // isVisible() is false for widgets on a tab page that is not the current one, so the page
        // must be brought forward before the groups are collected.
        w.pcSAH->setCurrentWidget(w.tsSS_Categories);
        QStringList groupes;
        QList<QGroupBox *> montres;
        // The boxes are listed from top to bottom of the page, so groupes comes out in the order
        // to compare and each entry of montres can be measured against the one before.
        for (QGroupBox *box : {w.gbInternat, w.gbDemiPension, w.gbDemiPensionExterne, w.gbCommensaux, w.gbRepasVendus})
            if (box->isVisible()) {
                groupes << box->title();
                montres << box;
            }
        EXPECT_EQ(groupes, c.groupes);
        for (qsizetype i = 1; i < montres.size(); ++i) {
            // The meals sold come last and sit beside the commensals: same top, and a left edge
            // past their right one.
            if (montres[i] == w.gbRepasVendus) {
                EXPECT_EQ(montres[i]->y(), w.gbCommensaux->y());
                EXPECT_GT(montres[i]->x(), w.gbCommensaux->geometry().right());
            } else {
                // Positions are relative to the parent, and bottom() is the last pixel row inside
                // a box. A group at y 10 with height 50 has bottom 59, so the next must start at
                // 60 or lower down the page.
                EXPECT_GT(montres[i]->y(), montres[i - 1]->geometry().bottom()) << groupes[i].toStdString();
            }
        }
        EXPECT_EQ(w.Liste(QStringLiteral("IN0"))->isVisible(), c.in0);
        EXPECT_EQ(w.Liste(QStringLiteral("IN1"))->isVisible(), c.in1);
        // The help topic follows the page shown, so it is read after the change of tab.
        EXPECT_EQ(w.property("helpContext").toInt(), TfrmPropertySAH::kHelpSousCategories);
        clique(w.BtCancel);
        fenetre.reset();
    }
}

// The dialog of an external sub-category: OK needs a label and a valid code,
// whichever was typed last, and refuses the establishment's own code.
TEST_F(PropertySAHTest, TheExternalDialogNeedsALabelAndAnotherValidCode)
{
    // Zero and two empty strings open the dialog for a new sub-category, as the title confirms.
    TfrmSS_Cat_Lib_Etab dialog(0, QString(), QString());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Création d'une sous-catégorie-héberg. externe"));
    EXPECT_FALSE(dialog.btOK->isEnabled());
    struct Pas
    {
        const char *libelle, *code;
        bool ok;
    };
    // The steps run one after the other on the same dialog, so each also tests a change from the
    // last. From the third to the fourth only the code changes, X to U, and OK becomes available;
    // from the fourth to the fifth only the label changes, to blanks, and it is withdrawn. The
    // last code lacks its final letter.
    const Pas pas[] = {
        {"Lycée voisin", "", false}, {"Lycée voisin", "0750001X", false}, {"Autre", "0750001X", false},
        {"Autre", "0750001U", true}, {"  ", "0750001U", false},          {"Autre", "0750001", false},
    };
    for (const Pas &p : pas) {
        dialog.edLib->setText(QString::fromUtf8(p.libelle));
        dialog.edEtab->setText(QString::fromLatin1(p.code));
        EXPECT_EQ(dialog.btOK->isEnabled(), p.ok) << p.libelle << " " << p.code;
    }
    dialog.edLib->setText(QStringLiteral("Chez nous"));
    dialog.edEtab->clear();
    // Typed key by key in small letters into the emptied field, the code must come out as etab
    // itself, in capitals.
    tape(dialog.edEtab, etab.toLower());
    EXPECT_EQ(dialog.edEtab->text(), etab);
    // The establishment's own code is well formed, so the button is enabled; the refusal comes
    // only on the click, with a message, and the dialog stays open.
    ASSERT_TRUE(dialog.btOK->isEnabled());
    clique(dialog.btOK);
    EXPECT_TRUE(shown(QStringLiteral("Numéro incorrect, il correspond à votre établissement de constatation.")));
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
