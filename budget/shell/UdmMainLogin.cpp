// TdmMain: the connection of the application account, the login against
// UTILISATEURS and the single-user lock.
#include "UdmMain.h"
#include "UserPassword.h"

#include "BaseUtilisee.h"
#include "Connexion.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "Intro.h"
#include "PasswordHash.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "Tools.h"
#include "UPassword.h"

#include <QSqlError>
#include <atomic>

namespace {

const QString kAdministrateur = QStringLiteral("QobInst");
// Present on every MySQL server, so the administration connection does not depend on the
// application's own database.
const QString kBaseAdministration = QStringLiteral("information_schema");

// The client's own errors when the server cannot be reached at all.
bool isServerUnreachable(int nativeError)
{
    return nativeError == 2002 || nativeError == 2003 || nativeError == 2005 || nativeError == 2006
           || nativeError == 2013;
}

// Login tests these codes only around OpenConnection, where they lead to the advice to initialise
// the database and to the end of the program.
bool isInitialisationError(int nativeError)
{
    return nativeError == MySqlError::UnknownDatabase || nativeError == MySqlError::AccessDenied
           || nativeError == MySqlError::DatabaseAccessDenied;
}

// A message box shown during the login, with the dialog's keep-in-front
// timer paused so that the box stays above it.
void PendantConnexion(const std::function<void()> &showBox, bool resume = true)
{
    // Without a login dialog there is no timer to pause, and the box is simply shown.
    if (dlgConnexion)
        dlgConnexion->SuspendTopThread(false);
    showBox();
    // Callers about to stop the program pass resume as false, so that the timer is not started
    // again.
    if (resume && dlgConnexion)
        dlgConnexion->SuspendTopThread(true);
}

void AvertitPendantConnexion(const QString &message, bool resume = true)
{
    PendantConnexion([&message] { MsgWarning(message); }, resume);
}

// The administration connection of one detection, removed on every way out.
class AdminConnection
{
public:
    AdminConnection()
    {
        // Qt replaces a connection registered under a name already in use, so the counter gives
        // each object its own: CnxSeul0, then CnxSeul1.
        static std::atomic<int> counter{0};
        FName = QStringLiteral("CnxSeul%1").arg(counter++);
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FName);
    }
    // The inner block ends the life of db before removeDatabase, because Qt requires that no
    // handle to the connection remains at that point. The false argument fetches the handle
    // without opening the connection.
    ~AdminConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(FName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FName);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(FName, false); }

private:
    QString FName;
};

} // namespace

// Prepares the connection without opening it, which is left to OpenConnection. Returns 1 when the
// settings are applied and 2 after an error message.
int TdmMain::InitConnexion()
{
    try {
        ConnectionSettings settings = DefaultConnectionSettings();
        if (settings.host.trimmed().isEmpty())
            throw ConversionError(QStringLiteral("Aucun serveur MySQL n'est désigné."));
        // Kept only once a host is known; JeSuisSeul later starts from these settings.
        FSettings = settings;
        QSqlDatabase db = Connection();
        FSettings.applyTo(db);
        return 1;
    } catch (const VekError &) {
        MsgError(QStringLiteral("Paramètrage de la base impossible !\nVérifiez les paramètres."));
        return 2;
    }
}

bool TdmMain::Login(const QString &APassword, bool &AutreConnexion)
{
    AutreConnexion = false;
    // Qt applies connection settings when a connection is opened, so the old one is closed before
    // InitConnexion sets new ones.
    CloseConnection();
    if (InitConnexion() != 1) {
        LibereIntro();
        DemandeArret();
        return false;
    }
    bool result = false;
    try {
        // The inner try covers the opening alone. An access refusal raised later, by the
        // administration connection for instance, must not be taken for a database that was never
        // initialised.
        try {
            OpenConnection();
        } catch (const DatabaseError &e) {
            if (!isInitialisationError(e.nativeError()))
                throw;
            AvertitPendantConnexion(QStringLiteral("Veuillez procéder à l'initialisation de la base via l'utilitaire Ostrel."),
                                    false);
            DataModuleHelpers::LogError(QStringLiteral("KWEN : Initialisation non effectuée"), e.message());
            LibereIntro();
            DemandeArret();
            return false;
        }
        DataModuleHelpers::LogInfo(QStringLiteral("KWEN : Base connectée"), QString());
        // Runs before the password check and may raise; the login then fails without the password
        // having been looked at.
        AutreConnexion = IsAutreConnexion();
        result = CheckPassword(APassword);
        if (!result)
            AvertitPendantConnexion(QStringLiteral("Mot de passe incorrect"));
    } catch (const DatabaseError &e) {
        tqSelectMotdePasse->close();
        // The detection may already have set this to true before the error; it is cleared so that
        // a login broken off reports no other connection.
        AutreConnexion = false;
        if (isServerUnreachable(e.nativeError()))
            AvertitPendantConnexion(QStringLiteral("Le serveur de base de données « %1 » ne répond pas.\n"
                                                   "Utilisateur ou mot de passe inconnu(s) du système.")
                                        .arg(FSettings.host));
        else
            AvertitPendantConnexion(QStringLiteral("Utilisateur ou mot de passe inconnu(s) du système."));
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Utilisateur ou mot de passe inconnu(s)"), e.message());
        return false;
    } catch (const VekError &e) {
        tqSelectMotdePasse->close();
        AutreConnexion = false;
        // Not the database's: the user must learn why the login did not go through.
        const QString cause = FilterMessage(e.message());
        PendantConnexion([&cause] { MsgError(QStringLiteral("Erreur inconnue du système :\n") + cause); });
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Erreur inconnue du système"), e.message());
        return false;
    }
    tqSelectMotdePasse->close();
    return result;
}

bool TdmMain::CheckPassword(const QString &APassword)
{
    const std::optional<MotDePasseStocke> stocke = LitMotDePasse(*this, NomUtilisateur);
    // An unknown user and a wrong password give the same answer.
    if (!stocke || !MotDePasseCorrespond(APassword, stocke->Valeur))
        return false;
    // A password the image delivered in clear: accepted once, then protected.
    if (!PasswordHash::isProtected(stocke->Valeur))
        ProtegeMotDePasse(stocke->Id, stocke->Valeur);
    return true;
}

// Replaces a clear password by its protected form after a successful match. A failure is logged
// and goes no further, so it cannot undo the login.
void TdmMain::ProtegeMotDePasse(const QVariant &id, const QString &clear)
{
    try {
        const std::optional<QString> protege = PasswordHash::make(clear);
        if (!protege)
            throw VekError(PasswordHash::kDerivationFailed);
        // The clear value is part of the condition: if the password was changed in the meantime no
        // row matches, and the newer one is not overwritten.
        SqlDataSet update(QStringLiteral("Update UTILISATEURS Set MOT_DE_PASSE = :HASH "
                                         "Where UTILISATEUR_ID = :ID And MOT_DE_PASSE = :CLAIR"),
                          nullptr);
        AttachDataSet(&update);
        update.setParam(QStringLiteral("HASH"), *protege);
        update.setParam(QStringLiteral("ID"), id);
        update.setParam(QStringLiteral("CLAIR"), clear);
        update.execSql();
    } catch (const VekError &e) {
        // The user is logged in; the clear value stays for the next time.
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Protection du mot de passe impossible"), e.message());
    }
}

// Opens a second connection under the administration account and uses it to look for other
// connections to the database of connectionName. Without a valid administration password it
// raises, so the caller gets no answer instead of a wrong one.
bool TdmMain::JeSuisSeul(const QString &connectionName)
{
    QString cause;
    const QString password = GetMotDePasseAdmin(DossierInstall, kMarqueurWinTmp, &cause);
    if (!IsMotDePasseAdminValide(password))
        throw DatabaseError(QStringLiteral("Mot de passe du compte %1 indisponible : %2").arg(kAdministrateur, cause));

    AdminConnection cnxSeul;
    // Declared after cnxSeul, so this handle is destroyed first, as the removal of the connection
    // requires.
    QSqlDatabase admin = cnxSeul.database();
    // A copy is changed, so FSettings keeps describing the application account.
    ConnectionSettings settings = FSettings;
    settings.database = kBaseAdministration;
    settings.user = kAdministrateur;
    settings.password = password;
    settings.open(admin);   // a refusal goes to the caller

    // The database name comes from the application's own connection, because admin is connected to
    // kBaseAdministration.
    const QSqlDatabase own = QSqlDatabase::database(connectionName, false);
    return AucuneAutreConnexion(admin, own.databaseName(), &own);
}

bool TdmMain::IsSeul()
{
    return JeSuisSeul(FConnectionName);
}

bool TdmMain::IsAutreConnexion()
{
    return !IsSeul();
}

// Marks or unmarks the current user in UTILISATEURS, so NomUtilisateur must be set beforehand.
void TdmMain::SetConnecte(bool Value)
{
    tqTravail->setSql(Value ? QStringLiteral("Update UTILISATEURS Set CONNECTE = 'O' Where NOM = :NOM")
                            : QStringLiteral("Update UTILISATEURS Set CONNECTE = 'N' Where NOM = :NOM"));
    tqTravail->setParam(QStringLiteral("NOM"), NomUtilisateur);
    const qint64 rows = tqTravail->execSql();
    // Closed before the test, so that the exception below does not leave the shared tqTravail in
    // use.
    tqTravail->close();
    // No row marked means no mark: the lock would be claimed without being held.
    if (rows == 0)
        throw DatabaseError(QStringLiteral("L'utilisateur %1 est absent de la table UTILISATEURS.").arg(NomUtilisateur));
}
