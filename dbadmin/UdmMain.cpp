/*
 * Holds the one administration connection to the MySQL server and the settings shared by the run.
 * The constructor registers the connection under a name of its own, and ParamBDD fills it from the
 * registry along with the globals ServeurBDD and FichierListeBases, so it must come before the
 * calls that open the connection or read the list. BaseExiste, JeSuisSeul and LitListeBases then
 * open it on demand through OuvreConnexion, which checks the derived password first. The work
 * folder functions stand apart and share only DossierTemp.
 */
#include "UdmMain.h"

#include "BaseUtilisee.h"
#include "Cp1252.h"
#include "DriveTable.h"
#include "Globales.h"
#include "IniFile.h"
#include "Registry.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "UPassword.h"
#include "VekError.h"
#include "WindowsPath.h"
#include "dbf_tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostrel {

QString ServeurBDD;
QString FichierListeBases;
bool InstallationLocale = true;
TdmMain *dmMain = nullptr;

namespace {

const QString kDetailParam = QStringLiteral("TdmMain.ParamBDD");
const QString kAdministrateur = QStringLiteral("QobInst");
const QString kBaseSysteme = QStringLiteral("information_schema");

// Qt replaces a connection registered twice under one name, so the counter gives each module its
// own: the first name ends in 0, the next in 1.
QString connectionName()
{
    static int counter = 0;
    return QStringLiteral("OstrelMyConnection%1").arg(counter++);
}

// The integer of a PROC key, as the list's readers have always taken it.
qint32 entierDeListe(const QString &section, const QString &text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    // Surrounding blanks are allowed, so " 12 " gives 12, but an empty text or "12a" throws rather
    // than counting as 0.
    if (!ok)
        throw ConversionError(QStringLiteral("La clé PROC de la section « %1 » vaut « %2 » : ce n'est pas un "
                                             "nombre entier.").arg(section, text));
    return value;
}

// Reads errno, so call it before anything else can overwrite the failed call's code.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A program started from a network drive serves a network installation.
bool SurLecteurReseau(const QString &dossier)
{
    DriveTable::Drive drive;
    return DriveTable::driveOfHostPath(dossier, &drive) && drive.type == DriveTable::DriveRemote;
}

} // namespace

TdmMain::TdmMain(const QStringList &arguments, QObject *owner)
    : QObject(owner), ServerLog(new TServerLog(this)), FConnectionName(connectionName()),
      qrTravail(new SqlDataSet(this))
{
    DossierExe = QCoreApplication::applicationDirPath() + u'/';
    // Without the logging server the client says so once and the program
    // runs without logging.
    ServerLog->SetActive(true);
    GlobalServerLog = ServerLog;
    // Just the first argument is looked at, in either case, so "-srv" works too. A local
    // installation needs both tests to pass.
    InstallationLocale = (arguments.isEmpty() || arguments.first().toUpper() != QStringLiteral("-SRV"))
                         && !SurLecteurReseau(DossierExe);
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FConnectionName);
    qrTravail->setConnectionName(FConnectionName);
    // SCHEMATA has no schema prefix: the query relies on ParamBDD making information_schema the
    // connection's database. BaseExiste binds :base.
    qrTravail->setSql(QStringLiteral("SELECT * FROM SCHEMATA where SCHEMA_NAME = :base"));
    dmMain = this;
}

TdmMain::~TdmMain()
{
    // Another module may have taken over the globals since; they are cleared only while they still
    // point here.
    if (dmMain == this)
        dmMain = nullptr;
    if (GlobalServerLog == ServerLog)
        GlobalServerLog = nullptr;
    ServerLog->SetActive(false);
    qrTravail->close();
    {
        // removeDatabase needs the QSqlDatabase handles gone, or Qt reports the connection as
        // still in use; the braces end this one in time.
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

int TdmMain::ParamBDD()
{
    try {
        Registry registry(Registry::RootKey::LocalMachine);
        if (!registry.openKey(kCleOstrel, true)) {
            ServerLog->AddError(QStringLiteral("Ostrel : Ouverture impossible de \"") + kCleOstrel, kDetailParam);
            return ParamIncomplet;
        }
        const QString valeurIni = InstallationLocale ? QStringLiteral("INI_LOC") : QStringLiteral("INI_RES");
        const QString valeurSrv = InstallationLocale ? QStringLiteral("SRV_LOC") : QStringLiteral("SRV_RES");
        if (!registry.valueExists(valeurIni) || !registry.valueExists(valeurSrv)) {
            ServerLog->AddWarning(QStringLiteral("Ostrel : Installation incomplète : absence des clés de registre"),
                                  kDetailParam);
            return ParamIncomplet;
        }
        // Both globals are set before the file test, so they keep the registry's values even when
        // ParamIncomplet is returned for a missing INI file.
        ServeurBDD = registry.readString(valeurSrv);
        FichierListeBases = registry.readString(valeurIni);
        if (ServeurBDD.isEmpty())
            ServeurBDD = QStringLiteral("-");
        if (!QFileInfo(WindowsPath::resolve(FichierListeBases)).isFile()) {
            ServerLog->AddWarning(QStringLiteral("Ostrel : Installation incomplète : absence du fichier INI"),
                                  kDetailParam);
            return ParamIncomplet;
        }
        // The password is not tested here, so ParamOK does not promise a valid one. The cause is
        // kept in FCauseMotDePasse for VerifieMotDePasse, which OuvreConnexion calls.
        FSettings = ConnectionSettings{ServeurBDD, ConnectionSettings::portSetting(), kBaseSysteme, kAdministrateur,
                                       GetMotDePasseAdmin(FichierListeBases, kMarqueurRozIroda, &FCauseMotDePasse)};
        // QSqlDatabase is a shared handle, so settings applied to this copy reach the registered
        // connection.
        QSqlDatabase db = MyConnection();
        FSettings.applyTo(db);
        return ParamOK;
    } catch (const VekError &e) {
        ServerLog->AddWarning(QStringLiteral("Paramètrage de la connexion : ") + e.message(), kDetailParam);
        return ParamErreur;
    }
}

QSqlDatabase TdmMain::MyConnection() const
{
    return QSqlDatabase::database(FConnectionName, false);
}

void TdmMain::OuvreConnexion()
{
    QSqlDatabase db = MyConnection();
    if (db.isOpen())
        return;
    VerifieMotDePasse();
    FSettings.open(db);
}

void TdmMain::VerifieMotDePasse() const
{
    if (IsMotDePasseAdminValide(FSettings.password))
        return;
    const QString cause = QStringLiteral("Mot de passe du compte %1 indisponible : %2").arg(kAdministrateur,
                                                                                            FCauseMotDePasse);
    ServerLog->AddError(QStringLiteral("Ostrel : Erreur lors du calcul du mot de passe."), cause);
    throw DatabaseError(cause);
}

void TdmMain::FermeConnexion()
{
    qrTravail->close();
    QSqlDatabase db = MyConnection();
    db.close();
}

bool TdmMain::BaseExiste(const QString &name)
{
    OuvreConnexion();
    qrTravail->setParam(QStringLiteral("base"), name);
    qrTravail->open();
    const bool found = !qrTravail->isEmpty();
    qrTravail->close();
    return found;
}

bool TdmMain::JeSuisSeul()
{
    // With no base chosen the answer is yes, and the server is not contacted.
    if (!BaseCourante)
        return true;
    OuvreConnexion();
    return AucuneAutreConnexion(MyConnection(), BaseCourante->Base);
}

bool TdmMain::IsServeurDistant() const
{
    return ServeurBDD.toLower() != QStringLiteral("localhost");
}

// Builds one element per section of the INI file. An exception from one section abandons the whole
// list. BaseExiste opens the connection at the first section if it is closed.
std::vector<ElementListe> TdmMain::LitListeBases()
{
    const IniFile liste(WindowsPath::resolve(FichierListeBases));
    std::vector<ElementListe> elements;
    for (const QString &section : liste.readSections()) {
        auto base = std::make_unique<TListBase>();
        base->Base = liste.readString(section, QStringLiteral("BASE"));
        base->User = liste.readString(section, QStringLiteral("USER"));
        base->Pref = liste.readString(section, QStringLiteral("PREF"));
        base->Desc = liste.readString(section, QStringLiteral("DESC"));
        base->Init = liste.readString(section, QStringLiteral("INIT"));
        if (!QFileInfo(WindowsPath::resolve(base->Init)).isFile())
            base->Init.clear();
        base->Existe = BaseExiste(base->Base);
        base->Proc = entierDeListe(section, liste.readString(section, QStringLiteral("PROC")));
        base->Ver = liste.readString(section, QStringLiteral("VER"), QStringLiteral("?")).trimmed();
        base->Tri = liste.readString(section, QStringLiteral("TRI")).trimmed();
        base->Routines = liste.readString(section, QStringLiteral("ROUTINES")).trimmed();
        const QString texte = base->Desc.isEmpty() ? section : base->Desc;
        elements.push_back({texte, std::move(base)});
    }
    TrieListe(elements);
    return elements;
}

void TrieListe(std::vector<ElementListe> &elements)
{
    // Keys compare as Cp1252 bytes, not as Unicode: é (233) ranks above € (128), although € has
    // the higher Unicode value.
    const auto cle = [&](size_t i) { return Cp1252::encode(elements[i].Base->Tri); };
    // Written i + 1 < size() because size() - 1 would wrap round on an empty list.
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        size_t plusGrand = i;
        // The strict comparison picks the first of equal keys, but a swap can still reorder
        // equals: A1, B1, C2 becomes C2, B1, A1.
        for (size_t j = i + 1; j < elements.size(); ++j)
            if (cle(j) > cle(plusGrand))
                plusGrand = j;
        if (plusGrand != i)
            std::swap(elements[i], elements[plusGrand]);
    }
}

// --- The work folder ---------------------------------------------------------

void CreeDossierTemp()
{
    QString base = QDir::cleanPath(QDir::tempPath());
    if (base.isEmpty() || base.compare(QDir::cleanPath(QCoreApplication::applicationDirPath()), Qt::CaseInsensitive) == 0) {
        base = WindowsPath::resolve(QStringLiteral("c:\\temp"));
        QDir().mkpath(base);
    }
    QElapsedTimer ticks;
    ticks.start();
    const QString path = QDir(base).filePath(QStringLiteral("~%1_%2")
                                                 .arg(QRandomGenerator::global()->bounded(2147483647))
                                                 .arg(ticks.msecsSinceReference()));
    CreeDossierPrive(path);
    // Set only once the folder exists, so after a failure SupprimeDossierTemp is not pointed at a
    // folder this run did not make. The final slash lets file names be appended directly.
    DossierTemp = path + u'/';
}

void CreeDossierPrive(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // mkdir refuses whatever stands there already, a link included.
    if (::mkdir(native.constData(), S_IRWXU) != 0)
        throw FileError(QStringLiteral("Le dossier de travail « %1 » ne peut pas être créé : %2.").arg(path, systemReason()),
                        path);
    // The umask cuts the mode given to mkdir: a umask of 0100 would leave 0600. chmod sets exactly
    // 0700.
    if (::chmod(native.constData(), S_IRWXU) != 0)
        throw FileError(QStringLiteral("Les droits du dossier de travail « %1 » ne peuvent pas être restreints : %2.")
                            .arg(path, systemReason()),
                        path);
}

void SupprimeDossierTemp()
{
    // QDir takes an empty path as the current folder, so without this test that folder would be
    // removed.
    if (DossierTemp.isEmpty())
        return;
    // Links inside are removed, never followed.
    QDir(DossierTemp).removeRecursively();
    DossierTemp.clear();
}

} // namespace Ostrel
