// The main window's menus: their items with captions, hints and commands, the
// application of the enabling rules, the window list and the merge of the
// current document window's menus.

#include "Main.h"

#include "About.h"
#include "DocumentWindow.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "HelpWindow.h"
#include "MavoSpeedButton.h"
#include "SpeedButton.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Dynamic property holding a main menu's merge group. topMenu writes it on the menu's action and
// MergeMenus reads it there; an action without it is not taken for a main menu when the hidden
// ones are shown again.
const char kGroupIndex[] = "groupIndex";

// Adds a menu inside another one; the parent owns it. The object name goes on both the menu and
// its action, so either can be found by name. The hint goes on the action, because that is the
// entry the user points at in the parent menu.
QMenu *subMenu(QMenu *parent, const char *name, const QString &caption, const QString &hint = {})
{
    QMenu *menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    menu->menuAction()->setStatusTip(hint);
    return menu;
}

// Works as subMenu does, but on the menu bar, and adds the merge group and the help context. The
// groups must rise from left to right in the bar, since MergeMenus takes the first main menu of a
// higher group as its insertion point; here they run 1, 1, 3, 10, 11, 12.
QMenu *topMenu(QMenuBar *bar, const char *name, const QString &caption, int groupIndex, const QString &hint = {})
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    menu->menuAction()->setStatusTip(hint);
    // Set on the action and not on the menu, because menuBar()->actions() gives MergeMenus actions
    // to look through.
    menu->menuAction()->setProperty(kGroupIndex, groupIndex);
    menu->setProperty(kHelpContextProperty, TfrmMain::kHelpContext);
    return menu;
}

void apply(QAction *action, const MenuItemState &state)
{
    action->setVisible(state.Visible);
    action->setEnabled(state.Enabled);
}

// A submenu is hidden or greyed through its entry in the parent menu. Once that entry is disabled
// the submenu cannot be opened, so its items need no state of their own.
void apply(QMenu *menu, const MenuItemState &state) { apply(menu->menuAction(), state); }

// Gives a tool button the state of the matching menu item, so that both ways to a command open and
// close together.
void copy(QWidget *button, const MenuItemState &state)
{
    button->setVisible(state.Visible);
    button->setEnabled(state.Enabled);
}

// Tiles the shown document windows one above the other (horizontal) or side by side.
void tile(QMdiArea *area, Qt::Orientation orientation)
{
    // Creation order keeps each window's place the same from one tiling to the next, whichever
    // window is in front.
    QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
    // Hidden and minimized windows take no share of the space. The test for an empty list must
    // come after this filter: it also keeps the divisions by count below from dividing by zero.
    windows.removeIf([](const QMdiSubWindow *w) { return w->isHidden() || w->isMinimized(); });
    if (windows.isEmpty())
        return;
    const QRect space = area->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        // A maximized window has to return to the normal state first, otherwise the geometry set
        // next would not be the one it shows.
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            // Integer division, so a few pixels may stay uncovered at the end. With a height of
            // 700 and three windows, h is 233, the tops are 0, 233 and 466, and one pixel is left
            // at the bottom.
            const int h = space.height() / count;
            windows[i]->setGeometry(0, i * h, space.width(), h);
        } else {
            const int w = space.width() / count;
            windows[i]->setGeometry(i * w, 0, w, space.height());
        }
    }
}

} // namespace

// Builds a menu entry and wires its click through RunGuarded, so an exception from the command
// ends in the main window's handler and not in Qt's event loop. The menu owns the returned action;
// the caller keeps the pointer only to change its state later.
QAction *TfrmMain::item(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                        const std::function<void()> &command)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    // The command is captured by copy, since the parameter is gone long before the click. With
    // this window as the context object, the connection ends when the window is destroyed.
    connect(action, &QAction::triggered, this, [this, command] { RunGuarded(command); });
    return action;
}

// Wraps a command number into a function for item. Nothing is looked up here: ExecuteCommande runs
// at the click, so a command without a registered feature still gets its entry and is answered
// only when chosen. Inside item, the parameter of the same name hides this method.
std::function<void()> TfrmMain::command(TCommande commande)
{
    return [this, commande] { ExecuteCommande(commande); };
}

// The order of the calls is the order of the entries and of the menus in the bar. The file menu
// comes first because the next three methods add to it. The tool bars must already exist, since
// CreateWindowAndHelpMenus hands a popup menu to sbSACD.
void TfrmMain::CreateMenus()
{
    QMenu *file = CreateFileMenu();
    CreateReferenceMenu(file);
    CreateBudgetMenu(file);
    CreateMigrationAndDocumentMenus(file);
    file->addSeparator();
    mmChangeEtab = item(file, "mmChangeEtab", QStringLiteral("Sélectionner un éta&blissement..."),
                        QStringLiteral("Choix d'un établissement."), [this] { mmChangeEtabClick(); });
    file->addSeparator();
    // Goes through close(), so quitting from the menu passes by closeEvent just as closing the
    // window from its frame does.
    mmQuit = item(file, "mmQuit", QStringLiteral("&Quitter"),
                  QStringLiteral("Quitter l'application Préparation Budgétaire."), [this] { close(); });
    CreateOtherMenus();
    CreateWindowAndHelpMenus();
}

QMenu *TfrmMain::CreateFileMenu()
{
    mmFile = topMenu(menuBar(), "mmFile", QStringLiteral("Préparation &Budgétaire"), 1,
                     QStringLiteral("Accés aux différents traitements de Préparation Budgétaire, Saisie, "
                                    "Documents, Migration..."));
    return mmFile;
}

// These entries open windows through OuvreFenetre instead of running a command, so choosing one
// again brings the open window forward. The tool bar's chapter, plan and management code buttons
// make the same calls.
void TfrmMain::CreateReferenceMenu(QMenu *file)
{
    mmReferences = subMenu(file, "mmReferences", QStringLiteral("&Références"), QStringLiteral("Menu Références."));
    mmChapitre = item(mmReferences, "mmChapitre", QStringLiteral("&Chapitres..."),
                      QStringLiteral("Gestion des chapitres."), [this] { OuvreFenetre(TFenetre::Chapitres); });
    mmPlan = item(mmReferences, "mmPlan", QStringLiteral("&Plan comptable..."),
                  QStringLiteral("Gestion des plans comptables."), [this] { OuvreFenetre(TFenetre::PlanComptable); });
    mmGestion = item(mmReferences, "mmGestion", QStringLiteral("C&odes de gestion..."),
                     QStringLiteral("Gestion des codes de gestion."), [this] { OuvreFenetre(TFenetre::CodesGestion); });
    mmReferences->addSeparator();
    mmRubriques = item(mmReferences, "mmRubriques", QStringLiteral("&Rubriques de marchés ..."),
                       QStringLiteral("Gestion des rubriques de marchés"),
                       [this] { OuvreFenetre(TFenetre::RubriquesMarches); });
}

// Builds the budget branch from the outside in, as each submenu needs its parent. Most entries run
// a command through ExecuteCommande; mmRecap and mmCommandePublique open a single-instance window
// instead.
void TfrmMain::CreateBudgetMenu(QMenu *file)
{
    Budget1 = subMenu(file, "Budget1", QStringLiteral("&Budget"));
    mmSaisie = subMenu(Budget1, "mmSaisie", QStringLiteral("&Saisie"), QStringLiteral("Menu Saisir."));
    mmDeveloppement = item(mmSaisie, "mmDeveloppement", QStringLiteral("&Pièces de développement..."),
                           QStringLiteral("Saisie des pièces de développement."), command(TCommande::Developpement));
    mmSAH = subMenu(mmSaisie, "mmSAH", QStringLiteral("&Service annexe d'hébergement"), QStringLiteral("Saisie du SAH."));
    mmSAHSaisie = item(mmSAH, "mmSAHSaisie", QStringLiteral("&Saisie..."), QStringLiteral("Saisie du SAH."),
                       command(TCommande::SAHSaisie));
    mmSAHImpression = item(mmSAH, "mmSAHImpression", QStringLiteral("&Impression..."),
                           QStringLiteral("Impression de la saisie du SAH."), command(TCommande::SAHImpression));
    mmSAH->addSeparator();
    // Has its own rule in ApplyMenuState, apart from the one for the whole mmSAH submenu. The two
    // entries above it depend on the submenu alone.
    mmSAHGeneration = item(mmSAH, "mmSAHGeneration", QStringLiteral("&Génération automatique..."),
                           QStringLiteral("Génération automatique du SAH."), command(TCommande::SAHGeneration));
    mmVentil = item(mmSaisie, "mmVentil", QStringLiteral("&Ventilation des charges communes..."),
                    QStringLiteral("Ventilation des charges communes."), command(TCommande::Ventilation));
    mmRecap = item(mmSaisie, "mmRecap", QStringLiteral("&Récapitulatif des emplois..."),
                   QStringLiteral("Récapitulatif des emplois."), [this] { OuvreFenetre(TFenetre::RecapEmplois); });
    mmSaisie->addSeparator();
    mmResCA = item(mmSaisie, "mmResCA", QStringLiteral("Résu&ltat Conseil d'Administration..."),
                   QStringLiteral("Résultat du Conseil d'Administration."), command(TCommande::ResultatCA));
    mmResAUT = item(mmSaisie, "mmResAUT", QStringLiteral("Résultat &des Autorités de Contrôle..."),
                    QStringLiteral("Résultat des Autorités de Contrôles."), command(TCommande::ResultatAC));
    // The same three commands are offered again by the popup menu pmSACD, with separate actions. A
    // change to a command or to its enabling has to be made in both places.
    mmSACD = subMenu(Budget1, "mmSACD", QStringLiteral("Serv&ice à comptabilité distincte"),
                     QStringLiteral("Menu Service à comptabilité distincte."));
    mmReceptSACD = item(mmSACD, "mmReceptSACD", QStringLiteral("&Réception..."), QStringLiteral("Réception."),
                        command(TCommande::ReceptionSACD));
    mmTransSACD = item(mmSACD, "mmTransSACD", QStringLiteral("&Transfert..."), QStringLiteral("Transfert."),
                       command(TCommande::TransfertSACD));
    mmVisuSACD = item(mmSACD, "mmVisuSACD", QStringLiteral("&Visualisation..."), QStringLiteral("Visualisation."),
                      command(TCommande::VisuSACD));
    Budget1->addSeparator();
    mmVisuBudget = item(Budget1, "mmVisuBudget", QStringLiteral("&Visualisation..."),
                        QStringLiteral("Visualisation du budget"), command(TCommande::VisuBudget));
    Budget1->addSeparator();
    mmCommandePublique = item(Budget1, "mmCommandePublique", QStringLiteral("&Commande Publique (EPCP) ..."),
                              QStringLiteral("Saisie de la commande publique."),
                              [this] { OuvreFenetre(TFenetre::CommandePublique); });
}

// Adds the migration and document branches. The export submenu sits inside the migration one, so
// an export entry can be reached only while mmexport is itself enabled; mmExportationKelvar must
// also pass its own rule.
void TfrmMain::CreateMigrationAndDocumentMenus(QMenu *file)
{
    file->addSeparator();
    mmMigrate = subMenu(file, "mmMigrate", QStringLiteral("&Assistant de migration"),
                        QStringLiteral("Ouvre l'assistant de migration Import/Export des données VEK vers "
                                       "Préparation Budgétaire."));
    mmImportation = item(mmMigrate, "mmImportation", QStringLiteral("&Importation..."),
                         QStringLiteral("Importation depuis la Comptabilité budgétaire."), command(TCommande::Importation));
    mmexport = subMenu(mmMigrate, "mmexport", QStringLiteral("&Exportation "));
    mmExportation = item(mmexport, "mmExportation", QStringLiteral("Vers la &Comptabilité Budgétaire..."),
                         QStringLiteral("Exportation vers budget nouvel exercice."), command(TCommande::Exportation));
    mmExportationKelvar = item(mmexport, "mmExportationKelvar", QStringLiteral("Vers KELVAR..."),
                               QStringLiteral("Exportation vers KELVAR."), command(TCommande::ExportationKelvar));
    file->addSeparator();
    mmPrint = subMenu(file, "mmPrint", QStringLiteral("&Documents"), QStringLiteral("Menu Imprimer."));
    mmPrintBeforeCA = item(mmPrint, "mmPrintBeforeCA", QStringLiteral("&Avant Conseil d'Administration..."),
                           QStringLiteral(" Documents avant C.A."), command(TCommande::DocumentsAvantCA));
    mmPrintCA = item(mmPrint, "mmPrintCA", QStringLiteral("&Pour le Conseil d'Administration..."),
                     QStringLiteral(" Documents pour le C.A."), command(TCommande::DocumentsCA));
    mmPrintAUT = item(mmPrint, "mmPrintAUT", QStringLiteral("P&our les Autorités de Contrôle..."),
                      QStringLiteral("  Documents pour les autorités de contrôle."), command(TCommande::DocumentsAC));
}

void TfrmMain::CreateOtherMenus()
{
    // Shares group 1 with mmFile. A document window that brings a menu of group 1 therefore
    // replaces both of them in the bar.
    mmUtilitaires = topMenu(menuBar(), "mmUtilitaires", QStringLiteral("&Utilitaires"), 1);
    mmInitEtab = item(mmUtilitaires, "mmInitEtab", QStringLiteral("&Initialisation d'un nouvel établissement"),
                      QStringLiteral("Initialisation d'un nouvel établissement."),
                      [this] { ExecuteCommande(TCommande::InitEtab); });
    mmAffiche = topMenu(menuBar(), "mmAffiche", QStringLiteral("Aff&ichage"), 3, QStringLiteral("Menu Affichage."));
    mmToolsBar = item(mmAffiche, "mmToolsBar", QStringLiteral("&Barre d'outils"),
                      QStringLiteral("Affiche/Masque la barre d'outils."), [this] { mmToolsBarClick(); });
    mmStatusBar = item(mmAffiche, "mmStatusBar", QStringLiteral("Barre d'é&tat"),
                       QStringLiteral("Affiche/Masque la barre d'état."), [this] { mmStatusBarClick(); });
    // Being checkable, the action has already changed its mark when triggered is emitted, so the
    // click handlers read the new state. ReadDisplayOptions sets the mark with setChecked, which
    // does not emit triggered and so writes nothing back.
    mmToolsBar->setCheckable(true);
    mmStatusBar->setCheckable(true);
    mmParameter = topMenu(menuBar(), "mmParameter", QStringLiteral("&Paramètres"), 10);
    mmAppProperty = item(mmParameter, "mmAppProperty", QStringLiteral("&Application..."),
                         QStringLiteral("Paramètres application."), [this] { mmAppPropertyClick(); });
    // Follows a rule in ApplyMenuState, together with the button SbEtab. The application settings
    // entry above has none and stays available without an establishment.
    mmEtab = item(mmParameter, "mmEtab", QStringLiteral("&Etablissement..."),
                  QStringLiteral("Paramètres établissement."), [this] { mmEtabClick(); });
}

void TfrmMain::CreateWindowAndHelpMenus()
{
    mmWindow = topMenu(menuBar(), "mmWindow", QStringLiteral("Fe&nêtre"), 11);
    mmCascade = item(mmWindow, "mmCascade", QStringLiteral("&Cascade"), QStringLiteral("Cascade."),
                     [this] { FMdiArea->cascadeSubWindows(); });
    mmMozaiqueHorizontale = item(mmWindow, "mmMozaiqueHorizontale", QStringLiteral("Mosaïque &horizontale"),
                                 QStringLiteral("Mosaïque horiqontale."), [this] { tile(FMdiArea, Qt::Horizontal); });
    mmMozaiqueVerticale = item(mmWindow, "mmMozaiqueVerticale", QStringLiteral("Mosaïque &verticale"),
                               QStringLiteral("Mosaïque verticale."), [this] { tile(FMdiArea, Qt::Vertical); });
    mmToutReduire = item(mmWindow, "mmToutReduire", QStringLiteral("Tout réduire"), QStringLiteral("Tout réduire."),
                         [this] { mmToutReduireClick(); });
    // The enabling and the window list are worked out each time the menu is about to open, so
    // nothing has to update them when document windows open, close or change title.
    connect(mmWindow, &QMenu::aboutToShow, this, [this] {
        mmWindowClick();
        UpdateWindowList();
    });

    mmhelp = topMenu(menuBar(), "mmhelp", QStringLiteral("&Aide"), 12, QStringLiteral("Menu Aide."));
    mmIndex = item(mmhelp, "mmIndex", QStringLiteral("Rubriques d'aide"), QStringLiteral("Index de l'aide."),
                   [] { HelpWindow::ShowContents(); });
    DocumentationPDF = subMenu(mmhelp, "DocumentationPDF", QStringLiteral("Documentation PDF"));
    ActionAidePDF = item(DocumentationPDF, "ActionAidePDF", QStringLiteral("Aide en ligne"),
                         QStringLiteral("Affichage de l'aide en ligne au format PDF"), [this] { ActionAidePDFExecute(); });
    ActionManuelPDF = item(DocumentationPDF, "ActionManuelPDF", QStringLiteral("Manuel utilisateur"),
                           QStringLiteral("Affichage du manuel utilisateur au format PDF"),
                           [this] { ActionManuelPDFExecute(); });
    mmhelp->addSeparator();
    mmAbout = item(mmhelp, "mmAbout", QStringLiteral("&A propos..."), QStringLiteral("Informations sur l'application."),
                   [] { ShowAbout(); });

    // The help action stands in no menu. Adding it to the window is what makes F1 work; an action
    // that no widget holds does not react to its shortcut. It is not built by item, so it wraps
    // its own call in RunGuarded.
    ActionAide = new QAction(this);
    ActionAide->setObjectName(QStringLiteral("ActionAide"));
    ActionAide->setShortcut(Qt::Key_F1);
    addAction(ActionAide);
    connect(ActionAide, &QAction::triggered, this, [this] { RunGuarded([this] { ActionAideExecute(); }); });

    // The popup has its own actions because each carries its own caption and hint. It belongs to
    // the window, not to the menu bar, and shows only through the button.
    pmSACD = new QMenu(this);
    pmSACD->setObjectName(QStringLiteral("pmSACD"));
    pmSACDReceipt = item(pmSACD, "pmSACDReceipt", QStringLiteral("&Réception..."),
                         QStringLiteral("Réception d'un établissmeent SACD."), command(TCommande::ReceptionSACD));
    pmSACDSend = item(pmSACD, "pmSACDSend", QStringLiteral("&Transfert..."),
                      QStringLiteral("Transfert d'un établissement SACD."), command(TCommande::TransfertSACD));
    pmSACDPreview = item(pmSACD, "pmSACDPreview", QStringLiteral("&Visualisation..."),
                         QStringLiteral("Visualisation du transfert SACD."), command(TCommande::VisuSACD));
    // Needs the button made by CreateStandardBar. The popup takes the place of a click handler,
    // which sbSACD is not given there.
    sbSACD->SetPopupMenu(pmSACD);
}

// Carries the decided states over to the actions and buttons; it decides nothing itself. Entries
// not named here, such as mmChangeEtab or mmQuit, keep the state they were created with. A new
// rule needs its line here, and a second one below if a tool button offers the same command.
void TfrmMain::ApplyMenuState(const MenuState &s)
{
    apply(mmSaisie, s.Saisie);
    apply(mmSAH, s.SAH);
    apply(mmSACD, s.SACD);
    apply(mmPrint, s.Print);
    apply(mmEtab, s.Etab);
    apply(mmChapitre, s.Chapitre);
    apply(mmPlan, s.Plan);
    apply(mmGestion, s.Gestion);
    apply(mmVisuBudget, s.VisuBudget);
    apply(mmDeveloppement, s.Developpement);
    apply(mmCommandePublique, s.CommandePublique);
    apply(mmRubriques, s.Rubriques);
    apply(mmSAHGeneration, s.SAHGeneration);
    apply(mmexport, s.Export);
    apply(mmExportationKelvar, s.ExportationKelvar);
    apply(mmPrintBeforeCA, s.PrintBeforeCA);
    apply(mmPrintCA, s.PrintCA);
    apply(mmPrintAUT, s.PrintAUT);
    apply(mmVisuSACD, s.VisuSACD);
    // The popup's preview is another action than the menu's, so it has to receive the same state
    // separately.
    apply(pmSACDPreview, s.VisuSACD);
    apply(mmVentil, s.Ventil);
    apply(mmRecap, s.Recap);
    apply(mmResCA, s.ResCA);
    apply(mmResAUT, s.ResAUT);
    apply(mmImportation, s.Importation);
    apply(DocumentationPDF, s.DocumentationPDF);
    apply(ActionAidePDF, s.AidePDF);
    apply(ActionManuelPDF, s.ManuelPDF);

    // These buttons start disabled in CreateStandardBar and are opened here. sbRefresh and sbPrint
    // are also disabled there but are not touched by this method.
    copy(SbEtab, s.Etab);
    copy(sbChapitre, s.Chapitre);
    copy(sbPlan, s.Plan);
    copy(sbGestion, s.Gestion);
    // Despite its name, this button runs the Developpement command, so it follows that state and
    // not VisuBudget.
    copy(sbViewBudget, s.Developpement);
    copy(sbSAH, s.SAH);
    copy(sbSACD, s.SACD);
    // A button hidden or shown changes the bar's width.
    MajToolsBar(GrandsBoutons);
}

// Counts every document window, hidden and minimized ones included. Tiling may thus be enabled
// with nothing to arrange, a case where tile simply returns.
void TfrmMain::mmWindowClick()
{
    const bool any = !FMdiArea->subWindowList().isEmpty();
    for (QAction *action : {mmMozaiqueHorizontale, mmMozaiqueVerticale, mmCascade, mmToutReduire})
        action->setEnabled(any);
}

// Goes through the windows from the newest to the oldest. The list is a copy, so activation
// changes caused by minimizing do not disturb the loop.
void TfrmMain::mmToutReduireClick()
{
    const QList<QMdiSubWindow *> windows = FMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->showMinimized();
}

// The open document windows, after the arrangement commands; a click brings one forward.
void TfrmMain::UpdateWindowList()
{
    // Deleting an action also takes it out of the menu. The separator is kept in the same list, so
    // the previous section disappears whole and the fixed commands above it stay.
    qDeleteAll(FWindowListActions);
    FWindowListActions.clear();
    const QList<QMdiSubWindow *> windows = FMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    FWindowListActions << mmWindow->addSeparator();
    int number = 1;
    for (QMdiSubWindow *window : windows) {
        // The first window reads "&1 title", which makes 1 its access key; from the tenth on, the
        // key is again the digit 1. The title is filled in last, so a marker such as %1 inside it
        // stays plain text.
        QAction *action = mmWindow->addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == FMdiArea->currentSubWindow());
        // Guarded pointer: if the window is destroyed before the click, it reads null and the
        // click does nothing.
        QPointer<QMdiSubWindow> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (target) {
                // Only a minimized window is restored. Calling showNormal on every window would
                // also undo a maximized one.
                if (target->isMinimized())
                    target->showNormal();
                FMdiArea->setActiveSubWindow(target);
            }
        });
        FWindowListActions << action;
    }
}

// The document window's menus join the bar by group: a menu of the same group
// as a main menu stands in its place, the others go before the first main menu
// of a higher group.
void TfrmMain::MergeMenus(QWidget *document)
{
    // Takes out the menus merged for the previous document. They belong to that document and may
    // have been destroyed with it, hence the null test; removeAction does not delete them. This
    // must come before the bar is read below, so that mainMenus holds only the window's own menus.
    for (const QPointer<QAction> &merged : std::as_const(FMergedActions))
        if (merged)
            menuBar()->removeAction(merged);
    FMergedActions.clear();
    const QList<QAction *> mainMenus = menuBar()->actions();
    // Shows again what an earlier merge had hidden. This does not override the enabling rules,
    // because ApplyMenuState acts on submenus and items, not on the menus of the bar.
    for (QAction *main : mainMenus)
        if (main->property(kGroupIndex).isValid())
            main->setVisible(true);
    // With no document, or one that is not a DocumentWindow, the bar stays as just restored.
    auto *window = dynamic_cast<DocumentWindow *>(document);
    if (!window)
        return;
    // A merged menu of group 3 hides mmAffiche and goes before mmParameter, group 10. One of group
    // 5 hides nothing and goes to the same spot. One of group 12 hides mmhelp and finds no higher
    // group, so before stays null.
    for (const MergedMenu &merged : window->MergedMenus()) {
        QAction *before = nullptr;
        for (QAction *main : mainMenus) {
            const int group = main->property(kGroupIndex).toInt();
            if (group == merged.GroupIndex)
                main->setVisible(false);
            if (group > merged.GroupIndex && !before)
                before = main;
        }
        // A null position appends the menu at the end of the bar. Menus with the same insertion
        // point keep the order in which the document lists them, as each is placed directly before
        // it, after the earlier ones.
        menuBar()->insertAction(before, merged.Menu->menuAction());
        // Remembered so that the next call can take it out again.
        FMergedActions << merged.Menu->menuAction();
    }
}
