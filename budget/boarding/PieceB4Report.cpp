/*
 * Lays out the frame of the piece and supplies the helpers its sections share. The constructor
 * sets up the page, then adds the header, the receipts and the expenses in print order. The
 * header's variable texts are functions that read Context only while printing, which is why the
 * caller can fill it after construction. Produit depends on Context in the same way, for the
 * number of decimals.
 */
#include "PieceB4Report.h"

#include "ReportPipeline.h"
#include "Tools.h"

#include <QStringList>

// Null and zero both count as absent. The null test comes first, so the amount is read only when
// there is one.
bool TotalPresent(const RowContext &row, const QString &field)
{
    return !row.isNull(field) && !row.amount(field).isZero();
}

PieceB4Report::PieceB4Report(const PieceB4Rows &rows, QObject *owner) : Report(owner)
{
    setOrientation(QPageLayout::Landscape);
    // A4 landscape is 297 mm wide; less two margins of 6.35 mm that leaves 284.3, which is where
    // kWidth's 284 comes from. Wider margins would push the right-hand columns off the page.
    setMargins(6.35, 6.35, 6.35, 6.35);
    setFont(QFont(QStringLiteral("Arial"), 9));
    setPreviewCaption(QStringLiteral("Aperçu de la pièce B4"));
    AddPageHeader();
    AddRecettes(rows);
    AddDepenses(rows);
}

QString PieceB4Report::Texte(Montant value) const
{
    return amountMask().format(value);
}

Montant PieceB4Report::Produit(Montant a, Montant b, qint64 diviseur) const
{
    return ArrondiProduit(Context.decimales, a, b, diviseur);
}

ReportText &PieceB4Report::Titre(ReportBand &band, double top, const QString &text)
{
    return band.text({0, top, kWidth, kRow + 1}, text).bold().underline().pointSize(10);
}

ReportText &PieceB4Report::Notes(ReportBand &band, double top,
                                 std::function<QStringList(const RowContext &)> notes)
{
    // The function is moved into the text because it is called at print time. An empty list joins
    // to an empty string, so no note shows.
    return band.text({5, top, kWidth - 10, kRow}, [notes = std::move(notes)](const RowContext &row) {
        return notes(row).join(u'\n');
    }).wordWrap();
}

void PieceB4Report::TotalEnPied(ReportSection &lines, const ReportSum &total, double left, double right)
{
    // The band is 7 mm high: the rule at 0.5, then the text from 1 to 6.
    ReportBand &pied = lines.summary(kRow + 2);
    pied.hline(left, 0.5, right - left);
    pied.text({5, 1, 60, kRow}, QStringLiteral("Total")).bold();
    pied.amount({left, 1, right - left, kRow}, total).bold();
}

void PieceB4Report::AddPageHeader()
{
    ReportBand &header = pageHeader();
    // The lambdas refer to the member Context itself through this reference, not to a local copy,
    // so they stay valid as long as the report lives and see values set later.
    const PieceB4Context &c = Context;
    header.text({0, 0, 90, kRow}, [&c](const RowContext &) { return c.academie; });
    header.text({90, 0, 104, 6}, QStringLiteral("Calcul détaillé de l'hébergement      "))
        .bold().underline().pointSize(11).alignRight();
    header.text({195, 0, 25, 6}, [&c](const RowContext &) { return QString::number(c.exercice); })
        .bold().underline().pointSize(11);
    header.text({90, 6.5, 130, 6}, QStringLiteral("Pièce B4")).bold().pointSize(11).alignCenter();
    header.pageNumber({kWidth - 55, 0, 55, kRow}).alignRight();
    header.text({kWidth - 55, 6.5, 55, 6.5}, [&c](const RowContext &) { return c.destinataire; })
        .bold().alignCenter().framed();

    const auto line = [&header](double left, double top, TextSource source) {
        header.text({left, top, 140, 4.5}, std::move(source));
    };
    const double top = 15;
    line(0, top, [&c](const RowContext &) { return QStringLiteral("Ministère : ") + c.ministere; });
    line(0, top + 4.5, [&c](const RowContext &) { return QStringLiteral("Académie : ") + c.academie; });
    line(0, top + 9, [&c](const RowContext &) { return QStringLiteral("Etablissement : ") + c.libelle; });
    line(0, top + 13.5, [&c](const RowContext &) { return c.adresse; });
    // Trimming drops the joining space when the postal code or the town is empty.
    line(0, top + 18, [&c](const RowContext &) { return (c.codePostal + u' ' + c.ville).trimmed(); });
    line(144, top, [&c](const RowContext &) {
        return QStringLiteral("Numéro au répertoire national : ") + c.etablissement;
    });
    line(144, top + 4.5, [&c](const RowContext &) { return QStringLiteral("Numéro de téléphone : ") + c.telephone; });
    line(144, top + 9, [&c](const RowContext &) {
        return QStringLiteral("Collectivité de rattachement : ") + (c.collectiviteCode + u' ' + c.collectiviteLibelle).trimmed();
    });
    // The last line of the left column starts at 33 mm and ends at 37.5, so the rule falls at 39
    // and the band closes at 41. A line added below must move both.
    header.hline(0, top + 24, kWidth);
    header.setHeight(top + 26);
}
