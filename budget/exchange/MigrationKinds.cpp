// The kinds of data of the migration: each one's rows on the source, its
// statement on the budget database and how a source row fills it.
#include "MigrationRun.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "Montant.h"
#include "SqlDataSet.h"
#include "SqlBatchInsert.h"
#include "UdmMgrVuloMy.h"

using DataModuleHelpers::LogWarning;

namespace {

using TKind = TMigrationRun::TKind;

// TYPE_CHAPITRE is not in the update list, so a merged line keeps the type of its first row;
// RenseigneLigneBudgetaire therefore passes the type to CleUnique with the source key. Rows of 300
// and 200 on one key end as MONTANT 500, with the earlier of their two dates.
const QString kLignesBudgetaires = QStringLiteral(
    "INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, "
    "MONTANT_DBM, DATE_SAISIE, TYPE_CHAPITRE) VALUES (:ETABLISSEMENT_ID, :ANNEE, :CHAPITRE_ID, :COMPTE_ID, "
    ":GESTION_ID, :MONTANT, :MONTANT_DBM, :DATE_SAISIE, :TYPE_CHAPITRE) "
    // Several source rows can make one line: their amounts add up.
    "ON DUPLICATE KEY UPDATE MONTANT = MONTANT + VALUES(MONTANT), MONTANT_DBM = MONTANT_DBM + VALUES(MONTANT_DBM), "
    "DATE_SAISIE = LEAST(DATE_SAISIE, VALUES(DATE_SAISIE))");

// Run once for the accounts outside capital operations and once for those within them. On a merge
// the number, year and establishment type stay as they are, while label, use and OP_CAPITAL are
// overwritten.
const QString kPlanComptes = QStringLiteral(
    "INSERT INTO PLAN_COMPTES ( COMPTE_ID, LIBELLE, ANNEE, TYPE_UTILISATION, OP_CAPITAL, TYPE_ETABLISSEMENT) "
    "VALUES ( :COMPTE_ID, :LIBELLE, :ANNEE,:TYPE_UTILISATION, :OP_CAPITAL, :TYPE_ETABLISSEMENT) "
    // The chart of a type is shared: an account left by an establishment
    // removed earlier takes the source's values.
    "ON DUPLICATE KEY UPDATE LIBELLE = VALUES(LIBELLE), TYPE_UTILISATION = VALUES(TYPE_UTILISATION), "
    "OP_CAPITAL = VALUES(OP_CAPITAL)");

// There is no merge clause here, unlike the two statements above: a repeated code is not absorbed,
// which is why RenseigneParametres checks it without the fusion flag.
const QString kCodesGestion = QStringLiteral(
    "INSERT INTO CODE_GESTIONS (GESTION_ID, LIBELLE, ETABLISSEMENT_ID)VALUES (:GESTION_ID, :LIBELLE, "
    ":ETABLISSEMENT_ID)");

// The capital flag is pasted into the SQL text, so it has to remain a literal such as the "N" and
// "O" passed below. The establishment type stays a bound parameter, :AType.
QString planSource(const char *capital)
{
    return QStringLiteral("Select NUMERO, LIBELLE, UTILISATION From COMPTES_REFERENCES "
                          "Where OPERATION_EN_CAPITAL = '%1' And TYPE_ETABLISSEMENT = :AType Order By NUMERO")
        .arg(QLatin1String(capital));
}

// Looks at the first character alone: "O" and "OUI" count as yes, while null, an empty text, "N"
// and a lower-case "o" count as no.
bool estOui(const QVariant &value)
{
    return value.toString().startsWith(u'O');
}

// Accepts a column delivered as a date or as a date with time; the time part is dropped. A value
// that converts to neither gives an invalid date.
QDate dateDe(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
}

} // namespace

// The column names and aliases selected here are the ones RenseigneParametres passes to Source, so
// renaming one means changing both. :AEtab and :AType are left in the text for whoever runs the
// query to bind. The switch has no default, which lets a compiler warn when a new kind is
// forgotten.
QString TMigrationRun::RequeteSource(TKind Kind) const
{
    switch (Kind) {
    // Special-service chapters with a reserve (the service is a letter on
    // both sides, as the chapters' copy writes it).
    case TKind::Works:
        return QStringLiteral("Select CHAPITRE_REFERENCE_ID, LIBELLE From CHAPITRES_REFERENCES "
                              "Where CODE_SERVICE = 'S' And RESERVE = 'O' Order By CHAPITRE_REFERENCE_ID");
    case TKind::Plan: return planSource("N");
    case TKind::Planc: return planSource("O");
    // The reference chapters, under the establishment's own label where
    // the reference has none.
    case TKind::Pc_Chap:
        // The two halves complement each other. A reference chapter with a label comes from the
        // first half; one without, but labelled by the establishment, comes from the second with
        // that label; one labelled nowhere comes from the first with its blank label. Two local
        // chapters giving different labels to one unlabelled reference stay two rows, which meet
        // the unique key check on CHAPITRE_ID. The sort is by position because it applies to the
        // whole union.
        return QStringLiteral(
            "Select R.CHAPITRE_REFERENCE_ID, R.LIBELLE, R.UTILISATION, R.CODE_SERVICE, R.RESERVE, R.RESTAURATION, "
            "R.IMMOBILIER From CHAPITRES_REFERENCES R "
            "Where Coalesce(R.LIBELLE, '') <> '' Or Not Exists (Select 1 From CHAPITRES C "
            "Where C.ETABLISSEMENT_ID = :AEtab And C.CHAPITRE_REFERENCE_ID = R.CHAPITRE_REFERENCE_ID "
            "And Coalesce(C.LIBELLE, '') <> '') "
            "Union "
            "Select R.CHAPITRE_REFERENCE_ID, C.LIBELLE, R.UTILISATION, R.CODE_SERVICE, R.RESERVE, R.RESTAURATION, "
            "R.IMMOBILIER From CHAPITRES C Join CHAPITRES_REFERENCES R On R.CHAPITRE_REFERENCE_ID = "
            "C.CHAPITRE_REFERENCE_ID Where C.ETABLISSEMENT_ID = :AEtab And Coalesce(C.LIBELLE, '') <> '' "
            "And Coalesce(R.LIBELLE, '') = '' "
            "Order By 1");
    case TKind::Constante:
        return QStringLiteral("Select ETABLISSEMENT_ID, PATRONYME, TYPE_SACD From ETABLISSEMENTS "
                              "Where ETABLISSEMENT_ID = :AEtab");
    case TKind::AllConstante:
        // Three joined tables have a LIBELLE, hence the aliases: LIBELLE is the academy's,
        // LIBELLE1 the ministry's and LIBELLE2 the collectivity's. The joins are inner ones, so an
        // establishment lacking one of the three yields no row and its details are not updated.
        return QStringLiteral(
            "Select E.ETABLISSEMENT_ID, E.PATRONYME, E.ADRESSE1, E.ADRESSE2, E.CODE_POSTAL, E.VILLE, E.ACADEMIE_ID, "
            "A.LIBELLE, M.LIBELLE As LIBELLE1, E.COMPTABLE, E.LIBELLE_COMPTABLE, E.CHEF_ETABLISSEMENT, E.TELEPHONE, "
            "C.COLLECTIVITE, C.LIBELLE As LIBELLE2, E.STATUT_JURIDIQUE, E.TELECOPIE, E.EMAIL "
            "From ETABLISSEMENTS E Join ACADEMIES A On A.ACADEMIE_ID = E.ACADEMIE_ID "
            "Join MINISTERE M On M.MINISTERE_ID = E.MINISTERE_ID "
            "Join COLLECTIVITES C On C.COLLECTIVITE_ID = E.COLLECTIVITE_ID "
            "Where E.ETABLISSEMENT_ID = :AEtab");
    case TKind::NbMembreCA:
        return QStringLiteral("Select ETABLISSEMENT_ID, NB_MEMBRES_CA From ETABLISSEMENTS "
                              "Where ETABLISSEMENT_ID = :AEtab");
    case TKind::Sacd:
        return QStringLiteral("Select SACD_ID, ETABLISSEMENT_ID, PATRONYME From SACD_SUPPORTES "
                              "Where ETABLISSEMENT_ID = :AEtab Order By SACD_ID");
    case TKind::CodeGestion:
        // Takes only the codes that an imputation uses. The join repeats a code for each such
        // imputation, ten imputations giving ten equal rows, and Distinct brings them back to one;
        // otherwise the unique key check would meet repeats.
        return QStringLiteral("Select Distinct G.CODE_GESTION, G.ETABLISSEMENT_ID, G.LIBELLE From CODES_GESTIONS G "
                              "Join IMPUTATIONS I On I.CODE_GESTION_ID = G.CODE_GESTION_ID "
                              "Where G.ETABLISSEMENT_ID = :AEtab Order By G.CODE_GESTION");
    case TKind::AllCodeGestion:
        return QStringLiteral("Select CODE_GESTION, ETABLISSEMENT_ID, LIBELLE From CODES_GESTIONS "
                              "Where ETABLISSEMENT_ID = :AEtab Order By CODE_GESTION");
    case TKind::AllSousCat:
        // Only these eight codes are carried over; the establishment's rows under other codes are
        // left on the source.
        return QStringLiteral("Select CODE_SAH, ETABLISSEMENT_ID, LIBELLE, ETABLISSEMENT From LIGNES_SAH "
                              "Where ETABLISSEMENT_ID = :AEtab "
                              "And CODE_SAH In ('IN0', 'IN1', 'DF0', 'DF1', 'DT0', 'DT1', 'CM', 'RP')");
    // One row per operation line (none when the imputation has none), so
    // that two equal lines of one imputation both count; the operations of
    // another origin than the initial budget bring an amount without a date.
    case TKind::LignesBud:
        // The origin is tested in the join and not in the Where, which would drop the imputations
        // without operation. An imputation with an initial line of 100 and another origin's line
        // of 40 thus gives 100 with its date and 40 with a null date. RenseigneLigneBudgetaire
        // relies on that null to set the 40 aside.
        return QStringLiteral(
            "Select C.ETABLISSEMENT_ID, C.CHAPITRE_REFERENCE_ID, CR.NUMERO, G.CODE_GESTION, LO.MONTANT, I.BUDGETISE, "
            "O.DATE_SAISIE, C.UTILISATION, I.IMPUTATION_ID, LO.LIGNE_OPERATION_ID "
            "From IMPUTATIONS I Join CHAPITRES C On C.CHAPITRE_ID = I.CHAPITRE_ID "
            "Left Join COMPTES CP On CP.COMPTE_ID = I.COMPTE_ID "
            // An imputation without account comes too, to be refused by name.
            "Left Join COMPTES_REFERENCES CR On CR.COMPTE_REFERENCE_ID = CP.COMPTE_REFERENCE_ID "
            "Left Join CODES_GESTIONS G On G.CODE_GESTION_ID = I.CODE_GESTION_ID "
            "Left Join LIGNES_OPERATIONS LO On LO.IMPUTATION_ID = I.IMPUTATION_ID "
            "Left Join OPERATIONS O On O.OPERATION_ID = LO.OPERATION_ID And O.ORIGINE = 'I' "
            "Where C.ETABLISSEMENT_ID = :AEtab Order By I.IMPUTATION_ID, LO.LIGNE_OPERATION_ID");
    case TKind::RubMarche:
        return QStringLiteral("Select ETABLISSEMENT_ID, CODE, LIBELLE, CATEGORIE From RUBRIQUES_MARCHES "
                              "Where ETABLISSEMENT_ID = :AEtab Order By CODE");
    case TKind::NomMarche:
        // Distinct folds the versions in state 'V' that share a threshold for one section and
        // procedure. Two different thresholds remain two rows for the same pair, and the pair is
        // what RenseigneParametres checks for uniqueness.
        return QStringLiteral(
            "Select Distinct R.ETABLISSEMENT_ID, R.CODE, N.PROCEDURE_ACHAT_ID, V.SEUIL_EPCP "
            "From NOMENCLATURES_MARCHES N Join RUBRIQUES_MARCHES R On R.RUBRIQUE_MARCHE_ID = N.RUBRIQUE_MARCHE_ID "
            "Join NOMENCLATURES_VERSIONS NV On NV.NOMENCLATURE_MARCHE_ID = N.NOMENCLATURE_MARCHE_ID "
            "Join VERSIONS_EPCP V On V.VERSION_EPCP_ID = NV.VERSION_EPCP_ID "
            "Where V.ETAT = 'V' And R.ETABLISSEMENT_ID = :AEtab Order By R.CODE, N.PROCEDURE_ACHAT_ID");
    case TKind::Emplois:
        return QStringLiteral("Select ETABLISSEMENT_ID, NATURE, COMMENTAIRE, NOMBRE From EMPLOIS "
                              "Where ETABLISSEMENT_ID = :AEtab Order By EMPLOI_ID");
    }
    return {};
}

// The placeholders must match the names RenseigneParametres sets for the same kind; a column added
// here needs its Param call there.
QString TMigrationRun::RequeteInsertion(TKind Kind) const
{
    switch (Kind) {
    case TKind::Works:
        return QStringLiteral("INSERT INTO WORKS ( CHANUM, CHALIB, CHARES)VALUES(:CHANUM, :CHALIB, 'A')");
    case TKind::Plan:
    case TKind::Planc: return kPlanComptes;
    case TKind::Pc_Chap:
        return QStringLiteral("INSERT INTO CHAPITRES ( CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE, RESERVE, "
                              "IMMOBILIER, RESTAURATION, ANNEE, ETABLISSEMENT_ID) VALUES ( :CHAPITRE_ID, :LIBELLE, "
                              ":TYPE_CHAPITRE, :CODE_SERVICE, :RESERVE, :IMMOBILIER, :RESTAURATION, :ANNEE, "
                              ":ETABLISSEMENT_ID) ");
    case TKind::Constante:
        return QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME, TYPE_SACD)VALUES "
                              "(:ETABLISSEMENT_ID, :PATRONYME, :TYPE_SACD)");
    case TKind::AllConstante:
        // The one kind that updates instead of inserting. The row must already exist, written by
        // the Constante kind: run earlier, this statement would match nothing and raise no SQL
        // error.
        return QStringLiteral(
            "UPDATE ETABLISSEMENTS SET ADRESSE1 = :ADRESSE1, ADRESSE2 = :ADRESSE2, CODE_POSTAL = :CODE_POSTAL, "
            "VILLE = :VILLE, CODE_ACADEMIE = :CODE_ACADEMIE, LIBELLE_ACADEMIE = :LIBELLE_ACADEMIE, "
            "NOM_MINISTERE = :NOM_MINISTERE, NOM_AG_COMP = :NOM_AG_COMP, LIB_AG_COMP = :LIB_AG_COMP, "
            "NOM_CHEF_ETAB = :NOM_CHEF_ETAB, TELEPHONE = :TELEPHONE, COLLECTIVITE_RAT = :COLLECTIVITE_RAT, "
            "LIB_COL_RAT = :LIB_COL_RAT, STATUT_JURIDIQUE = :STATUT_JURIDIQUE, TYPE_ETAB = :TYPE_ETAB, "
            "TELECOPIE = :TELECOPIE, EMAIL = :EMAIL WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    case TKind::NbMembreCA:
        return QStringLiteral("INSERT INTO CONSEIL_ADMINISTRATION  (ETABLISSEMENT_ID, MEMBRES)  VALUES "
                              "(:ETABLISSEMENT_ID, :MEMBRES)");
    case TKind::Sacd:
        return QStringLiteral("INSERT INTO ETAB_SACD ( ETABLISSEMENT_ID,ETAB_ID, PATRONYME)VALUES(:ETABLISSEMENT_ID, "
                              ":ETAB_ID, :PATRONYME)");
    case TKind::CodeGestion:
    case TKind::AllCodeGestion: return kCodesGestion;
    case TKind::AllSousCat:
        // The source query brings no identifier for these rows; a literal 0 is written as
        // SOUS_CAT_ID.
        return QStringLiteral("INSERT INTO SOUS_CATEGORIES (SOUS_CAT_ID, SAH_ID, LIBELLE, ETABLISSEMENT_ID, "
                              "ETABLISSEMENT)VALUES (0,:SAH_ID, :LIBELLE, :ETABLISSEMENT_ID, :ETABLISSEMENT)");
    case TKind::LignesBud: return kLignesBudgetaires;
    case TKind::RubMarche:
        return QStringLiteral("INSERT INTO RUBRIQUES_MARCHES (ETABLISSEMENT_ID, CODE, LIBELLE, CATEGORIE) VALUES "
                              "(:ETABLISSEMENT_ID, :CODE, :LIBELLE, :CATEGORIE)");
    case TKind::NomMarche:
        // The placeholder is :SEUIL_EPCP although the column is SEUIL_EPCP_N; RenseigneParametres
        // uses the placeholder's name.
        return QStringLiteral("INSERT INTO NOMENCLATURES_MARCHES (ETABLISSEMENT_ID, CODE_RUBRIQUE, PROCEDURE_ACHAT_ID, "
                              "SEUIL_EPCP_N) VALUES (:ETABLISSEMENT_ID, :CODE_RUBRIQUE, :PROCEDURE_ACHAT_ID, "
                              ":SEUIL_EPCP)");
    case TKind::Emplois:
        // The source's EMPLOI_ID serves only to order the reading and is not carried over.
        return QStringLiteral("INSERT INTO RECAP_EMPLOIS (EMPLOI_ID, ETABLISSEMENT_ID, NATURE, COMMENTAIRE, NOMBRE) "
                              "VALUES (0,:ETABLISSEMENT_ID, :NATURE, :COMMENTAIRE, :NOMBRE)");
    }
    return {};
}

// Names the table that RequeteInsertion writes for the same kind, so the two switches have to
// change together. Three tables are each shared by two kinds: a table name does not identify a
// kind.
QString TMigrationRun::TableCible(TKind Kind) const
{
    switch (Kind) {
    case TKind::Works: return QStringLiteral("WORKS");
    case TKind::Plan:
    case TKind::Planc: return QStringLiteral("PLAN_COMPTES");
    case TKind::Pc_Chap: return QStringLiteral("CHAPITRES");
    case TKind::Constante:
    case TKind::AllConstante: return QStringLiteral("ETABLISSEMENTS");
    case TKind::NbMembreCA: return QStringLiteral("CONSEIL_ADMINISTRATION");
    case TKind::Sacd: return QStringLiteral("ETAB_SACD");
    case TKind::CodeGestion:
    case TKind::AllCodeGestion: return QStringLiteral("CODE_GESTIONS");
    case TKind::AllSousCat: return QStringLiteral("SOUS_CATEGORIES");
    case TKind::LignesBud: return QStringLiteral("LIGNES_BUDGETAIRES");
    case TKind::RubMarche: return QStringLiteral("RUBRIQUES_MARCHES");
    case TKind::NomMarche: return QStringLiteral("NOMENCLATURES_MARCHES");
    case TKind::Emplois: return QStringLiteral("RECAP_EMPLOIS");
    }
    return {};
}

// Reads the row on which the source query currently stands, so the value belongs to that row alone
// and the query must be open and positioned.
QVariant TMigrationRun::Source(const QString &Field) const
{
    return FSource.tqSourceMy->value(Field);
}

// Sets a value on tqInsertion, which must already hold the statement of the kind being copied;
// this also serves the update of AllConstante.
void TMigrationRun::Param(const QString &Name, const QVariant &Value)
{
    FSource.tqInsertion->setParam(Name, Value);
}

// Fills the statement from the current source row and returns true when that row must be left out,
// which only LignesBud can ask for. In that case no parameter has been set for the row, and the
// statement may still hold the previous row's values, so it must not be executed.
bool TMigrationRun::RenseigneParametres(TKind Kind)
{
    // In these helpers the target parameter comes first and the source column second. The
    // parameter name also goes to the conversion, so it is handed the target column with the
    // value.
    const auto texte = [this](const QString &param, const QString &field) { Param(param, Texte(param, Source(field))); };
    const auto majuscules = [this](const QString &param, const QString &field) {
        Param(param, Majuscules(param, Source(field)));
    };
    // Every row is the migrated establishment's, under its number in this database.
    const auto etablissement = [this] { Param(QStringLiteral("ETABLISSEMENT_ID"), FEtab); };
    // A value of the target table's key, which one source row alone may give
    // (one source code, where the table merges rows).
    const auto unique = [this](const QString &param, const QVariant &value, const QString &field,
                               const QString &ligne, bool fusion = false) {
        // The source code, trimmed, both identifies the row for the check and replaces %1 in its
        // description: "Chapitre %1" with a source code R2 becomes "Chapitre R2".
        const QString source = Source(field).toString().trimmed();
        // A null value skips the check but is still sent to the statement below. What is checked
        // is the converted value, the one the table will receive, with the raw source code beside
        // it.
        if (!value.isNull())
            CleUnique(value.toString(), source, ligne.arg(source), fusion);
        Param(param, value);
    };
    // A chapter, account or management code, or an attached establishment's number.
    const auto cle = [&](const QString &param, const QString &field, const QString &ligne, bool fusion = false) {
        unique(param, Majuscules(param, Source(field), true), field, ligne, fusion);
    };
    switch (Kind) {
    case TKind::Works:
        cle(QStringLiteral("CHANUM"), QStringLiteral("CHAPITRE_REFERENCE_ID"), QStringLiteral("Chapitre %1"));
        texte(QStringLiteral("CHALIB"), QStringLiteral("LIBELLE"));
        break;
    case TKind::Plan:
    case TKind::Planc:
        // An account of both lists of the source chart takes the last one's values, as before.
        cle(QStringLiteral("COMPTE_ID"), QStringLiteral("NUMERO"), QStringLiteral("Compte %1 du plan comptable"), true);
        texte(QStringLiteral("LIBELLE"), QStringLiteral("LIBELLE"));
        Param(QStringLiteral("ANNEE"), AnneeEnCours);
        majuscules(QStringLiteral("TYPE_UTILISATION"), QStringLiteral("UTILISATION"));
        // Taken from the kind and not from the row: the source query has already filtered on
        // OPERATION_EN_CAPITAL, 'O' for Planc and 'N' for Plan.
        Param(QStringLiteral("OP_CAPITAL"), Kind == TKind::Planc ? 1 : 0);
        // The same FTypePlan is written as the establishment's TYPE_SACD by the Constante kind,
        // which ties the establishment to the chart filed here.
        Param(QStringLiteral("TYPE_ETABLISSEMENT"), QString(FTypePlan));
        break;
    case TKind::Pc_Chap:
        cle(QStringLiteral("CHAPITRE_ID"), QStringLiteral("CHAPITRE_REFERENCE_ID"), QStringLiteral("Chapitre %1"));
        texte(QStringLiteral("LIBELLE"), QStringLiteral("LIBELLE"));
        majuscules(QStringLiteral("TYPE_CHAPITRE"), QStringLiteral("UTILISATION"));
        majuscules(QStringLiteral("CODE_SERVICE"), QStringLiteral("CODE_SERVICE"));
        // The reserve is a kind of reserve here: the source's flag makes a 'D' one.
        Param(QStringLiteral("RESERVE"), estOui(Source(QStringLiteral("RESERVE"))) ? QVariant(QStringLiteral("D"))
                                                                                  : QVariant(QMetaType::fromType<QString>()));
        // A null or blank flag becomes 0, so the column receives 0 or 1 and no null.
        Param(QStringLiteral("IMMOBILIER"), estOui(Source(QStringLiteral("IMMOBILIER"))) ? 1 : 0);
        Param(QStringLiteral("RESTAURATION"), estOui(Source(QStringLiteral("RESTAURATION"))) ? 1 : 0);
        Param(QStringLiteral("ANNEE"), AnneeEnCours);
        etablissement();
        break;
    case TKind::Constante:
        etablissement();
        texte(QStringLiteral("PATRONYME"), QStringLiteral("PATRONYME"));
        // The query also returns the source's own TYPE_SACD, but the run's plan type is written,
        // the one under which the accounts are filed.
        Param(QStringLiteral("TYPE_SACD"), QString(FTypePlan));
        break;
    case TKind::AllConstante: {
        etablissement();
        // These eight columns bear the same name on both sides; the ones whose name differs are
        // mapped one by one below.
        for (const char *column : {"ADRESSE1", "ADRESSE2", "CODE_POSTAL", "VILLE", "TELEPHONE", "STATUT_JURIDIQUE",
                                   "TELECOPIE", "EMAIL"})
            texte(QLatin1String(column), QLatin1String(column));
        texte(QStringLiteral("CODE_ACADEMIE"), QStringLiteral("ACADEMIE_ID"));
        // LIBELLE is the academy's label here, not the establishment's: the aliases of the source
        // query decide which label each name stands for.
        texte(QStringLiteral("LIBELLE_ACADEMIE"), QStringLiteral("LIBELLE"));
        texte(QStringLiteral("NOM_MINISTERE"), QStringLiteral("LIBELLE1"));
        texte(QStringLiteral("NOM_AG_COMP"), QStringLiteral("COMPTABLE"));
        texte(QStringLiteral("LIB_AG_COMP"), QStringLiteral("LIBELLE_COMPTABLE"));
        texte(QStringLiteral("NOM_CHEF_ETAB"), QStringLiteral("CHEF_ETABLISSEMENT"));
        texte(QStringLiteral("COLLECTIVITE_RAT"), QStringLiteral("COLLECTIVITE"));
        QVariant collectivite = Source(QStringLiteral("LIBELLE2"));
        // Corrects one known misspelling. The comparison ignores surrounding blanks but not case,
        // and other labels go through unchanged.
        if (collectivite.toString().trimmed() == u"MIDI PYRENNEES")
            collectivite = QStringLiteral("MIDI PYRENEES");
        Param(QStringLiteral("LIB_COL_RAT"), Texte(QStringLiteral("LIB_COL_RAT"), collectivite));
        // Comes from the run, not from the row: the source query has no column for it.
        Param(QStringLiteral("TYPE_ETAB"), QString::number(FTypeEtab));
        break;
    }
    case TKind::NbMembreCA:
        etablissement();
        // A null or non-numeric count becomes 0.
        Param(QStringLiteral("MEMBRES"), Source(QStringLiteral("NB_MEMBRES_CA")).toInt());
        break;
    case TKind::Sacd:
        unique(QStringLiteral("ETAB_ID"), Majuscules(QStringLiteral("ETAB_ID"), Source(QStringLiteral("SACD_ID"))),
               QStringLiteral("SACD_ID"), QStringLiteral("Établissement rattaché %1"));
        etablissement();
        texte(QStringLiteral("PATRONYME"), QStringLiteral("PATRONYME"));
        break;
    case TKind::CodeGestion:
    case TKind::AllCodeGestion:
        cle(QStringLiteral("GESTION_ID"), QStringLiteral("CODE_GESTION"), QStringLiteral("Code de gestion %1"));
        texte(QStringLiteral("LIBELLE"), QStringLiteral("LIBELLE"));
        etablissement();
        break;
    case TKind::AllSousCat:
        majuscules(QStringLiteral("SAH_ID"), QStringLiteral("CODE_SAH"));
        etablissement();
        // The label alone is checked, without the SAH_ID: the same label under 'IN0' and 'IN1'
        // counts as a repeat.
        unique(QStringLiteral("LIBELLE"), Texte(QStringLiteral("LIBELLE"), Source(QStringLiteral("LIBELLE"))),
               QStringLiteral("LIBELLE"), QStringLiteral("Sous-catégorie %1"));
        texte(QStringLiteral("ETABLISSEMENT"), QStringLiteral("ETABLISSEMENT"));
        break;
    case TKind::LignesBud: {
        bool skip = false;
        RenseigneLigneBudgetaire(skip);
        return skip;
    }
    case TKind::RubMarche:
        etablissement();
        unique(QStringLiteral("CODE"), Texte(QStringLiteral("CODE"), Source(QStringLiteral("CODE")), true),
               QStringLiteral("CODE"), QStringLiteral("Rubrique de marché %1"));
        texte(QStringLiteral("LIBELLE"), QStringLiteral("LIBELLE"));
        texte(QStringLiteral("CATEGORIE"), QStringLiteral("CATEGORIE"));
        break;
    case TKind::NomMarche: {
        etablissement();
        // The key here is made of two columns, which the unique helper cannot express, so the
        // section is converted first, checked together with the procedure and only then set.
        const QVariant rubrique = Texte(QStringLiteral("CODE_RUBRIQUE"), Source(QStringLiteral("CODE")), true);
        // Going through an integer gives the procedure one spelling in the key text and in the
        // parameter; a null becomes 0.
        const QString procedure = QString::number(Source(QStringLiteral("PROCEDURE_ACHAT_ID")).toInt());
        const QString source = Source(QStringLiteral("CODE")).toString().trimmed();
        // Section 12 with procedure 3 is checked as "rubrique 12, procédure 3", so a section may
        // recur with another procedure. The first text uses the converted section, the second the
        // source's.
        CleUnique(QStringLiteral("rubrique %1, procédure %2").arg(rubrique.toString().trimmed(), procedure),
                  QStringLiteral("rubrique %1, procédure %2").arg(source, procedure),
                  QStringLiteral("Nomenclature de marché de la rubrique %1, procédure %2").arg(source, procedure));
        Param(QStringLiteral("CODE_RUBRIQUE"), rubrique);
        Param(QStringLiteral("PROCEDURE_ACHAT_ID"), procedure.toInt());
        // A missing threshold stays null in the target, so that it is not confused with a
        // threshold of zero.
        const QVariant seuil = Source(QStringLiteral("SEUIL_EPCP"));
        Param(QStringLiteral("SEUIL_EPCP"), seuil.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                           : QVariant::fromValue(Montant::fromSqlValue(seuil)));
        break;
    }
    case TKind::Emplois:
        etablissement();
        // One row per NATURE is accepted: a second source row with the same one is a repeat, even
        // if its comment or number differs.
        unique(QStringLiteral("NATURE"), Texte(QStringLiteral("NATURE"), Source(QStringLiteral("NATURE"))),
               QStringLiteral("NATURE"), QStringLiteral("Emploi %1"));
        texte(QStringLiteral("COMMENTAIRE"), QStringLiteral("COMMENTAIRE"));
        Param(QStringLiteral("NOMBRE"), QVariant::fromValue(Montant::fromSqlValue(Source(QStringLiteral("NOMBRE")))));
        break;
    }
    return false;
}

// A line is kept when it has an entry date, or neither date nor amount (an
// imputation without operation line: it then takes the working date and 0);
// an amount without a date is not an amount of the initial budget and is
// set aside, logged and counted. An imputation without budgeted amount
// budgets 0, logged and counted. Everything else that cannot be copied as it
// is refuses the run.
void TMigrationRun::RenseigneLigneBudgetaire(bool &Skip)
{
    const QVariant montant = Source(QStringLiteral("MONTANT"));
    const QVariant date = Source(QStringLiteral("DATE_SAISIE"));
    const QVariant gestion = Source(QStringLiteral("CODE_GESTION"));
    const QVariant numero = Source(QStringLiteral("NUMERO"));
    const QString chapitre = Source(QStringLiteral("CHAPITRE_REFERENCE_ID")).toString().trimmed();
    const QString compte = numero.toString().trimmed();
    // Null, empty and blank codes all become the same five spaces, so the rows without a
    // management code share one key value. A code that is not blank goes on untrimmed to the
    // conversion; the trimmed copy below serves the messages and the source key.
    const QString codeGestion = gestion.isNull() || gestion.toString().trimmed().isEmpty() ? QStringLiteral("     ")
                                                                                            : gestion.toString();
    const QString code = codeGestion.trimmed();
    const QVariant operation = Source(QStringLiteral("LIGNE_OPERATION_ID"));
    // Null comes from the left join when the imputation has no operation line. The resulting empty
    // text is what later tells that case from an operation line whose amount is missing.
    const QString ligneOperation = operation.isNull() ? QString() : operation.toString();
    const QString ligne =
        QStringLiteral("Imputation %1%2 (établissement %3, chapitre %4, compte %5, %6)")
            .arg(Source(QStringLiteral("IMPUTATION_ID")).toString(),
                 ligneOperation.isEmpty() ? QString() : QStringLiteral(", ligne d'opération ") + ligneOperation, FEtab,
                 chapitre, numero.isNull() ? QStringLiteral("absent") : compte,
                 code.isEmpty() ? QStringLiteral("sans code de gestion") : QStringLiteral("code de gestion ") + code);
    // Tested before the date, so that an imputation without account is refused even when its
    // amount would have been set aside just below.
    if (numero.isNull())
        Refuse(ligne + QStringLiteral(" : imputation sans compte. Migration refusée."));
    // An amount of 40 with no date stops here; a null amount with no date goes on. Leaving before
    // the imputation is marked as seen matters: if its first row is set aside, the next one kept
    // still carries the budgeted amount.
    if (!montant.isNull() && date.isNull()) {
        LogWarning(QStringLiteral("KWEN : Ligne budgétaire sans date de saisie non reprise : établissement %1, "
                                  "chapitre %2, compte %3, %4, montant %5")
                       .arg(FEtab, chapitre, compte,
                            code.isEmpty() ? QStringLiteral("sans code de gestion")
                                           : QStringLiteral("code de gestion ") + code,
                            MontantExact(montant, QStringLiteral("MONTANT"), ligne).toString(2)),
                   QStringLiteral("Migration"));
        ++FLignesEcartees;
        Skip = true;
        return;
    }
    // An operation line without amount is no line without operation.
    const Montant montantLigne =
        ligneOperation.isEmpty() ? Montant() : MontantExact(montant, QStringLiteral("MONTANT"), ligne);
    // The budgeted amount belongs to the imputation: its first line carries it.
    const QString imputation = Source(QStringLiteral("IMPUTATION_ID")).toString();
    // Must be read before the insert on the next line, which would make every imputation look
    // already seen.
    const bool nouvelle = !FImputationsVues.contains(imputation);
    FImputationsVues.insert(imputation);
    // With 500 budgeted and operation lines of 300 and 200, the rows carry 500 then 0 in
    // MONTANT_DBM, and the merge adds up to 500 instead of 1000. MontantBudgete is also called
    // once per imputation, so a missing budgeted amount is logged and counted once.
    const Montant budgetise = nouvelle ? MontantBudgete(ligne) : Montant();

    const QVariant chapitreCible = Majuscules(QStringLiteral("CHAPITRE_ID"), chapitre, true);
    const QVariant compteCible = Majuscules(QStringLiteral("COMPTE_ID"), compte, true);
    const QVariant gestionCible = Majuscules(QStringLiteral("GESTION_ID"), codeGestion, true);
    const QVariant typeSource = Source(QStringLiteral("UTILISATION"));
    const QVariant type = Majuscules(QStringLiteral("TYPE_CHAPITRE"), typeSource);
    // Trims its parts, so the five spaces of the target side and the empty code of the source side
    // give the same "sans code de gestion".
    const auto cle = [](const QString &chap, const QString &cpt, const QString &gestionCle) {
        return QStringLiteral("chapitre %1, compte %2, %3")
            .arg(chap.trimmed(), cpt.trimmed(),
                 gestionCle.trimmed().isEmpty() ? QStringLiteral("sans code de gestion")
                                                : QStringLiteral("code de gestion ") + gestionCle.trimmed());
    };
    // The table's key holds no type: the same account and code of a chapter
    // under both types would be one line of the two amounts.
    CleUnique(cle(chapitreCible.toString(), compteCible.toString(), gestionCible.toString()),
              cle(chapitre, compte, code) + QStringLiteral(", type ") + typeSource.toString(), ligne, true);

    // The parameters are set only after the checks above, so a row set aside leaves the statement
    // untouched.
    Param(QStringLiteral("CHAPITRE_ID"), chapitreCible);
    Param(QStringLiteral("COMPTE_ID"), compteCible);
    Param(QStringLiteral("GESTION_ID"), gestionCible);
    Param(QStringLiteral("ETABLISSEMENT_ID"), FEtab);
    Param(QStringLiteral("ANNEE"), AnneeEnCours);
    Param(QStringLiteral("MONTANT"), QVariant::fromValue(montantLigne));
    Param(QStringLiteral("MONTANT_DBM"), QVariant::fromValue(budgetise));
    // The date is null here only when the amount is null too, since an undated amount has already
    // left. If several rows merge, the statement keeps the earliest date, so the working date
    // yields to an older one.
    Param(QStringLiteral("DATE_SAISIE"), date.isNull() ? DateTravail.date() : dateDe(date));
    Param(QStringLiteral("TYPE_CHAPITRE"), type);
    Skip = false;
}
