/*
 * Keeps the log of backups and restores over a separate MySQL connection, creating its database on
 * first use. The constructor connects with the main module's settings, looks for the operations
 * table, runs the creation script if it is absent, then reopens the same connection on the history
 * database. From there one data set feeds the visible list while others insert rows and purge old
 * backups. Callers sharing the module must pair each AcquiertHistorique with one LibereHistorique,
 * since the last release closes the connection.
 */
#include "UdmHistoriqueOp.h"

#include "ConnectionSettings.h"
#include "DataField.h"
#include "FormatSettings.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "UdmMain.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace Ostrel {

namespace {

const QString kEchecCreation = QStringLiteral("Une erreur est survenue lors de la création de la base vek_svg.");
const QString kDetailCreBas = QStringLiteral("TdmHistoriqueOp.CreBas");
const QString kDefautBase = QStringLiteral("vek_svg");

// Null until the first AcquiertHistorique succeeds, and again after the last user's release.
TdmHistoriqueOp *shared = nullptr;

QString connectionName()
{
    // Qt replaces a connection when another is added under the same name, so each module takes a
    // new number: OpConnection0, then OpConnection1.
    static int counter = 0;
    return QStringLiteral("OpConnection%1").arg(counter++);
}

QString nomUtilisateur()
{
    // The account is that of the effective user id; the environment serves only when the system
    // has no entry for it.
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// The creation script, one statement at a time. It quotes identifiers with
// double quotes (ANSI_QUOTES) and puts every setting it changes back.
QStringList scriptCreation(const QString &base)
{
    // The order matters. The old values are held in session variables, so all statements must run
    // on one connection, and ANSI_QUOTES must be on before the first double-quoted name, which
    // MySQL would otherwise read as a string. The _cs collation makes comparisons on BASE
    // case-sensitive, which is why OuvreListe upper-cases both sides. The DROP destroys any
    // database already bearing the name.
    return {
        QStringLiteral("SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT, "
                       "@OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS, "
                       "@OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION"),
        QStringLiteral("SET NAMES latin1"),
        QStringLiteral("SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0"),
        QStringLiteral("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0"),
        QStringLiteral("SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO,ANSI_QUOTES'"),
        QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(base),
        QStringLiteral("CREATE DATABASE \"%1\" DEFAULT CHARACTER SET latin1 COLLATE latin1_general_cs").arg(base),
        QStringLiteral("USE \"%1\"").arg(base),
        // Wide enough for any database name, host name and path: a value cut
        // by strict mode would lose the row.
        QStringLiteral("CREATE TABLE \"operations\" ("
                       "\"OPERATION_ID\" INT NOT NULL AUTO_INCREMENT, "
                       "\"BASE\" VARCHAR(64) NOT NULL, "
                       "\"VERSION\" VARCHAR(10) NULL, "
                       "\"OPERATION\" CHAR(1) NOT NULL, "
                       "\"DATE\" DATETIME NOT NULL, "
                       "\"MACHINE\" VARCHAR(64) NOT NULL, "
                       "\"UTILISATEUR\" VARCHAR(50) NOT NULL, "
                       "\"IMAGE\" VARCHAR(1024) NOT NULL, "
                       "\"EMPDEFAUT\" CHAR(1) NOT NULL, "
                       "\"COMMENT\" VARCHAR(40) NULL, "
                       "\"TAILLE\" BIGINT NOT NULL, "
                       "PRIMARY KEY (\"OPERATION_ID\")"
                       ") ENGINE=MyISAM DEFAULT CHARSET=latin1 COLLATE=latin1_general_cs"),
        QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE"),
        QStringLiteral("SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS"),
        QStringLiteral("SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS"),
        QStringLiteral("SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT, "
                       "CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS, "
                       "COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION"),
    };
}

// Local path of an image as the rows give it: a Windows path under the
// family's root, or already a local one.
QString cheminLocal(const QString &image)
{
    // A leading slash marks a local path, which is only cleaned; anything else is resolved as a
    // Windows path.
    return image.startsWith(u'/') ? QDir::cleanPath(image) : WindowsPath::resolve(image);
}

QString texteOperation(const DataField &field)
{
    // The code is compared without regard to case or surrounding blanks, so "b " shows as
    // Sauvegarde. An unknown code is shown as stored, less its trailing blanks.
    const QString code = field.asString().trimmed().toUpper();
    if (code == QStringLiteral("B"))
        return QStringLiteral("Sauvegarde");
    if (code == QStringLiteral("R"))
        return QStringLiteral("Restauration");
    QString value = field.asString();
    while (!value.isEmpty() && value.back().isSpace())
        value.chop(1);
    return value;
}

} // namespace

TdmHistoriqueOp::TdmHistoriqueOp(QObject *owner)
    : QObject(owner), qrGrilleVisu(new SqlDataSet(this)), FConnectionName(connectionName()),
      qrBaseExiste(new SqlDataSet(this)), qrInsertOp(new SqlDataSet(this)), qrSauvegardes(new SqlDataSet(this)),
      qrDeleteOp(new SqlDataSet(this))
{
    // The settings come from the main module, so it must exist before any history module is built.
    if (!dmMain)
        throw DatabaseError(QStringLiteral("La connexion principale n'est pas établie."));
    dmMain->VerifieMotDePasse();
    const ConnectionSettings settings = dmMain->ParametresConnexion();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FConnectionName);
    // All five data sets must be tied to this connection before their first use, or they would not
    // query the history.
    for (SqlDataSet *dataSet : {qrGrilleVisu, qrBaseExiste, qrInsertOp, qrSauvegardes, qrDeleteOp})
        dataSet->setConnectionName(FConnectionName);
    qrBaseExiste->setSql(QStringLiteral("select * from tables T where T.TABLE_SCHEMA = :SCHEMA "
                                        "and T.TABLE_NAME = 'operations'"));
    qrInsertOp->setSql(QStringLiteral(
        "INSERT INTO OPERATIONS (BASE, VERSION, OPERATION, DATE, MACHINE, UTILISATEUR, IMAGE, EMPDEFAUT, COMMENT, "
        "TAILLE) VALUES (:BASE, :VERSION, :OPERATION, :DATE, :MACHINE, :UTILISATEUR, :IMAGE, :EMPDEFAUT, "
        ":COMMENT, :TAILLE)"));
    qrSauvegardes->setSql(QStringLiteral(
        "select * from operations where operation = :operation   and base = :base order by operation_id "));
    qrDeleteOp->setSql(QStringLiteral("delete from operations where operation_id = :operation_id"));
    qrGrilleVisu->setDisplayHandler(QStringLiteral("operation"), texteOperation);
    qrGrilleVisu->setDisplayHandler(QStringLiteral("date"), [](const DataField &field) {
        return field.value().toDateTime().toString(FormatSettings::current().qtShortDateFormat()
                                                   + QStringLiteral(" hh:mm:ss"));
    });

    // Two openings are needed because the history database may not exist yet: the first uses the
    // main settings unchanged, the second names the history database, where the unqualified table
    // names of the queries are found.
    try {
        settings.open(db);
        if (!BaseExiste())
            CreBas();
        ConnectionSettings historique = settings;
        historique.database = NomBase();
        historique.open(db);
    } catch (const VekError &) {
        // This handle must be let go before fermeConnexion removes the connection. The cleanup is
        // done here because the destructor does not run when a constructor throws.
        db = QSqlDatabase();
        fermeConnexion();
        throw;
    }
}

TdmHistoriqueOp::~TdmHistoriqueOp()
{
    fermeConnexion();
}

// Closes the data sets first, then the connection they use, and last removes its name from Qt's
// register. The inner block ends the local handle's life before removeDatabase, which Qt requires
// to be called with no handle left.
void TdmHistoriqueOp::fermeConnexion()
{
    for (SqlDataSet *dataSet : {qrGrilleVisu, qrBaseExiste, qrInsertOp, qrSauvegardes, qrDeleteOp})
        dataSet->close();
    {
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

// If the constructor throws, shared stays null and nothing is counted, so a later call tries again
// from the start.
TdmHistoriqueOp *TdmHistoriqueOp::AcquiertHistorique()
{
    if (!shared)
        shared = new TdmHistoriqueOp();
    ++shared->FUtilisateurs;
    return shared;
}

void TdmHistoriqueOp::LibereHistorique(TdmHistoriqueOp *module)
{
    if (!module)
        return;
    // A module built directly was never counted, so it is deleted without touching the shared
    // one's count.
    if (module != shared) {
        delete module;
        return;
    }
    if (--shared->FUtilisateurs > 0)
        return;
    // Cleared before the delete, so that shared never points to a module being destroyed.
    shared = nullptr;
    delete module;
}

QString TdmHistoriqueOp::NomBase()
{
    // The name is put into the creation script without escaping, so only letters, digits and
    // underscores pass, up to 64 of them. Another value is replaced without an error: "vek-test"
    // has a hyphen and gives "vek_svg".
    static const QRegularExpression identifiant(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    const QString name = ConnectionSettings::textSetting("VEK_HISTORY_DATABASE", kDefautBase);
    return identifiant.match(name).hasMatch() ? name : kDefautBase;
}

QString TdmHistoriqueOp::NomMachine()
{
    return QSysInfo::machineHostName();
}

// Looks for the operations table, not just the database, so a database without that table counts
// as missing.
bool TdmHistoriqueOp::BaseExiste()
{
    try {
        qrBaseExiste->setParam(QStringLiteral("SCHEMA"), NomBase().toLower());
        qrBaseExiste->open();
        const bool found = !qrBaseExiste->isEmpty();
        qrBaseExiste->close();
        return found;
    } catch (const VekError &e) {
        Journal::Info(QStringLiteral("Ostrel : ") + e.message(), QStringLiteral("TdmHistoriqueOp.BaseExiste"));
        // The error must not be turned into false: the constructor would take the history as
        // missing and run CreBas, whose script drops the database.
        throw;
    }
}

// Call it only after BaseExiste has answered false, because the script starts afresh and keeps
// nothing of a database of that name. It stops at the first statement that fails, leaving the
// session settings changed; the constructor then gives up the connection.
void TdmHistoriqueOp::CreBas()
{
    QSqlQuery script(QSqlDatabase::database(FConnectionName, false));
    for (const QString &statement : scriptCreation(NomBase())) {
        if (script.exec(statement))
            continue;
        // The server's own message goes to the log, while the exception carries only the general
        // text.
        Journal::Erreur(QStringLiteral("Ostrel : Erreur lors de la création de vek_svg : ")
                            + toDatabaseError(script.lastError()).message(),
                        kDetailCreBas);
        throw DatabaseError(kEchecCreation);
    }
}

// Adds one row to the history; errors from the insert are left to the caller, unlike those of
// Epuration.
void TdmHistoriqueOp::AjouteOperation(const QString &base, QChar operation, qint64 taille,
                                      const QString &description, bool empDefaut, const QString &image,
                                      const QDateTime &date)
{
    qrInsertOp->setParam(QStringLiteral("BASE"), base);
    qrInsertOp->setParam(QStringLiteral("VERSION"), QString());
    qrInsertOp->setParam(QStringLiteral("OPERATION"), QString(operation));
    qrInsertOp->setParam(QStringLiteral("DATE"), date);
    // Written with the same function that supprimeImage compares against, so the purge can
    // recognise this computer's images.
    qrInsertOp->setParam(QStringLiteral("MACHINE"), NomMachine());
    // Cut to the 50 characters of the UTILISATEUR column, since strict mode would refuse a longer
    // value and lose the row.
    qrInsertOp->setParam(QStringLiteral("UTILISATEUR"), nomUtilisateur().left(50));
    qrInsertOp->setParam(QStringLiteral("IMAGE"), image);
    qrInsertOp->setParam(QStringLiteral("EMPDEFAUT"), empDefaut ? QStringLiteral("O") : QStringLiteral("N"));
    qrInsertOp->setParam(QStringLiteral("COMMENT"), description);
    qrInsertOp->setParam(QStringLiteral("TAILLE"), taille);
    qrInsertOp->execSql();
}

void TdmHistoriqueOp::OuvreListe(int selection, bool parDescription)
{
    qrGrilleVisu->close();
    QString sql = QStringLiteral("select operation_id, operation, date, comment, version, machine, utilisateur, "
                                 "image, taille from operations where upper(base) = :base ");
    // Any other selection, ToutesOperations included, adds no filter. The same test guards the
    // parameter below, which must be set only when its placeholder is in the query.
    if (selection == Sauvegardes || selection == Restaurations)
        sql += QStringLiteral("\nand operation = :operation");
    sql += parDescription ? QStringLiteral("\norder by comment") : QStringLiteral("\norder by operation_id desc");
    qrGrilleVisu->setSql(sql);
    if (selection == Sauvegardes || selection == Restaurations)
        qrGrilleVisu->setParam(QStringLiteral("operation"),
                               selection == Sauvegardes ? QStringLiteral("B") : QStringLiteral("R"));
    // Upper-cased to match upper(base) in the query: "Ventes" and "VENTES" show the same list.
    // Epuration compares the exact name instead.
    qrGrilleVisu->setParam(QStringLiteral("base"), dmMain && dmMain->BaseCourante
                                                       ? dmMain->BaseCourante->Base.toUpper()
                                                       : QString());
    qrGrilleVisu->open();
}

// Also gives -1 for a list that is open but empty. The number can be kept across a new OuvreListe
// and handed to VaA to come back to the same row.
int TdmHistoriqueOp::OperationCourante() const
{
    if (!qrGrilleVisu->isOpen() || qrGrilleVisu->isEmpty())
        return -1;
    return int(qrGrilleVisu->field(QStringLiteral("operation_id")).asInteger());
}

void TdmHistoriqueOp::VaA(int id)
{
    if (!qrGrilleVisu->isOpen())
        return;
    // An operation that has been purged or filtered out is not found, and neither is -1, so the
    // first row becomes current.
    if (!qrGrilleVisu->locate(QStringList{QStringLiteral("operation_id")}, {id}))
        qrGrilleVisu->first();
}

// The query sorts by rising operation_id, so the oldest backups come first and the surplus is
// taken from the top. With 33 backups enTrop is 3 and rows 0, 1 and 2 go; with 30 or fewer it is
// zero or negative and the loop does not run. Restores are neither counted nor removed.
void TdmHistoriqueOp::Epuration(const QString &base, const QString &pref)
{
    try {
        qrSauvegardes->setParam(QStringLiteral("operation"), QStringLiteral("B"));
        qrSauvegardes->setParam(QStringLiteral("base"), base);
        qrSauvegardes->open();
        const int enTrop = qrSauvegardes->recordCount() - kSauvegardesGardees;
        for (int row = 0; row < enTrop; ++row) {
            qrSauvegardes->setRecNo(row);
            // The image goes before its row. If deleting the row then fails, the next purge finds
            // the row again, skips the absent file and retries. The row is deleted even when
            // supprimeImage left the file alone.
            supprimeImage(qrSauvegardes->value(QStringLiteral("MACHINE")).toString(),
                          qrSauvegardes->value(QStringLiteral("IMAGE")).toString(), pref);
            qrDeleteOp->setParam(QStringLiteral("operation_id"), qrSauvegardes->value(QStringLiteral("OPERATION_ID")));
            qrDeleteOp->execSql();
        }
        qrSauvegardes->close();
    } catch (const VekError &e) {
        // Closed on failure too, so that the next purge opens the query afresh. The exception ends
        // here, and a failed purge does not reach the caller.
        qrSauvegardes->close();
        Journal::Avertissement(QStringLiteral("Erreur lors de l'épuration de l'historique des opérations : ")
                                   + e.message(),
                               QStringLiteral("TdmHistoriqueOp.Epuration"));
    }
}

// Only an image this computer made, and only a real file with the name of a
// backup image of that database: the row itself may have been written by anyone.
void TdmHistoriqueOp::supprimeImage(const QString &machine, const QString &image, const QString &pref)
{
    if (machine != NomMachine() || pref.isEmpty())
        return;
    const QFileInfo file(cheminLocal(image));
    // The whole file name must be the prefix, eight digits, six digits and the extension: for the
    // prefix "ventes", "ventes_12345678_123456.mbk" passes and "ventes_copie.mbk" does not.
    // Escaping keeps a character such as a dot in the prefix from acting as a pattern.
    const QRegularExpression nom(QStringLiteral("^%1_\\d{8}_\\d{6}\\.mbk$").arg(QRegularExpression::escape(pref)));
    // The link test is needed besides isFile, which follows a link and answers for its target.
    if (file.isSymLink() || !file.isFile() || !nom.match(file.fileName()).hasMatch())
        return;
    QFile::remove(file.filePath());
}

const QList<TdmHistoriqueOp::ColonneGrille> &TdmHistoriqueOp::ColonnesGrille()
{
    // The field names must match those selected by OuvreListe. Hidden columns have no title but
    // stay in the list, so their values can still be read from the current row.
    static const QList<ColonneGrille> colonnes = {
        {QStringLiteral("operation_id"), QStringLiteral("     Numéro"), Qt::AlignRight, true},
        {QStringLiteral("operation"), QStringLiteral("        Type        "), Qt::AlignHCenter, true},
        {QStringLiteral("date"), QStringLiteral("     Date"), Qt::AlignHCenter, true},
        {QStringLiteral("comment"), QStringLiteral("Description"), Qt::AlignLeft, true},
        {QStringLiteral("version"), QString(), Qt::AlignLeft, false},
        {QStringLiteral("machine"), QString(), Qt::AlignLeft, false},
        {QStringLiteral("utilisateur"), QString(), Qt::AlignLeft, false},
        {QStringLiteral("image"), QString(), Qt::AlignLeft, false},
        {QStringLiteral("taille"), QString(), Qt::AlignLeft, false},
    };
    return colonnes;
}

} // namespace Ostrel
