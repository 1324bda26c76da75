/*
 * Holds the program's shared database connection and tracks its transaction in a flag that
 * StartTrans(), Commit() and Rollback() keep. Data sets and procedures are tied to the connection
 * by its name, so they can be attached before it is opened. Budget changes reported during a
 * transaction are collected and emitted once it ends. ReportFailure() joins these parts for a
 * failed action: it rolls back, logs, then tells the user.
 */
#include "UdmMain.h"

#include "Globales.h"
#include "Montant.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "Tools.h"

#include <QScopeGuard>
#include <QSqlError>
#include <atomic>
#include <utility>

namespace {

QString NewConnectionName()
{
    // One name per module so that a test may build several in turn.
    static std::atomic<int> counter{0};
    const int n = counter++;
    // The first module gets "MyConnection", the second "MyConnection1".
    return n == 0 ? QStringLiteral("MyConnection") : QStringLiteral("MyConnection%1").arg(n);
}

} // namespace

TdmMain::TdmMain(QObject *owner)
    : QObject(owner), FConnectionName(NewConnectionName()), FSettings(DefaultConnectionSettings())
{
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FConnectionName);
    tqTravail = new SqlDataSet(this);
    CreeComposantsDemarrage();
    // Comes last because it walks the children existing at that moment; data sets created later
    // must be attached separately.
    AttachDataSets(this);
}

TdmMain::~TdmMain()
{
    // The exit steps run first, while the connection and the data sets are still available.
    if (FCreated)
        dmMainDestroy();
    CloseDataSets(this);
    if (FInTransaction) {
        try {
            Rollback();
        } catch (const DatabaseError &) {
            // The connection is going away: the server drops the work anyway.
        }
    }
    {
        // The inner block ends this handle before removeDatabase(), since Qt requires that no
        // QSqlDatabase object still use a connection being removed.
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

ConnectionSettings TdmMain::DefaultConnectionSettings()
{
    ConnectionSettings settings;
    settings.host = ServeurMySQL;
    settings.port = ConnectionSettings::portSetting();
    settings.database = ConnectionSettings::textSetting("VEK_DB_NAME", QStringLiteral("ejrw8668"));
    settings.user = ConnectionSettings::textSetting("VEK_DB_APP_USER", QStringLiteral("KWENUSER2011"));
    settings.password = ConnectionSettings::textSetting("VEK_DB_APP_PASSWORD", QStringLiteral("zqv"));
    return settings;
}

QSqlDatabase TdmMain::Connection() const
{
    // With false, Qt returns the connection as it is; the default argument would try to open it
    // when closed.
    return QSqlDatabase::database(FConnectionName, false);
}

void TdmMain::OpenConnection()
{
    QSqlDatabase db = Connection();
    // A new session starts without a transaction, whatever the previous one left.
    FInTransaction = false;
    FSettings.open(db);
}

void TdmMain::CloseConnection()
{
    CloseDataSets(this);
    FInTransaction = false;
    Connection().close();
}

// --- Transactions --------------------------------------------------------

void TdmMain::StartTrans()
{
    if (FInTransaction) {
        if (GlobalServerLog)
            GlobalServerLog->AddWarning(QStringLiteral("KWEN : Transaction déjà ouverte."),
                                        QStringLiteral(" TdmMain.StartTrans"));
        Rollback();
    }
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        throw DatabaseError(QStringLiteral("La connexion à la base de données n'est pas ouverte."));
    if (!db.transaction())
        throwDatabaseError(db.lastError());
    // Set only once the server has accepted the start, so a failed start leaves nothing to commit
    // or roll back.
    FInTransaction = true;
}

void TdmMain::Commit()
{
    if (!FInTransaction)
        return;
    // A commit that fails leaves no transaction behind on the server.
    FInTransaction = false;
    // Runs on leaving the function, after the commit has succeeded or thrown, so listeners read
    // the data as it ended up. The flag is already cleared by then.
    const auto annonce = qScopeGuard([this] { AnnonceBudgetsModifies(); });
    QSqlDatabase db = Connection();
    if (!db.commit())
        throwDatabaseError(db.lastError());
}

void TdmMain::Rollback()
{
    if (!FInTransaction)
        return;
    FInTransaction = false;
    const auto annonce = qScopeGuard([this] { AnnonceBudgetsModifies(); });
    QSqlDatabase db = Connection();
    if (!db.rollback())
        throwDatabaseError(db.lastError());
}

void TdmMain::SignaleBudgetModifie(const QString &Etab)
{
    // An establishment written several times in one transaction is announced once.
    if (!FBudgetsModifies.contains(Etab))
        FBudgetsModifies.append(Etab);
    if (!FInTransaction)
        AnnonceBudgetsModifies();
}

void TdmMain::AnnonceBudgetsModifies()
{
    // The list is emptied before the first signal: a slot that reports another change fills a new
    // list instead of altering the one being walked.
    for (const QString &etab : std::exchange(FBudgetsModifies, {}))
        emit BudgetModifie(etab);
}

// --- Data sets -----------------------------------------------------------

void TdmMain::AttachDataSet(SqlDataSet *dataSet)
{
    if (dataSet)
        dataSet->setConnectionName(FConnectionName);
}

void TdmMain::AttachDataSets(QObject *component)
{
    if (!component)
        return;
    // Children of other types give a null cast, which AttachDataSet() ignores; grandchildren are
    // not visited.
    for (QObject *child : component->children())
        AttachDataSet(qobject_cast<SqlDataSet *>(child));
}

void TdmMain::CloseDataSet(SqlDataSet *dataSet)
{
    if (dataSet)
        dataSet->close();
}

void TdmMain::CloseDataSets(QObject *component)
{
    if (!component)
        return;
    for (QObject *child : component->children())
        CloseDataSet(qobject_cast<SqlDataSet *>(child));
}

// --- Stored procedures ---------------------------------------------------

SqlStoredProc *TdmMain::CreateStoredProc(const QString &procName, const QStringList &inputs,
                                         const QStringList &outputs, QObject *owner)
{
    auto *proc = new SqlStoredProc(procName, inputs, outputs, owner ? owner : this);
    // Attached by hand, because the owner may be another object or the constructor's pass may be
    // over.
    AttachDataSet(proc);
    return proc;
}

QString TdmMain::MontantGetText(const DataField &field)
{
    if (field.isNull())
        return {};
    return TexteFormatMontant(field.asMontant());
}

void TdmMain::ReportFailure(const VekError &error, const QString &logMessage, const QString &detail)
{
    QString rollbackFailure;
    try {
        // Rolling back comes before the error box, so the transaction does not stay open while the
        // user reads. A failure here is kept aside and logged second; the original error remains
        // the one shown.
        Rollback();
    } catch (const DatabaseError &e) {
        rollbackFailure = e.message();
    }
    if (GlobalServerLog) {
        GlobalServerLog->AddError(logMessage, detail.isEmpty() ? error.message() : detail);
        if (!rollbackFailure.isEmpty())
            GlobalServerLog->AddError(QStringLiteral("KWEN : Annulation de la transaction impossible"),
                                      rollbackFailure);
    }
    MsgError(FilterMessage(error.message()));
}
