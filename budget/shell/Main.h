#pragma once
// The budget program's main window: the multiple-document frame with its
// menus, tool bars and status bar; the enabling of every command from the
// working establishment's state; the answers to a second start and to
// failures no handler caught; the establishment choice one second after it
// shows. Feature windows and dialogs are reached through CommandRegistry.

#include "CommandRegistry.h"
#include "MenuRules.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TdmMain;
class TMavoSpeedButton;
class TProgramTools;
class TSpeedButton;
class StatusPanel;

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 10;
    static constexpr int kTimerInterval = 1000;

    explicit TfrmMain(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmMain() override;

    TdmMain &dmMain() const { return FdmMain; }
    QMdiArea *MdiArea() const { return FMdiArea; }

    // A second start of the program: restore the window and bring it to the front.
    void BringToFront();

    // --- The working establishment ----------------------------------------
    // Stores a new id in status panel 0; in every case runs MajMenus.
    void SetEtab(const QString &id);
    // A new label goes into the caption and LibelleEtabCourant.
    void SetLibelleEtab(const QString &libelle);
    QString Etab() const { return FEtab; }
    QString LibelleEtab() const { return FLibelleEtab; }
    // Enables and shows the menu items and buttons (MenuRules).
    void MajMenus();
    MenuState EtatMenus() const { return FEtatMenus; }

    // --- Document windows -------------------------------------------------
    // Closes every document window, newest first, logging "Fermeture de ..."
    // before each. False when a window refused to close (the others stay).
    bool FermeFenetres();
    // The same without the log, letting the closed windows go before the next.
    bool FermeToutesFenetres();
    // True while one of the two above runs: a window closing then is closed
    // by the program, not by the user.
    bool FermetureDesFenetres() const { return FFermetureDesFenetres; }
    // Opens the single-instance window, or brings the open one to the front.
    // A failure is logged with the window's own text; nothing then. A window
    // this build does not hold answers as SignaleIndisponible.
    QWidget *OuvreFenetre(TFenetre fenetre);
    QWidget *Instance(TFenetre fenetre) const;
    // Runs a registered feature command; without one, throws
    // ServiceUnavailable, which RunGuarded answers with SignaleIndisponible.
    void ExecuteCommande(TCommande commande);
    // Runs a command: an exception it lets out goes to AppException.
    void RunGuarded(const std::function<void()> &command);
    // The handler of exceptions no handler caught: the error box, the error
    // entry, and the transaction they left open rolled back. The program goes on.
    void AppException(const QString &message);

    // The special-service chapters: 1 when each balances or the user accepted
    // the notice with OK, 2 when the notice was cancelled, 7 when one does not
    // balance and no notice was asked for (or it could not show).
    int VerifDesequilibreChapSpe(bool ShowWindow);

    // --- Commands ---------------------------------------------------------
    void mmChangeEtabClick();
    void mmEtabClick();
    void mmToolsBarClick();
    void mmStatusBarClick();
    void mmWindowClick();
    void mmAppPropertyClick();
    void mmToutReduireClick();
    void ActionAideExecute();
    void ActionAidePDFExecute();
    void ActionManuelPDFExecute();

    // --- Tool bars (the list and budget windows bind the buttons) ---------
    void MajToolsBar(bool bigButtons);
    // The window the list buttons act on; null when none.
    QWidget *ListButtonsOwner() const { return FListButtonsOwner; }
    void SetListButtonsOwner(QWidget *owner) { FListButtonsOwner = owner; }

    QWidget *pnToolsBar = nullptr;
    QWidget *ToolsBarStd = nullptr;
    QWidget *ToolsBarRef = nullptr;
    QWidget *ToolsBarBudget = nullptr;
    TSpeedButton *sbSelectEtab = nullptr, *SbEtab = nullptr, *sbViewBudget = nullptr, *sbSAH = nullptr;
    TMavoSpeedButton *sbSACD = nullptr;
    TSpeedButton *sbChapitre = nullptr, *sbPlan = nullptr, *sbGestion = nullptr;
    TSpeedButton *sbRefresh = nullptr, *sbPrint = nullptr, *sbProperty = nullptr;
    TSpeedButton *sbAdd = nullptr, *sbModify = nullptr, *sbDelete = nullptr, *sbView = nullptr;
    TSpeedButton *sbAddChapitre = nullptr, *sbModifChapitre = nullptr, *sbDeleteChapitre = nullptr;
    TSpeedButton *sbAddLines = nullptr, *sbModifLines = nullptr, *sbDeleteLines = nullptr;
    StatusPanel *StatusPanels[5] = {};

    // --- Menus --------------------------------------------------------------
    QMenu *mmFile = nullptr, *mmReferences = nullptr, *Budget1 = nullptr, *mmSaisie = nullptr;
    QMenu *mmSAH = nullptr, *mmSACD = nullptr, *mmMigrate = nullptr, *mmexport = nullptr, *mmPrint = nullptr;
    QMenu *mmUtilitaires = nullptr, *mmAffiche = nullptr, *mmParameter = nullptr, *mmWindow = nullptr;
    QMenu *mmhelp = nullptr, *DocumentationPDF = nullptr, *pmSACD = nullptr;
    QAction *mmChapitre = nullptr, *mmPlan = nullptr, *mmGestion = nullptr, *mmRubriques = nullptr;
    QAction *mmDeveloppement = nullptr, *mmSAHSaisie = nullptr, *mmSAHImpression = nullptr;
    QAction *mmSAHGeneration = nullptr, *mmVentil = nullptr, *mmRecap = nullptr, *mmResCA = nullptr;
    QAction *mmResAUT = nullptr, *mmReceptSACD = nullptr, *mmTransSACD = nullptr, *mmVisuSACD = nullptr;
    QAction *mmVisuBudget = nullptr, *mmCommandePublique = nullptr, *mmImportation = nullptr;
    QAction *mmExportation = nullptr, *mmExportationKelvar = nullptr, *mmPrintBeforeCA = nullptr;
    QAction *mmPrintCA = nullptr, *mmPrintAUT = nullptr, *mmChangeEtab = nullptr, *mmQuit = nullptr;
    QAction *mmInitEtab = nullptr, *mmToolsBar = nullptr, *mmStatusBar = nullptr, *mmAppProperty = nullptr;
    QAction *mmEtab = nullptr, *mmCascade = nullptr, *mmMozaiqueHorizontale = nullptr;
    QAction *mmMozaiqueVerticale = nullptr, *mmToutReduire = nullptr, *mmIndex = nullptr, *mmAbout = nullptr;
    QAction *ActionAide = nullptr, *ActionAidePDF = nullptr, *ActionManuelPDF = nullptr;
    QAction *pmSACDReceipt = nullptr, *pmSACDSend = nullptr, *pmSACDPreview = nullptr;

    QTimer *Timer1 = nullptr;
    TProgramTools *ProgramTools1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // MainMenus.cpp
    QAction *item(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                  const std::function<void()> &command);
    std::function<void()> command(TCommande commande);
    void CreateMenus();
    QMenu *CreateFileMenu();
    void CreateReferenceMenu(QMenu *file);
    void CreateBudgetMenu(QMenu *file);
    void CreateMigrationAndDocumentMenus(QMenu *file);
    void CreateOtherMenus();
    void CreateWindowAndHelpMenus();
    void ApplyMenuState(const MenuState &state);
    void UpdateWindowList();
    void MergeMenus(QWidget *document);
    // MainToolBars.cpp
    void CreateToolBars();
    void CreateStandardBar();
    void CreateListBars();
    void CreateStatusBar();
    void ReadDisplayOptions();
    void WriteDisplayOption(const QString &name, bool shown);
    // Main.cpp
    void FormCreate();
    void ReadConstantes();
    void Timer1Timer();
    void CurrentWindowChanged();
    bool ShowInfoEtab(QString &libelle);
    MenuContext MenuContextNow() const;

    TdmMain &FdmMain;
    QMdiArea *FMdiArea = nullptr;
    QString FEtab;
    QString FLibelleEtab;
    MenuState FEtatMenus;
    QHash<int, QPointer<QWidget>> FInstances;      // by TFenetre
    QPointer<QMdiSubWindow> FCurrentWindow;
    QPointer<QWidget> FListButtonsOwner;
    QList<QPointer<QAction>> FMergedActions;
    QList<QAction *> FWindowListActions;
    bool FShown = false;
    bool FFermetureDesFenetres = false;
};

// The program's one main window; null before it is created and after it is freed.
extern TfrmMain *frmMain;

// Runs a command of any window: an exception it lets out goes to the main
// window's handler (shown and logged even without a main window); a service
// this build does not hold goes to SignaleIndisponible instead.
void RunGuarded(const std::function<void()> &command);

// "<name> n'est pas disponible dans cette version du programme.": a warning
// box and the same line in the log. No transaction is touched: the program
// goes on as if the command had not been chosen.
void SignaleIndisponible(const QString &message);
