/*
 * Supplies the list of management codes with its query, command states, report and
 * stored-procedure writes. The base class holds the list; this class gives it the current
 * establishment through Parametres and the key columns used to find a row. Ajouter and Modifier
 * share Ecrire, and every write ends in RunListWrite with messages prepared for that action. The
 * methods that depend on the current row check HasRow first.
 */
#include "CodesGestionData.h"

#include "CodeGestion.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "ListWrite.h"
#include "SqlDataSet.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

using DataModuleHelpers::TrimRight;

namespace {

const ListWriteSubject kCodesGestion{QStringLiteral("CODE_GESTIONS"), QStringLiteral("code de gestion")};

// The null code (five blanks) stands for "no code" and is not listed.
SqlDataSet *CreeListe(const TdmMain &dm)
{
    auto *liste = new SqlDataSet(QStringLiteral("select * from code_gestions where etablissement_id = :setab "
                                                "and gestion_id <> '     ' order by gestion_id"),
                                 nullptr);
    liste->setConnectionName(dm.MyConnection());
    return liste;
}

} // namespace

// The list is created without a parent because the base needs it before this object can own
// anything. The body then makes it a child, so it is deleted with this object.
CodesGestionData::CodesGestionData(TdmMain &dm, QObject *owner)
    : StructureListData(dm, *CreeListe(dm), {QStringLiteral("GESTION_ID"), QStringLiteral("ETABLISSEMENT_ID")}, owner)
{
    Liste().setParent(this);
    spInsertUpdateCodeGestion = dm.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATECODEGESTION"),
        {QStringLiteral("ACREATE"), QStringLiteral("ACODE"), QStringLiteral("ALIB"), QStringLiteral("SETAB")},
        {QStringLiteral("COD_ERROR")}, this);
    spDeleteCodeGestion = dm.CreateStoredProc(QStringLiteral("SPDELETECODEGESTION"),
                                              {QStringLiteral("ACODE"), QStringLiteral("SETAB")},
                                              {QStringLiteral("COD_ERROR")}, this);
    ppReportCodeGestions = CreateReport(
        QStringLiteral("Liste des codes de gestion"),
        {{QStringLiteral("Code"), 25, ListReport::FieldText(QStringLiteral("GESTION_ID"))},
         {QStringLiteral("Libellé"), 90, ListReport::FieldText(QStringLiteral("LIBELLE"))}},
        QStringLiteral("Codes de gestion"), QStringLiteral("Aperçu de la liste des codes de gestion"),
        [](int) { return QString(); });
}

QVariantList CodesGestionData::Parametres() const
{
    // EtabCourant is read at each call, so the list follows a change of the working establishment
    // the next time it asks for its parameters.
    return {EtabCourant};
}

QVariantList CodesGestionData::ValeursCle(const QString &Code)
{
    // Stored codes are padded to 5 characters, so the key must be too: "AB" is looked up as "AB"
    // followed by three blanks. The values follow the order of the fields in ChampsCle.
    return {Code.leftJustified(kLargeurCodeGestion, QLatin1Char(' ')), EtabCourant};
}

TListCommands CodesGestionData::Commandes()
{
    const bool row = HasRow();
    TListCommands commands;
    commands.Add = true;
    commands.Modify = row;
    commands.View = row;
    // Deleting asks for more than a current row: the establishment must also pass
    // IsSACDNonTransfere.
    commands.Delete = row && FdmMain.IsSACDNonTransfere(EtabCourant);
    return commands;
}

// Without a current row both texts are empty. The code loses its padding, while the label is
// returned as stored.
TCodeGestionLigne CodesGestionData::LigneCourante() const
{
    TCodeGestionLigne ligne;
    if (!HasRow())
        return ligne;
    ligne.Code = TrimRight(Liste().field(QStringLiteral("GESTION_ID")).asString());
    ligne.Libelle = Liste().field(QStringLiteral("LIBELLE")).asString();
    return ligne;
}

// Call before the deletion, while the current row is still the one about to go.
QString CodesGestionData::CodeSuivant() const
{
    const SqlDataSet &liste = Liste();
    if (!HasRow() || liste.recordCount() < 2)
        return QStringLiteral("-1");
    // Rows count from 0. Among 3 rows, row 0 gives row 1, and row 2, the last, gives row 1 as
    // well. The check for at least two rows above keeps the step back from reaching -1.
    const int row = liste.recNo() + 1 < liste.recordCount() ? liste.recNo() + 1 : liste.recNo() - 1;
    const QVariant code = liste.valueAt(row, liste.field(QStringLiteral("GESTION_ID")).column());
    return code.isNull() ? QStringLiteral("-1") : TrimRight(code.toString());
}

// The log names the code, its label and the establishment.
bool CodesGestionData::Ecrire(int Create, const QString &Code, const QString &Libelle)
{
    SqlStoredProc &proc = *spInsertUpdateCodeGestion;
    proc.setParam(QStringLiteral("ACREATE"), Create);
    proc.setParam(QStringLiteral("ACODE"), Code);
    proc.setParam(QStringLiteral("ALIB"), Libelle);
    proc.setParam(QStringLiteral("SETAB"), EtabCourant);
    const QString libelleEtab = Libelle + QStringLiteral(", ") + EtabCourant;
    return RunListWrite(proc, Create == 0 ? InsertionMessages(kCodesGestion, Code, libelleEtab)
                                          : ModificationMessages(kCodesGestion, Code, libelleEtab));
}

bool CodesGestionData::Ajouter(const QString &Code, const QString &Libelle)
{
    // A new code loses its outer blanks before it is written; Modifier passes on the code it is
    // given unchanged.
    return Ecrire(0, Code.trimmed(), Libelle);
}

bool CodesGestionData::Modifier(const QString &Code, const QString &Libelle)
{
    return Ecrire(1, Code, Libelle);
}

bool CodesGestionData::Supprimer(const QString &Code)
{
    SqlStoredProc &proc = *spDeleteCodeGestion;
    proc.setParam(QStringLiteral("ACODE"), Code);
    proc.setParam(QStringLiteral("SETAB"), EtabCourant);
    ListWriteMessages messages = SuppressionMessages(kCodesGestion, Code);
    // Replaces the prepared failure text with one that gives the user the reason, a budget line
    // using the code.
    messages.failureBox = QStringLiteral("Impossible de supprimer ce code de gestion. (Utilisé par une ligne budgétaire)");
    return RunListWrite(proc, messages);
}
