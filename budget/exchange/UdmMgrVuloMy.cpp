/*
 * Opens a second MySQL connection, found through the registry and an INI file, and decides from
 * its data whether an establishment can be migrated. ConnexionSource sets the connection up and
 * opens it; the establishment list and the checks read through it afterwards.
 * ControleEtablissement runs the checks in turn, nearly all through the one work query qrTravail,
 * so each closes it before the next begins. The last check also writes the currency settings under
 * the migration key of the parameter file.
 */
#include "UdmMgrVuloMy.h"

#include "DataModuleHelpers.h"
#include "GlobalEuro.h"
#include "Globales.h"
#include "IniFile.h"
#include "KeyRegistry.h"
#include "MessageVek.h"
#include "Registry.h"
#include "SqlDataSet.h"
#include "SqlBatchInsert.h"
#include "ServerCollation.h"
#include "Tools.h"
#include "UdmMain.h"
#include "VekError.h"
#include "WaitCursor.h"
#include "WindowsPath.h"

#include <QSqlDatabase>

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::LogWarning;

TdmMigrateVuloMy *dmMigrateVuloMy = nullptr;

namespace {

const QString kCleVek = QStringLiteral("\\SOFTWARE\\Dranvel\\VEK");
const QString kValeurIni = QStringLiteral("INI_ZELK_2010");
const QString kSectionIni = QStringLiteral("ZELK2010");
const QString kDetailCreation = QStringLiteral("TdmMgfVulo.CreationAliasBDEWindows");
const QString kDetailServeur = QStringLiteral("TdmMigrateVuloMy.CreationCnxWindows");
const QString kDetailAssistant = QStringLiteral("Assistant migration");
const QString kSectionMigration = QStringLiteral("VEK\\MIGRATE");

// Only establishments flagged 'O' in ZELK are offered.
const QString kEtablissements = QStringLiteral("Select ETABLISSEMENT_ID, PATRONYME, TYPE_SACD\n"
                                               "From ETABLISSEMENTS\n"
                                               "Where ZELK = 'O'\n"
                                               "Order By ETABLISSEMENT_ID");
const QString kExercice = QStringLiteral("select ANNEE_EXERCICE from CONSTANTES");
// IMPUTATIONS is tied to an establishment through its chapter, hence the join.
const QString kImputations = QStringLiteral(
    "select count(*) from IMPUTATIONS I join CHAPITRES C on C.CHAPITRE_ID = I.CHAPITRE_ID "
    "where C.ETABLISSEMENT_ID = :AEtab");
// The first operation in OPERATION_ID order, so that the answer never
// depends on how the server stores the rows.
const QString kOperations = QStringLiteral(
    "select O.OPERATION_ID, B.PROVISOIRE_EXECUTOIRE, B.CONFIRME from OPERATIONS O "
    "join OPERATIONS_BI B on B.OPERATION_ID = O.OPERATION_ID "
    "where O.ETABLISSEMENT_ID = :AEtab and O.ORIGINE = 'I' order by O.OPERATION_ID limit 1");
const QString kSah = QStringLiteral("select SAH_ID from ETABLISSEMENTS where ETABLISSEMENT_ID = :AEtab");
const QString kMonnaie = QStringLiteral("select EXPRESSION_EURO_ID, CODE_METROPOLE, EURO_DATE_2 from CONSTANTES");

// A check that failed: its box, then its warning in the log.
bool Refus(const QString &box, const QString &log)
{
    // Always returns false, so that a check can end with "return Refus(...)".
    MsgWarning(box);
    LogWarning(log, kDetailAssistant);
    return false;
}

} // namespace

// The connection name ends with this object's address in hexadecimal, so two modules alive
// together cannot share a Qt connection. The data sets receive the name only; the connection
// itself is added later by CreationCnxWindows.
TdmMigrateVuloMy::TdmMigrateVuloMy(TdmMain &dm, QObject *owner)
    : QObject(owner), FdmMain(dm),
      FConnectionName(QStringLiteral("MyConnectionZelk-%1").arg(quintptr(this), 0, 16))
{
    qrEtabMy = new SqlDataSet(kEtablissements, this);
    qrTravail = new SqlDataSet(this);
    tqSourceMy = new SqlDataSet(this);
    for (SqlDataSet *source : {qrEtabMy, qrTravail, tqSourceMy})
        source->setConnectionName(FConnectionName);
}

// Whatever may hold a query is closed or released first, because Qt requires that no query be in
// use on a connection when removeDatabase is called.
TdmMigrateVuloMy::~TdmMigrateVuloMy()
{
    for (SqlDataSet *source : {qrEtabMy, qrTravail, tqSourceMy})
        source->close();
    tqInsertion.reset();
    if (QSqlDatabase::contains(FConnectionName)) {
        // The handle is a temporary that is gone at the end of the statement, so none is left when
        // the connection is removed. The false keeps Qt from opening the connection just to close
        // it.
        QSqlDatabase::database(FConnectionName, false).close();
        QSqlDatabase::removeDatabase(FConnectionName);
    }
}

QString TdmMigrateVuloMy::NomBaseSource()
{
    return ConnectionSettings::textSetting("VEK_MIGRATION_DB_NAME", QStringLiteral("vek2010"));
}

QString TdmMigrateVuloMy::UtilisateurSource()
{
    return ConnectionSettings::textSetting("VEK_MIGRATION_DB_USER", QStringLiteral("VEKUSER2010"));
}

QString TdmMigrateVuloMy::MotDePasseSource()
{
    return ConnectionSettings::textSetting("VEK_MIGRATION_DB_PASSWORD", QStringLiteral("zqv"));
}

// Follows the chain registry value, INI file, server name, and stops with 0 at the first missing
// link. It only fills in the connection; opening it is left to ConnexionSource.
int TdmMigrateVuloMy::CreationCnxWindows()
{
    Registry registry(Registry::RootKey::LocalMachine);
    // A key that cannot be opened is only logged here: hasOpenKey is then false below, and the
    // method ends with 0.
    if (!registry.openKey(kCleVek, true))
        LogError(QStringLiteral("KWEN : Ouverture impossible de \"") + kCleVek, kDetailCreation);
    const auto incomplete = [](const QString &why, const QString &detail) {
        LogInfo(QStringLiteral("KWEN : Installation de la Comptabilité budgétaire incomplète : ") + why, detail);
        MsgWarning(QStringLiteral("KWEN : L'installation de l'application \"Comptabilité budgétaire\" est incomplète.\n"
                                  "Impossible pour KWEN de se connecter à la base ZELK."));
        return 0;
    };
    QString fichier;
    try {
        if (registry.hasOpenKey() && registry.valueExists(kValeurIni))
            fichier = registry.readString(kValeurIni);
        else
            return incomplete(QStringLiteral("absence de la clef \"INI_ZELK_2010\" dans la base de registres."),
                              kDetailCreation);
    } catch (const VekError &) {
        fichier.clear(); // a value that is not a path names no file
    }
    const IniFile ini(WindowsPath::resolve(fichier));
    // A blank path is tested first, so the INI file is not read for it. A missing SRV key is
    // reported here; one that is present but empty passes and is caught by the next test, with its
    // own log text.
    if (fichier.trimmed().isEmpty() || !ini.readRaw(kSectionIni, QStringLiteral("SRV")))
        return incomplete(QStringLiteral("pas de clef SRV dans la section [ZELK2010] du fichier désigné par la clef "
                                         "de registre \"INI_ZELK_2010\"."),
                          kDetailCreation);
    const QString serveur = ini.readString(kSectionIni, QStringLiteral("SRV"));
    if (serveur.isEmpty())
        return incomplete(QStringLiteral("aucun serveur spécifié dans la section [ZELK2010] du fichier désigné par la "
                                         "clef de registre \"INI_ZELK_2010\"."),
                          kDetailServeur);

    FSettings = {serveur, ConnectionSettings::portSetting(), NomBaseSource(), UtilisateurSource(), MotDePasseSource()};
    // A second call reuses the connection, since adding one under a name already in use would
    // replace it beneath the data sets.
    QSqlDatabase db = QSqlDatabase::contains(FConnectionName)
                          ? QSqlDatabase::database(FConnectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FConnectionName);
    // Qt gives an invalid database when the QMYSQL driver cannot be loaded.
    if (!db.isValid()) {
        MsgError(QStringLiteral("KWEN : Création de l'alias BDE ZELK Windows impossible !\nVérifiez les paramètres."));
        return 2;
    }
    FSettings.applyTo(db);
    // Set once the settings are applied and not cleared afterwards, which is why IsConnected also
    // asks whether the connection is open.
    FConfigured = true;
    return 1;
}

// Closes the data sets, then the connection, before reading the settings again, because Qt applies
// new connection values only when a connection is opened. Every refusal has already shown its box
// in CreationCnxWindows, so none is added here.
bool TdmMigrateVuloMy::ConnexionSource()
{
    for (SqlDataSet *source : {qrEtabMy, qrTravail, tqSourceMy})
        source->close();
    if (QSqlDatabase::contains(FConnectionName))
        QSqlDatabase::database(FConnectionName, false).close();
    if (CreationCnxWindows() != 1)
        return false;
    WaitCursor wait;
    QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
    try {
        FSettings.open(db);
    } catch (const DatabaseError &e) {
        wait.restore();
        MsgError(QStringLiteral("KWEN : Connexion à la BD ZELK Windows impossible : ") + e.message());
        return false;
    }
    LogInfo(QStringLiteral("KWEN : Base Zelk Windows MySQL connectée"), QString());
    return true;
}

bool TdmMigrateVuloMy::IsConnected() const
{
    return FConfigured && QSqlDatabase::contains(FConnectionName)
           && QSqlDatabase::database(FConnectionName, false).isOpen();
}

// Only trailing blanks are removed, so the result can still be used as a key in the source;
// EtabBudget turns it into the budget database's form. For example, "0123a  " gives "0123a" here
// and "0123A" there.
QString TdmMigrateVuloMy::EtabSelectionne() const
{
    if (!qrEtabMy->isOpen() || qrEtabMy->isEmpty())
        return {};
    return DataModuleHelpers::TrimRight(qrEtabMy->value(QStringLiteral("ETABLISSEMENT_ID")).toString());
}

QString TdmMigrateVuloMy::EtabBudget(const QString &EtabSource)
{
    return ServerCollation::upper(EtabSource.trimmed());
}

// The budget database is asked with the converted number, while the log keeps the source's
// spelling. A migrated establishment is logged again at each call.
bool TdmMigrateVuloMy::dsEtabVudUridChange()
{
    const QString etab = EtabSelectionne();
    if (etab.isEmpty())
        return false;
    if (!FdmMain.IsMigrated(EtabBudget(etab)))
        return false;
    LogWarning(QStringLiteral("KWEN : L' établissement %1 a déjà effectué sa migration.").arg(etab), kDetailAssistant);
    return true;
}

// --- The checks --------------------------------------------------------------

QVariant TdmMigrateVuloMy::Valeur(const QString &Sql, const QString &Etab)
{
    // The statement goes in first, since the parameter test below concerns the new text: the year
    // query has no AEtab, the others run through here do.
    qrTravail->setSql(Sql);
    DataModuleHelpers::ClosedAfter closer(qrTravail);
    if (qrTravail->hasParam(QStringLiteral("AEtab")))
        qrTravail->setParam(QStringLiteral("AEtab"), Etab);
    qrTravail->open();
    // The value is taken before the closer's destructor runs. No row gives a null QVariant, which
    // the callers treat as a failed or negative answer.
    return qrTravail->isEmpty() ? QVariant() : qrTravail->value(0);
}

// The first refusal ends the sequence, so the user sees one box and not several. ControleSah never
// refuses; it only fills Sah, which stays false if an earlier check fails. The currency check
// comes last because it writes settings, which must not happen for an establishment refused by
// another check.
TdmMigrateVuloMy::TControle TdmMigrateVuloMy::ControleEtablissement(const QString &Etab, bool &Sah)
{
    Sah = false;
    try {
        if (!ControleExercice() || !ControleImputations(Etab) || !ControleOperations(Etab))
            return TControle::Refuse;
        Sah = ControleSah(Etab);
        if (!ControleMonnaie())
            return TControle::Refuse;
    } catch (const VekError &e) {
        qrTravail->close();
        LogError(QStringLiteral("KWEN : Erreur lors du contrôle de la Comptabilité budgétaire Windows"),
                 kDetailAssistant + QStringLiteral(" : ") + e.message());
        return TControle::EchecSource;
    }
    return TControle::Reussi;
}

bool TdmMigrateVuloMy::ControleExercice()
{
    // The source must be exactly one year behind: with AnneeExercice at 2011, only 2010 passes.
    // The null test keeps a missing year from counting as 0.
    const QVariant annee = Valeur(kExercice);
    if (!annee.isNull() && annee.toInt() + 1 == AnneeExercice)
        return true;
    return Refus(QStringLiteral("L'exercice de la Comptabilité budgétaire à importer ne correspond pas."),
                 QStringLiteral("KWEN : L'exercice de la Comptabilité budgétaire à importer ne correspond pas. "
                                "Migration impossible"));
}

bool TdmMigrateVuloMy::ControleImputations(const QString &Etab)
{
    if (Valeur(kImputations, Etab).toLongLong() > 0)
        return true;
    return Refus(QStringLiteral("Le budget de l'exercice en cours n'a pas été saisi.\n"
                                "Initialisez l'établissement (dans le menu Utilitaires)."),
                 QStringLiteral("KWEN : Le budget n'est pas saisi. Migration impossible"));
}

// Reads two columns of one row, so it uses the work query directly rather than Valeur. No
// operation at all is refused like one that is not executory or not confirmed.
bool TdmMigrateVuloMy::ControleOperations(const QString &Etab)
{
    qrTravail->setSql(kOperations);
    DataModuleHelpers::ClosedAfter closer(qrTravail);
    qrTravail->setParam(QStringLiteral("AEtab"), Etab);
    qrTravail->open();
    if (!qrTravail->isEmpty()
        && qrTravail->value(QStringLiteral("PROVISOIRE_EXECUTOIRE")).toString().startsWith(u'E')
        && qrTravail->value(QStringLiteral("CONFIRME")).toString().startsWith(u'O'))
        return true;
    return Refus(QStringLiteral("Le budget n'est pas exécutoire et validé."),
                 QStringLiteral("KWEN : Le budget n'est pas exécutoire et validé. Migration impossible"));
}

bool TdmMigrateVuloMy::ControleSah(const QString &Etab)
{
    const QVariant sah = Valeur(kSah, Etab);
    // Null, zero and text that is not a number all mean no service, since toLongLong gives 0 for
    // such text.
    return !sah.isNull() && sah.toLongLong() != 0;
}

// The source's national currency against the budget database's: a
// different one is migrated only when the user says so.
bool TdmMigrateVuloMy::ControleMonnaie()
{
    qrTravail->setSql(kMonnaie);
    DataModuleHelpers::ClosedAfter closer(qrTravail);
    qrTravail->open();
    QString expression, metropole;
    QDateTime dateEuro;
    if (!qrTravail->isEmpty()) {
        expression = qrTravail->value(QStringLiteral("EXPRESSION_EURO_ID")).toString().trimmed();
        metropole = qrTravail->value(QStringLiteral("CODE_METROPOLE")).toString().trimmed();
        dateEuro = qrTravail->value(QStringLiteral("EURO_DATE_2")).toDateTime();
    }
    // With no date in the source, the budget database's own date decides on the conversion.
    if (!dateEuro.isValid())
        dateEuro = FdmMain.GetEuroDate();
    const QString expressionBase = GlobalEuro ? GlobalEuro->ExpressionEuroId().trimmed() : QString();
    // Without an explicit currency, CODE_METROPOLE supplies one: M and D give FRF, while E takes
    // the budget database's own, so that no question follows. Another code leaves it empty, which
    // counts as different unless the budget side is empty too.
    if (expression.isEmpty()) {
        if (metropole == u"M" || metropole == u"D")
            expression = QStringLiteral("FRF");
        else if (metropole == u"E" && GlobalEuro && GlobalEuro->MonnaieNationale())
            expression = expressionBase;
    }
    // The question is put only when the currencies differ, and any answer but Yes refuses,
    // including closing the box.
    if (expression != expressionBase
        && MessageDlgVek(QStringLiteral("La monnaie nationale de la Comptabilité Budgétaire est différente.\n"
                                        "Voulez-vous tout de même continuer la migration ?"),
                         mkWarning, mbYes | mbNo)
               != mrYes) {
        LogWarning(QStringLiteral("KWEN : L'expression interne importée ne correspond pas. Migration impossible"),
                   kDetailAssistant);
        return false;
    }
    // With a euro date in 2002, year 2002 or 2010 asks for conversion and 2001 does not. An
    // unknown currency or date never does.
    const bool conversion = !expression.isEmpty() && dateEuro.isValid() && AnneeExercice >= dateEuro.date().year();
    if (!FdmMain.KeyIniFile)
        throw FileError(QStringLiteral("Aucun fichier de paramètres n'est ouvert."));
    TKeyIniFile &settings = *FdmMain.KeyIniFile;
    // WriteValue works under the current key, so the key is chosen before the three writes.
    settings.SetKey(kSectionMigration);
    settings.WriteValue(QStringLiteral("DOS\\Windows"), QStringLiteral(" Windows"));
    settings.WriteValue(QStringLiteral("OldMonnaie"), expression);
    settings.WriteValue(QStringLiteral("Conversion"), BoolToON(conversion));
    return true;
}
