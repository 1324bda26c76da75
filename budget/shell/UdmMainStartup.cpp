// TdmMain: the start-up steps of the budget program (temporary folder, log
// client, registry, settings file, installation settings, login, constants,
// euro settings, single-user mark) and the exit that undoes them.
#include "UdmMain.h"

#include "Connexion.h"
#include "DataModuleHelpers.h"
#include "GlobalEuro.h"
#include "Globales.h"
#include "Install.h"
#include "IniFile.h"
#include "KeyRegistry.h"
#include "MessageVek.h"
#include "PrivateFolder.h"
#include "Registry.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "VekError.h"
#include "WindowsPath.h"
#include "dbf_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;

// Brings the budget program up and takes it down again. dmMainCreate runs its steps in a fixed
// order and gives the outcome in DemarrageOK. It uses the log client and settings object made by
// CreeComposantsDemarrage, which therefore has to run first. The registry leads to the settings
// file and, through CreationAliasBDE, to the installation settings; login and OuvreSession come
// after those. FConnecte and FEuroCree record what the session set up, so that dmMainDestroy
// undoes only that.
bool DemarrageOK = false;
TdmMain *dmMain = nullptr;
QString MotDePasseUtilisateur;

namespace {

// Also the last part of the registry key opened by OuvreRegistre: changing this text makes the
// program look for its "Fichier ini" value under another key.
const QString kTitre = QStringLiteral("Préparation Budgétaire");
const QString kCleVek = QStringLiteral("\\SOFTWARE\\Dranvel\\Vek");
const QString kValeurFichierIni = QStringLiteral("Fichier ini");
const QString kNomFichierIni = QStringLiteral("Quillmar.ini");
const QString kDossierWindows = QStringLiteral("C:\\Windows");
const QString kFichierLog = QStringLiteral("c:\\vornax.log");
const QString kDetailAlias = QStringLiteral("TdmMain.CreationAliasBDE");
// Has to stay equal to the first section name in DefaultSettings, where the default FontName read
// by dmMainCreate is written.
const QString kSectionOptions = QStringLiteral("VEK\\Options");
// Closes the list in DefaultSettings; dmMainCreate refuses to go on when the settings file does
// not contain this section.
const QString kDerniereSection = QStringLiteral("VEK\\Mappings\\SACD");
const QString kSousDossierTemp = QStringLiteral("vek/KWEN");
const QString kIncomplete = QStringLiteral("KWEN : Installation incomplète : ");
const QString kDesigneParCle =
    QStringLiteral(" dans le fichier d'initialisation désigné par la clef de registre \"INI_KWEN\".");

// One section of the settings file with its name and value pairs. They are held in a list because
// a QMap would sort them by name and lose the order in which they are written.
struct Section
{
    QString key;
    QList<QPair<QString, QString>> values;
};

// The settings file's defaults, in the order they are written; "<dir>" is the
// program's folder.
const QList<Section> &DefaultSettings()
{
    // Built at the first call and shared by later ones, so callers can keep references into it.
    static const QList<Section> sections = {
        {QStringLiteral("VEK\\Options"),
         {{"ToolBar", "O"}, {"StatusBar", "O"}, {"BigButton", "N"}, {"FontName", ""}}},
        {QStringLiteral("VEK\\Migrate"),
         {{"CCompta", "<dir>/CCompta.txt"}, {"ECompta", "<dir>/ECompta.txt"}, {"Requete", "<dir>/Requete.txt"},
          {"Constante", "O"}, {"CodeGestion", "O"}, {"CloseAfterMigrate", "O"}}},
        {QStringLiteral("VEK\\Mappings\\Pc_chap"),
         {{"CHAPITRE_ID", "CHANUM"}, {"LIBELLE", "CHALIB"}, {"TYPE_CHAPITRE", "CHADR"}, {"CODE_SERVICE", "CHAGS"},
          {"ANNEE", "ANNEE"}, {"ETABLISSEMENT_ID", "ETSNUM2"}}},
        {QStringLiteral("VEK\\Mappings\\PlanC"),
         {{"COMPTE_ID", "NCMPTE"}, {"LIBELLE", "LCMPTE"}, {"TYPE_UTILISATION", "TCMPTE"}, {"ANNEE", "ANNEE"}}},
        {QStringLiteral("VEK\\Mappings\\Plan"), {{"COMPTE_ID", "NCMPTE"}, {"LIBELLE", "LCMPTE"}, {"ANNEE", "ANNEE"}}},
        {QStringLiteral("VEK\\Mappings\\AllConstante"),
         {{"ADRESSE1", "ETSADR1"}, {"ADRESSE2", "ETSADR2"}, {"CODE_POSTAL", "ETSCDP"}, {"VILLE", "ETSVIL"},
          {"CODE_ACADEMIE", "ETSCODACA"}, {"LIBELLE_ACADEMIE", "ETSLACA"}, {"NOM_MINISTERE", "ETSMIN"},
          {"NOM_AG_COMP", "NOMAG"}, {"LIB_AG_COMP", "LIBAG"}, {"NOM_CHEF_ETAB", "ETSCHEF"}, {"TELEPHONE", "ETSTEL"},
          {"COLLECTIVITE_RAT", "ETSCORAT"}, {"LIB_COL_RAT", "ETSLCORAT"}, {"STATUT_JURIDIQUE", "ETSJURI"},
          {"ETABLISSEMENT_ID", "ETSNUM"}}},
        {QStringLiteral("VEK\\Mappings\\Constante"), {{"ETABLISSEMENT_ID", "ETSNUM"}, {"PATRONYME", "ETSNOM"}}},
        {QStringLiteral("VEK\\Mappings\\CodeGestion"),
         {{"GESTION_ID", "COAC"}, {"LIBELLE", "LCOAC"}, {"ETABLISSEMENT_ID", "ETSNUM2"}}},
        {QStringLiteral("VEK\\Mappings\\Lignes"),
         {{"ETABLISSEMENT_ID", "ETSNUM2"}, {"ANNEE", "ANNEE"}, {"CHAPITRE_ID", "CHANUM"}, {"COMPTE_ID", "NCMPTE"},
          {"GESTION_ID", "COAC"}, {"MONTANT", "BUDM"}, {"DATE_SAISIE", "BUDD"}, {"MONTANT_DBM", "BUDCRED"},
          {"TYPE_CHAPITRE", "CHADR2"}}},
        {kDerniereSection, {{"ETABLISSEMENT_ID", "ETSNUM2"}, {"ETAB_ID", "ETSNUM"}, {"PATRONYME", "ETSNOM"}}},
    };
    return sections;
}

// Needs the QCoreApplication object to exist, so it must not be used to initialise a global.
QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

// A start-up step that cannot be done: said to the user and logged.
void EchecDemarrage(const QString &message, const QString &detail)
{
    LogError(QStringLiteral("KWEN : ") + message, detail);
    MsgError(message + QStringLiteral("\n") + detail);
}

} // namespace

// Creates the objects the start-up steps depend on, with this module as their owner. dmMainCreate
// uses ServerLog and KeyIniFile without testing them for null.
void TdmMain::CreeComposantsDemarrage()
{
    // The column side is put in upper case, so the value bound to NOM has to be in upper case too
    // or no user is found.
    tqSelectMotdePasse = new SqlDataSet(QStringLiteral("Select UTILISATEUR_ID, NOM, MOT_DE_PASSE, CONNECTE "
                                                       "from UTILISATEURS Where UPPER(NOM) = :NOM"),
                                        this);
    qrVideID = new SqlDataSet(this);
    KeyIniFile = new TKeyIniFile(this);
    ServerLog = new TServerLog(this);
    ServerLog->SetShowOnError(false);
    ServerLog->SetSaveOnQuit(true);
    // The file name is in place before dmMainCreate activates the log client.
    ServerLog->SetFileName(WindowsPath::resolve(kFichierLog));
}

// --- Temporary folder ----------------------------------------------------

bool CreeDossierTemp(QString *error)
{
    // Cleared first, so that a failed attempt leaves it empty, which SupprimeDossierTemp reads as
    // nothing to remove.
    DossierTemp.clear();
    QString base = QDir::cleanPath(QDir::tempPath());
    // Only the fallback folder has to be created; the system's temporary folder is used as it is.
    if (base.isEmpty() || base.compare(QDir::cleanPath(ProgramFolder()), Qt::CaseInsensitive) == 0) {
        base = WindowsPath::resolve(QStringLiteral("c:\\temp"));
        if (!QDir().mkpath(base)) {
            if (error)
                *error = QStringLiteral("Le dossier « %1 » ne peut pas être créé.").arg(base);
            return false;
        }
    }
    // The caller's error pointer is handed on as it came, so it may be null here too.
    if (!PrivateFolder::ensure(base, kSousDossierTemp, error))
        return false;
    DossierTemp = QDir(base).filePath(kSousDossierTemp) + u'/';
    return true;
}

void SupprimeDossierTemp()
{
    if (DossierTemp.isEmpty())
        return;
    QDir folder(DossierTemp);
    // Hidden and system files are included because one left behind would keep the folder from
    // being removed. Subfolders are not touched.
    const QStringList files = folder.entryList({QStringLiteral("*.tmp")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &file : files)
        QFile::remove(folder.filePath(file));
    // A folder that still holds other files stays.
    QDir().rmdir(DossierTemp);
    // Cleared even when the folder stays, so a second call returns at once.
    DossierTemp.clear();
}

// --- Start-up ------------------------------------------------------------

void TdmMain::OuvreRegistre(Registry &registry)
{
    // The program's key lies under this one, so it is not tried when the parent cannot be opened.
    // Failures are only logged: the caller finds out with hasOpenKey.
    if (!registry.openKey(kCleVek, true)) {
        LogError(QStringLiteral("KWEN : Ouverture impossible de \"") + kCleVek, QString());
        return;
    }
    const QString application = kCleVek + u'\\' + kTitre;
    if (!registry.openKey(application, true))
        LogError(QStringLiteral("KWEN : Ouverture impossible de \"") + application, QString());
}

void TdmMain::dmMainCreate()
{
    // The flag is set before any step, so a second call does nothing even if the first start-up
    // failed.
    if (FCreated)
        return;
    FCreated = true;
    DemarrageOK = true;
    QString dossierTempErreur;
    // A failure here is kept in dossierTempErreur and reported only once GlobalServerLog is set, a
    // few lines below.
    const bool dossierTempOK = CreeDossierTemp(&dossierTempErreur);                     // 1
    // Set before the first early return, so that dmMainDestroy does not try to clear a single-user
    // mark this run has not set.
    FConnecte = false;
    const QString fichierIniDefaut = kDossierWindows + u'\\' + kNomFichierIni;        // 2
    // The object is taken at the first message: the server starts meanwhile.
    ServerLog->ActivateAhead();                                                         // 3
    GlobalServerLog = ServerLog;
    if (!dossierTempOK) {
        EchecDemarrage(QStringLiteral("Création du dossier temporaire impossible."), dossierTempErreur);
        DemarrageOK = false;
        return;
    }

    Registry registry(Registry::RootKey::LocalMachine);                                 // 4
    OuvreRegistre(registry);
    QString fichierIni = fichierIniDefaut;
    // Without an open key the default path is kept and the start-up goes on.
    if (registry.hasOpenKey()) {
        try {
            // On a first run the default path is written and then read back; later runs use
            // whatever path the registry holds. If the registry calls throw, fichierIni still has
            // the default, so this is logged and not fatal.
            if (!registry.valueExists(kValeurFichierIni))
                registry.writeString(kValeurFichierIni, fichierIniDefaut);
            fichierIni = registry.readString(kValeurFichierIni);
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Lecture du chemin du fichier de paramètres impossible"), e.message());
        }
    }
    const QString cheminIni = WindowsPath::resolve(fichierIni);
    // The folder has to be there before InitParametresDefaut writes the file.
    QDir().mkpath(QFileInfo(cheminIni).absolutePath());
    KeyIniFile->SetFileName(cheminIni);
    try {
        InitParametresDefaut();                                                         // 5
    } catch (const VekError &e) {
        EchecDemarrage(QStringLiteral("Le fichier de paramètres « %1 » ne peut pas être écrit.").arg(cheminIni),
                       e.message());
        DemarrageOK = false;
        return;
    }
    NomUtilisateur = QStringLiteral("KWENUSER");                                        // 6
    // Closed before CreationAliasBDE opens the registry through an object of its own.
    registry.closeKey();

    // Without usable installation settings the login is not shown, and mrCancel stands in for its
    // result, so both cases end the start-up by the same test.
    const int connexion = CreationAliasBDE() ? ShowConnexion(*this) : int(mrCancel);    // 7
    // Each test runs only if the one before it passed. OuvreSession comes last because it marks
    // the database as in use: it must not run after a refused login, a requested stop or a missing
    // settings section.
    if (connexion != mrOk || FArretDemande)                                             // 8
        DemarrageOK = false;
    else if (!KeyIniFile->IsOpen() || !IniFile(KeyIniFile->FileName()).sectionExists(kDerniereSection)) // 9
        DemarrageOK = false;
    else if (!OuvreSession())                                                           // 10
        DemarrageOK = false;

    // This part also runs after a failure in the chain above. The section must be selected first
    // because InitParametresDefaut leaves the last one current. An empty FontName, which is the
    // default, keeps PoliceEcran as it was.
    KeyIniFile->SetKey(kSectionOptions);                                                // 11
    QString police;
    KeyIniFile->ReadValue(QStringLiteral("FontName"), police);
    if (!police.isEmpty())
        PoliceEcran = police;
}

// Gathers the defaults into one list and writes them together. It throws when no settings file is
// open, and dmMainCreate turns that into a failed start-up.
void TdmMain::InitParametresDefaut()
{
    if (!KeyIniFile->IsOpen())
        throw FileError(QStringLiteral("Aucun fichier de paramètres n'est ouvert."), KeyIniFile->FileName());
    const QString programFolder = QDir::toNativeSeparators(ProgramFolder());
    QList<IniFile::Entry> entries;
    for (const Section &section : DefaultSettings()) {
        // replace changes its string in place, so it works on a copy and the shared defaults keep
        // "<dir>". With a program folder of D:\App, "<dir>/CCompta.txt" becomes
        // "D:\App/CCompta.txt".
        for (const auto &[name, value] : section.values)
            entries.append({section.key, name, QString(value).replace(QStringLiteral("<dir>"), programFolder)});
    }
    // One save for every default; the last section stays the current key.
    KeyIniFile->WriteValues(entries);
    KeyIniFile->SetKey(DefaultSettings().constLast().key);
}

// Reads the installation settings into FichierIniInstall, ServeurMySQL and DossierInstall. It
// returns true only when the server and the TMP entry are both filled; each refusal is logged with
// its own reason. Fields read before a refusal keep their new value.
bool TdmMain::CreationAliasBDE()
{
    Registry registry(Registry::RootKey::LocalMachine);
    if (!registry.openKey(kCleVek, true))
        LogError(QStringLiteral("KWEN : Ouverture impossible de \"") + kCleVek, kDetailAlias);
    QString fichier;
    bool present = false;
    try {
        // present is set before the value is read, so a value that exists but cannot be read is
        // reported below as an incorrect file and not as a missing key.
        present = registry.hasOpenKey() && registry.valueExists(QStringLiteral("INI_KWEN"));
        if (present)
            fichier = registry.readString(QStringLiteral("INI_KWEN"));
    } catch (const VekError &) {
        fichier.clear(); // a value that is not a path names no file
    }
    if (!present) {
        LogInfo(kIncomplete + QStringLiteral("absence de la clef \"INI_KWEN\" dans la base de registres."), kDetailAlias);
        return false;
    }
    FichierIniInstall = fichier;
    const IniFile ini(WindowsPath::resolve(FichierIniInstall));
    // An absent SRV entry means the file is not the expected one and is reported as incorrect. An
    // entry that is there but empty is left to the ServeurMySQL test, which says that no server is
    // given. A blank path gets the first message.
    if (FichierIniInstall.trimmed().isEmpty() || !ini.readRaw(QStringLiteral("KWEN"), QStringLiteral("SRV"))) {
        LogInfo(kIncomplete + QStringLiteral("le fichier d'initialisation désigné par la clef de registre "
                                             "\"INI_KWEN\" est incorrect."),
                kDetailAlias);
        return false;
    }
    ServeurMySQL = ini.readString(QStringLiteral("KWEN"), QStringLiteral("SRV"));
    if (ServeurMySQL.isEmpty()) {
        LogInfo(kIncomplete + QStringLiteral("aucun serveur spécifié") + kDesigneParCle, kDetailAlias);
        return false;
    }
    DossierInstall = ini.readString(QStringLiteral("KWEN"), QStringLiteral("TMP"));
    if (DossierInstall.isEmpty()) {
        LogInfo(kIncomplete + QStringLiteral("aucun TMP spécifié") + kDesigneParCle, kDetailAlias);
        return false;
    }
    return true;
}

// Step 12: the constants, the euro settings and the single-user mark. Any
// failure ends the start-up before a feature module or window exists.
bool TdmMain::OuvreSession()
{
    try {
        // The installation dialog appears only when the constants are not filled in, and any
        // answer but mrOk ends the start-up.
        if (!IsConstantesRenseignees() && ShowInstall(*this) != mrOk)
            return false;
        // GlobalEuro may already exist. FEuroCree notes that it was created here, so dmMainDestroy
        // deletes this object and not one owned elsewhere.
        if (!GlobalEuro) {
            GlobalEuro = new TGlobalEuro(*this);
            FEuroCree = true;
        }
        if (!GlobalEuro->Load())
            return false;
    } catch (const VekError &e) {
        EchecDemarrage(QStringLiteral("Lecture des constantes de la base impossible."), FilterMessage(e.message()));
        return false;
    }
    const QString verrouillage = QStringLiteral("Verrouillage de la base de données en mono-utilisateur impossible !");
    // The mark comes last: the failures above return before the database is marked, leaving
    // nothing to clear. FConnecte keeps the result for dmMainDestroy.
    FConnecte = EcritMarqueConnecte(true, verrouillage, QStringLiteral("KWEN : ") + verrouillage);
    return FConnecte;
}

// The single-user mark set or cleared in a transaction of its own; a failure
// is rolled back, shown and logged.
bool TdmMain::EcritMarqueConnecte(bool Value, const QString &Message, const QString &MessageLog)
{
    try {
        StartTrans();
        SetConnecte(Value);
        // Committed before true is returned, so callers can take true to mean that the mark is
        // stored and not merely written in an open transaction.
        Commit();
        return true;
    } catch (const DatabaseError &e) {
        try {
            Rollback();
        } catch (const DatabaseError &) {
            // The connection is lost: the server has dropped the work.
        }
        MsgError(Message);
        LogError(MessageLog, e.message());
        return false;
    }
}

// --- Exit ----------------------------------------------------------------

void TdmMain::dmMainDestroy()
{
    // Makes the exit run once, even if it is asked for twice.
    if (FDestroyed)
        return;
    FDestroyed = true;
    // Without a mark set by this run, neither the mark nor the generated-number tables are
    // touched. The purge follows even when clearing the mark failed.
    if (FConnecte) {
        // The log entry keeps its historic spelling ("Déverouillage").
        if (EcritMarqueConnecte(false,
                                QStringLiteral("Déverrouillage de la base de données en mono-utilisateur impossible !"),
                                QStringLiteral("KWEN : Déverouillage de la base de données en mono-utilisateur impossible !")))
            FConnecte = false;
        PurgeGenChrono();
    }
    if (FEuroCree) {
        delete GlobalEuro;
        GlobalEuro = nullptr;
        FEuroCree = false;
    }
    // The global pointer is reset only if it still refers to this log client. This comes after the
    // database work, whose failures are still to be logged.
    if (GlobalServerLog == ServerLog)
        GlobalServerLog = nullptr;
    if (ServerLog->Active())
        ServerLog->SetActive(false);
    // Closing the datasets waits until here because PurgeGenChrono still runs its statements
    // through qrVideID.
    CloseDataSets(this);
}

void TdmMain::PurgeGenChrono()
{
    // Each generated-number table keeps its last row only.
    static const QStringList statements = {
        QStringLiteral("SELECT MAX(ID) FROM gen_chrono_sah INTO @IDG"),
        QStringLiteral("DELETE FROM gen_chrono_sah where ID < @IDG"),
        QStringLiteral("SELECT MAX(ID) FROM gen_chrono_reserve INTO @IDF"),
        QStringLiteral("DELETE FROM gen_chrono_reserve where ID < @IDF"),
    };
    try {
        // Ends any transaction left open, so the purge does not become part of it. If even this
        // fails, the connection is of no use and the purge is given up.
        Rollback();
    } catch (const DatabaseError &) {
        return;
    }
    // Order matters: each SELECT stores the highest ID in a session variable that the next DELETE
    // reads on the same connection. With IDs 5, 6 and 9, @IDG is 9, so 5 and 6 go and 9 stays. An
    // empty table gives NULL, and a comparison with NULL matches no row, so nothing is deleted.
    for (const QString &statement : statements) {
        try {
            qrVideID->setSql(statement);
            qrVideID->execSql();
        } catch (const VekError &) {
            // Housekeeping only: the exit goes on.
        }
    }
    qrVideID->close();
}
