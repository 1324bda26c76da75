// Installation sessions through the wizard's real window, from the program's
// start: drive F: of the server 127.0.0.1 holds the test server's parameter
// file and key (its QobInst answers), the setup program of the fixtures
// installs the modules, and the log is printed to a PDF read back.
#include "CatalogueFiles.h"
#include "PdfReadBack.h"
#include "QtPrinters.h"
#include "WizardFixture.h"

#include "MessageVek.h"
#include "PindleProgram.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "UTools.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString str(const char *text) { return QString::fromUtf8(text); }

// Expected both after a component fails and after the user interrupts the session; the other text
// is a question, whose answer decides between a new session and the end of the program.
const QString kEchec = str("La session d'installation n'a pas abouti.\r\n\r\nConsulter les log pour plus d'informations");
const QString kTerminee = str("Installation terminée.\r\n\r\nVoulez-vous relancer une autre session d'installation ?");

// SetUp prepares the drives, the server's parameter file and the catalogue; Start then launches
// the program and stops on the list page. A test selects modules, moves to the summary and presses
// install, after which the boxes, the log and the files on F: tell the outcome.
class WizardSessionTest : public WizardFixture
{
protected:
    // The printer choice is static and outlives the test, while the function put there holds a
    // reference to a local variable; it is emptied so that no later test calls it.
    ~WizardSessionTest() override { TFormMain::ChoixImprimante = {}; }
    void SetUp() override
    {
        Drives({{'C', 3}, {'F', 4, "\\\\127.0.0.1\\vek"}});
        const QString param = qEnvironmentVariable("VEK_DB_PARAM_FILE");
        ASSERT_FALSE(param.isEmpty()) << "VEK_DB_PARAM_FILE";
        const QString folder = DossierDe(WindowsPath::resolve(CheminParam(str("F:"))));
        QDir().mkpath(folder);
        // QFile::copy doesn't overwrite, so this also requires that the fresh F: has no parameter
        // file yet.
        ASSERT_TRUE(QFile::copy(param, folder + str("/Qob_Inst.ini")));
        const QString key = QFileInfo(param).dir().filePath(str("Qob_Inst.key"));
        // The key is optional. QFile::copy carries over the source's permissions, so the copy is
        // then narrowed to its owner, readable and writable.
        if (QFile::exists(key)) {
            ASSERT_TRUE(QFile::copy(key, folder + str("/Qob_Inst.key")));
            QFile::setPermissions(folder + str("/Qob_Inst.key"), QFile::ReadOwner | QFile::WriteOwner);
        }
        TParamInstall server;
        ASSERT_TRUE(server.LitDepuisUnite(str("F:"))) << server.Message.toStdString();
        code = server.SourceMDP;
        server.HostIBServer = str("127.0.0.1");
        GroupsOn(server, str("F:"));
        ASSERT_TRUE(server.EcritFichier()) << server.Message.toStdString();
        installerFolder = CopyInstallerFolder(env);
        CopyWizardCatalogue(env, str("reseau"));
    }
    // The program as its main starts it, on the list page of the server kind.
    void Start()
    {
        program = DemarrePindle();
        // Leaving the program is counted here, so a test can check it and still look at the window
        // afterwards.
        program.Fenetre->OnQuitte = [this] { ++quits; };
        program.Fenetre->Catalogue().DossierInstallateur = installerFolder;
        // A plain pointer into the window that program owns: it is valid as long as program is.
        window = program.Fenetre.get();
        window->BoutonSuivant->click();
        window->FrameKind->SpeedButtonServeur->click();
        window->BoutonSuivant->click();
        ASSERT_EQ(window->PageCourante(), TFormMain::PageList) << boxes.join(u'|').toStdString();
    }
    // Makes the entry current as well as checking it, so the page shows that entry's details, such
    // as the establishment's panel, when the test looks at it.
    void Select(const char *name)
    {
        QListWidget *list = window->FrameList->CheckListBox;
        const auto found = list->findItems(str(name), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name;
        list->setCurrentItem(found.first());
        found.first()->setCheckState(Qt::Checked);
    }
    QString LogText() const { return window->FrameSuivi->RichEditLog->toPlainText(); }
    bool Installed(const char *windowsPath) const { return QFile::exists(WindowsPath::resolve(str(windowsPath))); }

    TProgrammePindle program;
    TFormMain *window = nullptr;
    QString installerFolder;
    QString code;
};

// "Paie" succeeds on its own in the next test, so "Annuaire" is what makes this session fail. The
// file from "Paie" stays in place, and the wizard offers printing and closing in place of its
// other buttons.
TEST_F(WizardSessionTest, FromTheProgramStartAFailedSessionIsPrinted)
{
    Start();
    Select("Paie");
    // The description named the establishment: its code is the session's.
    EXPECT_TRUE(window->FrameList->PanelEts->isVisible());
    EXPECT_EQ(window->FrameList->LabelCodeEts->text(), code);
    Select("Annuaire");
    window->BoutonSuivant->click();
    ASSERT_EQ(window->PageCourante(), TFormMain::PageResume);
    EXPECT_TRUE(window->FrameResume->RichEditResume->toPlainText().contains(
        str("Etablissement concerné par cette session d'installation :\n") + code));

    window->BoutonInstaller->click();
    EXPECT_EQ(window->PageCourante(), TFormMain::PageSuivi);
    EXPECT_EQ(boxes, QStringList{kEchec});
    EXPECT_TRUE(Installed("F:\\paie\\prog.txt"));
    EXPECT_TRUE(window->BoutonFermer->isVisible());
    EXPECT_TRUE(window->BoutonImprimer->isVisible());
    for (QPushButton *gone : {window->BoutonAnnuler, window->BoutonSuivant, window->BoutonPrecedent, window->BoutonInstaller})
        EXPECT_FALSE(gone->isVisible()) << gone->text().toStdString();
    EXPECT_FALSE(window->FrameSuivi->Animation->isVisible());

    const QString pdf = env.path(str("log.pdf"));
    // Stands for the printer dialog: it redirects the printer to a PDF file and returns true, as
    // if the user had accepted.
    TFormMain::ChoixImprimante = [&pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    window->BoutonImprimer->click();
    EXPECT_EQ(pdfInfo(pdf).title, str("Déroulement de la session d'installation"));
    // Line wrapping and text extraction can alter the spaces, so they are squeezed before the
    // sentence is looked for.
    const QString text = squeezeSpaces(pdfPagesText(pdf).join(u'\n'));
    EXPECT_TRUE(text.contains(str("Début de la session d'installation pour l'établissement ") + code)) << text.toStdString();

    window->BoutonFermer->click();
    EXPECT_EQ(quits, 1);
}

// Answering Yes goes back to the kind page with the selection, the establishment's code and its
// panel cleared; answering No after the second session quits.
TEST_F(WizardSessionTest, SuccessOffersAnotherSessionFromTheKindPage)
{
    Start();
    Select("Paie");
    window->BoutonSuivant->click();
    answer = mrYes;
    window->BoutonInstaller->click();
    EXPECT_EQ(boxes, QStringList{kTerminee}) << LogText().toStdString();
    EXPECT_TRUE(Installed("F:\\paie\\prog.txt"));
    EXPECT_EQ(window->PageCourante(), TFormMain::PageKind);
    EXPECT_EQ(window->Catalogue().NbComposantsSelectionnes(), 0);
    EXPECT_TRUE(window->Catalogue().CodeEtsChoisi().isEmpty());
    // The list page isn't the current one here, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the panel would show along with its page.
    EXPECT_FALSE(window->FrameList->PanelEts->isVisibleTo(window->FrameList));
    EXPECT_EQ(quits, 0);

    // Another session, answered No: the program ends.
    window->BoutonSuivant->click();
    // The list is reached without clicking a kind again: the server kind is still chosen from the
    // first session.
    Select("Comptabilité");
    window->BoutonSuivant->click();
    answer = mrNo;
    window->BoutonInstaller->click();
    EXPECT_TRUE(Installed("F:\\compta\\modeles.txt"));
    EXPECT_EQ(quits, 1);
}

// The component under way is finished and nothing after it starts, neither the next component of
// the same module nor the next module.
TEST_F(WizardSessionTest, CancelDuringTheSessionStopsAfterTheCurrentComponent)
{
    Start();
    Select("Comptabilité");
    Select("Paie");
    window->BoutonSuivant->click();
    answer = mrYes;
    // Pressed while the first component's setup program reports, as the log lets the window work.
    bool pressed = false;
    // textChanged fires on each change of the log, so the flag lets the clicks happen once. It is
    // set before them because a click may itself add to the log and come back here.
    QObject::connect(window->FrameSuivi->RichEditLog, &QTextEdit::textChanged, window, [this, &pressed] {
        const QString log = LogText();
        const qsizetype start = log.indexOf(str("Début de l'installation du composant"));
        // Waits until the line announcing a component is followed by a line break: the
        // announcement alone isn't enough, something must have come after it.
        if (pressed || start < 0 || !log.mid(start).contains(u'\n'))
            return;
        pressed = true;
        window->BoutonAnnuler->click();
        // The first click asks for confirmation and gets Yes; the second finds the request already
        // made and gets the notice instead, which gives the first two boxes.
        window->BoutonAnnuler->click();
    });
    window->BoutonInstaller->click();
    ASSERT_GE(boxes.size(), 3) << boxes.join(u'|').toStdString();
    EXPECT_EQ(boxes[0], str("Souhaitez-vous réellement interrompre le traitement ?"));
    EXPECT_EQ(boxes[1], str("Demande prise en compte, le programme termine la tâche en cours"));
    EXPECT_EQ(boxes.last(), kEchec);
    EXPECT_TRUE(Installed("F:\\compta\\prog.txt"));
    EXPECT_FALSE(Installed("F:\\compta\\base.txt"));
    EXPECT_FALSE(Installed("F:\\paie\\prog.txt"));
}

} // namespace
