// The procurement headings on real widgets and the test's database: a code
// typed with a blank and small letters, a code already taken, an insertion a
// trigger refuses, a heading kept while the forecast uses it, the commands
// of an empty list, and the list printed under a category selection.
#include "ProcurementFixture.h"

#include "LayoutChecks.h"
#include "MavoDBGrid.h"
#include "RubriqueMarche.h"
#include "UBoutonsVek.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

namespace {

// Both texts are compared whole with what the message boxes recorded, so a changed accent, space
// or full stop fails the tests that expect them.
const QString kExisteDeja = QStringLiteral("La rubrique existe déjà pour l'établissement.");
const QString kUtilisee = QStringLiteral("La rubrique est utilisée: Suppression impossible de cette rubrique");

} // namespace

// Adds one reader of the table to the procurement fixture. The tests share one pattern: rubrique()
// seeds headings, an action goes through the real dialog or list window, then the stored rows, the
// boxes shown and the journal are compared with what that action should leave behind. Boxes and
// log entries accumulate in dialogs and logged, so a test clears them before a step whose messages
// it counts.
class RubriquesMarchesTest : public ProcurementFixture
{
protected:
    // Folds the table into one string, fields joined by a bar and rows by a semicolon, as in
    // "AB|Abonnements|S;PAPIER|Papeterie|F". One comparison thus catches a missing, extra or
    // altered row, and the ORDER BY keeps it independent of insertion order. CONCAT_WS skips a
    // NULL field, so a heading without a label would read "AB|S".
    static QString stockees()
    {
        return texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', CODE, LIBELLE, CATEGORIE) ORDER BY CODE "
                                    "SEPARATOR ';') FROM RUBRIQUES_MARCHES"));
    }
};

// A creation answers 1 only when the heading it typed is stored; a code
// already taken and a refused insert keep the dialog (then cancelled here):
// 2, the heading stored left as it was.
TEST_F(RubriquesMarchesTest, CreationAnswersWithTheHeadingStored)
{
    // This row serves twice: "papier" collides with it in the second case, and the final check
    // expects its label untouched.
    rubrique(QStringLiteral("PAPIER"), QStringLiteral("Papeterie"), QStringLiteral("F"));
    // The members up to refus are what the case sets up and types; the others are what it expects.
    // The returned code, label and category are compared only when result is mrOk.
    struct Case
    {
        const char *title;
        QString typed, libelle;
        // Index in the category combo box, not the stored letter: index 1 in the first case comes
        // back as 'S'.
        int categorie;
        bool refus;                  // a trigger refuses the insertion
        int result;
        QString code, libelleRendu;
        QChar categorieRendue;
        QString message;
    };
    // The cases share one table and run in order, so AB from the first is still there at the end.
    // An empty message means that no box may appear.
    const Case cases[] = {
        {"blanc et minuscules", QStringLiteral(" ab"), QStringLiteral("Abonnements"), 1, false, mrOk,
         QStringLiteral("AB"), QStringLiteral("Abonnements"), u'S', QString()},
        {"code déjà pris", QStringLiteral("papier"), QStringLiteral("Autre libelle"), 2, false, mrCancel,
         QStringLiteral("PAPIER"), QString(), u' ', kExisteDeja},
        {"insertion refusée", QStringLiteral("REFUS"), QStringLiteral("Refuse"), 2, true, mrCancel, QStringLiteral("REFUS"),
         QString(), u' ', QStringLiteral("Mise à jour de la Table impossible")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Without these two resets, the messages and errors of one case would be counted in the
        // next.
        dialogs.clear();
        logged.clear();
        // The trigger refuses any insertion into the table, so it is created only once the seed
        // and AB are in, and for this case alone.
        if (c.refus)
            admin(QStringLiteral("CREATE TRIGGER REFUS_RUBRIQUE BEFORE INSERT ON RUBRIQUES_MARCHES FOR EACH ROW "
                                 "SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = 'refus'"));
        // The handler is set before ShowRubriqueMarche because that call returns only when the
        // dialog is finished. Capturing the case by reference is sound, since the dialog runs
        // within the same turn of the loop.
        WhenShown<TfrmRubriqueMarche>([&c](TfrmRubriqueMarche &dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Création d'une rubrique de marché"));
            EXPECT_FALSE(dlg.BtOK->isEnabled());
            dlg.cbcategorie->setCurrentIndex(c.categorie);
            Type(dlg.edCode, c.typed);
            Type(dlg.edLib, c.libelle);
            // OK was disabled on the empty dialog and must be available once code and label are
            // filled in, even for the code already taken: the duplicate is reported on the click,
            // not while typing.
            EXPECT_TRUE(dlg.BtOK->isEnabled());
            QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
        });
        QString code, libelle;
        QChar categorie(u' ');
        EXPECT_EQ(ShowRubriqueMarche(0, code, libelle, categorie), c.result);
        if (c.result == mrOk) {
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(libelle, c.libelleRendu);
            EXPECT_EQ(categorie, c.categorieRendue);
        }
        // Comparing the whole list also rules out a second box after the expected one.
        EXPECT_EQ(textes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.refus) {
            // The size is asserted first because reading element 0 of an empty list is out of
            // bounds. Only the beginning of the entry is compared, leaving the detail after the
            // colon free.
            ASSERT_EQ(journal(QStringLiteral("Erreur")).size(), 1);
            EXPECT_TRUE(journal(QStringLiteral("Erreur"))[0].msg.startsWith(
                QStringLiteral("Impossible d'insérer l'enregistrement dans RUBRIQUES_MARCHES: ")));
            admin(QStringLiteral("DROP TRIGGER REFUS_RUBRIQUE"));
        }
    }
    // Of the three attempts only AB was added. PAPIER keeps "Papeterie" although "Autre libelle"
    // was typed for its code, and REFUS is absent.
    EXPECT_EQ(stockees(), QStringLiteral("AB|Abonnements|S;PAPIER|Papeterie|F"));
}

// The list's commands on an empty list: only Add and Print; Delete there
// neither asks nor logs. Then a heading in use by the forecast is kept with
// its warning until the forecast window deletes its forecast row.
TEST_F(RubriquesMarchesTest, ADeletionNeedsARowAndAHeadingNoForecastUses)
{
    auto *window = ouvre<TfrmselectRubriqueMarche>(TFenetre::RubriquesMarches);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Rubriques de Marchés - [0750001U]"));
    EXPECT_TRUE(window->mmSelectionAdd->isEnabled());
    EXPECT_TRUE(window->mmSelectionPrint->isEnabled());
    for (QAction *item : {window->mmSelectionModify, window->mmselectionDelete, window->mmSelectionView})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_FALSE(main->sbDelete->isEnabled());
    logged.clear();
    // The methods are called directly because triggering a disabled QAction does nothing. This
    // checks that they stop by themselves when there is no current row.
    window->Delete();
    window->Modify();
    window->View();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(logged.isEmpty());

    // These rows are written behind the open window, hence the RefreshData below. VOY is used by
    // no forecast and must survive both deletion attempts, which would expose a deletion of the
    // wrong row.
    rubrique(QStringLiteral("ENTR"), QStringLiteral("Entretien"), QStringLiteral("S"));
    rubrique(QStringLiteral("VOY"), QStringLiteral("Voyages"), QStringLiteral("S"));
    prevision(QStringLiteral("ENTR"), 10, "1500");
    window->RefreshData();
    // The commands act on the current row, so the test stops here if ENTR cannot be found.
    ASSERT_TRUE(window->List().locate(QStringLiteral("CODE"), {QStringLiteral("ENTR")}));
    EXPECT_TRUE(window->mmselectionDelete->isEnabled());
    window->mmselectionDelete->trigger();
    // The order matters: the question comes first, and the refusal only after it has been
    // answered.
    EXPECT_EQ(textes(), (QStringList{QStringLiteral("Confirmer la suppression de cette rubrique de marché?"),
                                     kUtilisee}));
    EXPECT_EQ(nombre(QStringLiteral("SELECT COUNT(*) FROM RUBRIQUES_MARCHES")), 2);

    // The forecast row goes through the forecast window.
    auto *prevision = ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
    // From its declaration on, the local variable prevision hides the helper prevision() used
    // above to seed the forecast.
    ASSERT_NE(prevision, nullptr);
    dialogs.clear();
    prevision->mmselectionDelete->trigger();
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Confirmez-vous la suppression de cette nomenclature de marché\u00A0?")});
    // The table and the window's own list are checked separately: the row must be gone from the
    // database and the list must have been read again.
    EXPECT_EQ(nombre(QStringLiteral("SELECT COUNT(*) FROM NOMENCLATURES_MARCHES")), 0);
    EXPECT_EQ(prevision->List().recordCount(), 0);
    ferme(prevision);

    dialogs.clear();
    // The same command on the same heading now shows the question alone, the forecast row having
    // been what blocked it.
    ASSERT_TRUE(window->List().locate(QStringLiteral("CODE"), {QStringLiteral("ENTR")}));
    window->mmselectionDelete->trigger();
    EXPECT_EQ(textes(), QStringList{QStringLiteral("Confirmer la suppression de cette rubrique de marché?")});
    EXPECT_EQ(stockees(), QStringLiteral("VOY|Voyages|S"));
    EXPECT_EQ(journal(QStringLiteral("Information")).last().msg,
              QStringLiteral("Suppression de l'enregistrement dans RUBRIQUES_MARCHES réussie"));
    EXPECT_EQ(window->List().recordCount(), 1);
    EXPECT_EQ(window->List().value(QStringLiteral("CODE")).toString(), QStringLiteral("VOY"));
    ferme(window);
}

// In modify mode only the label changes, and OK waits for one.
TEST_F(RubriquesMarchesTest, AModificationChangesOnlyTheLabel)
{
    rubrique(QStringLiteral("ENTR"), QStringLiteral("Entretien"), QStringLiteral("S"));
    auto *window = ouvre<TfrmselectRubriqueMarche>(TFenetre::RubriquesMarches);
    ASSERT_NE(window, nullptr);
    // Clearing the label must disable OK and typing a new one must enable it again, otherwise the
    // click would do nothing. The code and the category are shown but disabled, so the row keeps
    // its key.
    WhenShown<TfrmRubriqueMarche>([](TfrmRubriqueMarche &dlg) {
        EXPECT_EQ(dlg.edCode->text(), QStringLiteral("ENTR"));
        EXPECT_EQ(dlg.cbcategorie->currentText(), QStringLiteral("Services"));
        EXPECT_FALSE(dlg.edCode->isEnabled());
        EXPECT_FALSE(dlg.cbcategorie->isEnabled());
        Type(dlg.edLib, QString());
        EXPECT_FALSE(dlg.BtOK->isEnabled());
        Type(dlg.edLib, QStringLiteral("Nettoyage"));
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    window->mmSelectionModify->trigger();
    EXPECT_EQ(stockees(), QStringLiteral("ENTR|Nettoyage|S"));
    // No RefreshData is called here: the list has to show the new label by itself after the dialog
    // closes.
    EXPECT_EQ(window->List().value(QStringLiteral("LIBELLE")).toString(), QStringLiteral("Nettoyage"));
    ferme(window);
}

// The label takes the width the category and the code leave: the code's
// column as wide as its title and its codes, the label read whole beside it.
TEST_F(RubriquesMarchesTest, TheLabelTakesTheWidthTheCodeLeaves)
{
    // The label has 30 characters, enough to be cut if the columns shared the width badly.
    rubrique(QStringLiteral("INFO"), QStringLiteral("Maintenance informatique et pr"), QStringLiteral("S"));
    auto *window = ouvre<TfrmselectRubriqueMarche>(TFenetre::RubriquesMarches);
    ASSERT_NE(window, nullptr);
    const QAbstractItemView *grille = window->MavoDBGrid1;
    const QHeaderView *entete = window->MavoDBGrid1->horizontalHeader();
    // The column is looked up through its field, so the test does not depend on the order of the
    // columns.
    const int code = window->List().field(QStringLiteral("CODE")).column();
    // The expected width is the larger of two needs, the widest code and the header title, so
    // neither is cut and no width is wasted.
    EXPECT_EQ(entete->sectionSize(code), std::max(grille->sizeHintForColumn(code), entete->sectionSizeHint(code)));
    EXPECT_TRUE(LayoutChecks::ContenusEntiers(grille));
    EXPECT_TRUE(LayoutChecks::SectionsVisibles(entete));
    ferme(window);
}

// "Une catégorie" on "Services" lists and prints the Services headings only,
// sorted by code when asked.
TEST_F(RubriquesMarchesTest, TheListPrintsTheCategoryItShows)
{
    // VOY is inserted before ENTR so that the sort has something to change, and the F and T
    // headings give the filter something to leave out.
    rubrique(QStringLiteral("PAP"), QStringLiteral("Papeterie"), QStringLiteral("F"));
    rubrique(QStringLiteral("VOY"), QStringLiteral("Voyages"), QStringLiteral("S"));
    rubrique(QStringLiteral("ENTR"), QStringLiteral("Entretien"), QStringLiteral("S"));
    rubrique(QStringLiteral("TOIT"), QStringLiteral("Toiture"), QStringLiteral("T"));
    auto *window = ouvre<TfrmselectRubriqueMarche>(TFenetre::RubriquesMarches);
    ASSERT_NE(window, nullptr);
    // Choosing this selection is what brings up the second combo box, which must be visible before
    // the test picks a category in it.
    window->cbSelection->setCurrentIndex(1);
    ASSERT_TRUE(window->cbSearch->isVisible());
    EXPECT_EQ(window->cbSearch->count(), 3);
    window->cbSearch->setCurrentIndex(1);
    EXPECT_EQ(window->List().recordCount(), 2);
    window->cbTri->setCurrentIndex(1);
    // Sorting must not drop the filter: still 2 rows, now with ENTR ahead of VOY.
    EXPECT_EQ(window->List().recordCount(), 2);
    EXPECT_EQ(window->List().value(QStringLiteral("CODE")).toString(), QStringLiteral("ENTR"));

    // The directory is deleted with this object, so it has to outlive the reading of the PDF
    // below.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rubriques.pdf"));
    QString caption;
    // The preview's printer is redirected to a file before print() is called, so the pages can be
    // read back as text. accept() then closes the preview and lets the trigger below return.
    WhenShown<QPrintPreviewDialog>([pdf, &caption](QPrintPreviewDialog &preview) {
        caption = preview.windowTitle();
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        preview.findChild<QPrintPreviewWidget *>()->print();
        preview.accept();
    });
    window->mmSelectionPrint->trigger();
    EXPECT_EQ(caption, QStringLiteral("Aperçu de la liste des rubriques de marchés"));
    const QString text = squeezeSpaces(pdfPagesText(pdf).join(u'\n'));
    for (const char *expected : {"Rubriques de marchés", "Académie de PARIS", "0750001U", "Catégorie Code Libellé",
                                 "Services ENTR Entretien", "Services VOY Voyages"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The search is case-sensitive, so "PAP" looks for the code. The category names are checked
    // too, as they would betray a row of another category.
    for (const char *absent : {"PAP", "TOIT", "Fournitures", "Travaux"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    // Both codes were found above, so neither position is -1 and the comparison really tests the
    // order.
    EXPECT_LT(text.indexOf(QStringLiteral("ENTR")), text.indexOf(QStringLiteral("VOY")));
    EXPECT_EQ(window->List().recordCount(), 2);
    ferme(window);
}
