#pragma once
// The database manager's main data module: its log client, the installation
// mode, the registry settings, the one connection of the administration
// account QobInst, the list of the databases that the installed applications
// declare, the existence and single-use tests, and the work folder of the run.
// The program has no login: the password of QobInst is derived at run time
// from the installer's parameter file and never sent when it cannot be.

#include "ConnectionSettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SqlDataSet;
class TServerLog;

namespace Ostrel {

// The program's version, which every database of the list must accept.
inline const QString kVersionOstrel = QStringLiteral("1.1");
// Where the installation leaves the program's settings.
inline const QString kCleOstrel = QStringLiteral("\\SOFTWARE\\Dranvel\\Ostrel");

extern QString ServeurBDD;          // as the registry writes it; "-" when empty
extern QString FichierListeBases;   // Windows path of the database list
extern bool InstallationLocale;     // False when started with "-SRV" or from a network drive

// One database of the list.
struct TListBase
{
    QString Base;     // database name
    QString User;     // the application's account
    QString Pref;     // prefix of its backup images
    QString Desc;
    QString Init;     // Windows path of its initial image; empty when that file is missing
    qint32 Proc = 0;  // EXECUTE grants a valid backup must hold
    bool Existe = false;
    QString Ver;      // minimum version of the program; "?" when not given
    QString Tri;      // sort key
    QString Routines; // the application whose code a restore makes again (CodeProgramme.h); empty: the image's
};

// One line of the main window's list: its text and its database.
struct ElementListe
{
    QString Texte;
    std::unique_ptr<TListBase> Base;
};

class TdmMain : public QObject
{
    Q_OBJECT
public:
    // What ParamBDD gives.
    enum { ParamIncomplet = 0, ParamOK = 1, ParamErreur = 2 };

    // `arguments`: the command line without the program's name.
    explicit TdmMain(const QStringList &arguments, QObject *owner = nullptr);
    ~TdmMain() override;

    TServerLog *ServerLog;
    // The database chosen in the main window; the window's list owns it.
    TListBase *BaseCourante = nullptr;

    // Reads the registry and sets up the connection without opening it.
    int ParamBDD();
    // The settings of the administration connection: server, port,
    // information_schema, QobInst and its password.
    ConnectionSettings ParametresConnexion() const { return FSettings; }
    // The derived password; never to be sent when IsMotDePasseAdminValide says no.
    QString MotDePasse() const { return FSettings.password; }
    // Logs "Ostrel : Erreur lors du calcul du mot de passe." with its cause and
    // throws DatabaseError when no password could be derived.
    void VerifieMotDePasse() const;

    // The administration connection, opened on its first use after a close.
    QSqlDatabase MyConnection() const;
    // Opens it when closed; DatabaseError (with the cause) when the password
    // could not be derived or the server refuses.
    void OuvreConnexion();
    void FermeConnexion();

    bool BaseExiste(const QString &name);
    // True when no connection works on BaseCourante. Throws on a database error.
    bool JeSuisSeul();
    bool IsServeurDistant() const;

    // The databases of the list in the list's order (greatest TRI first).
    // ConversionError when a PROC is not a whole number, DatabaseError when
    // the existence test fails.
    std::vector<ElementListe> LitListeBases();

private:
    QString FConnectionName;
    ConnectionSettings FSettings;
    QString FCauseMotDePasse;
    SqlDataSet *qrTravail;
};

// The program's one main data module while it lives.
extern TdmMain *dmMain;

// The list sorted by decreasing TRI, compared as bytes, by selection: at each
// position the first greatest key of the rest comes forward.
void TrieListe(std::vector<ElementListe> &elements);

// Makes the run's work folder DossierTemp, fresh: "~<random>_<ticks>" under
// the user's temporary folder, mode 0700. FileError when it cannot be made or
// something stands there already (a folder, a file or a link).
void CreeDossierTemp();
// Makes one new folder of mode 0700; FileError when anything stands there.
void CreeDossierPrive(const QString &path);
// Removes the work folder with everything in it; nothing when none was made.
void SupprimeDossierTemp();

} // namespace Ostrel
