/*
 * Holds the SQL texts and stored procedure calls of the budget entry, with the small reads its
 * windows share. The constructor creates the queries as children of the module and hands them to
 * the main data module; callers then set the parameters by name and open them. The two line
 * queries are narrowed further by static filter functions, which have no object to look at and so
 * take their criterion from two global strings. GetMontantEnCours adds up rows that
 * OpenBudgetEnCours must have opened beforehand.
 */
#include "UdmSaisie.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "SqlStoredProc.h"
#include "ThreadOpenDataSet.h"
#include "UdmMain.h"

// Both filter strings are read while a query filters its records. A caller therefore switches the
// filter off, changes the string and switches the filter on again, so that no record is judged by
// a half-changed criterion.
QString FiltreLignesChapitre;
QString FiltreBudgetEnCours;
TdmSaisie *dmSaisie = nullptr;

namespace {

const char kGetViewChapitres[] = "CALL spGetViewChapitres(:AEtab, :AYear)";

// The joins are inner ones: a budget line whose account is absent from the year's chart of type
// ACFA, or whose code is absent from the establishment's codes, does not come back.
const char kSelectBudgets[] =
    "select A.chapitre_id,  A.compte_id, B.Libelle, A.gestion_id, C.Libelle as Libelle1, A.montant, "
    "A.Type_Chapitre, A.generation_auto\n"
    "from lignes_budgetaires A, Plan_comptes B, code_gestions C\n"
    "where A.etablissement_id = :AEtab\n"
    "and A.annee = :AYear\n"
    "and A.chapitre_id = :AChapitre\n"
    "and A.type_chapitre = :AType\n"
    "and (A.compte_id = B.compte_id and B.annee =  :AYear and B.type_etablissement = :ACFA)\n"
    "and (A.gestion_id = C.gestion_id and C.etablissement_id = :AEtab)\n"
    "order by A.compte_id, A.gestion_id";

// The procedure returns its four totals as a row as well as in the session
// variables, so the one CALL reads them as a query (the driver returns no row
// for a second statement of the same text).
const char kCalculCumulate[] = "CALL spCalculCumulate(:AEtab, :AYear, @FSD, @FSR, @SSD, @SSR)";

// The account's line without management code comes first whatever else the
// chapter holds, so that GetEtatGestion answers 0 for an account that has it
// and does not depend on the order in which the rows are stored.
const char kUseCodeGestion[] =
    "select gestion_id from lignes_budgetaires\n"
    "where etablissement_id = :AEtab\n"
    "and annee = :AYear\n"
    "and chapitre_id = :AChapitre\n"
    "and compte_id = :ACompte\n"
    "order by trim(gestion_id) <> '', gestion_id";

// The first half gives the chapters without an amount row for the establishment and year. The
// second gives the chapters of service S that have exactly one amount row, with the type found on
// that row. A chapter of service S with two rows is in neither half.
const char kGetChapitreAvailable[] =
    "select A.chapitre_id, A.libelle,A.Code_service,A.type_chapitre, A.annee \n"
    "from chapitres A\n"
    "where (A.annee = :AYear and Etablissement_id = :AEtab and (A.chapitre_id not in (select chapitre_id "
    "from chapitres_montants\n"
    "where etablissement_id = :AEtab and annee= :AYear)))\n"
    "union\n"
    "\n"
    "select A.chapitre_id, A.libelle, A.Code_service,B.type_chapitre, a.annee\n"
    "from chapitres A, chapitres_montants B\n"
    "where\n"
    "A.code_service = 'S' and A.annee = :AYear and (A.chapitre_id in (select chapitre_id from chapitres_montants\n"
    "                                        where etablissement_id = :AEtab and annee = :AYear group by "
    "chapitre_id having count(chapitre_id) = 1))\n"
    "and B.Chapitre_id = A.chapitre_id and B.Annee = A.annee and b.etablissement_id = :AEtab \n"
    "and A.Etablissement_id = :AEtab\n"
    "order by 1,2,3,4,5";

const char kSelectCurrentBudget[] =
    "select compte_id, gestion_id, montant from lignes_budgetaires\n"
    "where etablissement_id = :AEtab\n"
    "and chapitre_id = :AChapitre\n"
    "and annee = :AYear";

// "A|B": the part before the first "|" and the part after it.
std::pair<QString, QString> SplitFilter(const QString &filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    // Without a bar the whole text is the first part and the second is empty. "60|D" gives "60"
    // and "D"; "6011|" gives "6011" and an empty text.
    if (bar < 0)
        return {filter, QString()};
    return {filter.left(bar), filter.mid(bar + 1)};
}

} // namespace

TdmSaisie::TdmSaisie(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqGetViewChapitres = new SqlDataSet(QString::fromLatin1(kGetViewChapitres), this);
    tqSelectBudgets = new SqlDataSet(QString::fromLatin1(kSelectBudgets), this);
    tqCalculCumulate = new SqlDataSet(QString::fromLatin1(kCalculCumulate), this);
    tqGetComptes = new SqlDataSet(this);
    tqGetCodeGestions = new SqlDataSet(this);
    tqUseCodeGestion = new SqlDataSet(QString::fromLatin1(kUseCodeGestion), this);
    tqGetChapitreAvailable = new SqlDataSet(QString::fromLatin1(kGetChapitreAvailable), this);
    tqSelectCurrentBudget = new SqlDataSet(QString::fromLatin1(kSelectCurrentBudget), this);

    tqSelectBudgets->setRecordFilter(&TdmSaisie::tqSelectBudgetsFilterRecord);
    tqSelectCurrentBudget->setRecordFilter(&TdmSaisie::tqSelectCurrentBudgetFilterRecord);

    spInsertUpdateChapMont = FdmMain.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATECHAPMONT"),
        {"ACREATE", "AETAB", "ACHAPITRE", "AYEAR", "AMONTANT", "ATYPE"}, {"COD_ERROR"}, this);
    spInsertUpdateLignes = FdmMain.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATELIGNES"),
        {"ACREATE", "AETAB", "AYEAR", "ACHAP", "ACOMPTE", "AOLDCOMPTE", "AGESTION", "AOLDGESTION", "AINPUTDATE",
         "AMONTANT", "AGENERATION", "ATYPE"},
        {"COD_ERROR"}, this);
    spDeleteChapitresMontants = FdmMain.CreateStoredProc(
        QStringLiteral("SPDELETECHAPITRESMONTANTS"), {"AETAB", "AYEAR", "ACHAP", "ATYPE"}, {"COD_ERROR"}, this);
    spDeleteLignesBudgetaires = FdmMain.CreateStoredProc(
        QStringLiteral("SPDELETELIGNESBUDGETAIRES"), {"AETAB", "AYEAR", "ACHAP", "ACOMPTE", "AGESTION"},
        {"COD_ERROR"}, this);

    FdmMain.AttachDataSets(this);
    dmSaisie = this;
}

TdmSaisie::~TdmSaisie()
{
    FdmMain.CloseDataSets(this);
    // The global is cleared only if it still points here, so that a module created later keeps its
    // own registration.
    if (dmSaisie == this)
        dmSaisie = nullptr;
}

bool TdmSaisie::tqSelectBudgetsFilterRecord(const SqlDataSet &dataSet)
{
    // The code is compared without its surrounding blanks, the type on the criterion's first
    // character, both with regard to case. An empty criterion therefore lets no line with a code
    // through.
    const auto [chapitre, type] = SplitFilter(FiltreLignesChapitre);
    return dataSet.field(QStringLiteral("CHAPITRE_ID")).asString().trimmed() == chapitre.trimmed()
           && dataSet.field(QStringLiteral("TYPE_CHAPITRE")).asString() == type.left(1);
}

bool TdmSaisie::tqSelectCurrentBudgetFilterRecord(const SqlDataSet &dataSet)
{
    const auto [compte, gestion] = SplitFilter(FiltreBudgetEnCours);
    if (dataSet.field(QStringLiteral("COMPTE_ID")).asString().trimmed() != compte.trimmed())
        return false;
    // At most five characters of the criterion count as the code. A blank code means that the
    // account alone decides, whatever code the line carries.
    const QString code = gestion.left(5).trimmed();
    return code.isEmpty() || dataSet.field(QStringLiteral("GESTION_ID")).asString().trimmed() == code;
}

int TdmSaisie::GetEtatGestion(const QString &Etab, const QString &Chapitre, int Annee, const QString &CompteTexte)
{
    // The numeric chapters offer one-digit pseudo-accounts ("6."), always
    // entered with a management code.
    if (CompteTexte.size() > 1 && CompteTexte.at(1) == QLatin1Char('.'))
        return 1;
    tqUseCodeGestion->close();
    tqUseCodeGestion->setParam(QStringLiteral("AEtab"), Etab);
    tqUseCodeGestion->setParam(QStringLiteral("AChapitre"), Chapitre);
    tqUseCodeGestion->setParam(QStringLiteral("ACompte"), CompteTexte.left(7).trimmed());
    tqUseCodeGestion->setParam(QStringLiteral("AYear"), Annee);
    const DataModuleHelpers::ClosedAfter closing(tqUseCodeGestion);
    tqUseCodeGestion->open();
    if (tqUseCodeGestion->isEmpty())
        return 2;
    // The first row settles the answer because the query sorts a blank code ahead of the others:
    // an account with one line without code and one under "A1" answers 0, one with "A1" alone
    // answers 1.
    return tqUseCodeGestion->field(QStringLiteral("GESTION_ID")).asString().trimmed().isEmpty() ? 0 : 1;
}

void TdmSaisie::OpenBudgetEnCours(const QString &Etab, const QString &Chapitre, int Annee)
{
    tqSelectCurrentBudget->close();
    try {
        // A failure raised here is logged and goes no further, so the chapter still opens; while
        // the query stays closed, GetMontantEnCours answers zero.
        OpenDeferred(tqSelectCurrentBudget, {Etab, Chapitre, Annee});
    } catch (const std::exception &) {
        if (GlobalServerLog)
            GlobalServerLog->AddError(
                QStringLiteral("Impossible de rechercher les lignes budgétaires de l'année en cours."), QString());
    }
}

Montant TdmSaisie::GetMontantEnCours(const QString &Compte, const QString &Gestion)
{
    Montant total;
    if (!tqSelectCurrentBudget->isOpen())
        return total;
    // The filter goes off before its text changes and on again after, so that the rows are judged
    // by the new criterion. Account "6011" without a code gives "6011|", which keeps the account's
    // lines under every code.
    tqSelectCurrentBudget->setFiltered(false);
    FiltreBudgetEnCours = Compte.trimmed() + QLatin1Char('|') + Gestion.trimmed();
    tqSelectCurrentBudget->setFiltered(true);
    const int montant = tqSelectCurrentBudget->field(QStringLiteral("MONTANT")).column();
    for (int row = 0; row < tqSelectCurrentBudget->recordCount(); ++row)
        total += Montant::fromSqlValue(tqSelectCurrentBudget->valueAt(row, montant));
    tqSelectCurrentBudget->first();
    return total;
}
