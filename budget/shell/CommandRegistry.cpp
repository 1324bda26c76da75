/*
 * Keeps the callbacks that feature units hand in at start-up and gives them back by enum value
 * when the main window asks. Everything sits in one Registrations object reached through
 * registrations(), so the Register functions, the getters and Clear() work on the same state.
 * Nothing here runs a callback: the caller gets a copy, tests it for emptiness and calls it. No
 * lock protects the state, so registering and asking belong on one thread.
 */
#include "CommandRegistry.h"

#include <QHash>

namespace {

// The maps are keyed by the enum value cast to int. The chooser and the editor have no key,
// because one of each serves the whole program.
struct Registrations {
    QHash<int, CommandRegistry::WindowFactory> windows;
    QHash<int, CommandRegistry::Action> commands;
    QHash<int, CommandRegistry::Wizard> wizards;
    CommandRegistry::EtabChooser chooser;
    CommandRegistry::EtabEditor editor;
};

Registrations &registrations()
{
    // Built on the first call rather than at program start, so a registration made from another
    // unit's static initialiser would still find it constructed.
    static Registrations r;
    return r;
}

} // namespace

namespace CommandRegistry {

void RegisterWindow(TFenetre fenetre, WindowFactory factory)
{
    // insert() replaces an existing entry, so the last factory registered for a window wins.
    registrations().windows.insert(int(fenetre), std::move(factory));
}

void RegisterCommand(TCommande commande, Action action)
{
    registrations().commands.insert(int(commande), std::move(action));
}

void RegisterEtabChooser(EtabChooser chooser) { registrations().chooser = std::move(chooser); }
void RegisterEtabEditor(EtabEditor editor) { registrations().editor = std::move(editor); }

void RegisterWizard(TAssistant assistant, Wizard wizard)
{
    registrations().wizards.insert(int(assistant), std::move(wizard));
}

// value() gives an empty std::function for an unknown key and adds nothing to the map. Calling an
// empty one throws std::bad_function_call, so callers must test it first.
WindowFactory Window(TFenetre fenetre) { return registrations().windows.value(int(fenetre)); }
Action Command(TCommande commande) { return registrations().commands.value(int(commande)); }
EtabChooser Chooser() { return registrations().chooser; }
EtabEditor Editor() { return registrations().editor; }
Wizard Assistant(TAssistant assistant) { return registrations().wizards.value(int(assistant)); }

QString NomCommande(TCommande commande)
{
    // There is no default label, so the compiler can warn when a new enumerator has no name here.
    // A value outside the enum falls through to the empty string.
    switch (commande) {
    case TCommande::Developpement: return QStringLiteral("Pièces de développement");
    case TCommande::SAHSaisie: return QStringLiteral("Saisie du SAH");
    case TCommande::SAHImpression: return QStringLiteral("Impression du SAH");
    case TCommande::SAHGeneration: return QStringLiteral("Génération automatique du SAH");
    case TCommande::Ventilation: return QStringLiteral("Ventilation des charges communes");
    case TCommande::ResultatCA: return QStringLiteral("Résultat Conseil d'Administration");
    case TCommande::ResultatAC: return QStringLiteral("Résultat des Autorités de Contrôle");
    case TCommande::ReceptionSACD: return QStringLiteral("Réception SACD");
    case TCommande::TransfertSACD: return QStringLiteral("Transfert SACD");
    case TCommande::VisuSACD: return QStringLiteral("Visualisation SACD");
    case TCommande::VisuBudget: return QStringLiteral("Visualisation du budget");
    case TCommande::Importation: return QStringLiteral("Importation");
    case TCommande::Exportation: return QStringLiteral("Exportation vers la Comptabilité Budgétaire");
    case TCommande::ExportationKelvar: return QStringLiteral("Exportation vers KELVAR");
    case TCommande::DocumentsAvantCA: return QStringLiteral("Documents avant Conseil d'Administration");
    case TCommande::DocumentsCA: return QStringLiteral("Documents pour le Conseil d'Administration");
    case TCommande::DocumentsAC: return QStringLiteral("Documents pour les Autorités de Contrôle");
    case TCommande::InitEtab: return QStringLiteral("Initialisation d'un nouvel établissement");
    case TCommande::ProprietesApplication: return QStringLiteral("Paramètres application");
    }
    return {};
}

QString NomFenetre(TFenetre fenetre)
{
    switch (fenetre) {
    case TFenetre::Chapitres: return QStringLiteral("Chapitres");
    case TFenetre::PlanComptable: return QStringLiteral("Plan comptable");
    case TFenetre::CodesGestion: return QStringLiteral("Codes de gestion");
    case TFenetre::RecapEmplois: return QStringLiteral("Récapitulatif des emplois");
    case TFenetre::CommandePublique: return QStringLiteral("Commande Publique");
    case TFenetre::RubriquesMarches: return QStringLiteral("Rubriques de marchés");
    // Same text as TCommande::Developpement, so a message about either one reads alike.
    case TFenetre::SaisieBudget: return QStringLiteral("Pièces de développement");
    case TFenetre::Versements: return QStringLiteral("Versement forfaitaire");
    case TFenetre::Reserves: return QStringLiteral("Réserves");
    }
    return {};
}

// Assigning a fresh object empties the maps and both single callbacks in one go. Copies already
// handed out by the getters keep working.
void Clear() { registrations() = Registrations(); }

} // namespace CommandRegistry
