// The actions of a component: restoring an InterBase database and
// registering it for the backup tool, creating an InterBase user, marking the
// application for backup, and running the application's own commands. Each
// failure is written to the session log and reported by a false result; the
// passwords an entry carries never reach the log.

#include "UListAppliPelrick.h"

#include "Cp1252.h"
#include "MessageVek.h"
#include "UDMSvg.h"
#include "UIbManager.h"
#include "UParamInstall.h"
#include "VekError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString kMasque = QStringLiteral("********");
const QString kListeBases = QStringLiteral("ListGDB.dat");
const QString kListeUtilisateurs = QStringLiteral("ListUtil.dat");


// The entry with its password in asterisks: the word after "-PA" of a
// restore, the third word of a user creation.
QString MasqueEntree(const QString &entree)
{
    // Empty parts are kept so that join() gives back the entry with its original spacing; rang
    // therefore counts only the non-empty words. "CREERUTIL DUPONT abc /UNST" becomes "CREERUTIL
    // DUPONT ******** /UNST".
    QStringList mots = entree.split(u' ');
    const bool creation = MajSansAccent(entree.trimmed()).startsWith(QLatin1String("CREERUTIL"));
    int rang = 0;
    for (qsizetype i = 0; i < mots.size(); ++i) {
        if (mots[i].isEmpty())
            continue;
        ++rang;
        if (creation && rang == 3) {
            mots[i] = kMasque;
        } else if (!creation && MajSansAccent(mots[i]) == QLatin1String("-PA")) {
            // Looks past repeated spaces for the word that LitEntreeRestauration would take as the
            // password. A "-PA" at the end of the entry has nothing to mask.
            for (qsizetype j = i + 1; j < mots.size(); ++j) {
                if (!mots[j].isEmpty()) {
                    mots[j] = kMasque;
                    break;
                }
            }
        }
    }
    return mots.join(u' ');
}

// A program given with a drive ("F:\", "\\srv\share") or as a host path runs from there.
bool AUnLecteur(const QString &programme)
{
    return (programme.size() >= 2 && programme[0].isLetter() && programme[1] == u':')
        || programme.startsWith(QLatin1String("\\\\")) || programme.startsWith(u'/');
}

// The name of a Windows or host path, without its folder and extension.
QString NomSansExtension(const QString &chemin)
{
    // Without a separator both searches give -1 and the cut starts at 0. "F:\Outils\maj.exe" gives
    // "maj.exe", then "maj"; only the last extension goes, so "a.b.exe" gives "a.b".
    QString nom = chemin.mid(qMax(chemin.lastIndexOf(u'\\'), chemin.lastIndexOf(u'/')) + 1);
    const qsizetype point = nom.lastIndexOf(u'.');
    return point < 0 ? nom : nom.left(point);
}


// The non-blank lines of a text file; false when it cannot be read.
bool LitLignes(const QString &fichier, QStringList *lignes)
{
    // The lines are added to what the list already holds. An empty file is a success that adds
    // nothing.
    QFile file(CheminHote(fichier));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The two-character ending comes first in the pattern, so that "\r\n" counts as one line break
    // and not two.
    static const QRegularExpression fin(QStringLiteral("\r\n|\r|\n"));
    for (const QString &ligne : Cp1252::decode(file.readAll()).split(fin))
        if (!EstVide(ligne))
            *lignes << ligne;
    return true;
}

bool EcritFichier(const QString &hote, const QByteArray &contenu)
{
    // QSaveFile writes beside the target and replaces it only in commit(), so a failed write
    // leaves the former file as it was. Unbuffered writing lets the size comparison see a short
    // write at once.
    QSaveFile file(hote);
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(contenu) == contenu.size()
        && file.commit();
}

} // namespace

// --- Component ---------------------------------------------------------------------------------

void TComposant::Trace(const QString &ligne) const
{
    // A component without an application or catalogue has nowhere to log, and the line is dropped.
    if (Appli && Appli->Catalogue)
        Appli->Catalogue->Trace(ligne);
}

// Gives the session's parameters and sets *host to the InterBase server's name. The name is empty
// for a stand-alone installation, which works on the local machine; for the other kinds a blank
// name is an error. A normal return also guarantees that Appli and its catalogue exist, which the
// callers rely on.
TParamInstall &TComposant::ParametresIB(QString *host) const
{
    TParamInstall *session = Appli && Appli->Catalogue ? Appli->Catalogue->ParametresSession : nullptr;
    if (!session)
        throw VekError(QStringLiteral("Impossible d'acceder au fichier de paramètres"));
    *host = TypeInstall == tiMonoposte ? QString() : session->HostIBServer;
    if (TypeInstall != tiMonoposte && EstVide(*host))
        throw VekError(
            QStringLiteral("Le nom de la machine sur laquelle est installé le serveur Interbase n'est pas renseigné"));
    return *session;
}

// Runs the component's action list, entries separated by commas, in the order written. The first
// entry that fails ends the list with false, and what earlier entries did is not undone. A stop
// request is looked at between entries only: the current one finishes, and the result is still
// true.
bool TComposant::Installe()
{
    // Only state 1 has work to do; a component in another state counts as a success.
    if (FEtat != 1)
        return true;
    Trace(QStringLiteral("Début de l'installation du composant ") + EntreGuillemets(NomLong));
    // Declared outside the try block so that the handler can name the entry that failed.
    QString entree;
    try {
        QString reste = ActionExpansee();
        while (!EstVide(reste) && !(Appli->Catalogue && Appli->Catalogue->Arret)) {
            entree = NextToken(reste, u',');
            // The folded copy serves only to recognise the action. The entry itself is passed on
            // as written, since its paths and passwords must keep their case.
            const QString pliee = MajSansAccent(entree);
            if (entree.isEmpty())
                continue;
            // Only the beginning is compared here. RestaureBase and CreeUtilisateur check the
            // whole first word again, so "RESTAUREDBX" gets there and is refused as an unknown
            // action.
            if (pliee.startsWith(QLatin1String("RESTAUREDB"))) {
                if (!RestaureBase(entree))
                    throw VekError(QStringLiteral("Echec restauration de la base de données"));
            } else if (pliee.startsWith(QLatin1String("CREERUTIL"))) {
                if (!CreeUtilisateur(entree))
                    throw VekError(QStringLiteral("Echec création de l'utilisateur"));
            } else if (pliee.startsWith(QLatin1String("SAUVEGARDEDB"))) {
                // Only marks the application in the catalogue; no backup runs at this point.
                Appli->MarqueSauvegarde();
            } else {
                // Cut first, so that only the program gets the installer's folder.
                QStringList mots = DecoupeLigneCommande(entree);
                // A program with a drive, a share or a leading slash is left as it is. A relative
                // one is looked for in the installer's folder, or in the running program's own
                // folder when the catalogue names none.
                if (!AUnLecteur(mots.value(0))) {
                    const QString dossier = Appli->Catalogue && !Appli->Catalogue->DossierInstallateur.isEmpty()
                        ? Appli->Catalogue->DossierInstallateur
                        : QCoreApplication::applicationDirPath();
                    QString programme = mots.value(0);
                    // A folder starting with a slash means a host with Unix paths, where a
                    // backslash does not separate folders: "Outils\maj.exe" becomes
                    // "Outils/maj.exe" before it is joined to the folder.
                    if (dossier.startsWith(u'/'))
                        programme.replace(u'\\', u'/');
                    mots[0] = AjouteSeparateur(dossier) + programme;
                }
                const QString ligne = LigneCommande(mots);
                if (!LanceCommande(ligne))
                    throw VekError(QStringLiteral("Echec lancement de la commande ") + ligne);
            }
        }
    } catch (const VekError &e) {
        Trace(QStringLiteral("Echec : (CmdLine=") + MasqueEntree(entree) + QStringLiteral(") ") + e.message());
        return false;
    }
    return true;
}

// Runs one command and judges it by two tests: the exit code must be 0 and, when the component has
// a signature, that signature must then be found. A command may leave a log beside its program,
// under the same name with the extension ".QOB": "F:\Outils\maj.exe" has "F:\Outils\maj.QOB". Its
// lines are copied to the session log.
bool TComposant::LanceCommande(const QString &ligne)
{
    const QString programme = DecoupeLigneCommande(ligne).value(0);
    const QString nomProgramme = NomSansExtension(programme);
    const QString journal = CheminHote(ChangeExtension(programme, QStringLiteral(".QOB")));
    bool avecJournal = !programme.isEmpty();
    if (avecJournal && QFileInfo::exists(journal)) {
        // A log from an earlier run has to go before the start, or its lines would pass for those
        // of this run. When it stays in place, the log is ignored for this command, but the
        // command still runs.
        QFile::remove(journal);
        if (QFileInfo::exists(journal)) {
            Trace(QStringLiteral("AVERTISSEMENT : un fichier de log ") + EntreGuillemets(nomProgramme)
                  + QStringLiteral(" existe déjà et ne peut être supprimé"));
            avecJournal = false;
        }
    }
    Trace(QStringLiteral("Lancement de la commande : ") + ligne);
    const int code = ExecuteEtAttend(ligne);
    if (avecJournal && QFileInfo::exists(journal)) {
        QStringList lignes;
        if (LitLignes(journal, &lignes)) {
            // The program's name goes in front of each line to tell its messages from the
            // installer's own.
            for (const QString &lue : std::as_const(lignes))
                Trace(nomProgramme + QStringLiteral("> ") + lue);
        } else {
            Trace(QStringLiteral("Le log généré par la commande n'a pas pu être récupéré"));
        }
        // Removed whether or not it could be read, so that the next run starts without it.
        QFile::remove(journal);
    }
    QString echec;
    // The signature is looked for only after an exit code of 0; a component without one is judged
    // by the code alone.
    if (code != 0)
        echec = QStringLiteral("Code erreur %1 lors de l'éxecution de : ").arg(code) + ligne;
    else if (!EstVide(Signature) && !EstInstalle())
        echec = QStringLiteral("la commande n'a pas abouti : signature non trouvée (")
            + EntreGuillemets(SignatureExpansee()) + u')';
    if (echec.isEmpty())
        return true;
    Trace(QStringLiteral("Echec du traitement : (CmdLine=") + ligne + QStringLiteral(") \r\n") + echec);
    return false;
}

// Expects "CREERUTIL user password", with an optional "/UNST" that has the user listed for the
// uninstaller. The account is created as SYSDBA on the session's server. Errors raised as VekError
// are logged here and become a false result.
bool TComposant::CreeUtilisateur(const QString &entree)
{
    Trace(QStringLiteral("Création d'un utilisateur Interbase"));
    try {
        const QStringList mots = entree.split(u' ', Qt::SkipEmptyParts);
        if (MajSansAccent(mots.value(0)) != QLatin1String("CREERUTIL"))
            throw VekError(QStringLiteral("Action inconnue"));
        if (mots.size() < 2)
            throw VekError(QStringLiteral("Code utilisateur non renseigné"));
        if (mots.size() < 3)
            throw VekError(QStringLiteral("Mot de passe non renseigné"));
        const QString &utilisateur = mots[1];
        const QString &motDePasse = mots[2];
        // Searched from the fourth word on, so a user name or password containing the same text
        // does not count as the option.
        const bool aSupprimer = MajSansAccent(mots.mid(3).join(u' ')).contains(QLatin1String("/UNST"));
        if (!Appli || !Appli->Catalogue || !Appli->Catalogue->ParametresSession)
            throw VekError(QStringLiteral("Impossible de déterminer le mot de passe de l'utilisateur SYSDBA"));
        QString host;
        const TParamInstall &session = ParametresIB(&host);
        TIbManager manager(host, session.HostPlateforme, session.GetHostIBPath());
        manager.Utilisateur = QStringLiteral("SYSDBA");
        manager.MotDePasse = MotDePasseSysdba(session);
        if (!manager.AjouteUtilisateur(utilisateur, motDePasse))
            throw VekError(QStringLiteral("le processus a échoué"));
        // Reached only when the user was added, so a failed creation leaves nothing in the
        // uninstaller's list.
        if (aSupprimer)
            Appli->AjouteListeDesinstall(kListeUtilisateurs, utilisateur);
    } catch (const VekError &e) {
        Trace(QStringLiteral("Echec de la création d'un utilisateur Interbase : ") + e.message());
        return false;
    }
    return true;
}

namespace {

// What a restore entry says.
struct EntreeRestauration
{
    QString image;   // GBK
    QString base;    // GDB
    QString nom;     // registration name
    QString utilisateur;
    QString motDePasse;
    QString taillePage;
    // Set by "-R": an existing database is restored over instead of being kept.
    bool remplace = false;
    bool uneTable = false;
    // Not used by the restore itself; it is handed to the registration for the backup tool.
    bool dossierTemp = false;
    // Set by "/UNST": the registration name goes into the uninstaller's list after a successful
    // restore.
    bool aSupprimer = false;
};

// Sorts the words into options and up to three positional values: image, database, registration
// name. "RESTAUREDB a.gbk b.gdb -U DUPONT -PA abc -R" gives image a.gbk, database b.gdb, no name,
// the user with his password, and remplace set. Missing values stay empty; RestaureBase checks or
// completes them.
EntreeRestauration LitEntreeRestauration(const QString &entree)
{
    const QStringList mots = entree.split(u' ', Qt::SkipEmptyParts);
    if (MajSansAccent(mots.value(0)) != QLatin1String("RESTAUREDB"))
        throw VekError(QStringLiteral("Action inconnue"));
    EntreeRestauration e;
    QString *const positions[] = {&e.image, &e.base, &e.nom};
    int position = 0;
    for (qsizetype i = 1; i < mots.size(); ++i) {
        const QString pliee = MajSansAccent(mots[i]);
        // Options are compared as whole words, so "-P" and "-PA" do not get mixed up. Those with a
        // value consume the next word through ++i; at the end of the entry value() returns an
        // empty string instead of reading out of range.
        if (pliee == QLatin1String("-U"))
            e.utilisateur = mots.value(++i);
        else if (pliee == QLatin1String("-PA"))
            e.motDePasse = mots.value(++i);
        else if (pliee == QLatin1String("-P"))
            e.taillePage = mots.value(++i);
        else if (pliee == QLatin1String("-R"))
            e.remplace = true;
        else if (pliee == QLatin1String("-O"))
            e.uneTable = true;
        else if (pliee == QLatin1String("/USEWINTMP"))
            e.dossierTemp = true;
        else if (pliee == QLatin1String("/UNST"))
            e.aSupprimer = true;
        else if (!pliee.startsWith(u'-') && position < 3)
            *positions[position++] = mots[i]; // as written: a Linux path keeps its case
    }
    return e;
}

// mkpath() also creates missing parent folders and succeeds when the folder is already there.
void CreeDossierDe(const QString &fichier)
{
    if (!QDir().mkpath(QFileInfo(CheminHote(fichier)).absolutePath()))
        throw VekError(QStringLiteral("Echec création du répertoire du fichier ") + EntreGuillemets(fichier));
}

} // namespace

// Restores the database named by the entry, then registers it for the backup tool. A database that
// exists is kept unless "-R" is given, but it is registered all the same. A failed restore gives
// false; a failed registration only warns.
bool TComposant::RestaureBase(const QString &entree)
{
    Trace(QStringLiteral("Restauration d'une base de donnée (") + MasqueEntree(entree) + u')');
    try {
        EntreeRestauration e = LitEntreeRestauration(entree);
        if (e.image.isEmpty())
            throw VekError(QStringLiteral("Fichier GBK à restaurer non renseigné"));
        if (!QFileInfo(CheminHote(e.image)).isFile())
            throw VekError(QStringLiteral("Fichier GBK à restaurer introuvable\r\n(") + e.image + u')');
        if (e.base.isEmpty())
            throw VekError(QStringLiteral("Fichier GDB à restaurer non renseigné"));
        QString host;
        const TParamInstall &session = ParametresIB(&host);
        // Worked out before the default user is filled in: no user and an explicit SYSDBA are
        // treated alike, and the registration below then receives neither user nor password.
        const bool sysdba = e.utilisateur.isEmpty() || MajSansAccent(e.utilisateur) == QLatin1String("SYSDBA");
        if (e.utilisateur.isEmpty())
            e.utilisateur = QStringLiteral("SYSDBA");
        // Without a third positional word the database's path serves as its registration name.
        if (e.nom.isEmpty())
            e.nom = e.base;
        const QString motDePasse = e.motDePasse.isEmpty() ? session.GetMotDePasse() : e.motDePasse;
        if (!e.remplace && QFileInfo::exists(CheminHote(e.base))) {
            Trace(QStringLiteral("Base de données déjà existante"));
        } else {
            TIbManager manager(host, session.HostPlateforme, session.GetHostIBPath());
            manager.Utilisateur = e.utilisateur;
            // The password given in the entry comes first. Without one, SYSDBA gets the password
            // from MotDePasseSysdba, and another user, such as DUPONT, the session's own.
            manager.MotDePasse = sysdba && e.motDePasse.isEmpty() ? MotDePasseSysdba(session) : motDePasse;
            manager.TaillePage = e.taillePage;
            manager.UneTableALaFois = e.uneTable;
            Restaure(manager, e.image, e.base);
            // Only a database restored here is listed for the uninstaller. One that was already
            // there is not, even with "/UNST".
            if (e.aSupprimer)
                Appli->AjouteListeDesinstall(kListeBases, e.nom);
        }
        // The inner try keeps a registration error away from the outer handler: the database is in
        // place by now, so the user is warned and the method still returns true.
        try {
            Appli->EnregistreBase(e.nom, sysdba ? QString() : e.utilisateur, e.dossierTemp,
                                  sysdba ? QString() : motDePasse);
        } catch (const VekError &erreur) {
            Trace(erreur.message());
            MessageDlgVek(QStringLiteral("La base de données ") + EntreGuillemets(e.base)
                              + QStringLiteral("\r\nn'a pas pu être enregistrée pour l'outil de sauvegarde\r\n\r\n"
                                               "Ceci est un message d'alerte, l'installation va se poursuivre"),
                          mkWarning, mbOK);
        }
    } catch (const VekError &erreur) {
        Trace(QStringLiteral("Echec de la restauration de la base de données : ") + erreur.message());
        return false;
    }
    return true;
}

// The image goes to a temporary file beside the database first: only a
// complete restore replaces the database, which is shut down then (refused
// while users are attached) and kept as its ".bak". A failure leaves the old
// database where it was, online.
void TComposant::Restaure(TIbManager &manager, const QString &image, const QString &base)
{
    CreeDossierDe(image);
    CreeDossierDe(base);
    const QString dossier = DossierDe(base);
    // Only the name is wanted: the file must exist and be removed, so that the restore can create
    // the database under it. Being in the database's folder, it can later take its place by a
    // simple rename.
    const QString temporaire = FichierTemp(dossier, QStringLiteral("GDB"));
    if (temporaire.isEmpty() || !QFile::remove(CheminHote(temporaire)))
        throw VekError(QStringLiteral("impossible de supprimer le fichier temporaire"));
    TGroupeAppli *groupe = Appli->Groupe;
    if (!groupe || !groupe->Unite)
        throw VekError(QStringLiteral("Pas de lecteur réseau associé au groupe ")
                       + (groupe ? groupe->GetNomLong() : QString()));
    const QString cheminLocal = groupe->Unite->GetChemin(0);
    // Clears the files matching GDB*.TMP in the database's folder, including leftovers of earlier
    // runs. After the final rename the new database no longer bears its temporary name and is out
    // of reach of this cleaning.
    auto nettoie = [&dossier] {
        TFileList restes(dossier, faAnyFile, QStringLiteral("GDB*.TMP"));
        restes.Lit(false);
        for (int i = 0; i < restes.Count(); ++i)
            restes.Items(i)->SupprimeFichier();
    };
    manager.FichierImage = image;
    manager.FichierBase = temporaire;
    // Until this succeeds the database in use has not been touched.
    if (!manager.Restaure(cheminLocal)) {
        nettoie();
        throw VekError(manager.Message);
    }
    const QString ancienne = CheminHote(base);
    const QString copie = CheminHote(CheminCopieBase(base));
    if (QFileInfo::exists(ancienne)) {
        // The manager was working on the temporary file and has to be pointed at the old database
        // before the shutdown.
        manager.FichierBase = base;
        if (!manager.ArreteBase(true, cheminLocal)) {
            nettoie();
            throw VekError(manager.Message);
        }
        // QFile::rename() does not overwrite, so the previous ".bak" has to make room first. Only
        // one earlier copy is kept.
        QFile::remove(copie);
        if (!QFile::rename(ancienne, copie)) {
            nettoie();
            throw VekError(QStringLiteral("impossible de supprimer le précédent fichier"));
        }
    }
    if (!QFile::rename(CheminHote(temporaire), CheminHote(base))) {
        // Puts the old database back under its name when the new one could not take it. The test
        // for a free name avoids a rename that would be refused.
        if (QFileInfo::exists(copie) && !QFileInfo::exists(ancienne))
            QFile::rename(copie, ancienne);
        nettoie();
        throw VekError(QStringLiteral("impossible de remplacer le fichier GDB"));
    }
    nettoie();
    if (QFileInfo::exists(copie)) {
        // The copy serves as it was: online. A failure only leaves it shut down.
        manager.FichierBase = CheminCopieBase(base);
        manager.RemetEnLigne(cheminLocal);
    }
}

// --- What the actions leave for the uninstaller ---------------------------------------------------

void TAppliPelrick::AjouteListeDesinstall(const QString &fichier, const QString &ligne) const
{
    // Without a working folder there is no list to keep, and the call does nothing.
    if (DossierTravail.isEmpty())
        return;
    // Joined as it stands, so DossierTravail has to end with its separator.
    const QString chemin = DossierTravail + fichier;
    // The file is read, completed and written again as a whole. Ignoring duplicates keeps one line
    // per name when the same component is installed again.
    TSortedStringList liste(TDuplicates::dupIgnore);
    QStringList lues;
    if (QFileInfo::exists(chemin))
        LitLignes(chemin, &lues);
    for (const QString &lue : std::as_const(lues))
        liste.Add(lue);
    liste.Add(ligne);
    // Written in the encoding that LitLignes reads back, with a line ending after the last name
    // too.
    EcritFichier(chemin, Cp1252::encode(liste.Texts().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Passes the database on to the registry with the session's parameters and the chosen
// establishment code. An empty user and password are what RestaureBase sends for SYSDBA. Missing
// parameters raise a VekError, which RestaureBase turns into a warning.
void TAppliPelrick::EnregistreBase(const QString &nomEnregistrement, const QString &utilisateur, bool useWintmp,
                                   const QString &motDePasse)
{
    if (Catalogue)
        Catalogue->Trace(QStringLiteral("Enregistrement de la base de données pour QOB_Svg"));
    if (!Catalogue || !Catalogue->ParametresSession)
        throw VekError(QStringLiteral("Impossible d'acceder au fichier de paramètres"));
    Catalogue->Registre().EnregistreBase(*Catalogue->ParametresSession, *this, useWintmp, motDePasse, utilisateur,
                                         nomEnregistrement, Catalogue->CodeEtsChoisi());
}

void TAppliPelrick::MarqueSauvegarde()
{
    // Several entries or components can mark the same application, and it is listed once. The list
    // holds the address of this object, which must outlive it.
    if (Catalogue && !Catalogue->Sauvegardes.contains(this))
        Catalogue->Sauvegardes << this;
}
