/*
 * Keeps the list of headings of the working establishment and writes to their table. The
 * constructor builds the list query, hands it to the base class and hooks in the category filter
 * and the report; FiltreCategorie() and Trier() then change what the list shows and in which
 * order. Courante() and CodeSuivant() read from the loaded rows, while Inserer(), Modifier() and
 * Supprimer() send their own SQL statements and leave the list untouched. The list and the writes
 * are all bound to EtabCourant, read at the time of the call.
 */
#include "udmSelectRubriqueMarche.h"

#include "CategoriesMarche.h"
#include "DataModuleHelpers.h"
#include "ListWrite.h"
#include "Globales.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "UdmMain.h"

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::TrimRight;

TdmSelectRubriqueMarche *dmSelectRubriqueMarche = nullptr;

namespace {

// Ends in an open "order by ", so one of kOrdres must be appended before the text is valid SQL.
const QString kListe = QStringLiteral("select CATEGORIE, CODE, LIBELLE from RUBRIQUES_MARCHES "
                                      "where ETABLISSEMENT_ID = :AEtab order by ");
const QString kOrdres[] = {QStringLiteral("CATEGORIE, CODE, LIBELLE"), QStringLiteral("CODE, CATEGORIE, LIBELLE")};

const QString kDetail = QStringLiteral("Mise à jour de la table RUBRIQUES_MARCHES.");
const QString kEchecSuppression = QStringLiteral("Impossible de supprimer l'enregistrement dans RUBRIQUES_MARCHES.");
const QString kEchecModification = QStringLiteral("Impossible de modifier l'enregistrement dans RUBRIQUES_MARCHES.");

// The base class needs the list while it is being constructed, so it is created here without a
// parent; the constructor body gives it one afterwards.
SqlDataSet *CreeListe(const TdmMain &dm)
{
    auto *liste = new SqlDataSet(kListe + kOrdres[0], nullptr);
    liste->setObjectName(QStringLiteral("tqSelectRubriqueMarche"));
    liste->setConnectionName(dm.MyConnection());
    return liste;
}

} // namespace

TdmSelectRubriqueMarche::TdmSelectRubriqueMarche(TdmMain &dm, QObject *owner)
    : StructureListData(dm, *CreeListe(dm), {QStringLiteral("CODE")}, owner)
{
    tqSelectRubriqueMarche = &Liste();
    // From here Qt deletes the list together with the module.
    tqSelectRubriqueMarche->setParent(this);
    // The function reads FCategorie when a row is tested, not when it is installed, so one
    // installation serves all three categories.
    tqSelectRubriqueMarche->setRecordFilter([this](const SqlDataSet &row) {
        return IndexCategorie(row.value(QStringLiteral("CATEGORIE")).toString()) == FCategorie;
    });
    ppListeRubriquemarche = CreateReport(
        QStringLiteral("Rubriques de marchés"),
        {{QStringLiteral("Catégorie"), 30, ListReport::FieldText(QStringLiteral("CATEGORIE"), &MotCategorie)},
         {QStringLiteral("Code"), 25, ListReport::FieldText(QStringLiteral("CODE"))},
         {QStringLiteral("Libellé"), 80, ListReport::FieldText(QStringLiteral("LIBELLE"))}},
        QStringLiteral("Rubriques de marche"), QStringLiteral("Aperçu de la liste des rubriques de marchés"),
        [](int) { return QString(); });
    FdmMain.AttachDataSets(this);
    dmSelectRubriqueMarche = this;
}

// The data sets are closed while they still exist, since Qt deletes the child objects only after
// this body. The global pointer is cleared only if it still designates this instance, so a module
// created later keeps its place.
TdmSelectRubriqueMarche::~TdmSelectRubriqueMarche()
{
    FdmMain.CloseDataSets(this);
    if (dmSelectRubriqueMarche == this)
        dmSelectRubriqueMarche = nullptr;
}

QVariantList TdmSelectRubriqueMarche::Parametres() const
{
    // The single value answers :AEtab in kListe.
    return {EtabCourant};
}

TListCommands TdmSelectRubriqueMarche::Commandes()
{
    const bool row = HasRow();
    TListCommands commands;
    commands.Add = true;
    commands.Modify = row;
    commands.Delete = row;
    commands.View = row;
    commands.Print = Liste().isOpen();
    return commands;
}

// The new category is stored first, then the filter is switched off and on again so that the rows
// are tested against it. With -1 it simply stays off and the list shows all its rows.
void TdmSelectRubriqueMarche::FiltreCategorie(int index)
{
    FCategorie = index;
    Liste().setFiltered(false);
    if (index >= 0)
        Liste().setFiltered(true);
}

// A value other than 1 gives the first order. The parameters are set again once the text has been
// replaced, and the list is left for the caller to reopen.
void TdmSelectRubriqueMarche::Trier(int tri)
{
    SqlDataSet &liste = Liste();
    liste.setSql(kListe + kOrdres[tri == 1 ? 1 : 0]);
    liste.setParamValues(Parametres());
}

// Without a current row the result has empty texts and a null category. Trailing blanks are
// removed from the code and the label.
TRubriqueMarche TdmSelectRubriqueMarche::Courante() const
{
    if (!HasRow())
        return {};
    const SqlDataSet &liste = Liste();
    return {TrimRight(liste.value(QStringLiteral("CODE")).toString()),
            TrimRight(liste.value(QStringLiteral("LIBELLE")).toString()),
            LettreCategorie(IndexCategorie(liste.value(QStringLiteral("CATEGORIE")).toString()))};
}

QString TdmSelectRubriqueMarche::CodeSuivant() const
{
    const SqlDataSet &liste = Liste();
    if (!HasRow())
        return {};
    // Positions count from 0. With 5 rows, row 3 gives row 4, but on row 4 the test 5 < 5 fails
    // and row 4 itself is read. Reading by position leaves the current row where it is.
    const int row = liste.recNo() + 1 < liste.recordCount() ? liste.recNo() + 1 : liste.recNo();
    return TrimRight(liste.valueAt(row, liste.columnOf(QStringLiteral("CODE"))).toString());
}

// Runs the statement itself instead of using RunStatementWrite(), because a code already taken
// must be told apart from other failures.
bool TdmSelectRubriqueMarche::Inserer(const TRubriqueMarche &Rubrique)
{
    try {
        DataModuleHelpers::ExecStatement(FdmMain.MyConnection(),
                                    QStringLiteral("INSERT INTO RUBRIQUES_MARCHES (ETABLISSEMENT_ID, CODE, LIBELLE, "
                                                   "CATEGORIE) VALUES (:sEtab, :code, :Libelle, :Categorie)"),
                                    {{QStringLiteral("sEtab"), EtabCourant},
                                     {QStringLiteral("code"), Rubrique.Code.trimmed()},
                                     {QStringLiteral("Libelle"), Rubrique.Libelle},
                                     {QStringLiteral("Categorie"), QString(Rubrique.Categorie)}});
    } catch (const DatabaseError &error) {
        // A duplicate is a mistake of entry, not a fault of the database: it is warned about and
        // returns before anything is logged.
        if (isDuplicateKey(error)) {
            MsgWarning(QStringLiteral("La rubrique existe déjà pour l'établissement."));
            return false;
        }
        LogError(QStringLiteral("Impossible d'insérer l'enregistrement dans RUBRIQUES_MARCHES: ") + error.message(),
                 QStringLiteral("TfrmRubriqueMarche "));
        MsgError(QStringLiteral("Mise à jour de la Table impossible"));
        return false;
    }
    LogInfo(QStringLiteral("Insertion de l'enregistrement dans RUBRIQUES_MARCHES réussie"), kDetail);
    return true;
}

// The code is compared exactly as passed, without the trimming Inserer() does.
bool TdmSelectRubriqueMarche::Modifier(const QString &Code, const QString &Libelle)
{
    return RunStatementWrite(FdmMain.MyConnection(),
                             QStringLiteral("UPDATE RUBRIQUES_MARCHES SET LIBELLE = :Libelle "
                                            "WHERE ETABLISSEMENT_ID = :sEtab and CODE = :code"),
                             {{QStringLiteral("Libelle"), Libelle},
                              {QStringLiteral("sEtab"), EtabCourant},
                              {QStringLiteral("code"), Code}},
                             {kDetail, QStringLiteral("Modification de l'enregistrement dans RUBRIQUES_MARCHES réussie"),
                              kEchecModification, kEchecModification});
}

bool TdmSelectRubriqueMarche::Supprimer(const QString &Code)
{
    // Both statements below name their parameters :sEtab and :code, so they share one map.
    const QVariantMap params{{QStringLiteral("sEtab"), EtabCourant}, {QStringLiteral("code"), Code}};
    qint64 used = 0;
    try {
        used = DataModuleHelpers::FirstValue(FdmMain.MyConnection(),
                                        QStringLiteral("SELECT COUNT(CODE_RUBRIQUE) FROM NOMENCLATURES_MARCHES "
                                                       "WHERE ETABLISSEMENT_ID = :sEtab and CODE_RUBRIQUE = :code"),
                                        params)
                   .toLongLong();
    } catch (const DatabaseError &) {
        // When the count cannot be read, the deletion is refused, since the heading might be in
        // use.
        MsgError(kEchecSuppression);
        LogError(kEchecSuppression, kDetail);
        return false;
    }
    // One forecast row is enough to keep the heading; only a count of 0 lets the DELETE run.
    if (used != 0) {
        MsgWarning(QStringLiteral("La rubrique est utilisée: Suppression impossible de cette rubrique"));
        return false;
    }
    return RunStatementWrite(FdmMain.MyConnection(),
                             QStringLiteral("DELETE FROM RUBRIQUES_MARCHES WHERE ETABLISSEMENT_ID = :sEtab and CODE = :code"),
                             params,
                             {kDetail, QStringLiteral("Suppression de l'enregistrement dans RUBRIQUES_MARCHES réussie"),
                              kEchecSuppression, kEchecSuppression});
}
