/*
 * Holds one establishment's row in memory as two maps, FLu as read and FLigne with the edits, and
 * moves data between them and the database. ChargeLigne fills both, Modifie changes FLigne alone,
 * then Enregistre writes it back or Annule restores FLu. Attached establishments and boarding
 * options bypass these maps: they go straight to stored procedures whose code is returned to the
 * caller. The lists are separate datasets that stay closed until one of the opening methods runs.
 */
#include "ParametresEtablissement.h"

#include "DataModuleHelpers.h"
#include "ProprietesSAHService.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

using DataModuleHelpers::TrimRight;

namespace {

const QString kEtab = QStringLiteral("AEtab");

// Runs a procedure that answers by COD_ERROR.
int CodeDe(TdmMain &dm, const QString &procedure, const QStringList &noms, const QVariantList &valeurs)
{
    // The values carry no names of their own, so valeurs must follow the order of noms. The
    // procedure object has no owner and lives for this call only, which is why it is attached to
    // the connection here.
    SqlStoredProc proc(procedure, noms, {QStringLiteral("COD_ERROR")}, nullptr);
    dm.AttachDataSet(&proc);
    proc.setParamValues(valeurs);
    proc.execProc();
    return proc.codError();
}

} // namespace

// Only prepares the datasets; no query is opened yet. AttachDataSets receives this object and not
// a list, so a new dataset has to be created before that call.
ParametresEtablissement::ParametresEtablissement(TdmMain &dm, const QString &etab, QObject *owner)
    : QObject(owner), FdmMain(dm), FEtab(etab)
{
    tqLigne = new SqlDataSet(QStringLiteral("select * from ETABLISSEMENTS where ETABLISSEMENT_ID = :sEtab"), this);
    tqEtabSACD = new SqlDataSet(QStringLiteral("select * from etab_sacd where etablissement_id = :SEtab "
                                               "order by ETAB_ID"),
                                this);
    tqAcademies = new SqlDataSet(QStringLiteral("SELECT * FROM ACADEMIES ORDER BY LIBELLE"), this);
    qrDepartement = new SqlDataSet(QStringLiteral("select * from Departements order by libelle"), this);
    qrRegion = new SqlDataSet(QStringLiteral("select * from Regions order by libelle"), this);
    // One text serves two datasets; only the year bound in OuvreListes tells them apart.
    const QString chapitres = QStringLiteral("select CHAPITRE_ID from CHAPITRES where ETABLISSEMENT_ID = :AEtab "
                                             "and RESTAURATION = 1 and ANNEE = :ayear order by CHAPITRE_ID");
    tqChapCours = new SqlDataSet(chapitres, this);
    tqChapPrepa = new SqlDataSet(chapitres, this);
    FdmMain.AttachDataSets(this);
}

ParametresEtablissement::~ParametresEtablissement()
{
    // Has to run in this body: QObject's destructor deletes the child objects afterwards.
    FdmMain.CloseDataSets(this);
}

// Serves both as the filter in Modifie and as the source of the SET clause in Enregistre, so a
// column added here becomes editable and is written at once. Names must be in upper case, because
// Modifie looks them up that way. ETABLISSEMENT_ID is absent, so the key cannot be edited.
const QStringList &ParametresEtablissement::ColonnesModifiables()
{
    static const QStringList colonnes{
        QStringLiteral("PATRONYME"),        QStringLiteral("ADRESSE1"),          QStringLiteral("ADRESSE2"),
        QStringLiteral("CODE_POSTAL"),      QStringLiteral("VILLE"),             QStringLiteral("TELEPHONE"),
        QStringLiteral("TELECOPIE"),        QStringLiteral("EMAIL"),             QStringLiteral("NOM_CHEF_ETAB"),
        QStringLiteral("NOM_AG_COMP"),      QStringLiteral("LIB_AG_COMP"),       QStringLiteral("COLLECTIVITE_RAT"),
        QStringLiteral("LIB_COL_RAT"),      QStringLiteral("NOM_MINISTERE"),     QStringLiteral("CODE_ACADEMIE"),
        QStringLiteral("LIBELLE_ACADEMIE"), QStringLiteral("STATUT_JURIDIQUE"),  QStringLiteral("TYPE_ETAB"),
        QStringLiteral("SUPPORT_IMMOBILIER"), QStringLiteral("SAH"),             QStringLiteral("CHAP_COURS"),
        QStringLiteral("CHAP_PREPA"),       QStringLiteral("EPCP")};
    return colonnes;
}

void ParametresEtablissement::ChargeLigne()
{
    tqLigne->close();
    tqLigne->setParam(QStringLiteral("sEtab"), FEtab);
    tqLigne->open();
    // Declared before the emptiness test so that it covers the throw as well as the normal return.
    DataModuleHelpers::ClosedAfter closer(tqLigne);
    if (tqLigne->isEmpty())
        throw DatabaseError(QStringLiteral("L'établissement %1 n'existe pas.").arg(FEtab));
    // Reached only once a row is found: a failed reload throws earlier and leaves the previous
    // row, its edits and the flag as they were.
    FLu.clear();
    // Takes every column of the table, so Valeur can also read those that Modifie refuses.
    for (int column = 0; column < tqLigne->fieldCount(); ++column)
        FLu.insert(tqLigne->fieldInfo(column).name.toUpper(), tqLigne->value(column));
    FLigne = FLu;
    FModifiee = false;
}

QVariant ParametresEtablissement::Valeur(const QString &colonne) const
{
    // An unknown column, or a call before ChargeLigne, gives an invalid QVariant, which Texte
    // turns into an empty string.
    return FLigne.value(colonne.toUpper());
}

QString ParametresEtablissement::Texte(const QString &colonne) const
{
    const QVariant value = Valeur(colonne);
    return value.isNull() ? QString() : TrimRight(value.toString());
}

void ParametresEtablissement::Modifie(const QString &colonne, const QVariant &valeur)
{
    const QString nom = colonne.toUpper();
    if (!ColonnesModifiables().contains(nom))
        throw DatabaseError(QStringLiteral("La colonne %1 des établissements n'est pas modifiable.").arg(colonne));
    // NULL is compared separately because a typed NULL can compare equal to an empty text; without
    // that test, replacing one by the other would be lost. Setting a column back to its first
    // value does not clear FModifiee.
    if (FLigne.value(nom) == valeur && FLigne.value(nom).isNull() == valeur.isNull())
        return;
    FLigne.insert(nom, valeur);
    FModifiee = true;
}

// Works in memory only: it undoes nothing that Enregistre or a procedure has already sent to the
// database.
void ParametresEtablissement::Annule()
{
    FLigne = FLu;
    FModifiee = false;
}

// Writes every editable column, changed or not. ChargeLigne must have run first, since a column
// missing from FLigne would be bound as an invalid QVariant.
void ParametresEtablissement::Enregistre()
{
    QStringList affectations;
    // Both %1 markers take the same name, so VILLE gives "VILLE = :VILLE" and each parameter can
    // be bound by its column name below.
    for (const QString &colonne : ColonnesModifiables())
        affectations.append(QStringLiteral("%1 = :%1").arg(colonne));
    SqlDataSet update(QStringLiteral("update ETABLISSEMENTS set %1 where ETABLISSEMENT_ID = :ID_ETAB")
                          .arg(affectations.join(QStringLiteral(", "))),
                      nullptr);
    // This statement has no owner, so the constructor's AttachDataSets does not cover it.
    FdmMain.AttachDataSet(&update);
    for (const QString &colonne : ColonnesModifiables())
        update.setParam(colonne, FLigne.value(colonne));
    update.setParam(QStringLiteral("ID_ETAB"), FEtab);
    // The connection counts the rows found: none means the row is gone.
    if (update.execSql() == 0)
        throw DatabaseError(QStringLiteral("L'établissement %1 n'existe pas.").arg(FEtab));
    // Done only after a successful update: from here Annule returns to the saved values, while a
    // throw above keeps the edits and the modified flag.
    FLu = FLigne;
    FModifiee = false;
}

// The searched name is trimmed and upper-cased, so " Les Pins " looks for "LES PINS". The
// establishment itself is excluded, otherwise its own unchanged name would count as a duplicate.
// If several match, only one code comes back.
QString ParametresEtablissement::HomonymeDe(const QString &patronyme)
{
    return TrimRight(DataModuleHelpers::FirstValue(FdmMain.MyConnection(),
                                              QStringLiteral("select ETABLISSEMENT_ID from ETABLISSEMENTS "
                                                             "where UPPER(PATRONYME) = :sPatro "
                                                             "and ETABLISSEMENT_ID <> :sEtab"),
                                              {{QStringLiteral("sPatro"), patronyme.trimmed().toUpper()},
                                               {QStringLiteral("sEtab"), FEtab}})
                         .toString());
}

// AjouteSACD and the two deletions do not refresh this list; call this after them to see their
// effect.
void ParametresEtablissement::RouvreSACD()
{
    tqEtabSACD->close();
    tqEtabSACD->setParam(QStringLiteral("SEtab"), FEtab);
    tqEtabSACD->open();
}

// Closing before opening makes each query run again with fresh data and parameters. The attached
// establishments are not included; RouvreSACD loads those.
void ParametresEtablissement::OuvreListes()
{
    for (SqlDataSet *list : {tqAcademies, qrDepartement, qrRegion}) {
        list->close();
        list->open();
    }
    // Pairs each dataset with its year: the running one for tqChapCours, the budget year for
    // tqChapPrepa.
    const QList<QPair<SqlDataSet *, int>> chapitres{{tqChapCours, AnneeEnCours}, {tqChapPrepa, AnneeExercice}};
    for (const auto &[list, annee] : chapitres) {
        list->close();
        list->setParam(kEtab, FEtab);
        list->setParam(QStringLiteral("ayear"), annee);
        list->open();
    }
}

QStringList ParametresEtablissement::Collectivites(const QString &genre)
{
    // The match is exact and case-sensitive; any other genre yields an empty list without a query.
    SqlDataSet *list = genre == QLatin1String("DEPARTEMENT") ? qrDepartement
                       : genre == QLatin1String("REGION")    ? qrRegion
                                                              : nullptr;
    QStringList libelles;
    if (!list)
        return libelles;
    // Allows a call before OuvreListes. The dataset stays open, so later calls read the same rows
    // until OuvreListes reopens it.
    if (!list->isOpen())
        list->open();
    const int libelle = list->field(QStringLiteral("LIBELLE")).column();
    for (int row = 0; row < list->recordCount(); ++row)
        libelles.append(TrimRight(list->valueAt(row, libelle).toString()));
    return libelles;
}

// A result that cannot be converted to a number counts as 0.
qint64 ParametresEtablissement::Compte(const QString &sql, const QVariantMap &params)
{
    return DataModuleHelpers::FirstValue(FdmMain.MyConnection(), sql, params).toLongLong();
}

bool ParametresEtablissement::HasLignesBudgetaires(int annee)
{
    return Compte(QStringLiteral("select count(*) from lignes_budgetaires where etablissement_id = :AEtab "
                                 "and annee = :AYear"),
                  {{kEtab, FEtab}, {QStringLiteral("AYear"), annee}})
        > 0;
}

// Has no year filter, unlike HasLignesBudgetaires: a line from any year is enough.
bool ParametresEtablissement::HasLignesSAH()
{
    return Compte(QStringLiteral("select count(*) from lignes_sah where etablissement_id = :AEtab"), {{kEtab, FEtab}})
        > 0;
}

int ParametresEtablissement::SupportImmo(int annee)
{
    return CodeDe(FdmMain, QStringLiteral("SPSUPPORTIMMO"), {QStringLiteral("AETAB"), QStringLiteral("AYEAR")},
                  {FEtab, annee});
}

// Here AETAB is the attached establishment and SETAB the one being edited, whereas SPSUPPORTIMMO
// takes the edited one as AETAB. Swapping the two values would reverse the link.
int ParametresEtablissement::AjouteSACD(const QString &numero)
{
    return CodeDe(FdmMain, QStringLiteral("SPINSERTETABSACD"), {QStringLiteral("AETAB"), QStringLiteral("SETAB")},
                  {numero, FEtab});
}

// ALLRECORD 0 goes with a single number, stripped of the trailing blanks a value read from the
// list may carry.
int ParametresEtablissement::SupprimeSACD(const QString &numero)
{
    return CodeDe(FdmMain, QStringLiteral("SPDELETEETABSACD"),
                  {QStringLiteral("AETAB"), QStringLiteral("SETAB"), QStringLiteral("ALLRECORD")},
                  {TrimRight(numero), FEtab, 0});
}

// Calls the same procedure as SupprimeSACD, with ALLRECORD 1 and no number.
int ParametresEtablissement::SupprimeTousSACD()
{
    return CodeDe(FdmMain, QStringLiteral("SPDELETEETABSACD"),
                  {QStringLiteral("AETAB"), QStringLiteral("SETAB"), QStringLiteral("ALLRECORD")},
                  {QString(), FEtab, 1});
}

// Fifteen names face fifteen values by position, so an option must be added or moved in both lists
// at the same place. FLigne is not touched; call ChargeLigne to see what the procedure changed in
// the row.
int ParametresEtablissement::MetAJourSAH(const TOptionsSAH &o)
{
    return CodeDe(FdmMain, QStringLiteral("SPUPDATESAH"),
                  {QStringLiteral("AETAB"), QStringLiteral("ACOT_FCSH"), QStringLiteral("AFCSH_TXMT_GLOB"),
                   QStringLiteral("APCPRI"), QStringLiteral("APCPRI_TXMT_GLOB"), QStringLiteral("AINTERNAT"),
                   QStringLiteral("ANBMAITRE"), QStringLiteral("ARECEPT"), QStringLiteral("AENVOIE"),
                   QStringLiteral("AENVTOUS"), QStringLiteral("APCCPART"), QStringLiteral("AREPACH"),
                   QStringLiteral("APCREPACH"), QStringLiteral("AREPFOU"), QStringLiteral("APCREPFOU")},
                  {FEtab, o.CotFCSH, o.FCSHTxMtGlob, o.PCPRI, o.PCPRITxMtGlob, o.Internat, o.NbMaitre, o.Recept,
                   o.Envoie, o.EnvTous, o.PCCPart, o.RepAch, o.PCRepAch, o.RepFou, o.PCRepFou});
}
