#pragma once
// The main data module of the budget program: the one MySQL connection that
// every data module and form shares, the transactions of multi-step changes,
// the attachment of data sets to the connection, and the routines over the
// one-row table CONSTANTES. Start-up, login and the establishment getters are
// added by their own source files.

#include "ConnectionSettings.h"
#include "SqlStoredProc.h"

#include <QChar>
#include <QDateTime>
#include <QObject>
#include <QString>

class DataField;
class SqlDataSet;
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

private:
    QVariant ReadConstante(const QString &column);
    void UpdateConstantes(const QString &sql, const QVariantMap &values);

    QString FConnectionName;
    ConnectionSettings FSettings;
    bool FInTransaction = false;
};
