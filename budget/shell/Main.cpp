/*
 * Runs the main frame: it loads the settings, lets the user choose the working establishment, and
 * hosts the document windows in an MDI area. The first show starts a timer that frees the splash
 * and opens the establishment choice. Commands and windows are looked up in CommandRegistry, so
 * the frame does not name their classes and copes with an entry that is not registered. The
 * current establishment and the opened windows drive the menus, through MajMenus and
 * CurrentWindowChanged. RunGuarded is the outer barrier that turns escaping exceptions into a
 * message and a log entry.
 */
#include "Main.h"

#include "AideBudget.h"
#include "DocumentWindow.h"
#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Intro.h"
#include "MessageVek.h"
#include "PdfHelp.h"
#include "ProgramTools.h"
#include "ServerLog.h"
#include "ServiceUnavailable.h"
#include "StatusPanel.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UdmMain.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

// Set at the start of the constructor and cleared by the destructor; SignaleImprevue tests it to
// know whether a frame can handle the failure.
TfrmMain *frmMain = nullptr;

namespace {

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::LogWarning;

const QString kTitreProgramme = QStringLiteral("Préparation Budgétaire (MySQL)");
const QString kErreurImprevue = QStringLiteral(
    "Une erreur imprévue est survenue. Consultez le journal de l'application et relevez le message "
    "d'erreur correspondant pour le transmettre au Brelm.");

// The error each single-instance window logs when it cannot open.
QString echecOuverture(TFenetre fenetre)
{
    // There is no default case: a value of TFenetre without its own case falls through to the
    // empty string below.
    switch (fenetre) {
    case TFenetre::Chapitres: return QStringLiteral("Impossible d'ouvrir la fenêtre de gestion des chapitres");
    case TFenetre::PlanComptable:
        return QStringLiteral("Impossible d'ouvrir la fenêtre de gestion du plan comptable");
    case TFenetre::CodesGestion:
        return QStringLiteral("Impossible d'ouvrir la fenêtre de gestion des codes de gestion");
    case TFenetre::RecapEmplois:
        return QStringLiteral("Impossible d'ouvrir la fenêtre de gestion de récapitulatif des emplois");
    case TFenetre::CommandePublique:
        return QStringLiteral("Impossible d'ouvrir la fenêtre de de la commande puiblique");
    case TFenetre::RubriquesMarches:
        return QStringLiteral("Impossible d'ouvrir la fenêtre de création de rubrique de marché");
    case TFenetre::SaisieBudget:
        return QStringLiteral("Impossible d'ouvrir la fenêtre de saisie des pièces de développement");
    case TFenetre::Versements: return QStringLiteral("Impossible d'ouvrir la fenêtre de versements forfaitaires");
    case TFenetre::Reserves: return QStringLiteral("Impossible d'ouvrir la fenêtre des réserves");
    }
    return {};
}

// Reads the format at each call, so the panels show the right one only if InitFormatDate has run
// before.
QString dateCourte(const QDateTime &date)
{
    return date.date().toString(FormatSettings::current().qtShortDateFormat());
}

} // namespace

TfrmMain::TfrmMain(TdmMain &dm, QWidget *parent) : QMainWindow(parent), FdmMain(dm)
{
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Préparation Budgétaire"));
    setProperty(kHelpContextProperty, kHelpContext);

    auto *centre = new QWidget(this);
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolBars();
    layout->addWidget(pnToolsBar);
    FMdiArea = new QMdiArea(centre);
    FMdiArea->setObjectName(QStringLiteral("MdiArea"));
    layout->addWidget(FMdiArea, 1);
    setCentralWidget(centre);
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::CurrentWindowChanged);

    CreateMenus();
    CreateStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    ProgramTools1 = new TProgramTools(this);
    ProgramTools1->SetFileName(WindowsPath::resolve(QStringLiteral("c:\\tools.ini")));

    InstalleAideBudget();
    try {
        // Comes after the toolbars, menus and status bar are built, because it writes to the
        // status panels and updates the menus.
        FormCreate();
    } catch (const VekError &) {
        // The program cannot go on without its constants: the caller ends it.
        frmMain = nullptr;
        throw;
    }
    setWindowState(Qt::WindowMaximized);
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
    // The document windows go with the frame: no activation to follow meanwhile.
    FMdiArea->disconnect(this);
}

void TfrmMain::FormCreate()
{
    DossierExe = QCoreApplication::applicationDirPath() + u'/';
    SetFormFont(this, PoliceEcran);
    // Must come before the panels are filled: it sets the working date, the date format and the
    // fiscal year that they show.
    ReadConstantes();
    setWindowTitle(QStringLiteral("%1 Version %2 ").arg(kTitreProgramme, VersionApplication));
    StatusPanels[3]->SetText(FirstUpper(NomUtilisateur));
    StatusPanels[1]->SetText(dateCourte(DateTravail));
    StatusPanels[4]->SetText(QStringLiteral("Exercice : %1").arg(AnneeExercice));
    LogInfo(QStringLiteral("Connexion réussie à la base de données"), QStringLiteral("Bienvenue %1").arg(NomUtilisateur));
    ReadDisplayOptions();
    SetEtab(QString());
    MajMenus();
}

// The fiscal year, the date format and the amount formats of CONSTANTES.
void TfrmMain::ReadConstantes()
{
    DateTravail = QDateTime::currentDateTime();
    AnneeExercice = FdmMain.GetAnneeExercice();
    // The current year is the one before the fiscal year being prepared: a fiscal year of 2025
    // gives 2024.
    AnneeEnCours = AnneeExercice - 1;
    FdmMain.InitFormatDate();
    IsNomenclatureRef = FdmMain.IsNomenclatureReference();
    CodeMetropole = FdmMain.GetCodeMetropole();
    const int decimales = FdmMain.GetNbDecimales();
    // Keeps the currency decimals between 0 and 4 whatever the database holds.
    FormatSettings::current().currencyDecimals = qBound(0, decimales, 4);
    FormatMontant = QStringLiteral("%15.") + FdmMain.GetNbDecimalesStr() + u'f';
    FormatMontantGrille = FormatMontant;
    // One zero is added per decimal: 2 gives "0,.00", and 0 or a negative value gives "0,.".
    MasqueMontant = QStringLiteral("0,.") + QString(qMax(0, decimales), u'0');
}

void TfrmMain::BringToFront()
{
    // A minimized frame comes back maximized; its other state flags are kept. Raising alone would
    // leave it minimized.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Hiding and showing the frame again must not restart the timer, which would close the windows
    // and ask for the establishment once more.
    if (FShown)
        return;
    FShown = true;
    move(0, 0);
    Timer1->start();
    MajToolsBar(GrandsBoutons);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    MajToolsBar(GrandsBoutons);
}

void TfrmMain::Timer1Timer()
{
    Timer1->stop();
    // The splash goes first, so that it is neither in front of the choice dialog nor shown again
    // after it.
    LibereIntro();
    // A timer slot has no caller that could catch an exception, so the guard is needed here; the
    // choice may go on to an import command that throws.
    RunGuarded([this] { mmChangeEtabClick(); });
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    const int answer = MessageDlgVek(QStringLiteral("Voulez-vous quitter la Préparation budgétaire ?"),
                                     mkConfirmation, TMsgDlgButtons(mbYes) | mbNo);
    // Any answer other than yes, including closing the question box, keeps the program open.
    if (answer == mrYes)
        event->accept();
    else
        event->ignore();
}

// --- The working establishment ----------------------------------------------

void TfrmMain::SetEtab(const QString &id)
{
    // The panel is written only when the identifier changes, but the menus are recomputed every
    // time, since they also depend on other values, such as the open EPCP windows.
    if (id != FEtab) {
        FEtab = id;
        StatusPanels[0]->SetText(id);
    }
    MajMenus();
}

void TfrmMain::SetLibelleEtab(const QString &libelle)
{
    // Title and global label are updated together. An unchanged label returns early, so the window
    // title set by FormCreate stays until a different label arrives.
    if (libelle == FLibelleEtab)
        return;
    FLibelleEtab = libelle;
    LibelleEtabCourant = libelle;
    setWindowTitle(QStringLiteral("%1 Version %2 - %3").arg(kTitreProgramme, VersionApplication, libelle));
}

MenuContext TfrmMain::MenuContextNow() const
{
    MenuContext context;
    context.Etab = FEtab;
    context.CodeMetropole = CodeMetropole;
    context.EPCP = IsEPCPEtabCourant;
    context.ListesEPCPOuvertes = NbFenetresEPCP > 0;
    context.LecteurPdf = IsLecteurPdf();
    // The files are looked up on disk only when a PDF reader exists; otherwise both flags keep
    // their defaults.
    if (context.LecteurPdf) {
        context.AidePdfPresente = QFileInfo(DossierAide(kDossierProgrammeBudget) + kAidePdf).isFile();
        context.ManuelPdfPresent = QFileInfo(DossierAide(kDossierProgrammeBudget) + kManuelPdf).isFile();
    }
    return context;
}

// Call this after changing anything MenuContextNow reads, since the menus do not follow those
// values by themselves. The computed state is also kept in FEtatMenus.
void TfrmMain::MajMenus()
{
    FEtatMenus = ComputeMenuState(FdmMain, MenuContextNow());
    ApplyMenuState(FEtatMenus);
}

void TfrmMain::mmChangeEtabClick()
{
    // Asks the document windows to close before the choice, as they were opened for the
    // establishment in force until now.
    FermeFenetres();
    int modalResult = mrNone;
    try {
        const CommandRegistry::EtabChooser chooser = CommandRegistry::Chooser();
        if (!chooser)
            throw VekError(QStringLiteral("Le choix de l'établissement n'est pas disponible."));
        const TChoixEtab choix = chooser();
        modalResult = choix.ModalResult;
        // mrOk takes over the chosen establishment, mrYes asks for the import further down, and
        // any other result leaves the current establishment as it was.
        if (choix.ModalResult == mrOk) {
            EtabCourant = choix.Id;
            LibelleEtabCourant = choix.Libelle;
            StatutEtabCourant = choix.Statut;
            SetEtab(choix.Id);
            SetLibelleEtab(choix.Libelle);
            TypeSACDEtabCourant = FdmMain.GetTypeSACD(choix.Id);
        }
    } catch (const VekError &error) {
        MsgError(QStringLiteral("Erreurs, consulter le log."));
        LogError(QStringLiteral("Impossible de récupérer les informations de l'établissement sélectionné"),
                 error.message());
        return;
    }
    // The migration is a command of its own: its failures are not the choice's.
    if (modalResult == mrYes)
        ExecuteCommande(TCommande::Importation);
}

// Returns what the editor answers. A missing editor or a VekError is logged and gives false with
// an empty label, so the caller changes nothing.
bool TfrmMain::ShowInfoEtab(QString &libelle)
{
    libelle.clear();
    try {
        const CommandRegistry::EtabEditor editor = CommandRegistry::Editor();
        if (!editor)
            throw VekError(QStringLiteral("La fiche établissement n'est pas disponible."));
        return editor(libelle);
    } catch (const VekError &error) {
        LogError(QStringLiteral("Impossible d'afficher la fiche établisement de %1").arg(EtabCourant), error.message());
        libelle.clear();
        return false;
    }
}

void TfrmMain::mmEtabClick()
{
    // The parameters cannot change under an open budget entry.
    if (Instance(TFenetre::SaisieBudget))
        return;
    QString libelle;
    if (!ShowInfoEtab(libelle))
        return;
    MajMenus();
    // An empty label means there is nothing new to show, so the title keeps the one it has.
    if (!libelle.isEmpty())
        SetLibelleEtab(libelle);
}

void TfrmMain::mmAppPropertyClick()
{
    ExecuteCommande(TCommande::ProprietesApplication);
    // The dialog may have changed the working date.
    StatusPanels[1]->SetText(dateCourte(DateTravail));
}

// --- Document windows --------------------------------------------------------

bool TfrmMain::FermeFenetres()
{
    // The rollback object restores the flag on every way out, including the early return and an
    // exception.
    const QScopedValueRollback<bool> closing(FFermetureDesFenetres, true);
    const QList<QMdiSubWindow *> windows = FMdiArea->subWindowList(QMdiArea::CreationOrder);
    // Goes from the newest window to the oldest, over a list taken beforehand because closing
    // changes the area's own list. The first window that refuses stops the loop, and the older
    // ones stay open.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QPointer<QMdiSubWindow> window = *it;
        if (!window)
            continue;
        LogInfo(QStringLiteral("Fermeture de %1").arg(window->windowTitle()));
        if (!window->close())
            return false;
    }
    return true;
}

bool TfrmMain::FermeToutesFenetres()
{
    const QScopedValueRollback<bool> closing(FFermetureDesFenetres, true);
    // Each turn closes one window, so a window that refuses, or that stays
    // shown once closed, ends the loop.
    for (;;) {
        QList<QMdiSubWindow *> windows = FMdiArea->subWindowList(QMdiArea::CreationOrder);
        // A window that has been closed but not yet deleted is still in the area's list; without
        // this filter it would be picked again.
        windows.removeIf([](const QMdiSubWindow *window) { return window->isHidden(); });
        if (windows.isEmpty())
            return true;
        // The QPointer becomes null when the window is deleted, which makes the test after the
        // event processing possible.
        QPointer<QMdiSubWindow> last = windows.last();
        if (!last->close())
            return false;
        // Deferred deletions normally wait for the return to the event loop, and processEvents
        // alone does not run them, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (last && !last->isHidden())
            return false;
    }
}

QWidget *TfrmMain::Instance(TFenetre fenetre) const
{
    return FInstances.value(int(fenetre));
}

// Keeps at most one window of each kind: an open one is restored and activated, otherwise the
// registered factory makes it. Returns null when no factory is registered, after a warning box, or
// when creation fails with a VekError, which goes to the log. Callers must therefore test the
// result.
QWidget *TfrmMain::OuvreFenetre(TFenetre fenetre)
{
    if (QWidget *open = Instance(fenetre)) {
        // Once added to the MDI area, a document widget has its QMdiSubWindow as parent; that
        // frame is what must be restored and activated.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget())) {
            sub->showNormal();
            FMdiArea->setActiveSubWindow(sub);
        }
        return open;
    }
    const CommandRegistry::WindowFactory factory = CommandRegistry::Window(fenetre);
    if (!factory) {
        SignaleIndisponible(ServiceUnavailable(CommandRegistry::NomFenetre(fenetre)).message());
        return nullptr;
    }
    try {
        QWidget *window = factory();
        if (!window)
            throw VekError(QStringLiteral("La fenêtre n'a pas pu être créée."));
        // Closing the document frees it, so the next request goes through the factory again and
        // gets a fresh window.
        window->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow *sub = FMdiArea->addSubWindow(window);
        FInstances.insert(int(fenetre), window);
        window->show();
        FMdiArea->setActiveSubWindow(sub);
        return window;
    } catch (const VekError &error) {
        LogError(echecOuverture(fenetre), error.message());
        return nullptr;
    }
}

void TfrmMain::ExecuteCommande(TCommande commande)
{
    const CommandRegistry::Action action = CommandRegistry::Command(commande);
    // Thrown rather than shown here, so callers should run under RunGuarded, which turns it into a
    // warning.
    if (!action)
        throw ServiceUnavailable(CommandRegistry::NomCommande(commande));
    action();
}

void TfrmMain::CurrentWindowChanged()
{
    // The current window stays the same while a dialog has the focus.
    QMdiSubWindow *current = FMdiArea->currentSubWindow();
    // The activation signal can come again for the same window; without this test its document
    // would be deactivated and activated for no real change.
    if (current == FCurrentWindow)
        return;
    // The order matters: the old document is told first, then the current window and the menus
    // change, and the new document is told last, when its menus are in place. Windows that are not
    // a DocumentWindow only take part in the menu merging.
    if (FCurrentWindow)
        if (auto *document = dynamic_cast<DocumentWindow *>(FCurrentWindow->widget()))
            document->FormDeactivate();
    FCurrentWindow = current;
    MergeMenus(current ? current->widget() : nullptr);
    if (current)
        if (auto *document = dynamic_cast<DocumentWindow *>(current->widget()))
            document->FormActivate();
}

// --- Failures no handler caught --------------------------------------------

void TfrmMain::AppException(const QString &message)
{
    QString rollbackFailure;
    try {
        // Rolled back before the message box, so that no transaction stays open, with its locks,
        // while the box waits for the user. A failure of the rollback is kept aside and logged
        // after the original error, so it does not hide it.
        FdmMain.Rollback();
    } catch (const VekError &error) {
        rollbackFailure = error.message();
    }
    MessageDlgVek(kErreurImprevue, mkError, mbOK);
    LogError(QStringLiteral("KWEN : Erreur imprévue : %1").arg(message), QStringLiteral("TMainForm.AppException"));
    if (!rollbackFailure.isEmpty())
        LogError(QStringLiteral("KWEN : Annulation de la transaction impossible"), rollbackFailure);
}

// The leading :: in the body is essential: without it the member would call itself endlessly
// instead of the free function.
void TfrmMain::RunGuarded(const std::function<void()> &command)
{
    ::RunGuarded(command);
}

namespace {

// Shown while the failure is still being handled, so that its box can tell
// what only the failure knows (MessageDlgVek).
void SignaleImprevue(const QString &message)
{
    // With a frame, AppException also rolls back the transaction. Before the frame exists, or
    // after it is gone, only the message and the log entry remain.
    if (frmMain) {
        frmMain->AppException(message);
        return;
    }
    MessageDlgVek(kErreurImprevue, mkError, mbOK);
    LogError(QStringLiteral("KWEN : Erreur imprévue : %1").arg(message), QStringLiteral("TMainForm.AppException"));
}

} // namespace

// Runs a command and stops ServiceUnavailable, VekError and standard exceptions. A missing service
// only gives a warning and leaves the transaction alone; the two others go to SignaleImprevue. An
// exception of another type passes through to the caller.
void RunGuarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (const ServiceUnavailable &missing) {
        SignaleIndisponible(missing.message());
    } catch (const VekError &error) {
        SignaleImprevue(error.message());
    } catch (const std::exception &error) {
        // what() returns plain bytes, decoded here with the system's local encoding.
        SignaleImprevue(QString::fromLocal8Bit(error.what()));
    }
}

void SignaleIndisponible(const QString &message)
{
    MessageDlgVek(message, mkWarning, mbOK);
    LogWarning(message, QStringLiteral("TfrmMain"));
}

// --- Display and help commands ------------------------------------------------

void TfrmMain::ActionAideExecute()
{
    // An open document window answers F1 with its own topic.
    if (QMdiSubWindow *current = FMdiArea->currentSubWindow()) {
        QWidget *focus = QApplication::focusWidget();
        const bool inside = focus && current->isAncestorOf(focus);
        // Starts from the focused control when it lies inside the current window, otherwise from
        // the document itself. A context of 0 means that no topic was found, and the program's
        // general topic is shown instead.
        const int context = NearestHelpContext(inside ? focus : current->widget());
        ShowHelpTopic(context ? context : kHelpContext);
        return;
    }
    ShowHelpTopic(kHelpContext);
}

void TfrmMain::ActionAidePDFExecute()
{
    const QString aide = DossierAide(kDossierProgrammeBudget) + kAidePdf;
    // The box gives the full path that was tried, so the user can see which file is concerned.
    if (!OuvrirPdf(aide))
        MsgError(QStringLiteral("Impossible d'ouvrir l'aide en ligne %1.").arg(aide));
}

void TfrmMain::ActionManuelPDFExecute()
{
    const QString manuel = DossierAide(kDossierProgrammeBudget) + kManuelPdf;
    if (!OuvrirPdf(manuel))
        MsgError(QStringLiteral("Impossible d'ouvrir le manuel utilisateur %1.").arg(manuel));
}
