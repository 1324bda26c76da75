// TdmMain: the boarding-service helpers, the exchanges' work folder and the
// printing of pieces B14 and B7 through the budget documents.
#include "UdmMain.h"

#include "DocumentServices.h"
#include "DataModuleHelpers.h"
#include "PrivateFolder.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "WindowsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

using namespace DataModuleHelpers;

namespace {

// The system's temporary folder, unless it is the program's own folder.
QString BaseTemporaire()
{
    // Both paths pass through cleanPath and the comparison ignores case, so a trailing separator
    // or a different letter case does not hide that they name the same folder.
    const QString system = QDir::cleanPath(QDir::tempPath());
    const bool utilisable = !system.isEmpty()
        && system.compare(QDir::cleanPath(QCoreApplication::applicationDirPath()), Qt::CaseInsensitive) != 0;
    // The fallback is only named here; GetDossierTransfert runs mkpath on the result before it
    // builds anything below it.
    return utilisable ? system : WindowsPath::resolve(QStringLiteral("c:\\temp"));
}

// A name that stays in its folder: no separator, not "." or "..".
bool IsPlainFileName(const QString &name)
{
    // Both separators are refused whatever the platform: "a/b.txt" and "a\b.txt" fail, "b.txt"
    // passes. An empty name is refused because filePath would then give the folder itself.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

// Builds the bindings that match SAHCondition: ASahId is bound only when the id is given, just as
// the condition names it only then. The two must change together, or a query would hold a
// placeholder with no value.
QVariantMap SAHParams(const QString &SahId)
{
    QVariantMap params{{QStringLiteral("AEtab"), EtabCourant}};
    if (!SahId.isEmpty())
        params.insert(QStringLiteral("ASahId"), SahId);
    return params;
}

// Runs on a query of its own over the given connection, so the shared work datasets and any rows
// open in them are left alone.
void RunTransactionStatement(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throwDatabaseError(query.lastError());
}

// The text starts with " and ", so it can only follow a query that already has a where clause. An
// empty id adds nothing, and the query then covers the whole establishment.
QString SAHCondition(const QString &SahId)
{
    return SahId.isEmpty() ? QString() : QStringLiteral(" and SAH_ID = :ASahId");
}

} // namespace

// Joins a transaction that is already open, or else starts, commits and rolls back one of its own.
// When it joins, it neither commits nor rolls back: a failure goes up to the code that opened the
// transaction, which decides for the whole.
void TdmMain::InOwnTransaction(const std::function<void()> &Work)
{
    if (InTransaction()) {
        Work();
        return;
    }
    StartTrans();
    try {
        Work();
        // The commit is inside the try, so a VekError raised by it takes the same rollback path as
        // a failure in Work.
        Commit();
    } catch (const VekError &) {
        try {
            Rollback();
        } catch (const DatabaseError &) {
            // The first failure is the one to report; the server drops the
            // transaction with the connection anyway.
        }
        // Callers rely on the rethrow: CreeLignesSAH turns it into Err = -1 and
        // SupprimeEtablissement into a false result.
        throw;
    }
}

// Name is joined to the statement text, since an identifier cannot be bound as a parameter; it
// must already be a valid savepoint name.
void TdmMain::Savepoint(const QString &Name)
{
    RunTransactionStatement(Connection(), QStringLiteral("SAVEPOINT ") + Name);
}

// Undoes the work done since the savepoint but keeps the transaction open, so a commit or rollback
// is still due afterwards.
void TdmMain::RollbackToSavepoint(const QString &Name)
{
    RunTransactionStatement(Connection(), QStringLiteral("ROLLBACK TO SAVEPOINT ") + Name);
}

// Forgets the savepoint without undoing or committing the work done since.
void TdmMain::ReleaseSavepoint(const QString &Name)
{
    RunTransactionStatement(Connection(), QStringLiteral("RELEASE SAVEPOINT ") + Name);
}

// --- Boarding service --------------------------------------------------------

bool TdmMain::IsSousCategoriesVides(const QString &SahId, int &Count)
{
    WaitCursor wait;
    Count = Silent(
        [&] {
            return int(TravailValue(QStringLiteral("select count(*) from SOUS_CATEGORIES where ETABLISSEMENT_ID = :AEtab")
                                        + SAHCondition(SahId),
                                    SAHParams(SahId))
                           .toLongLong());
        },
        0);
    return Count == 0;
}

bool TdmMain::IsLignesSAHVides(const QString &SahId)
{
    WaitCursor wait;
    // No fallback value is given here, unlike the count in IsSousCategoriesVides, which is run
    // through Silent with 0 as its default.
    return TravailValue(QStringLiteral("select count(*) from LIGNES_SAH where ETABLISSEMENT_ID = :AEtab")
                            + SAHCondition(SahId),
                        SAHParams(SahId))
               .toLongLong()
        == 0;
}

// Err is read as well as written: a non-zero value from an earlier step makes this a no-op,
// success leaves it at 0 and failure sets it to -1.
void TdmMain::CreeLignesSAH(int &Err)
{
    if (Err != 0)
        return;
    WaitCursor wait;
    try {
        // All rows or none: a half-made entry would pass for a made one.
        InOwnTransaction([this] {
            ClosedAfter closer(tqTravail);
            tqTravail->setSql(QStringLiteral("select SAH_ID, LIBELLE, ETABLISSEMENT from SOUS_CATEGORIES "
                                             "where ETABLISSEMENT_ID = :AEtab order by SAH_ID, ETABLISSEMENT, SOUS_CAT_ID"));
            tqTravail->setParam(QStringLiteral("AEtab"), EtabCourant);
            tqTravail->open();
            // A second dataset does the inserts because tqTravail is still being read by the loop.
            // Its statement is set once and only the parameters change per row.
            tqTravail2->setSql(QStringLiteral(
                "INSERT INTO LIGNES_SAH (LIGNE_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT, LIGNE_PCC) "
                "VALUES (0, :sEtab, :SAH_ID, :Libelle, :Etablissement, 1)"));
            for (tqTravail->first(); !tqTravail->eof(); tqTravail->next()) {
                tqTravail2->setParam(QStringLiteral("sEtab"), EtabCourant);
                tqTravail2->setParam(QStringLiteral("SAH_ID"), tqTravail->value(QStringLiteral("SAH_ID")));
                tqTravail2->setParam(QStringLiteral("Libelle"), tqTravail->value(QStringLiteral("LIBELLE")));
                tqTravail2->setParam(QStringLiteral("Etablissement"), tqTravail->value(QStringLiteral("ETABLISSEMENT")));
                tqTravail2->execSql();
            }
        });
    } catch (const VekError &e) {
        Err = -1;
        // The cursor is restored before the message, so the user does not face a dialog under a
        // wait cursor.
        wait.restore();
        MsgError(QStringLiteral("Impossible de créer les lignes du Service Annexe d'Hébergement."));
        LogError(QStringLiteral("KWEN : Impossible de créer les lignes SAH de l'établissement %1").arg(EtabCourant),
                 e.message());
    }
}

// Empties both tables for the current establishment in one transaction, so lines and totals cannot
// be left out of step by a failure between the two deletes.
void TdmMain::SupprimeSAH()
{
    InOwnTransaction([this] {
        const QVariantMap etab{{QStringLiteral("AEtab"), EtabCourant}};
        TravailExec(QStringLiteral("delete from LIGNES_SAH where ETABLISSEMENT_ID = :AEtab"), etab);
        TravailExec(QStringLiteral("delete from TOTAL_SAH where ETABLISSEMENT_ID = :AEtab"), etab);
    });
}

// --- Files -------------------------------------------------------------------

void TdmMain::GetDossierTransfert(QString &Folder)
{
    const QString base = BaseTemporaire();
    const QString relatif = QStringLiteral("vek/Transf/Kwen");
    QString raison;
    // The base folder must exist before the private folder is made inside it. If mkpath fails,
    // ensure is not called and raison stays empty, which is why the message falls back to the base
    // path.
    if (!QDir().mkpath(base) || !PrivateFolder::ensure(base, relatif, &raison))
        throw FileError(QStringLiteral("Impossible de préparer le dossier de travail des échanges : %1")
                            .arg(raison.isEmpty() ? base : raison),
                        QDir(base).filePath(relatif));
    // Folder is assigned only on success and ends with a slash: a base of /tmp gives
    // /tmp/vek/Transf/Kwen/.
    Folder = QDir(base).filePath(relatif) + u'/';
}

// Names that IsPlainFileName refuses are skipped without a message, so only direct entries of
// Folder can be removed. The result of remove is not read, so a file that is already gone does not
// stop the loop.
void TdmMain::SupprimeFichiers(const QString &Folder, const QStringList &Names)
{
    // No folder yet (a wizard closed before its work folder was made) is not
    // the current folder.
    if (Folder.isEmpty())
        return;
    for (const QString &name : Names)
        if (IsPlainFileName(name))
            QFile::remove(QDir(Folder).filePath(name));
}

// --- Pieces B14 and B7 -------------------------------------------------------

void TdmMain::PrintPieceB14(int Destination, int DocType, bool NomSaisie)
{
    // The printing function is looked up in the registry, which spares this module a direct link
    // to the document code; the French text names the action for CallRegistered.
    CallRegistered(BudgetDocumentsRegistry().PrintPieceB14, QStringLiteral("L'impression de la pièce B14"),
                   Destination, DocType, NomSaisie);
}

void TdmMain::PrintPieceB7(int Destination, int DocType)
{
    CallRegistered(BudgetDocumentsRegistry().PrintPieceB7, QStringLiteral("L'impression de la pièce B7"),
                   Destination, DocType);
}
