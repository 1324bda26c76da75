#include "Globales.h"

#include "FormatSettings.h"

#include <QDate>
#include <optional>

QString NomUtilisateur;
QString EtabCourant;
QString LibelleEtabCourant;
int AnneeEnCours = 0;
int AnneeExercice = 0;
QDateTime DateTravail;
bool IsNomenclatureRef = false;
QChar StatutEtabCourant;
QChar CodeMetropole;
bool SaisieMajuscules = true;
QString PoliceEcran;
bool IconesLignes = true;
bool LibelleCompteUnique = false;
bool MontantRestant = true;
TServerLog *GlobalServerLog = nullptr;
bool GrandsBoutons = false;
unsigned char ToucheDeplacement = 1;
int ModeFenetres = 41;
int RapportGenerationSAH = 1;
QString VersionApplication;
QString DateVersion;
QString DossierExe;
QString ServeurMySQL;
QString DossierInstall;
QString FichierIniInstall;
QString FormatMontant;
QString MasqueMontant;
TGlobalEuro *GlobalEuro = nullptr;
QChar TypeSACDEtabCourant;
bool IsPiecesImprimees = false;
bool IsEPCPEtabCourant = false;
int NbFenetresEPCP = 0;
QString DestinataireCommandePublique;
int ModeDocument = 0;

namespace {

// The user's settings in force when the program started.
std::optional<FormatSettings> &savedSettings()
{
    static std::optional<FormatSettings> saved;
    return saved;
}

void setStartValues()
{
    const int year = QDate::currentDate().year();
    NomUtilisateur.clear();
    EtabCourant.clear();
    LibelleEtabCourant.clear();
    AnneeEnCours = year;
    AnneeExercice = year + 1;
    DateTravail = QDateTime();
    IsNomenclatureRef = false;
    StatutEtabCourant = QChar();
    CodeMetropole = QChar();
    SaisieMajuscules = true;
    PoliceEcran = QStringLiteral("MS Sans Serif");
    IconesLignes = true;
    LibelleCompteUnique = false;
    MontantRestant = true;
    GlobalServerLog = nullptr;
    GrandsBoutons = false;
    ToucheDeplacement = 1;
    ModeFenetres = 41;
    RapportGenerationSAH = 1;
    VersionApplication = QStringLiteral("13.2");
    DateVersion = QStringLiteral("18 Octobre 2010");
    DossierExe.clear();
    ServeurMySQL.clear();
    DossierInstall.clear();
    FichierIniInstall.clear();
    FormatMontant.clear();
    MasqueMontant.clear();
    GlobalEuro = nullptr;
    TypeSACDEtabCourant = QChar();
    IsPiecesImprimees = false;
    IsEPCPEtabCourant = false;
    NbFenetresEPCP = 0;
    DestinataireCommandePublique.clear();
    ModeDocument = 0;
}

// The variables hold their start values from the load of the program on, also for
// code that runs without the start-of-program routine (tools, tests).
const bool startValuesSet = (setStartValues(), true);

} // namespace

void GlobalesInitialization()
{
    // Our format settings never follow later changes of the system's regional settings,
    // so nothing has to stop them from being reloaded during the run.
    if (!savedSettings())
        savedSettings() = FormatSettings::current();
    FormatSettings::current().decimalSeparator = u'.';
    setStartValues();
}

void GlobalesFinalization()
{
    if (savedSettings()) {
        FormatSettings::current() = *savedSettings();
        savedSettings().reset();
    }
}
