/*
 * Builds command lines for gsec, gfix and gbak, runs one at a time, and decides from the exit code
 * and the printed text whether it worked. A public operation fills a Commande and passes it to
 * Lance, which checks that the manager is idle and the tools are present, then calls LanceOutil.
 * That method starts a worker thread and blocks in the progress window's event loop, where
 * AfficheLigne receives the output and FinExecution sets FResultat and closes the window. The F
 * fields describe the current run only, so they must be reset before each worker starts.
 */
#include "UIbManager.h"

#include "ConnectionSettings.h"
#include "DriveTable.h"
#include "FormIbMessage.h"
#include "MessageVek.h"
#include "UParamInstall.h"
#include "UTools.h"
#include "VekError.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kPortParDefaut = 3050;
const QString kLigneTropLongue = QStringLiteral("Ligne trop longue pour le buffer");
const QString kMasque = QStringLiteral("********");

// "gsec.EXE" gives "gsec"; a name without the extension comes back unchanged. Lance appends the
// result to the tools' folder, where the programs have no extension.
QString SansExe(const QString &programme)
{
    return programme.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? programme.chopped(4) : programme;
}

// gsec reads its commands on a line cut at blanks: a name or password holding
// one, a double quote or a control character would make another command of it.
bool PeutAllerAGsec(const QString &valeur)
{
    // A leading dash would make the value read as an option, both on gsec's input and in the
    // argument list of a deletion.
    if (valeur.startsWith(u'-'))
        return false;
    // An empty value passes, which lets the optional names of a new user stay empty. An accented
    // letter passes too, since only blanks, double quotes and control characters are refused.
    return std::none_of(valeur.cbegin(), valeur.cend(),
                        [](QChar c) { return c.isSpace() || c == u'"' || c.category() == QChar::Other_Control; });
}


} // namespace

int PortServeurIB()
{
    // An unset, non-numeric, zero or negative setting falls back to the default: "3051" gives
    // 3051, while "abc" and "0" give 3050.
    bool ok = false;
    const int port = ConnectionSettings::textSetting("VEK_FB_PORT", QString()).toInt(&ok);
    return ok && port > 0 ? port : kPortParDefaut;
}

QString AdresseIB(const QString &host, const QString &chemin)
{
    QString serveur = EstVide(host) ? QStringLiteral("127.0.0.1") : host;
    // The port is written only when it differs from the default. Host "srv" and path "/d/x.gdb"
    // give "srv:/d/x.gdb" on 3050 and "srv/3051:/d/x.gdb" on 3051.
    if (PortServeurIB() != kPortParDefaut)
        serveur += u'/' + QString::number(PortServeurIB());
    return serveur + u':' + chemin;
}

QString AdresseServeurIB(const QString &cheminServeur)
{
    // A single letter before the colon is a drive, not a host.
    const qsizetype colon = cheminServeur.indexOf(u':');
    // The test also covers a missing colon (-1) and a leading one (0). A slash before the colon
    // means that the colon belongs to a path, as in "/data/a:b", so the whole text is then taken
    // as a path of this machine.
    if (colon > 1 && !cheminServeur.left(colon).contains(u'/') && !cheminServeur.left(colon).contains(u'\\'))
        return AdresseIB(cheminServeur.left(colon), cheminServeur.mid(colon + 1));
    return AdresseIB(QString(), CheminHote(cheminServeur));
}

QString MotDePasseSysdba(const TParamInstall &param)
{
    return ConnectionSettings::textSetting("VEK_FB_SYSDBA_PASSWORD", param.GetMotDePasse());
}

// The value runs to the next space or to the end of the text, so it must not contain a space
// itself. "-add bob -pw abc -fname x" becomes "-add bob -pw ******** -fname x". The mask has a
// fixed length and so does not reveal the password's. The search resumes at the mask, which cannot
// match the marker, so the loop ends and later occurrences are masked as well.
QString MasqueMotDePasse(const QString &commande)
{
    static const QString marque = QStringLiteral(" -pw ");
    QString result = commande;
    for (qsizetype at = result.indexOf(marque); at >= 0; at = result.indexOf(marque, at + marque.size())) {
        const qsizetype debut = at + marque.size();
        qsizetype fin = result.indexOf(u' ', debut);
        if (fin < 0)
            fin = result.size();
        result.replace(debut, fin - debut, kMasque);
    }
    return result;
}

QString CheminCopieBase(const QString &fichier)
{
    if (fichier.endsWith(QLatin1String(".gdb"), Qt::CaseInsensitive))
        return fichier.chopped(4) + QStringLiteral(".bak");
    return fichier + QStringLiteral(".bak");
}

// --- Worker ------------------------------------------------------------------------------

TThreadCopy::TThreadCopy(TIbManager *manager, QStringList commande, QByteArray entree,
                         QProcessEnvironment environnement)
    : FManager(manager), FCommande(std::move(commande)), FEntree(std::move(entree)),
      FEnvironnement(std::move(environnement))
{
}

void TThreadCopy::run()
{
    Corps();
}

void TThreadCopy::AfficheLigne(const QString &ligne)
{
    // The blocking call makes the worker wait for the GUI thread, which must therefore be running
    // an event loop; LanceOutil provides it through the window's exec. Called from the GUI thread
    // itself, this would deadlock.
    QMetaObject::invokeMethod(
        FManager, [this, ligne] { FManager->AfficheLigne(ligne); }, Qt::BlockingQueuedConnection);
}

// Runs on the worker thread, and the QProcess is local so that it is created, waited on and
// destroyed in that same thread. The outcome is left in Echec, MessageEchec and ExitCode, which
// FinExecution reads once the thread has ended.
void TThreadCopy::Corps()
{
    Echec = false;
    MessageEchec.clear();
    QProcess process;
    process.setProgram(FCommande.value(0));
    process.setArguments(FCommande.mid(1));
    process.setProcessEnvironment(FEnvironnement);
    // Error output joins standard output, so the texts that AfficheLigne looks for are found
    // whichever channel the tool writes them to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With no input to give, the tool reads an immediate end of file instead of waiting for an
    // answer nobody can type.
    if (FEntree.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        Echec = true;
        MessageEchec = QStringLiteral("Echec du Create Process");
        return;
    }
    if (!FEntree.isEmpty()) {
        process.write(FEntree);
        process.waitForBytesWritten(-1);
        // Closing the channel signals the end of input; without it a tool that reads commands
        // until end of file, as gsec does here, would keep waiting for the next one.
        process.closeWriteChannel();
    }

    // One decoder for the whole output: a character cut between two pieces stays whole.
    QStringDecoder decodeur(QStringDecoder::System);
    QByteArray enAttente;
    bool sauteLF = false; // a CR ended the last line: a LF right after it belongs to it
    // The "-> " prefix marks text printed by the tool. AfficheLigne searches only such lines for
    // signs of success or failure, so the exit code and the messages added here cannot be mistaken
    // for output.
    const auto emet = [&](const QByteArray &octets) { AfficheLigne(QStringLiteral("-> ") + decodeur(octets)); };
    for (;;) {
        // The wait also fails when the process ends, possibly with bytes still buffered, hence the
        // second look at bytesAvailable. The loop stops only when nothing is left to read.
        if (process.bytesAvailable() == 0 && !process.waitForReadyRead(-1) && process.bytesAvailable() == 0)
            break;
        // enAttente is always shorter than kTailleTampon here, because a full buffer is emptied at
        // the end of each turn. The size asked for is thus at least 1; a size of 0 would make the
        // loop spin without progress.
        QByteArray lu = process.read(kTailleTampon - enAttente.size());
        if (sauteLF && !lu.isEmpty()) {
            if (lu.startsWith('\n'))
                lu.remove(0, 1);
            sauteLF = false;
        }
        enAttente += lu;
        for (;;) {
            const auto finLigne = std::find_if(enAttente.cbegin(), enAttente.cend(),
                                               [](char c) { return c == '\r' || c == '\n'; });
            if (finLigne == enAttente.cend())
                break;
            const qsizetype fin = finLigne - enAttente.cbegin();
            emet(enAttente.left(fin));
            qsizetype suite = fin + 1;
            // CR LF counts as one line end even when cut between two reads. With "ab\r" then
            // "\ncd", the first read shows "ab" and sets sauteLF, and the second drops its leading
            // LF instead of showing an empty line.
            if (enAttente[fin] == '\r') {
                if (suite < enAttente.size() && enAttente[suite] == '\n')
                    ++suite;
                else if (suite == enAttente.size())
                    sauteLF = true;
            }
            enAttente.remove(0, suite);
        }
        // Whatever remains has no line end. At 255 bytes it is shown as it stands, followed by the
        // warning, and the buffer is emptied to make room for the next read.
        if (enAttente.size() >= kTailleTampon) {
            emet(enAttente);
            enAttente.clear();
            AfficheLigne(kLigneTropLongue);
        }
    }
    if (!enAttente.isEmpty())
        emet(enAttente);
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::NormalExit) {
        ExitCode = process.exitCode();
        AfficheLigne(QString::number(ExitCode));
    } else {
        ExitCode = -1;
        AfficheLigne(QStringLiteral("Sans résultat"));
    }
}

// An exception leaving a QThread's run would end the whole program. Here the -1 makes FinExecution
// judge the restore as failed, and the exception's text goes to the log.
void TThreadCopyRestore::run()
{
    try {
        Corps();
    } catch (const std::exception &e) {
        ExitCode = -1;
        AfficheLigne(QString::fromLocal8Bit(e.what()));
    }
}

// --- Manager -----------------------------------------------------------------------------

TIbManager::TIbManager(const QString &hostIBServer, const QString &plateforme, const QString &hostIBPath)
    : HostIBServer(hostIBServer), HostIBPath(hostIBPath),
      Plateforme(EstVide(plateforme) ? QString::fromLatin1(kPlateformeNovell) : plateforme)
{
}

TIbManager::~TIbManager() = default;

// Always returns false, so that a caller can record the reason and leave in one statement.
bool TIbManager::Echec(const QString &message)
{
    Message = message;
    return false;
}

QString TIbManager::GetDossierOutils() const
{
    const QString dossier = EstVide(DossierOutils)
        ? ConnectionSettings::textSetting("VEK_FB_TOOLS_FOLDER", QStringLiteral("/usr/bin"))
        : DossierOutils;
    // Only gbak is looked for, and its presence stands for the whole set of tools. The exception
    // is turned into an error window by Lance.
    if (!QFileInfo(QDir(dossier).filePath(QStringLiteral("gbak"))).isExecutable())
        throw VekError(QStringLiteral("Interbase n'est pas installé"));
    return QDir::cleanPath(dossier);
}

QString TIbManager::GetBaseSecurite() const
{
    return ConnectionSettings::textSetting("VEK_FB_SECURITY_DB", AdresseIB(HostIBServer, QStringLiteral("security.db")));
}

// The drive is removed from the file name and cheminLocal put in its place. On Linux, with drive
// "D:" and cheminLocal "/srv/d", "D:\Vek\Base.gdb" becomes "/srv/d/vek/base.gdb" behind the host:
// the lower-casing applies to cheminLocal too. Windows keeps case and backslashes. For any other
// platform, or an empty host, the address is that of this machine's server.
QString TIbManager::GetCheminBase(const QString &fichier, const QString &cheminLocal) const
{
    const QString lecteur = LecteurDe(fichier);
    const QString reste = fichier.mid(lecteur.size());
    if (!EstVide(HostIBServer) && Plateforme == QLatin1String(kPlateformeLinux))
        return AdresseIB(HostIBServer, QString(cheminLocal + reste).replace(u'\\', u'/').toLower());
    if (!EstVide(HostIBServer) && Plateforme == QLatin1String(kPlateformeWindows))
        return AdresseIB(HostIBServer, cheminLocal + reste);
    return AdresseIB(QString(), CheminHote(fichier));
}

// The progress window runs an event loop, so another operation can be requested while a tool is
// working. Refusing it keeps the current run's fields from being overwritten.
void TIbManager::VerifieLibre() const
{
    if (Occupe())
        throw VekError(QStringLiteral("Serveur occupé"));
}

bool TIbManager::Execute(const QString &action, const QString &commande)
{
    const QStringList mots = DecoupeLigneCommande(commande);
    const qsizetype espace = commande.trimmed().indexOf(u' ');
    Commande c;
    // Any folder in the command's first word is dropped, as Lance always takes the tool from its
    // own folder: "gfix.exe -online x" gives the tool "gfix" and the text "-online x".
    c.outil = SansExe(QFileInfo(mots.value(0)).fileName());
    c.texte = MasqueMotDePasse(espace < 0 ? QString() : commande.trimmed().mid(espace + 1));
    c.arguments = mots.mid(1);
    return Lance(action, c);
}

bool TIbManager::AjouteUtilisateur(const QString &utilisateur, const QString &motDePasse, const QString &nom,
                                   const QString &milieu, const QString &prenom)
{
    for (const QString &valeur : {utilisateur, motDePasse, nom, milieu, prenom})
        if (!PeutAllerAGsec(valeur))
            return Echec(QStringLiteral("Le nom, le mot de passe ou l'identité de l'utilisateur Interbase ne peut "
                                        "contenir ni espace, ni guillemet, ni caractère de contrôle, ni commencer par "
                                        "un tiret."));
    // An empty password is written as two double quotes, so that "-pw" still has a value and does
    // not take the next option for one.
    QString ajout = QStringLiteral("-add ") + utilisateur + QStringLiteral(" -pw ")
        + (motDePasse.isEmpty() ? QStringLiteral("\"\"") : motDePasse);
    const std::pair<const char *, const QString *> noms[] = {{" -fname ", &prenom}, {" -mname ", &milieu},
                                                            {" -lname ", &nom}};
    for (const auto &[option, valeur] : noms)
        if (!valeur->isEmpty())
            ajout += QLatin1String(option) + *valeur;
    Commande c;
    c.outil = QStringLiteral("gsec");
    c.texte = MasqueMotDePasse(ajout + QStringLiteral(" -database ") + EntreGuillemets(GetBaseSecurite()));
    c.arguments = QStringList{QStringLiteral("-database"), GetBaseSecurite()};
    // Commands typed to gsec carry no leading dash, so mid(1) removes the one that the displayed
    // form has. The line end makes gsec carry the command out.
    c.entree = ajout.mid(1).toLocal8Bit() + '\n'; // "add <user> -pw <password> ..."
    return Lance(QStringLiteral("Création d'un utilisateur Interbase"), c);
}

bool TIbManager::SupprimeUtilisateur(const QString &utilisateur)
{
    if (!PeutAllerAGsec(utilisateur))
        return Echec(QStringLiteral("Nom d'utilisateur Interbase invalide : « %1 ».").arg(utilisateur));
    Commande c;
    c.outil = QStringLiteral("gsec");
    c.texte = QStringLiteral("-de ") + utilisateur + QStringLiteral(" -database ") + EntreGuillemets(GetBaseSecurite());
    c.arguments = QStringList{QStringLiteral("-delete"), utilisateur, QStringLiteral("-database"), GetBaseSecurite()};
    // Lets FinExecution turn a failed run into a success when the output says "not found", so
    // deleting an absent user can be repeated without error.
    c.absentAccepte = true;
    return Lance(QStringLiteral("Suppression d'un utilisateur Interbase"), c);
}

bool TIbManager::ArreteBase(bool attendre, const QString &cheminLocal)
{
    if (EstVide(FichierBase))
        return Echec(QStringLiteral("Base de données non renseignée"));
    const QString mode = attendre ? QStringLiteral("-attach") : QStringLiteral("-force");
    const QString chemin = GetCheminBase(FichierBase, cheminLocal);
    Commande c;
    c.outil = QStringLiteral("gfix");
    c.texte = QStringLiteral("-shut ") + mode + QStringLiteral(" 1 ") + EntreGuillemets(chemin);
    c.arguments = QStringList{QStringLiteral("-shut"), mode, QStringLiteral("1"), chemin};
    const QString action = attendre ? QStringLiteral("Attente deconnexion des utilisateurs")
                                    : QStringLiteral("Déconnexion de la base de données");
    // Replaces the general message left by Lance with one about connected users, whatever made the
    // run fail.
    if (!Lance(action, c))
        return Echec(QStringLiteral("Des utilisateurs sont connectés à la base de données"));
    return true;
}

bool TIbManager::RemetEnLigne(const QString &cheminLocal)
{
    if (EstVide(FichierBase))
        return Echec(QStringLiteral("Base de données non renseignée"));
    const QString chemin = GetCheminBase(FichierBase, cheminLocal);
    Commande c;
    c.outil = QStringLiteral("gfix");
    c.texte = QStringLiteral("-online ") + EntreGuillemets(chemin);
    c.arguments = QStringList{QStringLiteral("-online"), chemin};
    return Lance(QStringLiteral("Remise en ligne de la base de données"), c);
}

bool TIbManager::CopieBase(const QString &fichier)
{
    const QString copie = CheminHote(CheminCopieBase(FichierBase));
    TFormIbMessage fenetre(QApplication::activeWindow());
    fenetre.LabelAction->setText(QStringLiteral("Création d'une copie de la base"));
    fenetre.LabelBase->setText(FichierBase);
    fenetre.setWindowFlag(Qt::WindowStaysOnTopHint);
    fenetre.show();
    // The copy below blocks the GUI thread, so pending events are handled first to let the window
    // be drawn.
    QApplication::processEvents();
    // QFile::copy refuses to overwrite an existing file, so an earlier copy has to go first.
    QFile::remove(copie);
    const bool copiee = QFile::copy(fichier, copie);
    fenetre.hide();
    if (copiee)
        return true;
    const QString question = QStringLiteral(
        "Le programme n'a pas pu faire une copie de la\r\nbase de données avant de lancer la restauration,\r\n\r\n"
        "Souhaitez-vous quand-même continuer ?");
    if (MessageDlgVek(question, mkConfirmation, mbYes | mbNo, 0, mbNo) == mrYes)
        return true;
    return Echec(QStringLiteral("Abandon de l'utilisateur"));
}

// The order matters: the copy of the existing database and the search for the image come before
// the shutdown, so a refusal by the user or a missing image leaves the database online. A database
// that does not exist yet skips both the copy and the shutdown.
bool TIbManager::Restaure(const QString &cheminLocal)
{
    Message.clear();
    if (EstVide(FichierBase))
        return Echec(QStringLiteral("Base de données à restaurer non précisée\r\n(") + FichierBase + u')');
    const QString base = CheminHote(FichierBase);
    if (QFileInfo::exists(base) && !CopieBase(base))
        return false;
    const QString image = EstVide(FichierImage) ? ChangeExtension(FichierBase, QStringLiteral(".gbk")) : FichierImage;
    if (!QFileInfo::exists(CheminHote(image)))
        return Echec(QStringLiteral("Image de sauvegarde introuvable\r\n(") + image + u')');
    // gfix cannot shut down a database that is not there yet.
    if (QFileInfo::exists(base) && !ArreteBase(true, cheminLocal))
        return false;

    Commande c;
    c.outil = QStringLiteral("gbak");
    // "-verbose" is needed for more than the display: it makes gbak print the closing line without
    // which FinExecution treats even exit code 0 as a failure.
    c.arguments = QStringList{QStringLiteral("-R"), QStringLiteral("-verbose")};
    if (UneTableALaFois)
        c.arguments << QStringLiteral("-one_at_a_time");
    // Any other page size, including an empty one, is left out without an error, and gbak then
    // chooses the size itself.
    if (QStringList{QStringLiteral("1024"), QStringLiteral("2048"), QStringLiteral("4096"), QStringLiteral("8192")}
            .contains(TaillePage))
        c.arguments << QStringLiteral("-p") << TaillePage;
    c.texte = c.arguments.join(u' ');

    // An image on another machine is read from a local copy.
    QString dossierCopie;
    QString imageLue = CheminHote(image);
    const int type = DriveTable::driveType(image);
    if (type != DriveTable::DriveFixed && type != DriveTable::DriveUnknown) {
        dossierCopie = NouveauDossierTemp(QStringLiteral("GBK"));
        const QString copie = dossierCopie + u'/' + QFileInfo(imageLue).fileName();
        if (dossierCopie.isEmpty() || !QFile::copy(imageLue, copie)) {
            if (!dossierCopie.isEmpty())
                SupprimeArborescence(dossierCopie, true);
            return Echec(QStringLiteral("Echec de la copie en local du fichier GBK à restaurer"));
        }
        imageLue = copie;
    }
    const QString chemin = GetCheminBase(FichierBase, cheminLocal);
    // These two must stay last and in this order: LanceOutil takes the second argument from the
    // end as the image whose name it shows.
    c.arguments << imageLue << chemin;
    c.texte += u' ' + EntreGuillemets(imageLue) + u' ' + EntreGuillemets(chemin);
    const bool ok = Lance(QLatin1String(kActionRestauration), c);
    // Lance returns only after the tool has ended, so the temporary copy is no longer being read
    // here.
    if (!dossierCopie.isEmpty())
        SupprimeArborescence(dossierCopie, true);
    return ok;
}

bool TIbManager::Lance(const QString &action, const Commande &commande)
{
    QString dossier;
    try {
        VerifieLibre();
        dossier = GetDossierOutils();
    } catch (const VekError &e) {
        // A run in progress keeps its own action.
        Message = e.message();
        AfficheErreurIB(action, commande.outil + QStringLiteral(".exe ") + commande.texte, {Message});
        return false;
    }
    // Set only once the checks have passed, because LanceOutil compares it with
    // kActionRestauration to choose the worker and the window's label.
    FAction = action;
    const QString programme = dossier + u'/' + commande.outil;
    const QString ligne = EntreGuillemets(programme) + u' ' + commande.texte;
    const bool ok = LanceOutil(commande, programme);
    if (!ok) {
        Message = QStringLiteral("L'action ") + EntreGuillemets(ligne) + QStringLiteral(" n'a pas abouti");
        AfficheErreurIB(FAction, ligne, Log);
    }
    FAction.clear();
    return ok;
}

bool TIbManager::LanceOutil(const Commande &commande, const QString &programme)
{
    FOutil = commande.outil;
    FFinGbak = FErreurGsec = FArretRefuse = FUtilisateurAbsent = false;
    FAbsentAccepte = commande.absentAccepte;
    // Stays at failure until FinExecution has judged the run, so a run without a verdict is never
    // reported as successful.
    FResultat = -1;

    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("ISC_USER"), Utilisateur);
    environnement.insert(QStringLiteral("ISC_PASSWORD"), MotDePasse);

    TFCopyProgressIB fenetre(QApplication::activeWindow());
    FFenetre = &fenetre;
    fenetre.LabelAction->setText(FAction);
    const bool restauration = FAction == QLatin1String(kActionRestauration);
    if (restauration)
        fenetre.LabelBase->setText(QFileInfo(commande.arguments.value(commande.arguments.size() - 2)).fileName());
    const QStringList ligne = QStringList{programme} + commande.arguments;
    FWorker = restauration ? new TThreadCopyRestore(this, ligne, commande.entree, environnement)
                           : new TThreadCopy(this, ligne, commande.entree, environnement);
    // The copy anyone may paste: the command as shown, password masked.
    QApplication::clipboard()->setText(EntreGuillemets(programme) + u' ' + commande.texte);
    // The signal comes from the worker's thread while the manager lives in the GUI thread, so
    // FinExecution is queued and runs inside the exec below.
    connect(FWorker, &QThread::finished, this, &TIbManager::FinExecution);
    // The worker starts once the window is on screen.
    QTimer::singleShot(0, &fenetre, [worker = FWorker] { worker->start(); });
    fenetre.exec();
    Log = fenetre.LignesLog();
    // The window is a local variable; clearing the pointer keeps AfficheLigne and FinExecution
    // from using it after it is destroyed.
    FFenetre = nullptr;
    return FResultat == 0;
}

void TIbManager::AfficheLigne(const QString &ligne)
{
    static const QString pourUtilisateur = QStringLiteral(" for user ");
    QString affichee = ligne;
    const qsizetype at = affichee.indexOf(pourUtilisateur);
    // Cuts just after "for user", dropping the blank and all that follows. The searches below use
    // the shortened text, so words after the name do not count.
    if (at >= 0)
        affichee.truncate(at + pourUtilisateur.size() - 1); // the name that follows is not shown
    if (affichee.startsWith(QLatin1String("->"))) {
        // Each flag stays set once raised, since the telling line may come anywhere in the output.
        FArretRefuse = FArretRefuse || affichee.contains(QLatin1String("shutdown unsuccessful"));
        FErreurGsec = FErreurGsec || affichee.contains(QLatin1String("An error occurred"));
        FUtilisateurAbsent = FUtilisateurAbsent || affichee.contains(QLatin1String("not found"));
        // gbak's closing line, which Firebird's gbak may follow with more lines.
        FFinGbak = FFinGbak
            || (affichee.contains(QLatin1String("gbak")) && affichee.contains(QLatin1String("finishing"))
                && affichee.contains(QLatin1String("closing")));
    }
    if (FFenetre)
        FFenetre->AjouteLigne(affichee);
}

// Exit code 0 is not enough: it becomes -1 if a shutdown was refused, gbak never printed its
// closing line or gsec reported an error. The absent user is considered afterwards, so a deletion
// ending with 0 but printing both "An error occurred" and "not found" goes to -1, then back to 0.
// A tool that could not start stays a failure.
void TIbManager::FinExecution()
{
    TThreadCopy *worker = FWorker;
    // The finished signal is emitted just before the thread really ends; waiting makes it sound to
    // read the results and delete the object.
    worker->wait();
    int resultat = worker->Echec ? -1 : worker->ExitCode;
    if (resultat == 0) {
        if (FArretRefuse || (FOutil == QLatin1String("gbak") && !FFinGbak)
            || (FOutil == QLatin1String("gsec") && FErreurGsec))
            resultat = -1;
    }
    if (resultat != 0 && FAbsentAccepte && FUtilisateurAbsent && !worker->Echec)
        resultat = 0;
    FResultat = resultat;
    if (worker->Echec)
        MessageDlgVek(worker->MessageEchec, mkError, mbOK);
    // Frees the manager before the window closes, so that the next step, such as gbak after gfix
    // in a restore, finds it idle.
    FWorker = nullptr;
    worker->deleteLater();
    if (FFenetre) {
        FFenetre->PermetFermeture();
        FFenetre->accept();
    }
}

// The lines are the run's log when the tool was started, or just the reason when Lance refused to
// start it.
void TIbManager::AfficheErreurIB(const QString &action, const QString &ligne, const QStringList &lignes)
{
    TFormIbErrorMessage fenetre(QApplication::activeWindow());
    fenetre.LabelDesc->setText(action);
    fenetre.AfficheLignes(QStringList{QStringLiteral("La commande :"), ligne, QString(),
                                      QStringLiteral("a retourné le message suivant :")}
                          + lignes);
    fenetre.exec();
}
