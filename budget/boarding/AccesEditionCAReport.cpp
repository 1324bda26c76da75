/*
 * Lays out a portrait report from a list of text lines. The constructor ties an in-memory pipeline
 * with one column to the detail band, SetLignes refills it, and the variable header texts are
 * functions that read the public fields when they are called. Fields and lines must therefore be
 * set before printing.
 */
#include "AccesEditionCAReport.h"

#include "FormatSettings.h"
#include "ReportPipeline.h"

namespace {

constexpr double kLine = 5;
// The printable width in millimetres: 210 for A4 less two margins of 6.35 gives 197.3, so a change
// of margins changes this too.
constexpr double kWidth = 197.3;

} // namespace

AccesEditionCAReport::AccesEditionCAReport(QObject *owner)
    : Report(owner), FLignes(std::make_unique<MemoryPipeline>(QStringList{QStringLiteral("LIGNE")}))
{
    setDocumentName(QStringLiteral("Acces edition CA"));
    setOrientation(QPageLayout::Portrait);
    setMargins(6.35, 6.35, 6.35, 6.35);
    setFont(QFont(QStringLiteral("Arial"), 10));
    setPreviewCaption(QStringLiteral("Aperçu/Impression de l' Accès à l'édition pour le CA "));
    setPipeline(FLignes.get());
    BuildPageHeader();
    body().detail(kLine).field({0, 0, kWidth, kLine}, QStringLiteral("LIGNE"));
}

// Defined here, where MemoryPipeline is a complete type, because the unique_ptr needs that to
// delete it.
AccesEditionCAReport::~AccesEditionCAReport() = default;

void AccesEditionCAReport::SetLignes(const QStringList &lignes)
{
    // A line becomes a row of one cell, matching the single LIGNE column.
    std::vector<MemoryPipeline::Row> rows;
    rows.reserve(lignes.size());
    for (const QString &ligne : lignes)
        rows.push_back({ligne});
    FLignes->setRows(std::move(rows));
}

void AccesEditionCAReport::BuildPageHeader()
{
    ReportBand &header = pageHeader(8 * kLine);
    header.text({0, 0, 120, kLine}, [this](const RowContext &) { return Academie; });
    header.text({kWidth - 60, 0, 60, kLine}, [this](const RowContext &) {
        return QStringLiteral("Exercice ") + QString::number(Exercice);
    }).alignRight();
    header.text({0, kLine, 35, kLine}, QStringLiteral("ETABLISSEMENT :"));
    header.text({36, kLine, 160, kLine}, [this](const RowContext &) {
        return Etab + QStringLiteral("  ") + Libelle + QStringLiteral("  ") + Ville;
    });
    header.text({0, 3 * kLine, kWidth, 7}, QStringLiteral("Accès à l'édition pour le CA")).bold().pointSize(12).alignCenter();
    header.text({kWidth - 60, 5 * kLine, 60, kLine}, [this](const RowContext &) {
        return QStringLiteral("Le ") + DateTravail.toString(FormatSettings::current().qtShortDateFormat());
    }).alignRight();
}
