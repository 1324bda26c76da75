#pragma once
// The program-wide state of the budget program, with the start values the program
// relies on. Main thread only.

#include <QChar>
#include <QDateTime>
#include <QString>

class TServerLog;
class TGlobalEuro;

extern QString NomUtilisateur;          // connected user, also the log client's user
extern QString EtabCourant;             // working establishment (eight characters)
extern QString LibelleEtabCourant;
extern int AnneeEnCours;                // running year
extern int AnneeExercice;               // fiscal year in preparation
extern QDateTime DateTravail;           // working date; null until set
extern bool IsNomenclatureRef;
extern QChar StatutEtabCourant;         // legal status; null character until set
extern QChar CodeMetropole;
extern bool SaisieMajuscules;           // search fields of list windows type capitals
extern QString PoliceEcran;             // font of every form
extern bool IconesLignes;
extern bool LibelleCompteUnique;
extern bool MontantRestant;
extern TServerLog *GlobalServerLog;     // the program's log client; may be null
extern bool GrandsBoutons;
extern unsigned char ToucheDeplacement; // quick-move key of the grids: 0 Enter, 1 Tab
extern int ModeFenetres;
extern int RapportGenerationSAH;
extern QString VersionApplication;
extern QString DateVersion;
extern QString DossierExe;
extern QString ServeurMySQL;
extern QString DossierInstall;
extern QString FichierIniInstall;
extern QString FormatMontant;           // "%15.2f" for two decimals
extern QString MasqueMontant;           // display mask of amounts in reports
extern TGlobalEuro *GlobalEuro;
extern QChar TypeSACDEtabCourant;
extern bool IsPiecesImprimees;
extern bool IsEPCPEtabCourant;
extern int NbFenetresEPCP;
// The recipient printed at the top of the procurement forecast and of pieces
// B14 and B7: " ", "Avant le C.A.", "Pour le C.A." or "Pour les A.C.".
extern QString DestinataireCommandePublique;
extern int ModeDocument;                // 0 before the board, 1 board, 2 transfers, 3 authorities

// Start of the program, before any window: saves the user's format settings, forces the
// decimal separator to "." and gives every variable its start value.
void GlobalesInitialization();
// End of the program: puts back the format settings saved at the start.
void GlobalesFinalization();
