/*
 * Lists the uninstall archives left by the installation sessions and removes the application that
 * one of them describes. ListeArchives() turns each usable zip into an entry, and Desinstalle()
 * takes an index into that list, extracts the application's folder and works through its commands,
 * databases, users and uninstallers. One container is shared by listing and removal and holds a
 * single archive at a time; it has to stay open during a removal, because the parameter file's
 * path may be read from it late. The zip is deleted as the very last step, so a removal that stops
 * on an error can be started again.
 */
#include "UUnInstalleur.h"

#include "Cp1252.h"
#include "FormSelectDriveParam.h"
#include "FormSelectUnst.h"
#include "MessageVek.h"
#include "Registry.h"
#include "TypeInstall.h"
#include "UDMSvg.h"
#include "UIbManager.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "VekError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kProgrammePropre = QStringLiteral("qob_dins.exe");
const QString kListeBases = QStringLiteral("ListGDB.dat");
const QString kListeUtilisateurs = QStringLiteral("ListUtil.dat");

// Runs the commands in a folder and gives the installer's own back afterwards.
class DossierCourant
{
public:
    // The old folder is saved by the initializer, before the body changes it. The destructor puts
    // it back when a command throws, too.
    explicit DossierCourant(const QString &dossier) : FAncien(QDir::currentPath()) { QDir::setCurrent(dossier); }
    ~DossierCourant() { QDir::setCurrent(FAncien); }
    DossierCourant(const DossierCourant &) = delete;
    DossierCourant &operator=(const DossierCourant &) = delete;

private:
    QString FAncien;
};

// Started and waited for; false when it could not start.
bool Lance(const QString &ligne, int *code = nullptr)
{
    TProcessInformation information;
    if (!ExecuteCommande(ligne, true, false, &information))
        return false;
    // The exit code is only handed over: a program that started and then failed still gives true,
    // and the caller has to ask for the code to know.
    if (code)
        *code = information.ExitCode;
    return true;
}


// The server's folder of the drive a path lies on, with its defaults when the
// parameter file does not list that drive.
QString CheminLocalUnite(TParamInstall *param, const QString &chemin)
{
    const QString lettre = MajSansAccent(LecteurDe(chemin));
    const int connue = param->Unites.IndexOf(lettre);
    return connue >= 0 ? param->Unites.Lecteur(connue)->GetChemin(0) : TLecteurReseau(param, lettre).GetChemin(0);
}


} // namespace

// Cuts a comma-separated list and drops the empty pieces, so "a.exe,,b.exe" gives two commands.
// The loop ends because NextToken() takes each piece off the remaining text. Only 0 means before
// the removal; another value files the commands under after.
void TFichierZip::AjouteCommandes(int quand, const QString &texte)
{
    QStringList &commandes = quand == 0 ? Avant : Apres;
    QString reste = texte;
    while (!EstVide(reste)) {
        const QString commande = NextToken(reste, u',');
        if (!commande.isEmpty())
            commandes << commande;
    }
}

TUnInstalleur::TUnInstalleur(TParamInstall *paramSession, TDMSvg *registre)
    : FParamSession(paramSession), FRegistre(registre)
{
}

// The check for a last installation kind waits until here, after ListeArchives() may have removed
// its value. An exception must not leave a destructor, hence the catch.
TUnInstalleur::~TUnInstalleur()
{
    try {
        NettoieRegistre();
    } catch (const VekError &) {
        // a registry that cannot be written keeps its entry: nothing is lost
    }
}

TDMSvg &TUnInstalleur::Registre()
{
    if (FRegistre)
        return *FRegistre;
    // Created at the first need and kept for the later databases; one given to the constructor is
    // used in its place.
    if (!FRegistrePropre)
        FRegistrePropre = std::make_unique<TDMSvg>();
    return *FRegistrePropre;
}

// --- Listing ---------------------------------------------------------------------------------

bool TUnInstalleur::ListeArchives()
{
    // The list is rebuilt from nothing, so an index obtained earlier no longer holds. The result
    // is false only after an error has been shown; no folder or no zip gives true with an empty
    // list.
    FArchives.Clear();
    QString dossier;
    if (!FParamSession || !FParamSession->GetDossierUnInstal(&dossier))
        return true;
    TFileList zips(dossier, faAnyFile, QStringLiteral("*.zip"));
    zips.Lit(false);
    if (zips.Count() == 0) {
        // With no archive left this kind of installation has nothing more to remove, so its
        // registry value goes, except on a server. The destructor can then drop the uninstaller's
        // own entry.
        if (TypeInstall != tiServeur)
            SupprimeTypeInstall();
        return true;
    }
    for (int i = 0; i < zips.Count(); ++i) {
        const TFileEntry &zip = *zips.Items(i);
        try {
            if (!FConteneur.Ouvre(zip.Chemin()))
                continue;
            QString description;
            // The description is looked up by the zip's name: Compta.zip must hold Compta.inf. A
            // zip without it, or one that does not open, is passed over without a message.
            if (!FConteneur.ExtraitFichier(ChangeExtension(zip.Nom, QStringLiteral(".inf")), &description)) {
                FConteneur.Ferme();
                continue;
            }
            TAppliPelrick appli;
            appli.LitDescription(description);
            auto archive = std::make_unique<TFichierZip>();
            archive->Nom = appli.Nom;
            archive->NomArchive = appli.NomArchive();
            archive->Chemin = zip.Chemin();
            archive->AjouteCommandes(0, appli.Detail().AvantUnst);
            archive->AjouteCommandes(1, appli.Detail().ApresUnst);
            // The application's folder: other folders may stand beside it.
            for (const QString &entree : FConteneur.NomsEntrees()) {
                // The folder is whatever stands before the last slash. "Compta/unins000.exe" gives
                // "Compta"; "Param.txt" has no slash, so -1 is raised to 0 and the result is
                // empty; "Compta/x/y.dat" gives "Compta/x", which is not the application's name
                // and is left out.
                const QString dossier = entree.left(qMax<qsizetype>(entree.lastIndexOf(u'/'), 0));
                // The folder becomes a path under the work folder: never one leading out of it.
                if (!dossier.isEmpty() && !dossier.split(u'/').contains(QStringLiteral(".."))
                    && MajSansAccent(dossier) == MajSansAccent(appli.Nom))
                    archive->Dossiers.Add(dossier);
            }
            FConteneur.Ferme();
            // Extrait() takes the first folder without a test, so one must be there. An archive
            // without it ends the whole listing, not just its own turn.
            if (archive->Dossiers.Count() != 1)
                throw VekError(QStringLiteral("Aucun fichier de désinstallation n'a été trouvé"));
            // Until here the unique_ptr frees the entry if something throws; from here the list
            // holds it.
            FArchives.Add(archive.release());
        } catch (const VekError &e) {
            FConteneur.Ferme();
            MessageDlgVek(e.message(), mkError, mbOK);
            return false;
        }
    }
    return true;
}

// Compares without case or accent and gives the first match, or -1, which Desinstalle() reports as
// an index out of range.
int TUnInstalleur::IndexOf(const QString &nomAppli) const
{
    const QString cherche = MajSansAccent(nomAppli);
    for (int i = 0; i < FArchives.Count(); ++i)
        if (MajSansAccent(FArchives[i]->Nom) == cherche)
            return i;
    return -1;
}

// --- Removal ---------------------------------------------------------------------------------

void TUnInstalleur::Desinstalle(int index)
{
    try {
        if (!IndexValide(index))
            throw VekError(QStringLiteral("index hors limite"));
        Supprime(*FArchives[index]);
    } catch (const VekError &e) {
        MessageDlgVek(e.message(), mkError, mbOK);
    }
    // Reached after success, error and a refusal by the user alike. The network parameters are
    // dropped because the next archive may name another parameter file.
    FConteneur.Ferme();
    FParamReseau.reset();
}

void TUnInstalleur::Supprime(const TFichierZip &archive)
{
    if (!FConteneur.Ouvre(archive.Chemin))
        throw VekError(FConteneur.Message);
    // Extraction comes before the questions, since the application's own uninstaller and its list
    // of databases are found among the extracted files. Up to the last confirmation nothing of the
    // application itself is removed by this method's own steps.
    Extrait(archive);
    if (!ProposeProgrammePropre())
        return;
    const QString question = QStringLiteral("Souhaitez-vous réellement supprimer l'application ")
        + EntreGuillemets(archive.NomArchive) + QStringLiteral(" de votre ordinateur ?");
    if (MessageDlgVek(question, mkConfirmation, mbYes | mbNo, 0, mbNo) != mrYes)
        return;
    const QStringList bases = BasesAListe();
    if (!bases.isEmpty() && !ConfirmeBases(bases))
        return;
    if (!LanceCommandesAvant(archive))
        return; // the removal tool has said why
    SupprimeBases(bases);
    SupprimeUtilisateurs();
    LanceDesinstalleurs();
    LanceCommandesApres(archive);
    // Windows does not delete a file that is still open, so the container lets go of the zip
    // first. An exception in an earlier step skips both lines and keeps the archive.
    FConteneur.Ferme();
    QFile::remove(CheminHote(archive.Chemin));
}

void TUnInstalleur::Extrait(const TFichierZip &archive)
{
    const QString dossierAppli = archive.Dossiers.Strings(0);
    FDossierExtraction = FConteneur.DossierTravail() + dossierAppli + u'/';
    // Remains of an earlier removal have to be gone: an old list of databases lying here would be
    // read as this application's, and its databases deleted.
    if (QFileInfo::exists(FDossierExtraction)) {
        SupprimeArborescence(FDossierExtraction, true);
        if (QFileInfo::exists(FDossierExtraction))
            throw VekError(
                QStringLiteral("Une précédente désinstallation n'a pas abouti.\r\nRelancez le poste et essayez à nouveau."));
    }
    if (FConteneur.DossierTravail().isEmpty() || !QDir().mkpath(FDossierExtraction))
        throw VekError(QStringLiteral("Impossible de créer le répertoire ") + FDossierExtraction);
    if (!FConteneur.ExtraitDossier(FDossierExtraction, dossierAppli))
        throw VekError(QStringLiteral("Impossible d'extraire de l'archive les fichiers de désinstallation"));
}

QString TUnInstalleur::FichierExtrait(const QString &nom) const
{
    // QDir's name filter ignores case by default, so QOB_DINS.EXE is found as qob_dins.exe on a
    // case-sensitive disk too. The path returned carries the name as it is on disk, and is empty
    // when there is no such file.
    const QStringList trouves = QDir(FDossierExtraction).entryList({nom}, QDir::Files);
    return trouves.isEmpty() ? QString() : FDossierExtraction + trouves.first();
}

// True means that the complete removal goes on, false that Supprime() stops there without an
// error. An application without its own uninstaller goes straight on.
bool TUnInstalleur::ProposeProgrammePropre()
{
    const QString programme = FichierExtrait(kProgrammePropre);
    if (programme.isEmpty())
        return true;
    switch (ChoixDesinstallation(DescriptionFichier(programme))) {
    case cdAnnule: return false;
    case cdComplete: return true;
    case cdProgramme: break;
    }
    int code = -1;
    {
        // The block gives the folder back before the exit code is judged.
        const DossierCourant dossier(FDossierExtraction);
        code = ExecuteEtAttend(EntreGuillemets(programme));
    }
    if (code != 0)
        throw VekError(QStringLiteral("Code erreur %1 lors de l'éxecution de :\r\n").arg(code)
                       + EntreGuillemets(programme));
    return false; // its own uninstaller did the work; the archive stays
}

// A missing or unreadable file gives an empty list, which the callers take as nothing to remove.
// Blank lines are dropped and the others trimmed.
QStringList TUnInstalleur::LignesDe(const QString &fichier) const
{
    QFile file(fichier);
    if (fichier.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList lignes;
    for (const QString &ligne : Cp1252::decode(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!EstVide(ligne))
            lignes << ligne.trimmed();
    return lignes;
}

// The paths as written, each once without regard to case or accent, sorted.
QStringList TUnInstalleur::BasesAListe() const
{
    // The key is the path in capitals without accents, the object the path as written.
    // "C:\Données\a.gdb" and "c:\donnees\A.GDB" share one key and so make one line; the question
    // and the deletion use the written form.
    TXStringList<QString> vues(true, TDuplicates::dupIgnore, Qt::CaseSensitive);
    for (const QString &ligne : LignesDe(FichierExtrait(kListeBases)))
        vues.AddObject(MajSansAccent(ligne), new QString(ligne));
    QStringList bases;
    for (int i = 0; i < vues.Count(); ++i)
        bases << *vues.Objects(i);
    return bases;
}

bool TUnInstalleur::ConfirmeBases(const QStringList &bases) const
{
    QString texte = bases.size() == 1 ? QStringLiteral("La base de données suivante va être supprimée :\r\n\r\n")
                                      : QStringLiteral("Les bases de données suivantes vont être supprimées :\r\n\r\n");
    for (const QString &base : bases)
        texte += QStringLiteral("   - ") + base + QStringLiteral("\r\n");
    texte += QStringLiteral("\r\nIl est encore temps d'annuler la désinstallation pour vous permettre\r\n"
                            "d'effectuer des sauvegardes...\r\n\r\nContinuer ?");
    // Another answer than Yes, closing the box included, leaves the databases alone.
    return MessageDlgVek(texte, mkWarning, mbYes | mbNo, 0, mbNo) == mrYes;
}

bool TUnInstalleur::LanceCommandesAvant(const TFichierZip &archive)
{
    const DossierCourant dossier(FDossierExtraction);
    for (const QString &commande : archive.Avant) {
        // A command naming this tool gets the archive's drive in place of its tag, and its exit
        // code decides whether the removal goes on. For other commands only a failure to start
        // counts.
        const qsizetype unite = MajSansAccent(commande).indexOf(QLatin1String("QUORVIX"));
        if (unite < 0) {
            if (!Lance(commande))
                throw VekError(QStringLiteral("Echec de l'exécution de ") + commande);
            continue;
        }
        QString ligne = commande;
        const qsizetype tag = MajSansAccent(ligne).indexOf(QLatin1String("{UNITE}"));
        // The position is found in the converted text but used in the original, which holds as
        // long as the conversion keeps the length. The 7 is the length of "{UNITE}".
        if (tag >= 0)
            ligne.replace(tag, 7, LecteurDe(archive.Chemin));
        int code = -1;
        if (!Lance(ligne, &code) || code != 0)
            return false;
    }
    return true;
}

std::unique_ptr<TIbManager> TUnInstalleur::Manager()
{
    // On a client this may read the network parameter file or ask for a drive, and it throws when
    // neither gives one.
    TParamInstall *param = GetParamInstall();
    auto manager = std::make_unique<TIbManager>(param->HostIBServer, param->HostPlateforme, param->GetHostIBPath());
    manager->Utilisateur = QStringLiteral("SYSDBA");
    manager->MotDePasse = MotDePasseSysdba(*param);
    return manager;
}

void TUnInstalleur::SupprimeBases(const QStringList &bases)
{
    for (qsizetype i = bases.size() - 1; i >= 0; --i) {
        const QString &base = bases[i];
        const QString fichier = CheminHote(base);
        const QString refus = QStringLiteral("La base de données suivante n'a pas pu être supprimée :\r\n") + base
            + QStringLiteral("\r\nvérifiez que tous les utilisateurs sont bien déconnectés de l'application\r\n"
                             "avant de refaire une nouvelle tentative");
        // A database already gone is no error: a removal started again after a failure still
        // clears its copy, its registration and its empty folders.
        if (QFileInfo::exists(fichier)) {
            // Linux deletes a file still open: the server must let the database go first.
            std::unique_ptr<TIbManager> manager = Manager();
            // The database has to be named before ArreteBase() is called. The second argument
            // gives the server's own folder for the drive, as the path in the list is the one seen
            // from this machine.
            manager->FichierBase = base;
            if (!manager->ArreteBase(true, CheminLocalUnite(GetParamInstall(), base)))
                throw VekError(refus);
            QFile::remove(fichier);
            // The file's absence is the test, not the result of remove(). The throw leaves the
            // databases not yet reached in place.
            if (QFileInfo::exists(fichier))
                throw VekError(refus);
        }
        QFile::remove(CheminHote(CheminCopieBase(base)));
        try {
            Registre().DesactiveBase(*GetParamInstall(), base);
        } catch (const VekError &) {
            // the backup tool's registry is not the removal's business
        }
        SupprimeDossiersVides(DossierDe(base));
    }
}

void TUnInstalleur::SupprimeUtilisateurs()
{
    const QStringList utilisateurs = LignesDe(FichierExtrait(kListeUtilisateurs));
    if (utilisateurs.isEmpty())
        return;
    std::unique_ptr<TIbManager> manager = Manager();
    QStringList restants;
    // Each user is tried before anything is reported. Going backwards and prepending keeps the
    // file's order: if A and C of A, B, C fail, C goes in first and A before it.
    for (qsizetype i = utilisateurs.size() - 1; i >= 0; --i)
        if (!manager->SupprimeUtilisateur(utilisateurs[i]))
            restants.prepend(utilisateurs[i]);
    if (restants.isEmpty())
        return;
    QString texte = restants.size() == 1
        ? QStringLiteral("L'utilisateur Interbase suivant n'a pas pu être supprimé :\r\n")
        : QStringLiteral("Les utilisateurs Interbase suivants n'ont pas pu être supprimés :\r\n");
    for (const QString &utilisateur : restants)
        texte += QStringLiteral("   - ") + utilisateur + QStringLiteral("\r\n");
    // Thrown before the uninstallers run, so the archive and its user list are still there for
    // another attempt.
    throw VekError(texte + QStringLiteral("\r\nLa désinstallation pourra être relancée."));
}

void TUnInstalleur::LanceDesinstalleurs()
{
    // The three question marks stand for one character each, so UNINS000.exe matches. The list is
    // sorted to run several in a steady order.
    TFileList desinstalleurs(FDossierExtraction, faAnyFile, QStringLiteral("UNINS???.exe"));
    desinstalleurs.Lit(false);
    desinstalleurs.Trie();
    for (int i = 0; i < desinstalleurs.Count(); ++i) {
        const QString programme = desinstalleurs.Items(i)->Chemin();
        // The path is quoted because its folders may contain spaces. Only a failure to start stops
        // the removal.
        if (!Lance(EntreGuillemets(programme) + QStringLiteral(" /SILENT")))
            throw VekError(QStringLiteral("Echec de l'exécution de ") + programme);
    }
}

void TUnInstalleur::LanceCommandesApres(const TFichierZip &archive)
{
    // The commands run from the extracted folder, so they can refer to the files there by name
    // alone.
    const DossierCourant dossier(FDossierExtraction);
    for (const QString &commande : archive.Apres)
        if (!Lance(EntreGuillemets(commande)))
            throw VekError(QStringLiteral("Echec de l'exécution de ") + commande);
}

// --- Parameter file --------------------------------------------------------------------------

TParamInstall *TUnInstalleur::GetParamInstall()
{
    if (TypeInstall != tiClient) {
        if (!FParamSession)
            throw VekError(QStringLiteral("Fichier de paramètres non renseigné."));
        return FParamSession;
    }
    // Kept until Desinstalle() ends, so the user is asked for a drive once and not again for each
    // database.
    if (FParamReseau)
        return FParamReseau.get();
    // Param.txt alone: flattening the whole archive would lay another
    // application's lists over this one's.
    QString extrait;
    QStringList param;
    if (FConteneur.ExtraitFichier(QStringLiteral("Param.txt"), &extrait))
        param = LignesDe(extrait);
    QString lecteur;
    // The recorded path is used only if the file is still there; otherwise the user picks the
    // drive.
    if (!param.isEmpty() && QFileInfo::exists(CheminHote(param.first())))
        lecteur = LecteurDe(param.first());
    else
        lecteur = ChoixUniteReseau();
    if (lecteur.isEmpty())
        throw VekError(QStringLiteral("Le fichier de paramètre réseau n'a pas été trouvé\r\n"
                                      "certains éléments ne peuvent être supprimés sur le serveur"));
    auto lu = std::make_unique<TParamInstall>();
    if (!lu->LitDepuisUnite(lecteur))
        throw VekError(QStringLiteral("Le fichier de paramètre réseau n'a pas pu être chargé\r\n"
                                      "certains éléments ne peuvent être supprimés sur le serveur"));
    // Stored only once it has been read, so a failed attempt does not leave half-filled parameters
    // for the next call.
    FParamReseau = std::move(lu);
    return FParamReseau.get();
}

// --- Registry --------------------------------------------------------------------------------

void TUnInstalleur::SupprimeTypeInstall()
{
    Registry registre(Registry::RootKey::LocalMachine);
    const QString valeur = NomValeurTypeInstall(TypeInstall);
    // Opened with false, as a removal has no reason to create the key. Only the value of the
    // current kind goes; the others keep theirs.
    if (registre.openKey(CleInstallateur(), false) && registre.valueExists(valeur))
        registre.deleteValue(valeur);
}

void TUnInstalleur::NettoieRegistre()
{
    Registry registre(Registry::RootKey::LocalMachine);
    if (!registre.openKey(CleInstallateur(), false))
        return;
    // One kind still registered is enough to keep the uninstaller's entry, since that installation
    // still needs it.
    for (TTypeInstall kind : {tiServeur, tiClient, tiMonoposte, tiAdministrateur})
        if (registre.valueExists(NomValeurTypeInstall(kind)))
            return;
    registre.closeKey();
    if (registre.keyExists(QLatin1String(kCleDesinstallation)))
        registre.deleteKey(QLatin1String(kCleDesinstallation));
}
