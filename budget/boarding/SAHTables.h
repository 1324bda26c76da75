#pragma once
// The thirty tables of the boarding-service entry assistant: one number names
// a table, the assistant's page that shows it and its SAH code. Which tables
// an establishment fills follows from its options and its sub-categories
// alone, so the list is worked out here, away from the window.

#include <QHash>
#include <QList>
#include <QString>

// How the rows of a table's grid become LIGNES_SAH rows.
enum class TFormeLigneSAH {
    Aucune,            // no grid: nothing is written
    Produit,           // Libellé, Nombre, Tarif (IN0, DF0, DT0, CM, RP, TRS, REPA, the deduction tables)
    MaitresAuPair,     // as Produit, each row keeping its number
    Taux,              // FCSH and reversal by rate ('T')
    MontantUnitaire,   // FCSH and reversal by unit amount ('M')
    Versement,         // payments for pupils hosted elsewhere, first layout
    VersementChargesF, // the same with the rate of shared charges kept
    Heberge,           // Libellé, Etablissement, Nombre, Tarif (IN1, DF1, DT1)
    Accueilli,         // Etablissement and two amounts (IN2, DP2)
    Libre,             // Libellé, Montant (AR, ARN, RPE, SUB)
    Contribution,      // the users' contribution, by line code
};

struct TTableSAH
{
    const char *Code;
    const char *Titre;      // the page's title
    const char *Rubrique;   // the left panel's rubric
    int AideContexte;       // 0: no help topic
    TFormeLigneSAH Forme;
};

// The table of codes: 30 tables, numbered 0 to 29.
inline constexpr int kNbTablesSAH = 30;
const TTableSAH &TableSAH(int Table);
QString SAHCodes(int Table);
QString SAHRubriques(int Table);
// False for the pages without rows of their own: the introduction and the
// two recaps.
bool EstTableDeLignes(int Table);

// Numbers with a meaning of their own.
namespace PageSAH {
inline constexpr int Introduction = 0;
inline constexpr int IN0 = 1, IN1 = 2, IN2 = 3, DF0 = 4, DF1 = 5, DT0 = 6, DT1 = 7, DP2 = 8, CM = 9, RP = 10;
inline constexpr int RPE = 11, AR = 12, ARN = 13, Recettes = 14, PAIR = 15, TRS = 16;
inline constexpr int FCSHTaux = 17, FCSHMontant = 18, MONT = 19, RPITaux = 20, RPIMontant = 21;
inline constexpr int INE = 22, INECharges = 23, DPE = 24, DPECharges = 25, REPA = 26, PCC = 27, Depenses = 28;
inline constexpr int SUB = 29;
} // namespace PageSAH

// One entry of the list of tables shown, in the order of navigation.
struct TListTab
{
    unsigned char Table = 0;
    int Page = 0;   // always Table
};

// What decides the tables shown: the establishment's SAH row, two columns of
// its ETABLISSEMENTS row and its number of sub-categories by code. Texts are
// kept as stored.
struct TOptionsAssistantSAH
{
    QString Internat, Recept, EnvTous;
    QString CotFCSH, FCSHTxMtGlob, PCPRI, PCPRITxMtGlob;
    QString PCCPart, RepAch, PCRepAch, PCRepFou;
    QString ChapPrepa;
    int NbMaitre = 0;
    int TypeEtab = 0;
    QHash<QString, int> SousCategories;

    bool ASousCategories(const QString &Code) const { return SousCategories.value(Code) > 0; }
    // FCSH and the reversal by one amount for the establishment ('G').
    bool FCSHGlobal() const { return CotFCSH == u"O" && FCSHTxMtGlob == u"G"; }
    bool RPIGlobal() const { return PCPRI == u"O" && PCPRITxMtGlob == u"G"; }
    bool FCSHParSousCategorie() const { return CotFCSH == u"O" && FCSHTxMtGlob == u"S"; }
    bool RPIParSousCategorie() const { return PCPRI == u"O" && PCPRITxMtGlob == u"S"; }
    // An option compared once its trailing blanks are cut.
    static bool Vaut(const QString &Option, const char *Valeur);
};

// TfrmSAHAssist.BuildTableList: the tables the establishment fills, in order.
QList<TListTab> BuildTableList(const TOptionsAssistantSAH &Options);
