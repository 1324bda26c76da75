#pragma once
// The catalogue of what the installer can install: tools and applications read
// from "Catalogue\catalog.inf" and the description file of each, their
// components for every installation kind, the rules that decide what may be
// selected, and the witness expressions that tell what is already there. The
// same objects run an installation session (their components' actions, one
// uninstall archive per application, the session log) and let the uninstaller
// read a description taken from an archive.
//
// Nothing here builds a window: questions and refusals go through the family's
// message box, the establishment code through the installer's small dialogs,
// and the session log to a text view the caller may give.

#include "TypeInstall.h"
#include "UTools.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTextEdit;
class TAppliPelrick;
class TComposant;
class TConteneurZip;
class TDMSvg;
class TFileINF;
class TGroupeAppli;
class TIbManager;
class TListAppliPelrick;
class TParamInstall;

// What the items of the catalogue share: names, description, signature file
// and the items they require.
class TBasicItem
{
public:
    virtual ~TBasicItem() = default;

    virtual QString Description() const = 0;
    // 0 unselected, 1 selected, 2 partly (an application whose components differ).
    virtual int Etat() const = 0;
    virtual void SetEtat(int etat) = 0;
    // The drive of the item's group ("F:"), empty without one.
    virtual QString Unite() const = 0;
    virtual QString CodeEts() const = 0;
    // The expanded signature names a file that exists.
    virtual bool EstInstalle() const;
    // Every required item is selectable and selected or installed; otherwise
    // Motif says which one is missing. An item on a cycle of requirements is
    // not selectable.
    virtual bool EstSelectionnable();

    // NomLong, or Nom when NomLong is blank.
    QString NomAffiche() const;
    // Desc with "{Unite}" and "{Code}".
    QString DescriptionExpansee() const;
    // Signature with "{Unite}", "{Code}" and the registry tags.
    QString SignatureExpansee() const;
    // "{Unite}" and "{Code}" (the latter only when the text holds it: it may
    // ask the user for the code).
    QString ExpandeUniteCode(const QString &text) const;

    QString Desc;
    QString Signature;
    QList<TBasicItem *> Requis;
    QString Motif;
    QString Nom;
    QString NomLong;

protected:
    bool RequisSelectionnables();
    // Whether "{Code}" can be given: not for a description read alone.
    virtual bool ConnaitCode() const = 0;

private:
    bool FEnEvaluation = false;
};

class TComposant : public TBasicItem
{
public:
    explicit TComposant(TAppliPelrick *appli) : Appli(appli) {}

    QString Description() const override;
    int Etat() const override { return FEtat; }
    void SetEtat(int etat) override;
    QString Unite() const override;
    QString CodeEts() const override;
    bool EstSelectionnable() override;

    // Action with "{Unite}", "{Code}", the environment tags, then the registry tags.
    QString ActionExpansee() const;

    // Runs the entries of the action when the component is selected. Never
    // raises: a failure is logged and gives false.
    bool Installe();
    // One entry each; the same rule.
    bool LanceCommande(const QString &ligne);
    bool CreeUtilisateur(const QString &entree);
    bool RestaureBase(const QString &entree);

    TAppliPelrick *Appli;
    QString Action;
    bool Unique = false;

private:
    friend bool SelectionneAvecRequis(TComposant *composant);
    void Trace(const QString &ligne) const;
    // The session's parameter file for the InterBase actions, and its server
    // (empty for a standalone machine); VekError when either is missing.
    TParamInstall &ParametresIB(QString *host) const;
    // Restores the image in place of the database; VekError on failure.
    void Restaure(TIbManager &manager, const QString &image, const QString &base);

    bool ConnaitCode() const override;

    int FEtat = 0;
    bool FEnSelection = false;
};

// Selects the component after the components it requires; false when it
// cannot be selected (a requirement on a cycle stops there).
bool SelectionneAvecRequis(TComposant *composant);

class TListComposant : public TXList<TComposant>
{
public:
    // Unselects, until nothing changes, every selected component that is no longer selectable.
    void DeselectionneInvalides();
};

// What an application installs for one kind: its components (not owned), its
// size, its uninstall archive and commands, and the tools it requires.
class TInstallDetail
{
public:
    // ZipUnst of the kind, else of the application, else the application's Nom.
    QString ZipUnstEffectif() const;

    TAppliPelrick *Appli = nullptr;
    QString Desc;
    qint64 Taille = 0;
    QString ZipUnst;
    QString AvantUnst;
    QString ApresUnst;
    QList<TComposant *> Composants;
    QList<TAppliPelrick *> Requiert;
};

// "F:\A\x.exe AND <>F:\B\y.exe OR ...": the operands and the AND/OR tokens, in order.
QStringList DecoupeExpression(const QString &expression);

// A witness: a file expression that tells whether an application is there.
class TAppliTemoin
{
public:
    explicit TAppliTemoin(TAppliPelrick *appli) : Appli(appli) {}

    // The signature, or nothing when the application has no drive.
    QString Expression() const;
    // Left to right without precedence; an expression under five characters
    // holds without a test, an empty one never.
    bool Evalue() const;
    // Asks to remove this application first and runs its uninstaller.
    bool ProposeDesinstallation() const;

    TAppliPelrick *Appli;
    QString Nom;
    QString Signature;
};

// The applications to remove before this one is installed.
class TListAppliUnst : public TXList<TAppliTemoin>
{
public:
    explicit TListAppliUnst(TAppliPelrick *appli) : Appli(appli) {}
    // False when a present one was not removed first.
    bool Verifie() const;

    TAppliPelrick *Appli;
};

// A value the installation publishes under the "Temp" registry key.
class TAppliRegVar
{
public:
    explicit TAppliRegVar(TAppliPelrick *appli) : Appli(appli) {}
    // Valeur as the database server names the file on the group's drive.
    QString ValeurConvertie() const;

    TAppliPelrick *Appli;
    QString Valeur;
    QString Nom;
};

class TAppliPelrick : public TBasicItem
{
public:
    // None for a description read alone (the uninstaller's): "{Code}" stays as written.
    explicit TAppliPelrick(TListAppliPelrick *catalogue = nullptr);
    TAppliPelrick(const TAppliPelrick &) = delete;
    TAppliPelrick &operator=(const TAppliPelrick &) = delete;

    QString Description() const override;
    int Etat() const override;
    void SetEtat(int etat) override;
    QString Unite() const override;
    QString CodeEts() const override;
    // With CtrlVer, the signature file's version must not be below Version.
    bool EstInstalle() const override;
    // Never for an entry whose mandatory witness has an expression.
    bool EstSelectionnable() override;

    // Nothing happens when the file does not exist; VekError when it cannot be read.
    void LitDescription(const QString &chemin);
    // The detail of the session's kind.
    TInstallDetail &Detail() { return Details[TypeInstall]; }
    const TInstallDetail &Detail() const { return Details[TypeInstall]; }
    // The archive the uninstaller finds the application in: ZipUnst of the
    // kind, else of the application, else the name shown.
    QString NomArchive() const;

    int NbComposants() const { return int(Detail().Composants.size()); }
    int NbComposantsSelectionnes() const;
    // The names shown of the kind's selected components, joined by ", ".
    QString ListeSelection() const;
    bool InstallObligatoire() const;
    bool InstallConseillee() const;
    // A tool the user may not uncheck: an application selected for the kind needs it.
    bool OutilVerrouille() const;
    // Components for the standalone kind and for no other.
    bool MonoposteSeul() const;
    // The installed version is one PourVersion allows; a refusal is shown.
    bool VerifieVersion() const;
    // Selects the required tools that are missing or too old, telling OnMessage why.
    void VerifieOutils();
    // The version of the signature file, in three parts.
    QString VersionInstallee() const;

    // Adds a line to a list of the work folder, sorted and without duplicates.
    void AjouteListeDesinstall(const QString &fichier, const QString &ligne) const;
    // Registers a restored database for the backup tool; VekError on failure.
    void EnregistreBase(const QString &nomEnregistrement, const QString &utilisateur, bool useWintmp,
                        const QString &motDePasse);
    void MarqueSauvegarde();
    // Installs the kind's selected components and keeps what the uninstaller
    // needs in the archive; false after a failure logged.
    bool Installe();

    TListAppliPelrick *Catalogue;
    TListAppliUnst Suppressions{this};
    TXList<TAppliRegVar> VariablesRegistre;
    QStringList PourVersion;
    TAppliTemoin Obligatoire{this};
    TAppliTemoin Conseillee{this};
    QString Avertissement;
    QString CheminDescription;
    // The work folder while the application installs, host path with a final "/"; empty otherwise.
    QString DossierTravail;
    QString ZipUnst;
    TInstallDetail Details[4];
    int Position = 0;
    QString Version;
    bool CtrlVer = false;
    TGroupeAppli *Groupe = nullptr;
    bool EstOutil = false;
    bool SupprLibre = false;
    TListComposant Composants;

protected:
    bool ConnaitCode() const override { return Catalogue != nullptr; }

private:
    void LitApplication(TFileINF &inf);
    void LitComposants(TFileINF &inf);
    void LitTypes(TFileINF &inf);
    void LitDependances(TFileINF &inf);
    TComposant *ComposantParNom(const QString &nom) const;
    // The steps of Installe; VekError with the step's message.
    void PrepareDossiers(QString *dossierUnInstal);
    void EcritVariablesTemporaires();
    void InstalleComposants();
    void StockeFichiers(TConteneurZip &archive, const TFileList &fichiers);
};

// The catalogue, and the installation session that walks it.
class TListAppliPelrick : public TXList<TAppliPelrick>
{
public:
    static constexpr char kCleTemp[] = "\\Software\\Dranvel\\QOB_Inst\\Temp";

    explicit TListAppliPelrick(TParamInstall *parametresPrincipaux, QTextEdit *vueLog = nullptr);
    ~TListAppliPelrick();
    TListAppliPelrick(const TListAppliPelrick &) = delete;
    TListAppliPelrick &operator=(const TListAppliPelrick &) = delete;

    // Reads the catalogue and every description it names, then sorts; false
    // with Message on failure, the entries read so far kept.
    bool LitCatalogue(const QString &chemin);
    void SetParametresSession(TParamInstall *parametres) { ParametresSession = parametres; }
    TAppliPelrick *ParNom(const QString &nom) const;

    // The session's code: asked on first use (the only code of the parameter
    // file is taken without asking); empty when the user gives none.
    QString CodeEts();
    bool CodeEtsVide() const;
    // The code chosen so far, without asking.
    const QString &CodeEtsChoisi() const { return FCodeEts; }
    void EffaceCodeEts();

    void SetEtatTous(int etat);
    int NbComposantsSelectionnes() const;
    QString TailleSelection() const;
    void DeselectionneInvalides();
    // Every entry that counts (not a tool, not "QOB_SVG") installs on a standalone machine only.
    bool CatalogueMonoposte() const;
    // Appends to the session log and its view, then lets the view repaint.
    void Trace(const QString &ligne);
    // VekError with the writer's message on failure.
    void EnregistreParametres();

    // The session: the MySQL account, the uninstaller program, the kind, the
    // tools, then the applications. True when every selected entry installed.
    bool Installe();
    // True when MySQL accepts QobInst; false only when it refuses the login (1045).
    bool TesteCompteAdmin() const;
    void InstalleDesinstalleur();
    void EnregistreTypeInstall();
    // The first "mmddNNNN.txt" free in the folder, made with its parents; empty when it cannot be made.
    static QString NomFichierEchec(const QString &dossier);
    // The registry of restored databases: the one given, else one of our own.
    TDMSvg &Registre();

    QString Message;
    TParamInstall *ParametresPrincipaux;
    TParamInstall *ParametresSession = nullptr;
    QList<TAppliPelrick *> Sauvegardes;
    QStringList Log;
    QTextEdit *VueLog;
    bool Arret = false;
    std::function<void()> OnEtsChoisi;
    std::function<void()> OnEtsEfface;
    std::function<void(const QString &)> OnMessage;
    // Where commands without a drive and "QOB_Unst.exe" are looked for: the
    // running program's folder unless set.
    QString DossierInstallateur;
    // The wizard's registry module, when it has one.
    TDMSvg *RegistreBases = nullptr;

private:
    void LitEntrees(TFileINF &inf, const QString &section, const QString &dossier, bool outils);
    void LitDependances(TFileINF &inf);
    void Trie();
    // The tools, or every entry; VekError when one fails or the user stops.
    void InstalleEntrees(bool outils);
    void EcritJournal(bool reussie);

    QString FCodeEts;
    std::unique_ptr<TDMSvg> FRegistrePropre;
};
