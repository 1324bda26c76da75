#pragma once
// The main window's feature commands whose windows and dialogs live in other
// units: each of those units registers here what its command opens or runs,
// and the main window asks here when the user picks the command. A command
// nobody registered answers "<name> n'est pas disponible dans cette version du
// programme." in a warning box and the log, so an unfinished feature never
// pretends to have worked and leaves everything as it was.
//
// A feature unit gives one registration function (RegisterChapitres(), ...)
// that the program calls once at start-up, before the main window shows; a
// window factory builds the window only, the main window adds it to its
// document area, keeps it single and logs a failure.

#include <QChar>
#include <QString>
#include <functional>

class QWidget;

// The single-instance document windows the main window opens.
enum class TFenetre {
    Chapitres,          // TfrmSelectChapitre
    PlanComptable,      // TfrmSelectPlan
    CodesGestion,       // TfrmSelectCodeGestion
    RecapEmplois,       // TfrmSelectEmplois
    CommandePublique,   // TfrmSelectCommandePublique
    RubriquesMarches,   // TfrmselectRubriqueMarche
    SaisieBudget,       // TfrmViewBudget
    Versements,         // TfrmSelectVersement
    Reserves,           // TfrmSelectReserve
};

// Commands that run a whole feature (checks, dialogs, windows) of their own.
enum class TCommande {
    Developpement, SAHSaisie, SAHImpression, SAHGeneration, Ventilation,
    ResultatCA, ResultatAC, ReceptionSACD, TransfertSACD, VisuSACD, VisuBudget,
    Importation, Exportation, ExportationKelvar,
    DocumentsAvantCA, DocumentsCA, DocumentsAC,
    InitEtab, ProprietesApplication,
};

// Wizards whose modal result a caller needs: the export assistant asks for the
// authorities' result and goes on only after a save (mrOk).
enum class TAssistant {
    ResultatAC,         // TfrmResultAC
};

// What the establishment choice dialog answers.
struct TChoixEtab {
    int ModalResult = 0;   // mrOk: chosen; mrYes: the user asked for the migration
    QString Id;
    QString Libelle;
    QChar Statut;
};

namespace CommandRegistry {

// Builds the window, not yet shown; it may throw, and gives nothing on failure.
using WindowFactory = std::function<QWidget *()>;
using Action = std::function<void()>;
// Shows the establishment choice modally.
using EtabChooser = std::function<TChoixEtab()>;
// Shows the establishment parameters modally: True and the label on OK.
using EtabEditor = std::function<bool(QString &libelle)>;
// Shows the wizard modally and answers its modal result.
using Wizard = std::function<int()>;

void RegisterWindow(TFenetre fenetre, WindowFactory factory);
void RegisterCommand(TCommande commande, Action action);
void RegisterEtabChooser(EtabChooser chooser);
void RegisterEtabEditor(EtabEditor editor);
void RegisterWizard(TAssistant assistant, Wizard wizard);

// Empty when nothing is registered.
WindowFactory Window(TFenetre fenetre);
Action Command(TCommande commande);
EtabChooser Chooser();
EtabEditor Editor();
Wizard Assistant(TAssistant assistant);

// The name a command gives in messages: its menu caption without the "&".
QString NomCommande(TCommande commande);
// The same for a window.
QString NomFenetre(TFenetre fenetre);

// Forgets every registration (tests).
void Clear();

} // namespace CommandRegistry
