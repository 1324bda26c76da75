/*
 * Describes the assistant's thirty tables and works out which of them an establishment fills. The
 * table number ties everything together: it is the index in kTables, the value of the PageSAH
 * constants and the position in the flags of BuildTableList, so a change of order must be made in
 * all three. BuildTableList reads nothing but the options it is given, which makes its result
 * depend on them alone.
 */
#include "SAHTables.h"

#include "DataModuleHelpers.h"

#include <array>

using DataModuleHelpers::TrimRight;

namespace {

using F = TFormeLigneSAH;

const char kInternes[] = "Elèves constatés et hébergés dans l'établissement";
const char kHeberges[] = "Elèves constatés dans l'établissement et hébergés à l'extérieur";
const char kAccueillis[] = "Elèves non constatés dans l'établissement et hébergés dans celui-ci";
const char kVersements[] = "Versement forfaitaire dû au titre des hébergements extérieurs";

// Rows are found by position, and a code is no key: FCSH, RPI, INE and DPE each stand on two rows
// that differ by their shape, so a code alone cannot lead back to a table. A row too few would
// still compile and leave null texts at the end.
const std::array<TTableSAH, kNbTablesSAH> kTables = {{
    {"NONE", "Saisie du Service Annexe d'Hébergement.", "", 71, F::Aucune},
    {"IN0", kInternes, "Internat", 72, F::Produit},
    {"IN1", kHeberges, "Internat", 73, F::Heberge},
    {"IN2", kAccueillis, "Internat", 74, F::Accueilli},
    {"DF0", kInternes, "Demi-pension forfait", 75, F::Produit},
    {"DF1", kHeberges, "Demi-pension forfait", 76, F::Heberge},
    {"DT0", "Elèves constatés dans l'établissement", "Demi-pension hors forfait", 77, F::Produit},
    {"DT1", kHeberges, "Demi-pension hors forfait", 78, F::Heberge},
    {"DP2", kAccueillis, "Demi-pension", 79, F::Accueilli},
    {"CM", "Commensaux", "Commensaux", 710, F::Produit},
    {"RP", "Repas vendus", "Repas vendus", 711, F::Produit},
    {"RPE", "Recettes pour personnels - Autres établissements", "Recettes pour personnel", 0, F::Libre},
    {"AR", "Autres recettes affectées au crédit nourriture", "Autres recettes affectées au CN", 713, F::Libre},
    {"ARN", "Autres recettes non affectées au crédit nourriture", "Autres recettes non affectées au CN", 714,
     F::Libre},
    {"RCP", "Récapitulatif des prévisions de recettes", "Récapitulatif des prévisions de recettes", 715, F::Aucune},
    {"PAIR", "Coût des maîtres au pair", "Maîtres au pair", 716, F::MaitresAuPair},
    {"TRS", "Trousseaux", "Trousseaux", 717, F::Produit},
    {"FCSH", "Cotisation FCSH : Saisie de taux", "Cotisation FCSH : Taux", 7181, F::Taux},
    {"FCSH", "Cotisation FCSH : Saisie de montants unitaires", "Cotisation FCSH : Montant", 7182, F::MontantUnitaire},
    {"MONT", "Saisie d'un montant global pour l'établissement", "Cot. FCSH et Reversement Collectivité", 7183,
     F::Aucune},
    {"RPI", "Reversement à la collectivité territoriale (autre que FCSH) : Saisie de taux",
     "Reversement à la collectivité : Taux", 7191, F::Taux},
    {"RPI", "Reversement à la collectivité territoriale (autre que FCSH) : Saisie de montants unitaires",
     "Reversement à la collectivité : Montant", 7192, F::MontantUnitaire},
    {"INE", kVersements, "Internat", 720, F::Versement},
    {"INE", kVersements, "Internat", 721, F::VersementChargesF},
    {"DPE", kVersements, "Demi-pension", 722, F::Versement},
    {"DPE", kVersements, "Demi-pension", 723, F::VersementChargesF},
    {"REPA", "Repas achetés", "Repas achetés", 724, F::Produit},
    {"PCC", "Contribution des usagers aux charges de fonctionnement", "Contrib. Ch. Fonction.", 725,
     F::Contribution},
    {"DCP", "Récapitulatif des prévisions de  dépenses", "Récapitulatif des prévisions de dépenses", 730, F::Aucune},
    {"SUB", "Détermination de la subvention de l'état pour frais de personnel d'internat", "Subvention état", 0,
     F::Libre},
}};

} // namespace

const TTableSAH &TableSAH(int Table)
{
    // The bounds are checked: 30 throws std::out_of_range, and so does -1, which becomes a huge
    // index once converted to std::size_t.
    return kTables.at(std::size_t(Table));
}

QString SAHCodes(int Table)
{
    return QString::fromLatin1(TableSAH(Table).Code);
}

QString SAHRubriques(int Table)
{
    // The rubrics hold accented letters and need UTF-8, whereas the codes are plain ASCII and can
    // be read as Latin-1.
    return QString::fromUtf8(TableSAH(Table).Rubrique);
}

bool EstTableDeLignes(int Table)
{
    // Not the same as having a shape: MONT has the shape Aucune and still counts as a table with
    // lines.
    return Table != PageSAH::Introduction && Table != PageSAH::Recettes && Table != PageSAH::Depenses;
}

bool TOptionsAssistantSAH::Vaut(const QString &Option, const char *Valeur)
{
    // Only trailing blanks are ignored, and case matters: "O " equals "O", but "o" does not.
    return TrimRight(Option) == QLatin1String(Valeur);
}

QList<TListTab> BuildTableList(const TOptionsAssistantSAH &o)
{
    // These two are not opposites. A blank option is neither "O" nor "N", so both answer false and
    // a table that waits for either stays out.
    const auto oui = [](const QString &option) { return TOptionsAssistantSAH::Vaut(option, "O"); };
    const auto non = [](const QString &option) { return TOptionsAssistantSAH::Vaut(option, "N"); };
    const auto sc = [&o](const char *code) { return o.ASousCategories(QString::fromLatin1(code)); };
    const QString chapitre = TrimRight(o.ChapPrepa);
    // Chooses between the two layouts of the INE and DPE payments. With only the sub-categories
    // IN0 and IN1 and all options blank, the list is 0, 1, 2, 14, 22, 27, 28; setting PCCPart to
    // "O" puts 23 in the place of 22.
    const bool pccPart = oui(o.PCCPart);
    // RPE and SUB are never listed: no option asks for them.
    const std::array<bool, kNbTablesSAH> liste = {
        true,                                            // introduction
        sc("IN0"), sc("IN1"), oui(o.Internat) && oui(o.Recept),
        sc("DF0"), sc("DF1"), sc("DT0"), sc("DT1"), oui(o.Recept),
        sc("CM"), sc("RP"), false,
        oui(o.Internat) || non(o.EnvTous),               // AR
        chapitre == u"R2" || chapitre == u"L2",          // ARN
        true,                                            // receipts recap
        oui(o.Internat) && o.NbMaitre != 0,
        o.TypeEtab != 1 && non(o.EnvTous),
        o.FCSHParSousCategorie(), o.FCSHParSousCategorie(),
        o.FCSHGlobal() || o.RPIGlobal(),
        o.RPIParSousCategorie(), o.RPIParSousCategorie(),
        sc("IN1") && !pccPart, sc("IN1") && pccPart, sc("DF1") && !pccPart, sc("DF1") && pccPart,
        oui(o.RepAch),
        true, true,                                      // contribution, expenses recap
        false,
    };
    QList<TListTab> tables;
    // Walking the flags by rising number gives the order of navigation, and Page repeats the table
    // number.
    for (int n = 0; n < kNbTablesSAH; ++n)
        if (liste[std::size_t(n)])
            tables.append({static_cast<unsigned char>(n), n});
    return tables;
}
