/*
 * Prepares the export of the current establishment's budget for the fiscal year to dBase files,
 * and reads the boarding-service (SAH) figures. For a copied table, a PrepareExport method loads
 * tqSource with its query and points tbDestination at the file, and GetFieldMap tells which column
 * feeds which field; the rows are not moved by these methods. Two other files hold a single record
 * and are written here through EcrireFichier. The SAH readers share one query, tqGetSAHInfo, and
 * one filter text, FiltreSAH: OpenSAHInfo must load a result first, then each reader filters it
 * again. EtabCourant and AnneeExercice are read as globals at each call, so they must not change
 * in the middle of an export.
 */
#include "UdmExport.h"

#include "DbfWriter.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "KelvarReport.h"
#include "MessageVek.h"
#include "ReportPipeline.h"
#include "SqlDataSet.h"
#include "SqlStoredProc.h"
#include "Tools.h"
#include "UdmMain.h"
#include "WaitCursor.h"

#include <QDate>
#include <QDir>
#include <QFile>

using namespace DataModuleHelpers;

// The module built last; its destructor sets this back to null.
TdmExport *dmExport = nullptr;

namespace {

const QString kDetail = QStringLiteral("Assistant exportation");
const QString kDetailFichier = QStringLiteral("Assistant d'exportation");

const char kNbLignesProvisoires[] =
    "select count(*) from lignes_provisoires where etablissement_id = :AEtab and annee = :AYear";
const char kTransfertBudget[] =
    "update etablissements set transfert_budget = :AValue where etablissement_id = :AEtab";

// The source queries of the copied tables. Rows are ordered by their key so
// that two exports of one budget give the same files.
const char kChapitres[] =
    "select CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE from CHAPITRES "
    "where ETABLISSEMENT_ID = :AEtab and ANNEE = :AYear order by TYPE_CHAPITRE, CHAPITRE_ID";
// OP_CAPITAL splits the chart of accounts between this query and kPlanCapital. In both, :AType is
// the type of establishment, while in the budget line queries the same name stands for the type of
// chapter.
const char kPlan[] =
    "select COMPTE_ID, LIBELLE from PLAN_COMPTES "
    "where ANNEE = :AYear and OP_CAPITAL = 0 and TYPE_ETABLISSEMENT = :AType order by COMPTE_ID";
const char kPlanCapital[] =
    "select COMPTE_ID, LIBELLE, TYPE_UTILISATION from PLAN_COMPTES "
    "where ANNEE = :AYear and OP_CAPITAL = 1 and TYPE_ETABLISSEMENT = :AType order by COMPTE_ID";
// A code is used ('O') when a budget line of the year carries it.
const char kGestions[] =
    "select G.GESTION_ID, G.LIBELLE, 'O' as COLUMN3 from CODE_GESTIONS G "
    "where G.ETABLISSEMENT_ID = :AEtab and G.GESTION_ID <> '     ' and exists (select 1 from LIGNES_BUDGETAIRES L "
    "  where L.ETABLISSEMENT_ID = G.ETABLISSEMENT_ID and L.ANNEE = :AYear and L.GESTION_ID = G.GESTION_ID) "
    "union "
    "select G.GESTION_ID, G.LIBELLE, 'N' as COLUMN3 from CODE_GESTIONS G "
    "where G.ETABLISSEMENT_ID = :AEtab and G.GESTION_ID <> '     ' and not exists (select 1 from LIGNES_BUDGETAIRES L "
    "  where L.ETABLISSEMENT_ID = G.ETABLISSEMENT_ID and L.ANNEE = :AYear and L.GESTION_ID = G.GESTION_ID) "
    "order by GESTION_ID";
// The join brings in the chapter's service code; an amount without a chapter of the same
// establishment and year is left out.
const char kCreditsExecutoires[] =
    "select M.CHAPITRE_ID, M.TYPE_CHAPITRE, M.MONTANT_TOTAL, C.CODE_SERVICE from CHAPITRES_MONTANTS M "
    "join CHAPITRES C on C.CHAPITRE_ID = M.CHAPITRE_ID and C.ANNEE = M.ANNEE and C.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID "
    "where M.ETABLISSEMENT_ID = :AEtab and M.ANNEE = :AYear order by M.TYPE_CHAPITRE, M.CHAPITRE_ID";
// Provisional credits have no stored total, so the lines are added up by chapter. The alias SUM is
// the column name GetFieldMap gives for this case.
const char kCreditsProvisoires[] =
    "select L.CHAPITRE_ID, L.TYPE_CHAPITRE, sum(L.MONTANT) as `SUM`, C.CODE_SERVICE from LIGNES_PROVISOIRES L "
    "join CHAPITRES C on C.CHAPITRE_ID = L.CHAPITRE_ID and C.ANNEE = L.ANNEE and C.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID "
    "where L.ETABLISSEMENT_ID = :AEtab and L.ANNEE = :AYear "
    "group by L.CHAPITRE_ID, L.TYPE_CHAPITRE, C.CODE_SERVICE order by L.TYPE_CHAPITRE, L.CHAPITRE_ID";
const char kLignesExecutoires[] =
    "select L.CHAPITRE_ID, L.COMPTE_ID, L.GESTION_ID, L.MONTANT, L.DATE_SAISIE, L.GENERATION_AUTO, C.CODE_SERVICE "
    "from LIGNES_BUDGETAIRES L "
    "join CHAPITRES C on C.CHAPITRE_ID = L.CHAPITRE_ID and C.ANNEE = L.ANNEE and C.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID "
    "where L.ETABLISSEMENT_ID = :AEtab and L.ANNEE = :AYear and L.TYPE_CHAPITRE = :AType "
    "order by L.CHAPITRE_ID, L.COMPTE_ID, L.GESTION_ID";
// Provisional lines have no origin: the field keeps the voted lines' width.
const char kLignesProvisoires[] =
    "select L.CHAPITRE_ID, L.COMPTE_ID, L.GESTION_ID, L.MONTANT, L.DATE_SAISIE, "
    "cast('' as char(2)) as GENERATION_AUTO, C.CODE_SERVICE from LIGNES_PROVISOIRES L "
    "join CHAPITRES C on C.CHAPITRE_ID = L.CHAPITRE_ID and C.ANNEE = L.ANNEE and C.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID "
    "where L.ETABLISSEMENT_ID = :AEtab and L.ANNEE = :AYear and L.TYPE_CHAPITRE = :AType "
    "order by L.CHAPITRE_ID, L.COMPTE_ID, L.GESTION_ID";
const char kRubriques[] =
    "select CODE, LIBELLE, CATEGORIE from RUBRIQUES_MARCHES where ETABLISSEMENT_ID = :AEtab order by CODE";
const char kPrevisions[] =
    "select CODE_RUBRIQUE, PROCEDURE_ACHAT_ID, SEUIL_EPCP from NOMENCLATURES_MARCHES "
    "where ETABLISSEMENT_ID = :AEtab order by CODE_RUBRIQUE, PROCEDURE_ACHAT_ID";
// Lines whose MONTANT_1 is zero or null are not exported.
const char kLignesSAH[] =
    "select SAH_ID, LIBELLE, ETABLISSEMENT, MONTANT_1, MONTANT_2, MONTANT_3, LIGNE_PCC, TAUX_MONTANT_GLOBAL, CATEGORIE "
    "from LIGNES_SAH where ETABLISSEMENT_ID = :AEtab and MONTANT_1 <> 0 order by LIGNE_ID";
const char kEmplois[] =
    "select EMPLOI_ID, NATURE, COMMENTAIRE, NOMBRE from RECAP_EMPLOIS where ETABLISSEMENT_ID = :AEtab "
    "order by EMPLOI_ID";

// Every query takes :AEtab, but only Somme6011 also takes :AYear, which is why OpenSAHInfo tests
// for that parameter. Somme6011 has no grouping, so it gives one row even without any budget line,
// its sum then being null.
QString SqlInfoSAH(TInfoSAH info)
{
    switch (info) {
    case TInfoSAH::Options: return QStringLiteral("select * from SAH where ETABLISSEMENT_ID = :AEtab");
    case TInfoSAH::Totaux: return QStringLiteral("select * from TOTAL_SAH where ETABLISSEMENT_ID = :AEtab order by SAH_ID");
    case TInfoSAH::Lignes:
        return QStringLiteral("select * from LIGNES_SAH where ETABLISSEMENT_ID = :AEtab order by LIGNE_ID");
    case TInfoSAH::SommesLignes:
        return QStringLiteral("select SAH_ID, sum(MONTANT_2) as `SUM` from LIGNES_SAH "
                              "where ETABLISSEMENT_ID = :AEtab group by SAH_ID");
    case TInfoSAH::Somme6011:
        return QStringLiteral("select sum(L.MONTANT) from LIGNES_BUDGETAIRES L, ETABLISSEMENTS E "
                              "where E.ETABLISSEMENT_ID = :AEtab and L.ETABLISSEMENT_ID = E.ETABLISSEMENT_ID "
                              "and L.ANNEE = :AYear and L.CHAPITRE_ID = E.CHAP_PREPA and L.COMPTE_ID = '6011'");
    }
    return {};
}

// --- The filter language ---------------------------------------------------------

// Where " AND " joins the two clauses, outside a quoted value; -1 without one.
qsizetype PositionEt(const QString &filtre)
{
    QChar quote;
    const QString upper = filtre.toUpper();
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar c = upper.at(i);
        // Inside quotes only the same quote counts, so in LIBELLE='SEL AND POIVRE' no join is
        // found. A doubled quote closes the value and opens it again at once, which leaves the
        // scan in the right state.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (upper.mid(i, 3) == u"AND") {
            return i;
        }
    }
    return -1;
}

// A quoted value is compared as text, exactly and with its case; an unquoted one must be an
// integer and is compared as a number. A clause without '=' or on a field the row lacks is
// refused.
bool ClauseAccepte(const QString &clause, const ChampSAH &champ)
{
    const qsizetype egal = clause.indexOf(u'=');
    if (egal < 0)
        return false;
    const QString nom = clause.left(egal).trimmed();
    const QString valeur = clause.mid(egal + 1).trimmed();
    const QVariant contenu = champ(nom);
    if (!valeur.isEmpty() && (valeur.front() == u'\'' || valeur.front() == u'"')) {
        const QChar quote = valeur.front();
        QString texte = valeur.mid(1);
        if (texte.endsWith(quote))
            texte.chop(1);
        // A quote inside the value is written twice: 'L''AN' is compared as L'AN.
        texte.replace(QString(2, quote), QString(quote));
        return !contenu.isNull() && contenu.toString() == texte;
    }
    bool ok = false, okChamp = false;
    const qlonglong attendu = valeur.toLongLong(&ok);
    const qlonglong lu = contenu.toLongLong(&okChamp);
    // Both sides must convert: LIGNE_PCC=7 accepts a field holding 7, but LIGNE_PCC=X accepts
    // nothing.
    return ok && okChamp && lu == attendu;
}

// "%15.2f" of the amount read back: the amount rounded to the cent.
Montant AuCentime(const Montant &value)
{
    // The format pads to 15 characters, so 12.3 becomes ten spaces and "12.30"; the padding is
    // trimmed before parsing. A text that can't be parsed gives zero.
    return Montant::parse(value.formatPrintf(u"%15.2f").trimmed()).value_or(Montant());
}

QString Chemin(const QString &Folder, const QString &FileName)
{
    return QDir(Folder).filePath(FileName);
}

DbfField NombreDbf(const QString &name)
{
    return DbfField::numeric(name, 20, 4);
}

// A one-record dBase file written field by field: the file replaced, created,
// then its record filled and posted, each step logged and its failure shown.
bool EcrireFichier(const QString &path, const QList<DbfField> &fields, const std::function<void(DbfWriter &)> &fill)
{
    WaitCursor wait;
    QFile::remove(path);
    DbfWriter writer;
    try {
        writer.create(path, fields);
        LogInfo(QStringLiteral("Création du fichier %1 réussie").arg(path), kDetailFichier);
    } catch (const VekError &e) {
        // The normal cursor comes back before the message box opens; the other handlers with a
        // WaitCursor do the same.
        wait.restore();
        const QString message = QStringLiteral("Impossible de créer le fichier %1").arg(path);
        MsgError(message);
        LogError(message, e.message());
        return false;
    }
    try {
        // A VekError raised by the caller's fill function is caught here too, so fill needs no
        // handling of its own.
        fill(writer);
        writer.post();
        writer.close();
        LogInfo(QStringLiteral("Insertion des données dans le fichier %1 réussie").arg(path), kDetailFichier);
        return true;
    } catch (const VekError &e) {
        wait.restore();
        const QString message = QStringLiteral("Impossible d'insérer des données dans le fichier %1").arg(path);
        MsgError(message);
        LogError(message, e.message());
        return false;
    }
}

} // namespace

bool FiltreSAHAccepte(const QString &Filtre, const ChampSAH &Champ)
{
    // An empty filter has no '=' and so accepts no row, rather than all of them.
    if (!Filtre.contains(u'='))
        return false;
    const qsizetype et = PositionEt(Filtre);
    if (et < 0)
        return ClauseAccepte(Filtre, Champ);
    // SAH_ID='RCP' AND LIGNE_PCC=3 is cut at position 13: the left part is SAH_ID='RCP' and the
    // right part starts at 16, after the three letters. Only the first join is cut, so a filter
    // holds two clauses at most; a third would stay inside the second one's value.
    return ClauseAccepte(Filtre.left(et), Champ) && ClauseAccepte(Filtre.mid(et + 3), Champ);
}

// --- The module ----------------------------------------------------------------------

TdmExport::TdmExport(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqSource = NewQuery({});
    tqGetSAHInfo = NewQuery({});
    // The predicate reads FiltreSAH when it runs, not when it is installed, so it is set once and
    // AppliqueFiltre only changes the text. A column absent from the open result gives an invalid
    // value, which refuses the row.
    tqGetSAHInfo->setRecordFilter([this](const SqlDataSet &row) {
        return FiltreSAHAccepte(FiltreSAH, [&row](const QString &name) {
            return row.hasField(name) ? row.value(name) : QVariant();
        });
    });
    spCalculBudget = FdmMain.CreateStoredProc(QStringLiteral("SPCALCULBUDGET"),
                                              {QStringLiteral("AETAB"), QStringLiteral("AYEAR"),
                                               QStringLiteral("ACOL"), QStringLiteral("AACA")},
                                              {QStringLiteral("NB_RECORD")}, this);
    // The pipeline comes first because the report is built on a reference to it.
    plKelvar = std::make_unique<MemoryPipeline>(KelvarReport::Champs());
    ppReportExport = new KelvarReport(*plKelvar, this);
    FdmMain.AttachDataSets(this);
    dmExport = this;
}

TdmExport::~TdmExport()
{
    // Another module may have taken the global since, and its pointer must then stay.
    if (dmExport == this)
        dmExport = nullptr;
    FdmMain.CloseDataSets(this);
    // Deleted by hand because QObject would destroy its children only after the members, when
    // plKelvar, which the report refers to, is already gone.
    delete ppReportExport;
}

SqlDataSet *TdmExport::NewQuery(const QString &sql)
{
    auto *query = new SqlDataSet(sql, this);
    query->setConnectionName(FdmMain.MyConnection());
    return query;
}

QString TdmExport::NomFichier(int Table)
{
    // Table is used directly as an index, unchecked: the order of the names must follow the te
    // constants, and Table must lie between 0 and 10.
    static const char *const noms[] = {"PC_CHAP", "PLAN",     "PLANC",     "ACTIV",     "FBCHAP", "FBDEP",
                                       "FBREC",   "RUBRIQUE", "PREVISION", "LIGNE_SAH", "EMPLOIS"};
    return QString::fromLatin1(noms[Table]) + QStringLiteral(".DBF");
}

QStringList TdmExport::FichiersExport(bool AvecSAH, bool AvecEmplois)
{
    QStringList fichiers;
    // The loop needs the constants from teChapitres to teRecettes to follow one another; a new one
    // placed between them joins every export.
    for (int table = teChapitres; table <= teRecettes; ++table)
        fichiers << NomFichier(table);
    // VANTRIX.DBF and FBSAH.DBF are written out here because NomFichier knows only the copied
    // tables.
    fichiers << QStringLiteral("VANTRIX.DBF") << NomFichier(teRubriques) << NomFichier(tePrevisions);
    if (AvecEmplois)
        fichiers << NomFichier(teEmplois);
    if (AvecSAH)
        fichiers << QStringLiteral("FBSAH.DBF") << NomFichier(teLignesSAH);
    return fichiers;
}

// --- Provisional budget ---------------------------------------------------------------

int TdmExport::GetNbLignesProvisoires()
{
    return Silent([this] {
        return FirstValue(FdmMain.MyConnection(), QString::fromLatin1(kNbLignesProvisoires),
                          {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AYear"), AnneeExercice}})
            .toInt();
    }, 0);
}

// Returns the number of lines the procedure reports as inserted. A failure shows its message and
// returns 0, the same value as a calculation that inserts nothing, so the result alone doesn't
// tell them apart.
int TdmExport::CalculBudgetProvisoire(QChar Col, QChar Aca)
{
    WaitCursor wait;
    try {
        spCalculBudget->setParam(QStringLiteral("AETAB"), EtabCourant);
        spCalculBudget->setParam(QStringLiteral("AYEAR"), AnneeExercice);
        spCalculBudget->setParam(QStringLiteral("ACOL"), QString(Col));
        spCalculBudget->setParam(QStringLiteral("AACA"), QString(Aca));
        spCalculBudget->execProc();
        // The output is read before the procedure is closed; both ways out close it, leaving it
        // ready for the next calculation.
        const int nombre = spCalculBudget->output(QStringLiteral("NB_RECORD")).toInt();
        spCalculBudget->close();
        LogInfo(QStringLiteral("Calcul du budget provisoire. Insertion de %1 lignes dans LIGNES_PROVISOIRES.")
                    .arg(nombre),
                kDetail);
        return nombre;
    } catch (const VekError &e) {
        spCalculBudget->close();
        wait.restore();
        MsgError(QStringLiteral("Impossible de calculer le budget provisoire."));
        LogError(QStringLiteral("Impossible de calculer le budget provisoire de %1.").arg(EtabCourant), e.message());
        return 0;
    }
}

// --- The copied tables ------------------------------------------------------------------

bool TdmExport::Prepare(const QString &sql, const QString &Folder, const QString &FileName)
{
    // The query text comes first since the parameters belong to it. Only AEtab and AYear are bound
    // here, each when the query has it; a query with :AType needs it set by the caller after this
    // method.
    tqSource->setSql(sql);
    for (const auto &[name, value] : {std::pair{QStringLiteral("AEtab"), QVariant(EtabCourant)},
                                      std::pair{QStringLiteral("AYear"), QVariant(AnneeExercice)}})
        if (tqSource->hasParam(name))
            tqSource->setParam(name, value);
    // The earlier file goes now, so the copy doesn't meet old rows or an old structure.
    QFile::remove(Chemin(Folder, FileName));
    tbDestination.FilePath = Folder;
    tbDestination.TableName = FileName;
    return true;
}

// The only preparation that may ask before replacing, and the question speaks of the files as a
// set, so it has to come before the other tables are prepared. Cancel is set to true on refusal
// but never to false: the caller initialises it.
bool TdmExport::PrepareExportChapitres(const QString &Folder, const QString &FileName, bool &Cancel)
{
    // Only drives A: and B: lead to the question, in either case: "a:\budget" gives "A:".
    // Elsewhere an existing file is replaced without asking.
    const QString drive = Folder.left(2).toUpper();
    if ((drive == u"A:" || drive == u"B:") && QFile::exists(Chemin(Folder, FileName))) {
        if (MessageDlgVek(QStringLiteral("Des fichiers existent déjà, voulez-vous les remplacer ?"), mkConfirmation,
                          mbYes | mbNo, 0, mbNo)
            != mrYes) {
            Cancel = true;
            return false;
        }
    }
    return Prepare(QString::fromLatin1(kChapitres), Folder, FileName);
}

bool TdmExport::PrepareExportPlan(const QString &Folder, const QString &FileName)
{
    Prepare(QString::fromLatin1(kPlan), Folder, FileName);
    // Set after Prepare, which has just replaced the query and its parameters.
    tqSource->setParam(QStringLiteral("AType"), QString(TypeSACDEtabCourant));
    return true;
}

bool TdmExport::PrepareExportPlanCapital(const QString &Folder, const QString &FileName)
{
    Prepare(QString::fromLatin1(kPlanCapital), Folder, FileName);
    tqSource->setParam(QStringLiteral("AType"), QString(TypeSACDEtabCourant));
    return true;
}

bool TdmExport::PrepareExportGestions(const QString &Folder, const QString &FileName)
{
    return Prepare(QString::fromLatin1(kGestions), Folder, FileName);
}

bool TdmExport::PrepareExportCredits(bool Provisoire, const QString &Folder, const QString &FileName)
{
    // The amount is in column SUM for provisional credits and MONTANT_TOTAL for the others, so
    // GetFieldMap must be given the same Provisoire value.
    return Prepare(QString::fromLatin1(Provisoire ? kCreditsProvisoires : kCreditsExecutoires), Folder, FileName);
}

bool TdmExport::PrepareExportLignes(bool Provisoire, const QString &Folder, QChar TypeChapitre,
                                    const QString &FileName)
{
    // Both queries return the same columns, so one field map serves voted and provisional lines,
    // expenses and receipts alike; TypeChapitre alone picks the side.
    Prepare(QString::fromLatin1(Provisoire ? kLignesProvisoires : kLignesExecutoires), Folder, FileName);
    tqSource->setParam(QStringLiteral("AType"), QString(TypeChapitre));
    return true;
}

bool TdmExport::PrepareExportRubriques(const QString &Folder, const QString &FileName)
{
    return Prepare(QString::fromLatin1(kRubriques), Folder, FileName);
}

bool TdmExport::PrepareExportPrevisions(const QString &Folder, const QString &FileName)
{
    return Prepare(QString::fromLatin1(kPrevisions), Folder, FileName);
}

bool TdmExport::PrepareExportLignesSAH(const QString &Folder, const QString &FileName)
{
    return Prepare(QString::fromLatin1(kLignesSAH), Folder, FileName);
}

bool TdmExport::PrepareExportEmplois(const QString &Folder, const QString &FileName)
{
    return Prepare(QString::fromLatin1(kEmplois), Folder, FileName);
}

// Each entry is "file field=query column", for example NCMPTE=COMPTE_ID. A table without a case
// leaves List empty.
void TdmExport::GetFieldMap(bool Provisoire, int Table, QStringList &List)
{
    List.clear();
    const QString lignes = QStringLiteral("CHANUM=CHAPITRE_ID NCMPTE=COMPTE_ID COAC=GESTION_ID BUDM=MONTANT "
                                          "BUDD=DATE_SAISIE ORIGINE=GENERATION_AUTO CHAGS=CODE_SERVICE");
    QString map;
    switch (Table) {
    case teChapitres: map = QStringLiteral("CHANUM=CHAPITRE_ID CHALIB=LIBELLE CHADR=TYPE_CHAPITRE CHAGS=CODE_SERVICE"); break;
    case tePlan: map = QStringLiteral("NCMPTE=COMPTE_ID LCMPTE=LIBELLE"); break;
    case tePlanCapital: map = QStringLiteral("NCMPTE=COMPTE_ID LCMPTE=LIBELLE TCMPTE=TYPE_UTILISATION"); break;
    case teGestions: map = QStringLiteral("COAC=GESTION_ID LCOAC=LIBELLE COUTIL=COLUMN3"); break;
    case teCredits:
        map = QStringLiteral("CHANUM=CHAPITRE_ID CHADR=TYPE_CHAPITRE ")
            + (Provisoire ? QStringLiteral("CREDISP=SUM") : QStringLiteral("CREDISP=MONTANT_TOTAL"))
            + QStringLiteral(" CHAGS=CODE_SERVICE");
        break;
    case teDepenses:
    case teRecettes: map = lignes; break;
    case teRubriques: map = QStringLiteral("CODE=CODE LIBELLE=LIBELLE CATEGORIE=CATEGORIE"); break;
    case tePrevisions: map = QStringLiteral("CODE_RUB=CODE_RUBRIQUE PROC_ACHAT=PROCEDURE_ACHAT_ID SEUIL_EPCP=SEUIL_EPCP"); break;
    // COMMENTAIR is the column name cut to the ten characters a dBase field name allows.
    case teEmplois: map = QStringLiteral("EMPLOI_ID=EMPLOI_ID NATURE=NATURE COMMENTAIR=COMMENTAIRE NOMBRE=NOMBRE"); break;
    default: break;
    }
    // The map is cut at the spaces, so neither a field nor a column name may contain one.
    if (!map.isEmpty())
        List = map.split(u' ');
}

// --- The files written field by field ----------------------------------------------------

bool TdmExport::CreateFichierEntete(const QString &Folder, const QString &FileName)
{
    const QList<DbfField> fields{DbfField::character(QStringLiteral("ZTRETAB"), 8),
                                 DbfField::date(QStringLiteral("ZTRANEX")),
                                 DbfField::character(QStringLiteral("ZTRRAUT"), 1),
                                 DbfField::character(QStringLiteral("ZTRCHR"), 3),
                                 DbfField::character(QStringLiteral("ZTRTYPE"), 2),
                                 DbfField::numeric(QStringLiteral("ZNBMBCA"), 11)};
    // Read before the file is touched: the getters may show their own boxes.
    const QString resultat = FdmMain.GetResultat(EtabCourant, 1);
    QString chap, service;
    FdmMain.GetChapPrepa(EtabCourant, chap, service, true);
    // Two characters: R or a blank, then the number of decimals. With the reference nomenclature
    // and two decimals this gives "R2"; the blank otherwise keeps the digit in second place.
    const QString type = (IsNomenclatureRef ? QStringLiteral("R") : QStringLiteral(" ")) + FdmMain.GetNbDecimalesStr();
    const int membres = FdmMain.GetNbMembresCA();
    return EcrireFichier(Chemin(Folder, FileName), fields, [&](DbfWriter &w) {
        // The numbers are positions in the fields list above, so both must change together.
        w.setValue(0, EtabCourant);
        // The year is stored as a date, its first of January: 2024 becomes 2024-01-01.
        w.setValue(1, QDate(AnneeExercice, 1, 1));
        w.setValue(2, resultat);
        w.setValue(3, chap);
        w.setValue(4, type);
        w.setValue(5, membres);
    });
}

bool TdmExport::CreateFichierSAH(const QString &Folder, const QString &FileName)
{
    struct Champ { const char *nom; char type; };
    // The order here is the order of the fields in the file. 'C' makes a one-character field, and
    // any other letter a number of 20 positions with 4 decimals.
    static const Champ champs[] = {
        {"INTERNAT", 'C'}, {"COT_FCSH", 'C'}, {"FCSH_SG", 'C'}, {"PCPRI", 'C'}, {"PCPRI_SG", 'C'},
        {"INDF", 'N'}, {"DT", 'N'}, {"INDP2", 'N'}, {"CM", 'N'}, {"RP", 'N'}, {"ARRPE", 'N'},
        {"PAIR", 'N'}, {"TRS", 'N'}, {"FCSH", 'N'}, {"RPI", 'N'}, {"INDPE", 'N'}, {"REPA", 'N'}, {"PCC", 'N'},
        {"CN6011", 'N'}, {"CNAUTRE", 'N'}, {"PCCTXIN", 'N'}, {"PCCMTIN", 'N'}, {"PCCTXDP", 'N'}, {"PCCMTDP", 'N'},
        {"PCCTXCM", 'N'}, {"PCCMTCM", 'N'}, {"PCCTXRP", 'N'}, {"PCCMTRP", 'N'}, {"PCCDED", 'N'}, {"PCCAJOUI", 'N'},
        {"PCCAJOUD", 'N'}, {"IN0", 'N'}, {"IN2B", 'N'}, {"DF0", 'N'}, {"DT0", 'N'}, {"DP2B", 'N'}, {"PAIRRM", 'N'},
        {"PAIRIT", 'N'}, {"PAIRCS", 'N'}, {"IN2N", 'N'}, {"DP2N", 'N'}, {"PCREPACH", 'C'}, {"PCREPFOU", 'C'},
        {"PCCDRI", 'N'}, {"PCCDRD", 'N'}, {"PCCDRC", 'N'}, {"PCCDRF", 'N'}, {"ARN", 'N'}, {"ONILAIT", 'N'},
    };
    QList<DbfField> fields;
    for (const Champ &c : champs)
        fields << (c.type == 'C' ? DbfField::character(QString::fromLatin1(c.nom), 1)
                                 : NombreDbf(QString::fromLatin1(c.nom)));
    return EcrireFichier(Chemin(Folder, FileName), fields, [this](DbfWriter &w) {
        // Each OpenSAHInfo replaces the result of the one before, so the fields of a source are
        // filled before the next is opened. A source without rows leaves its fields unset, and the
        // record is still written.
        if (OpenSAHInfo(TInfoSAH::Options))
            for (const auto &[champ, colonne] : {std::pair{"INTERNAT", "INTERNAT"}, {"COT_FCSH", "COT_FCSH"},
                                                 {"FCSH_SG", "FCSH_TXMT_GLOB"}, {"PCPRI", "PCPRI"},
                                                 {"PCPRI_SG", "PCPRI_TXMT_GLOB"}, {"PCREPACH", "PCREPACH"},
                                                 {"PCREPFOU", "PCREPFOU"}})
                w.setValue(QString::fromLatin1(champ),
                           TrimRight(tqGetSAHInfo->value(QString::fromLatin1(colonne)).toString()));
        // Kept in a variable because the totals opened next overwrite the query, and
        // RemplitTotauxSAH still needs this amount for CNAUTRE. Without account 6011 lines it
        // stays zero.
        Montant cn6011;
        if (OpenSAHInfo(TInfoSAH::Somme6011))
            cn6011 = AuCentime(Montant::fromSqlValue(tqGetSAHInfo->value(0)));
        w.setValue(QStringLiteral("CN6011"), QVariant::fromValue(cn6011));
        if (OpenSAHInfo(TInfoSAH::Totaux))
            RemplitTotauxSAH(w, cn6011);
        if (OpenSAHInfo(TInfoSAH::Lignes))
            RemplitLignesSAH(w);
        if (OpenSAHInfo(TInfoSAH::SommesLignes)) {
            // IN2B and DP2B add up MONTANT_2 over the lines, whereas IN2N and DP2N come from the
            // stored totals of the same codes.
            w.setValue(QStringLiteral("IN2B"), QVariant::fromValue(GetValeurSAH(QStringLiteral("SAH_ID='IN2'"), QStringLiteral("SUM"))));
            w.setValue(QStringLiteral("DP2B"), QVariant::fromValue(GetValeurSAH(QStringLiteral("SAH_ID='DP2'"), QStringLiteral("SUM"))));
        }
    });
}

// The FBSAH.DBF fields taken from the boarding service's totals by code.
void TdmExport::RemplitTotauxSAH(DbfWriter &w, const Montant &cn6011)
{
    // Reads TOTAL_SAH, so that result must be the open one. A code without a row counts as zero in
    // the sums below.
    const auto total = [this](const char *code) {
        return GetValeurSAH(QStringLiteral("SAH_ID='%1'").arg(QLatin1String(code)), QStringLiteral("MONTANT_TOTAL"));
    };
    const auto montant = [&w](const char *champ, const Montant &m) {
        w.setValue(QString::fromLatin1(champ), QVariant::fromValue(m));
    };
    // For these codes the file's field has the same name as the code, so one text serves for both.
    for (const char *code : {"PAIR", "TRS", "FCSH", "RPI", "REPA", "PCC", "IN0", "DF0", "DT0", "ARN"})
        montant(code, total(code));
    // Fields made of several codes: with INE at 1000.00 and DPE at 250.00, INDPE is 1250.00.
    montant("INDPE", total("INE") + total("DPE"));
    montant("PCCMTIN", total("IN0") + total("IN1"));
    montant("PCCMTDP", total("DF0") + total("DF1") + total("DT0") + total("DT1"));
    for (const auto &[champ, code] : {std::pair{"PCCMTCM", "CM"}, {"PCCMTRP", "RP"}, {"IN2N", "IN2"}, {"DP2N", "DP2"},
                                      {"PCCDRI", "DRI"}, {"PCCDRD", "DRD"}, {"PCCDRC", "DRC"}, {"PCCDRF", "DRF"},
                                      {"ONILAIT", "ONIL"}})
        montant(champ, total(code));
    // What remains of CN once account 6011 is taken out: 5000.00 less 3200.00 gives 1800.00.
    montant("CNAUTRE", total("CN") - cn6011);
}

// The FBSAH.DBF fields taken from single boarding-service rows by code and line.
void TdmExport::RemplitLignesSAH(DbfWriter &w)
{
    struct Ligne { const char *champ, *code; int ligne; const char *colonne; };
    // PCCDED is line 7 alone here: FTKELVAR.DBF's deduction adds more lines by its own rule.
    static const Ligne lignes[] = {
        {"INDF", "RCP", 0, "MONTANT_1"}, {"DT", "RCP", 1, "MONTANT_1"}, {"INDP2", "RCP", 2, "MONTANT_1"},
        {"CM", "RCP", 3, "MONTANT_1"}, {"RP", "RCP", 4, "MONTANT_1"}, {"ARRPE", "RCP", 5, "MONTANT_1"},
        {"PCCTXIN", "PCC", 1, "MONTANT_1"}, {"PCCTXDP", "PCC", 4, "MONTANT_1"}, {"PCCTXCM", "PCC", 8, "MONTANT_1"},
        {"PCCTXRP", "PCC", 10, "MONTANT_1"}, {"PCCDED", "PCC", 7, "MONTANT_2"}, {"PCCAJOUI", "PCC", 2, "MONTANT_2"},
        {"PCCAJOUD", "PCC", 5, "MONTANT_2"}, {"PAIRRM", "PAIR", 1, "MONTANT_2"}, {"PAIRIT", "PAIR", 2, "MONTANT_2"},
        {"PAIRCS", "PAIR", 3, "MONTANT_2"},
    };
    // The PCCDED entry, for instance, gives the filter SAH_ID='PCC' AND LIGNE_PCC=7 and reads
    // MONTANT_2. If several rows match, the first by LIGNE_ID is used; if none does, zero is
    // written.
    for (const Ligne &l : lignes)
        w.setValue(QString::fromLatin1(l.champ),
                   QVariant::fromValue(GetValeurSAH(QStringLiteral("SAH_ID='%1' AND LIGNE_PCC=%2")
                                                        .arg(QLatin1String(l.code)).arg(l.ligne),
                                                    QString::fromLatin1(l.colonne))));
}

// Acts on the current establishment only. The log line keeps the value written, whether the update
// succeeds or fails.
bool TdmExport::SetTransfertBudget(QChar Value)
{
    WaitCursor wait;
    try {
        ExecStatement(FdmMain.MyConnection(), QString::fromLatin1(kTransfertBudget),
                      {{QStringLiteral("AValue"), QString(Value)}, {QStringLiteral("AEtab"), EtabCourant}});
        LogInfo(QStringLiteral("Mise à jour de TRANSFERT_BUDGET par %1 de l'établissement %2 réussie")
                    .arg(Value).arg(EtabCourant),
                kDetail);
        return true;
    } catch (const VekError &e) {
        wait.restore();
        MsgError(QStringLiteral("Impossible de mettre à jour le transfert du budget."));
        LogError(QStringLiteral("Impossible de mettre à jour TRANSFERT_BUDGET par %1 de l'établissement %2")
                     .arg(Value).arg(EtabCourant),
                 e.message());
        return false;
    }
}

// --- Boarding-service reading --------------------------------------------------------------

bool TdmExport::OpenSAHInfo(TInfoSAH Info)
{
    WaitCursor wait;
    const QString sql = SqlInfoSAH(Info);
    try {
        tqGetSAHInfo->close();
        // The old filter is dropped before the new query opens; kept, it would go on hiding rows
        // of a result it wasn't written for.
        tqGetSAHInfo->setFiltered(false);
        FiltreSAH.clear();
        tqGetSAHInfo->setSql(sql);
        tqGetSAHInfo->setParam(QStringLiteral("AEtab"), EtabCourant);
        if (tqGetSAHInfo->hasParam(QStringLiteral("AYear")))
            tqGetSAHInfo->setParam(QStringLiteral("AYear"), AnneeExercice);
        tqGetSAHInfo->open();
        LogInfo(QStringLiteral("Exécution de \"%1\" réussie").arg(sql), kDetail);
        // False means no row as well as a failure, but only a failure shows a message. For
        // Somme6011 an opened query is never empty, even if its sum is null.
        return !tqGetSAHInfo->isEmpty();
    } catch (const VekError &e) {
        wait.restore();
        MsgError(QStringLiteral("Impossible de récupérer des informations sur le SAH."));
        LogError(QStringLiteral("Impossible d'exécuter \"%1\"").arg(sql), e.message());
        return false;
    }
}

bool TdmExport::AppliqueFiltre(const QString &Filter)
{
    // Filtering is off while the text changes, then on again so that the rows are judged by the
    // new one. It stays on afterwards: later reads of tqGetSAHInfo see only the accepted rows
    // until the next filter or OpenSAHInfo.
    tqGetSAHInfo->setFiltered(false);
    FiltreSAH = Filter;
    tqGetSAHInfo->setFiltered(true);
    tqGetSAHInfo->first();
    return !tqGetSAHInfo->eof();
}

// Takes the first accepted row and rounds its field to the cent. No matching row gives zero
// silently; a field that can't be read gives zero too, but is logged.
Montant TdmExport::GetValeurSAH(const QString &Filter, const QString &FieldName)
{
    if (!AppliqueFiltre(Filter))
        return {};
    try {
        return AuCentime(Montant::fromSqlValue(tqGetSAHInfo->value(FieldName)));
    } catch (const VekError &) {
        LogError(QStringLiteral("Impossible de lire le champ \"%1\"").arg(FieldName), kDetail);
        return {};
    }
}

Montant TdmExport::SommeLignesSAH(const QString &Filter, bool Weighted)
{
    const int decimales = FdmMain.GetNbDecimales();
    Montant somme;
    // The filter is applied once, then the loop walks the accepted rows only. Nothing is caught in
    // this method, so a VekError reaches the caller.
    for (bool trouve = AppliqueFiltre(Filter); trouve && !tqGetSAHInfo->eof(); tqGetSAHInfo->next()) {
        const Montant m2 = Montant::fromSqlValue(tqGetSAHInfo->value(QStringLiteral("MONTANT_2")));
        if (!Weighted) {
            somme += m2;
            continue;
        }
        const Montant m1 = Montant::fromSqlValue(tqGetSAHInfo->value(QStringLiteral("MONTANT_1")));
        const QString taux = tqGetSAHInfo->value(QStringLiteral("TAUX_MONTANT_GLOBAL")).toString();
        // MONTANT_1 is a percentage for T and a multiplier for M: with 5 and 200, T adds 10 and M
        // adds 1000. Any other code adds nothing. Each product is rounded before it is added, so
        // at two decimals three products of 0.333 make 0.99, not 1.00.
        if (taux == u"T")
            somme += ArrondiProduit(decimales, m1, m2, 100);
        else if (taux == u"M")
            somme += ArrondiProduit(decimales, m1, m2);
    }
    return somme;
}

// Applies the percentage in the first matching row's MONTANT_1 to Amount: 1500 at 4 gives 60,
// rounded to the establishment's decimals. A missing row or a failed read gives zero without
// message or log.
Montant TdmExport::GetMontantTauxSAH(const QString &Filter, const Montant &Amount)
{
    try {
        if (!AppliqueFiltre(Filter))
            return {};
        const Montant m1 = Montant::fromSqlValue(tqGetSAHInfo->value(QStringLiteral("MONTANT_1")));
        return ArrondiProduit(FdmMain.GetNbDecimales(), Amount, m1, 100);
    } catch (const VekError &) {
        return {};
    }
}

// Unlike GetValeurSAH, it returns the amount as stored, without rounding to the cent, and a failed
// read isn't logged.
Montant TdmExport::GetMontant2SAH(const QString &Filter)
{
    try {
        if (!AppliqueFiltre(Filter))
            return {};
        return Montant::fromSqlValue(tqGetSAHInfo->value(QStringLiteral("MONTANT_2")));
    } catch (const VekError &) {
        return {};
    }
}

bool TdmExport::IsLigneSAH(const QString &Filter)
{
    // The test also leaves the query filtered and placed on the first match, so a caller in the
    // middle of reading rows loses its position.
    return AppliqueFiltre(Filter);
}
