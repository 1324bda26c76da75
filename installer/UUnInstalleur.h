#pragma once
// The uninstaller: lists the uninstall archives of the session's installation
// kind and removes one application from its archive, either by the
// application's own uninstaller or by a full removal: the commands its
// description lists before removal (the removal tool Quorvix among them, whose
// refusal stops everything), its InterBase databases (shut down first: Linux
// would delete a database still in use) and their registrations, its InterBase
// users, its setup uninstallers and the commands listed after removal.
//
// The archive goes only at the very end of a full removal that left nothing
// behind: a cancelled removal, a stop by the removal tool, an error, a database
// still in use or a user that could not be deleted keep it, so the removal can
// be tried again. Failures are shown, never raised.

#include "UConteneurZip.h"
#include "UTools.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDMSvg;
class TIbManager;
class TParamInstall;

// One listed archive.
class TFichierZip
{
public:
    // Splits a comma-separated list into the before (0) or after (1) commands, each trimmed.
    void AjouteCommandes(int quand, const QString &texte);

    QString Nom;
    QString NomArchive;
    QString Chemin; // the archive's path
    TSortedStringList Dossiers{TDuplicates::dupIgnore};
    QStringList Avant;
    QStringList Apres;
};

class TUnInstalleur
{
public:
    static constexpr char kCleDesinstallation[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QOB_Inst";

    // The registry of restored databases is the installer's one when given, else one of its own.
    explicit TUnInstalleur(TParamInstall *paramSession, TDMSvg *registre = nullptr);
    // Cleans the registry, then the work folder goes with the container.
    ~TUnInstalleur();
    TUnInstalleur(const TUnInstalleur &) = delete;
    TUnInstalleur &operator=(const TUnInstalleur &) = delete;

    // False after an error box; the archives listed before the error stay listed.
    bool ListeArchives();
    int IndexOf(const QString &nomAppli) const;
    bool IndexValide(int index) const { return index >= 0 && index < FArchives.Count(); }
    void Desinstalle(int index);
    // The parameter file of the server the databases and users live on; VekError on failure.
    TParamInstall *GetParamInstall();
    void SupprimeTypeInstall();
    void NettoieRegistre();

    const TXList<TFichierZip> &Archives() const { return FArchives; }

private:
    void Supprime(const TFichierZip &archive);
    void Extrait(const TFichierZip &archive);
    // False when the own uninstaller was chosen or the choice cancelled: nothing more to do.
    bool ProposeProgrammePropre();
    QStringList BasesAListe() const;
    bool ConfirmeBases(const QStringList &bases) const;
    // False when the removal tool refused.
    bool LanceCommandesAvant(const TFichierZip &archive);
    void SupprimeBases(const QStringList &bases);
    void SupprimeUtilisateurs();
    void LanceDesinstalleurs();
    void LanceCommandesApres(const TFichierZip &archive);
    std::unique_ptr<TIbManager> Manager();
    // The non-blank lines of a text file, trimmed; none when it cannot be read.
    QStringList LignesDe(const QString &fichier) const;
    QString FichierExtrait(const QString &nom) const;
    TDMSvg &Registre();

    TParamInstall *FParamSession;
    std::unique_ptr<TParamInstall> FParamReseau;
    TDMSvg *FRegistre;
    std::unique_ptr<TDMSvg> FRegistrePropre;
    TXList<TFichierZip> FArchives;
    TConteneurZip FConteneur;
    QString FDossierExtraction; // host path, with its final "/"
};
