/*
 * Lays out two landscape pieces, a staff list framed by an introduction and a signature, and a
 * table of shared charges by chapter. Each constructor sets the page, attaches its pipeline, then
 * hands the bands to builder functions that place their texts in millimetres. Values that belong
 * to the report, such as the town, the signature date or the convention date, are read by lambdas
 * holding a reference to it, so they can be filled after construction but must be set before
 * printing. The closing row of the charges table relies on the row coded "G" coming last.
 */
#include "PiecesB14B7Reports.h"

#include "PieceDrawing.h"
#include "ReportSection.h"

using namespace PieceDrawing;

namespace {

// A4 landscape with 6.35 mm margins on every side.
constexpr double kLargeur = 284;

void SetPage(Report &report, const QString &documentName, const QString &previewCaption)
{
    report.setOrientation(QPageLayout::Landscape);
    // A4 is 297 mm wide in landscape; less twice 6.35 mm, that leaves 284.3, which kLargeur fits
    // with 0.3 mm to spare. Wider margins would need a smaller kLargeur and narrower columns.
    report.setMargins(6.35, 6.35, 6.35, 6.35);
    report.setFont(QFont(QStringLiteral("Arial"), 8));
    report.setDocumentName(documentName);
    report.setPreviewCaption(previewCaption);
    report.setPreviewZoom(0);
}

// Trims the code so that one padded with blanks still compares equal in LigneGenerale: "G  " gives
// "G".
QString ChapitreId(const RowContext &row)
{
    return row.text(QStringLiteral("CHAPITRE_ID")).trimmed();
}

// Tells the general row from the chapters. The whole trimmed code must be a capital G, so "G1"
// counts as an ordinary chapter.
bool LigneGenerale(const RowContext &row)
{
    return ChapitreId(row) == u"G";
}

// B14's columns: nature, number, comment.
constexpr double kNature = 150, kNombre = 180;

void BuildRecapHeader(ReportBand &header, const PiecesContext &context)
{
    AddHeaderBlock(header, context, QStringLiteral("Pièce B14"), true, kLargeur);
    header.text({0, 34, kLargeur, 8}, QStringLiteral("Etat annexe récapitulatif des emplois (*)"))
        .bold().pointSize(12).alignCenter();
}

void BuildRecapIntroduction(ReportBand &intro)
{
    const QStringList lines{
        QStringLiteral("Il convient de distinguer les emplois :"),
        QStringLiteral("1° - à la charge du budget de l'Etat (sauf les emplois gagés)."),
        QStringLiteral("2° - à la charge du Service Annexe d'Hébergement."),
        QStringLiteral("3° - à la charge du GRETA ventilés entre emplois gagés et personnels contractuels."),
        QStringLiteral("4° - à la charge du CFA."),
        QStringLiteral("5° - les autres personnels à la charge de l'établissement."),
        QStringLiteral("6° - les autres personnels mis à la disposition de l'établissement."),
    };
    // Line i starts at 1 + 5i, so the seventh starts at 31 and ends at 36, inside the 38 mm title
    // band. An eighth would end at 41 and need a taller band. The opening sentence alone is bold
    // and flush left; the numbered ones are indented by 10 mm.
    for (int i = 0; i < lines.size(); ++i)
        intro.text({i == 0 ? 0.0 : 10.0, 1 + i * 5.0, kLargeur - 10, 5}, lines.at(i)).bold(i == 0);
}

void BuildRecapClosing(ReportBand &closing, const RecapEmploisReport &report)
{
    closing.text({0, 3, kLargeur, 9},
                 QStringLiteral("(*) En application du 3° de l'article R 421.58 du code de l'éducation, tous les "
                                "emplois dont disposent les établissements à quelque titre que ce soit doivent "
                                "figurer sur cet état."))
        .italic().wordWrap();
    // The two-argument form of arg replaces both markers in one pass, so a percent sign followed
    // by a digit in the town's name is not taken for a marker.
    closing.text({160, 16, kLargeur - 160, 5}, [&report](const RowContext &) {
        return QStringLiteral("A %1, le %2").arg(report.Context.identite.ville, report.DateSignature);
    });
    closing.text({160, 22, kLargeur - 160, 5}, QStringLiteral("Le chef d'établissement,"));
    closing.text({160, 28, kLargeur - 160, 5}, [&report](const RowContext &) { return report.NomChefEtab; }).bold();
}

// B7's columns: the chapter and six amounts.
constexpr std::array<double, 8> kColonnesB7{0, 24, 67.3, 110.7, 154, 197.3, 240.7, kLargeur};

// Draws the eight column edges, outer sides included. The detail and the closing row both call it,
// so the rules run on without a step between them.
void RulesB7(ReportBand &band)
{
    for (double x : kColonnesB7)
        band.vrule(x);
}

// Box of one column, from 0 (the chapter) to 6 (the last member). It also reads the next edge, so
// 7 would run past the array. Column 1 starts at 24 and is 67.3 - 24 = 43.3 wide.
QRectF ColonneB7(int column, double top, double height)
{
    return {kColonnesB7[column], top, kColonnesB7[column + 1] - kColonnesB7[column], height};
}

void BuildChargesHeader(ReportBand &header, const ChargesCommunesReport &report)
{
    AddHeaderBlock(header, report.Context, QStringLiteral("Pièce B7"), true, kLargeur);
    header.text({0, 33, kLargeur, 7},
                QStringLiteral("Ventilation des charges communes dans le cadre d'un ensemble immobilier"))
        .bold().pointSize(12).alignCenter();
    header.text({0, 41, kLargeur, 5}, [&report](const RowContext &) {
        return QStringLiteral("Prévue selon les termes de la convention en date du ") + report.DateConvention;
    }).alignCenter();

    // Two levels of captions: the groups from 48 to 54, the columns from 54 to 68, inside the 69
    // mm page header. "Chapitre" belongs to no group and spans both levels, 20 mm high.
    constexpr double groups = 48, captions = 54, height = 14;
    AddCaption(header, {0, groups, kColonnesB7[1], 6 + height}, QStringLiteral("Chapitre"));
    AddCaption(header, {kColonnesB7[1], groups, kColonnesB7[3] - kColonnesB7[1], 6},
               QStringLiteral("Etablissement support"));
    AddCaption(header, {kColonnesB7[3], groups, kLargeur - kColonnesB7[3], 6}, QStringLiteral("Etablissements membres"));
    const QStringList titles{
        QStringLiteral("Crédits ouverts au budget de l'établissement support"),
        QStringLiteral("Participation de l'établissement support"),
        QStringLiteral("Total des participations des autres établissements"),
        QStringLiteral("Participation du second établissement"),
        QStringLiteral("Participation du troisième établissement"),
        QStringLiteral("Participation du quatrième établissement"),
    };
    // Title 0 goes to column 1, because column 0 already has its caption.
    for (int i = 0; i < titles.size(); ++i)
        AddCaption(header, ColonneB7(i + 1, captions, height), titles.at(i));
}

// The members' total is added up from the three amounts of the row, so it agrees with the columns
// printed to its right.
Montant AutresParticipations(const RowContext &row)
{
    return row.amount(QStringLiteral("PARTICIPATION_ET1")) + row.amount(QStringLiteral("PARTICIPATION_ET2"))
        + row.amount(QStringLiteral("PARTICIPATION_ET3"));
}

// Field names in the order of columns 4 to 6, shared by the detail and the closing row.
// AutresParticipations names the same fields itself, so a change to the list has to be made there
// too.
const QStringList &Participations()
{
    static const QStringList fields{QStringLiteral("PARTICIPATION_ET1"), QStringLiteral("PARTICIPATION_ET2"),
                                    QStringLiteral("PARTICIPATION_ET3")};
    return fields;
}

void BuildChargesLine(ReportBand &line)
{
    // The general row prints among the chapters under the word TOTAL; BuildChargesClosing then
    // shows its participations again under "G". The box is narrowed by 1 mm on each side to keep
    // the text off the rules.
    line.text(ColonneB7(0, 0.5, kRow).adjusted(1, 0, -1, 0), [](const RowContext &row) {
        return LigneGenerale(row) ? QStringLiteral("TOTAL") : ChapitreId(row);
    });
    line.amount(AmountBox(kColonnesB7[1], kColonnesB7[2], 0.5), QStringLiteral("CREDITS_OUVERTS"));
    line.amount(AmountBox(kColonnesB7[2], kColonnesB7[3], 0.5), QStringLiteral("PARTICIPATION_SUPPORT"));
    // The optional is always filled here, so a total of zero is still handed over as an amount and
    // not as a blank cell.
    line.amount(AmountBox(kColonnesB7[3], kColonnesB7[4], 0.5),
                [](const RowContext &row) { return std::optional<Montant>(AutresParticipations(row)); });
    // Participation i lies between edges 4 + i and 5 + i: the first runs from 154 to 197.3, the
    // last ends at kLargeur.
    for (int i = 0; i < 3; ++i)
        line.amount(AmountBox(kColonnesB7[4 + i], kColonnesB7[5 + i], 0.5), Participations().at(i));
    RulesB7(line);
    line.hline(0, kRow + 1, kLargeur).width(0.1);
}

// The closing row: "G", the crossed-out columns, and the participations of
// the general row, which the rows' order puts last; blank without one.
void BuildChargesClosing(ReportBand &closing)
{
    closing.hline(0, 0, kLargeur).width(0.4);
    closing.text(ColonneB7(0, 0.5, kRow).adjusted(1, 0, -1, 0), QStringLiteral("G")).bold();
    for (int column = 1; column <= 3; ++column)
        closing.text(ColonneB7(column, 0.5, kRow), QStringLiteral("XXXXXXXXXXXX")).alignCenter();
    for (int i = 0; i < 3; ++i) {
        const QString field = Participations().at(i);
        // The field name is captured by value, since the loop's own string is gone by the time the
        // band prints.
        closing.amount(AmountBox(kColonnesB7[4 + i], kColonnesB7[5 + i], 0.5), [field](const RowContext &row) {
            return LigneGenerale(row) ? std::optional<Montant>(row.amount(field)) : std::nullopt;
        }).bold();
    }
    RulesB7(closing);
    closing.hline(0, kRow + 1, kLargeur).width(0.4);
}

} // namespace

RecapEmploisReport::RecapEmploisReport(ReportPipeline &rows, QObject *owner) : Report(owner)
{
    SetPage(*this, QStringLiteral("ReportB14"), QStringLiteral("Aperçu de l'Etat Annexe récapitulatif des emplois"));
    setPipeline(&rows);
    BuildRecapHeader(pageHeader(44), Context);
    BuildRecapIntroduction(body().title(38));

    ReportGroup &etablissement = body().group(QStringLiteral("ETABLISSEMENT_ID")).reprintHeaderOnNewPage();
    ReportBand &captions = etablissement.header(8);
    AddCaption(captions, {0, 0, kNature, 8}, QStringLiteral("Nature des emplois"));
    AddCaption(captions, {kNature, 0, kNombre - kNature, 8}, QStringLiteral("Nombre"));
    AddCaption(captions, {kNombre, 0, kLargeur - kNombre, 8}, QStringLiteral("Observations"));

    ReportBand &line = body().detail(kRow + 1);
    line.field({1, 0.5, kNature - 2, kRow}, QStringLiteral("NATURE")).wordWrap();
    // A null NOMBRE gives an empty cell; any other value, zero included, goes through toString.
    line.text({kNature + 1, 0.5, kNombre - kNature - 2, kRow}, [](const RowContext &row) {
        return row.isNull(QStringLiteral("NOMBRE")) ? QString() : row.amount(QStringLiteral("NOMBRE")).toString(2);
    }).alignRight();
    line.field({kNombre + 1, 0.5, kLargeur - kNombre - 2, kRow}, QStringLiteral("COMMENTAIRE")).wordWrap();
    AddColumnRules(line, {0, kNature, kNombre, kLargeur});
    // The bottom line of the table, drawn once at the end of each establishment's group.
    etablissement.footer(1).hline(0, 0, kLargeur);

    BuildRecapClosing(body().summary(36), *this);
}

ChargesCommunesReport::ChargesCommunesReport(ReportPipeline &rows, QObject *owner) : Report(owner)
{
    SetPage(*this, QStringLiteral("Piece B7"), QStringLiteral("Aperçu de Ventilation des charges communes"));
    setPipeline(&rows);
    // The builder receives the whole report, because the header needs DateConvention as well as
    // Context.
    BuildChargesHeader(pageHeader(69), *this);
    BuildChargesLine(body().detail(kRow + 1));
    // Same height as the detail band, so the closing row looks like one more line of the table.
    BuildChargesClosing(body().summary(kRow + 1));
}
