// The installation wizard through its real window on the offscreen platform:
// the kind page, the list of modules and the summary, over the wizard's
// catalogue in the current folder and a parameter file on drive F: of the
// server 127.0.0.1.
#include "BoxAnswers.h"
#include "ModalWindows.h"
#include "QtPrinters.h"
#include "WizardFixture.h"

#include "FormDetail.h"
#include "CParamGroupe.h"
#include "FormParamGroupe.h"
#include "FormParamInstall.h"
#include "FormMain.h"
#include "FramesAssistant.h"
#include "MessageVek.h"
#include "TypeInstall.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "UTools.h"
#include "WindowsPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// The literals hold accented French as UTF-8 bytes, so they are decoded as UTF-8 here; read in
// another encoding, "Sélectionnez" would no longer equal the widget's text.
QString str(const char *text) { return QString::fromUtf8(text); }

// Adds one helper to the shared fixture, which supplies the wizard pointer, the texts of the boxes
// shown, the answer given to them and the count of quits. The tests lay out drives and files
// first, then call Open, then walk the pages with Next, Back and ToList.
class WizardTest : public WizardFixture
{
protected:
    // Goes through click() rather than setChecked(), so the button's clicked signal fires as it
    // does for a user; that signal is what can bring up a refusal or drop a selection.
    static void Kind(QToolButton *button) { button->click(); }
};

const QString kNoLocalMy = str("Le fichier de configuration LocalMy.inf est obligatoire pour la description de la "
                               "signature du serveur MySQL 5.0.45.");

// Choosing the standalone kind on a machine without LocalMy.inf is refused at the click itself:
// one box is shown, the button comes back unchecked and the page asks for a kind again.
TEST_F(WizardTest, StandaloneWithoutLocalMyStaysUnchosen)
{
    NetworkMachine();
    Open();
    Next();
    Kind(wizard->FrameKind->SpeedButtonMonoposte);
    EXPECT_EQ(boxes, QStringList{kNoLocalMy});
    EXPECT_FALSE(wizard->FrameKind->SpeedButtonMonoposte->isChecked());
    EXPECT_TRUE(wizard->FrameKind->LabelType->text().isEmpty());
    EXPECT_EQ(wizard->FrameKind->LabelCommentaire->text(), str("Sélectionnez un type d'installation"));
    // With no kind chosen, Next stays on the kind page in silence: the box count is still the 1
    // left by the click on the button.
    Next();
    EXPECT_EQ(wizard->PageCourante(), TFormMain::PageKind);
    EXPECT_EQ(boxes.size(), 1);
}

// When the catalogue offers just the standalone kind and the machine is ready for it, Open already
// has the kind chosen. Next then goes from the welcome page straight to the list, and Back returns
// from the list straight to the welcome page.
TEST_F(WizardTest, StandaloneOnlyCataloguePassesOverTheKindPage)
{
    Drives({{'C', 3}});
    // The server program and the parameter file written below are what set this machine apart from
    // the one in the next test, where the standalone button stays unchecked after Open.
    WriteWindows(str("C:\\mysql\\bin\\mysqld.exe"), "mysqld");
    TParamInstall param;
    param.SourceMDP = str("0750001U");
    param.Etablissements.Add(str("0750001U"));
    // EcritFichier takes the Windows path, while QDir needs the real one, hence the resolve. The
    // folder is made first so that the write doesn't depend on it being there.
    QDir().mkpath(DossierDe(WindowsPath::resolve(CheminParam(str("C:")))));
    ASSERT_TRUE(param.EcritFichier(CheminParam(str("C:"))));
    Open("monoposte");
    ASSERT_TRUE(wizard->StandaloneSeul());
    EXPECT_TRUE(wizard->FrameKind->SpeedButtonMonoposte->isChecked());
    Next();
    // The boxes are printed on failure because a wizard that refuses to move on says why in one of
    // them.
    ASSERT_EQ(wizard->PageCourante(), TFormMain::PageList) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(Listed().contains(str("Carnet d'adresses")));
    // The group got the only local disk without a question, and the file keeps it.
    TParamInstall written;
    // Read back from drive C: into a fresh object, so the check covers what reached the file and
    // not what the wizard holds in memory.
    ASSERT_TRUE(written.LitDepuisUnite(str("C:")));
    ASSERT_NE(written.Groupes.Cherche(str("SERVICES")), nullptr);
    EXPECT_EQ(written.Groupes.Cherche(str("SERVICES"))->GetUnite(), str("C:"));
    Back();
    EXPECT_EQ(wizard->PageCourante(), TFormMain::PageWelcome);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// Same catalogue, but neither the server program nor the parameter file is on C:. The kind isn't
// chosen in advance, so the first Next stops at the kind page and the second can't leave it.
TEST_F(WizardTest, StandaloneOnlyCatalogueWithoutTheServerShowsTheKindPageOnce)
{
    Drives({{'C', 3}});
    Open("monoposte");
    ASSERT_TRUE(wizard->StandaloneSeul());
    EXPECT_FALSE(wizard->FrameKind->SpeedButtonMonoposte->isChecked());
    Next();
    EXPECT_EQ(wizard->PageCourante(), TFormMain::PageKind);
    Next();
    EXPECT_EQ(wizard->PageCourante(), TFormMain::PageKind);
}

// The selection survives going back and choosing the same kind again, but is dropped as soon as
// another kind is clicked. The server's name and platform in the title come from the parameter
// file on F:.
TEST_F(WizardTest, ServerKindTitlesTheListAndKeepsItsSelectionUntilAnotherKind)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    EXPECT_EQ(wizard->FrameList->LabelTitre->text(), str("Installation du serveur 127.0.0.1 (LINUX)"));
    EXPECT_EQ(wizard->FrameList->LabelCommentaire->text(),
              str("Veuillez sélectionner ci-dessous les modules à installer sur le serveur."));
    EXPECT_TRUE(wizard->BoutonParametres->isVisible());
    Item("Paie")->setCheckState(Qt::Checked);
    // Etat follows the check box: 1 for checked here, 0 once the selection is dropped below, and 2
    // for the partly selected entry of a later test.
    ASSERT_EQ(wizard->Catalogue().ParNom(str("Paie"))->Etat(), 1);

    Back();
    Kind(wizard->FrameKind->SpeedButtonServeur);
    Next();
    ASSERT_EQ(wizard->PageCourante(), TFormMain::PageList);
    EXPECT_EQ(Item("Paie")->checkState(), Qt::Checked);

    Back();
    Kind(wizard->FrameKind->SpeedButtonAdmin);
    // Asked of the catalogue because the wizard is on the kind page now: the click alone cleared
    // the selection, before any Next rebuilt the list.
    EXPECT_EQ(wizard->Catalogue().ParNom(str("Paie"))->Etat(), 0);
    EXPECT_EQ(wizard->FrameKind->LabelType->text(), str("Installation d'un poste administrateur"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// A client installation offers a single entry and no access to the parameters, neither on the list
// nor after going back to the kind page.
TEST_F(WizardTest, NetworkClientListsItsEntriesWithoutParameters)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonClient);
    EXPECT_EQ(Listed(), QStringList{str("Poste de travail")});
    EXPECT_FALSE(wizard->BoutonParametres->isVisible());
    Back();
    EXPECT_FALSE(wizard->BoutonParametres->isVisible());
    // The client also has its local parameter file now.
    EXPECT_TRUE(QFile::exists(WindowsPath::resolve(CheminParam(str("C:")))));
}

// Comparing with a QStringList fixes the order of the entries as well as their presence, so a tool
// or the backup registry slipping in anywhere fails the first check.
TEST_F(WizardTest, ListColoursGroupsAndLeavesToolsAndTheBackupRegistryOut)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    EXPECT_EQ(Listed(), (QStringList{str("Comptabilité"), str("Paie"), str("Annuaire"), str("Divers")}));
    // Two of the expected colours are read from the running palettes, so the test holds under any
    // theme; the yellow is a fixed colour and is written out.
    const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
    const QColor yellow(255, 255, 179);
    const QColor window = wizard->palette().color(QPalette::Window);
    // "Comptabilité" and "Paie" share a colour and just the second closes the group, so they form
    // one group of two. "Annuaire" and "Divers" each close a group of their own.
    const struct
    {
        const char *name;
        QColor colour;
        bool closesGroup;
    } rows[] = {{"Comptabilité", tip, false}, {"Paie", tip, true}, {"Annuaire", yellow, true}, {"Divers", window, true}};
    for (const auto &row : rows) {
        QListWidgetItem *item = Item(row.name);
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->background().color(), row.colour) << row.name;
        EXPECT_EQ(item->data(Qt::UserRole + 1).toBool(), row.closesGroup) << row.name;
    }
    // Drawn for real: the line closing the group under "Paie" is black.
    const QRect paie = List()->visualItemRect(Item("Paie"));
    // visualItemRect() answers in viewport coordinates, so it is the viewport that is grabbed:
    // grabbing the whole list would shift the pixels by its frame.
    const QImage image = List()->viewport()->grab().toImage();
    // QRect::bottom() is top + height - 1, the last pixel row inside the item: an item 20 pixels
    // high starting at 20 has its line at 39. The check near the top edge shows that the line
    // doesn't fill the row.
    EXPECT_EQ(image.pixelColor(paie.left() + 2, paie.bottom()), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(paie.left() + 2, paie.top() + 1), tip);
}

// Follows one entry of five components from unselected to fully selected to partly selected.
// Expert mode is switched on before the list is reached, since the count and the detail button are
// absent without it.
TEST_F(WizardTest, PartlySelectedEntryCountAndSize)
{
    NetworkMachine();
    Open();
    wizard->SetModeExpert(true);
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    EXPECT_TRUE(wizard->FrameList->LabelTaille->text().startsWith(u'0')) << wizard->FrameList->LabelTaille->text().toStdString();
    QListWidgetItem *compta = Item("Comptabilité");
    // The description, the count and the detail button describe the current entry, so it is made
    // current before they are read; checking a box is a separate step.
    List()->setCurrentItem(compta);
    EXPECT_TRUE(wizard->FrameList->MemoDescription->toPlainText().contains(str("Tenue de la comptabilité")))
        << wizard->FrameList->MemoDescription->toPlainText().toStdString();
    EXPECT_TRUE(wizard->FrameList->BoutonDetail->isVisible());
    compta->setCheckState(Qt::Checked);
    EXPECT_EQ(wizard->FrameList->LabelNombre->text(), str("5 composants sélectionnés sur 5"));
    EXPECT_EQ(wizard->FrameList->LabelTaille->text(), str("1.5 Mo"));

    // Three components unchecked in the detail dialog leave the entry partly selected.
    QString title;
    // Installed before the click because the click returns once the modal dialog has closed. The
    // handler returns false for a dialog of another type and true after it has pressed the form's
    // own button.
    ModalWindows detail([&title](QDialog *dialog) {
        auto *form = qobject_cast<TFormDetail *>(dialog);
        if (!form)
            return false;
        title = form->windowTitle();
        EXPECT_EQ(form->ListeComposants->count(), 5);
        // Rows 2, 3 and 4 of the five are unchecked, which leaves rows 0 and 1: hence "2
        // composants sélectionnés sur 5" and a half-checked entry afterwards.
        for (int row = 2; row < 5; ++row)
            form->ListeComposants->item(row)->setCheckState(Qt::Unchecked);
        form->BoutonRetour->click();
        return true;
    });
    wizard->FrameList->BoutonDetail->click();
    EXPECT_EQ(title, str("Comptabilité"));
    EXPECT_EQ(compta->checkState(), Qt::PartiallyChecked);
    // The catalogue looks entries up by their internal name, "Compta", while the list shows the
    // label "Comptabilité".
    EXPECT_EQ(wizard->Catalogue().ParNom(str("Compta"))->Etat(), 2);
    EXPECT_EQ(wizard->FrameList->LabelNombre->text(), str("2 composants sélectionnés sur 5"));

    // A one-component entry shows no count.
    List()->setCurrentItem(Item("Paie"));
    EXPECT_TRUE(wizard->FrameList->LabelNombre->text().isEmpty());
    // isHidden() looks at the widget's own state, so the button itself must have been hidden;
    // isVisible() would also be false if merely its page were out of sight.
    EXPECT_TRUE(wizard->FrameList->BoutonDetail->isHidden());
}

// Next refuses to leave the list while nothing is checked. With one module checked it opens the
// summary, where the install button takes the place of Next.
TEST_F(WizardTest, SummaryOfTheSelection)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    Next();
    EXPECT_EQ(wizard->PageCourante(), TFormMain::PageList) << "nothing selected";
    Item("Paie")->setCheckState(Qt::Checked);
    Next();
    ASSERT_EQ(wizard->PageCourante(), TFormMain::PageResume);
    EXPECT_TRUE(wizard->BoutonInstaller->isVisible());
    EXPECT_FALSE(wizard->BoutonSuivant->isVisible());
    // Compared whole, so the order of the blocks and the lines holding a single space count too.
    // The drive is shown with its backslash, "F:\", although a group's drive is stored as two
    // characters, as in "C:".
    EXPECT_EQ(wizard->FrameResume->RichEditResume->toPlainText(),
              str("Type d'installation :\nInstallation d'un poste serveur\n \nApplications à installer :\nPaie\n"
                  "Unité : F:\\\nDétail : Programme de paie\n \n "));
    // A cursor left at 0 shows the summary from its beginning; one left at the end of the inserted
    // text could scroll a long summary down.
    EXPECT_EQ(wizard->FrameResume->RichEditResume->textCursor().position(), 0);
}

// The first click is answered with the fixture's default, which doesn't leave; after the answer is
// set to Yes, the same button quits once.
TEST_F(WizardTest, CancelAsksBeforeLeaving)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    wizard->BoutonAnnuler->click();
    const QString question = str("L'installation des applications du ministère de\r\nl'Dranvel n'est pas terminée.\r\n"
                                 "\r\nEtes-vous certain de vouloir quitter le programme ?");
    EXPECT_EQ(boxes, QStringList{question});
    EXPECT_EQ(quits, 0);
    answer = mrYes;
    wizard->BoutonAnnuler->click();
    EXPECT_EQ(quits, 1);
}

// Enter on the real box answers "Non": the wizard stays on its page.
TEST_F(WizardTest, EnterOnTheLeavingQuestionKeepsTheWizard)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    const int page = wizard->PageCourante();
    // Takes away the responder that answers for the user in the other tests, so the real box comes
    // up and Enter reaches its default button.
    SetMessageDlgResponder(nullptr);
    // Must exist before the click: the box runs its own event loop, and the click returns after it
    // has been answered.
    BoxAnswers question(BoxAnswers::Shown(
        str("L'installation des applications du ministère de\r\nl'Dranvel n'est pas terminée.\r\n\r\n"
            "Etes-vous certain de vouloir quitter le programme ?")));
    wizard->BoutonAnnuler->click();
    EXPECT_TRUE(question.enterPressed()) << question.texts().join(u'|').toStdString();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(wizard->PageCourante(), page);
}

TEST_F(WizardTest, ParametersOfTheSessionFromTheListPage)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    QString title;
    // Copies the title and returns false even for the form it looks for, since it presses no
    // button itself.
    ModalWindows parameters([&title](QDialog *dialog) {
        auto *form = qobject_cast<TFormParamInstall *>(dialog);
        if (form)
            title = form->windowTitle();
        return false;
    });
    wizard->BoutonParametres->click();
    EXPECT_EQ(title, str("Paramètres d'installation sur le serveur 127.0.0.1 (LINUX)"));
}

TEST_F(WizardTest, GroupDrivesThatCannotBeWrittenAreSaid)
{
    // The groups have no drive yet and the server shows two drives: each
    // group is asked, and meanwhile the file has become a folder that no
    // write can replace.
    Drives({{'C', 3}, {'F', 4, "\\\\127.0.0.1\\vek"}, {'G', 4, "\\\\127.0.0.1\\autre"}});
    TParamInstall param;
    param.HostIBServer = str("127.0.0.1");
    param.HostPlateforme = str("LINUX");
    param.SourceMDP = str("0750001U");
    param.Etablissements.Add(str("0750001U"));
    // The real path behind F:'s parameter file, the same file that EcritFichier writes below; the
    // handler needs it to swap the file for a folder.
    const QString file = WindowsPath::resolve(CheminParam(str("F:")));
    QDir().mkpath(DossierDe(file));
    ASSERT_TRUE(param.EcritFichier(CheminParam(str("F:"))));
    Open();
    Next();
    wizard->FrameKind->SpeedButtonServeur->click();
    QStringList asked;
    ModalWindows groups([&asked, &file](QDialog *dialog) {
        auto *form = qobject_cast<TFormParamGroupe *>(dialog);
        if (!form)
            return false;
        asked << form->FrameParamGroupe->LabelNomGroupe->text();
        // True in the first dialog alone: by the second one the path is already a folder and the
        // swap is skipped. It can't be done sooner, because the wizard needs a readable file to
        // reach these questions.
        if (QFileInfo(file).isFile()) {
            QFile::remove(file);
            QDir().mkpath(file);
        }
        form->BoutonOK->click();
        return true;
    });
    Next();
    // Both groups are still asked after the file has gone, since the failed write is reported once
    // at the end: one box, and the wizard stays on the kind page.
    EXPECT_EQ(asked, (QStringList{str("Applications de gestion"), str("Services")}));
    EXPECT_EQ(wizard->PageCourante(), TFormMain::PageKind);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_FALSE(boxes[0].isEmpty());
}

// The README's picture of the list page with two modules chosen, and what
// the page shows: its captions, the list and its marks, the chosen module's
// description, count and size, and the buttons the user has there.
TEST_F(WizardTest, ListPageWithTwoModulesChosen)
{
    NetworkMachine();
    Open();
    ToList(&TFrameInstallKind::SpeedButtonServeur);
    List()->setCurrentItem(Item("Comptabilité"));
    Item("Comptabilité")->setCheckState(Qt::Checked);
    Item("Paie")->setCheckState(Qt::Checked);
    // Lets pending layout and paint events run, so that the visibility checks and the picture
    // below see the page in its final state.
    QApplication::processEvents();

    EXPECT_EQ(wizard->windowTitle(), str("Installation - Vek MySQL"));
    ASSERT_EQ(wizard->PageCourante(), TFormMain::PageList);
    const TFrameListAppli &page = *wizard->FrameList;
    EXPECT_EQ(page.LabelTitre->text(), str("Installation du serveur 127.0.0.1 (LINUX)"));
    EXPECT_EQ(page.LabelCommentaire->text(), str("Veuillez sélectionner ci-dessous les modules à installer sur le serveur."));
    EXPECT_EQ(page.LabelCommentaire2->text(), str("Certains modules sont obligatoires et ne peuvent donc être désélectionnés."));
    EXPECT_EQ(page.LabelListe->text(), str("Liste des modules disponibles :"));
    EXPECT_EQ(Listed(), (QStringList{str("Comptabilité"), str("Paie"), str("Annuaire"), str("Divers")}));
    QList<Qt::CheckState> marques;
    for (int row = 0; row < List()->count(); ++row)
        marques << List()->item(row)->checkState();
    EXPECT_EQ(marques, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Unchecked}));
    EXPECT_EQ(List()->currentItem(), Item("Comptabilité"));
    // The current entry's description; expert mode is off: no count, no detail.
    EXPECT_EQ(page.MemoDescription->toPlainText(), str("Comptabilité\n\nTenue de la comptabilité\nde l'établissement"));
    EXPECT_TRUE(page.LabelNombre->text().isEmpty());
    EXPECT_FALSE(page.BoutonDetail->isVisible());
    EXPECT_FALSE(page.CheckBoxExpert->isVisible());
    // The size is the total of the selection, not of the current entry: "Comptabilité" alone is
    // 1.5 Mo in the test of the partial selection, so "Paie" accounts for the other 2 Mo.
    EXPECT_EQ(page.LabelTaille->text(), str("3.5 Mo"));

    // The buttons of the list page: back, next, the parameters and cancel.
    const struct
    {
        QPushButton *bouton;
        const char *legende;
        bool visible;
    } boutons[] = {
        {wizard->BoutonParametres, "Paramètres", true}, {wizard->BoutonImprimer, "&Imprimer", false},
        {wizard->BoutonPrecedent, "< &Précédent", true}, {wizard->BoutonSuivant, "&Suivant >", true},
        {wizard->BoutonInstaller, "&Installer", false},  {wizard->BoutonAnnuler, "&Annuler", true},
        {wizard->BoutonFermer, "&Fermer", false},
    };
    for (const auto &b : boutons) {
        SCOPED_TRACE(b.legende);
        EXPECT_EQ(b.bouton->text(), str(b.legende));
        EXPECT_EQ(b.bouton->isVisible(), b.visible);
        if (b.visible) {
            EXPECT_TRUE(b.bouton->isEnabled());
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // The picture goes under the build folder when VEK_BINARY_ROOT names one, otherwise under the
    // temporary folder. save() doesn't create folders, hence the mkpath.
    const QString folder = qEnvironmentVariable("VEK_BINARY_ROOT", QDir::tempPath()) + str("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(wizard->grab().save(folder + str("/pindle-list.png")));
}

} // namespace
