/*
 * Connects the chart-of-accounts list to its query, its two stored procedures and its printed
 * report. The fiscal year and establishment type are read from the globals at each use, so the
 * list's parameters and the writes address the same chart. Ajouter and Modifier share one
 * procedure through SetCompte, Supprimer has its own, and all three hand the outcome to
 * RunListWrite for logging and display. Code translations are static functions, which lets the
 * report columns take them as plain callbacks.
 */
#include "PlanComptesData.h"

#include "DataModuleHelpers.h"
#include "ListWrite.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

using DataModuleHelpers::TrimRight;

namespace {

// The width to which ValeursCle pads an account number.
constexpr int kLargeurCompte = 7;
const ListWriteSubject kComptes{QStringLiteral("PLAN_COMPTES"), QStringLiteral("compte")};

QString TypeEtablissement()
{
    // A null character becomes an empty string rather than a string holding a null character.
    return TypeSACDEtabCourant.isNull() ? QString() : QString(TypeSACDEtabCourant);
}

} // namespace

const QStringList &PlanComptesData::Selections()
{
    // The position of each item is its meaning: reordering these entries requires the same change
    // in TexteSelection and in whatever uses the index as the query's Tag.
    static const QStringList items{
        QStringLiteral("Tout"),
        QStringLiteral("Dépenses"),
        QStringLiteral("Recettes"),
        QStringLiteral("Opérations en capital"),
    };
    return items;
}

QString PlanComptesData::TexteTypeEtat(const QString &TypeUtilisation)
{
    // Any code other than D or R, including the empty one, reads as both uses.
    return CodeMeaning(TypeUtilisation, {{u"D", QStringLiteral("Dépenses")}, {u"R", QStringLiteral("Recettes")}},
                       QStringLiteral("Dépenses et recettes"));
}

QString PlanComptesData::TexteCapital(const QString &OpCapital)
{
    return CodeMeaning(OpCapital.trimmed(), {{u"1", QStringLiteral("Oui")}, {u"0", QStringLiteral("Non")}});
}

QString PlanComptesData::TexteSelection(int index)
{
    static const QStringList lines{
        QString(),
        QStringLiteral(" Dépenses - Hors opérations en capital"),
        QStringLiteral("Recettes - Hors opérations en capital"),
        QStringLiteral("Opérations en capital"),
    };
    // An index outside the list, such as -1 for no selection, gives an empty line instead of
    // failing.
    return lines.value(index);
}

PlanComptesData::PlanComptesData(TdmMain &dm, QObject *owner)
    : StructureListData(dm, *dm.tqSelectPlans, {QStringLiteral("COMPTE_ID"), QStringLiteral("ANNEE")}, owner)
{
    // One procedure both creates and modifies; ACREATE tells it which. The names must match those
    // set in SetCompte.
    spInsertUpdatePlan = dm.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATEPLAN"),
        {QStringLiteral("ACREATE"), QStringLiteral("ACODE"), QStringLiteral("AYEAR"), QStringLiteral("ALIB"),
         QStringLiteral("ATYPE_UTILISATION"), QStringLiteral("AOP_CAPITAL"), QStringLiteral("ATYPE_ETABLISSEMENT")},
        {QStringLiteral("COD_ERROR")}, this);
    spDeletePlan = dm.CreateStoredProc(
        QStringLiteral("SPDELETEPLAN"),
        {QStringLiteral("ACODE"), QStringLiteral("AYEAR"), QStringLiteral("ATYPE_ETABLISSEMENT")},
        {QStringLiteral("COD_ERROR")}, this);
    // The column widths total 197 mm on a 210 mm wide page before margins, so a further column has
    // to take its width from these.
    ppPlan = CreateReport(
        QStringLiteral("Nomenclature des comptes"),
        {{QStringLiteral("Code"), 22, ListReport::FieldText(QStringLiteral("COMPTE_ID"))},
         {QStringLiteral("Libellé"), 80, ListReport::FieldText(QStringLiteral("LIBELLE"))},
         {QStringLiteral("Type d'utilisation"), 50,
          ListReport::FieldText(QStringLiteral("TYPE_UTILISATION"), &TexteTypeEtat)},
         {QStringLiteral("Opération en capital"), 45, ListReport::FieldText(QStringLiteral("OP_CAPITAL"), &TexteCapital)}},
        QStringLiteral("Plan comptable"), QStringLiteral("Aperçu/Impression des comptes "), &TexteSelection);
}

QVariantList PlanComptesData::Parametres() const
{
    return {AnneeExercice, TypeEtablissement()};
}

QVariantList PlanComptesData::ValeursCle(const QString &Code)
{
    // The number is padded with blanks to 7, so "6011" becomes "6011" plus three blanks; a longer
    // one is not cut. The order, number then year, must follow ChampsCle.
    return {Code.leftJustified(kLargeurCompte, QLatin1Char(' ')), AnneeExercice};
}

TCompteLigne PlanComptesData::LigneCourante() const
{
    TCompteLigne ligne;
    // Without a current row the caller gets a default line: empty texts and OpCapital 0.
    if (!HasRow())
        return ligne;
    const SqlDataSet &liste = Liste();
    // Only the number loses its trailing blanks, the reverse of the padding in ValeursCle; the
    // other texts are returned as stored.
    ligne.Code = TrimRight(liste.field(QStringLiteral("COMPTE_ID")).asString());
    ligne.Libelle = liste.field(QStringLiteral("LIBELLE")).asString();
    ligne.TypeUtilisation = liste.field(QStringLiteral("TYPE_UTILISATION")).asString();
    ligne.OpCapital = int(liste.field(QStringLiteral("OP_CAPITAL")).asInteger());
    return ligne;
}

TListCommands PlanComptesData::Commandes()
{
    // Commands that act on a row need one: an empty list offers only Add.
    const bool row = HasRow();
    TListCommands commands;
    // On the reference nomenclature the three writing commands are off and only viewing remains.
    commands.Add = !IsNomenclatureRef;
    commands.View = row;
    commands.Modify = row && !IsNomenclatureRef;
    // Deletion has one more condition than modification: the working establishment must also pass
    // IsSACDNonTransfere.
    commands.Delete = row && !IsNomenclatureRef && FdmMain.IsSACDNonTransfere(EtabCourant);
    return commands;
}

void PlanComptesData::SetCompte(int Create, const QString &Code, const QString &Libelle,
                                const QString &TypeUtilisation, int OpCapital)
{
    // The procedure object is reused between writes, so every parameter is set each time and none
    // keeps the value of the previous account.
    SqlStoredProc &proc = *spInsertUpdatePlan;
    proc.setParam(QStringLiteral("ACREATE"), Create);
    proc.setParam(QStringLiteral("ACODE"), Code);
    proc.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    proc.setParam(QStringLiteral("ALIB"), Libelle);
    proc.setParam(QStringLiteral("ATYPE_UTILISATION"), TypeUtilisation);
    proc.setParam(QStringLiteral("AOP_CAPITAL"), OpCapital);
    proc.setParam(QStringLiteral("ATYPE_ETABLISSEMENT"), TypeEtablissement());
}

bool PlanComptesData::Ajouter(const QString &Code, const QString &Libelle, const QString &TypeUtilisation,
                              int OpCapital)
{
    // ACREATE is 0 for a creation and 1 for a modification, contrary to what its name suggests;
    // the dialog's modes use the same numbers.
    SetCompte(0, Code, Libelle, TypeUtilisation, OpCapital);
    return RunListWrite(*spInsertUpdatePlan, InsertionMessages(kComptes, Code, Libelle));
}

bool PlanComptesData::Modifier(const QString &Code, const QString &Libelle, const QString &TypeUtilisation,
                               int OpCapital)
{
    SetCompte(1, Code, Libelle, TypeUtilisation, OpCapital);
    return RunListWrite(*spInsertUpdatePlan, ModificationMessages(kComptes, Code, Libelle));
}

bool PlanComptesData::Supprimer(const QString &Code)
{
    SqlStoredProc &proc = *spDeletePlan;
    proc.setParam(QStringLiteral("ACODE"), Code);
    proc.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    proc.setParam(QStringLiteral("ATYPE_ETABLISSEMENT"), TypeEtablissement());
    // The messages take no label, since a deletion identifies the account by its number alone.
    return RunListWrite(proc, SuppressionMessages(kComptes, Code));
}
