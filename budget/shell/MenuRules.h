#pragma once
// Which commands of the main window the working establishment's state allows:
// the rules of the main window's menus, computed without any window so that
// they can be checked against establishments in the database.

#include <QChar>
#include <QString>

class TdmMain;

struct MenuItemState {
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const MenuItemState &) const = default;
};

// What the rules read besides the establishment's row.
struct MenuContext {
    QString Etab;                 // the id the main window holds; empty: none chosen
    QChar CodeMetropole;
    bool EPCP = false;            // the working establishment follows the procurement forecast
    bool ListesEPCPOuvertes = false;   // a procurement list window is open (NbFenetresEPCP > 0)
    bool LecteurPdf = false;
    bool AidePdfPresente = false;
    bool ManuelPdfPresent = false;
};

// One state per menu item; a tool button copies the state of its menu item.
// Items that no rule touches are not listed: they stay visible and enabled.
struct MenuState {
    MenuItemState Saisie, SAH, SACD, Print, Etab;              // the items that need an establishment
    MenuItemState Chapitre, Plan, Gestion, VisuBudget;
    MenuItemState Developpement;
    MenuItemState CommandePublique, Rubriques;
    MenuItemState SAHGeneration;
    MenuItemState Export, ExportationKelvar;
    MenuItemState PrintBeforeCA, PrintCA, PrintAUT;
    MenuItemState VisuSACD;                                     // also the SACD button's preview item
    MenuItemState Ventil, Recap, ResCA, ResAUT;
    MenuItemState Importation;
    MenuItemState DocumentationPDF, AidePDF, ManuelPDF;
};

// The rules in their order, each later rule reading what the earlier ones
// set. The establishment's row is read only when an establishment is chosen.
MenuState ComputeMenuState(TdmMain &dm, const MenuContext &context);
