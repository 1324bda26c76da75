/*
 * Replaces one establishment's budget with a copy read from the source database. Execute checks
 * the number, clears the establishment and hands over to MigrationWindows, which alternates table
 * copies with stored procedures, later steps reading what earlier ones wrote. MigreTable makes a
 * copy: it pairs a source query with a batch insert, has RenseigneParametres fill the row and
 * sends it on through ExecuteQuery. The column widths, the keys already met and the counters are
 * members that these steps share. A failed insert, procedure or check is logged on the spot, then
 * travels as EchecMigration up to Execute, which answers false.
 */
#include "MigrationRun.h"

#include "Cp1252.h"
#include "DBTools.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "KeyRegistry.h"
#include "SqlDataSet.h"
#include "SqlBatchInsert.h"
#include "SqlStoredProc.h"
#include "ServerCollation.h"
#include "UdmMain.h"
#include "UdmMgrVek.h"
#include "UdmMgrVuloMy.h"
#include "VekError.h"

#include <QScopeGuard>

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::LogWarning;

namespace {

// Detail of the log entries about stored procedures; ExecuteProcedure appends the server's message
// to it.
const QString kDetailProcedure = QStringLiteral("Procédure stockée");
const QString kSectionMigration = QStringLiteral("VEK\\MIGRATE");
// ETABLISSEMENT_ID's width.
constexpr int kLargeurEtablissement = 8;

// The codes that the budget-accounting application reserves for itself;
// those no budget line uses are removed after the copy.
const QStringList kCodesSpeciaux = {QStringLiteral("/CAP/"), QStringLiteral("!CAP!"), QStringLiteral("$CAP$"),
                                    QStringLiteral("/PAR/"), QStringLiteral("!PAR!"), QStringLiteral("$PAR$")};

// A failure already logged: the run ends without a further entry.
class EchecMigration : public VekError
{
public:
    using VekError::VekError;
};

} // namespace

// The three objects are held by reference, so they must outlive the run.
TMigrationRun::TMigrationRun(TdmMain &dm, TdmMigrateVuloMy &source, TdmMigrateVek &vek)
    : FdmMain(dm), FSource(source), FVek(vek)
{
}

void TMigrationRun::Status(const QString &Text) const
{
    // Calling an empty std::function would throw, so a run without a listener simply reports
    // nothing.
    if (OnStatus)
        OnStatus(Text);
}

// Without a settings file the answer is an empty text: the options compared with "O" then count as
// not chosen, and Execute finds the origin unknown.
QString TMigrationRun::LectureOption(const QString &Name) const
{
    QString value;
    if (FdmMain.KeyIniFile) {
        // The section is selected again at each call, so the read does not depend on where the
        // shared settings object stood before.
        FdmMain.KeyIniFile->SetKey(kSectionMigration);
        FdmMain.KeyIniFile->ReadValue(Name, value);
    }
    return value;
}

bool TMigrationRun::Execute(const QString &Etab)
{
    // The source is queried with the number as given, the budget database with the one EtabBudget
    // makes of it. Swapping them would miss rows wherever the two spellings differ.
    FEtabSource = Etab;
    FEtab = TdmMigrateVuloMy::EtabBudget(Etab);
    // Keys, refusal and counters belong to one run. Keys left from an earlier call would make the
    // same rows look like duplicates in a second one.
    FImputationsVues.clear();
    FCles.clear();
    FRefus.clear();
    FLignesEcartees = 0;
    FBudgetesAbsents = 0;
    // From the clearing on, whatever the outcome, the budget is no longer the one shown.
    const auto annonce = qScopeGuard([this] { FdmMain.SignaleBudgetModifie(FEtab); });
    try {
        // The converted number is tested, and before the clearing, so a refusal here has removed
        // nothing. Eight characters pass, nine do not.
        if (FEtab.isEmpty() || FEtab.size() > kLargeurEtablissement || !Cp1252::canEncode(FEtab))
            Refuse(QStringLiteral("Numéro d'établissement « %1 » incorrect : écrit en majuscules, il ne tient pas "
                                  "dans les %2 caractères de la base ou a un caractère qu'elle n'a pas. "
                                  "Migration refusée.")
                       .arg(Etab)
                       .arg(kLargeurEtablissement));
        const QString suppression =
            QStringLiteral("Suppression des données de la table des établissements (%1)").arg(FEtab);
        LogInfo(QStringLiteral("KWEN:") + suppression, kDetailProcedure);
        Status(suppression);
        const std::unique_ptr<SqlStoredProc> clear(
            FdmMain.CreateStoredProc(QStringLiteral("SPCLEARETABLISSEMENT"), {QStringLiteral("SETAB")}, {}));
        clear->setParam(QStringLiteral("SETAB"), FEtab);
        ExecuteProcedure(clear.get(), QStringLiteral("KWEN:Impossible de supprimer l'établissement ") + FEtab);
        // The wizard writes " Windows"; the settings file keeps no blank at its ends.
        if (LectureOption(QStringLiteral("DOS\\Windows")).trimmed() != u"Windows") {
            // The clearing has already run at this point, so the caller must roll back on this
            // false as on the others. Refus() stays empty, since this exit does not go through
            // Refuse.
            LogError(QStringLiteral("KWEN:Origine de la migration inconnue"), QStringLiteral("Migration"));
            return false;
        }
        MigrationWindows();
        // The mark comes last: an exception from one of the copies or procedures skips it.
        FdmMain.SetMigrated(FEtab, true);
    } catch (const EchecMigration &) {
        // This handler must stand before the one for VekError, its base class; in the other order
        // the failure would be logged a second time.
        return false;
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN:Erreur lors de la migration de l'établissement ") + FEtab, e.message());
        return false;
    }
    Status(QStringLiteral("Fin des traitements"));
    // Lines set aside and amounts taken as 0 do not fail the run: they give warnings, and the
    // result is still true.
    if (FLignesEcartees > 0)
        LogWarning(QStringLiteral("KWEN : %1 ligne(s) budgétaire(s) sans date de saisie non reprise(s) pour "
                                  "l'établissement %2")
                       .arg(FLignesEcartees)
                       .arg(FEtab),
                   QStringLiteral("Migration"));
    if (FBudgetesAbsents > 0)
        LogWarning(QStringLiteral("KWEN : %1 imputation(s) sans montant budgété reprise(s) à 0 pour "
                                  "l'établissement %2")
                       .arg(FBudgetesAbsents)
                       .arg(FEtab),
                   QStringLiteral("Migration"));
    LogInfo(QStringLiteral("KWEN:Migration réussie pour l'établissement ") + FEtab, QStringLiteral("Migration"));
    return true;
}

// To be read after a successful Execute, whose counters and establishment it uses. With 2 lines
// set aside and no missing amount it gives two lines of text; with both counters at 0, one.
QString TMigrationRun::MessageReussite() const
{
    QString message = QStringLiteral("Migration réussie pour l'établissement %1").arg(FEtab);
    // What was set aside or taken as 0 is told, not only logged.
    if (FLignesEcartees > 0)
        message += QStringLiteral("\n%1 ligne(s) budgétaire(s) sans date de saisie non reprise(s), consulter le log.")
                       .arg(FLignesEcartees);
    if (FBudgetesAbsents > 0)
        message += QStringLiteral("\n%1 imputation(s) sans montant budgété reprise(s) à 0, consulter le log.")
                       .arg(FBudgetesAbsents);
    return message;
}

// Turns a database error into the exception that ends the run, after logging it with the server's
// message. Failure serves both as the log's title and as the exception's text.
void TMigrationRun::ExecuteProcedure(SqlStoredProc *Proc, const QString &Failure)
{
    try {
        Proc->execProc();
    } catch (const DatabaseError &e) {
        LogError(Failure, kDetailProcedure + QStringLiteral(" : ") + e.message());
        throw EchecMigration(Failure);
    }
}

bool TMigrationRun::TableEtablissementsVide()
{
    // One row is enough to answer: what matters is whether an establishment exists, not how many.
    SqlDataSet etablissements(QStringLiteral("select ETABLISSEMENT_ID from ETABLISSEMENTS limit 1"), nullptr);
    etablissements.setConnectionName(FdmMain.MyConnection());
    return TableIsEmpty(etablissements);
}

// The chart type ('C', else 'A') and the establishment type (2 for 'A', 3
// for 'D', else 1) of the source establishment. The chart type stays the
// run's own: the caller gives it to the working establishment after its commit.
void TMigrationRun::LitEtablissementSource()
{
    SqlDataSet &travail = *FSource.qrTravail;
    travail.setSql(QStringLiteral("select TYPE_SACD, EREA_ERPD from ETABLISSEMENTS where ETABLISSEMENT_ID = :AEtab"));
    // Declared before the opening, so that the query shared through FSource is closed on leaving,
    // even when a read throws.
    DataModuleHelpers::ClosedAfter closer(&travail);
    travail.setParam(QStringLiteral("AEtab"), FEtabSource);
    travail.open();
    // An establishment unknown to the source gives two empty texts, hence the defaults 'A' and 1
    // below.
    const QString typeSacd = travail.isEmpty() ? QString() : travail.value(0).toString();
    const QString erea = travail.isEmpty() ? QString() : travail.value(1).toString();
    // The first character alone decides, and its case counts: "CX" gives 'C', while "c" or an
    // empty text gives 'A'.
    FTypePlan = typeSacd.startsWith(u'C') ? u'C' : u'A';
    FTypeEtab = erea.startsWith(u'A') ? 2 : erea.startsWith(u'D') ? 3 : 1;
}

void TMigrationRun::MigrationWindows()
{
    // One owner serves all the procedures in turn: the next call of the lambda destroys the
    // previous object, so a pointer it returned must not be used after that.
    std::unique_ptr<SqlStoredProc> proc;
    const auto procedure = [&](const QString &name, const QStringList &inputs) {
        proc.reset(FdmMain.CreateStoredProc(name, inputs, {}));
        return proc.get();
    };

    // The data cleared here is common to the establishments, so it is touched only while the table
    // holds none of them. WORKS is copied under the same condition.
    if (TableEtablissementsVide()) {
        Status(QStringLiteral("Suppression des données communes PLAN_COMPTES"));
        ExecuteProcedure(procedure(QStringLiteral("SPCLEARCOMMON"), {}),
                         QStringLiteral("KWEN:Impossible de supprimer les données communes PLAN_COMPTES"));
        MigreTable(QStringLiteral("Migration de la table de travail WORKS"), TKind::Works, QStringLiteral("WORKS"));
    }

    // Must come before the chart: FTypePlan decides whether it is copied, fills the AType
    // parameter of the source queries and is passed to SPCREATEPLANNP1.
    LitEtablissementSource();

    // The chart is kept by type, not by establishment. When this test says the type is already
    // there, the copies and both procedures are skipped, and the existing accounts stay as they
    // are.
    if (FdmMain.IsTypeSACDAbsent(FTypePlan)) {
        MigreTable(QStringLiteral("Migration du plan comptable (Service général  + S.S.)"), TKind::Plan,
                   QStringLiteral("COMPTES_REFERENCES"));
        MigreTable(QStringLiteral("Migration du plan comptable (Opération en capital)"), TKind::Planc,
                   QStringLiteral("COMPTES_REFERENCES"));
        Status(QStringLiteral("Mise à jour de la table du plan comptable"));
        // Runs after both copies into COMPTES_REFERENCES. MigreTable sends its waiting rows before
        // it returns, so the procedure finds the two sections complete.
        ExecuteProcedure(procedure(QStringLiteral("SPUPDATEPLAN"), {}),
                         QStringLiteral("KWEN:Impossible de mettre à jour le plan comptable"));
        SqlStoredProc *plan = procedure(QStringLiteral("SPCREATEPLANNP1"),
                                        {QStringLiteral("AYEAR"), QStringLiteral("ANEWYEAR"),
                                         QStringLiteral("ATYPE_ETABLISSEMENT")});
        // AYEAR is the year just copied, ANEWYEAR the one whose accounts are created from it. The
        // chapters below follow the same pattern, by establishment instead of by type.
        plan->setParam(QStringLiteral("AYEAR"), AnneeEnCours);
        plan->setParam(QStringLiteral("ANEWYEAR"), AnneeExercice);
        plan->setParam(QStringLiteral("ATYPE_ETABLISSEMENT"), QString(FTypePlan));
        ExecuteProcedure(plan, QStringLiteral("KWEN:Impossible de mettre à jour les nouveaux comptes"));
    }

    MigreTable(QStringLiteral("Migration des chapitres"), TKind::Pc_Chap, QStringLiteral("CHAPITRES"));
    SqlStoredProc *chapitres = procedure(QStringLiteral("SPCREATECHAPITRENP1"),
                                         {QStringLiteral("AETAB"), QStringLiteral("AYEAR"), QStringLiteral("ANEWYEAR")});
    chapitres->setParam(QStringLiteral("AETAB"), FEtab);
    chapitres->setParam(QStringLiteral("AYEAR"), AnneeEnCours);
    chapitres->setParam(QStringLiteral("ANEWYEAR"), AnneeExercice);
    ExecuteProcedure(chapitres, QStringLiteral("KWEN:Impossible de mettre à jour les nouveaux chapitres"));

    MigreTable(QStringLiteral("Migration des constantes"), TKind::Constante, QStringLiteral("ETABLISSEMENTS"));
    // The first copy of the constants is unconditional and this option adds three more. The
    // comparison is exact: "o" or an empty value leaves them out.
    if (LectureOption(QStringLiteral("Constante")) == u"O") {
        MigreTable(QStringLiteral("Migration de la totalité des constantes"), TKind::AllConstante,
                   QStringLiteral("ETABLISSEMENTS"));
        MigreTable(QStringLiteral("Migration du nombre de membres du CA"), TKind::NbMembreCA,
                   QStringLiteral("ETABLISSEMENTS"));
        MigreTable(QStringLiteral("Migration des établissements SACD"), TKind::Sacd, QStringLiteral("ETAB_SACD"));
    }

    // The option chooses which codes are copied, not whether they are: one of the two kinds runs
    // in either case.
    const bool tousCodes = LectureOption(QStringLiteral("CodeGestion")) == u"O";
    MigreTable(QStringLiteral("Migration des codes de gestion"), tousCodes ? TKind::AllCodeGestion : TKind::CodeGestion,
               QStringLiteral("CODE_GESTIONS"));
    SqlStoredProc *codeNul = procedure(QStringLiteral("SPCREATENULLGESTION"), {QStringLiteral("AETAB")});
    codeNul->setParam(QStringLiteral("AETAB"), FEtab);
    ExecuteProcedure(codeNul, QStringLiteral("KWEN:Impossible d'insérer un code de gestion null dans CODE_GESTIONS"));

    if (LectureOption(QStringLiteral("SousCategories")) == u"O")
        MigreTable(QStringLiteral("Migration des sous-catégories"), TKind::AllSousCat, QStringLiteral("SOUS_CATEGORIES"));

    // The lines must be written before MontantsChapitres, which sums the rows of
    // LIGNES_BUDGETAIRES and not those of the source.
    MigreTable(QStringLiteral("Migration des lignes budgétaires"), TKind::LignesBud, QStringLiteral("LIGNES_BUDGETAIRES"));
    MontantsChapitres();
    MigreTable(QStringLiteral("Migration des rubriques de marchés"), TKind::RubMarche,
               QStringLiteral("RUBRIQUES_MARCHES"));
    MigreTable(QStringLiteral("Migration des nomenclatures de marchés"), TKind::NomMarche,
               QStringLiteral("NOMENCLATURES_MARCHES"));
    MigreTable(QStringLiteral("Migration des emplois"), TKind::Emplois, QStringLiteral("RECAP_EMPLOIS"));

    // Has to wait for the lines: the test counts the lines that use a code, and before their copy
    // it could find none and remove a code that is about to be used.
    for (const QString &code : kCodesSpeciaux)
        if (CodeGestionInutilise(code, FEtab))
            SupprimeCodeGestion(code, FEtab);

    // A type already recorded for the establishment is kept; the source's type fills in only where
    // there is none.
    if (FdmMain.GetTypeSACD(FEtab).isNull())
        FVek.UpdateTypeSACD(FTypePlan, FEtab);
}

// Table only names the target in the failure message; the statements, widths and parameters depend
// on Kind.
void TMigrationRun::MigreTable(const QString &Libelle, TKind Kind, const QString &Table)
{
    Status(Libelle);
    SqlDataSet &source = *FSource.tqSourceMy;
    source.setSql(RequeteSource(Kind));
    // Not every source query filters by establishment or by type, so a parameter is set only where
    // the query has it.
    if (source.hasParam(QStringLiteral("AEtab")))
        source.setParam(QStringLiteral("AEtab"), FEtabSource);
    if (source.hasParam(QStringLiteral("AType")))
        source.setParam(QStringLiteral("AType"), QString(FTypePlan));
    // Each kind gets its own batch, in the place where ExecuteQuery looks for it. The previous one
    // can be dropped because its rows were flushed at the end of its copy.
    FSource.tqInsertion = std::make_unique<SqlBatchInsert>(FdmMain.MyConnection(), RequeteInsertion(Kind));
    // The widths must be known before the first row, since Texte cuts and pads by them.
    LitLargeurs(TableCible(Kind));
    DataModuleHelpers::ClosedAfter closer(&source);
    source.open();
    const QString failure = QStringLiteral("Insertion dans la table %1 impossible").arg(Table);
    for (source.first(); !source.eof(); source.next())
        if (!RenseigneParametres(Kind))
            ExecuteQuery(failure);
    // Sends the rows still waiting in the batch; without it the end of the table would be missing.
    ExecuteQuery(failure, true);
}

// As rows can wait in the batch, an error may concern an earlier row than the current one, which
// is why the message names the table and not a row.
void TMigrationRun::ExecuteQuery(const QString &Failure, bool Reste)
{
    try {
        if (Reste)
            FSource.tqInsertion->flush();
        else
            FSource.tqInsertion->addRow();
    } catch (const DatabaseError &e) {
        LogError(QStringLiteral("KWEN : ") + Failure, e.message() + QStringLiteral("(TdlgMigrate.ExecuteQuery"));
        throw EchecMigration(Failure);
    }
}

// The chapter amounts of the running year as the entry keeps them: each the
// sum of the chapter's lines of its type, its total equal to its lines.
void TMigrationRun::MontantsChapitres()
{
    Status(QStringLiteral("Calcul des montants des chapitres"));
    try {
        // Total and current amount receive the same sum and the two allocation amounts 0. Lines of
        // 100 and 250 in one chapter and type give a single row with 350, 350, 0 and 0; a second
        // type in that chapter gives a second row. A chapter without lines gets no row.
        DataModuleHelpers::ExecStatement(
            FdmMain.MyConnection(),
            QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                           "MONTANT_ENCOURS, TYPE_CHAPITRE, MONTANT_AFFECTE, MONTANT_A_AFFECTE) "
                           "SELECT ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, SUM(MONTANT), SUM(MONTANT), TYPE_CHAPITRE, 0, 0 "
                           "FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = :AEtab AND ANNEE = :AYear "
                           "GROUP BY ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, TYPE_CHAPITRE"),
            {{QStringLiteral("AEtab"), FEtab}, {QStringLiteral("AYear"), AnneeEnCours}});
    } catch (const DatabaseError &e) {
        const QString failure = QStringLiteral("KWEN : Insertion dans la table CHAPITRES_MONTANTS impossible");
        LogError(failure, e.message());
        throw EchecMigration(failure);
    }
}

void TMigrationRun::Refuse(const QString &Raison)
{
    // Set before the throw so that Refus() can still tell the reason once Execute has returned
    // false. Failures of the database do not pass here and leave it empty.
    FRefus = Raison;
    LogError(QStringLiteral("KWEN : ") + Raison, QStringLiteral("Migration"));
    throw EchecMigration(Raison);
}

// Cible is the key as written, Source the key it came from, Ligne the row's name for the message.
// Keys are remembered for the whole run under their table's name, so two kinds that fill one table
// are checked against each other.
void TMigrationRun::CleUnique(const QString &Cible, const QString &Source, const QString &Ligne, bool Fusion)
{
    // Compared as the table's collation compares it: "6061É" is the key of "6061E".
    const QString cle = FTableCible + u'|' + ServerCollation::key(Cible);
    const auto vue = FCles.constFind(cle);
    if (vue == FCles.cend()) {
        FCles.insert(cle, Source);
        return;
    }
    // Suppose "6061E" was written from source key "6061e". Source key "6061E" then gives the same
    // target key and is refused, even with Fusion. Meeting "6061e" again is accepted with Fusion,
    // as its row will be merged, and refused without.
    if (!Fusion || vue.value() != Source)
        Refuse(QStringLiteral("%1 : la clé « %2 » de %3 est déjà celle de « %4 ». Migration refusée.")
                   .arg(Ligne, Cible.trimmed(), FTableCible, vue.value()));
}

bool TMigrationRun::CodeGestionInutilise(const QString &Code, const QString &Etab)
{
    // A count that fails keeps the code.
    return DataModuleHelpers::Silent(
        [&] {
            // The count has no condition on the year: a line of the establishment in another year
            // also keeps the code.
            return DataModuleHelpers::FirstValue(
                       FdmMain.MyConnection(),
                       QStringLiteral("select count(*) from lignes_budgetaires where etablissement_id = :AEtab and "
                                      "gestion_id = :ACode"),
                       {{QStringLiteral("AEtab"), Etab}, {QStringLiteral("ACode"), Code}})
                       .toLongLong()
                   == 0;
        },
        false);
}

void TMigrationRun::SupprimeCodeGestion(const QString &Code, const QString &Etab)
{
    std::unique_ptr<SqlStoredProc> proc(FdmMain.CreateStoredProc(QStringLiteral("SPDELETECODEGESTION"),
                                                                 {QStringLiteral("ACODE"), QStringLiteral("SETAB")}));
    proc->setParam(QStringLiteral("ACODE"), Code);
    proc->setParam(QStringLiteral("SETAB"), Etab);
    try {
        // Not run through ExecuteProcedure, which would end the whole migration on an error.
        proc->execProc();
    } catch (const DatabaseError &) {
        // A code left in place harms nothing: the next step goes on.
    }
}

// --- Column widths -----------------------------------------------------------

void TMigrationRun::LitLargeurs(const QString &Table)
{
    // Successive kinds with the same target, such as the constants, reuse the widths already read.
    if (Table == FTableCible)
        return;
    // This name also prefixes the keys in CleUnique and appears in the messages, so it has to
    // change together with the widths.
    FTableCible = Table;
    FLargeurs.clear();
    SqlDataSet colonnes(QStringLiteral("select COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS "
                                       "where TABLE_SCHEMA = database() and TABLE_NAME = :ATable "
                                       "and CHARACTER_MAXIMUM_LENGTH is not null"),
                        nullptr);
    colonnes.setConnectionName(FdmMain.MyConnection());
    // The table is looked up in lower case, while the columns are stored in capitals below, the
    // form in which Texte asks for them.
    colonnes.setParam(QStringLiteral("ATable"), Table.toLower());
    colonnes.open();
    for (colonnes.first(); !colonnes.eof(); colonnes.next())
        FLargeurs.insert(colonnes.value(0).toString().toUpper(), colonnes.value(1).toInt());
}

Montant TMigrationRun::MontantBudgete(const QString &Ligne)
{
    const QVariant budgete = Source(QStringLiteral("BUDGETISE"));
    // A present amount gets no leniency: MontantExact still refuses the run if it cannot be held
    // exactly.
    if (!budgete.isNull())
        return MontantExact(budgete, QStringLiteral("BUDGETISE"), Ligne);
    LogWarning(QStringLiteral("KWEN : %1 : montant budgété absent, repris à 0").arg(Ligne), QStringLiteral("Migration"));
    ++FBudgetesAbsents;
    return {};
}

Montant TMigrationRun::MontantExact(const QVariant &Value, const QString &Colonne, const QString &Ligne)
{
    if (Value.isNull())
        Refuse(QStringLiteral("%1 : montant %2 absent. Migration refusée.").arg(Ligne, Colonne));
    // The source's exact decimal text: a fifth decimal other than 0 would be rounded away.
    const QString text = Value.toString().trimmed();
    // Trailing zeros do not count as decimals: "12.34500" leaves "345", three digits, and passes;
    // "1.23456" leaves five and is refused; "12" has no point and leaves none.
    const qsizetype point = text.indexOf(u'.');
    QStringView decimales = point < 0 ? QStringView() : QStringView(text).mid(point + 1);
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    const std::optional<Montant> montant = Montant::parse(text);
    // The exponent needs its own test: "1.5e-7" has just four characters after the point and would
    // pass the count of decimals.
    if (!montant || decimales.size() > Montant::kDecimals || text.contains(u'e', Qt::CaseInsensitive))
        Refuse(QStringLiteral("%1 : montant %2 « %3 » non représentable avec %4 décimales. Migration refusée.")
                   .arg(Ligne, Colonne, text)
                   .arg(Montant::kDecimals));
    // Refuse never returns, so the optional holds a value here.
    return *montant;
}

QVariant TMigrationRun::Majuscules(const QString &Param, const QVariant &Value, bool Code)
{
    // Capitals come first, so that the width is checked and the padding added on the text really
    // written. NULL stays NULL.
    return Texte(Param, Value.isNull() ? Value : QVariant(ServerCollation::upper(Value.toString())), Code);
}

QVariant TMigrationRun::Texte(const QString &Param, const QVariant &Value, bool Code)
{
    // The null keeps the text type, so the parameter is bound as a missing string and not as an
    // untyped value.
    if (Value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    // A code loses its trailing blanks before it is measured, so blanks alone never cause a cut or
    // a warning. Other texts keep theirs.
    QString text = Code ? DataModuleHelpers::TrimRight(Value.toString()) : Value.toString();
    // Width 0 means that the table has no text column of that name: the value is then neither cut
    // nor padded.
    const int width = FLargeurs.value(Param.toUpper(), 0);
    if (width > 0 && text.size() > width) {
        LogWarning(QStringLiteral("KWEN : « %1 » coupé à %2 caractères pour %3 de %4 (établissement %5)")
                       .arg(text)
                       .arg(width)
                       .arg(Param, FTableCible, FEtab),
                   QStringLiteral("Migration"));
        text.truncate(width);
    }
    // For a width of 8, the code "AB12" becomes "AB12" followed by four blanks.
    return Code && width > 0 ? text.leftJustified(width, u' ') : text;
}
