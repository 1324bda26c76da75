// Every command of the main window as the running program answers it: its
// menus, tool bars, the pop-up of the attached establishments and the
// establishment choice's "Importation" button either open what they should or
// say in a warning box, and in the log, that this build does not hold them,
// leaving an open transaction open. None may end in the unexpected-error box.
// Then the budget preview through the main window, printed to PDF, or naming
// the routine it calls when the database lacks it.

#include "RunningProgramFixture.h"

#include "BoxAnswers.h"
#include "Main.h"
#include "PdfReadBack.h"
#include "ProgramMain.h"
#include "RoutineRetiree.h"
#include "SelectEtab.h"
#include "SelectVisuBudget.h"
#include "SpeedButton.h"
#include "ImageComboBox.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <set>

namespace {

enum class Answer {
    Window,        // a document window of this class opens in the frame
    Dialog,        // a modal dialog of this class opens (the test cancels it)
    Message,       // the command's own box with this text (a precondition the fixture does not meet)
    Unavailable,   // "<what> n'est pas disponible dans cette version du programme."
    Nothing,       // the command's checks let nothing open on this fixture's establishment, and say nothing
};

struct CommandRow
{
    const char *item;              // object name of the menu item, tool button or pop-up item
    Answer answer;
    const char *what;              // the class opened, or the name the warning gives
    const char *button = nullptr;  // the caption of a button of the dialog the item opens, clicked;
                                   // a Dialog row then names the dialog that click opens
};

// What each command answers in this build. When an issue registers a command,
// its row changes from Unavailable to the window or dialog it opens, or to the
// message its checks give on this fixture's establishment.
const std::vector<CommandRow> kCommands = {
    // "Préparation Budgétaire" > "Références"
    {"mmChapitre", Answer::Window, "TfrmSelectChapitre"},
    {"mmPlan", Answer::Window, "TfrmSelectPlan"},
    {"mmGestion", Answer::Window, "TfrmSelectCodeGestion"},
    {"mmRubriques", Answer::Window, "TfrmselectRubriqueMarche"},
    // "Budget" > "Saisie"
    {"mmDeveloppement", Answer::Window, "TfrmViewBudget"},
    {"mmSAHSaisie", Answer::Nothing, "no boarding service"},
    {"mmSAHImpression", Answer::Dialog, "TfrmSAHEdition"},
    {"mmSAHGeneration", Answer::Message, "Le Service Annexe d'Hébergement n'a pas été saisi."},
    {"mmVentil", Answer::Dialog, "TfrmChargesCommunes"},
    {"mmRecap", Answer::Window, "TfrmSelectEmplois"},
    {"mmResCA", Answer::Dialog, "TfrmResultCA"},
    {"mmResAUT", Answer::Dialog, "TfrmResultAC"},
    // "Budget" > "Service à comptabilité distincte", and the same on the tool button's pop-up
    {"mmReceptSACD", Answer::Dialog, "TfrmTransfertSACD"},
    {"mmTransSACD", Answer::Window, "TfrmSelectReserve"},
    {"mmVisuSACD", Answer::Dialog, "TfrmSelectEtabSACD"},
    {"pmSACDReceipt", Answer::Dialog, "TfrmTransfertSACD"},
    {"pmSACDSend", Answer::Window, "TfrmSelectReserve"},
    {"pmSACDPreview", Answer::Dialog, "TfrmSelectEtabSACD"},
    // "Budget"
    {"mmVisuBudget", Answer::Dialog, "TfrmSelectVisuBudget"},
    {"mmCommandePublique", Answer::Window, "TfrmSelectCommandePublique"},
    // "Assistant de migration", "Documents"
    {"mmImportation", Answer::Dialog, "TfrmAssistImport"},
    {"mmExportation", Answer::Dialog, "TfrmAssistExport"},
    {"mmExportationKelvar", Answer::Dialog, "TfrmAssistExportKelvar"},
    {"mmPrintBeforeCA", Answer::Dialog, "TfrmPreviewDocuments"},
    // The fixture's budget is unbalanced: the reserves come first.
    {"mmPrintCA", Answer::Window, "TfrmSelectReserve"},
    {"mmPrintAUT", Answer::Window, "TfrmSelectReserve"},
    // The establishment, the utilities, the parameters, the help
    {"mmChangeEtab", Answer::Dialog, "TdlgSelectEtab"},
    {"mmChangeEtab", Answer::Dialog, "TfrmAssistImport", "&Importation..."},
    {"mmInitEtab", Answer::Dialog, "TfrmInitEtab"},
    {"mmAppProperty", Answer::Dialog, "TfrmProperty"},
    {"mmEtab", Answer::Dialog, "TfrmInfoEtab"},
    {"mmAbout", Answer::Dialog, "TfrmAbout"},
    // The standard tool bar
    {"sbSelectEtab", Answer::Dialog, "TdlgSelectEtab"},
    {"SbEtab", Answer::Dialog, "TfrmInfoEtab"},
    {"sbViewBudget", Answer::Window, "TfrmViewBudget"},
    {"sbSAH", Answer::Nothing, "no boarding service"},
    {"sbChapitre", Answer::Window, "TfrmSelectChapitre"},
    {"sbPlan", Answer::Window, "TfrmSelectPlan"},
    {"sbGestion", Answer::Window, "TfrmSelectCodeGestion"},
    {"sbProperty", Answer::Dialog, "TfrmProperty"},
};

// Items the frame answers itself (quit, display, arrangement, help, the list
// and budget buttons bound by the open window, the pop-up button): tested
// with the main window.
const std::set<QString> kFrameItems = {
    "mmQuit", "mmToolsBar", "mmStatusBar", "mmCascade", "mmMozaiqueHorizontale", "mmMozaiqueVerticale",
    "mmToutReduire", "mmIndex", "ActionAide", "ActionAidePDF", "ActionManuelPDF", "sbRefresh", "sbPrint",
    "sbSACD", "sbAdd", "sbModify", "sbDelete", "sbView", "sbAddChapitre", "sbModifChapitre",
    "sbDeleteChapitre", "sbAddLines", "sbModifLines", "sbDeleteLines"};

const QString kErreurImprevue = QStringLiteral("Une erreur imprévue est survenue. Consultez le journal de l'application "
                                               "et relevez le message d'erreur correspondant pour le transmettre au Brelm.");

QString Indisponible(const QString &name)
{
    return name + QStringLiteral(" n'est pas disponible dans cette version du programme.");
}

// Cancels every modal dialog that shows while it lives, noting their classes,
// and first clicks the button of that caption in the first one when one is
// asked for. A dialog that will not close is a failure, never a hung test.
class ModalWatcher
{
public:
    explicit ModalWatcher(const char *button = nullptr)
    {
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this, button] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (dialog == FLast) {
                // Still there after its Cancel: hidden, it ends its loop all the same.
                ADD_FAILURE() << dialog->metaObject()->className() << " ne se ferme pas";
                dialog->hide();
                return;
            }
            FLast = dialog;
            FShown << QString::fromLatin1(dialog->metaObject()->className());
            if (button && FShown.size() == 1) {
                for (auto *b : dialog->findChildren<QAbstractButton *>())
                    if (b->text() == QLatin1String(button) && b->isVisible()) {
                        b->click();
                        return;
                    }
                ADD_FAILURE() << "bouton absent : " << button;
            }
            dialog->reject();
        });
        FTimer.start(10);
    }
    QStringList Shown() const { return FShown; }

private:
    QTimer FTimer;
    QPointer<QDialog> FLast;
    QStringList FShown;
};

class MainCommands : public RunningProgramFixture
{
protected:
    bool Logged(const QString &type, const QString &msg) const
    {
        for (const LoggedEntry &entry : logged)
            if (entry.type == type && entry.msg == msg)
                return true;
        return false;
    }
};

TEST_F(MainCommands, EveryCommandOpensItsWindowOrSaysItIsNotAvailable)
{
    TdmMain &dm = main().dmMain();
    for (const CommandRow &row : kCommands) {
        SCOPED_TRACE(std::string(row.item) + (row.button ? " > " + std::string(row.button) : std::string()));
        dialogs.clear();
        logged.clear();
        const bool unavailable = row.answer == Answer::Unavailable;
        if (unavailable)
            dm.StartTrans();
        QStringList dialogsShown;
        {
            ModalWatcher watcher(row.button);
            Trigger(row.item);
            QCoreApplication::processEvents();
            dialogsShown = watcher.Shown();
        }
        const QString what = QString::fromUtf8(row.what);

        EXPECT_FALSE(dialogTexts().contains(kErreurImprevue));
        switch (row.answer) {
        case Answer::Window:
            EXPECT_TRUE(OpenWindows().contains(what)) << OpenWindows().join(u',').toStdString();
            break;
        case Answer::Dialog:
            EXPECT_EQ(dialogsShown.value(row.button ? 1 : 0), what) << dialogsShown.join(u',').toStdString();
            break;
        case Answer::Message:
            EXPECT_TRUE(dialogTexts().contains(what)) << dialogTexts().join(u'|').toStdString();
            break;
        case Answer::Nothing:
            EXPECT_TRUE(dialogs.isEmpty()) << dialogTexts().join(u'|').toStdString();
            EXPECT_TRUE(dialogsShown.isEmpty());
            EXPECT_TRUE(OpenWindows().isEmpty());
            break;
        case Answer::Unavailable:
            ASSERT_EQ(dialogs.size(), 1) << dialogTexts().join(u'|').toStdString();
            EXPECT_EQ(dialogs[0].text, Indisponible(what));
            EXPECT_EQ(dialogs[0].kind, int(mkWarning));
            EXPECT_TRUE(Logged(QStringLiteral("Avertissement"), Indisponible(what)));
            EXPECT_TRUE(dm.InTransaction());
            EXPECT_TRUE(OpenWindows().isEmpty());
            dm.Rollback();
            break;
        }
        main().FermeToutesFenetres();
        ASSERT_TRUE(OpenWindows().isEmpty());
    }
}

TEST_F(MainCommands, EveryCommandItemHasItsRow)
{
    std::set<QString> rows;
    for (const CommandRow &row : kCommands)
        rows.insert(QString::fromLatin1(row.item));
    for (QAction *action : main().findChildren<QAction *>()) {
        if (action->objectName().isEmpty() || action->menu())
            continue;
        EXPECT_TRUE(rows.count(action->objectName()) || kFrameItems.count(action->objectName()))
            << action->objectName().toStdString();
    }
    for (QAbstractButton *button : main().findChildren<TSpeedButton *>())
        EXPECT_TRUE(rows.count(button->objectName()) || kFrameItems.count(button->objectName()))
            << button->objectName().toStdString();
}

// A routine the budget preview calls that the database lacks (a database of
// an earlier version): the box names it, never the unexpected-error box.
TEST_F(MainCommands, AMissingRoutineOfTheBudgetPreviewIsNamed)
{
    const RoutineRetiree retiree(QStringLiteral("PROCEDURE"), QStringLiteral("REMPLIT_BUDCOMPTES"));
    const QString message = QStringLiteral("La procédure stockée REMPLIT_BUDCOMPTES n'existe pas dans la base de données : "
                                           "la base n'est pas à jour pour cette version du programme.");
    SetMessageDlgResponder({});
    {
        BoxAnswers boites;
        WhenShown<TfrmSelectVisuBudget>([](TfrmSelectVisuBudget &dialog) { QTest::mouseClick(dialog.BoutonOK1, Qt::LeftButton); });
        main().mmVisuBudget->trigger();
        EXPECT_EQ(boites.texts(), QStringList{message}) << boites.texts().join(u'\n').toStdString();
    }
    RepondOui();
    EXPECT_TRUE(Logged(QStringLiteral("Erreur"), QStringLiteral("KWEN : Erreur imprévue : ") + message));
}

TEST_F(MainCommands, TheBudgetPreviewPrintsTheEstablishmentsChapters)
{
    for (const bool avecCodes : {true, false}) {
        SCOPED_TRACE(avecCodes ? "avec codes de gestion" : "sans code de gestion");
        const QString pdf = env->path(avecCodes ? QStringLiteral("avec.pdf") : QStringLiteral("sans.pdf"));
        WhenShown<TfrmSelectVisuBudget>([avecCodes](TfrmSelectVisuBudget &dialog) {
            EXPECT_TRUE(dialog.rbAvecGestions->isChecked());
            if (!avecCodes)
                QTest::mouseClick(dialog.rbSansGestion, Qt::LeftButton);
            QTest::mouseClick(dialog.BoutonOK1, Qt::LeftButton);
        });
        WhenShown<QPrintPreviewDialog>([pdf](QPrintPreviewDialog &preview) {
            EXPECT_EQ(preview.windowTitle(), QStringLiteral("Aperçu de la saisie des pièces de développement"));
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(pdf);
            preview.findChild<QPrintPreviewWidget *>()->print();
            preview.accept();
        });
        main().mmVisuBudget->trigger();
        EXPECT_FALSE(dialogTexts().contains(kErreurImprevue));

        EXPECT_EQ(pdfInfo(pdf).title, QStringLiteral("Budget-Visualisation"));
        const QString text = squeezeSpaces(pdfPagesText(pdf).join(u'\n'));
        for (const char *line : {"Préparation du budget 2011", "LYCEE DU PARC", "A1 Enseignement 1 500.00",
                                 "6061 Fournitures non stockables", "6064 Fournitures administratives"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("ATEL Atelier bois 500.00")), avecCodes) << text.toStdString();
    }

    // Cancelled, the choice previews nothing.
    ModalWatcher watcher;
    main().mmVisuBudget->trigger();
    EXPECT_EQ(watcher.Shown(), QStringList{QStringLiteral("TfrmSelectVisuBudget")});
}

} // namespace
