/*
 * Turns the catering figures into labelled rows and lays them out on one detail band, between a
 * page header and closing notes. Lignes builds each row in the order of Champs, and BuildLines
 * reads the values back by those names. The layout is fixed in the constructor, while the header
 * and the notes read the public members as they print, so members and rows must be in place before
 * a run. The marks "(1)" and "(2)" come from the arguments of Lignes but their notes from the
 * report's own EnvoiEleves and MontantGlobal, so both sides must be given the same values.
 */
#include "KelvarReport.h"

#include "FormatSettings.h"
#include "ReportPipeline.h"
#include "UdmExport.h"

namespace {

// The width fits A4 portrait less the two margins: 210 - 2 x 6.35 = 197.3. Amounts start at 150,
// which leaves them 47.
constexpr double kLine = 5;
constexpr double kWidth = 197;
constexpr double kValue = 150;

QVariantList Ligne(const QString &libelle, std::optional<Montant> montant, bool gras, bool retrait = false)
{
    // The four values follow the order of Champs; a change in one needs the same change in the
    // other. A missing amount becomes a null QVariant, which the amount field leaves blank,
    // whereas a zero would be a value to print.
    return {libelle, montant ? QVariant(montant->toSql()) : QVariant(), gras, retrait};
}

// A figure prints only when it is not 0.
std::optional<Montant> SiNonNul(const Montant &m)
{
    return m.isZero() ? std::nullopt : std::optional<Montant>(m);
}

} // namespace

KelvarReport::KelvarReport(MemoryPipeline &lignes, QObject *owner) : Report(owner)
{
    setDocumentName(QStringLiteral("Transfert KELVAR"));
    setOrientation(QPageLayout::Portrait);
    setMargins(6.35, 6.35, 6.35, 6.35);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setPreviewCaption(QStringLiteral("Aperçu des prévisions budgétaires à destination de Kelvar"));
    setPipeline(&lignes);
    BuildPageHeader();
    BuildLines();
}

QStringList KelvarReport::Champs()
{
    // BuildLines looks these names up as literals, so renaming one here means renaming it there.
    return {QStringLiteral("LIBELLE"), QStringLiteral("MONTANT"), QStringLiteral("GRAS"), QStringLiteral("RETRAIT")};
}

std::vector<QVariantList> KelvarReport::Lignes(const TValeursKelvar &v, bool EnvoiEleves)
{
    const QString un = EnvoiEleves ? QStringLiteral(" (1)") : QString();
    const bool global = v.MontantGlobal;
    // Five net receipts go through this filter. With InternatN at 1200, the line shows 1200 when
    // no global amount applies and stays blank when one does. Vers_ForfN bypasses it and depends
    // only on being non-zero.
    const auto net = [global](const Montant &m) { return global ? std::nullopt : SiNonNul(m); };
    const QString internat = QStringLiteral("Internat - Elèves constatés dans l'établissement");
    const QString dpForf = QStringLiteral("Demi-pension: forfait - Elèves constatés dans l'établissement");
    const QString dpHForf = QStringLiteral("Demi-pension: hors forfait - Elèves constatés dans l'établissement");
    const QString cm = QStringLiteral("Commensaux hébergés");
    const QString rp = QStringLiteral("Repas vendus");
    const QString versForf = QStringLiteral("Internat et demi-pension - Versements forfaitaires");
    // Section headings are ordinary rows with no amount and the bold flag. The lines below them
    // are kept even when their figure is 0, so the form keeps its shape and only the amount
    // disappears.
    std::vector<QVariantList> lignes{
        Ligne(QStringLiteral("Montants bruts des recettes") + un, std::nullopt, true),
        Ligne(internat, SiNonNul(v.InternatB), false), Ligne(dpForf, SiNonNul(v.DP_ForfB), false),
        Ligne(dpHForf, SiNonNul(v.DP_HForfB), false), Ligne(cm, SiNonNul(v.CM_B), false),
        Ligne(rp, SiNonNul(v.RP_B), false), Ligne(versForf, SiNonNul(v.Vers_ForfB), false),
        Ligne(QStringLiteral("Montants nets des recettes") + un + (global ? QStringLiteral(" (2)") : QString()),
              std::nullopt, true),
        Ligne(internat, net(v.InternatN), false), Ligne(dpForf, net(v.DP_ForfN), false),
        Ligne(dpHForf, net(v.DP_HForfN), false), Ligne(cm, net(v.CM_N), false), Ligne(rp, net(v.RP_N), false),
        Ligne(versForf, SiNonNul(v.Vers_ForfN), false),
        Ligne(QStringLiteral("Onilait"), SiNonNul(v.ONILAIT), false),
        Ligne(QStringLiteral("Autres recettes affectées au crédit nourriture"), SiNonNul(v.AR), false),
        Ligne(QStringLiteral("Montants des dépenses"), std::nullopt, true),
        Ligne(QStringLiteral("Coût des maîtres au pair"), SiNonNul(v.PAIR), false),
        Ligne(QStringLiteral("Trousseaux"), SiNonNul(v.TROUSSEAUX), false),
        Ligne(QStringLiteral("Repas achetés"), SiNonNul(v.REPAS), false),
        Ligne(QStringLiteral("Versements forfaitaires dûs au titre des hébergements extérieurs"),
              SiNonNul(v.VERS_FORFD), false),
        Ligne(QStringLiteral("Cotisation aux Fonds Commun des Services d'Hébergement (FCSH)"),
              SiNonNul(v.MGlobFCSH), false),
        Ligne(QStringLiteral("Reversement à la collectivité territoriale (autre que FCSH)"), SiNonNul(v.MGlobRPI),
              false),
        Ligne(QStringLiteral("Contribution des usagers aux charges de fonctionnement"), SiNonNul(v.MglobPCC), false),
    };
    // The breakdown is added only when the two figures do not sum to 0, and each of its lines is
    // tested again. With PCCAJOU at 50 and PCCDED at 0, the heading and the first line appear and
    // the second is left out.
    if (!(v.PCCAJOU + v.PCCDED).isZero()) {
        lignes.push_back(Ligne(QStringLiteral("Y compris :"), std::nullopt, false, true));
        if (!v.PCCAJOU.isZero())
            lignes.push_back(Ligne(QStringLiteral("Ligne globalisée à ajouter"), v.PCCAJOU, false, true));
        if (!v.PCCDED.isZero())
            lignes.push_back(Ligne(QStringLiteral("Ligne globalisée à déduire (y compris la déduction sur repas)"),
                                   v.PCCDED, false, true));
    }
    lignes.push_back(Ligne(QStringLiteral("Crédit nourriture global"), SiNonNul(v.CNGLOBAL), true));
    lignes.push_back(Ligne(QStringLiteral("Prévision de dépenses du compte 6011"), SiNonNul(v.CN6011), true));
    return lignes;
}

void KelvarReport::BuildPageHeader()
{
    // The band is 9 x 5 = 45 high and the last title ends at 25 + 7 + 7 = 39, which leaves 6
    // before the first row.
    ReportBand &header = pageHeader(9 * kLine);
    header.text({0, 0, 30, kLine}, QStringLiteral("Etablissement :"));
    // The text is given as a function because this runs in the constructor, before the caller has
    // filled Etab; passing the string itself would fix it as empty. The other variable texts of
    // the header follow the same rule.
    header.text({31, 0, 100, kLine}, [this](const RowContext &) { return Etab; });
    header.text({0, kLine, 140, kLine}, [this](const RowContext &) { return Libelle; });
    header.text({0, 2 * kLine, 140, kLine}, [this](const RowContext &) { return Adresse; });
    header.text({0, 3 * kLine, 140, kLine}, [this](const RowContext &) { return CodePostal + u' ' + Ville; });
    header.text({kWidth - 50, 0, 50, kLine}, [this](const RowContext &) {
        return QStringLiteral("Le ") + DateTravail.toString(FormatSettings::current().qtShortDateFormat());
    }).alignRight();
    header.text({0, 5 * kLine, kWidth, 7},
                QStringLiteral("Prévisions budgétaires relatives à l'hébergement à destination de KELVAR"))
        .bold().pointSize(12).alignCenter();
    header.text({0, 5 * kLine + 7, kWidth, 7}, [this](const RowContext &) {
        return QStringLiteral(" Exercice ") + QString::number(Exercice) + QStringLiteral(" - Budget ")
            + (Executoire ? QStringLiteral("exécutoire") : QStringLiteral("provisoire"));
    }).pointSize(12).alignCenter();
}

void KelvarReport::BuildLines()
{
    const auto gras = [](const RowContext &row) { return row.value(QStringLiteral("GRAS")).toBool(); };
    const auto retrait = [](const RowContext &row) { return row.value(QStringLiteral("RETRAIT")).toBool(); };
    ReportBand &row = body().detail(kLine + 1);
    // Three fields share the row and their conditions pick one: bold at 0, plain at 5, indented at
    // 15. Their widths shrink by as much as they shift, so all end at 145. A row both bold and
    // indented would print its label twice; Lignes builds none.
    row.field({0, 0, kValue - 5, kLine}, QStringLiteral("LIBELLE")).bold().visibleWhen(gras);
    row.field({5, 0, kValue - 10, kLine}, QStringLiteral("LIBELLE")).visibleWhen([=](const RowContext &r) {
        return !gras(r) && !retrait(r);
    });
    row.field({15, 0, kValue - 20, kLine}, QStringLiteral("LIBELLE")).visibleWhen(retrait);
    row.amount({kValue, 0, kWidth - kValue, kLine}, QStringLiteral("MONTANT")).bold().alignRight().blankWhenNull();

    ReportBand &notes = body().summary(4 * kLine);
    // The notes have fixed places at 5, 10 and 15 in a band 20 high. When the two lines of note
    // (2) are hidden, note (1) does not move up.
    notes.text({0, kLine, kWidth, kLine},
               QStringLiteral("(2) Pas de montant net (Internat, D-P Forfait, D-P Hors forfait, Commensaux, repas "
                              "vendus) en cas  de cotisation  au FCSH,"))
        .visibleWhen([this](const RowContext &) { return MontantGlobal; });
    notes.text({0, 2 * kLine, kWidth, kLine},
               QStringLiteral("     ou de reversement à la collectivité territoriale, par montant global pour "
                              "l'établissement."))
        .visibleWhen([this](const RowContext &) { return MontantGlobal; });
    notes.text({0, 3 * kLine, kWidth, kLine}, QStringLiteral("(1) Y compris les élèves hébergés à l'extérieur"))
        .visibleWhen([this](const RowContext &) { return EnvoiEleves; });
}
