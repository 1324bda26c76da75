#pragma once
// The main data module of the budget program: the one MySQL connection that
// every data module and form shares, the transactions of multi-step changes,
// the attachment of data sets to the connection, and the routines over the
// one-row table CONSTANTES. Start-up, login and the establishment getters are
// added by their own source files.

#include "ConnectionSettings.h"
#include "Montant.h"
#include "SqlStoredProc.h"

#include <QChar>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class DataField;
class Registry;
class SqlDataSet;
class TKeyIniFile;
class TServerLog;
class VekError;

class TdmMain : public QObject
{
    Q_OBJECT
public:
    explicit TdmMain(QObject *owner = nullptr);
    ~TdmMain() override;

    // --- The connection -------------------------------------------------
    // Name of the Qt SQL connection the data sets are attached to.
    const QString &MyConnection() const { return FConnectionName; }
    QSqlDatabase Connection() const;
    // The application account's settings, by default:
    // server ServeurMySQL, port VEK_DB_PORT or 3306, database VEK_DB_NAME or
    // "ejrw8668", account VEK_DB_APP_USER or "KWENUSER2011", password
    // VEK_DB_APP_PASSWORD or "zqv".
    static ConnectionSettings DefaultConnectionSettings();
    ConnectionSettings &Settings() { return FSettings; }
    // Opens MyConnection with Settings(); throws DatabaseError (1045, 1049 ...).
    void OpenConnection();
    void CloseConnection();

    // --- Transactions ---------------------------------------------------
    bool InTransaction() const { return FInTransaction; }
    // An open transaction is rolled back first, with the warning
    // "KWEN : Transaction déjà ouverte." in the log.
    void StartTrans();
    void Commit();     // nothing without an open transaction
    void Rollback();   // nothing without an open transaction
    // Runs Work in a transaction of its own unless one is already open; a
    // failure of the data layer rolls it back and propagates.
    void InOwnTransaction(const std::function<void()> &Work);
    // A named point of the open transaction to come back to, undoing only
    // what was written since. Names are the program's own; errors propagate.
    void Savepoint(const QString &Name);
    void RollbackToSavepoint(const QString &Name);
    void ReleaseSavepoint(const QString &Name);

    // --- What the windows show ------------------------------------------
    // Tells the windows that Etab's budget (its chapter amounts or lines)
    // was written by a part of the program other than the window showing
    // it. Inside a transaction the news waits for its end, whichever way it
    // ends, so that the windows read what stays.
    void SignaleBudgetModifie(const QString &Etab);

    // --- Data sets ------------------------------------------------------
    void AttachDataSet(SqlDataSet *dataSet);
    // Every data set the component owns (its direct children), in order.
    void AttachDataSets(QObject *component);
    void CloseDataSet(SqlDataSet *dataSet);
    void CloseDataSets(QObject *component);

    // --- Stored procedures ----------------------------------------------
    // A procedure that changes rows, attached to MyConnection and owned by
    // the module: inputs then outputs, in the procedure's order.
    SqlStoredProc *CreateStoredProc(const QString &procName, const QStringList &inputs,
                                    const QStringList &outputs = {QStringLiteral("COD_ERROR")},
                                    QObject *owner = nullptr);
    // The handler where the user acted: rolls the open transaction back, logs
    // `logMessage` as an error (the server's text as detail when `detail` is
    // empty) and shows the server's sentence bare (a procedure's "$*$" framing
    // removed) in the error box.
    void ReportFailure(const VekError &error, const QString &logMessage, const QString &detail = {});

    // Display handler of amount fields: empty when the data set is empty or
    // the field NULL, otherwise the amount formatted with FormatMontant.
    static QString MontantGetText(const DataField &field);

    // --- CONSTANTES (errors propagate unless said) ----------------------
    int GetAnneeExercice();
    int GetNbDecimales();
    QString GetNbDecimalesStr();           // "2" when empty or blank
    QChar GetCodeMetropole();              // a blank when empty
    bool IsNomenclatureReference();
    QDateTime GetEuroDate();
    bool IsConstantesRenseignees();
    // One update of the row; throws when there is no row to update.
    void SetConstantes(bool Nomenclature, const QString &ExpressionEuroId, QChar CodeMetropole,
                       int NbDecimales, int Annee, const QString &FormatDate);
    void SetFormatDate(const QString &FormatDate);
    // The program's short date format and date separator from FORMAT_DATE;
    // a failure is logged, then raised.
    void InitFormatDate();

    // The module's scratch query; each routine replaces its text.
    SqlDataSet *tqTravail = nullptr;

    // --- Start-up, login, single-user lock and exit (UdmMainStartup.cpp,
    // UdmMainLogin.cpp) -------------------------------------------------
    // The start-up steps, in their order; DemarrageOK tells whether the
    // program may go on. Runs once.
    void dmMainCreate();
    // The exit steps: the single-user mark cleared, the generated numbers
    // purged, the log client off, the data sets closed. Runs once, also from
    // the destructor when the program did not call it.
    void dmMainDestroy();
    void InitParametresDefaut();   // FileError when the settings file cannot be written
    bool CreationAliasBDE();
    void PurgeGenChrono();         // errors ignored
    // The application account's settings on MyConnection: 1, or 2 after the
    // error box.
    int InitConnexion();
    // Opens the connection and checks the password typed for NomUtilisateur.
    bool Login(const QString &APassword, bool &AutreConnexion);
    // True when no connection but the one named uses its database.
    bool JeSuisSeul(const QString &connectionName);
    bool IsSeul();
    bool IsAutreConnexion();
    void SetConnecte(bool Value);  // errors propagate
    bool Connecte() const { return FConnecte; }
    // Set when a step asked the program to end (the Application.Terminate of
    // the login): the start-up stops at its next step.
    bool ArretDemande() const { return FArretDemande; }
    void DemandeArret() { FArretDemande = true; }

    TServerLog *ServerLog = nullptr;
    TKeyIniFile *KeyIniFile = nullptr;
    SqlDataSet *tqSelectMotdePasse = nullptr;
    SqlDataSet *qrVideID = nullptr;

signals:
    // Etab's budget changed; see SignaleBudgetModifie.
    void BudgetModifie(const QString &Etab);

private:
    QVariant ReadConstante(const QString &column);
    void UpdateConstantes(const QString &sql, const QVariantMap &values);
    // The news held while the transaction lasted, given once it has ended.
    void AnnonceBudgetsModifies();

    QString FConnectionName;
    ConnectionSettings FSettings;
    bool FInTransaction = false;
    QStringList FBudgetsModifies;   // held until the transaction ends

    // Start-up, login and exit.
    void CreeComposantsDemarrage();
    bool CheckPassword(const QString &APassword);
    void ProtegeMotDePasse(const QVariant &id, const QString &clear);
    bool OuvreSession();
    bool EcritMarqueConnecte(bool Value, const QString &Message, const QString &MessageLog);
    void OuvreRegistre(Registry &registry);
    bool FConnecte = false;
    bool FArretDemande = false;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FEuroCree = false;

    // ===== Establishment getters and workflow predicates ==================
    // (UdmMainGetters.cpp, UdmMainWorkflow.cpp, UdmMainServices.cpp)
    // Each routine fails in the style its comment gives: "logged" shows
    // "Erreurs, consulter le log.", logs an error and gives the default;
    // "silent" gives the default; the others let the data layer's errors
    // through. Texts come right-trimmed; NULL and a missing row give "".
public:
    // The ETABLISSEMENTS row of Etab (tqEtabs, closed again after reading).
    QChar GetStatutJuridique(const QString &Etab);      // logged; null character
    QChar GetTypeSACD(const QString &Etab);             // logged; null character
    bool GereSAH(const QString &Etab);                  // logged; false
    bool IsConventionEtat(const QString &Etab);         // logged; false
    bool IsSupportImmobilier(const QString &Etab);      // logged; false
    QString GetCodePostal(const QString &Etab);         // silent, as the texts below
    QString GetVille(const QString &Etab);
    QString GetNomChefEtab(const QString &Etab);
    QString GetLibelleAcademie(const QString &Etab);
    QString GetNomMinistere(const QString &Etab);
    QString GetTelephone(const QString &Etab);
    QString GetAdresse(const QString &Etab);
    QString GetSupportImmobilier(const QString &Etab);
    void GetCollectiviteRattachement(const QString &Etab, QString &Code, QString &Libelle);
    QString GetResultat(const QString &Etab, int Kind);  // 0 RESULT_CA, 1 RESULT_AC
    QString GetEdition(const QString &Etab, int Kind);   // 0 EDITION_CA, 1 EDITION_AC
    QString GetTransfertBudget(const QString &Etab);
    QString GetTransfertSACD(const QString &Etab);
    // CHAP_PREPA and its CODE_SERVICE; with CloseAfter false the row stays
    // open for the next call on the same establishment.
    void GetChapPrepa(const QString &Etab, QString &Chap, QString &CodeService, bool CloseAfter);

    // Other getters.
    void GetListeEtablissements(QStringList &List);      // logged; as far as filled
    QString GetDateConvention(const QString &Etab);      // silent; tqChargesCommunes stays open
    void GetEtatSACD(const QString &Etab, const QString &EtabSACD, QString &Transfert,
                     QString &ResultatCA, QString &ResultatAut);
    bool HasSACD(const QString &Etab);                   // silent
    QString GetCodeServiceChapitre(const QString &Chap); // silent
    bool IsParamSAHAbsents(const QString &Etab);         // logged; false
    bool IsEnvoiEleves(const QString &Etab);             // logged; false
    bool IsChapitresImmoComplets();                      // silent; false
    bool IsTypeSACDAbsent(QChar C);
    bool IsChapitreHorsReference(const QString &Chap);
    int GetNbMembresCA();                                // silent; 0
    bool IsMigrated(const QString &Etab);

    // Setters. SetEditionCA writes only while EDITION_CA is not 'O'; both show
    // and log their failure, a missing establishment included.
    void SetEditionCA(const QString &Value);
    void SetEditionAC(const QString &Value);
    void SetMigrated(const QString &Etab, bool Value);

    // Controls of the workflow: each logs its outcome with the detail "Contrôles".
    bool IsChapitreDesequilibre(const QString &Etab);    // logged; false
    bool HasLignesBudgetaires();
    bool HasRecapEmplois();
    bool HasVentilationChargesCommunes();
    bool HasChapitreImmobilier();                        // logged; false
    bool IsSACDANiveau(QChar Code);

    // Amount checks.
    bool IsDesequilibre6588_7588(const QString &Etab);
    // (FSD + SSD) - (FSR + SSR) of spCalculCumulate: positive when the
    // expenses exceed the receipts.
    Montant GetDesequilibre(const QString &Etab);

    // Reopens tqDesequiChapSpe for EtabCourant and AnneeExercice and leaves it
    // open: true when a chapter's expenses and receipts, each rounded to the
    // currency decimals, differ. Errors propagate with the query closed.
    bool OuvreDesequilibreChapSpe();

    // Workflow predicates.
    bool IsSaisieAutorisee(const QString &Etab);
    bool IsSACDNonTransfere(const QString &Etab);
    bool IsVentilationPossible(const QString &Etab);
    bool IsEditionCAPossible(const QString &Etab);
    bool IsEditionACPossible(const QString &Etab);
    bool IsExportPossible(const QString &Etab);

    // Public procurement.
    bool IsEPCP(const QString &Etab);
    bool IsNomenclaturesMarchesVides(const QString &Etab);
    bool HasNomenclatureSansSeuil(const QString &Etab);
    // The forecast of each attached establishment of EtabCourant, then of one
    // establishment, for the board (DocType 1) or the authorities (2); through
    // the documents' registered forecast print (ServiceUnavailable without it).
    void PrintEPCPSACD(int DocType);
    void PrintEPCPEtab(const QString &Etab, const QString &Patronyme, int DocType);

    // The boarding service of EtabCourant. An empty SahId counts every code.
    bool IsSousCategoriesVides(const QString &SahId, int &Count);  // true on failure
    bool IsLignesSAHVides(const QString &SahId);
    // One LIGNES_SAH row per sub-category, all or none: Err -1 on failure
    // (shown and logged); nothing done when Err is not 0 on entry.
    void CreeLignesSAH(int &Err);
    // The establishment's LIGNES_SAH then TOTAL_SAH rows, all or none.
    void SupprimeSAH();

    // The exchanges' work folder: the system temporary folder + vek/Transf/Kwen/,
    // created private to the user. FileError when it cannot be made.
    void GetDossierTransfert(QString &Folder);
    // Deletes Folder + each plain file name; the others and failures are skipped.
    void SupprimeFichiers(const QString &Folder, const QStringList &Names);

    // Pieces B14 and B7, printed by the budget documents' registered reports
    // (ServiceUnavailable until they exist).
    void PrintPieceB14(int Destination, int DocType, bool NomSaisie);
    void PrintPieceB7(int Destination, int DocType);

    // Queries of the getters that other units open: the establishment row,
    // its attached establishments, the shared charges (piece B7, the shared
    // charges dialog), the contributions check window, the chapter and chart
    // lists (their Tag selects the record filter), the second scratch query.
    SqlDataSet *tqEtabs = nullptr;
    SqlDataSet *tqEtabSACD = nullptr;
    SqlDataSet *tqChargesCommunes = nullptr;
    SqlDataSet *tqDeseqContribServices = nullptr;
    // "call SpDesequilibreChapSpe": the special-service chapters with their
    // expenses, receipts and difference (amounts shown with FormatMontant).
    SqlDataSet *tqDesequiChapSpe = nullptr;
    SqlDataSet *tqSelectChapitres = nullptr;
    SqlDataSet *tqSelectPlans = nullptr;
    SqlDataSet *tqTravail2 = nullptr;

    // While one lives, the getters of an establishment's row read the row once
    // and answer from that reading: one update of the menus reads it once.
    class LectureEtabUnique
    {
    public:
        explicit LectureEtabUnique(TdmMain &dm);
        ~LectureEtabUnique();
        LectureEtabUnique(const LectureEtabUnique &) = delete;
        LectureEtabUnique &operator=(const LectureEtabUnique &) = delete;

    private:
        TdmMain &FdmMain;
    };

private:
    bool CreateGetterQueries();
    // Every column of the row as text, blanks trimmed on the right; empty
    // when the establishment has no row.
    QHash<QString, QString> LitLigneEtab(const QString &Etab);
    QStringList EtabTexts(const QString &Etab, const QStringList &Columns);
    QString EtabText(const QString &Etab, const QString &Column);
    QString SilentEtabText(const QString &Etab, const QString &Column);
    // The first character of a column, a column's 'O', in the logged style.
    QChar LoggedEtabChar(const QString &Etab, const QString &Column, const QString &Failure);
    bool LoggedEtabFlag(const QString &Etab, const QString &Column, const QString &Failure,
                        const QString &Detail = {});
    QVariant TravailValue(const QString &Sql, const QVariantMap &Params);
    qint64 TravailExec(const QString &Sql, const QVariantMap &Params);
    // The value of a "select count(*)" query, closed again after reading.
    qint64 CountOf(SqlDataSet *Query, const QVariantMap &Params);
    bool LogControl(bool Result, const QString &WhenTrue, const QString &WhenFalse);
    void SetEdition(const QString &Column, const QString &Value, const QString &Short);

    // The row read once under LectureEtabUnique.
    int FLectureUnique = 0;
    std::optional<std::pair<QString, QHash<QString, QString>>> FLigneEtab;

    SqlDataSet *tqSelectEtab = nullptr;
    SqlDataSet *tqGetEtabSACD = nullptr;
    SqlDataSet *tqTransfertSACD = nullptr;
    SqlDataSet *tqSAH = nullptr;
    SqlDataSet *tqSaisieParamSah = nullptr;
    SqlDataSet *tqGetChapCodeService = nullptr;
    SqlDataSet *tqGetChapRef = nullptr;
    SqlDataSet *tqChapImmo = nullptr;
    SqlDataSet *tqCountLigneBudgetaire = nullptr;
    SqlDataSet *tqCountRecapEmplois = nullptr;
    SqlDataSet *tqCountVentilChargesCommunes = nullptr;
    SqlDataSet *tqUpdateEtabEditCA = nullptr;
    SqlDataSet *tqUpdateEtabEditAC = nullptr;
    SqlDataSet *tqNB_Membres_CA = nullptr;
    SqlDataSet *qrEtabSacdEPCP = nullptr;
    SqlDataSet *qrSeleSacd = nullptr;
    SqlStoredProc *spCalculCumulate = nullptr;
    // Made with the module, before its constructor attaches its data sets.
    bool FGetterQueriesMade = CreateGetterQueries();
    // ===== end of the establishment getters ================================

    // ===== Removal of an establishment (UdmMainSuppression.cpp) ============
public:
    // Removes Etab with every row it owns and marks it not migrated, in one
    // transaction. False, with nothing changed, when that fails (shown and
    // logged). Once no establishment is left, asks whether the common data
    // go too.
    bool SupprimeEtablissement(const QString &Etab);
    // ===== end of the removal of an establishment ===========================
};

// Program-wide state of the start-up.
extern bool DemarrageOK;            // cleared when start-up must stop
extern TdmMain *dmMain;             // created first, freed last
extern QString MotDePasseUtilisateur; // typed in the login dialog, emptied after use

// The program's temporary folder (DossierTemp): made private to the user
// under the system's temporary folder; false, with the reason, when it cannot
// be made or is not the user's own.
bool CreeDossierTemp(QString *error = nullptr);
// Removes the work files (*.tmp) and the folder when nothing else is left.
void SupprimeDossierTemp();
