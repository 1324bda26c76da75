/*
 * Backs the chapter list: it prepares two stored procedures and a report, decides which commands
 * the current row allows, and sends the writes. Commandes reads the row through LigneCourante and,
 * under the reference nomenclature, asks IsChapitreModifiable about it. The writes fill the
 * parameters of a procedure object kept for the life of this class, then pass it to RunListWrite
 * with the messages for that action. EtabCourant and AnneeExercice are read at each call, so
 * queries and writes follow the establishment and year current at that moment.
 */
#include "ChapitresData.h"

#include "DataModuleHelpers.h"
#include "ListWrite.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

using DataModuleHelpers::IsBlank;
using DataModuleHelpers::TrimRight;

namespace {

constexpr int kLargeurCode = 3;
const ListWriteSubject kChapitres{QStringLiteral("CHAPITRES"), QStringLiteral("chapitre")};

} // namespace

const QStringList &ChapitresData::Selections()
{
    static const QStringList items{
        QStringLiteral("Tout"),
        QStringLiteral("Service général"),
        QStringLiteral("Dépenses du service général"),
        QStringLiteral("Recettes du service général"),
        QStringLiteral("Services spéciaux"),
        QStringLiteral("Opérations en capital"),
    };
    return items;
}

QString ChapitresData::TexteService(const QString &CodeService)
{
    return CodeMeaning(CodeService, {{u"S", QStringLiteral("Service spécial")},
                                     {u"G", QStringLiteral("Service général")},
                                     {u"Z", QStringLiteral("Opération en capital")}});
}

QString ChapitresData::TexteSelection(int index)
{
    // Position 2 gives "Dépenses du service général"; 0, -1 and a position past the end all give
    // an empty text.
    return index > 0 ? Selections().value(index) : QString();
}

ChapitresData::ChapitresData(TdmMain &dm, QObject *owner)
    : StructureListData(dm, *dm.tqSelectChapitres, {QStringLiteral("CHAPITRE_ID"), QStringLiteral("ANNEE")}, owner)
{
    // SetChapitre fills these parameters by name, so a name changed here must change there too.
    spInsertUpdateChapitre = dm.CreateStoredProc(
        QStringLiteral("SPINSERTUPDATECHAPITRE"),
        {QStringLiteral("ACREATE"), QStringLiteral("AETAB"), QStringLiteral("ACODE"), QStringLiteral("AYEAR"),
         QStringLiteral("ALIB"), QStringLiteral("ATYPE_CHAPITRE"), QStringLiteral("ACODE_SERVICE")},
        {QStringLiteral("COD_ERROR")}, this);
    spDeleteChapitre = dm.CreateStoredProc(
        QStringLiteral("SPDELETECHAPITRE"),
        {QStringLiteral("AETAB"), QStringLiteral("ACODE"), QStringLiteral("AYEAR")}, {QStringLiteral("COD_ERROR")},
        this);
    ppListeChapitre = CreateReport(
        QStringLiteral("Nomenclature des chapitres budgétaires"),
        {{QStringLiteral("Code"), 20, ListReport::FieldText(QStringLiteral("CHAPITRE_ID"))},
         {QStringLiteral("Libellé"), 80, ListReport::FieldText(QStringLiteral("LIBELLE"))},
         {QStringLiteral("Service"), 50, ListReport::FieldText(QStringLiteral("CODE_SERVICE"), &TexteService)},
         {QStringLiteral("Type du chapitre"), 47,
          ListReport::FieldText(QStringLiteral("TYPE_CHAPITRE"), &TexteRecettesDepenses)}},
        QStringLiteral("Chapitres budgetaires"), QStringLiteral("Aperçu/Impression des chapitres "), &TexteSelection);
}

QVariantList ChapitresData::Parametres() const
{
    return {EtabCourant, AnneeExercice};
}

QVariantList ChapitresData::ValeursCle(const QString &Code)
{
    // The values follow the order of ChampsCle: number, then year. "12" becomes "12 " to match the
    // stored form; a longer code is not cut.
    return {Code.leftJustified(kLargeurCode, QLatin1Char(' ')), AnneeExercice};
}

TChapitreLigne ChapitresData::LigneCourante() const
{
    const SqlDataSet &liste = Liste();
    TChapitreLigne ligne;
    // Without a row the defaults are returned: empty texts, marks of 0, and a Reserve that is
    // empty rather than one character 0.
    if (!HasRow())
        return ligne;
    // The list holds the number padded, so the blanks are removed for the dialog; ValeursCle puts
    // them back when the row is searched for.
    ligne.Code = TrimRight(liste.field(QStringLiteral("CHAPITRE_ID")).asString());
    ligne.Libelle = liste.field(QStringLiteral("LIBELLE")).asString();
    ligne.CodeService = liste.field(QStringLiteral("CODE_SERVICE")).asString();
    ligne.TypeChapitre = liste.field(QStringLiteral("TYPE_CHAPITRE")).asString();
    ligne.Restauration = int(liste.field(QStringLiteral("RESTAURATION")).asInteger());
    ligne.Immobilier = int(liste.field(QStringLiteral("IMMOBILIER")).asInteger());
    ligne.Reserve = liste.field(QStringLiteral("RESERVE")).asString();
    if (ligne.Reserve.isEmpty())
        ligne.Reserve = QString(QChar(0));
    return ligne;
}

TListCommands ChapitresData::Commandes()
{
    // Commands that act on a row need one: an empty list offers only Add.
    const bool row = HasRow();
    TListCommands commands;
    commands.Add = !IsNomenclatureRef;
    commands.View = row;
    if (row) {
        const TChapitreLigne ligne = LigneCourante();
        // Outside the reference nomenclature the first test settles it, and the database questions
        // of IsChapitreModifiable are not asked.
        commands.Modify = !IsNomenclatureRef || IsChapitreModifiable(ligne.Libelle, ligne.Code);
        commands.Delete = !IsNomenclatureRef && FdmMain.IsSACDNonTransfere(EtabCourant);
    }
    return commands;
}

bool ChapitresData::IsChapitreSansMontant(const QString &ChapitreId)
{
    const QString sql = QStringLiteral("select count(*) from chapitres_montants where etablissement_id = :AEtab "
                                       "and chapitre_id = :AChap and annee = :AYear");
    const QVariantMap params{{QStringLiteral("AEtab"), EtabCourant},
                             {QStringLiteral("AChap"), ChapitreId},
                             {QStringLiteral("AYear"), AnneeExercice}};
    // The false given to Silent is the cautious answer: the chapter then does not count as free of
    // amounts, and IsChapitreModifiable goes on to its later tests.
    return DataModuleHelpers::Silent(
        [&] {
            const QVariant count = DataModuleHelpers::FirstValue(FdmMain.MyConnection(), sql, params);
            // A null count is not taken for zero; only a count that was read and equals 0 answers
            // true.
            return !count.isNull() && count.toLongLong() == 0;
        },
        false);
}

// The first test that decides wins, so their order matters. A blank label allows the change before
// any query; a chapter of the reference nomenclature refuses it; a chapter without amounts allows
// it. Only a chapter outside the reference that has amounts reaches the tests on the
// establishment.
bool ChapitresData::IsChapitreModifiable(const QString &Libelle, const QString &ChapitreId)
{
    if (IsBlank(Libelle))
        return true;
    try {
        if (!FdmMain.IsChapitreHorsReference(ChapitreId))
            return false;
    } catch (const VekError &) {
        // Unknown: the chapter is treated as a reference one, left as it is.
        return false;
    }
    if (IsChapitreSansMontant(ChapitreId))
        return true;
    // An attached establishment ('3') is judged by its transfer mark alone, which must be blank;
    // the others are judged by the edition mark, where "O" refuses the change.
    if (FdmMain.GetStatutJuridique(EtabCourant) == u'3')
        return IsBlank(FdmMain.GetTransfertSACD(EtabCourant));
    return FdmMain.GetEdition(EtabCourant, 0) != u"O";
}

void ChapitresData::SetChapitre(int Create, const QString &Code, const QString &Libelle,
                                const QString &CodeService, const QString &TypeChapitre)
{
    // The same procedure object serves creation and modification, so all seven parameters are set
    // each time and no value remains from an earlier write.
    SqlStoredProc &proc = *spInsertUpdateChapitre;
    proc.setParam(QStringLiteral("ACREATE"), Create);
    proc.setParam(QStringLiteral("AETAB"), EtabCourant);
    proc.setParam(QStringLiteral("ACODE"), Code);
    proc.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    proc.setParam(QStringLiteral("ALIB"), Libelle);
    proc.setParam(QStringLiteral("ATYPE_CHAPITRE"), TypeChapitre);
    proc.setParam(QStringLiteral("ACODE_SERVICE"), CodeService);
}

bool ChapitresData::Ajouter(const QString &Code, const QString &Libelle, const QString &CodeService,
                            const QString &TypeChapitre)
{
    // ACREATE is 0 for a new chapter and 1 for a change, the reverse of what its name suggests.
    SetChapitre(0, Code, Libelle, CodeService, TypeChapitre);
    return RunListWrite(*spInsertUpdateChapitre, InsertionMessages(kChapitres, Code, Libelle));
}

bool ChapitresData::Modifier(const QString &Code, const QString &Libelle, const QString &CodeService,
                             const QString &TypeChapitre)
{
    SetChapitre(1, Code, Libelle, CodeService, TypeChapitre);
    return RunListWrite(*spInsertUpdateChapitre, ModificationMessages(kChapitres, Code, Libelle));
}

// The number goes out as the caller gives it, without the padding that ValeursCle adds.
bool ChapitresData::Supprimer(const QString &Code)
{
    SqlStoredProc &proc = *spDeleteChapitre;
    proc.setParam(QStringLiteral("AETAB"), EtabCourant);
    proc.setParam(QStringLiteral("ACODE"), Code);
    proc.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    return RunListWrite(proc, SuppressionMessages(kChapitres, Code));
}
