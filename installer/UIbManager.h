#pragma once
// The InterBase tools manager: the command lines of gsec (server accounts), gfix
// (shutting a database down) and gbak (restoring one), each run on a worker
// thread whose output lines show in a progress window; success is judged from
// the exit code and the tool's output, a failure is reported in a window.
//
// The server is Firebird. Settings: VEK_FB_TOOLS_FOLDER, the tools' folder
// (/usr/bin); VEK_FB_PORT, the server's port (3050); VEK_FB_SECURITY_DB, the
// security database as the tools name it ("<server>:security.db");
// VEK_FB_SYSDBA_PASSWORD, SYSDBA's password (the administration password).
// The account reaches the tool through its own environment (ISC_USER,
// ISC_PASSWORD) and never a command line: gsec reads a new user's password on
// its standard input. Wherever a command is shown or copied, the password
// after "-pw" is asterisks.

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>

class TFCopyProgressIB;
class TIbManager;
class TParamInstall;

// The server's port: VEK_FB_PORT, 3050 by default.
int PortServeurIB();
// How a tool or the driver names a path on a server: "host:path" on the
// default port, "host/port:path" on another. An empty host is this machine's
// server (127.0.0.1), never the embedded engine.
QString AdresseIB(const QString &host, const QString &chemin);
// The same from a path as the parameter file forms it ("host:/path", or a
// path of this machine without host).
QString AdresseServeurIB(const QString &cheminServeur);
// SYSDBA's password: the setting, else the parameter file's administration password.
QString MotDePasseSysdba(const TParamInstall &param);
// The command with asterisks in place of the value after " -pw ".
QString MasqueMotDePasse(const QString &commande);
// "x.gdb" gives "x.bak"; a name without that extension gets ".bak" added.
QString CheminCopieBase(const QString &fichier);

// Runs one tool and reads its output: lines end at CR LF, LF or CR; a text of
// 255 bytes without a line end is shown as a piece followed by "Ligne trop
// longue pour le buffer". Each line is shown on the GUI thread before the
// worker goes on; the exit code is shown last ("Sans résultat" when the tool
// did not end normally).
class TThreadCopy : public QThread
{
    Q_OBJECT
public:
    static constexpr int kTailleTampon = 255;

    TThreadCopy(TIbManager *manager, QStringList commande, QByteArray entree, QProcessEnvironment environnement);

    int ExitCode = -1;
    bool Echec = false;
    QString MessageEchec;

protected:
    void run() override;
    virtual void Corps();
    // Hands the line to the GUI thread and waits until it is shown.
    void AfficheLigne(const QString &ligne);

private:
    TIbManager *FManager;
    QStringList FCommande;
    QByteArray FEntree;
    QProcessEnvironment FEnvironnement;
};

// The worker of a restore: a failure escaping its body ends the run as a
// failure shown in the log.
class TThreadCopyRestore : public TThreadCopy
{
    Q_OBJECT
public:
    using TThreadCopy::TThreadCopy;

protected:
    void run() override;
};

class TIbManager : public QObject
{
    Q_OBJECT
public:
    static constexpr char kActionRestauration[] = "Restauration d'une base de données";

    // An empty host is a local manager; an empty platform is "NOVELL".
    TIbManager(const QString &hostIBServer, const QString &plateforme = {}, const QString &hostIBPath = {});
    ~TIbManager() override;

    bool AjouteUtilisateur(const QString &utilisateur, const QString &motDePasse, const QString &nom = {},
                           const QString &milieu = {}, const QString &prenom = {});
    // A user the server does not know counts as deleted.
    bool SupprimeUtilisateur(const QString &utilisateur);
    // Restores FichierImage (FichierBase with ".gbk" when empty) into FichierBase;
    // cheminLocal is the server's folder of the drive holding the database.
    bool Restaure(const QString &cheminLocal);
    bool ArreteBase(bool attendre, const QString &cheminLocal);
    // Brings FichierBase, shut down, back online.
    bool RemetEnLigne(const QString &cheminLocal);
    // Runs one tool; the command's first word names it.
    bool Execute(const QString &action, const QString &commande);

    // VekError "Interbase n'est pas installé" when the folder has no gbak.
    QString GetDossierOutils() const;
    QString GetBaseSecurite() const;
    QString GetCheminBase(const QString &fichier, const QString &cheminLocal) const;
    bool Occupe() const { return FWorker != nullptr; }
    // VekError "Serveur occupé" while a tool runs.
    void VerifieLibre() const;

    QString HostIBServer;
    QString HostIBPath;
    QString Plateforme;
    QString DossierOutils; // empty: the setting
    QString FichierBase;
    QString FichierImage;
    QString Utilisateur = QStringLiteral("SYSDBA");
    QString MotDePasse;
    QString TaillePage;
    bool UneTableALaFois = false;
    // The last failure, and the output lines of the last run as the window showed them.
    QString Message;
    QStringList Log;

private:
    friend class TThreadCopy;

    struct Commande
    {
        QString outil;        // "gsec", "gfix", "gbak", without ".exe"
        QString texte;        // as shown, after the tool's name, password masked
        QStringList arguments;
        QByteArray entree;    // the tool's standard input
        bool absentAccepte = false;
    };

    bool Echec(const QString &message);
    bool Lance(const QString &action, const Commande &commande);
    bool LanceOutil(const Commande &commande, const QString &ligne);
    void AfficheLigne(const QString &ligne);
    void FinExecution();
    void AfficheErreurIB(const QString &action, const QString &ligne, const QStringList &lignes);
    bool CopieBase(const QString &fichier);

    QString FAction;
    TThreadCopy *FWorker = nullptr;
    TFCopyProgressIB *FFenetre = nullptr;
    int FResultat = -1;
    // What the tool printed, as far as success depends on it.
    QString FOutil;
    bool FFinGbak = false;
    bool FErreurGsec = false;
    bool FArretRefuse = false;
    bool FUtilisateurAbsent = false;
    bool FAbsentAccepte = false;
};
