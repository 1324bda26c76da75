/*
 * Reads and writes an establishment's budget reserves and its working capital. Writes go through
 * stored procedures whose COD_ERROR is 0 on success; a refusal is logged, shown to the user and
 * returned as false. Most reads share queries built once in the constructor, which are closed,
 * given their parameters and read at each call. The list query is different: it stays open while
 * its rows are in use, and Courant takes its current row, so callers check HasRow first.
 * Establishment and year are the program's current ones at the time of the call.
 */
#include "UdmReserve.h"

#include "Chapitre.h"
#include "DBTools.h"
#include "DataModuleHelpers.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

using DataModuleHelpers::ClosedAfter;
using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::TrimRight;

// Points to the instance built last, until that one is destroyed.
TdmReserve *dmReserve = nullptr;

namespace {

const QString kEtab = QStringLiteral("AEtab");
// The establishment's own working-capital row.
const QString kRoulementPropre = QStringLiteral("        ");

// The order is shared with montantsOf: entry i names the column of pointer i, so a new amount goes
// at the same place in both. With an A in front, the name is also the procedure's parameter:
// MONTANT_BILAN gives AMONTANT_BILAN.
const char *const kMontants[] = {"MONTANT_BILAN",   "MONTANT_NA",       "MONTANT_DEPOT",  "MONTANT_STOCK",
                                 "MONTANT_RESERVE", "MONTANT_AUTORISE", "MONTANT_PROPOSE"};

// The seven amounts in table order, as the procedure takes them.
QList<Montant *> montantsOf(TReserve &r)
{
    // The pointers lead into r, which must outlive the list. They let one loop read or write all
    // the amounts.
    return {&r.Bilan, &r.NA, &r.Depot, &r.Stock, &r.Reserve, &r.Autorise, &r.Propose};
}

// The RESERVE marks that carry reserves for an establishment of that status,
// as a set the query's find_in_set reads ("A,D").
QString MarquesAvecReserve(QChar Statut)
{
    // When A and D pass but S does not, the result is "A,D" and find_in_set keeps the chapters
    // marked with either. When no mark passes, no chapter matches.
    QStringList marques;
    for (const QChar marque : {u'A', u'D', u'S'})
        if (IsChapitreAvecReserve(Statut, marque))
            marques << marque;
    return marques.join(u',');
}

qint64 countOf(SqlDataSet *query, const QVariantMap &params)
{
    // The query is reused from call to call, so it is closed before it takes new parameters.
    query->close();
    ClosedAfter closer(query);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query->setParam(it.key(), it.value());
    query->open();
    // A count returns one row even when nothing matches; the 0 covers a query that returns none.
    return query->isEmpty() ? 0 : query->value(0).toLongLong();
}

} // namespace

TdmReserve::TdmReserve(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    // The condition "etablissement is null" keeps to the establishment's own lines. The other
    // queries on reserves carry it too, so that the total and the counts agree with the rows
    // listed.
    tqSelectReserve = new SqlDataSet(QStringLiteral("select * from reserves where etablissement_id = :AEtab "
                                                    "and etablissement is null order by ligne_id"),
                                     this);
    // LIGNE_ID is enough to identify a row, as the statement keeps to one establishment.
    tqSelectReserve->setKeyFields({QStringLiteral("LIGNE_ID")});
    spInsertUpdateReserve = new SqlStoredProc(
        QStringLiteral("SPINSERTUPDATERESERVE"),
        {QStringLiteral("SETAB"), QStringLiteral("ALIGNE"), QStringLiteral("ALIB"), QStringLiteral("AMONTANT_BILAN"),
         QStringLiteral("AMONTANT_NA"), QStringLiteral("AMONTANT_DEPOT"), QStringLiteral("AMONTANT_STOCK"),
         QStringLiteral("AMONTANT_RESERVE"), QStringLiteral("AMONTANT_AUTORISE"), QStringLiteral("AMONTANT_PROPOSE")},
        {QStringLiteral("COD_ERROR")}, this);
    spDeleteReserve = new SqlStoredProc(QStringLiteral("SPDELETERESERVE"),
                                        {QStringLiteral("SETAB"), QStringLiteral("ALIGNE")},
                                        {QStringLiteral("COD_ERROR")}, this);
    spInsertUpdateRoulement = new SqlStoredProc(
        QStringLiteral("SPINSERTUPDATEROULEMENT"),
        {QStringLiteral("SETAB"), QStringLiteral("AETABLISSEMENT"), QStringLiteral("ACREDIT_COMPTE"),
         QStringLiteral("ADEBIT_COMPTE"), QStringLiteral("ADEPOT_COMPTE")},
        {QStringLiteral("COD_ERROR")}, this);
    // The lists and counts see the establishment's own lines only: a line
    // received from an attached establishment uses neither the general line
    // nor a chapter of the support's.
    tqChapReserve = new SqlDataSet(
        QStringLiteral("select A.chapitre_id, A.libelle from Chapitres A where A.annee = :AYear "
                       "and find_in_set(A.reserve, :Areserve) > 0 and A.etablissement_id = :AEtab "
                       "and A.chapitre_id not in (select B.libelle from reserves B where B.etablissement_id = :AEtab "
                       "and B.etablissement is null and A.chapitre_id = B.libelle) order by A.chapitre_id"),
        this);
    tqGetEnabledChapitre = new SqlDataSet(QStringLiteral("select count(*) from reserves where etablissement_id = :AEtab "
                                                         "and libelle = '' and etablissement is null"),
                                          this);
    qrSelectLibel = new SqlDataSet(
        QStringLiteral("select libelle from chapitres where chapitre_id = :aLib and annee = :aEx "
                       "and etablissement_id = :aEtab"),
        this);
    // Only the proposed amounts are added up, over the same lines as the list shows.
    qrTravail = new SqlDataSet(QStringLiteral("select sum(montant_propose) as MontProp from reserves "
                                              "where (etablissement is null and etablissement_id = :aEtab)"),
                               this);
    tqRoulementExist = new SqlDataSet(QStringLiteral("select count(*) from ROULEMENTS where etablissement_id = :AEtab "
                                                     "and etablissement = '        '"),
                                      this);
    tqRoulement = new SqlDataSet(QStringLiteral("select * from roulements where etablissement_id = :AEtab "
                                                "and etablissement = '        '"),
                                 this);
    FdmMain.AttachDataSets(this);
    dmReserve = this;
}

TdmReserve::~TdmReserve()
{
    // The queries are children of this object and still exist here; Qt deletes them after this
    // body.
    FdmMain.CloseDataSets(this);
    if (dmReserve == this)
        dmReserve = nullptr;
}

// --- The list ----------------------------------------------------------------

QVariantList TdmReserve::Parametres() const
{
    // The single value goes to the list's :AEtab. It is read at each call, so a reopened list
    // follows a change of establishment.
    return {EtabCourant};
}

bool TdmReserve::HasRow() const
{
    // An open list without rows has no current row either, so both tests are needed before
    // Courant.
    return tqSelectReserve->isOpen() && !tqSelectReserve->isEmpty();
}

TReserve TdmReserve::Courant() const
{
    // Takes the list's current row, so HasRow must be true. The list is only read, and the caller
    // gets a record of its own to edit.
    const SqlDataSet &list = *tqSelectReserve;
    TReserve reserve;
    reserve.Ligne = int(list.field(QStringLiteral("LIGNE_ID")).asInteger());
    reserve.Libelle = TrimRight(list.field(QStringLiteral("LIBELLE")).asString());
    const QList<Montant *> montants = montantsOf(reserve);
    for (qsizetype i = 0; i < montants.size(); ++i)
        *montants.at(i) = list.field(QLatin1String(kMontants[i])).asMontant();
    return reserve;
}

// --- Writes ----------------------------------------------------------------------

int TdmReserve::EcritReserve(const TReserve &Reserve)
{
    // A copy, because montantsOf needs a record it can point into for writing and Reserve is
    // const. Ligne tells the procedure what to do: 0 for a new line, otherwise the number of the
    // line to change.
    TReserve valeurs = Reserve;
    SqlStoredProc &proc = *spInsertUpdateReserve;
    proc.setParam(QStringLiteral("SETAB"), EtabCourant);
    proc.setParam(QStringLiteral("ALIGNE"), Reserve.Ligne);
    proc.setParam(QStringLiteral("ALIB"), Reserve.Libelle);
    const QList<Montant *> montants = montantsOf(valeurs);
    for (qsizetype i = 0; i < montants.size(); ++i)
        proc.setParam(QStringLiteral("A") + QLatin1String(kMontants[i]), QVariant::fromValue(*montants.at(i)));
    // A number taken for a line that fails goes back with it; a refusal
    // comes before anything is written.
    FdmMain.InOwnTransaction([&] { proc.execProc(); });
    // A refusal comes back as a code, not as an exception, so the callers' catch does not see it
    // and they must test the value.
    return proc.codError();
}

bool TdmReserve::Ajouter(const TReserve &Reserve)
{
    const QString &lib = Reserve.Libelle;
    TReserve nouvelle = Reserve;
    // Whatever number the caller's record holds, for instance that of a line used as a model, 0
    // asks for a new line.
    nouvelle.Ligne = 0;
    int code = 0;
    // Two failures are told apart: a statement that cannot run throws and has no code to report,
    // while a refusal by the procedure returns a code, which goes to the log.
    try {
        code = EcritReserve(nouvelle);
    } catch (const VekError &) {
        LogError(QStringLiteral("Impossible d'insérer %1 dans RESERVES. Impossible de lancer la requête. ").arg(lib),
                 QStringLiteral("Insertion d'une réserve"));
        MsgError(QStringLiteral("Erreur de création de la nouvelle réserve. Impossible de lancer la requête."));
        return false;
    }
    if (code != 0) {
        LogError(QStringLiteral("Impossible d'insérer %1 dans RESERVES (Code:%2)").arg(lib).arg(code),
                 QStringLiteral("Insertion d'une réserve"));
        MsgError(QStringLiteral("Erreur de création de la nouvelle réserve"));
        return false;
    }
    LogInfo(QStringLiteral("Insertion de %1 réussie dans RESERVES (Code:%2)").arg(lib).arg(code),
            QStringLiteral("Insertion d'une réserve"));
    return true;
}

bool TdmReserve::Modifier(const TReserve &Reserve)
{
    const QString &lib = Reserve.Libelle;
    const QString detail = QStringLiteral("Modification d'une réserve");
    int code = 0;
    try {
        // Ligne is passed on as it stands, so it must be the number of an existing line, as
        // Courant gives it; with 0 this would ask for a new one.
        code = EcritReserve(Reserve);
    } catch (const VekError &) {
        LogError(QStringLiteral("Impossible de modifier %1 dans RESERVES. Impossible de lancer la requête. ").arg(lib),
                 detail);
        MsgError(QStringLiteral("Erreur de modification d'une nouvelle réserve. Impossible de lancer la requête."));
        return false;
    }
    if (code != 0) {
        LogError(QStringLiteral("Impossible de modifier %1 dans RESERVES (Code:%2)").arg(lib).arg(code), detail);
        MsgError(QStringLiteral("Erreur de modification d'une nouvelle réserve"));
        return false;
    }
    LogInfo(QStringLiteral("Modification de %1 réussie dans RESERVES (Code:%2)").arg(lib).arg(code), detail);
    return true;
}

bool TdmReserve::Supprimer(int Ligne)
{
    const QString detail = QStringLiteral("Suppression d'une Réserve");
    SqlStoredProc &proc = *spDeleteReserve;
    proc.setParam(QStringLiteral("SETAB"), EtabCourant);
    proc.setParam(QStringLiteral("ALIGNE"), Ligne);
    // No exception is caught here, so a statement that fails to run is left to the caller; only a
    // refusal code turns into false.
    proc.execProc();
    const int code = proc.codError();
    if (code != 0) {
        LogError(QStringLiteral("Impossible de supprimer %1 dans RESERVES (Code: %2)").arg(Ligne).arg(code), detail);
        MsgError(QStringLiteral("Impossible de supprimer cette réserve."));
        return false;
    }
    LogInfo(QStringLiteral("Suppression de %1 réussie dans RESERVES (Code: %2)").arg(Ligne).arg(code), detail);
    return true;
}

// --- What the reserve dialog offers -----------------------------------------------

QStringList TdmReserve::ChapitresDisponibles(QChar Statut)
{
    // A chapter already used by one of the establishment's own lines is left out, the line's
    // libelle holding the chapter code. The equality inside the subquery also keeps null libelles
    // away from the NOT IN, which would otherwise reject every chapter.
    SqlDataSet &query = *tqChapReserve;
    query.close();
    ClosedAfter closer(&query);
    query.setParam(QStringLiteral("AYear"), AnneeExercice);
    query.setParam(QStringLiteral("Areserve"), MarquesAvecReserve(Statut));
    query.setParam(kEtab, EtabCourant);
    QStringList items;
    // The query is handed over closed with its parameters set; the items are made from the code
    // and the label of each chapter.
    QueryToStrings(query, {QStringLiteral("chapitre_id"), QStringLiteral("libelle")}, false, items);
    return items;
}

bool TdmReserve::IsReserveGeneraleLibre()
{
    // Counts the own lines that carry no libelle. As soon as there is one the answer is false, so
    // that a second general line is not offered.
    return countOf(tqGetEnabledChapitre, {{kEtab, EtabCourant}}) == 0;
}

QString TdmReserve::LibelleChapitre(const QString &Code)
{
    SqlDataSet &query = *qrSelectLibel;
    query.close();
    ClosedAfter closer(&query);
    // The parameter names are spelt as in this statement, which has aEtab where kEtab holds AEtab.
    query.setParam(QStringLiteral("aLib"), Code);
    query.setParam(QStringLiteral("aEx"), AnneeExercice);
    query.setParam(QStringLiteral("aEtab"), EtabCourant);
    query.open();
    // A code unknown for the establishment in that year gives an empty text, not an error.
    return query.isEmpty() ? QString() : TrimRight(query.field(QStringLiteral("libelle")).asString());
}

Montant TdmReserve::TotalPropose()
{
    // The sum comes from the table, so an amount being edited counts only once it has been
    // written.
    SqlDataSet &query = *qrTravail;
    query.close();
    ClosedAfter closer(&query);
    query.setParam(QStringLiteral("aEtab"), EtabCourant);
    query.open();
    return query.isEmpty() ? Montant() : query.field(QStringLiteral("MontProp")).asMontant();
}

// --- The working capital ------------------------------------------------------------

bool TdmReserve::IsRoulementSaisi()
{
    // The row's presence is tested, not its amounts: a working capital saved with zeros counts as
    // entered.
    return countOf(tqRoulementExist, {{kEtab, EtabCourant}}) > 0;
}

TRoulement TdmReserve::Roulement()
{
    SqlDataSet &query = *tqRoulement;
    query.close();
    ClosedAfter closer(&query);
    query.setParam(kEtab, EtabCourant);
    query.open();
    // A missing row gives a default TRoulement; a caller that must tell this from a saved row asks
    // IsRoulementSaisi.
    if (query.isEmpty())
        return {};
    // The values are matched to TRoulement's members by position, so their order here must follow
    // its declaration.
    return {query.field(QStringLiteral("CREDIT_COMPTE")).asMontant(),
            query.field(QStringLiteral("DEBIT_COMPTE")).asMontant(),
            query.field(QStringLiteral("DEPOT_COMPTE")).asMontant()};
}

bool TdmReserve::EnregistrerRoulement(const TRoulement &Roulement)
{
    const QString detail = QStringLiteral("Insertion du roulement de l'établissement");
    SqlStoredProc &proc = *spInsertUpdateRoulement;
    int code = 0;
    try {
        proc.setParam(QStringLiteral("SETAB"), EtabCourant);
        // These are the same blanks as in the two queries on roulements; with another value,
        // IsRoulementSaisi and Roulement would not find the row written here.
        proc.setParam(QStringLiteral("AETABLISSEMENT"), kRoulementPropre);
        proc.setParam(QStringLiteral("ACREDIT_COMPTE"), QVariant::fromValue(Roulement.Credit));
        proc.setParam(QStringLiteral("ADEBIT_COMPTE"), QVariant::fromValue(Roulement.Debit));
        proc.setParam(QStringLiteral("ADEPOT_COMPTE"), QVariant::fromValue(Roulement.Depot));
        proc.execProc();
        // Has a meaning only once execProc has gone through. When it throws, code is still 0, but
        // the catch returns before that could pass for success.
        code = proc.codError();
    } catch (const VekError &) {
        LogError(QStringLiteral("Impossible d'insérer dans ROULEMENTS. Impossible de lancer la requête. "),
                 QStringLiteral("Insertion du roulement"));
        MsgError(QStringLiteral("Erreur de création du fonds de roulement. Impossible de lancer la requête."));
        return false;
    }
    if (code != 0) {
        LogError(QStringLiteral("Impossible d'insérer dans ROULEMENTS (Code:%1)").arg(code), detail);
        MsgError(QStringLiteral("Erreur de création du fonds de roulement"));
        return false;
    }
    LogInfo(QStringLiteral("Insertion réussie dans ROULEMENTS (Code:%1)").arg(code), detail);
    return true;
}
