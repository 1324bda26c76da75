// TdmMain: the getters of the establishment's row and of its neighbouring
// tables, the edition and migration setters.
#include "UdmMain.h"

#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "SqlDataSet.h"

using namespace DataModuleHelpers;

namespace {

// The record filter of the chapter list, by the query's Tag.
bool ChapitreAccepte(const SqlDataSet &query)
{
    // Both codes are trimmed first, because the comparisons below are exact and a padded value
    // would match no case.
    const QString service = TrimRight(query.field(QStringLiteral("CODE_SERVICE")).asString());
    const QString type = TrimRight(query.field(QStringLiteral("TYPE_CHAPITRE")).asString());
    // With tag 2, a row with service G and type D is kept and one with G and R is dropped; tag 1
    // keeps both. Tags 4 and 5 ignore the type, and a tag outside 1 to 5 keeps every row.
    switch (query.tag()) {
    case 1: return service == u"G";
    case 2: return service == u"G" && type == u"D";
    case 3: return service == u"G" && type == u"R";
    case 4: return service == u"S";
    case 5: return service == u"Z";
    default: return true;
    }
}

// The record filter of the chart of accounts, by the query's Tag.
bool CompteAccepte(const SqlDataSet &query)
{
    const QString usage = TrimRight(query.field(QStringLiteral("TYPE_UTILISATION")).asString());
    const qint64 capital = query.field(QStringLiteral("OP_CAPITAL")).asInteger();
    // Tags 1 and 2 want an account outside capital operations, tag 3 looks at that flag alone. An
    // account with usage D and OP_CAPITAL 1 is therefore dropped by tag 1 and kept by tag 3.
    switch (query.tag()) {
    case 1: return usage == u"D" && capital == 0;
    case 2: return usage == u"R" && capital == 0;
    case 3: return capital == 1;
    default: return true;
    }
}

// The contributions check keeps the chapters with an amount on either account.
bool ContributionNonNulle(const SqlDataSet &query)
{
    // One non-zero sum is enough: 150.00 on 6588 against 0 on 7588 keeps the chapter, so a
    // contribution without its counterpart remains visible. Two zero sums drop it.
    return !query.field(QStringLiteral("MONT6588")).asMontant().isZero()
        || !query.field(QStringLiteral("MONT7588")).asMontant().isZero();
}

} // namespace

// Has to run once, before the getters below, which use these pointers without testing them. A
// second call would overwrite the pointers with new objects.
bool TdmMain::CreateGetterQueries()
{
    // Parameter names differ in their capitals from one statement to the next (sEtab, SEtab,
    // AEtab, aEtab); each getter below binds the spelling of its own statement, so change both
    // together.
    auto query = [this](const char *sql) { return new SqlDataSet(QString::fromUtf8(sql), this); };
    tqSelectEtab = query("select * from etablissements");
    tqEtabs = query("select * from etablissements where etablissement_id = :sEtab");
    tqEtabSACD = query("select * from etab_sacd where etablissement_id = :SEtab");
    tqGetEtabSACD = query("select * from etab_sacd where etab_id = :AEtabSACD and etablissement_id = :AEtab");
    // In SQL, NULL <> :AValue is not true, so rows never marked need the explicit null test to be
    // counted. With AValue 'O' and rows 'O', 'N' and NULL, the count is 2.
    tqTransfertSACD = query("select count(*) from ETAB_SACD "
                            "  where (Etablissement_id = :AEtab and (Transfert <> :AValue or Transfert is Null))");
    tqSAH = query("select * from SAH where etablissement_id = :AEtab");
    tqSaisieParamSah = query("select * from sah where etablissement_id = :SEtab");
    tqChargesCommunes = query("select * from charges_communes where etablissement_id = :AEtab ");
    tqGetChapCodeService = query("select code_service from chapitres where etablissement_id = :AEtab and "
                                 "annee = :AYear and chapitre_id = :AChap");
    // Counts the default chapters flagged immobilier that the establishment does not have, with
    // the same flag, for that year. With two defaults of which one is present the count is 1;
    // IsChapitresImmoComplets expects 0.
    tqGetChapRef = query("select count(*) from Chapitre_defauts A where A.immobilier = 1 and "
                         "A.chapitre_id not in (select chapitre_id from chapitres B where "
                         "B.etablissement_id = :AEtab and B.annee = :AYear and B.immobilier = 1)");
    tqChapImmo = query("select count(*) from chapitres where "
                       "  etablissement_id = :AEtab and Annee = :AYear and Immobilier = 1");
    tqCountLigneBudgetaire = query("select count(*) from lignes_budgetaires where "
                                   "etablissement_id = :AEtab and annee = :AYear");
    tqCountRecapEmplois = query("select count(*) from Recap_Emplois where etablissement_id = :AEtab");
    tqCountVentilChargesCommunes = query("select count(*) from Charges_communes where etablissement_id = :AEtab");
    tqUpdateEtabEditCA = query("update etablissements set Edition_CA= :AValue where etablissement_id = :AEtab");
    tqUpdateEtabEditAC = query("update etablissements set Edition_AC= :AValue where etablissement_id = :AEtab");
    tqNB_Membres_CA = query("select MEMBRES from CONSEIL_ADMINISTRATION where ETABLISSEMENT_ID = :aEtab");
    // The sums keep the amounts' four decimals, so that no chapter is shown
    // or hidden by a rounding of the query's own.
    tqDeseqContribServices = query(
        "select CHAPITRE_ID, "
        "sum(case when COMPTE_ID = '6588' then MONTANT end) as MONT6588, "
        "sum(case when COMPTE_ID = '7588' then MONTANT end) as MONT7588 "
        "from LIGNES_BUDGETAIRES where ETABLISSEMENT_ID = :AEtab and ANNEE = :AYear "
        "group by CHAPITRE_ID order by CHAPITRE_ID");
    // The filter sees the grouped rows, one per chapter. The case expressions have no else, so a
    // chapter without any line on an account gets NULL for that sum.
    tqDeseqContribServices->setRecordFilter(ContributionNonNulle);
    tqDeseqContribServices->setFiltered(true);
    tqDeseqContribServices->setDisplayHandler(QStringLiteral("MONT6588"), &TdmMain::MontantGetText);
    tqDeseqContribServices->setDisplayHandler(QStringLiteral("MONT7588"), &TdmMain::MontantGetText);
    tqDesequiChapSpe = query("call SpDesequilibreChapSpe (:AEtab, :AYear)");
    // These names have to match the result columns of the procedure, since the display handlers
    // are attached by column name.
    for (const char *montant : {"ADEPENSES", "ARECETTES", "ADIFF"})
        tqDesequiChapSpe->setDisplayHandler(QString::fromLatin1(montant), &TdmMain::MontantGetText);
    tqSelectChapitres = query("select * from chapitres where etablissement_id = :aetab and annee = :annee "
                              "order by chapitre_id");
    // The predicate is installed here but setFiltered is not called, unlike for
    // tqDeseqContribServices; the query's tag then selects the subset.
    tqSelectChapitres->setRecordFilter(ChapitreAccepte);
    tqSelectPlans = query("select * from plan_comptes where annee = :annee and "
                          "type_etablissement = :atype_etablissement order by compte_id");
    tqSelectPlans->setRecordFilter(CompteAccepte);
    // A threshold of NULL and one of 0 are both left out, so the count covers only rows with a
    // real amount.
    qrEtabSacdEPCP = query("select count(*) from nomenclatures_marches where etablissement_id = :AEtab "
                           "and seuil_epcp is not null and seuil_epcp <> 0");
    qrSeleSacd = query("select * from etab_sacd where etablissement_id = :AEtab order by etab_id");
    // Created without a statement: its user has to set the SQL before opening it.
    tqTravail2 = new SqlDataSet(this);
    spCalculCumulate = new SqlStoredProc(
        QStringLiteral("spCalculCumulate"), {QStringLiteral("AEtab"), QStringLiteral("AYear")},
        {QStringLiteral("FSD"), QStringLiteral("FSR"), QStringLiteral("SSD"), QStringLiteral("SSR")}, this);
    return true;
}

// --- Reading helpers ---------------------------------------------------------

QStringList TdmMain::EtabTexts(const QString &Etab, const QStringList &Columns)
{
    // While a LectureEtabUnique object lives, the whole row is read once and later requests for
    // the same establishment are answered from memory. Only one row is kept, so asking for another
    // establishment replaces it. An establishment that does not exist is remembered too, as an
    // empty row.
    if (FLectureUnique > 0) {
        // LitLigneEtab finishes before emplace replaces anything, so a failed reading leaves the
        // former row in place.
        if (!FLigneEtab || FLigneEtab->first != Etab)
            FLigneEtab.emplace(Etab, LitLigneEtab(Etab));
        QStringList texts;
        // The keys were stored in capitals by LitLigneEtab, so the lookup must use capitals as
        // well. A key that is not found gives an empty text.
        for (const QString &column : Columns)
            texts.append(FLigneEtab->second.value(column.toUpper()));
        return texts;
    }
    // GetChapPrepa may have left this query open on another establishment; it is closed before the
    // parameter changes, so that open reads the requested row.
    tqEtabs->close();
    ClosedAfter closer(tqEtabs);
    tqEtabs->setParam(QStringLiteral("sEtab"), Etab);
    tqEtabs->open();
    QStringList texts;
    // The result has one text per requested column, in the same order, even when the row does not
    // exist. EtabText and GetCollectiviteRattachement index it without checking its size.
    for (const QString &column : Columns)
        texts.append(tqEtabs->isEmpty() ? QString() : TrimRight(tqEtabs->field(column).asString()));
    return texts;
}

// Reads every column of the row into a table keyed by the column name in capitals. An empty table
// means that the establishment has no row.
QHash<QString, QString> TdmMain::LitLigneEtab(const QString &Etab)
{
    tqEtabs->close();
    ClosedAfter closer(tqEtabs);
    tqEtabs->setParam(QStringLiteral("sEtab"), Etab);
    tqEtabs->open();
    QHash<QString, QString> row;
    if (tqEtabs->isEmpty())
        return row;
    for (int i = 0; i < tqEtabs->fieldCount(); ++i) {
        const QString name = tqEtabs->fieldInfo(i).name;
        row.insert(name.toUpper(), TrimRight(tqEtabs->field(name).asString()));
    }
    return row;
}

// Guards may be nested, hence a counter and not a flag: two of them bring it to 2, the end of the
// inner one to 1, and the row is still kept.
TdmMain::LectureEtabUnique::LectureEtabUnique(TdmMain &dm) : FdmMain(dm)
{
    ++FdmMain.FLectureUnique;
}

// The last guard to end drops the row. Until then, a change written to an establishment already
// read does not show in the getters, so a guard should cover reading only.
TdmMain::LectureEtabUnique::~LectureEtabUnique()
{
    if (--FdmMain.FLectureUnique == 0)
        FdmMain.FLigneEtab.reset();
}

QString TdmMain::EtabText(const QString &Etab, const QString &Column)
{
    return EtabTexts(Etab, {Column}).constFirst();
}

// The fallback is an empty text, so the caller cannot tell a failed reading from an empty column
// or a missing row.
QString TdmMain::SilentEtabText(const QString &Etab, const QString &Column)
{
    return Silent([&] { return EtabText(Etab, Column); }, QString());
}

// Runs a one-value query on the shared tqTravail. Without a row the result is an invalid QVariant,
// which converts to 0 or to an empty text; the callers below rely on that.
QVariant TdmMain::TravailValue(const QString &Sql, const QVariantMap &Params)
{
    ClosedAfter closer(tqTravail);
    tqTravail->setSql(Sql);
    for (auto it = Params.cbegin(); it != Params.cend(); ++it)
        tqTravail->setParam(it.key(), it.value());
    tqTravail->open();
    return tqTravail->isEmpty() ? QVariant() : tqTravail->value(0);
}

// Returns the row count of the statement. UpdateConstantes and SetMigrated take 0 to mean that no
// row was there.
qint64 TdmMain::TravailExec(const QString &Sql, const QVariantMap &Params)
{
    ClosedAfter closer(tqTravail);
    tqTravail->setSql(Sql);
    for (auto it = Params.cbegin(); it != Params.cend(); ++it)
        tqTravail->setParam(it.key(), it.value());
    return tqTravail->execSql();
}

// Takes the first column of the first row, so the query passed in must be a count. It is closed
// first, since a query still open would hold the result of earlier parameters.
qint64 TdmMain::CountOf(SqlDataSet *Query, const QVariantMap &Params)
{
    Query->close();
    ClosedAfter closer(Query);
    for (auto it = Params.cbegin(); it != Params.cend(); ++it)
        Query->setParam(it.key(), it.value());
    Query->open();
    return Query->isEmpty() ? 0 : Query->value(0).toLongLong();
}

// --- The establishment's row -------------------------------------------------

QChar TdmMain::LoggedEtabChar(const QString &Etab, const QString &Column, const QString &Failure)
{
    // QChar() is the null character, returned when the reading fails, after Failure has been
    // logged.
    return Logged([&] { return FirstChar(EtabText(Etab, Column)); }, QChar(), Failure);
}

bool TdmMain::LoggedEtabFlag(const QString &Etab, const QString &Column, const QString &Failure,
                             const QString &Detail)
{
    // The trimmed text must be exactly "O": "O" is true, while "N", "o" and an empty text are
    // false. A failed reading is also false, but leaves a trace in the log.
    return Logged([&] { return EtabText(Etab, Column) == u"O"; }, false, Failure, Detail);
}

QChar TdmMain::GetStatutJuridique(const QString &Etab)
{
    return LoggedEtabChar(Etab, QStringLiteral("STATUT_JURIDIQUE"),
                          QStringLiteral("Impossible de lire le statut juridique de ") + Etab);
}

QChar TdmMain::GetTypeSACD(const QString &Etab)
{
    return LoggedEtabChar(Etab, QStringLiteral("TYPE_SACD"), QStringLiteral("Impossible de lire le type du SACD de ") + Etab);
}

bool TdmMain::GereSAH(const QString &Etab)
{
    return LoggedEtabFlag(Etab, QStringLiteral("SAH"),
                          QStringLiteral("Impossible de déterminer si l'établissement %1 gère un SAH.").arg(Etab));
}

bool TdmMain::IsConventionEtat(const QString &Etab)
{
    return LoggedEtabFlag(Etab, QStringLiteral("CONVENTION_ETAT"), QStringLiteral("Impossible de lire la convention de ") + Etab);
}

bool TdmMain::IsSupportImmobilier(const QString &Etab)
{
    return LoggedEtabFlag(Etab, QStringLiteral("SUPPORT_IMMOBILIER"),
                          QStringLiteral("Impossible de lire si l'établissement ") + Etab,
                          QStringLiteral(" est support d'ensemble immobilier"));
}

QString TdmMain::GetCodePostal(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("CODE_POSTAL"));
}

QString TdmMain::GetVille(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("VILLE"));
}

QString TdmMain::GetNomChefEtab(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("NOM_CHEF_ETAB"));
}

QString TdmMain::GetLibelleAcademie(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("LIBELLE_ACADEMIE"));
}

QString TdmMain::GetNomMinistere(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("NOM_MINISTERE"));
}

QString TdmMain::GetTelephone(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("TELEPHONE"));
}

QString TdmMain::GetAdresse(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("ADRESSE1"));
}

// Gives the column's own text, so a value never entered can be told from "N", which
// IsSupportImmobilier cannot do.
QString TdmMain::GetSupportImmobilier(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("SUPPORT_IMMOBILIER"));
}

void TdmMain::GetCollectiviteRattachement(const QString &Etab, QString &Code, QString &Libelle)
{
    // Both columns come from one reading. The fallback must hold two entries too, because at(0)
    // and at(1) are read without a size test.
    const QStringList texts = Silent(
        [&] { return EtabTexts(Etab, {QStringLiteral("COLLECTIVITE_RAT"), QStringLiteral("LIB_COL_RAT")}); },
        QStringList{QString(), QString()});
    Code = texts.at(0);
    Libelle = texts.at(1);
}

QString TdmMain::GetResultat(const QString &Etab, int Kind)
{
    // Kind 0 selects the CA column and 1 the AC column; another value gives an empty text without
    // touching the database. GetEdition uses the same numbering.
    switch (Kind) {
    case 0: return SilentEtabText(Etab, QStringLiteral("RESULT_CA"));
    case 1: return SilentEtabText(Etab, QStringLiteral("RESULT_AC"));
    default: return {};
    }
}

QString TdmMain::GetEdition(const QString &Etab, int Kind)
{
    switch (Kind) {
    case 0: return SilentEtabText(Etab, QStringLiteral("EDITION_CA"));
    case 1: return SilentEtabText(Etab, QStringLiteral("EDITION_AC"));
    default: return {};
    }
}

QString TdmMain::GetTransfertBudget(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("TRANSFERT_BUDGET"));
}

QString TdmMain::GetTransfertSACD(const QString &Etab)
{
    return SilentEtabText(Etab, QStringLiteral("TRANSFERT_SACD"));
}

// With CloseAfter false the row stays open, and the next call for the same establishment reuses it
// without a new query. EtabTexts and LitLigneEtab share this query and close it, after which the
// row is simply read again. Errors in reading the row go to the caller.
void TdmMain::GetChapPrepa(const QString &Etab, QString &Chap, QString &CodeService, bool CloseAfter)
{
    // A row kept open for another establishment would answer for the wrong one.
    if (tqEtabs->isOpen() && tqEtabs->param(QStringLiteral("sEtab")).toString() != Etab)
        tqEtabs->close();
    if (!tqEtabs->isOpen()) {
        tqEtabs->setParam(QStringLiteral("sEtab"), Etab);
        tqEtabs->open();
    }
    Chap = tqEtabs->isEmpty() ? QString() : TrimRight(tqEtabs->field(QStringLiteral("CHAP_PREPA")).asString());
    // Without a chapter there is nothing to look up, so the service code is empty as well.
    CodeService = Chap.isEmpty() ? QString() : GetCodeServiceChapitre(Chap);
    if (CloseAfter)
        tqEtabs->close();
}

// --- Other getters -----------------------------------------------------------

void TdmMain::GetListeEtablissements(QStringList &List)
{
    // Emptied before the reading starts, so a failure never leaves the previous entries behind.
    List.clear();
    Logged(
        [&] {
            tqSelectEtab->close();
            ClosedAfter closer(tqSelectEtab);
            tqSelectEtab->open();
            for (tqSelectEtab->first(); !tqSelectEtab->eof(); tqSelectEtab->next())
                List.append(QStringLiteral("%1 - %2").arg(
                    TrimRight(tqSelectEtab->field(QStringLiteral("ETABLISSEMENT_ID")).asString()),
                    TrimRight(tqSelectEtab->field(QStringLiteral("PATRONYME")).asString())));
            // Only gives Logged a value of the same type as its fallback; the result is not used
            // here.
            return true;
        },
        false, QStringLiteral("Impossible d'ouvrir la liste des établissement"));
}

QString TdmMain::GetDateConvention(const QString &Etab)
{
    return Silent(
        [&] {
            tqChargesCommunes->close();
            tqChargesCommunes->setParam(QStringLiteral("AEtab"), Etab);
            tqChargesCommunes->open();
            tqChargesCommunes->first();
            const QDate date = tqChargesCommunes->field(QStringLiteral("DATE_CONVENTION")).asDate();
            // The date is written in the current short format, so InitFormatDate must have run for
            // it to follow CONSTANTES. A date that is not valid gives an empty text.
            return date.isValid() ? date.toString(FormatSettings::current().qtShortDateFormat()) : QString();
        },
        QString());
}

// Not wrapped in Silent or Logged: a query that cannot be opened raises to the caller, and the
// three outputs then keep their former values. A pair that does not exist gives three empty texts.
void TdmMain::GetEtatSACD(const QString &Etab, const QString &EtabSACD, QString &Transfert,
                          QString &ResultatCA, QString &ResultatAut)
{
    tqGetEtabSACD->close();
    ClosedAfter closer(tqGetEtabSACD);
    tqGetEtabSACD->setParam(QStringLiteral("AEtab"), Etab);
    tqGetEtabSACD->setParam(QStringLiteral("AEtabSACD"), EtabSACD);
    tqGetEtabSACD->open();
    auto text = [this](const char *column) {
        return tqGetEtabSACD->isEmpty()
            ? QString()
            : TrimRight(tqGetEtabSACD->field(QString::fromLatin1(column)).asString());
    };
    Transfert = text("TRANSFERT");
    ResultatCA = text("RESULTAT_CA");
    ResultatAut = text("RESULTAT_AUT");
}

// The query stays open after the test; the close at the start lets the next call bind another
// establishment. False also covers a failed reading.
bool TdmMain::HasSACD(const QString &Etab)
{
    return Silent(
        [&] {
            tqEtabSACD->close();
            tqEtabSACD->setParam(QStringLiteral("SEtab"), Etab);
            tqEtabSACD->open();
            return !tqEtabSACD->isEmpty();
        },
        false);
}

QString TdmMain::GetCodeServiceChapitre(const QString &Chap)
{
    return Silent(
        [&] {
            tqGetChapCodeService->close();
            ClosedAfter closer(tqGetChapCodeService);
            // A chapter is identified by establishment, year and number together, so EtabCourant
            // and AnneeExercice must be set before this is called.
            tqGetChapCodeService->setParam(QStringLiteral("AEtab"), EtabCourant);
            tqGetChapCodeService->setParam(QStringLiteral("AYear"), AnneeExercice);
            tqGetChapCodeService->setParam(QStringLiteral("AChap"), Chap);
            tqGetChapCodeService->open();
            return tqGetChapCodeService->isEmpty() ? QString() : TrimRight(tqGetChapCodeService->value(0).toString());
        },
        QString());
}

bool TdmMain::IsParamSAHAbsents(const QString &Etab)
{
    // Under a state convention the parameters are never reported absent, whatever the table holds.
    // Otherwise a missing row gives true and an existing one false.
    if (IsConventionEtat(Etab))
        return false;
    return Logged(
        [&] {
            tqSaisieParamSah->close();
            ClosedAfter closer(tqSaisieParamSah);
            tqSaisieParamSah->setParam(QStringLiteral("SEtab"), Etab);
            tqSaisieParamSah->open();
            return tqSaisieParamSah->isEmpty();
        },
        false,
                  QStringLiteral("Impossible de déterminer si l'établissement %1 gère un SAH.").arg(Etab));
}

bool TdmMain::IsEnvoiEleves(const QString &Etab)
{
    return Logged(
        [&] {
            tqSAH->close();
            ClosedAfter closer(tqSAH);
            tqSAH->setParam(QStringLiteral("AEtab"), Etab);
            tqSAH->open();
            // The emptiness test comes first so that the field is read only when there is a row;
            // no row means false.
            return !tqSAH->isEmpty() && TrimRight(tqSAH->field(QStringLiteral("ENVOIE")).asString()) == u"O";
        },
        false,
        QStringLiteral("Impossible de lire si l'établissement %1 envoie des élèves dans d'autres services "
                       "d'hébergement.").arg(Etab));
}

bool TdmMain::IsChapitresImmoComplets()
{
    WaitCursor wait;
    return Silent(
        [&] {
            // The query counts the missing chapters, so 0 means complete, including when no
            // default chapter is flagged. A failure gives false, as if something were missing.
            return CountOf(tqGetChapRef, {{QStringLiteral("AEtab"), EtabCourant},
                                          {QStringLiteral("AYear"), AnneeExercice}}) == 0;
        },
        false);
}

// Looks through the whole of ETABLISSEMENTS, not just the current establishment. Errors are not
// absorbed here and reach the caller.
bool TdmMain::IsTypeSACDAbsent(QChar C)
{
    return TravailValue(QStringLiteral("select count(*) from ETABLISSEMENTS where TYPE_SACD = :AType"),
                        {{QStringLiteral("AType"), QString(C)}})
               .toLongLong()
        == 0;
}

bool TdmMain::IsChapitreHorsReference(const QString &Chap)
{
    // The reference list is read for two types only: 'E' keeps its own, and every other
    // CodeMetropole uses "A".
    const QString type = CodeMetropole == u'E' ? QStringLiteral("E") : QStringLiteral("A");
    const QVariant libelle = TravailValue(
        QStringLiteral("select LIBELLE from CHAPITRES_REFERENCES where CHAPITRE_ID = :AChap "
                       "and TYPE_ETABLISSEMENT = :AType"),
        {{QStringLiteral("AChap"), Chap}, {QStringLiteral("AType"), type}});
    // A chapter without a reference row gives an empty text and one with a blank label counts the
    // same, so both are outside the reference.
    return IsBlank(libelle.toString());
}

int TdmMain::GetNbMembresCA()
{
    return Silent(
        [&] {
            tqNB_Membres_CA->close();
            ClosedAfter closer(tqNB_Membres_CA);
            tqNB_Membres_CA->setParam(QStringLiteral("aEtab"), EtabCourant);
            tqNB_Membres_CA->open();
            return tqNB_Membres_CA->isEmpty() ? 0 : tqNB_Membres_CA->value(0).toInt();
        },
        0);
}

// No row in MIGRATE means not migrated: the invalid value becomes an empty text, which does not
// start with 'O'. SetMigrated creates the row when it is first needed.
bool TdmMain::IsMigrated(const QString &Etab)
{
    return TravailValue(QStringLiteral("select STATUT from MIGRATE where ETABLISSEMENT_ID = :AEtab"),
                        {{QStringLiteral("AEtab"), Etab}})
        .toString()
        .startsWith(u'O');
}

// --- Setters -----------------------------------------------------------------

void TdmMain::SetEdition(const QString &Column, const QString &Value, const QString &Short)
{
    // Any column other than EDITION_CA selects the AC statement; Short serves only the messages.
    SqlDataSet *update = Column == u"EDITION_CA" ? tqUpdateEtabEditCA : tqUpdateEtabEditAC;
    const QString detail = QStringLiteral("Edition ") + Short;
    WaitCursor wait;
    try {
        update->setParam(QStringLiteral("AEtab"), EtabCourant);
        update->setParam(QStringLiteral("AValue"), Value);
        // The connection counts matched rows: none means the establishment
        // is missing and nothing was marked.
        if (update->execSql() == 0)
            throw DatabaseError(QStringLiteral("L'établissement %1 n'existe pas.").arg(EtabCourant));
    } catch (const VekError &) {
        // The normal cursor has to be back before the message box waits for the user.
        wait.restore();
        MsgError(QStringLiteral("Impossible de mettre à jour l'édition %1.").arg(Short));
        LogError(QStringLiteral("Impossible de mettre à jour %1 par %2 de l'établissement %3")
                     .arg(Column, Value, EtabCourant),
                 detail);
        // The failure ends here, with a message and a log entry but no sign to the caller;
        // returning now keeps the success entry out of the log.
        return;
    }
    LogInfo(QStringLiteral("Mise à jour de %1 par %2 de l'établissement %3 réussie").arg(Column, Value, EtabCourant),
            detail);
}

void TdmMain::SetEditionCA(const QString &Value)
{
    // Once the CA edition is "O" it stays so: a later call with "N" writes nothing. A failed
    // reading gives an empty text, and the update is then attempted.
    if (GetEdition(EtabCourant, 0) == u"O")
        return;
    SetEdition(QStringLiteral("EDITION_CA"), Value, QStringLiteral("CA"));
}

// There is no such lock for the AC edition: each call writes the value it is given.
void TdmMain::SetEditionAC(const QString &Value)
{
    SetEdition(QStringLiteral("EDITION_AC"), Value, QStringLiteral("AC"));
}

void TdmMain::SetMigrated(const QString &Etab, bool Value)
{
    const QVariantMap params{{QStringLiteral("AEtab"), Etab}, {QStringLiteral("AStatut"), BoolToON(Value)}};
    // Update first, insert only if no row matched. For an establishment not yet listed the update
    // returns 0 and the insert adds it. This needs matched rows to be counted: with changed rows,
    // storing the same status twice would also return 0 and trigger the insert.
    if (TravailExec(QStringLiteral("update MIGRATE set STATUT = :AStatut where ETABLISSEMENT_ID = :AEtab"), params)
        == 0)
        TravailExec(QStringLiteral("insert into MIGRATE (ETABLISSEMENT_ID, STATUT) values (:AEtab, :AStatut)"),
                    params);
}
