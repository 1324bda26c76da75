/*
 * Supplies the procurement forecasts of an establishment, one row per heading and purchase
 * procedure, to a list, to selection boxes and to a printed report. All three build their SQL on
 * the same joins. For the list, sorting replaces the query text while selecting filters the rows
 * already read; the report puts both into its own query on a separate dataset. Writes name a row
 * by heading code and procedure short label, and do not reopen the list themselves. While it
 * lives, the module is reachable through a global pointer and offers its report in the documents
 * registry.
 */
#include "udmSelectCommPub.h"

#include "CategoriesMarche.h"
#include "DocumentServices.h"
#include "EtatPrevisionnelReport.h"
#include "DataModuleHelpers.h"
#include "ListWrite.h"
#include "Globales.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "UdmMain.h"
#include "WaitCursor.h"

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::TrimRight;

TdmSelectCommPuB *dmSelectCommPuB = nullptr;

namespace {

// Ends inside a where clause, so whatever is appended must start with " and" or " order by", in
// that order, and :AEtab must be bound. The joins are inner ones: a forecast whose heading or
// procedure is not found does not appear.
const QString kJointures = QStringLiteral(
    " from NOMENCLATURES_MARCHES N"
    " join RUBRIQUES_MARCHES R on N.CODE_RUBRIQUE = R.CODE and N.ETABLISSEMENT_ID = R.ETABLISSEMENT_ID"
    " join PROCEDURES_ACHATS P on N.PROCEDURE_ACHAT_ID = P.PROCEDURE_ACHAT_ID"
    " where N.ETABLISSEMENT_ID = :AEtab");

// The grid's heading column: the code as stored, "- " and the label.
const QString kListe = QStringLiteral(
    "select R.CATEGORIE, CONCAT(N.CODE_RUBRIQUE, '- ', RTRIM(COALESCE(R.LIBELLE, ''))) as RUBRIQUE,"
    " P.LIBELLE_ABREGE, N.SEUIL_EPCP, N.SEUIL_EPCP_N, N.CODE_RUBRIQUE, R.LIBELLE, N.PROCEDURE_ACHAT_ID");

// The chosen column leads and the two others break ties. Categorie leaves the switch and takes the
// final return, which is thus also the default.
QString OrdreListe(TTriEPCP tri)
{
    switch (tri) {
    case TTriEPCP::Rubrique: return QStringLiteral(" order by N.CODE_RUBRIQUE, R.CATEGORIE, P.LIBELLE_ABREGE");
    case TTriEPCP::Procedure: return QStringLiteral(" order by P.LIBELLE_ABREGE, R.CATEGORIE, N.CODE_RUBRIQUE");
    case TTriEPCP::Categorie: break;
    }
    return QStringLiteral(" order by R.CATEGORIE, N.CODE_RUBRIQUE, P.LIBELLE_ABREGE");
}

// The column order matters, because OrdreEtat sorts by position: " order by 2, 1, 4" means heading
// text, category, procedure label. A column inserted before the fourth would change the sort
// without an error.
const QString kEtat = QStringLiteral(
    "select R.CATEGORIE as categorie, CONCAT(R.CODE, '- ', COALESCE(R.LIBELLE, '')) as libelleRubrique,"
    " N.SEUIL_EPCP as Seuil, P.LIBELLE_ABREGE as LibelleProcedure, P.PROCEDURE_ACHAT_ID as CodeProcedure,"
    " R.CODE as CodeMarche");

// The report's selection: the value is always bound.
QString ConditionEtat(TSelectionEPCP selection)
{
    // Each condition continues the where clause of kJointures. Tout adds none, so :AValeur does
    // not exist then and the caller must not bind it.
    switch (selection) {
    case TSelectionEPCP::Categorie: return QStringLiteral(" and R.CATEGORIE = :AValeur");
    case TSelectionEPCP::Rubrique: return QStringLiteral(" and R.CODE = :AValeur");
    case TSelectionEPCP::Procedure: return QStringLiteral(" and P.PROCEDURE_ACHAT_ID = :AValeur");
    case TSelectionEPCP::Tout: break;
    }
    return {};
}

QString OrdreEtat(TTriEPCP tri)
{
    switch (tri) {
    case TTriEPCP::Rubrique: return QStringLiteral(" order by 2, 1, 4");
    case TTriEPCP::Procedure: return QStringLiteral(" order by 4, 1, 2");
    case TTriEPCP::Categorie: break;
    }
    return QStringLiteral(" order by 1, 2, 4");
}

const QString kDetail = QStringLiteral("Mise à jour de la table NOMENCLATURES_MARCHES.");
// A row's procedure, from the short label the list shows.
const QString kProcedureDuLibelle =
    QStringLiteral("(select PROCEDURE_ACHAT_ID from PROCEDURES_ACHATS where LIBELLE_ABREGE = :procedure)");
const QString kEchecInsertion = QStringLiteral("Impossible d'insérer l'enregistrement dans NOMENCLATURES_MARCHES.");

QString CodeStocke(const QString &code)
{
    // Brings a code to the padded form used in the writes, whether or not it arrives padded; the
    // reading methods strip the padding again. A code longer than the width is not cut.
    return code.trimmed().leftJustified(TdmSelectRubriqueMarche::kLargeurCode, u' ');
}

} // namespace

// The base class takes the new dataset by reference; setParent below then hands its ownership to
// this object. The two key fields identify a row within one establishment.
TdmSelectCommPuB::TdmSelectCommPuB(TdmMain &dm, QObject *owner)
    : StructureListData(dm, *new SqlDataSet(kListe + kJointures + OrdreListe(TTriEPCP::Categorie), nullptr),
                        {QStringLiteral("CODE_RUBRIQUE"), QStringLiteral("PROCEDURE_ACHAT_ID")}, owner)
{
    tqSelectCommPub = &Liste();
    tqSelectCommPub->setParent(this);
    tqSelectCommPub->setObjectName(QStringLiteral("tqSelectCommPub"));
    tqSelectCommPub->setConnectionName(dm.MyConnection());
    // The filter reads FFiltre at the time it runs, so Selectionner only has to change that
    // member. Heading codes are compared without padding, so Valeur must come trimmed, as
    // ValeursSelection supplies it.
    tqSelectCommPub->setRecordFilter([this](const SqlDataSet &row) {
        switch (FFiltre.Selection) {
        case TSelectionEPCP::Categorie:
            return row.field(QStringLiteral("CATEGORIE")).asString() == FFiltre.Valeur;
        case TSelectionEPCP::Rubrique:
            return TrimRight(row.field(QStringLiteral("CODE_RUBRIQUE")).asString()) == FFiltre.Valeur;
        case TSelectionEPCP::Procedure:
            return row.field(QStringLiteral("PROCEDURE_ACHAT_ID")).asString() == FFiltre.Valeur;
        case TSelectionEPCP::Tout:
            break;
        }
        return true;
    });
    qrImp = new SqlDataSet(this);
    qrImp->setObjectName(QStringLiteral("qrImp"));
    qrImp->setConnectionName(dm.MyConnection());
    FdmMain.AttachDataSets(this);
    dmSelectCommPuB = this;
    // The registered function holds a pointer to this object, so the destructor has to withdraw
    // it.
    BudgetDocumentsRegistry().PrintEtatPrevisionnel = [this](const QString &Etab, const QString &Patronyme,
                                                             int DocType) {
        PrintEtatPrevisionnel(Etab, Patronyme, DocType);
    };
}

TdmSelectCommPuB::~TdmSelectCommPuB()
{
    FdmMain.CloseDataSets(this);
    // Only the instance that is still the current one clears the pointer and the registration; if
    // a newer one has taken over, its entries stay.
    if (dmSelectCommPuB == this) {
        dmSelectCommPuB = nullptr;
        BudgetDocumentsRegistry().PrintEtatPrevisionnel = nullptr;
    }
}

QVariantList TdmSelectCommPuB::Parametres() const
{
    return {EtabCourant};
}

// Adding needs no current row, unlike the other commands. Viewing and printing stay possible when
// entry is not allowed.
TListCommands TdmSelectCommPuB::Commandes()
{
    const bool row = HasRow();
    TListCommands commands;
    commands.Add = SaisieAutorisee;
    commands.Modify = SaisieAutorisee && row;
    commands.Delete = SaisieAutorisee && row;
    commands.View = row;
    commands.Print = row;
    return commands;
}

void TdmSelectCommPuB::Selectionner(const TFiltreEPCP &Filtre)
{
    FFiltre = Filtre;
    // Switched off first, so that going from one selection to another really toggles the filter
    // instead of setting true over true. Tout leaves it off.
    Liste().setFiltered(false);
    if (Filtre.Selection != TSelectionEPCP::Tout)
        Liste().setFiltered(true);
}

// Replaces the query text and gives the establishment again for its parameter. The selection in
// FFiltre is not touched.
void TdmSelectCommPuB::Trier(TTriEPCP Tri)
{
    SqlDataSet &liste = Liste();
    liste.setSql(kListe + kJointures + OrdreListe(Tri));
    liste.setParamValues(Parametres());
}

// Without a current row the result is a default one. An empty category becomes a space, since a
// single character is expected.
TNomenclatureMarche TdmSelectCommPuB::Courante() const
{
    if (!HasRow())
        return {};
    const SqlDataSet &liste = Liste();
    const QString categorie = liste.field(QStringLiteral("CATEGORIE")).asString();
    return {TrimRight(liste.field(QStringLiteral("CODE_RUBRIQUE")).asString()),
            TrimRight(liste.field(QStringLiteral("LIBELLE")).asString()),
            TrimRight(liste.field(QStringLiteral("LIBELLE_ABREGE")).asString()),
            categorie.isEmpty() ? QChar(u' ') : categorie.at(0),
            liste.field(QStringLiteral("SEUIL_EPCP")).asMontant(),
            liste.field(QStringLiteral("SEUIL_EPCP_N")).asMontant()};
}

// Gives pairs of key and label, the key being what TFiltreEPCP takes as Valeur. Categories come
// from memory; headings and procedures come from the joined query, so only those used in a
// forecast are offered. Heading 12 labelled Fournitures gives the key "12" and the label "12
// Fournitures".
QList<std::pair<QString, QString>> TdmSelectCommPuB::ValeursSelection(TSelectionEPCP Selection)
{
    QList<std::pair<QString, QString>> values;
    if (Selection == TSelectionEPCP::Categorie) {
        for (int i = 0; i < MotsCategories().size(); ++i)
            values.append({QString(LettreCategorie(i)), MotsCategories().at(i)});
        return values;
    }
    if (Selection == TSelectionEPCP::Tout)
        return values;
    const bool rubriques = Selection == TSelectionEPCP::Rubrique;
    SqlDataSet query(rubriques ? QStringLiteral("select distinct R.CODE, R.LIBELLE") + kJointures + QStringLiteral(" order by 1")
                               : QStringLiteral("select distinct N.PROCEDURE_ACHAT_ID, P.LIBELLE_ABREGE") + kJointures
                                     + QStringLiteral(" order by 1"),
                     nullptr);
    query.setConnectionName(FdmMain.MyConnection());
    query.setParam(QStringLiteral("AEtab"), EtabCourant);
    try {
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const QString key = TrimRight(query.value(0).toString());
            const QString label = TrimRight(query.value(1).toString());
            values.append({key, rubriques ? key + QStringLiteral("      ") + label : label});
        }
    } catch (const VekError &error) {
        // A failure is only logged, without a box, and the caller gets the values read so far.
        DataModuleHelpers::LogWarning(QStringLiteral("KWEN : Impossible de remplir la Combo de sélection"),
                                 error.message() + QStringLiteral(" TfrmSelectCommandePublique.cbSelectionChange"));
    }
    return values;
}

// Lists all the headings of the establishment, including those without a forecast, unlike
// ValeursSelection. If the query cannot be opened, the user is told and the list is empty.
QList<TRubriqueMarche> TdmSelectCommPuB::GetListeRubriques()
{
    WaitCursor wait;
    QList<TRubriqueMarche> rubriques;
    SqlDataSet query(QStringLiteral("select CODE, LIBELLE, CATEGORIE from RUBRIQUES_MARCHES "
                                    "where ETABLISSEMENT_ID = :AEtab order by 1"),
                     nullptr);
    query.setConnectionName(FdmMain.MyConnection());
    query.setParam(QStringLiteral("AEtab"), EtabCourant);
    try {
        query.open();
    } catch (const VekError &) {
        // The normal pointer comes back before the box waits for an answer.
        wait.restore();
        MsgError(DataModuleHelpers::ErreursLog);
        LogError(QStringLiteral("Impossible d'ouvrir la liste des rubriques"));
        return rubriques;
    }
    for (query.first(); !query.eof(); query.next()) {
        const QString categorie = TrimRight(query.value(2).toString());
        rubriques.append({TrimRight(query.value(0).toString()), TrimRight(query.value(1).toString()),
                          categorie.isEmpty() ? QChar(u' ') : categorie.at(0)});
    }
    return rubriques;
}

// Procedures are not tied to an establishment. Nothing is caught here, so a database error reaches
// the caller.
QStringList TdmSelectCommPuB::GetListeProcedures()
{
    SqlDataSet query(QStringLiteral("select LIBELLE_ABREGE from PROCEDURES_ACHATS order by PROCEDURE_ACHAT_ID"),
                     nullptr);
    query.setConnectionName(FdmMain.MyConnection());
    query.open();
    QStringList procedures;
    for (query.first(); !query.eof(); query.next())
        procedures.append(TrimRight(query.value(0).toString()));
    return procedures;
}

// Returns a space when the category read is empty.
QChar TdmSelectCommPuB::GetCategorieRubrique(const QString &Code)
{
    const QString categorie = TrimRight(
        DataModuleHelpers::FirstValue(FdmMain.MyConnection(),
                                 QStringLiteral("select CATEGORIE from RUBRIQUES_MARCHES "
                                                "where ETABLISSEMENT_ID = :AEtab and CODE = :ACode"),
                                 {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("ACode"), Code.trimmed()}})
            .toString());
    return categorie.isEmpty() ? QChar(u' ') : categorie.at(0);
}

// The row is made from the stored heading and procedure: one of them missing
// writes nothing, and is a failure.
bool TdmSelectCommPuB::Inserer(const TNomenclatureMarche &Ligne, bool *Existe)
{
    if (Existe)
        *Existe = false;
    qint64 written = 0;
    try {
        // The insert selects from both reference tables, so an unknown code or label yields no row
        // and a count of 0. The heading code is written in its padded form.
        written = DataModuleHelpers::ExecStatement(
            FdmMain.MyConnection(),
            QStringLiteral("INSERT INTO NOMENCLATURES_MARCHES (ETABLISSEMENT_ID, CODE_RUBRIQUE, PROCEDURE_ACHAT_ID, "
                           "SEUIL_EPCP, SEUIL_EPCP_N) SELECT R.ETABLISSEMENT_ID, :code_rubrique, P.PROCEDURE_ACHAT_ID, "
                           ":seuil_epcp, :seuil_epcp_n FROM RUBRIQUES_MARCHES R JOIN PROCEDURES_ACHATS P "
                           "ON P.LIBELLE_ABREGE = :procedure WHERE R.ETABLISSEMENT_ID = :sEtab "
                           "AND R.CODE = :code_rubrique"),
            {{QStringLiteral("sEtab"), EtabCourant},
             {QStringLiteral("code_rubrique"), CodeStocke(Ligne.CodeRubrique)},
             {QStringLiteral("procedure"), Ligne.Procedure},
             {QStringLiteral("seuil_epcp"), QVariant::fromValue(Ligne.Seuil)},
             {QStringLiteral("seuil_epcp_n"), QVariant::fromValue(Ligne.SeuilN)}});
    } catch (const DatabaseError &error) {
        // A duplicate has its own warning and sets Existe, which lets the caller tell it from
        // other failures. Any other database error leaves written at 0 and falls into the failure
        // branch below.
        if (isDuplicateKey(error)) {
            MsgWarning(QStringLiteral("Cette prévision de marché existe déjà."));
            if (Existe)
                *Existe = true;
            return false;
        }
    }
    if (written == 0) {
        MsgError(QStringLiteral("Mise à jour de la Table impossible"));
        LogError(kEchecInsertion, kDetail);
        return false;
    }
    LogInfo(QStringLiteral("Insertion de l'enregistrement dans NOMENCLATURES_MARCHES réussie"), kDetail);
    return true;
}

// Changes SEUIL_EPCP alone; SEUIL_EPCP_N keeps its value. The subquery finds the procedure by its
// short label: an unknown label matches no row, and a label shared by two procedures makes the
// statement fail, so labels must be unique.
bool TdmSelectCommPuB::Modifier(const QString &CodeRubrique, const QString &Procedure, Montant Seuil)
{
    return RunStatementWrite(FdmMain.MyConnection(),
                             QStringLiteral("UPDATE NOMENCLATURES_MARCHES SET SEUIL_EPCP = :seuil_epcp "
                                            "WHERE ETABLISSEMENT_ID = :sEtab and CODE_RUBRIQUE = :code_rubrique "
                                            "and PROCEDURE_ACHAT_ID = ") + kProcedureDuLibelle,
                             {{QStringLiteral("seuil_epcp"), QVariant::fromValue(Seuil)},
                              {QStringLiteral("sEtab"), EtabCourant},
                              {QStringLiteral("code_rubrique"), CodeStocke(CodeRubrique)},
                              {QStringLiteral("procedure"), Procedure}},
                             {kDetail, QStringLiteral("Modification de l'enregistrement dans NOMENCLATURES_MARCHES réussie"),
                              QStringLiteral("Impossible de modifier cette prévision de marché."),
                              QStringLiteral("Impossible de modifier l'enregistrement dans NOMENCLATURES_MARCHES.")});
}

// Finds the row exactly as Modifier does, with the same padding and the same subquery on the
// label.
bool TdmSelectCommPuB::Supprimer(const QString &CodeRubrique, const QString &Procedure)
{
    return RunStatementWrite(FdmMain.MyConnection(),
                             QStringLiteral("DELETE FROM NOMENCLATURES_MARCHES WHERE ETABLISSEMENT_ID = :sEtab "
                                            "and CODE_RUBRIQUE = :code_rubrique and PROCEDURE_ACHAT_ID = ") + kProcedureDuLibelle,
                             {{QStringLiteral("sEtab"), EtabCourant},
                              {QStringLiteral("code_rubrique"), CodeStocke(CodeRubrique)},
                              {QStringLiteral("procedure"), Procedure}},
                             {kDetail, QStringLiteral("Suppression de l'enregistrement dans NOMENCLATURES_MARCHES réussie"),
                              QStringLiteral("Impossible de supprimer cette prévision de marché."),
                              QStringLiteral("Impossible de supprimer l'enregistrement dans NOMENCLATURES_MARCHES.")});
}

// Works from its arguments alone, not from the list's filter or sort, and Etab may differ from the
// working establishment. The closer closes qrImp on every way out, exceptions included.
QList<TLigneEtatPrevisionnel> TdmSelectCommPuB::LignesEtat(const QString &Etab, const TFiltreEPCP &Filtre,
                                                           TTriEPCP Tri)
{
    qrImp->close();
    DataModuleHelpers::ClosedAfter closer(qrImp);
    qrImp->setSql(kEtat + kJointures + ConditionEtat(Filtre.Selection) + OrdreEtat(Tri));
    qrImp->setParam(QStringLiteral("AEtab"), Etab);
    // The placeholder is in the query only when ConditionEtat has added a condition.
    if (Filtre.Selection != TSelectionEPCP::Tout)
        qrImp->setParam(QStringLiteral("AValeur"), Filtre.Valeur);
    qrImp->open();
    QList<TLigneNomenclature> rows;
    rows.reserve(qrImp->recordCount());
    const int categorie = qrImp->columnOf(QStringLiteral("categorie"));
    const int libelle = qrImp->columnOf(QStringLiteral("libelleRubrique"));
    const int seuil = qrImp->columnOf(QStringLiteral("Seuil"));
    const int procedure = qrImp->columnOf(QStringLiteral("CodeProcedure"));
    const int code = qrImp->columnOf(QStringLiteral("CodeMarche"));
    for (int row = 0; row < qrImp->recordCount(); ++row)
        rows.append({qrImp->valueAt(row, categorie).toString(), qrImp->valueAt(row, code).toString(),
                     qrImp->valueAt(row, libelle).toString(), qrImp->valueAt(row, procedure).toInt(),
                     Montant::fromSqlValue(qrImp->valueAt(row, seuil))});
    return ConstruitLignes(rows);
}

// The registered general report serves only to lend its printer setup to the local one.
void TdmSelectCommPuB::PrintEtatPrevisionnel(const QString &Etab, const QString &Patronyme, int DocType)
{
    Report &master = CallRegistered(BudgetDocumentsRegistry().ReportAutonome,
                                    QStringLiteral("L'impression des pièces générales du budget"));
    TEtatPrevisionnelReport report(*this, FdmMain);
    // Empty for the working establishment, otherwise the establishment's code: with 001 current,
    // printing 002 gives the suffix "002".
    const QString suffixe = Etab == EtabCourant ? QString() : Etab;
    // The document's name is set first: a setup writing PDF files names the file after it.
    report.SetDestination(DocType, suffixe);
    report.borrowPrinterSetup(master);
    report.PrintEtatPrevisionnel(Etab, Patronyme, DocType, suffixe);
}
