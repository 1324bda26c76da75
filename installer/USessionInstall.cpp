// An installation session: the MySQL administration account, the uninstaller
// program and the kind in the registry, then the selected tools and
// applications one by one. Each application runs its components with the
// registry's "Temp" key and a work folder of its own, both gone once it is
// done, and keeps what its removal needs in its uninstall archive. Every step
// goes to the session log, saved next to the parameter file (and under
// "Echecs" after a failure).

#include "UListAppliPelrick.h"

#include "Cp1252.h"
#include "Registry.h"
#include "UCompteMySQL.h"
#include "UConteneurZip.h"
#include "UParamInstall.h"
#include "UUnInstalleur.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextEdit>

namespace {

const QString kProgrammeDesinstallation = QStringLiteral("QOB_Unst.exe");



// The text goes out in Windows-1252. QSaveFile writes to a temporary file that takes the real name
// at commit(), so a short write or a full disk gives false and leaves any earlier file as it was.
bool EcritTexte(const QString &chemin, const QString &texte)
{
    const QByteArray contenu = Cp1252::encode(texte);
    QSaveFile file(CheminHote(chemin));
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(contenu) == contenu.size()
        && file.commit();
}

// The setup programs read the registry and the drives the installer uses.
void ExporteEnvironnement()
{
    // A value already set from outside wins. Child processes inherit the environment as it stands
    // when they start, so Installe() calls this before it runs a first component.
    if (qEnvironmentVariableIsEmpty("VEK_REGISTRY"))
        qputenv("VEK_REGISTRY", QFile::encodeName(Registry::fileName()));
    if (qEnvironmentVariableIsEmpty("VEK_ROOT"))
        qputenv("VEK_ROOT", QFile::encodeName(WindowsPath::root()));
}

// The version a program's file gives, "?.?.?" when it has none.
bool VersionConnue(const QString &version)
{
    return !version.isEmpty() && version != QLatin1String("?.?.?");
}

// The source is already a host path, the target an installation path that CheminHote() still has
// to translate. Passing the source through untranslated would make the copy look in the wrong
// place.
bool CopieProgramme(const QString &source, const QString &cible)
{
    const QString hote = CheminHote(cible);
    if (!QDir().mkpath(QFileInfo(hote).absolutePath()))
        return false;
    // The version travels with the program, in its sidecar.
    for (const QString &suffixe : {QString(), QStringLiteral(".verinfo")}) {
        if (!QFileInfo::exists(source + suffixe))
            continue;
        // QFile::copy() refuses to overwrite, so the old file has to go first. A missing sidecar
        // is no failure, as the loop skips it.
        QFile::remove(hote + suffixe);
        if (!QFile::copy(source + suffixe, hote + suffixe))
            return false;
    }
    return QFileInfo::exists(hote);
}

} // namespace

// --- Session ---------------------------------------------------------------------------------

void TListAppliPelrick::Trace(const QString &ligne)
{
    Log << ligne;
    if (VueLog) {
        QTextCursor curseur(VueLog->document());
        curseur.movePosition(QTextCursor::End);
        if (!VueLog->document()->isEmpty())
            curseur.insertBlock();
        curseur.insertText(ligne);
        VueLog->ensureCursorVisible();
    }
    // Pending events are handled at each traced line, so the window repaints and its handlers may
    // run in the middle of a step. Code that calls Trace() must expect members such as Arret to
    // have changed when it returns.
    QCoreApplication::processEvents();
}

// Runs the whole session in a fixed order. The first VekError to get here becomes the last line of
// the log and skips the remaining steps, yet the log is written either way. The result is true
// only when each step went through.
bool TListAppliPelrick::Installe()
{
    Arret = false;
    Sauvegardes.clear();
    Log.clear();
    ExporteEnvironnement();
    Trace(EstVide(FCodeEts) ? QStringLiteral("Début de la session d'installation")
                            : QStringLiteral("Début de la session d'installation pour l'établissement ") + FCodeEts);
    bool reussie = true;
    try {
        TParamInstall *session = ParametresSession ? ParametresSession : ParametresPrincipaux;
        if (!session)
            throw VekError(QStringLiteral("Fichier de paramètres non renseigné."));
        // The leading :: picks the free function, which takes the parameters, and not the method
        // of the same name. The account is created only when the test fails, so a second session
        // on the same server leaves it alone.
        if ((TypeInstall == tiServeur || TypeInstall == tiMonoposte) && !::TesteCompteAdmin(*session))
            CreeCompteAdmin(*session);
        InstalleDesinstalleur();
        EnregistreTypeInstall();
        // The first pass takes the tools alone, the second goes over the full list. Tools come up
        // again there, but the first pass has set their state to 0.
        InstalleEntrees(true);
        InstalleEntrees(false);
    } catch (const VekError &e) {
        Trace(e.message());
        reussie = false;
    }
    EcritJournal(reussie);
    return reussie;
}

void TListAppliPelrick::InstalleEntrees(bool outils)
{
    for (int i = 0; i < Count(); ++i) {
        TAppliPelrick *entree = Items(i);
        if (outils && !entree->EstOutil)
            continue;
        // The entry has already logged its own error and returned false. The throw ends the
        // session, so the entries after it are not tried.
        if (!entree->Installe())
            throw VekError(QStringLiteral("La session d'installation n'a pas abouti"));
        if (outils)
            entree->SetEtat(0); // installed once
        // Tested once the entry is done: InstalleComposants() leaves its loop on Arret without an
        // error, so what was installed up to then still reaches the uninstall archive. A stop
        // during the last entry also makes the session a failed one.
        if (Arret)
            throw VekError(QStringLiteral("Installation stoppée par l'utilisateur"));
    }
}

void TListAppliPelrick::EcritJournal(bool reussie)
{
    // The log lives beside the main parameter file; without that file there is no folder to write
    // to.
    if (!ParametresPrincipaux || ParametresPrincipaux->FileName.isEmpty())
        return;
    const QString dossier = AjouteSeparateur(DossierDe(ParametresPrincipaux->FileName));
    const QString texte = Log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    EcritTexte(dossier + QStringLiteral("LogFile.txt"), texte);
    if (reussie)
        return;
    const QString copie = NomFichierEchec(dossier + QStringLiteral("Echecs"));
    if (!copie.isEmpty())
        EcritTexte(copie, texte);
}

bool TListAppliPelrick::TesteCompteAdmin() const
{
    const TParamInstall *session = ParametresSession ? ParametresSession : ParametresPrincipaux;
    if (!session)
        throw VekError(QStringLiteral("Fichier de paramètres non renseigné."));
    return ::TesteCompteAdmin(*session);
}

void TListAppliPelrick::InstalleDesinstalleur()
{
    Trace(QStringLiteral("Installation du programme QOB_Unst"));
    const QString cible = DossierSysteme() + kProgrammeDesinstallation;
    const QString dossier = DossierInstallateur.isEmpty() ? QCoreApplication::applicationDirPath() : DossierInstallateur;
    const QString source = CheminHote(AjouteSeparateur(dossier) + kProgrammeDesinstallation);
    const QString hote = CheminHote(cible);
    if (QFileInfo::exists(source)) {
        // A read-only copy could resist the removal that CopieProgramme() starts with, so the
        // owner's write permission is added first.
        if (QFileInfo::exists(hote))
            QFile::setPermissions(hote, QFile::permissions(hote) | QFile::WriteOwner);
        const QString installee = QFileInfo::exists(hote) ? VersionFichier(cible) : QString();
        // The installed copy stays when its version is known and not older than the source: 2.1
        // installed against 2.0 supplied is kept, 2.0 against 2.1 is replaced. An empty or "?.?.?"
        // version counts as out of date.
        const bool aJour = VersionConnue(installee) && ComparaisonVersions(installee, VersionFichier(source)) >= 0;
        if (!aJour && !CopieProgramme(source, cible))
            return;
    } else if (!QFileInfo::exists(hote)) {
        return; // nothing to register
    }
    try {
        Registry registre(Registry::RootKey::LocalMachine);
        // This is the key TUnInstalleur::NettoieRegistre() deletes once no installation kind is
        // left, so both sides must go on using the same constant.
        if (!registre.openKey(QLatin1String(TUnInstalleur::kCleDesinstallation), true))
            return;
        registre.writeString(QStringLiteral("DisplayName"), QStringLiteral("Dranvel"));
        registre.writeString(QStringLiteral("UninstallString"), cible);
    } catch (const VekError &) {
        // the session goes on without its entry in the uninstall list
    }
}

void TListAppliPelrick::EnregistreTypeInstall()
{
    Trace(QStringLiteral("Enregistrement du type d'installation dans la base de registre"));
    Registry registre(Registry::RootKey::LocalMachine);
    if (!registre.openKey(CleInstallateur(), true))
        return;
    // The name of the value carries the kind, and the uninstaller tests only whether it exists.
    // Kinds installed one after another on a machine therefore stand side by side under the same
    // key.
    registre.writeString(NomValeurTypeInstall(TypeInstall), QStringLiteral("O"));
}

// Gives the first free name made of month, day and a four-digit counter: on 5 March it tries
// 03050001.txt, then 03050002.txt. The year is not part of it, so files from the same day of an
// earlier year take up numbers too. Empty when the folder cannot be created.
QString TListAppliPelrick::NomFichierEchec(const QString &dossier)
{
    if (!QDir().mkpath(CheminHote(dossier)))
        return {};
    const QString base = AjouteSeparateur(dossier) + QDate::currentDate().toString(QStringLiteral("MMdd"));
    for (int n = 1;; ++n) {
        const QString nom = base + QStringLiteral("%1").arg(n % 10000, 4, 10, QLatin1Char('0')) + QStringLiteral(".txt");
        // This ends the search: 10000 % 10000 gives 0000, and that name is returned even if the
        // file exists, so it is then overwritten.
        if (n == 10000 || !QFileInfo::exists(CheminHote(nom)))
            return nom;
    }
}

// --- One entry -------------------------------------------------------------------------------

bool TAppliPelrick::Installe()
{
    // An entry with nothing selected is a success that leaves no line in the log and touches no
    // folder.
    if (NbComposantsSelectionnes() == 0)
        return true;
    if (!Catalogue)
        return false;
    try {
        Catalogue->Trace(QStringLiteral("Début de l'installation de ") + EntreGuillemets(NomLong));
        QString dossierUnInstal;
        PrepareDossiers(&dossierUnInstal);
        // Set only after PrepareDossiers() has filled DossierTravail. It is declared before the
        // archive, so it runs after the archive is destroyed, on success and on error alike, and
        // the files stay in place until the archive is done with them.
        auto finTravail = qScopeGuard([this] {
            Catalogue->Trace(QStringLiteral("Suppression du répertoire temporaire ") + DossierTravail);
            SupprimeArborescence(DossierTravail, true);
            DossierTravail.clear();
        });
        TConteneurZip archive;
        const QString nomArchive = Detail().ZipUnstEffectif();
        if (!archive.Ouvre(dossierUnInstal + nomArchive + QStringLiteral(".zip")))
            throw VekError(QStringLiteral("Impossible d'ouvrir le fichier d'archives"));
        Catalogue->Trace(QStringLiteral("Extraction des précédents fichiers de désinstallation"));
        // The removal files of earlier installations come back into the work folder first, so that
        // the new components add to them and StockeFichiers() stores the old and the new together.
        archive.ExtraitDossier(DossierTravail, nomArchive);
        {
            Catalogue->Trace(QStringLiteral("Ecriture des variables temporaires dans la base de registre"));
            // Set before the first value is written, so a write that fails halfway is cleaned up
            // as well. The inner block ends the key's life as soon as the components are done,
            // before anything is archived.
            auto finVariables = qScopeGuard([this] {
                Catalogue->Trace(QStringLiteral("Suppression des variables temporaires dans la base de registre"));
                Registry registre(Registry::RootKey::LocalMachine);
                // An exception that left the guard's destructor would terminate the program, so a
                // key that cannot be deleted is let go.
                try {
                    registre.deleteKey(QLatin1String(TListAppliPelrick::kCleTemp));
                } catch (const VekError &) {
                }
            });
            EcritVariablesTemporaires();
            InstalleComposants();
        }
        Catalogue->Trace(QStringLiteral("Test de la présence de fichiers de désinstallation"));
        // Read after the components have run. With no file in the work folder StockeFichiers() is
        // not called, and the archive on disk is not saved again.
        TFileList fichiers(DossierTravail);
        fichiers.Lit(false);
        if (fichiers.Count() > 0)
            StockeFichiers(archive, fichiers);
    } catch (const VekError &e) {
        Catalogue->Trace(QStringLiteral("Echec : ") + e.message());
        return false;
    }
    return true;
}

void TAppliPelrick::PrepareDossiers(QString *dossierUnInstal)
{
    Catalogue->Trace(QStringLiteral("Création du répertoire de stockage des fichiers UnInstall"));
    bool trouve = false;
    try {
        // A missing parameter file, a false result and an exception all end in the same message
        // below.
        trouve = Catalogue->ParametresPrincipaux && Catalogue->ParametresPrincipaux->GetDossierUnInstal(dossierUnInstal);
    } catch (const VekError &) {
    }
    if (!trouve)
        throw VekError(QStringLiteral("Impossible de déterminer le répertoire de stockage"));
    if (!QDir().mkpath(CheminHote(*dossierUnInstal)))
        throw VekError(QStringLiteral("Echec création du répertoire de stockage :\r\n") + *dossierUnInstal);

    Catalogue->Trace(QStringLiteral("Création du répertoire temporaire Temp\\QOB_Inst\\"));
    // In the installer's private temporary folder: nobody else can plant a link there.
    const QString prive = DossierTempPrive();
    const QString travail = prive + QStringLiteral("/Qob_Inst/");
    if (!prive.isEmpty())
        SupprimeArborescence(travail, true);
    // mkdir() fails on a folder that already exists, where mkpath() would accept it. Remains that
    // could not be deleted therefore stop the installation and do not mix with the new files.
    if (prive.isEmpty() || !QDir().mkdir(travail))
        throw VekError(QStringLiteral("Echec création du répertoire temporaire :\r\n") + travail);
    DossierTravail = travail;
}

void TAppliPelrick::EcritVariablesTemporaires()
{
    Registry registre(Registry::RootKey::LocalMachine);
    if (!registre.openKey(QLatin1String(TListAppliPelrick::kCleTemp), true))
        throw VekError(QStringLiteral("Echec ouverture de la clé dans la base de registre"));
    if (Groupe) {
        const QString plateforme = Groupe->GetHost(1);
        const QString unite = Groupe->GetUnite();
        const QString unc = NomUNC(unite);
        registre.writeString(QStringLiteral("Plateforme"), plateforme);
        registre.writeString(QStringLiteral("Unite"), unite);
        registre.writeString(QStringLiteral("CheminUNC"), unc);
        // On a Windows platform the server is this machine's own name for itself; otherwise it is
        // taken from the UNC path of the drive.
        registre.writeString(QStringLiteral("Serveur"), plateforme.toUpper() == QLatin1String(kPlateformeWindows)
                                                            ? QStringLiteral("localhost")
                                                            : ServeurUNC(unc));
    }
    // Written after the group's values, so a variable of the entry named "Serveur", for instance,
    // replaces the one set above.
    for (int i = 0; i < VariablesRegistre.Count(); ++i)
        registre.writeString(VariablesRegistre[i]->Nom, VariablesRegistre[i]->ValeurConvertie());
    registre.closeKey();
}

void TAppliPelrick::InstalleComposants()
{
    QStringList signatures;
    for (TComposant *composant : std::as_const(Detail().Composants)) {
        // Noted before the component runs, and only if it was not there yet. With A already
        // installed, B installed now and C failing, the signatures of C and B are deleted and A's
        // is left alone.
        if (!composant->EstInstalle())
            signatures << composant->SignatureExpansee();
        if (!composant->Installe()) {
            // A component partly installed must not pass for an installed one.
            for (qsizetype i = signatures.size() - 1; i >= 0; --i)
                if (!EstVide(signatures[i]))
                    QFile::remove(CheminHote(signatures[i]));
            throw VekError(QStringLiteral("L'installation de l'application ") + NomAffiche()
                           + QStringLiteral(" n'a pas abouti"));
        }
        if (Catalogue->Arret)
            break;
    }
}

void TAppliPelrick::StockeFichiers(TConteneurZip &archive, const TFileList &fichiers)
{
    const QString nomArchive = Detail().ZipUnstEffectif();
    Catalogue->Trace(QStringLiteral("Stockage des fichiers de désinstallation"));
    if (!archive.StockeListe(fichiers, nomArchive))
        throw VekError(archive.Message);

    Catalogue->Trace(QStringLiteral("Mémorisation du chemin du fichier de paramètres"));
    const QString param = DossierTravail + QStringLiteral("Param.txt");
    // The list was read before this file existed, so Param.txt is not in the application's folder
    // of the archive but only at its root, where TUnInstalleur::GetParamInstall() looks for it.
    // The main parameters cannot be null here: PrepareDossiers() would have thrown.
    EcritTexte(param, Catalogue->ParametresPrincipaux->FileName + QStringLiteral("\r\n"));
    if (QFileInfo::exists(param) && !archive.Stocke(param, QString()))
        throw VekError(archive.Message);

    // Testing for the file first also covers the copy and the marker below, whose own results are
    // not looked at.
    auto stockeALaRacine = [&archive](const QString &fichier) {
        if (!QFileInfo::exists(fichier))
            throw VekError(QStringLiteral("Le fichier ") + EntreGuillemets(fichier)
                           + QStringLiteral(" n'a pas pu être créé"));
        if (!archive.Stocke(fichier, QString()))
            throw VekError(archive.Message);
    };
    // The uninstaller finds a description by the archive's name.
    if (!EstVide(CheminDescription) && QFileInfo(CheminHote(CheminDescription)).isFile()
        && MajSansAccent(Nom) == MajSansAccent(nomArchive)) {
        Catalogue->Trace(QStringLiteral("Stockage du fichier d'information de l'application"));
        const QString copie = DossierTravail + Nom + QStringLiteral(".inf");
        QFile::remove(copie);
        QFile::copy(CheminHote(CheminDescription), copie);
        stockeALaRacine(copie);
    }
    if (TypeInstall == tiMonoposte && SupprLibre) {
        const QString marque = DossierTravail + QStringLiteral("ModeLocal");
        // Opening for writing is enough to create the file; it stays empty, as its presence is the
        // whole message.
        QFile(marque).open(QIODevice::WriteOnly);
        stockeALaRacine(marque);
    }
    if (!archive.Enregistre())
        throw VekError(archive.Message);
}
